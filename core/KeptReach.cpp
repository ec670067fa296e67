/*
 * Carries the values, sends and places still within reach at one program end over to the next
 * start, as a JSON file beside the database. Writing joins three lists by serial and origin and
 * keeps only the entries that still support each other; reading parses the same keys, drops values
 * and places that fail their checks, and hands the rest to the link and then to the trail.
 * HeldInArrays serves the step before: it copies the cells of each holder under the value's serial
 * and then stands in as the holder itself.
 */
#include "core/KeptReach.h"

#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/ValueTrail.h"
#include "core/link/TakenValues.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

namespace sv {

namespace {

QString databasePath()
{
    // The open database wins over the configured path, so the file follows the database really in
    // use. An empty path stays empty, which both callers take as no database and stop.
    const QString path = state().gconDB.isOpen() ? state().gconDB.path() : SettingsStore::value(key::DB_Path);
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// Numbers go as text: a JSON number is a double.
QString number(quint64 n)
{
    return QString::number(n);
}
// A missing key, a JSON number or text that is no number all give 0, which the parsers below use
// as the sign of an unusable serial. Text keeps all 64 bits: as a double, 9007199254740993 would
// come back as 9007199254740992.
quint64 numberOf(const QJsonValue &v)
{
    return v.toString().toULongLong();
}

// The write sent the value that read took.
bool sentFrom(const link::KeptSent &sent, const link::KeptValue &read)
{
    // An origin of 0 matches nothing. The read must not be later than the send: with after = 40,
    // serial 40 matches and 41 does not. The value's address is compared with readFor, not with
    // the address written to, so a value read for one address and sent to another still matches.
    return sent.origin != 0 && sent.origin == read.origin && read.serial <= sent.after &&
           sent.readFor == read.addressId && link::sameValue(read.value, sent.value);
}

QJsonObject toJson(const link::KeptValue &v)
{
    return {{QStringLiteral("serial"), number(v.serial)},
            {QStringLiteral("process"), v.process},
            {QStringLiteral("owed"), int(v.owed)},
            {QStringLiteral("origin"), number(v.origin)},
            {QStringLiteral("addressId"), v.addressId},
            {QStringLiteral("caption"), v.caption},
            {QStringLiteral("value"), v.value}};
}

QJsonObject toJson(const link::KeptSent &s)
{
    return {{QStringLiteral("origin"), number(s.origin)}, {QStringLiteral("after"), number(s.after)},
            {QStringLiteral("addressId"), s.addressId},   {QStringLiteral("readFor"), s.readFor},
            {QStringLiteral("caption"), s.caption},       {QStringLiteral("value"), s.value}};
}

QJsonObject toJson(const TrailPlace &p)
{
    return {{QStringLiteral("serial"), number(p.serial)},
            {QStringLiteral("workingCopy"), p.workingCopy},
            {QStringLiteral("model"), p.model},
            {QStringLiteral("konfigId"), p.konfigId},
            {QStringLiteral("file"), p.file},
            {QStringLiteral("name"), p.name},
            {QStringLiteral("addressId"), p.addressId},
            {QStringLiteral("table"), p.table},
            {QStringLiteral("column"), p.column},
            {QStringLiteral("columnName"), p.columnName},
            {QStringLiteral("caption"), p.caption}};
}

std::optional<link::KeptValue> valueFrom(const QJsonObject &o)
{
    const int owed = o.value(QStringLiteral("owed")).toInt(-1);
    link::KeptValue v{numberOf(o.value(QStringLiteral("serial"))),
                      o.value(QStringLiteral("process")).toInt(),
                      link::Shape(owed),
                      numberOf(o.value(QStringLiteral("origin"))),
                      o.value(QStringLiteral("addressId")).toString(),
                      o.value(QStringLiteral("caption")).toString(),
                      o.value(QStringLiteral("value")).toString()};
    // The range is checked on the plain number, not on the enum made from it. Read and Refusal
    // must stay the outermost values of Shape: one added beyond Refusal would be written at End
    // but dropped here.
    if (v.serial == 0 || owed < int(link::Shape::Read) || owed > int(link::Shape::Refusal))
        return std::nullopt;
    return v;
}

// This overload parses an entry, while the one above compares a send with a read. Without a
// readFor text, the address written to also counts as the one read for.
link::KeptSent sentFrom(const QJsonObject &o)
{
    const QString addressId = o.value(QStringLiteral("addressId")).toString();
    return {numberOf(o.value(QStringLiteral("origin"))),
            numberOf(o.value(QStringLiteral("after"))),
            addressId,
            o.value(QStringLiteral("readFor")).toString(addressId),
            o.value(QStringLiteral("caption")).toString(),
            o.value(QStringLiteral("value")).toString()};
}

std::optional<TrailPlace> placeFrom(const QJsonObject &o)
{
    TrailPlace p{
        numberOf(o.value(QStringLiteral("serial"))),     o.value(QStringLiteral("workingCopy")).toBool(),
        o.value(QStringLiteral("model")).toInt(),        o.value(QStringLiteral("konfigId")).toString(),
        o.value(QStringLiteral("file")).toString(),      o.value(QStringLiteral("name")).toString(),
        o.value(QStringLiteral("addressId")).toString(), o.value(QStringLiteral("table")).toString(),
        o.value(QStringLiteral("column")).toInt(-1),     o.value(QStringLiteral("columnName")).toString(),
        o.value(QStringLiteral("caption")).toString()};
    // A place outside the working copy needs its konfigId to be found again; one in the working
    // copy may leave it empty. A missing column becomes -1 and does not reject the place, but a
    // missing columnName does.
    if (p.serial == 0 || p.table.isEmpty() || p.columnName.isEmpty() ||
        (!p.workingCopy && p.konfigId.isEmpty()))
        return std::nullopt;
    return p;
}

} // namespace

HeldInArrays::HeldInArrays()
{
    for (const link::ReachableValue &v : link::valuesWithinReach()) {
        if (!v.holder)
            continue;
        HeldCells cells = v.holder->heldCells(v.serial);
        if (cells.valueArray.isEmpty())
            continue;
        // The cells enter the map before this object is named as holder, so heldCells can answer
        // for the serial from that moment on.
        m_cells.emplace(v.serial, std::move(cells));
        link::holdTaken(v.serial, this);
    }
}

HeldInArrays::~HeldInArrays()
{
    // The link was given a plain pointer to this object, so it must be withdrawn before the object
    // is gone.
    link::forgetTakenSink(this);
}

link::ProtocolSink::HeldCells HeldInArrays::heldCells(quint64 serial) const
{
    const auto held = m_cells.find(serial);
    return held == m_cells.end() ? HeldCells{} : held->second;
}

QString keptReachFile(const QString &databasePath)
{
    // The suffix is added to the full file name, so data.mdb gives data.mdb.reach and two
    // databases in one folder keep separate files.
    return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral(".reach");
}

bool keepReachForNextStart()
{
    const QString database = databasePath();
    if (database.isEmpty())
        return false;
    const link::KeptReach reach = link::reachToKeep();
    const std::vector<TrailPlace> places = placesWithinReach();
    // What a later answer can take back in the next run: the values a store holds (a page built from
    // it holds them again), and those a write sent (the indicator may hold another parameter's value).
    QSet<quint64> stored;
    for (const TrailPlace &p : places)
        stored.insert(p.serial);
    std::vector<link::KeptSent> sent;
    // A send is kept only if a value within reach is its source; without one, nothing could lead
    // back to it.
    for (const link::KeptSent &s : reach.sent)
        if (std::any_of(reach.values.begin(), reach.values.end(),
                        [&](const link::KeptValue &v) { return sentFrom(s, v); }))
            sent.push_back(s);
    QJsonArray values, sentList, placeList;
    QSet<quint64> kept;
    for (const link::KeptValue &v : reach.values) {
        const bool carried =
            std::any_of(sent.begin(), sent.end(), [&](const link::KeptSent &s) { return sentFrom(s, v); });
        // A value stays if it has a place or a kept send came from it. Say serial 12 has a place,
        // 13 was only sent and 14 has neither: 12 and 13 are written, 14 is left out.
        if (!stored.contains(v.serial) && !carried)
            continue;
        values.append(toJson(v));
        kept.insert(v.serial);
    }
    for (const link::KeptSent &s : sent)
        sentList.append(toJson(s));
    // Places come last because they depend on the kept serials: a place whose value is not in the
    // file would point to nothing.
    for (const TrailPlace &p : places)
        if (kept.contains(p.serial))
            placeList.append(toJson(p));
    const QString path = keptReachFile(database);
    // An earlier file must not outlive an empty result, or the next start would take up its old
    // entries. False here means that such a file is still there.
    if (values.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("values"), values},
                                         {QStringLiteral("sent"), sentList},
                                         {QStringLiteral("places"), placeList},
                                         {QStringLiteral("lastSerial"), number(reach.lastSerial)},
                                         {QStringLiteral("lastOrigin"), number(reach.lastOrigin)}})
                   .toJson());
    // QSaveFile writes to a temporary file and replaces the old one only on commit. A failed write
    // is remembered and makes commit return false, so the result of write needs no check of its
    // own.
    return file.commit();
}

void takeUpKeptReach()
{
    const QString database = databasePath();
    if (database.isEmpty())
        return;
    QFile file(keptReachFile(database));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Content that is not valid JSON gives an empty object, so the lists stay empty and the
    // function ends at the check for values, with the file already removed.
    const QJsonObject kept = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // Taken once: the next End writes what is within reach then. A file that stays would be taken up
    // again by a later start, against a working copy kept since.
    if (!file.remove())
        return;
    link::KeptReach reach;
    for (const QJsonValue &entry : kept.value(QStringLiteral("values")).toArray())
        if (const auto v = valueFrom(entry.toObject()))
            reach.values.push_back(*v);
    for (const QJsonValue &entry : kept.value(QStringLiteral("sent")).toArray())
        reach.sent.push_back(sentFrom(entry.toObject()));
    reach.lastSerial = numberOf(kept.value(QStringLiteral("lastSerial")));
    reach.lastOrigin = numberOf(kept.value(QStringLiteral("lastOrigin")));
    std::vector<TrailPlace> places;
    for (const QJsonValue &entry : kept.value(QStringLiteral("places")).toArray())
        if (const auto p = placeFrom(entry.toObject()))
            places.push_back(*p);
    // Sends and places only refer to values, by origin and serial, so without a single usable
    // value they are dropped too.
    if (reach.values.empty())
        return;
    link::takeUpEarlierRunsReach(reach);
    takeUpEarlierRunsPlaces(places);
}

} // namespace sv
