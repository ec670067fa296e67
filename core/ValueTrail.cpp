#include "core/ValueTrail.h"

#include "core/ConfigDatabase.h"
#include "core/PartValues.h"
#include "core/ProcessMemory.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "core/link/ParameterAccess.h"
#include "core/link/TakenValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <utility>

namespace sv {

namespace {

// One value of a page that went into a stored place.
struct Record : TrailPlace {
    bool earlierRun = false; // kept by an earlier run of the program, taken up at the start
};

// The values within reach of a withdrawal, by the places they went.
std::vector<Record> g_records;
// Values withdrawn that a store could not take yet (its working copy cell still holds the value, or
// its configuration is not marked): applied before anything next reads or writes that store, and
// honoured by every load until then. They belong to the database g_pendingDatabase (the program's
// database when they came) and are kept in the file beside it as well.
std::vector<Record> g_pending;
QString g_pendingDatabase;
// The saved configurations that keep a value a withdrawal reached, with its parameters, for the one
// message once the running transfer has ended.
std::map<QString, QStringList> g_named;
// The same for the stores that could not take it yet, and why.
std::map<QString, QStringList> g_delayed;
QStringList g_delayReasons;
bool g_pendingFileFailed = false;
bool g_installed = false;
// The cells the pages keep without proof, by value array.
std::map<QString, std::vector<UnprovenCell>> g_keptUnproven;
// The telling of what was named: held by MarksToldTogether, or queued until the gate is free.
int g_tellingHeld = 0;
bool g_tellingQueued = false;
// The saved configurations a withdrawal of an earlier run's values marked, for the connect's message.
std::map<QString, QStringList> g_earlierRunMarks;

bool samePlace(const Record &r, bool workingCopy, int model, const QString &konfigId)
{
    return r.file.isEmpty() && r.workingCopy == workingCopy &&
           (workingCopy ? r.model == model : r.konfigId == konfigId);
}

bool sameCell(const Record &a, const Record &b)
{
    return a.workingCopy == b.workingCopy && a.file == b.file && a.table == b.table &&
           a.columnName == b.columnName && (a.workingCopy ? a.model == b.model : a.konfigId == b.konfigId);
}

const AreaTable *areaOfArray(const QString &valueArray)
{
    for (const AreaTable &area : areaTables())
        if (area.valueArray == valueArray)
            return &area;
    return nullptr;
}

QString placeName(const Record &r)
{
    return r.workingCopy ? textFor(QStringLiteral("Arbeitskopie"), QStringLiteral("Working copy")) : r.name;
}

// The same value in the copy of its configuration in another file (file empty: the program's own
// database), named as the messages name that copy.
Record copyInto(const Record &r, const QString &file)
{
    Record copy = r;
    copy.file = file;
    copy.name = file.isEmpty() ? r.name.section(QStringLiteral(" ("), 0, 0)
                               : r.name.section(QStringLiteral(" ("), 0, 0) + QStringLiteral(" (") +
                                     QDir::toNativeSeparators(file) + QLatin1Char(')');
    return copy;
}

QString namedList(const std::map<QString, QStringList> &named)
{
    QString text;
    for (const auto &[name, captions] : named) {
        QStringList unique = captions;
        unique.removeDuplicates();
        text += QStringLiteral("\r\n") + name + QStringLiteral(": \"") +
                unique.join(QStringLiteral("\", \"")) + QLatin1Char('"');
    }
    return text;
}

QString laterAnswerText()
{
    return textFor(QStringLiteral("Eine spätere Antwort des Geräts zeigt, dass Werte, die gespeichert "
                                  "wurden, womöglich die eines anderen Parameters waren:"),
                   QStringLiteral("A later answer of the indicator shows that values which were saved "
                                  "may have been another parameter's:"));
}

QString savedMessage()
{
    return laterAnswerText() + namedList(g_named) +
           textFor(QStringLiteral("\r\nDie Konfiguration bleibt, wie sie gespeichert wurde; wer sie lädt, "
                                  "sieht diese Werte als nicht bewiesen, und sie werden nicht geschrieben. "
                                  "Bitte die Parameter neu lesen und die Konfiguration neu speichern."),
                   QStringLiteral("\r\nThe configuration stays as it was saved; a load of it shows these "
                                  "values as not proven, and they are not written. Please read these "
                                  "parameters again and save the configuration again."));
}

// Says what has happened, and only that: the values are not marked (or emptied) yet, and when they
// will be.
QString delayedMessage()
{
    QStringList reasons = g_delayReasons;
    reasons.removeDuplicates();
    QString text =
        laterAnswerText() + namedList(g_delayed) +
        textFor(QStringLiteral("\r\nSie sind noch nicht gekennzeichnet: die Datenbank ließ sich jetzt nicht "
                               "ändern (%1). Das Programm holt es nach, bevor es sie das nächste Mal liest "
                               "oder schreibt (Laden, Speichern, Export, Beenden), spätestens beim nächsten "
                               "Start; bis dahin lädt es diese Werte als nicht bewiesen und schreibt sie "
                               "nicht."),
                QStringLiteral("\r\nThey are not marked yet: the database could not be changed now (%1). "
                               "The program does so before it next reads or writes it (a load, a save, an "
                               "export, the end), at the latest at the next start; until then it loads "
                               "these values as not proven and does not write them."))
            .arg(reasons.join(QStringLiteral("; ")));
    if (g_pendingFileFailed)
        text += textFor(QStringLiteral("\r\nDie Datei %1 ließ sich nicht schreiben: nach einem Neustart weiß "
                                       "das Programm davon nichts mehr."),
                        QStringLiteral("\r\nThe file %1 could not be written: after a start again the "
                                       "program will know nothing of it."))
                    .arg(QDir::toNativeSeparators(pendingWithdrawalsFile(g_pendingDatabase)));
    return text;
}

// What was named is told once nothing runs: one box for the values marked, one for those that wait
// for their store, each naming every place and parameter named until then.
void tellNamed()
{
    g_tellingQueued = false;
    const QString marked = g_named.empty() ? QString() : savedMessage();
    const QString delayed = g_delayed.empty() ? QString() : delayedMessage();
    g_named.clear();
    g_delayed.clear();
    g_delayReasons.clear();
    if (!marked.isEmpty())
        uiHost().messageBox(marked, MsgButtons::Ok, MsgIcon::Warning);
    if (!delayed.isEmpty())
        uiHost().messageBox(delayed, MsgButtons::Ok, MsgIcon::Warning);
}

// Names wait while a step that may name more holds the telling (MarksToldTogether); otherwise they
// are told once the gate is free.
void tellSoon()
{
    if (g_tellingHeld > 0 || g_tellingQueued || (g_named.empty() && g_delayed.empty()))
        return;
    g_tellingQueued = true;
    link::BusyGate::whenFree(&tellNamed);
}

void nameSaved(const QString &name, const QString &caption)
{
    g_named[name] << caption;
    tellSoon();
}

void nameDelayed(const Record &r, const QString &reason)
{
    g_delayed[placeName(r)] << r.caption;
    g_delayReasons << reason;
    tellSoon();
}

// False when the configuration is no longer stored: nothing keeps the value any more.
bool markSaved(db::Database &db, const Record &r)
{
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblKonfigurationen WHERE Konfig_ID = ?"), r.konfigId)
            .toInt() == 0)
        return false;
    db.run(QStringLiteral(
               "INSERT INTO %1 (Konfig_ID, Tabelle, Spalte, Parameter) SELECT ?1, ?2, ?3, ?4 WHERE NOT "
               "EXISTS (SELECT 1 FROM %1 WHERE Konfig_ID = ?1 AND Tabelle = ?2 AND Spalte = ?3)")
               .arg(db::quotedIdentifier(UnprovenTable)),
           r.konfigId, r.table, r.columnName, r.caption);
    return true;
}

void clearWorkingCopyCell(db::Database &db, const Record &r)
{
    db.run(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE Fabrik_Nr = ? AND konDate = ? AND IndicatorID = ?")
               .arg(db::quotedIdentifier(r.table), db::quotedIdentifier(r.columnName)),
           RowWorkingCopy, SqlDateFormat(RowSpecialDate()), r.model);
    // A cell kept in parts (its column Null) loses them as a whole value loses its column.
    dropWorkingCopyParts(db, r.table, r.columnName, r.model);
}

// The records of one store in one transaction: the working copy's cells emptied, the saved
// configurations' values marked. Returns those marked. Throws db::DbError (nothing changed).
std::vector<const Record *> applyTo(db::Database &db, const std::vector<Record> &records)
{
    std::vector<const Record *> marked;
    db::Transaction tx(db);
    if (std::any_of(records.begin(), records.end(), [](const Record &r) { return !r.workingCopy; }))
        ensureUnprovenTable(db);
    for (const Record &r : records) {
        if (r.workingCopy)
            clearWorkingCopyCell(db, r);
        else if (markSaved(db, r))
            marked.push_back(&r);
    }
    tx.commit();
    return marked;
}

// The program's database is being read by a load that lets events run: it takes the withdrawal
// once that read has ended (the load applies what waits), and the load honours it meanwhile.
struct BeingRead {};

// The records of one store (the program's database: file empty; or an export's file). Throws
// db::DbError, or BeingRead.
std::vector<const Record *> applyToStore(const QString &file, const std::vector<Record> &records)
{
    if (!file.isEmpty()) {
        db::Database db = db::Database::open(file);
        return applyTo(db, records);
    }
    db::Database &db = state().gconDB;
    if (!db.isOpen())
        throw db::DbError(db::DbError::Kind::Usage,
                          textFor(QStringLiteral("die Datenbank ist nicht geöffnet"),
                                  QStringLiteral("the database is not open")));
    // A load reads every page from one state of the file and lets events run meanwhile: its read
    // ends first, and then applies what waits.
    if (sqlite3_get_autocommit(db.handle()) == 0)
        throw BeingRead{};
    return applyTo(db, records);
}

// The program's database (the files an export wrote are named in the records).
QString currentDatabasePath()
{
    const QString path = state().gconDB.isOpen() ? state().gconDB.path() : SettingsStore::value(key::DB_Path);
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// The pending withdrawals are those of the database the program has open (another one's wait in
// the file beside it).
bool pendingHere()
{
    return !g_pending.empty() && g_pendingDatabase == currentDatabasePath();
}

QJsonObject toJson(const Record &r)
{
    return {{QStringLiteral("workingCopy"), r.workingCopy},
            {QStringLiteral("model"), r.model},
            {QStringLiteral("konfigId"), r.konfigId},
            {QStringLiteral("file"), r.file},
            {QStringLiteral("name"), r.name},
            {QStringLiteral("addressId"), r.addressId},
            {QStringLiteral("table"), r.table},
            {QStringLiteral("column"), r.column},
            {QStringLiteral("columnName"), r.columnName},
            {QStringLiteral("caption"), r.caption}};
}

Record fromJson(const QJsonObject &o)
{
    Record r;
    r.workingCopy = o.value(QStringLiteral("workingCopy")).toBool();
    r.model = o.value(QStringLiteral("model")).toInt();
    r.konfigId = o.value(QStringLiteral("konfigId")).toString();
    r.file = o.value(QStringLiteral("file")).toString();
    r.name = o.value(QStringLiteral("name")).toString();
    r.addressId = o.value(QStringLiteral("addressId")).toString();
    r.table = o.value(QStringLiteral("table")).toString();
    r.column = o.value(QStringLiteral("column")).toInt(-1);
    r.columnName = o.value(QStringLiteral("columnName")).toString();
    r.caption = o.value(QStringLiteral("caption")).toString();
    return r;
}

// The pending withdrawals as the next start finds them: written whole or not at all; no file when
// none is pending. False when the file could not be written.
bool keepPendingFile()
{
    if (g_pendingDatabase.isEmpty())
        return false;
    const QString path = pendingWithdrawalsFile(g_pendingDatabase);
    if (g_pending.empty())
        return !QFile::exists(path) || QFile::remove(path);
    QJsonArray list;
    for (const Record &r : g_pending)
        list.append(toJson(r));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("withdrawals"), list}}).toJson());
    return file.commit();
}

void keepPending(const std::vector<Record> &records)
{
    // Another database's wait in the file beside it.
    if (g_pendingDatabase != currentDatabasePath()) {
        g_pending.clear();
        g_pendingDatabase = currentDatabasePath();
    }
    for (Record r : records) {
        r.serial = 0;
        if (std::none_of(g_pending.begin(), g_pending.end(), [&](const Record &p) { return sameCell(p, r); }))
            g_pending.push_back(r);
    }
}

// What withdrawals reached (or what waited for its store): applied to each store that takes it now,
// the saved configurations named as marked; what a store cannot take stays pending. announce: a
// withdrawal that has just come, whose delay the user is told of; a pending one waits silently.
// True when every store took its part.
bool applyOrKeep(const std::vector<Record> &records, bool announce)
{
    const MarksToldTogether together;
    std::map<QString, std::vector<Record>> byStore;
    for (const Record &r : records)
        byStore[r.file].push_back(r);
    std::vector<std::pair<std::vector<Record>, QString>> failed;
    for (const auto &[file, group] : byStore) {
        try {
            for (const Record *r : applyToStore(file, group)) {
                if (r->earlierRun)
                    g_earlierRunMarks[r->name] << r->caption;
                else
                    nameSaved(r->name, r->caption);
            }
        } catch (const BeingRead &) {
            // Taken in a moment, when the read ends: nothing to tell before that.
            failed.emplace_back(group, QString());
        } catch (const db::DbError &e) {
            failed.emplace_back(group, file.isEmpty() ? e.message()
                                                      : QDir::toNativeSeparators(file) +
                                                            QStringLiteral(": ") + e.message());
        }
    }
    if (failed.empty())
        return true;
    for (const auto &[group, reason] : failed)
        keepPending(group);
    g_pendingFileFailed = !keepPendingFile();
    if (announce)
        for (const auto &[group, reason] : failed)
            if (!reason.isEmpty())
                for (const Record &r : group)
                    nameDelayed(r, reason);
    return false;
}

// A withdrawal took these values back from the pages: the trail takes them back from the working
// copy and marks them in the saved configurations (and in the files an export copied them to).
void takeBack(const std::vector<link::WithdrawnValue> &withdrawn)
{
    QSet<quint64> serials;
    for (const auto &w : withdrawn)
        serials.insert(w.serial);
    std::vector<Record> reached;
    std::erase_if(g_records, [&](const Record &r) {
        if (!serials.contains(r.serial))
            return false;
        reached.push_back(r);
        return true;
    });
    if (!reached.empty())
        applyOrKeep(reached, true);
}

void install()
{
    if (g_installed)
        return;
    g_installed = true;
    link::addWithdrawalListener(&takeBack);
}

// A new process has saved nothing yet, and finds what waits in the pending file at its start. The
// listener is wiring: it stays.
void forgetTrail()
{
    g_records.clear();
    g_pending.clear();
    g_pendingDatabase.clear();
    g_named.clear();
    g_delayed.clear();
    g_delayReasons.clear();
    g_pendingFileFailed = false;
    g_keptUnproven.clear();
    g_tellingHeld = 0;
    g_tellingQueued = false;
    g_earlierRunMarks.clear();
}
const ProcessMemory forgetsTrail(&forgetTrail);

} // namespace

MarksToldTogether::MarksToldTogether()
{
    ++g_tellingHeld;
}

MarksToldTogether::~MarksToldTogether()
{
    if (--g_tellingHeld == 0)
        tellSoon();
}

void noteValuesSaved(bool workingCopy, int model, const QString &konfigId, const QString &name,
                     const QString &replacedKonfigId)
{
    install();
    const std::vector<link::ReachableValue> reachable = link::valuesWithinReach();
    QSet<quint64> withinReach;
    for (const auto &v : reachable)
        withinReach.insert(v.serial);
    // What went into this place before is replaced by what goes now; a value no withdrawal can reach
    // any more needs no trail.
    std::erase_if(g_records, [&](const Record &r) {
        return samePlace(r, workingCopy, model, konfigId) ||
               (!replacedKonfigId.isEmpty() && r.file.isEmpty() && !r.workingCopy &&
                r.konfigId == replacedKonfigId) ||
               !withinReach.contains(r.serial);
    });

    QHash<QString, QStringList> columnNames;
    for (const auto &v : reachable) {
        // A write's acknowledgement holds no value of the indicator's.
        if (!v.holder || v.process == 4070)
            continue;
        const link::ProtocolSink::HeldCells cells = v.holder->heldCells(v.serial);
        const AreaTable *area = areaOfArray(cells.valueArray);
        if (!area || !area->hasModel(model))
            continue;
        if (!columnNames.contains(area->table)) {
            QStringList names;
            try {
                for (const auto &c : state().gconDB.columns(area->table))
                    names << c.name;
            } catch (const db::DbError &) {
            }
            columnNames.insert(area->table, names);
        }
        const QStringList &names = columnNames[area->table];
        for (int column : cells.columns)
            if (column >= 0 && column < names.size())
                g_records.push_back(Record{{v.serial, workingCopy, model, konfigId, QString(), name,
                                            v.addressId, area->table, column, names.at(column), v.caption},
                                           v.earlierRun});
    }
}

void noteConfigurationsCopied(bool exported, const QString &path, const QStringList &copiedKeys)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    // The copies are of the same saves (a configuration's key holds its second): whatever a later
    // withdrawal would mark in the place they came from, it marks in the place they went to; a mark
    // the target holds or waits for stays, since the copy holds the same value.
    const QString from = exported ? QString() : file;
    const QString to = exported ? file : QString();
    auto copied = [&](const Record &r) {
        return r.file == from && !r.workingCopy && copiedKeys.contains(r.konfigId);
    };
    auto held = [&](const std::vector<Record> &in, const Record &r) {
        return std::any_of(in.begin(), in.end(),
                           [&](const Record &h) { return h.serial == r.serial && sameCell(h, r); });
    };
    std::vector<Record> copies, unmarked;
    for (const Record &r : g_records)
        if (copied(r))
            copies.push_back(copyInto(r, to));
    // A withdrawal the source could not take yet went into the target unmarked: marked there now.
    if (pendingHere())
        for (const Record &r : g_pending)
            if (copied(r))
                unmarked.push_back(copyInto(r, to));
    for (const Record &c : copies)
        if (!held(g_records, c))
            g_records.push_back(c);
    if (!unmarked.empty())
        applyOrKeep(unmarked, true);
}

void noteReplicaWritten(const QString &path, const QString &konfigId, const QString &replacedKonfigId)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    // What went into the replica's copy before is replaced by what the save wrote now.
    std::erase_if(g_records, [&](const Record &r) {
        return r.file == file && !r.workingCopy &&
               (r.konfigId == konfigId || (!replacedKonfigId.isEmpty() && r.konfigId == replacedKonfigId));
    });
    std::vector<Record> copies;
    for (const Record &r : g_records)
        if (r.file.isEmpty() && !r.workingCopy && r.konfigId == konfigId)
            copies.push_back(copyInto(r, file));
    g_records.insert(g_records.end(), copies.begin(), copies.end());
}

std::vector<TrailedCell> workingCopyCells(int model, const QString &table)
{
    std::vector<TrailedCell> cells;
    for (const Record &r : g_records)
        if (r.workingCopy && r.model == model && r.table == table)
            cells.push_back({r.serial, r.addressId, r.column});
    if (pendingHere())
        for (const Record &r : g_pending)
            if (r.workingCopy && r.model == model && r.table == table)
                cells.push_back({0, r.addressId, r.column});
    return cells;
}

std::vector<TrailedCell> savedConfigurationCells(const QString &konfigId, const QString &table)
{
    std::vector<TrailedCell> cells;
    for (const Record &r : g_records)
        if (!r.workingCopy && r.file.isEmpty() && r.konfigId == konfigId && r.table == table)
            cells.push_back({r.serial, r.addressId, r.column});
    return cells;
}

QStringList unprovenColumns(db::Database &db, const QString &konfigId, const QString &table)
{
    QStringList columns;
    if (konfigId.isEmpty())
        return columns;
    const bool programs = state().gconDB.isOpen() && &db == &state().gconDB;
    const QString file = programs ? QString() : QFileInfo(db.path()).absoluteFilePath();
    if (pendingHere())
        for (const Record &r : g_pending)
            if (!r.workingCopy && r.file == file && r.konfigId == konfigId && r.table == table)
                columns << r.columnName;
    if (!db.hasTable(UnprovenTable))
        return columns;
    auto st = db.prepare(QStringLiteral("SELECT Spalte FROM %1 WHERE Konfig_ID = ? AND Tabelle = ?")
                             .arg(db::quotedIdentifier(UnprovenTable)));
    st.bindAll(konfigId, table);
    while (st.next())
        columns << st.value(0).toString();
    columns.removeDuplicates();
    return columns;
}

void ensureUnprovenTable(db::Database &db, const QString &schema)
{
    db.ensureTable(UnprovenTable, QStringLiteral("Konfig_ID TEXT, Tabelle TEXT, Spalte TEXT, Parameter TEXT"),
                   QStringLiteral("ixKonfigId_") + UnprovenTable, QStringLiteral("Konfig_ID"), schema);
}

void renewUnprovenMarks(db::Database &db, const QString &konfigId, const QString &replacedKonfigId)
{
    if (!db.hasTable(UnprovenTable))
        return;
    const QString marks = db::quotedIdentifier(UnprovenTable);
    if (!replacedKonfigId.isEmpty() && replacedKonfigId != konfigId) {
        db.run(QStringLiteral("DELETE FROM %1 WHERE Konfig_ID = ?").arg(marks), konfigId);
        db.run(QStringLiteral("UPDATE %1 SET Konfig_ID = ? WHERE Konfig_ID = ?").arg(marks), konfigId,
               replacedKonfigId);
    }
    std::vector<std::pair<QString, QString>> filled;
    {
        auto st = db.prepare(QStringLiteral("SELECT Tabelle, Spalte FROM %1 WHERE Konfig_ID = ?").arg(marks));
        st.bindAll(konfigId);
        while (st.next()) {
            const QString table = st.value(0).toString();
            const QString column = st.value(1).toString();
            // A mark of a table or column the database does not have marks nothing.
            if (!db.hasColumn(table, column) ||
                !db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Konfig_ID = ?")
                               .arg(db::quotedIdentifier(column), db::quotedIdentifier(table)),
                           konfigId)
                     .isNull())
                filled.emplace_back(table, column);
        }
    }
    for (const auto &[table, column] : filled)
        db.run(QStringLiteral("DELETE FROM %1 WHERE Konfig_ID = ? AND Tabelle = ? AND Spalte = ?").arg(marks),
               konfigId, table, column);
}

void keepUnproven(const QString &valueArray, const std::vector<UnprovenCell> &cells)
{
    if (cells.empty())
        g_keptUnproven.erase(valueArray);
    else
        g_keptUnproven[valueArray] = cells;
}

void markKeptUnproven(db::Database &db, const QString &konfigId, int model)
{
    bool first = true;
    for (const auto &[valueArray, cells] : g_keptUnproven) {
        const AreaTable *area = areaOfArray(valueArray);
        if (!area || !area->hasModel(model))
            continue;
        const ValueArray &values = state().gvarKon(valueArray);
        const auto columns = db.columns(area->table);
        for (const UnprovenCell &cell : cells) {
            // The array holds another value now (or none): nothing of the kept one went into the save.
            if (cell.column < 0 || cell.column >= values.size() || cell.column >= int(columns.size()) ||
                link::isNullValue(values.at(cell.column)) || values.at(cell.column) != cell.value)
                continue;
            if (std::exchange(first, false))
                ensureUnprovenTable(db);
            Record r;
            r.konfigId = konfigId;
            r.table = area->table;
            r.columnName = columns.at(size_t(cell.column)).name;
            r.caption = cell.caption;
            markSaved(db, r);
        }
    }
}

bool applyPendingWithdrawals(const QString &table)
{
    if (!pendingHere())
        return g_pending.empty();
    std::vector<Record> due;
    std::erase_if(g_pending, [&](const Record &r) {
        if (!table.isEmpty() && r.table != table)
            return false;
        due.push_back(r);
        return true;
    });
    if (due.empty())
        return true;
    const bool applied = applyOrKeep(due, false);
    if (applied)
        keepPendingFile();
    return applied;
}

bool withdrawalsPending()
{
    return pendingHere();
}

QString pendingWithdrawalsFile(const QString &databasePath)
{
    return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral(".withdrawals");
}

void takeUpPendingWithdrawals()
{
    install();
    const QString database = currentDatabasePath();
    if (database.isEmpty())
        return;
    // Another database's wait in the file beside it.
    if (g_pendingDatabase != database)
        g_pending.clear();
    g_pendingDatabase = database;
    QFile file(pendingWithdrawalsFile(database));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonArray list =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("withdrawals")).toArray();
    file.close();
    std::vector<Record> found;
    for (const QJsonValue &entry : list) {
        const Record r = fromJson(entry.toObject());
        if (!r.table.isEmpty() && !r.columnName.isEmpty() && (r.workingCopy || !r.konfigId.isEmpty()))
            found.push_back(r);
    }
    keepPending(found);
    applyPendingWithdrawals();
}

std::vector<TrailPlace> placesWithinReach()
{
    std::vector<TrailPlace> places;
    for (const Record &r : g_records)
        places.push_back(r);
    return places;
}

void takeUpEarlierRunsPlaces(const std::vector<TrailPlace> &places)
{
    install();
    for (const TrailPlace &p : places)
        g_records.push_back(Record{p, true});
}

std::map<QString, QStringList> takeMarksOfEarlierRun()
{
    std::map<QString, QStringList> marks = std::exchange(g_earlierRunMarks, {});
    for (auto &[name, captions] : marks)
        captions.removeDuplicates();
    return marks;
}

void forgetValueTrail()
{
    forgetTrail();
}

} // namespace sv
