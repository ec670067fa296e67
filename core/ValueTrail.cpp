#include "core/ValueTrail.h"

#include "core/ConfigDatabase.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "core/link/ParameterAccess.h"
#include "core/link/TakenValues.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace sv {

namespace {

// One value of a page that went into a stored place.
struct Record {
    quint64 serial = 0;
    bool workingCopy = false;
    int model = 0;
    QString konfigId; // a saved configuration's
    QString file;     // the file an export copied it to; empty: the program's database
    QString name;     // how a message names it
    QString addressId;
    QString table;
    int column = -1;
    QString columnName;
    QString caption;
};

std::vector<Record> g_records;
// Values withdrawn whose working copy cell could not be set to Null (the file was locked): a page
// that loads the working copy holds them as unknown all the same. serial 0.
std::vector<Record> g_unchanged;
// The saved configurations that keep a value a withdrawal reached, with its parameters, for the one
// message once the running transfer has ended.
std::map<QString, QStringList> g_named;
bool g_installed = false;

bool samePlace(const Record &r, bool workingCopy, int model, const QString &konfigId)
{
    return r.file.isEmpty() && r.workingCopy == workingCopy &&
           (workingCopy ? r.model == model : r.konfigId == konfigId);
}

const AreaTable *areaOfArray(const QString &valueArray)
{
    for (const AreaTable &area : areaTables())
        if (area.valueArray == valueArray)
            return &area;
    return nullptr;
}

QString savedMessage()
{
    QString text =
        textFor(QStringLiteral("Eine spätere Antwort des Geräts zeigt, dass Werte, die gespeichert "
                               "wurden, womöglich die eines anderen Parameters waren:"),
                QStringLiteral("A later answer of the indicator shows that values which were saved "
                               "may have been another parameter's:"));
    for (const auto &[name, captions] : g_named) {
        QStringList unique = captions;
        unique.removeDuplicates();
        text += QStringLiteral("\r\n") + name + QStringLiteral(": \"") +
                unique.join(QStringLiteral("\", \"")) + QLatin1Char('"');
    }
    return text +
           textFor(QStringLiteral("\r\nDie Konfiguration bleibt, wie sie gespeichert wurde; wer sie lädt, "
                                  "sieht diese Werte als nicht bewiesen, und sie werden nicht geschrieben. "
                                  "Bitte die Parameter neu lesen und die Konfiguration neu speichern."),
                   QStringLiteral("\r\nThe configuration stays as it was saved; a load of it shows these "
                                  "values as not proven, and they are not written. Please read these "
                                  "parameters again and save the configuration again."));
}

void nameSaved(const QString &name, const QString &caption)
{
    const bool first = g_named.empty();
    g_named[name] << caption;
    if (!first)
        return;
    link::BusyGate::whenFree([] {
        const QString text = savedMessage();
        g_named.clear();
        uiHost().messageBox(text, MsgButtons::Ok, MsgIcon::Warning);
    });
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
}

// The copies of saved values an export wrote to another file: marked there as in the program's
// database, and named; a file that cannot be changed any more (moved, locked) is named all the same.
void markInFile(const QString &file, const std::vector<Record> &records)
{
    std::vector<const Record *> marked;
    try {
        db::Database db = db::Database::open(file);
        db::Transaction tx(db);
        ensureUnprovenTable(db);
        for (const Record &r : records)
            if (markSaved(db, r))
                marked.push_back(&r);
        tx.commit();
        for (const Record *r : marked)
            nameSaved(r->name, r->caption);
    } catch (const db::DbError &e) {
        for (const Record &r : records)
            nameSaved(r.name, r.caption);
        uiHost().messageBox(
            textFor(QStringLiteral("Die Datei %1 ließ sich nicht ändern (%2); die Werte darin, die nicht "
                                   "bewiesen sind, konnten nicht gekennzeichnet werden."),
                    QStringLiteral("The file %1 could not be changed (%2); the values in it that are not "
                                   "proven could not be marked."))
                .arg(QDir::toNativeSeparators(file), e.message()),
            MsgButtons::Ok, MsgIcon::Warning);
    }
}

// A withdrawal took these values back from the pages: the trail takes them back from the working
// copy and marks them in the saved configurations.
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
    if (reached.empty())
        return;
    // The copies an export made are marked in their files.
    std::map<QString, std::vector<Record>> inFiles;
    std::erase_if(reached, [&](const Record &r) {
        if (r.file.isEmpty())
            return false;
        inFiles[r.file].push_back(r);
        return true;
    });
    for (const auto &[file, records] : inFiles)
        markInFile(file, records);
    if (reached.empty())
        return;
    db::Database &db = state().gconDB;
    std::vector<const Record *> marked;
    try {
        if (!db.isOpen())
            throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("no database"));
        db::Transaction tx(db);
        if (std::any_of(reached.begin(), reached.end(), [](const Record &r) { return !r.workingCopy; }))
            ensureUnprovenTable(db);
        for (const Record &r : reached) {
            if (r.workingCopy)
                clearWorkingCopyCell(db, r);
            else if (markSaved(db, r))
                marked.push_back(&r);
        }
        tx.commit();
        for (const Record *r : marked)
            nameSaved(r->name, r->caption);
    } catch (const db::DbError &e) {
        // The working copy keeps the values; a page that loads it holds them as unknown all the same.
        // A saved configuration cannot be marked: the message names it, so the user knows.
        for (Record r : reached) {
            if (r.workingCopy) {
                r.serial = 0;
                g_unchanged.push_back(r);
            } else {
                nameSaved(r.name, r.caption);
            }
        }
        uiHost().messageBox(
            textFor(QStringLiteral("Die Datenbank ließ sich nicht ändern (%1); gespeicherte Werte, "
                                   "die nicht bewiesen sind, konnten nicht gekennzeichnet werden."),
                    QStringLiteral("The database could not be changed (%1); stored values that "
                                   "are not proven could not be marked."))
                .arg(e.message()),
            MsgButtons::Ok, MsgIcon::Warning);
    }
}

void install()
{
    if (g_installed)
        return;
    g_installed = true;
    link::addWithdrawalListener(&takeBack);
}

} // namespace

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
    if (workingCopy)
        std::erase_if(g_unchanged, [model](const Record &r) { return r.model == model; });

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
                g_records.push_back(Record{v.serial, workingCopy, model, konfigId, QString(), name,
                                           v.addressId, area->table, column, names.at(column), v.caption});
    }
}

void noteConfigurationsCopied(bool exported, const QString &path, const QStringList &copiedKeys)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    if (!exported) {
        std::erase_if(g_records, [&](const Record &r) {
            return r.file.isEmpty() && !r.workingCopy && copiedKeys.contains(r.konfigId);
        });
        return;
    }
    // What an earlier export put into the file under these keys is replaced.
    std::erase_if(g_records,
                  [&](const Record &r) { return r.file == file && copiedKeys.contains(r.konfigId); });
    std::vector<Record> copies;
    for (const Record &r : g_records)
        if (r.file.isEmpty() && !r.workingCopy && copiedKeys.contains(r.konfigId)) {
            Record copy = r;
            copy.file = file;
            copy.name = r.name + QStringLiteral(" (") + QDir::toNativeSeparators(file) + QLatin1Char(')');
            copies.push_back(copy);
        }
    g_records.insert(g_records.end(), copies.begin(), copies.end());
}

std::vector<TrailedCell> workingCopyCells(int model, const QString &table)
{
    std::vector<TrailedCell> cells;
    for (const auto *list : {&g_records, &g_unchanged})
        for (const Record &r : *list)
            if (r.workingCopy && r.model == model && r.table == table)
                cells.push_back({r.serial, r.addressId, r.column});
    return cells;
}

QStringList unprovenColumns(db::Database &db, const QString &konfigId, const QString &table)
{
    QStringList columns;
    if (konfigId.isEmpty() || !db.hasTable(UnprovenTable))
        return columns;
    auto st = db.prepare(QStringLiteral("SELECT Spalte FROM %1 WHERE Konfig_ID = ? AND Tabelle = ?")
                             .arg(db::quotedIdentifier(UnprovenTable)));
    st.bindAll(konfigId, table);
    while (st.next())
        columns << st.value(0).toString();
    return columns;
}

void ensureUnprovenTable(db::Database &db, const QString &schema)
{
    if (db.hasTable(UnprovenTable, schema))
        return;
    const QString qualified = db::quotedIdentifier(schema) + QLatin1Char('.');
    db.execScript(
        QStringLiteral("CREATE TABLE %1%2 (Konfig_ID TEXT, Tabelle TEXT, Spalte TEXT, Parameter TEXT); "
                       "CREATE INDEX %1ixKonfigId_%2 ON %2 (Konfig_ID)")
            .arg(qualified, UnprovenTable));
}

void dropUnprovenMarks(db::Database &db, const QStringList &konfigIds)
{
    if (!db.hasTable(UnprovenTable))
        return;
    for (const QString &konfigId : konfigIds)
        if (!konfigId.isEmpty())
            db.run(
                QStringLiteral("DELETE FROM %1 WHERE Konfig_ID = ?").arg(db::quotedIdentifier(UnprovenTable)),
                konfigId);
}

void forgetValueTrail()
{
    g_records.clear();
    g_unchanged.clear();
    g_named.clear();
}

} // namespace sv
