#include "core/Exchange.h"

#include "core/ConfigDatabase.h"

#include "core/PartValues.h"
#include "core/SettingsKeys.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/StoreRevision.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/ValueTrail.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace sv {

namespace {

const QString SecondAlias = QStringLiteral("transfer");
const QString HeaderTable = QStringLiteral("tblKonfigurationen");
const QString AreaPrefix = QStringLiteral("tblKon_");
const QString KeyColumn = QStringLiteral("Konfig_ID");
const QString Hyphens = QString(82, QLatin1Char('-'));
const QString CrLf = QStringLiteral("\r\n");

const QStringList &headerColumns()
{
    return headerColumnNames();
}

QString qualified(const QString &schema, const QString &table)
{
    return db::quotedIdentifier(schema) + QLatin1Char('.') + db::quotedIdentifier(table);
}

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Area tables as the catalogue names them: the exact prefix, case and all.
QStringList areaTablesOf(db::Database &db, const QString &schema)
{
    QStringList result;
    for (const QString &t : db.tables(schema))
        if (t.startsWith(AreaPrefix, Qt::CaseSensitive))
            result << t;
    return result;
}

QStringList columnNames(db::Database &db, const QString &table, const QString &schema)
{
    QStringList names;
    for (const auto &c : db.columns(table, schema))
        names << c.name;
    return names;
}

// Whether a transaction is open on the connection. The engine ends one by itself on some failures (a
// full disk, an I/O error), so a batch is rolled back only while there is one.
bool inTransaction(const db::Database &db)
{
    return db.handle() && sqlite3_get_autocommit(db.handle()) == 0;
}

// Statements that take no value, kept on the connection.
void runKept(db::Database &db, const QString &sql)
{
    db::Statement &st = db.cached(sql);
    const db::ResetOnExit release(st);
    st.exec();
}

// Runs a statement kept on the connection for a list of keys, bound to its first `places` values;
// the places left over take NULL, which no key matches. A run copies thousands of configurations
// with the same few statements, and preparing each again (wide column lists) cost more than the
// copy itself. Left reset, so it holds no lock and the file can be detached.
void runKeptForKeys(db::Database &db, const QString &sql, const QStringList &keys, int places)
{
    db::Statement &st = db.cached(sql);
    const db::ResetOnExit release(st);
    for (int i = 0; i < places; ++i)
        st.bind(i + 1, i < keys.size() ? QVariant(keys.at(i)) : QVariant());
    st.exec();
}

} // namespace

QString transferTemplatePath()
{
    return QDir(programFolder()).filePath(QStringLiteral("Resources/Transfer_Surtavel.mdb"));
}

bool isLiveDatabase(const QString &path)
{
    return sameFile(path, state().gconDB.path()) || sameFile(path, readSetting(key::DB_Path));
}

QString createTransferFile(const QString &path)
{
    const QString source = transferTemplatePath();
    if (!QFileInfo(source).isFile())
        return textFor(QStringLiteral("Die Transfervorlage %1 wurde nicht gefunden."),
                       QStringLiteral("The transfer template %1 was not found."))
            .arg(QDir::toNativeSeparators(source));
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return textFor(QStringLiteral("Die Datei %1 kann nicht ersetzt werden."),
                       QStringLiteral("The file %1 cannot be replaced."))
            .arg(QDir::toNativeSeparators(path));
    if (!QFile::copy(source, path))
        return textFor(QStringLiteral("Die Transferdatei %1 kann nicht angelegt werden."),
                       QStringLiteral("The transfer file %1 cannot be created."))
            .arg(QDir::toNativeSeparators(path));
    // The template may be installed read-only; the copy is written to at once.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    return {};
}

QString exchangeColumnList()
{
    return headerColumns().join(QStringLiteral(", "));
}

QString readableColumnReport(const QString &report)
{
    static const std::pair<const char *, const char *> names[] = {
        {"tblKon_AlibiSpeicher", "Alibispeicher"},
        {"konMaxMin", "Max/Min"},
        {"tblKon_AutoAusgabe", "Auto. Ausgabe"},
        {"konMakroName_Unruhe", "Befelsblock bei Unruhe"},
        {"konIntervall_Unruhe", "Intervall bei Unruhe"},
        {"konNettoG5d_Unruhe", "Nur bei Netto > 5d, bei Unruhe"},
        {"konNettoG0_Unruhe", "Nur bei Netto > 0, bei Unruhe"},
        {"tblKon_DruckerEinstellungen", "Drucker-Einstellungen"},
        {"konEDVComAktiv", "EDV On/Off"},
        {"konEDVCom", "EDV-Kommunikation Parameter"},
        {"konDatumDruck", "Datum/Uhrzeit ausdrucken"},
        {"tblKon_Information", "Information"},
        {"konEichsiegelNr", "Eichsiegel Nr."},
    };
    QString text = report;
    for (const auto &[from, to] : names)
        text.replace(QString::fromUtf8(from), QString::fromUtf8(to), Qt::CaseSensitive);
    return text;
}

// ---------------------------------------------------------------- ConfigExchange

namespace {

void refuseLiveDatabase(db::Database &live, const QString &secondPath)
{
    if (isLiveDatabase(secondPath) || sameFile(secondPath, live.path()))
        throw db::DbError(
            db::DbError::Kind::Usage,
            textFor(
                QStringLiteral("%1 ist die Datenbank des Programms; sie kann nicht die zweite Datei sein."),
                QStringLiteral("%1 is the program's own database; it cannot be the second file."))
                .arg(QDir::toNativeSeparators(secondPath)));
}

} // namespace

// ---------------------------------------------------------------- ExchangeFile

ExchangeFile::ExchangeFile(db::Database &live, const QString &path) : m_db(live), m_path(path)
{
    refuseLiveDatabase(live, path);
    m_db.attach(path, SecondAlias);
}

ExchangeFile::~ExchangeFile()
{
    try {
        m_db.detach(SecondAlias);
    } catch (const db::DbError &) {
        // A connection closed under us has nothing attached any more.
    }
}

QString ExchangeFile::schema()
{
    return SecondAlias;
}

bool ExchangeFile::holds(db::Database &live, const QString &path)
{
    return sameFile(live.fileOf(SecondAlias), path);
}

// ---------------------------------------------------------------- ConfigExchange

ConfigExchange::ConfigExchange(db::Database &live, const QString &secondPath, ExchangeDirection direction)
    : m_db(live), m_direction(direction)
{
    refuseLiveDatabase(live, secondPath);
    // A dialog that has listed the file holds it attached already (ExchangeFile): the copy uses
    // that attachment instead of keying the file a second time.
    m_attachedHere = !ExchangeFile::holds(m_db, secondPath);
    if (m_attachedHere)
        m_db.attach(secondPath, SecondAlias);
    try {
        // A file made by an older build lacks the index by which every copy finds a configuration's
        // rows; without it an import reads each area table once per configuration. The file's data
        // stay as they are; a file that cannot be written is copied from all the same, only slower.
        try {
            ensureKonfigIdIndexes(m_db, SecondAlias);
        } catch (const db::DbError &) {
        }
        prepareCatalogue();
    } catch (...) {
        if (m_attachedHere) {
            try {
                m_db.detach(SecondAlias);
            } catch (const db::DbError &) {
            }
        }
        throw;
    }
}

ConfigExchange::~ConfigExchange()
{
    // A batch nobody committed goes back whole (and the file can only be detached without one).
    rollback();
    if (!m_attachedHere)
        return;
    try {
        m_db.detach(SecondAlias);
    } catch (const db::DbError &) {
        // A connection closed under us has nothing attached any more.
    }
}

QString ConfigExchange::sourceSchema() const
{
    return m_direction == ExchangeDirection::Export ? QStringLiteral("main") : SecondAlias;
}

QString ConfigExchange::targetSchema() const
{
    return m_direction == ExchangeDirection::Export ? SecondAlias : QStringLiteral("main");
}

void ConfigExchange::prepareCatalogue()
{
    // The marks of saved values that could not be proven travel with their configurations: a target
    // without their table gets one (a transfer file from an older template), so that the copy below
    // takes them along like any area table.
    if (m_db.hasTable(UnprovenTable, sourceSchema()) && m_db.hasTable(HeaderTable, targetSchema()))
        ensureUnprovenTable(m_db, targetSchema());
    // So do the parts kept of a value known only in some of them.
    if (m_db.hasTable(PartsTable, sourceSchema()) && m_db.hasTable(HeaderTable, targetSchema()))
        ensurePartsTable(m_db, targetSchema());
    const QString second = SecondAlias;
    const QStringList secondTables = m_db.tables(second);
    if (!secondTables.contains(HeaderTable))
        throw db::DbError(
            db::DbError::Kind::MissingTable,
            textFor(
                QStringLiteral("Die Datei enthält keine Tabelle %1: sie ist keine Konfigurationsdatenbank."),
                QStringLiteral("The file holds no table %1: it is no configuration database."))
                .arg(HeaderTable));

    // A file of an earlier build keeps some values in another unit: each value arrives in the unit
    // of the file it is copied into.
    const int sourceRevision = storeRevisionOf(m_db, sourceSchema());
    const int targetRevision = storeRevisionOf(m_db, targetSchema());

    // Which area tables and columns move is decided by the program's own catalogue: its columns
    // that the second file has too. What the second file lacks is reported; what only it has is
    // left behind silently.
    for (const QString &table : areaTablesOf(m_db, QStringLiteral("main"))) {
        if (!secondTables.contains(table))
            continue;
        const QStringList secondColumns = columnNames(m_db, table, second);
        QStringList shared;
        QStringList values;
        QString missing;
        for (const QString &column : columnNames(m_db, table, QStringLiteral("main"))) {
            if (secondColumns.contains(column, Qt::CaseSensitive)) {
                shared << db::quotedIdentifier(column);
                values << copiedColumn(table, column, sourceRevision, targetRevision,
                                       QStringLiteral("src.") + db::quotedIdentifier(column));
            } else {
                missing += QLatin1Char('\t') + column + CrLf;
            }
        }
        if (!missing.isEmpty())
            m_report += table + QStringLiteral(":") + CrLf + missing;
        // Without the key on both sides the rows of one configuration cannot be picked out.
        if (shared.contains(db::quotedIdentifier(KeyColumn)))
            m_areas.push_back({table, shared, values});
    }

    const QString target = targetSchema();
    for (const QString &table : areaTablesOf(m_db, target))
        if (columnNames(m_db, table, target).contains(KeyColumn, Qt::CaseSensitive))
            m_targetAreaTables << table;
}

bool ConfigExchange::existsInTarget(const QString &konfigId)
{
    db::Statement &st = m_db.cached(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Konfig_ID = ?")
                                        .arg(qualified(targetSchema(), HeaderTable)));
    const db::ResetOnExit release(st);
    st.bind(1, konfigId);
    return st.next() && st.value(0).toInt() > 0;
}

void ConfigExchange::deleteFromTarget(const QString &konfigId)
{
    prepareCopySql();
    // A configuration deleted takes its marks along.
    if (m_targetAreaTables.contains(UnprovenTable))
        m_db.run(QStringLiteral("DELETE FROM %1 WHERE Konfig_ID = ?")
                     .arg(qualified(targetSchema(), UnprovenTable)),
                 konfigId);
    for (const QString &sql : std::as_const(m_deleteSql))
        runKeptForKeys(m_db, sql, {konfigId}, MaxKeysPerCopy);
}

void ConfigExchange::prepareCopySql()
{
    if (!m_copySql.isEmpty())
        return;
    const QString source = sourceSchema();
    const QString target = targetSchema();
    QStringList places, chosen;
    for (int i = 1; i <= MaxKeysPerCopy; ++i) {
        places << QStringLiteral("?%1").arg(i);
        chosen << QStringLiteral("(%1, ?%1)").arg(i);
    }
    // The configurations of one copy go in in the order they were chosen, as one by one they would.
    // OR FAIL: a statement that fails keeps no journal of its own to undo its rows with, since the
    // whole batch goes back then anyway. Such a journal would take (and encrypt) every page each
    // statement touches, which made a copy several times dearer than the rows themselves.
    const QString copy = QStringLiteral("INSERT OR FAIL INTO %1 (%2) WITH chosen(ord, id) AS (VALUES ") +
                         chosen.join(QStringLiteral(", ")) +
                         QStringLiteral(") SELECT %3 FROM chosen CROSS JOIN %4 AS src WHERE src.Konfig_ID = "
                                        "chosen.id ORDER BY chosen.ord");
    const auto copyOf = [&](const QString &table, const QStringList &columns, const QStringList &values) {
        QString sql = copy.arg(qualified(target, table), columns.join(QStringLiteral(", ")),
                               values.join(QStringLiteral(", ")), qualified(source, table));
        // A mark the target holds already is not made twice (an overwrite keeps the target's marks).
        if (table == UnprovenTable)
            sql.replace(QStringLiteral(" ORDER BY"),
                        QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 AS held WHERE held.Konfig_ID = "
                                       "src.Konfig_ID AND held.Tabelle IS src.Tabelle AND held.Spalte IS "
                                       "src.Spalte) ORDER BY")
                            .arg(qualified(target, table)));
        return sql;
    };
    QStringList header, fromRow;
    for (const QString &c : headerColumns()) {
        header << db::quotedIdentifier(c);
        fromRow << QStringLiteral("src.") + db::quotedIdentifier(c);
    }
    m_copySql << copyOf(HeaderTable, header, fromRow);
    for (const AreaCopy &area : m_areas)
        m_copySql << copyOf(area.table, area.columns, area.values);
    // What an overwrite clears: every area table of the target, then the header. The marks of values
    // a later answer disproved stay: the copy that replaces the configuration is of the same save
    // (the key holds its second), so what the target knew to be unproven is unproven in it too, and
    // a copy made before the mark (the replica's, a transfer file's) must not take it away.
    const QString keyIn =
        QStringLiteral("Konfig_ID IN (") + places.join(QStringLiteral(", ")) + QLatin1Char(')');
    for (const QString &table : m_targetAreaTables)
        if (table != UnprovenTable)
            m_deleteSql << QStringLiteral("DELETE FROM %1 WHERE ").arg(qualified(target, table)) + keyIn;
    m_deleteSql << QStringLiteral("DELETE FROM %1 WHERE ").arg(qualified(target, HeaderTable)) + keyIn;
}

void ConfigExchange::copy(const QString &konfigId, bool overwrite)
{
    copy(QStringList{konfigId}, overwrite ? QStringList{konfigId} : QStringList());
}

void ConfigExchange::copy(const QStringList &konfigIds, const QStringList &replaced)
{
    if (konfigIds.isEmpty())
        return;
    if (konfigIds.size() > MaxKeysPerCopy || replaced.size() > MaxKeysPerCopy)
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("Too many configurations for one copy"));
    prepareCopySql();
    // A deferred transaction: only the file that is written takes a write lock, so a commit syncs
    // that one file alone. One that holds both files for writing (BEGIN IMMEDIATE) would commit
    // through a super-journal with several more syncs.
    if (!inTransaction(m_db))
        runKept(m_db, QStringLiteral("BEGIN"));
    try {
        if (!replaced.isEmpty())
            for (const QString &sql : std::as_const(m_deleteSql))
                runKeptForKeys(m_db, sql, replaced, MaxKeysPerCopy);
        runKeptForKeys(m_db, m_copySql.first(), konfigIds, MaxKeysPerCopy);
        if (m_db.changes() != konfigIds.size())
            throw db::DbError(
                db::DbError::Kind::Sql,
                textFor(QStringLiteral("Die Konfiguration ist in der Quelle nicht mehr gespeichert."),
                        QStringLiteral("The configuration is no longer stored in the source.")));
        for (qsizetype i = 1; i < m_copySql.size(); ++i)
            runKeptForKeys(m_db, m_copySql.at(i), konfigIds, MaxKeysPerCopy);
    } catch (const db::DbError &) {
        // Part of these configurations may be in the batch: the batch goes back whole.
        rollback();
        throw;
    }
}

void ConfigExchange::commit()
{
    if (!inTransaction(m_db))
        return;
    try {
        runKept(m_db, QStringLiteral("COMMIT"));
    } catch (const db::DbError &) {
        // A commit that failed may have left the transaction open (the engine then expects the
        // rollback) or have rolled it back already: nothing of the batch is on the disk either way.
        rollback();
        throw;
    }
}

void ConfigExchange::rollback()
{
    if (!inTransaction(m_db))
        return;
    try {
        m_db.execScript(QStringLiteral("ROLLBACK"));
    } catch (const db::DbError &) {
        // The engine has rolled back by itself when the failure ended the transaction.
    }
}

// ---------------------------------------------------------------- the run

namespace {

// One run's batches: what the open batch holds, when it is due, and how a configuration that fails
// leaves the others of its batch stored. Configurations go into the batch in groups, each table's
// rows of a whole group copied by one statement.
class BatchedRun {
public:
    BatchedRun(ConfigExchange &exchange, ExchangeResult &result, const ExchangeBatching &batching)
        : m_exchange(exchange), m_result(result), m_batching(batching)
    {
    }

    // Takes one configuration into the batch (at the latest with the next commit). A failure is
    // recorded; the batch went back with it, so the configurations it held are copied again.
    void copy(const QString &key, bool overwrite)
    {
        if (std::any_of(m_group.begin(), m_group.end(), [&](const Pending &p) { return p.key == key; }))
            copyGroup();
        m_group.push_back({key, overwrite});
        if (qsizetype(m_group.size()) < groupLimit())
            return;
        copyGroup();
        const bool full = m_batching.maxConfigurations > 0 &&
                          qsizetype(m_pending.size()) >= qsizetype(m_batching.maxConfigurations);
        if (!m_pending.empty() && (full || m_opened.hasExpired(m_batching.maxMilliseconds)))
            commit();
    }

    // Makes every configuration taken so far durable.
    void commit()
    {
        copyGroup();
        if (m_pending.empty()) {
            m_exchange.rollback();
            return;
        }
        try {
            m_exchange.commit();
        } catch (const db::DbError &) {
            // The disk refused the batch as a whole: each of its configurations gets a commit of
            // its own, so what can be stored is, and what cannot is named.
            for (const Pending &p : std::exchange(m_pending, {})) {
                try {
                    m_exchange.copy(p.key, p.overwrite);
                    m_exchange.commit();
                    counted({p.key});
                } catch (const db::DbError &e) {
                    m_result.failures.push_back({p.key, e.message()});
                }
            }
            return;
        }
        QStringList keys;
        for (const Pending &p : std::exchange(m_pending, {}))
            keys << p.key;
        counted(keys);
    }

private:
    struct Pending {
        QString key;
        bool overwrite = false;
    };

    // How many configurations the group may hold: no more than one copy takes, nor than the batch
    // has room for.
    qsizetype groupLimit() const
    {
        qsizetype limit = std::min(m_batching.perCopy, ConfigExchange::MaxKeysPerCopy);
        if (m_batching.maxConfigurations > 0)
            limit = std::min(limit, qsizetype(m_batching.maxConfigurations) - qsizetype(m_pending.size()));
        return std::max<qsizetype>(limit, 1);
    }

    void copyGroup()
    {
        if (m_group.empty())
            return;
        std::vector<Pending> group = std::exchange(m_group, {});
        QStringList keys, replaced;
        for (const Pending &p : group) {
            keys << p.key;
            if (p.overwrite)
                replaced << p.key;
        }
        try {
            m_exchange.copy(keys, replaced);
        } catch (const db::DbError &) {
            // Which one failed is found by copying them one by one.
            std::vector<Pending> again = std::exchange(m_pending, {});
            again.insert(again.end(), group.begin(), group.end());
            recover(std::move(again));
            return;
        }
        joined(group);
    }

    void joined(const std::vector<Pending> &configurations)
    {
        if (m_pending.empty())
            m_opened.start();
        m_pending.insert(m_pending.end(), configurations.begin(), configurations.end());
        if (m_batching.stored)
            for (const Pending &p : configurations)
                m_batching.stored(p.key);
    }

    // The batch went back with a configuration that failed: they are copied again one by one, the
    // one that fails is named and left out (and the others start once more, since the batch went
    // back with it again), and what went in is committed at once, so none is redone twice. The
    // target is as it was before the batch, so each one's overwrite decision still holds.
    void recover(std::vector<Pending> again)
    {
        for (qsizetype i = 0; i < qsizetype(again.size());) {
            const Pending &p = again.at(std::size_t(i));
            try {
                m_exchange.copy(p.key, p.overwrite);
            } catch (const db::DbError &e) {
                m_result.failures.push_back({p.key, e.message()});
                again.erase(again.begin() + i);
                m_pending.clear();
                i = 0;
                continue;
            }
            joined({p});
            ++i;
        }
        commit();
    }

    void counted(const QStringList &keys)
    {
        m_result.copied += int(keys.size());
        m_result.copiedKeys << keys;
        if (m_batching.committed)
            m_batching.committed(keys);
    }

    ConfigExchange &m_exchange;
    ExchangeResult &m_result;
    const ExchangeBatching &m_batching;
    std::vector<Pending> m_group;   // taken, not yet copied
    std::vector<Pending> m_pending; // in the open batch, not yet committed
    QElapsedTimer m_opened;
};

} // namespace

ExchangeResult CopyConfigurations(db::Database &live, const QString &secondPath, ExchangeDirection direction,
                                  const QStringList &keys, const DuplicateQuestion &ask,
                                  const ExchangeProgress &progress, const ExchangeBatching &batching)
{
    auto &s = state();
    ExchangeResult result;
    std::unique_ptr<ConfigExchange> exchange;
    try {
        exchange = std::make_unique<ConfigExchange>(live, secondPath, direction);
    } catch (const db::DbError &e) {
        result.openError = e.message();
        s.gbytDupChoice = DupKeep;
        return result;
    }

    uiHost().setBusyCursor(true);
    bool reachedAreas = false;
    BatchedRun run(*exchange, result, batching);
    for (int i = 0; i < keys.size() && !result.cancelled; ++i) {
        const QString &key = keys.at(i);
        bool overwrite = false;
        bool exists = false;
        try {
            exists = exchange->existsInTarget(key);
        } catch (const db::DbError &e) {
            result.failures.push_back({key, e.message()});
            if (progress)
                progress(i);
            continue;
        }
        if (exists) {
            s.gstrDupKonfigID = key;
            if ((s.gbytDupChoice == DupKeep || s.gbytDupChoice == DupOverwrite) && ask) {
                // Nothing waits uncommitted while the user thinks.
                run.commit();
                uiHost().setBusyCursor(false);
                ask();
                uiHost().setBusyCursor(true);
            }
            switch (s.gbytDupChoice) {
            case DupOverwrite:
            case DupOverwriteAll:
                overwrite = true;
                break;
            case DupCancel:
                result.cancelled = true;
                break;
            default:
                result.keptKeys << key;
                break;
            }
            if (!overwrite) {
                if (progress && !result.cancelled)
                    progress(i);
                continue;
            }
        }
        reachedAreas = true;
        run.copy(key, overwrite);
        if (progress)
            progress(i);
    }
    run.commit();
    // Values a later answer may still withdraw went along into the copies (or were replaced by them).
    noteConfigurationsCopied(direction == ExchangeDirection::Export, secondPath, result.copiedKeys);
    result.done = !result.cancelled;
    if (reachedAreas)
        result.report = exchange->columnReport();
    exchange.reset();
    uiHost().setBusyCursor(false);
    s.gbytDupChoice = DupKeep;
    return result;
}

QString exchangeClosingMessage(ExchangeDirection direction, const ExchangeResult &result,
                               const QString &loadFabrikNr, const QString &loadDate)
{
    QString text = QString::number(result.copied);
    if (direction == ExchangeDirection::Export) {
        text += QStringLiteral(" Konfiguration(en) wurde erfolgreich Exportiert.");
    } else {
        text += QStringLiteral(" Konfiguration(en) wurde erfolgreich Importiert.");
        if (!loadFabrikNr.isEmpty())
            text += CrLf + Hyphens + CrLf + QStringLiteral("Konfiguration mit der Fabrik Nr.: '") +
                    loadFabrikNr + QStringLiteral("'  vom '") + loadDate +
                    QStringLiteral("' wird jetzt geladen.");
    }
    if (!result.report.isEmpty())
        text += CrLf + Hyphens + CrLf +
                QStringLiteral("Die zu im-/exportierende Parameterzahl stimmt nicht überein.") + CrLf +
                QStringLiteral("Folgende Parameter werden nicht im-/exportiert.") + CrLf +
                readableColumnReport(result.report);
    if (!result.failures.empty()) {
        text += CrLf + Hyphens + CrLf + QStringLiteral("Folgende Konfigurationen wurden nicht übertragen:");
        for (const auto &f : result.failures)
            text += CrLf + QStringLiteral("Fabrik Nr.: '") + f.konfigId.mid(1, 6) +
                    QStringLiteral("'  vom '") + f.konfigId.mid(7) + QStringLiteral("': ") + f.message;
    }
    return text;
}

} // namespace sv
