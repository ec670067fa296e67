/*
 * Holds the fixed facts about the configuration store (header columns, area tables per model,
 * model names), the date texts its keys and queries are built from, and two maintenance jobs on
 * the database file. Dates pass through one parser and two formatters: the regional form goes into
 * keys, the ISO-like form into SQL. ensureKonfigIdIndexes adds missing indexes inside an open
 * database, while CompressDB works on a path, opens the file itself and replaces it with a
 * compacted copy. Apart from the constant lists, nothing is remembered between calls.
 */
#include "core/ConfigDatabase.h"

#include "core/StoreRevision.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>

#include <algorithm>
#include <cstdio>

namespace sv {

// A fixed marker date, not a real time of saving. workingCopyFirmware looks for it in Datum_1 to
// find the working copy's row, so changing it would leave existing rows unfound.
QDateTime RowSpecialDate()
{
    return QDateTime(QDate(2001, 12, 31), QTime(12, 0, 0));
}

const QStringList &headerColumnNames()
{
    // Built on the first call and shared by reference afterwards. Datum_2 stands before Datum_1,
    // so take positions from this list and not from the numbers in the names.
    static const QStringList names{
        QStringLiteral("Konfig_ID"),   QStringLiteral("Indicator_ID"), QStringLiteral("Name"),
        QStringLiteral("Fabrik_Nr"),   QStringLiteral("Datum_2"),      QStringLiteral("Datum_1"),
        QStringLiteral("Bearbeiter"),  QStringLiteral("Vorgang"),      QStringLiteral("Bemerkungen"),
        QStringLiteral("Platinen_ID"), QStringLiteral("Firmware"),     QStringLiteral("Schreibschutz"),
        QStringLiteral("Freigabe"),    QStringLiteral("Original"),     QStringLiteral("ProgrammVersion"),
        QStringLiteral("USER_ID"),     QStringLiteral("PC_ID")};
    return names;
}

bool AreaTable::hasModel(int model) const
{
    return std::find(models.begin(), models.end(), model) != models.end();
}

const std::vector<AreaTable> &areaTables()
{
    // The last field lists the model numbers that have the area: tblKon_Statistik exists for model
    // 2 alone, tblKon_Tarieren for 1, 2 and 4. The lookups below return pointers into this vector,
    // which stay valid because it is static and const.
    static const std::vector<AreaTable> tables = {
        {"tblKon_WBJustage", "frmWBJustage", "gvarKonWBJustage", {1, 2, 3, 4}},
        {"tblKon_WBEinstellungen", "frmWBEinstellungen", "gvarKonWBEinstellungen", {1, 2, 3, 4}},
        {"tblKon_Tier", "frmTier", "gvarKonTier", {1, 2, 3, 4}},
        {"tblKon_Summieren", "frmSummieren", "gvarKonSummieren", {2, 4}},
        {"tblKon_Statistik", "frmStatistik", "gvarKonStatistik", {2}},
        {"tblKon_Tarieren", "frmTarieren", "gvarKonTarieren", {1, 2, 4}},
        {"tblKon_TastenSperre", "frmTastenSperre", "gvarKonTastenSperre", {1, 2, 4}},
        {"tblKon_Variablen", "frmVariablen", "gvarKonVariablen", {1, 2, 4}},
        {"tblKon_Licht", "frmLicht", "gvarKonLicht", {1, 2, 4}},
        {"tblKon_AnalogAusgang", "frmAnalogAusgang", "gvarKonAnalogAusgang", {1, 2, 4}},
        {"tblKon_DigitalIO", "frmDigitalIO", "gvarKonDigitalIO", {1, 2}},
        {"tblKon_Batterie", "frmBatteriebetrieb", "gvarKonBatterie", {1, 2, 3, 4}},
        {"tblKon_Schnittstellen", "frmSchnittstellen", "gvarKonSchnittstellen", {1, 2, 3, 4}},
        {"tblKon_Makros", "frmMakros", "gvarKonMakros", {1, 2, 3, 4}},
        {"tblKon_KopfFusstexte", "frmKopfFusstexte", "gvarKonKopfFusstexte", {1, 2, 3, 4}},
        {"tblKon_Information", "frmInformation", "gvarKonInformation", {1, 2, 3, 4}},
        {"tblKon_DruckerEinstellungen", "frmDruckEinstellungen", "gvarKonDruckerEinstellungen", {1, 2, 3, 4}},
        {"tblKon_Uhr", "frmClock", "gvarKonUhr", {1, 2, 3, 4}},
        {"tblKon_AutoAusgabe", "frmAutoAusgabe", "gvarKonAutoAusgabe", {1, 2, 3, 4}},
        {"tblKon_Allgemein", "frmAllgemein", "gvarKonAllgemein", {1, 2, 3, 4}},
        {"tblKon_AlibiSpeicher", "frmAlibiSp", "gvarKonAlibiSpeicher", {1, 2, 3, 4}},
    };
    return tables;
}

// Ignores case, as SQLite does for table names. An unknown name gives nullptr, which the caller
// has to check.
const AreaTable *areaTableByName(const QString &table)
{
    for (const auto &t : areaTables())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Keeps the order of areaTables(). A model number that no entry lists gives an empty vector.
std::vector<const AreaTable *> areaTablesForModel(int model)
{
    std::vector<const AreaTable *> result;
    for (const auto &t : areaTables())
        if (t.hasModel(model))
            result.push_back(&t);
    return result;
}

// Uses the same model numbers as the area tables; a number outside 1 to 4 gives an empty text,
// here and in modelTypeCode.
QString modelName(int model)
{
    switch (model) {
    case 1:
        return QStringLiteral("Tolva");
    case 2:
        return QStringLiteral("Meridal");
    case 3:
        return QStringLiteral("Quintor");
    case 4:
        return QStringLiteral("Sarvent");
    default:
        return {};
    }
}

QString modelTypeCode(int model)
{
    switch (model) {
    case 1:
        return QStringLiteral("T1V");
    case 2:
        return QStringLiteral("M1R");
    case 3:
        return QStringLiteral("Q7N");
    case 4:
        return QStringLiteral("S1V");
    default:
        return {};
    }
}

// Midnight counts as "no time given": 5 March 2024 at 00:00:00 becomes "05.03.2024", one second
// later it becomes "05.03.2024 00:00:01". KonfigId and composeRememberedKey build on this text, so
// a change of format would no longer match keys already stored.
QString regionalDateText(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    if (dt.time() == QTime(0, 0, 0))
        return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QDateTime parseDateText(const QString &text)
{
    const QString t = text.trimmed();
    // Tried in order, and the first format that fits the whole trimmed text wins. The last two
    // take days and months without a leading zero.
    static const char *const formats[] = {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy H:mm:ss",
                                          "dd.MM.yyyy",          "yyyy-MM-dd HH:mm:ss",
                                          "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd",
                                          "yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd",
                                          "d.M.yyyy HH:mm:ss",   "d.M.yyyy"};
    for (const char *f : formats) {
        const QString format = QString::fromLatin1(f);
        QDateTime dt = QDateTime::fromString(t, format);
        if (!dt.isValid()) {
            // A text with a date alone is given midnight, which regionalDateText turns back into a
            // date alone, so the round trip keeps the text's meaning.
            const QDate d = QDate::fromString(t, format);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0, 0));
        }
        if (dt.isValid())
            return dt;
    }
    return {};
}

// An invalid date gives an empty text. The result is compared as text in queries such as the one
// in workingCopyFirmware, so the format has to match what the rows hold.
QString SqlDateFormat(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// "31.12.2001 12:00:00" becomes "2001-12-31 12:00:00"; a text that no format fits becomes empty.
QString SqlDateFormat(const QString &dateText)
{
    return SqlDateFormat(parseDateText(dateText));
}

// The parts are joined without a separator: model 2, number "4711" and 5 March 2024 14:30:00 give
// "2471105.03.2024 14:30:00".
QString KonfigId(int model, const QString &fabrikNr, const QDateTime &date)
{
    return QString::number(model) + fabrikNr + regionalDateText(date);
}

QString nothingLoadedText()
{
    return textFor(QStringLiteral("Es wurde nichts geladen; jede Seite behält, was sie zeigte."),
                   QStringLiteral("Nothing was loaded; every page keeps what it showed."));
}

// Gives each tblKon_ table of the schema that has a Konfig_ID column an index on it, and returns
// how many indexes were added. Calling it again is harmless and returns 0 once nothing is missing.
int ensureKonfigIdIndexes(db::Database &db, const QString &schema)
{
    const QString qualifiedSchema = db::quotedIdentifier(schema);
    QStringList tables;
    {
        // The underscore is escaped because LIKE would otherwise take it for any single character.
        // The enclosing block ends the statement's life before the indexes are created.
        auto st = db.prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name "
                                            "LIKE 'tblKon\\_%' ESCAPE '\\' ORDER BY name")
                                 .arg(qualifiedSchema));
        while (st.next())
            tables << st.value(0).toString();
    }
    const auto existingIndexes = [&] {
        // Names are kept in lower case, since SQLite does not tell index names apart by case while
        // QSet does.
        QSet<QString> names;
        auto st = db.prepare(
            QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'index'").arg(qualifiedSchema));
        while (st.next())
            names << st.value(0).toString().toLower();
        return names;
    };
    const auto indexName = [](const QString &table) { return QStringLiteral("ixKonfigId_") + table; };
    const QSet<QString> before = existingIndexes();
    // A table that has its index already is not looked at again: on an ordinary start every table has.
    tables.removeIf([&](const QString &table) { return before.contains(indexName(table).toLower()); });
    // Leaves before a transaction is opened, so a start with nothing to add writes nothing.
    if (tables.isEmpty())
        return 0;
    db::Transaction tx(db);
    for (const QString &table : tables) {
        // CREATE INDEX on a column that does not exist would fail and end the run for the
        // remaining tables too.
        if (!db.hasColumn(table, QStringLiteral("Konfig_ID"), schema))
            continue;
        // Names checked, then written bare: the catalogue keeps the statement as written, and whoever
        // copies it into another file (the template builder) finds the plain index name there.
        const QString index = indexName(table);
        db::quotedIdentifier(index);
        db::quotedIdentifier(table);
        db.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS %1.%2 ON %3 (Konfig_ID)")
                          .arg(qualifiedSchema, index, table));
    }
    tx.commit();
    // Counted from the catalogue and not in the loop, because IF NOT EXISTS may create nothing.
    // Other indexes appear in both counts and cancel out: 5 before and 8 after give 3.
    return int(existingIndexes().size() - before.size());
}

// Exports the database into a new file beside it, checks that file and renames it over the
// original. Until the rename the original is only read from, so each earlier failure just removes
// the copy. An empty DbFailure means success.
DbFailure CompressDB(const QString &path)
{
    constexpr int FileNotFound = 53;
    constexpr int FileAccess = 75;
    const QString file = QDir::toNativeSeparators(path);
    const QFileInfo source(path);
    if (!source.exists() || source.isDir())
        return {FileNotFound, textFor(QStringLiteral("Die Datenbankdatei %1 gibt es nicht."),
                                      QStringLiteral("The database file %1 does not exist."))
                                  .arg(file)};
    // The copy lies in the same directory because rename() cannot move a file across file systems.
    const QString target = source.absoluteDir().filePath(QStringLiteral("Surtavel_Compress.mdb"));
    // The hourglass while the file is copied page by page.
    struct BusyCursor {
        // The destructor takes the hourglass away on each way out, early returns and exceptions
        // included.
        BusyCursor() { uiHost().setBusyCursor(true); }
        ~BusyCursor() { uiHost().setBusyCursor(false); }
    } busy;
    // A copy left by an earlier, interrupted compaction would make the export fail.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return {FileAccess,
                textFor(QStringLiteral("Die alte komprimierte Kopie %1 kann nicht entfernt werden."),
                        QStringLiteral("The old compacted copy %1 cannot be removed."))
                    .arg(QDir::toNativeSeparators(target))};
    try {
        {
            auto db = db::Database::open(path);
            db.attach(target, QStringLiteral("compress"), db::Database::AttachMode::Create);
            // The export writes tables and rows afresh into the attached file, so the unused pages
            // of the original are not carried over.
            db.prepare(QStringLiteral("SELECT sqlcipher_export('compress')")).exec();
            // The copy keeps the values in the units they were written in.
            setStoreRevision(db, storeRevisionOf(db), QStringLiteral("compress"));
            // Detached first, so that the check below opens the copy on its own.
            db.detach(QStringLiteral("compress"));
        }
        // Proves the copy before it replaces the original.
        auto check = db::Database::open(target);
        auto st = check.prepare(QStringLiteral("PRAGMA integrity_check"));
        // A sound file answers with the single row "ok". Anything else is thrown to the handler
        // below, so a bad copy ends the same way as a failed export.
        if (!st.next() || st.value(0).toString() != QLatin1String("ok"))
            throw db::DbError(db::DbError::Kind::NotADatabase, QString());
    } catch (const db::DbError &e) {
        // The database objects of the try block are already destroyed here, before the file is
        // removed.
        QFile::remove(target);
        // An error without an engine code is reported as FileAccess, so the failure does not carry
        // code 0.
        return {e.engineCode() != 0 ? e.engineCode() : FileAccess,
                textFor(QStringLiteral(
                            "Die Datenbank %1 konnte nicht komprimiert werden; sie bleibt, wie sie war."),
                        QStringLiteral("The database %1 could not be compacted; it stays as it was."))
                    .arg(file)};
    }
    // rename() replaces the original in one step: there is never a moment without a database.
    if (std::rename(QFile::encodeName(target).constData(),
                    QFile::encodeName(source.absoluteFilePath()).constData()) != 0) {
        QFile::remove(target);
        return {FileAccess,
                textFor(QStringLiteral("Die komprimierte Kopie kann %1 nicht ersetzen; die Datenbank "
                                       "bleibt, wie sie war."),
                        QStringLiteral("The compacted copy cannot replace %1; the database stays as it "
                                       "was."))
                    .arg(file)};
    }
    return {};
}

QString GetUserName()
{
    // An unset variable and an empty one are treated alike. The result is empty when none of the
    // three holds a name.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name;
}

QString GetComuterName()
{
    return QSysInfo::machineHostName();
}

} // namespace sv
