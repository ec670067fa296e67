#include "core/StartUp.h"

#include "core/ConfigDatabase.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "core/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <climits>
#include <cmath>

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
    throw StartError{
        ErrTypeMismatch,
        QStringLiteral("Type mismatch: %1 holds \"%2\", which is not a number.").arg(what, text)};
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
                         QStringLiteral("Invalid use of Null: %1 is empty (Null).").arg(what)};
}

int fieldToInteger(const QVariant &value, const QString &what)
{
    requireNotNull(value, what);
    if (value.typeId() == QMetaType::Double) {
        const double d = std::nearbyint(value.toDouble());
        if (d < INT_MIN || d > INT_MAX)
            throw StartError{ErrOverflow, QStringLiteral("Overflow: %1.").arg(what)};
        return int(d);
    }
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        const qlonglong v = value.toLongLong();
        if (v < INT_MIN || v > INT_MAX)
            throw StartError{ErrOverflow, QStringLiteral("Overflow: %1.").arg(what)};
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
            throw StartError{ErrInvalidNull, QStringLiteral("The table tblSettings holds no row.")};
        for (int i = 0; i < st.columnCount(); ++i)
            m_values.push_back(st.value(i));
    }
    QVariant field(int position) const
    {
        if (position >= m_values.size())
            throw StartError{
                ErrSubscript,
                QStringLiteral("The table tblSettings has no field at position %1.").arg(position)};
        return m_values.at(position);
    }
    static QString name(int position) { return QStringLiteral("tblSettings field %1").arg(position); }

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
            *k.target = textToInteger(text, QStringLiteral("the setting \"%1\"").arg(k.name));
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
    uiHost().messageBox(QString::number(error.number) + QStringLiteral("\r\n") + error.description);
}

void copyTemplateTo(const QString &target)
{
    if (!QFile::copy(templateDatabasePath(), target))
        throw StartError{ErrFileAccess, QStringLiteral("The template %1 could not be copied to %2.")
                                            .arg(QDir::toNativeSeparators(templateDatabasePath()),
                                                 QDir::toNativeSeparators(target))};
    // A template installed read-only must not give a read-only database.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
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
        throw StartError{ErrFileAccess,
                         QStringLiteral("The template %1 was not found; the database was not changed.")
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
                         QStringLiteral("The database %1 could not be moved to %2.")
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

        s.gconDB = db::Database::open(dbPath);
        const SettingsRow row(s.gconDB);
        loadConnectionAndLanguage(row);

        s.gblnShowRTFEditor = textToBoolean(SettingsStore::value(key::ShowRTFEditor, QStringLiteral("0")),
                                            QStringLiteral("the setting \"ShowRTFEditor\""));
        const QVariant version = row.field(7);
        requireNotNull(version, SettingsRow::name(7));
        s.gstrDbVersion = version.toString();
        const int replication = textToInteger(SettingsStore::value(key::Replication, QStringLiteral("0")),
                                              QStringLiteral("the setting \"Replication\""));
        if (replication < 0 || replication > 255)
            throw StartError{
                ErrOverflow,
                QStringLiteral("Overflow: the setting \"Replication\" holds %1.").arg(replication)};
        s.gbytReplication = replication;

        // "2.01" and "2.0.1" both count as 201: only the digits are compared.
        auto versionNumber = [](const QString &text) {
            bool ok = false;
            const qlonglong n = QString(text).remove(QLatin1Char('.')).trimmed().toLongLong(&ok);
            if (!ok)
                typeMismatch(QStringLiteral("the database version"), text);
            return n;
        };
        if (versionNumber(s.gstrDbVersion) != versionNumber(ProgramDbVersion))
            upgradeDatabase(dbPath);
    } catch (const StartError &error) {
        showError(error);
        return InitResult::Failed;
    } catch (const db::DbError &error) {
        showError(StartError{error.engineCode(), error.message()});
        return InitResult::Failed;
    }
    return InitResult::Ok;
}

} // namespace sv
