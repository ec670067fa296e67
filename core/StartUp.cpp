#include "core/StartUp.h"

#include "core/ConfigDatabase.h"
#include "core/KeptReach.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/StoreRevision.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/ValueTrail.h"
#include "core/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <atomic>
#include <climits>
#include <cmath>
#include <future>
#include <memory>
#include <optional>

namespace sv {

namespace {

QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

ExportImportRunner &exportImportRunner()
{
    static ExportImportRunner runner;
    return runner;
}

DatabaseFileChooser &databaseFileChooser()
{
    static DatabaseFileChooser chooser;
    return chooser;
}

// What the check of a file found: the verdict, the tables a MissingTable file lacks, and the
// connection it opened when the file is sound.
struct CheckedFile {
    DatabaseFault fault = DatabaseFault::Unreadable;
    QStringList missing;
    db::Database sound;
    int busyCode = 0; // the engine's error number of a Busy file
};

// The live database being opened and checked ahead of the start-up, and the file it is for. The
// check reads every page of the file; stop ends it early when nobody will take its verdict (the
// program ends in the chooser, or the start-up checks another file), so that no one waits for it.
struct EarlyCheck {
    QString path;
    std::shared_ptr<std::atomic<bool>> stop;
    std::future<CheckedFile> checking;
};

std::optional<EarlyCheck> &earlyCheck()
{
    static std::optional<EarlyCheck> early;
    return early;
}

// The check made ahead for path, if there is one; used once.
std::optional<CheckedFile> takeEarlyCheck(const QString &path)
{
    std::optional<EarlyCheck> early = std::move(earlyCheck());
    earlyCheck().reset();
    if (!early || !early->checking.valid())
        return std::nullopt;
    if (early->path != path) {
        // Another file after all: this one closes unused.
        early->stop->store(true);
        early->checking.wait();
        return std::nullopt;
    }
    return early->checking.get();
}

// An error that stops the start-up; shown as number, CR LF, description.
struct StartError {
    int number;
    QString description;
};

enum ErrorNumber {
    ErrOverflow = 6,
    ErrSubscript = 9,
    ErrTypeMismatch = 13,
    ErrFileAccess = 75,
    ErrInvalidNull = 94,
};

[[noreturn]] void typeMismatch(const QString &what, const QString &text)
{
    throw StartError{ErrTypeMismatch,
                     textFor(QStringLiteral("Typen unverträglich: %1 enthält \"%2\", das ist keine Zahl."),
                             QStringLiteral("Type mismatch: %1 holds \"%2\", which is not a number."))
                         .arg(what, text)};
}

QString settingName(const QString &key)
{
    return textFor(QStringLiteral("die Einstellung \"%1\""), QStringLiteral("the setting \"%1\"")).arg(key);
}

int textToInteger(const QString &text, const QString &what)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        typeMismatch(what, text);
    return value;
}

bool textToBoolean(const QString &text, const QString &what)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return textToInteger(t, what) != 0;
}

void requireNotNull(const QVariant &value, const QString &what)
{
    if (value.isNull())
        throw StartError{ErrInvalidNull,
                         textFor(QStringLiteral("Unzulässige Verwendung von Null: %1 ist leer."),
                                 QStringLiteral("Invalid use of Null: %1 is empty (Null)."))
                             .arg(what)};
}

int fieldToInteger(const QVariant &value, const QString &what)
{
    requireNotNull(value, what);
    if (value.typeId() == QMetaType::Double) {
        const double d = std::nearbyint(value.toDouble());
        if (d < INT_MIN || d > INT_MAX)
            throw StartError{
                ErrOverflow,
                textFor(QStringLiteral("Überlauf: %1."), QStringLiteral("Overflow: %1.")).arg(what)};
        return int(d);
    }
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        const qlonglong v = value.toLongLong();
        if (v < INT_MIN || v > INT_MAX)
            throw StartError{
                ErrOverflow,
                textFor(QStringLiteral("Überlauf: %1."), QStringLiteral("Overflow: %1.")).arg(what)};
        return int(v);
    }
    return textToInteger(value.toString(), what);
}

// The first row of tblSettings, read by column position.
class SettingsRow {
public:
    explicit SettingsRow(db::Database &db)
    {
        auto st = db.prepare(QStringLiteral("SELECT * FROM tblSettings ORDER BY rowid LIMIT 1"));
        if (!st.next())
            throw StartError{ErrInvalidNull,
                             textFor(QStringLiteral("Die Tabelle tblSettings enthält keine Zeile."),
                                     QStringLiteral("The table tblSettings holds no row."))};
        for (int i = 0; i < st.columnCount(); ++i)
            m_values.push_back(st.value(i));
    }
    QVariant field(int position) const
    {
        if (position >= m_values.size())
            throw StartError{ErrSubscript,
                             textFor(QStringLiteral("Die Tabelle tblSettings hat kein Feld an Position %1."),
                                     QStringLiteral("The table tblSettings has no field at position %1."))
                                 .arg(position)};
        return m_values.at(position);
    }
    static QString name(int position)
    {
        return textFor(QStringLiteral("tblSettings Feld %1"), QStringLiteral("tblSettings field %1"))
            .arg(position);
    }

private:
    QVector<QVariant> m_values;
};

void loadConnectionAndLanguage(const SettingsRow &row)
{
    SharedState &s = state();
    struct IntegerKey {
        const QString &name;
        int position;
        int *target;
    };
    // In this order; the language comes first so that a later failure leaves it set.
    const IntegerKey languages{key::Languages, 1, &s.gintLanguageNr};
    const IntegerKey comPort{key::ComPort, 2, &s.gintComPort};
    const IntegerKey handshaking{key::Handshaking, 4, &s.gintHandshaking};
    const IntegerKey comIndicator{key::ComIndicator, 6, &s.gintComIndicator};

    auto integerKey = [&](const IntegerKey &k) {
        const QString text = SettingsStore::value(k.name, QString());
        if (!text.isEmpty()) {
            *k.target = textToInteger(text, settingName(k.name));
            return;
        }
        *k.target = fieldToInteger(row.field(k.position), SettingsRow::name(k.position));
        SettingsStore::setValue(k.name, QString::number(*k.target));
    };

    integerKey(languages);
    integerKey(comPort);
    const QString comSettings = SettingsStore::value(key::ComSettings, QString());
    if (!comSettings.isEmpty()) {
        s.gstrComSettings = comSettings;
    } else {
        const QVariant field = row.field(3);
        requireNotNull(field, SettingsRow::name(3));
        s.gstrComSettings = field.toString();
        SettingsStore::setValue(key::ComSettings, s.gstrComSettings);
    }
    integerKey(handshaking);
    integerKey(comIndicator);
}

void showError(const StartError &error)
{
    showErrorBox(error.number, error.description);
}

void copyTemplateTo(const QString &target)
{
    if (!QFile::copy(templateDatabasePath(), target))
        throw StartError{
            ErrFileAccess,
            textFor(QStringLiteral("Die Vorlage %1 konnte nicht nach %2 kopiert werden."),
                    QStringLiteral("The template %1 could not be copied to %2."))
                .arg(QDir::toNativeSeparators(templateDatabasePath()), QDir::toNativeSeparators(target))};
    // A template installed read-only must not give a read-only database.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
}

QString busyDescription()
{
    return textFor(QStringLiteral("Die Datenbank %1 ist von einem anderen Programm gesperrt und kann nicht "
                                  "geöffnet werden. Bitte beenden Sie das andere Programm und starten Sie "
                                  "neu."),
                   QStringLiteral("The database %1 is locked by another program and cannot be opened. "
                                  "Please close the other program and start again."));
}

// A database failure as the technician reads it: what happened to which file, never the statement.
StartError startErrorFrom(const db::DbError &error, const QString &path)
{
    QString description;
    switch (error.kind()) {
    case db::DbError::Kind::Full:
        description =
            textFor(QStringLiteral("Der Datenträger der Datenbank %1 ist voll; es wurde nichts geschrieben."),
                    QStringLiteral("The disk of the database %1 is full; nothing was written."));
        break;
    case db::DbError::Kind::MissingTable:
        description = textFor(QStringLiteral("Der Datenbank %1 fehlt eine Tabelle des Programms."),
                              QStringLiteral("The database %1 lacks a table of the program."));
        break;
    case db::DbError::Kind::Busy:
        description = busyDescription();
        break;
    default:
        description = textFor(QStringLiteral("Die Datenbank %1 kann nicht gelesen oder geschrieben werden."),
                              QStringLiteral("The database %1 cannot be read or written."));
        break;
    }
    return {error.engineCode(), description.arg(QDir::toNativeSeparators(path))};
}

// The tables that make a database one of ours; a file without them is foreign.
const QStringList &requiredTables()
{
    static const QStringList tables{
        QStringLiteral("tblSettings"),   QStringLiteral("tblKonfigurationen"), QStringLiteral("tblAdressen"),
        QStringLiteral("tblKonstanten"), QStringLiteral("tblLevel_1"),         QStringLiteral("tblLevel_2"),
        QStringLiteral("tblLevel_3"),    QStringLiteral("tblLevel_4"),         QStringLiteral("tblLevel_5")};
    return tables;
}

// The area tables (those a configuration is saved in) that a database of ours lacks. Only a file of
// this program's version must have every one: a file of an earlier version is moved aside by the
// upgrade, whose import takes the tables it finds.
QStringList missingAreaTables(db::Database &db)
{
    // The version is the settings row's eighth field, as the start-up reads it ("2.01" and "2.0.1"
    // alike).
    auto settings = db.prepare(QStringLiteral("SELECT * FROM tblSettings ORDER BY rowid LIMIT 1"));
    const auto digits = [](QString version) { return version.remove(QLatin1Char('.')).trimmed(); };
    if (!settings.next() || settings.columnCount() <= 7 ||
        digits(settings.value(7).toString()) != digits(ProgramDbVersion))
        return {};
    QStringList missing;
    for (const AreaTable &area : areaTables())
        if (!db.hasTable(area.table))
            missing << area.table;
    return missing;
}

// Opens the file and runs the quick integrity check and the check for our tables; writes nothing.
// Runs on the thread that opens the live database ahead as well as on the start-up's own; a check
// given stop ends as soon as stop is set (its verdict then counts for nothing).
CheckedFile openAndCheck(const QString &path, std::atomic<bool> *stop = nullptr)
{
    CheckedFile result;
    // A lock another program holds says nothing about the file: whatever step meets it, the verdict
    // is Busy.
    const auto failed = [&result](const db::DbError &error, DatabaseFault fault) {
        const bool busy = error.kind() == db::DbError::Kind::Busy;
        result.fault = busy ? DatabaseFault::Busy : fault;
        result.busyCode = busy ? error.engineCode() : 0;
        return std::move(result);
    };
    db::Database db;
    try {
        db = db::Database::open(path);
    } catch (const db::DbError &error) {
        return failed(error, DatabaseFault::Unreadable);
    }
    if (stop)
        db.stopWhen(stop);
    try {
        db.checkIntegrity();
    } catch (const db::DbError &error) {
        return failed(error, DatabaseFault::Damaged);
    }
    try {
        for (const QString &table : requiredTables())
            if (!db.hasTable(table)) {
                result.fault = DatabaseFault::Foreign;
                return result;
            }
        result.missing = missingAreaTables(db);
        if (!result.missing.isEmpty()) {
            result.fault = DatabaseFault::MissingTable;
            return result;
        }
    } catch (const db::DbError &error) {
        return failed(error, DatabaseFault::Damaged);
    }
    result.fault = DatabaseFault::None;
    db.stopWhen(nullptr);
    result.sound = std::move(db);
    return result;
}

// The check of checkDatabaseFile. When the file is sound and keep is given, the connection the check
// opened is handed over, so that the start-up keys the file once. Only the start-up's own check (the
// one that keeps its connection) takes the check made ahead for the same file.
DatabaseFault checkDatabase(const QString &path, db::Database *keep, QStringList *missing = nullptr,
                            int *busyCode = nullptr)
{
    std::optional<CheckedFile> early = keep ? takeEarlyCheck(path) : std::nullopt;
    // A lock met ahead may be gone by now: only the start-up's own look counts for it.
    CheckedFile checked =
        early && early->fault != DatabaseFault::Busy ? std::move(*early) : openAndCheck(path);
    if (missing && checked.fault == DatabaseFault::MissingTable)
        *missing = checked.missing;
    if (busyCode)
        *busyCode = checked.busyCode;
    if (keep && checked.fault == DatabaseFault::None)
        *keep = std::move(checked.sound);
    return checked.fault;
}

// The first free "Surtavel_damaged[n].mdb" beside the file; empty when every name is taken.
QString damagedBackupPath(const QString &dbPath)
{
    const QDir folder = QFileInfo(dbPath).absoluteDir();
    for (int n = 1; n <= MaxOldDatabaseBackups; ++n) {
        const QString candidate = folder.filePath(QStringLiteral("Surtavel_damaged[%1].mdb").arg(n));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

// Moves the damaged file aside, untouched, and puts a fresh copy of the template in its place. False
// (after a message) when that could not be done; the damaged file is then where it was.
bool replaceByTemplate(const QString &dbPath, const QString &aside)
{
    if (!QFileInfo(templateDatabasePath()).isFile()) {
        uiHost().messageBox(textFor(QStringLiteral("Die Vorlage %1 wurde nicht gefunden."),
                                    QStringLiteral("The template %1 was not found."))
                                .arg(QDir::toNativeSeparators(templateDatabasePath())),
                            MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    if (!QFile::rename(dbPath, aside)) {
        uiHost().messageBox(textFor(QStringLiteral("Die Datei %1 kann nicht nach %2 verschoben werden."),
                                    QStringLiteral("The file %1 cannot be moved to %2."))
                                .arg(QDir::toNativeSeparators(dbPath), QDir::toNativeSeparators(aside)),
                            MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    try {
        copyTemplateTo(dbPath);
    } catch (const StartError &error) {
        QFile::remove(dbPath);
        QFile::rename(aside, dbPath);
        showError(error);
        return false;
    }
    return true;
}

// Makes sure the database at dbPath is sound before anything uses it. A file that fails the check is
// never opened for work and never changed: the technician chooses another file, starts with a fresh
// database from the template (the damaged file is kept aside), or leaves. False: leave. True: sound
// holds the open connection to dbPath. A file another program holds locked is a database that does
// not open (a StartError): it may well be sound, so neither a fresh one nor another file is offered.
bool provideSoundDatabase(QString &dbPath, db::Database &sound)
{
    const QString chosenBefore = dbPath;
    for (;;) {
        QStringList missing;
        int busyCode = 0;
        const DatabaseFault fault = checkDatabase(dbPath, &sound, &missing, &busyCode);
        if (fault == DatabaseFault::None) {
            if (dbPath != chosenBefore)
                SettingsStore::setValue(key::DB_Path, dbPath);
            return true;
        }
        if (fault == DatabaseFault::Busy)
            throw StartError{busyCode, busyDescription().arg(QDir::toNativeSeparators(dbPath))};
        const QString aside = damagedBackupPath(dbPath);
        const QString file = QDir::toNativeSeparators(dbPath);
        QString text =
            textFor(QStringLiteral("Die Datenbank\r\n%1\r\nist beschädigt oder keine Surtavel-Datenbank. "
                                   "Das Programm verwendet sie nicht; an der Datei wurde nichts "
                                   "geändert."),
                    QStringLiteral("The database\r\n%1\r\nis damaged or not a Surtavel database. The "
                                   "program does not use it; nothing was changed in the file."))
                .arg(file);
        if (missing.size() == 1)
            text += QStringLiteral("\r\n") + textFor(QStringLiteral("Es fehlt die Tabelle %1."),
                                                     QStringLiteral("The table %1 is missing."))
                                                 .arg(missing.first());
        else if (!missing.isEmpty())
            text += QStringLiteral("\r\n") + textFor(QStringLiteral("Es fehlen die Tabellen %1."),
                                                     QStringLiteral("The tables %1 are missing."))
                                                 .arg(missing.join(QStringLiteral(", ")));
        enum Choice { ChooseOther, StartFresh, Leave };
        QList<Choice> offered;
        QStringList buttons;
        if (databaseFileChooser()) {
            offered << ChooseOther;
            buttons << textFor(QStringLiteral("Andere Datei wählen..."),
                               QStringLiteral("Choose another file..."));
        }
        if (!aside.isEmpty()) {
            offered << StartFresh;
            buttons << textFor(QStringLiteral("Neue Datenbank"), QStringLiteral("New database"));
        }
        offered << Leave;
        buttons << textFor(QStringLiteral("Beenden"), QStringLiteral("Quit"));
        QStringList what;
        if (offered.contains(ChooseOther))
            what << textFor(QStringLiteral("eine andere Datenbankdatei wählen"),
                            QStringLiteral("choose another database file"));
        if (offered.contains(StartFresh))
            what << textFor(
                        QStringLiteral("mit einer neuen Datenbank aus der Vorlage beginnen; die beschädigte "
                                       "Datei wird dann als\r\n%1\r\naufbewahrt"),
                        QStringLiteral("start with a new database from the template; the damaged file is "
                                       "then kept as\r\n%1"))
                        .arg(QDir::toNativeSeparators(aside));
        if (!what.isEmpty())
            text += QStringLiteral("\r\n\r\n") +
                    textFor(QStringLiteral("Sie können "), QStringLiteral("You can ")) +
                    what.join(textFor(QStringLiteral(" oder "), QStringLiteral(" or "))) + QLatin1Char('.');
        // Enter leaves: neither of the other choices is taken by accident.
        const int index = uiHost().choiceBox(text, buttons, int(buttons.size()) - 1, MsgIcon::Critical);
        const Choice choice = index >= 0 && index < offered.size() ? offered.at(index) : Leave;
        switch (choice) {
        case ChooseOther: {
            const QString other = databaseFileChooser()();
            if (!other.isEmpty())
                dbPath = other;
            break;
        }
        case StartFresh:
            replaceByTemplate(dbPath, aside);
            break;
        case Leave:
            return false;
        }
    }
}

// Moves the database of another version aside, installs a fresh one from the template and lets the
// user import the old configurations.
void upgradeDatabase(const QString &dbPath)
{
    SharedState &s = state();
    const QDir folder = QFileInfo(dbPath).absoluteDir();
    QString backup;
    for (int n = 1; n <= MaxOldDatabaseBackups && backup.isEmpty(); ++n) {
        const QString candidate = folder.filePath(QStringLiteral("Surtavel_old[%1].mdb").arg(n));
        if (!QFileInfo::exists(candidate))
            backup = candidate;
    }
    if (backup.isEmpty()) {
        // Copying the template over the only copy of the old configurations would lose them: keep
        // working with the old file and let the user make room.
        const QString first = folder.filePath(QStringLiteral("Surtavel_old[1].mdb"));
        const QString last =
            folder.filePath(QStringLiteral("Surtavel_old[%1].mdb").arg(MaxOldDatabaseBackups));
        const QString text =
            s.gintLanguageNr == 0
                ? QStringLiteral("Die Datenbank der Vorgängerversion kann nicht gesichert werden:\r\n"
                                 "alle Namen von %1 bis %2 sind belegt.\r\n"
                                 "Das Programm arbeitet mit der bisherigen Datenbank weiter.\r\n"
                                 "Bitte entfernen Sie nicht mehr benötigte Sicherungen.")
                : QStringLiteral("The database of the previous version cannot be backed up:\r\n"
                                 "all names from %1 to %2 are taken.\r\n"
                                 "The program goes on with the existing database.\r\n"
                                 "Please remove backups that are no longer needed.");
        uiHost().messageBox(text.arg(QDir::toNativeSeparators(first), QDir::toNativeSeparators(last)),
                            MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (!QFileInfo(templateDatabasePath()).isFile())
        throw StartError{
            ErrFileAccess,
            textFor(QStringLiteral("Die Vorlage %1 wurde nicht gefunden; die Datenbank blieb unverändert."),
                    QStringLiteral("The template %1 was not found; the database was not changed."))
                .arg(QDir::toNativeSeparators(templateDatabasePath()))};

    uiHost().messageBox(
        QStringLiteral("Das Programm wurde erfolgreich aktualisiert.\r\n"
                       "Es sind Datenbestände (Gerätekonfigurationen) aus der Vorgängerversion "
                       "vorhanden.\r\n"
                       "Ein Import in die aktuelle Version kann jetzt ausgewählt werden."),
        MsgButtons::Ok, MsgIcon::Information);

    s.gconDB.close();
    if (!QFile::rename(dbPath, backup))
        throw StartError{ErrFileAccess,
                         textFor(QStringLiteral("Die Datenbank %1 konnte nicht nach %2 verschoben werden."),
                                 QStringLiteral("The database %1 could not be moved to %2."))
                             .arg(QDir::toNativeSeparators(dbPath), QDir::toNativeSeparators(backup))};
    s.gstrOldDbPath = backup;
    try {
        copyTemplateTo(dbPath);
    } catch (const StartError &) {
        // Put the old file back where the settings expect it, so nothing is lost.
        QFile::remove(dbPath);
        if (QFile::rename(backup, dbPath))
            s.gstrOldDbPath.clear();
        throw;
    }
    s.gconDB = db::Database::open(dbPath);

    s.gbytExImMode = ExImImportPrevious;
    if (exportImportRunner())
        exportImportRunner()();
}

} // namespace

QString programFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder)
{
    programFolderOverride() = folder;
}

QString templateDatabasePath()
{
    return QDir(programFolder()).filePath(QStringLiteral("Resources/Surtavel.mdb"));
}

QString defaultDatabaseFolder()
{
    const QString systemDrive = qEnvironmentVariable("SYSTEMDRIVE");
    const QString base = systemDrive.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             : systemDrive;
    return QDir::cleanPath(base + QStringLiteral("/Zerlo_AppData/Surtavel"));
}

QString defaultDatabasePath()
{
    return defaultDatabaseFolder() + QStringLiteral("/Surtavel.mdb");
}

void setExportImportRunner(ExportImportRunner runner)
{
    exportImportRunner() = std::move(runner);
}

void setDatabaseFileChooser(DatabaseFileChooser chooser)
{
    databaseFileChooser() = std::move(chooser);
}

void beginOpeningLiveDatabase()
{
    endOpeningLiveDatabase();
    // The file InitApplication will check first; a first start (no file yet) has nothing to open.
    const QString path = SettingsStore::value(key::DB_Path, defaultDatabaseFolder());
    if (!QFileInfo(path).isFile())
        return;
    EarlyCheck early;
    early.path = path;
    early.stop = std::make_shared<std::atomic<bool>>(false);
    early.checking =
        std::async(std::launch::async, [path, stop = early.stop] { return openAndCheck(path, stop.get()); });
    earlyCheck() = std::move(early);
}

void endOpeningLiveDatabase()
{
    if (earlyCheck() && earlyCheck()->checking.valid()) {
        earlyCheck()->stop->store(true);
        earlyCheck()->checking.wait();
    }
    earlyCheck().reset();
}

DatabaseFault checkDatabaseFile(const QString &path, QStringList *missing)
{
    return checkDatabase(path, nullptr, missing);
}

void InitDecimalSeparators()
{
    auto &sep = state().gstrDecSep;
    sep[0] = QLocale().decimalPoint();
    sep[1] = sep[0] == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
}

bool CreatePath(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    normal = QDir::cleanPath(QFileInfo(normal).absoluteFilePath());
    const QStringList pieces = normal.split(QLatin1Char('/'));
    QString current = pieces.first(); // "" on Unix (the root), the drive on Windows
    for (int i = 1; i < pieces.size(); ++i) {
        if (pieces.at(i).isEmpty())
            continue;
        current += QLatin1Char('/') + pieces.at(i);
        const QFileInfo info(current);
        if (info.isDir())
            continue;
        if (info.exists() || !QDir().mkdir(current))
            return false;
    }
    return true;
}

InitResult InitApplication()
{
    SharedState &s = state();
    InitDecimalSeparators();
    s.gconDB.close();

    try {
        QString dbPath = SettingsStore::value(key::DB_Path, defaultDatabaseFolder());
        if (!QFileInfo(dbPath).isFile()) {
            if (!QFileInfo(templateDatabasePath()).isFile() || !CreatePath(defaultDatabaseFolder())) {
                uiHost().messageBox(
                    QStringLiteral("Die Datenbank wurde nicht gefunden!\r\nDas Programm wird beendet."),
                    MsgButtons::Ok, MsgIcon::Critical);
                return InitResult::ProgramEnds;
            }
            dbPath = defaultDatabasePath();
            if (!QFileInfo::exists(dbPath))
                copyTemplateTo(dbPath);
            SettingsStore::setValue(key::DB_Path, dbPath);
        }

        db::Database sound;
        if (!provideSoundDatabase(dbPath, sound))
            return InitResult::ProgramEnds;
        s.gconDB = std::move(sound);
        // A database made by an older build gets the indexes the exchange needs. A file that cannot be
        // written (read-only media) works all the same, only slower.
        try {
            ensureKonfigIdIndexes(s.gconDB);
        } catch (const db::DbError &) {
        }
        const SettingsRow row(s.gconDB);
        loadConnectionAndLanguage(row);

        s.gblnShowRTFEditor = textToBoolean(SettingsStore::value(key::ShowRTFEditor, QStringLiteral("0")),
                                            settingName(key::ShowRTFEditor));
        const QVariant version = row.field(7);
        requireNotNull(version, SettingsRow::name(7));
        s.gstrDbVersion = version.toString();
        const int replication = textToInteger(SettingsStore::value(key::Replication, QStringLiteral("0")),
                                              settingName(key::Replication));
        if (replication < 0 || replication > 255)
            throw StartError{ErrOverflow, textFor(QStringLiteral("Überlauf: %1 enthält %2."),
                                                  QStringLiteral("Overflow: %1 holds %2."))
                                              .arg(settingName(key::Replication))
                                              .arg(replication)};
        s.gbytReplication = replication;

        // "2.01" and "2.0.1" both count as 201: only the digits are compared.
        auto versionNumber = [](const QString &text) {
            bool ok = false;
            const qlonglong n = QString(text).remove(QLatin1Char('.')).trimmed().toLongLong(&ok);
            if (!ok)
                typeMismatch(
                    textFor(QStringLiteral("die Datenbankversion"), QStringLiteral("the database version")),
                    text);
            return n;
        };
        if (versionNumber(s.gstrDbVersion) != versionNumber(ProgramDbVersion)) {
            upgradeDatabase(dbPath);
        } else {
            // A database an earlier build wrote keeps a value in another unit: converted once, so
            // that no stored value changes its meaning. A file that cannot take it is not used.
            upgradeStoreRevision(s.gconDB);
        }
    } catch (const StartError &error) {
        showError(error);
        return InitResult::Failed;
    } catch (const db::DbError &error) {
        showError(
            startErrorFrom(error, s.gconDB.isOpen() ? s.gconDB.path() : SettingsStore::value(key::DB_Path)));
        return InitResult::Failed;
    }
    // What a withdrawal could not change in the database when it came (another program held it
    // locked) waits beside it: applied before anything of this run reads the file, or honoured.
    takeUpPendingWithdrawals();
    // What the last run's transfers proved, kept by its End: its first connect takes it back if it
    // meets an answer the indicator still owed that run.
    takeUpKeptReach();
    return InitResult::Ok;
}

} // namespace sv
