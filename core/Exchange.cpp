#include "core/Exchange.h"

#include "core/ConfigDatabase.h"

#include "core/SettingsKeys.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/StoreRevision.h"
#include "core/Texts.h"
#include "core/UiHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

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

// One configuration's copy as a deferred transaction: only the file that is written takes a write
// lock, so the engine commits that one file alone. A transaction that holds both files for writing
// (BEGIN IMMEDIATE) would commit through a super-journal with several more syncs per configuration.
class CopyTransaction {
public:
    explicit CopyTransaction(db::Database &db) : m_db(db) { m_db.execScript(QStringLiteral("BEGIN")); }
    CopyTransaction(const CopyTransaction &) = delete;
    CopyTransaction &operator=(const CopyTransaction &) = delete;
    ~CopyTransaction()
    {
        if (m_open) {
            try {
                m_db.execScript(QStringLiteral("ROLLBACK"));
            } catch (const db::DbError &) {
                // The engine has rolled back by itself when the failure ended the transaction.
            }
        }
    }
    void commit()
    {
        m_db.execScript(QStringLiteral("COMMIT"));
        m_open = false;
    }

private:
    db::Database &m_db;
    bool m_open = true;
};

// Runs a statement kept on the connection for one value: a run copies hundreds of configurations
// with the same few statements, and preparing each again (wide column lists) cost more than the
// copy itself. Left reset, so it holds no lock and the file can be detached.
void runKept(db::Database &db, const QString &sql, const QVariant &value)
{
    db::Statement &st = db.cached(sql);
    const db::ResetOnExit release(st);
    st.bind(1, value);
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
                values << copiedColumn(table, column, sourceRevision, targetRevision);
            } else {
                missing += QLatin1Char('\t') + column + CrLf;
            }
        }
        if (!missing.isEmpty())
            m_report += table + QStringLiteral(":") + CrLf + missing;
        // Without the key on both sides the rows of one configuration cannot be picked out.
        if (shared.contains(db::quotedIdentifier(KeyColumn)))
            m_areas.push_back({table, shared.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))});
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
    const QString target = targetSchema();
    for (const QString &table : m_targetAreaTables)
        runKept(m_db, QStringLiteral("DELETE FROM %1 WHERE Konfig_ID = ?").arg(qualified(target, table)),
                konfigId);
    runKept(m_db, QStringLiteral("DELETE FROM %1 WHERE Konfig_ID = ?").arg(qualified(target, HeaderTable)),
            konfigId);
}

void ConfigExchange::copy(const QString &konfigId, bool overwrite)
{
    if (m_copySql.isEmpty()) {
        const QString source = sourceSchema();
        const QString target = targetSchema();
        QStringList header;
        for (const QString &c : headerColumns())
            header << db::quotedIdentifier(c);
        const QString headerList = header.join(QStringLiteral(", "));
        m_copySql << QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE Konfig_ID = ?")
                         .arg(qualified(target, HeaderTable), headerList, qualified(source, HeaderTable));
        for (const AreaCopy &area : m_areas)
            m_copySql << QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE Konfig_ID = ?")
                             .arg(qualified(target, area.table), area.columns, area.values,
                                  qualified(source, area.table));
    }

    CopyTransaction tx(m_db);
    if (overwrite)
        deleteFromTarget(konfigId);
    runKept(m_db, m_copySql.first(), konfigId);
    if (m_db.changes() != 1)
        throw db::DbError(
            db::DbError::Kind::Sql,
            textFor(QStringLiteral("Die Konfiguration ist in der Quelle nicht mehr gespeichert."),
                    QStringLiteral("The configuration is no longer stored in the source.")));
    for (qsizetype i = 1; i < m_copySql.size(); ++i)
        runKept(m_db, m_copySql.at(i), konfigId);
    tx.commit();
}

// ---------------------------------------------------------------- the run

ExchangeResult CopyConfigurations(db::Database &live, const QString &secondPath, ExchangeDirection direction,
                                  const QStringList &keys, const DuplicateQuestion &ask,
                                  const ExchangeProgress &progress)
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
    for (int i = 0; i < keys.size() && !result.cancelled; ++i) {
        const QString &key = keys.at(i);
        try {
            bool overwrite = false;
            if (exchange->existsInTarget(key)) {
                s.gstrDupKonfigID = key;
                if ((s.gbytDupChoice == DupKeep || s.gbytDupChoice == DupOverwrite) && ask) {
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
            exchange->copy(key, overwrite);
            ++result.copied;
            result.copiedKeys << key;
        } catch (const db::DbError &e) {
            // Named in the closing message; the run goes on with the next one, nothing is retried.
            result.failures.push_back({key, e.message()});
        }
        if (progress)
            progress(i);
    }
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
