/*
 * Runs the program's start-up against real database files in a temporary folder and checks which
 * file ends up in use, what the user is told and what happens to the files on disk. A test
 * prepares the files, names one under DB_Path, calls InitApplication and then looks at the shared
 * state, the host's messages and the file bytes. Env supplies the surroundings; the settings
 * location, host, import runner and environment variables it sets are process-wide, so they must
 * be in place before the call and be withdrawn afterwards.
 */
#include "core/ConfigDatabase.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/StoreRevision.h"
#include "core/UiHost.h"
#include "core/db/Database.h"
#include "tests/BadFiles.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sv;
using sv::test::BadFile;
using sv::test::fileBytes;
using sv::test::makeBadFile;

namespace {

// Reads through a connection of its own, so it works for a backup file as well as for the file in
// use.
QString versionIn(const QString &path)
{
    auto db = db::Database::open(path);
    return db.scalar(QStringLiteral("SELECT Version FROM tblSettings")).toString();
}

// One start-up's surroundings in a temporary folder: settings store, SYSTEMDRIVE, program folder with
// the template, and an import runner that records how it was called.
class Env {
public:
    // Everything here has to precede InitApplication, which finds its settings, default folder and
    // template only through these process-wide places.
    Env()
    {
        resetSharedState();
        setUiHost(&host);
        SettingsStore::setLocation(tmp.filePath(QStringLiteral("settings")));
        drive = tmp.filePath(QStringLiteral("drive"));
        QDir().mkpath(drive);
        // The default database lies below SYSTEMDRIVE, so pointing the variable into the temporary
        // folder keeps a test off the machine's real drive.
        qputenv("SYSTEMDRIVE", drive.toUtf8());
        program = tmp.filePath(QStringLiteral("program"));
        QDir().mkpath(program + QStringLiteral("/Resources"));
        QFile::copy(test::templatePath(), program + QStringLiteral("/Resources/Surtavel.mdb"));
        setProgramFolder(program);
        // The runner imports nothing; it copies what the start-up had set at the moment of the
        // call, since the shared state may change later. It captures this, so it must not outlive
        // the Env.
        setExportImportRunner([this] {
            ++importRuns;
            importMode = state().gbytExImMode;
            importOldPath = state().gstrOldDbPath;
            importSawFreshDb = state().gconDB.isOpen();
        });
    }
    // Runs while the members still exist, so the host pointer and the runner that captured this
    // are withdrawn before what they refer to goes away.
    ~Env()
    {
        resetSharedState();
        setUiHost(nullptr);
        setProgramFolder(QString());
        setExportImportRunner({});
        qunsetenv("SYSTEMDRIVE");
    }

    // Spells out the expected default path independently of the start-up code, so a change of that
    // path there fails the tests.
    QString defaultDb() const { return drive + QStringLiteral("/Zerlo_AppData/Surtavel/Surtavel.mdb"); }
    void removeTemplate() { QFile::remove(program + QStringLiteral("/Resources/Surtavel.mdb")); }

    // A copy of the template at path whose settings row carries a marker and the given version.
    QString makeDb(const QString &path, const QString &marker, const QString &version = ProgramDbVersion)
    {
        // The folder has to be made first, because QFile::copy creates none. It also does not
        // overwrite, so each call needs a path not yet in use.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::copy(test::templatePath(), path);
        // The copy takes over the template's permissions; without this, a read-only template would
        // give a file the UPDATE below cannot write.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        auto db = db::Database::open(path);
        // The marker goes into ComSettings because the start-up loads that column into
        // gstrComSettings, which then tells which file was opened. The version defaults to the
        // program's own, so no upgrade starts unless a test asks for one.
        db.run(QStringLiteral("UPDATE tblSettings SET ComSettings = ?, Version = ?"), marker, version);
        return path;
    }

    QTemporaryDir tmp;
    HeadlessUiHost host;
    QString drive, program;
    int importRuns = 0;
    // Stays -1 as long as the runner was not called.
    int importMode = -1;
    QString importOldPath;
    bool importSawFreshDb = false;
};

// Env as a base gives each TEST_F fresh surroundings and direct access to its members. The table
// tests use plain TEST and make an Env per row instead, so that no row sees the files or settings
// of the one before.
class StartUp : public ::testing::Test, public Env {};

// A DB_Path that names an existing file is used as it is and needs no template. In all other rows
// the start-up goes to the default file, and there a missing template ends the program even though
// the default file exists.
TEST(StartUpCases, FindsOrCreatesTheDatabase)
{
    enum class Setting { None, OtherFile, Folder, MissingFile };
    struct Case {
        const char *name;
        Setting setting;
        bool defaultExists, templatePresent;
        InitResult result;
        // "9600,N,8,1" is the template's own value, so it stands for a database freshly copied
        // from the template.
        const char *openedMarker; // which file was opened, by its tblSettings marker
        bool dbPathIsDefault;     // "DB_Path" names the default file afterwards
    } cases[] = {
        {"setting names a file elsewhere", Setting::OtherFile, false, false, InitResult::Ok, "OTHER", false},
        {"first start", Setting::None, false, true, InitResult::Ok, "9600,N,8,1", true},
        {"default file exists already", Setting::None, true, true, InitResult::Ok, "DEFAULT", true},
        {"default exists but no template", Setting::None, true, false, InitResult::ProgramEnds, nullptr,
         false},
        {"setting names a folder", Setting::Folder, false, true, InitResult::Ok, "9600,N,8,1", true},
        {"setting names a missing file", Setting::MissingFile, true, true, InitResult::Ok, "DEFAULT", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Env env;

        // Made for every row, whatever its setting: the folder "elsewhere" must exist for the
        // folder row, and for the missing-file row only the file itself may be absent.
        const QString other =
            env.makeDb(env.tmp.filePath(QStringLiteral("elsewhere/own.mdb")), QStringLiteral("OTHER"));
        if (c.defaultExists)
            env.makeDb(env.defaultDb(), QStringLiteral("DEFAULT"));
        if (!c.templatePresent)
            env.removeTemplate();
        QString setting;
        switch (c.setting) {
        case Setting::None:
            break;
        case Setting::OtherFile:
            setting = other;
            break;
        case Setting::Folder:
            setting = env.tmp.filePath(QStringLiteral("elsewhere"));
            break;
        case Setting::MissingFile:
            setting = env.tmp.filePath(QStringLiteral("elsewhere/gone.mdb"));
            break;
        }
        if (!setting.isEmpty())
            SettingsStore::setValue(key::DB_Path, setting);
        // Taken after all preparation and directly before the start, so any difference later comes
        // from InitApplication.
        const QByteArray defaultBefore = fileBytes(env.defaultDb());

        EXPECT_EQ(InitApplication(), c.result);
        // With no database in use there is no marker or path to compare, so the row ends after the
        // message and the closed connection.
        if (c.result == InitResult::ProgramEnds) {
            ASSERT_EQ(env.host.messages.size(), 1);
            EXPECT_EQ(env.host.messages.first(),
                      QStringLiteral("Die Datenbank wurde nicht gefunden!\r\nDas Programm wird beendet."));
            EXPECT_FALSE(state().gconDB.isOpen());
            continue;
        }
        EXPECT_TRUE(env.host.messages.isEmpty()) << env.host.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(state().gstrComSettings, QString::fromUtf8(c.openedMarker));
        EXPECT_TRUE(state().gconDB.isOpen());
        // When the default file is taken, its path replaces a setting that named a folder or a
        // missing file; a setting that worked stays as written.
        if (c.dbPathIsDefault) {
            EXPECT_EQ(SettingsStore::value(key::DB_Path), env.defaultDb());
            EXPECT_EQ(state().gconDB.path(), env.defaultDb());
        } else {
            EXPECT_EQ(SettingsStore::value(key::DB_Path), setting);
        }
        if (c.defaultExists) {
            EXPECT_EQ(fileBytes(env.defaultDb()), defaultBefore)
                << "an existing default file is never replaced";
        }
        // The files from makeDb and the template both carry the current version, so none of these
        // starts may import.
        EXPECT_EQ(env.importRuns, 0);
    }
}

TEST_F(StartUp, EndsWhenTheDefaultFolderCannotBeMade)
{
    // SYSTEMDRIVE names a file, so no folder can be made below it.
    const QString blocker = tmp.filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Replaces the folder Env had set; the destructor of Env unsets the variable either way.
    qputenv("SYSTEMDRIVE", blocker.toUtf8());
    EXPECT_EQ(InitApplication(), InitResult::ProgramEnds);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().startsWith(QStringLiteral("Die Datenbank wurde nicht gefunden!")));
    // A failed start must not remember a default path at which no file was made.
    EXPECT_FALSE(SettingsStore::contains(key::DB_Path));
}

// The settings store starts empty, so every value comes from the template's settings row. The
// start-up also writes the values back to the store as text, where they take precedence at the
// next start.
TEST_F(StartUp, FirstStartTakesConnectionAndLanguageFromTheDatabase)
{
    ASSERT_EQ(InitApplication(), InitResult::Ok);
    const auto &s = state();
    EXPECT_EQ(s.gintLanguageNr, 0);
    EXPECT_EQ(s.gintComPort, 1);
    EXPECT_EQ(s.gstrComSettings, QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(s.gintHandshaking, 0);
    EXPECT_EQ(s.gintComIndicator, 1);
    EXPECT_EQ(s.gstrDbVersion, QStringLiteral("2.0.1"));
    EXPECT_FALSE(s.gblnShowRTFEditor);
    EXPECT_EQ(s.gbytReplication, 0);
    EXPECT_EQ(SettingsStore::value(key::Languages), QStringLiteral("0"));
    EXPECT_EQ(SettingsStore::value(key::ComPort), QStringLiteral("1"));
    EXPECT_EQ(SettingsStore::value(key::ComSettings), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(SettingsStore::value(key::Handshaking), QStringLiteral("0"));
    EXPECT_EQ(SettingsStore::value(key::ComIndicator), QStringLiteral("1"));
}

// A stored value beats the settings row. An empty one counts as absent, so the language falls back
// to the row's 2, while a stored port "0" is a real value and stays. The failing rows also show
// how far loading got: with the Null Handshaking the port is already 1, with the port "abc" it is
// still 0.
TEST(StartUpCases, StoredSettingsWinAndBadOnesStopTheStart)
{
    struct Case {
        const char *name;
        std::vector<std::pair<QString, QString>> stored;
        const char *dbChange; // SQL run on the database before the start
        InitResult result;
        // How the message begins: the error number and a line break. Null means that no message
        // may appear.
        const char *messageStart;
        int language, comPort;
    } cases[] = {
        {"stored values decide",
         {{key::Languages, "1"}, {key::ComPort, "3"}},
         nullptr,
         InitResult::Ok,
         nullptr,
         1,
         3},
        {"empty language falls back",
         {{key::Languages, ""}, {key::ComPort, "0"}},
         "UPDATE tblSettings SET Sprache = 2",
         InitResult::Ok,
         nullptr,
         2,
         0},
        {"port that is no number", {{key::ComPort, "abc"}}, nullptr, InitResult::Failed, "13\r\n", 0, 0},
        {"Null field with no stored value",
         {},
         "UPDATE tblSettings SET Handshaking = NULL",
         InitResult::Failed,
         "94\r\n",
         0,
         1},
        {"no settings row", {}, "DELETE FROM tblSettings", InitResult::Failed, "94\r\n", 0, 0},
        {"replication out of range", {{key::Replication, "300"}}, nullptr, InitResult::Failed, "6\r\n", 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        const QString path =
            env.makeDb(env.tmp.filePath(QStringLiteral("db/Surtavel.mdb")), QStringLiteral("9600,E,7,1"));
        // The change runs on a connection of its own that ends with the block, so the start-up
        // meets a finished file.
        if (c.dbChange) {
            auto db = db::Database::open(path);
            db.run(QString::fromUtf8(c.dbChange));
        }
        // Set after the file is complete; the row's stored values follow, because they must be
        // there before the start-up reads them.
        SettingsStore::setValue(key::DB_Path, path);
        for (const auto &[k, v] : c.stored)
            SettingsStore::setValue(k, v);

        EXPECT_EQ(InitApplication(), c.result);
        EXPECT_EQ(state().gintLanguageNr, c.language);
        EXPECT_EQ(state().gintComPort, c.comPort);
        if (c.messageStart) {
            ASSERT_EQ(env.host.messages.size(), 1);
            EXPECT_TRUE(env.host.messages.first().startsWith(QString::fromUtf8(c.messageStart)))
                << env.host.messages.first().toStdString();
        } else {
            EXPECT_TRUE(env.host.messages.isEmpty());
            // The value that was used goes back into the store: in the row with the empty
            // language, "2" now stands there.
            EXPECT_EQ(SettingsStore::value(key::Languages), QString::number(c.language));
        }
    }
}

// Only the digits count: "2.0.1" and "2.01" both give 201 and match, while 200 and 202 differ. A
// higher number in the file triggers the upgrade just like a lower one.
TEST(StartUpCases, UpgradesOnlyWhenTheVersionDigitsDiffer)
{
    struct Case {
        const char *version;
        bool upgrade;
    } cases[] = {{"2.0.1", false}, {"2.01", false}, {"2.0.0", true}, {"2.0.2", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        Env env;
        const QString path = env.makeDb(env.tmp.filePath(QStringLiteral("db/Surtavel.mdb")),
                                        QStringLiteral("OLD"), QString::fromUtf8(c.version));
        SettingsStore::setValue(key::DB_Path, path);
        EXPECT_EQ(InitApplication(), InitResult::Ok);
        EXPECT_EQ(env.importRuns, c.upgrade ? 1 : 0);
        // The backup appears exactly when an upgrade ran; a matching version leaves no extra file
        // behind.
        EXPECT_EQ(QFileInfo::exists(env.tmp.filePath(QStringLiteral("db/Surtavel_old[1].mdb"))), c.upgrade);
    }
}

// An upgrade moves the old file aside, puts a fresh template at its path, opens that and then runs
// the import from the backup. The order matters, since the import needs both files.
TEST_F(StartUp, UpgradeMovesTheOldFileToTheFirstFreeBackupName)
{
    const QString folder = tmp.filePath(QStringLiteral("x"));
    const QString path =
        makeDb(folder + QStringLiteral("/y.mdb"), QStringLiteral("OLD"), QStringLiteral("2.0.0"));
    // Empty files are enough to occupy the names 1 and 2, so the first free one is 3. The
    // temporary QFile closes each at the end of its statement.
    for (int n : {1, 2})
        QFile(folder + QStringLiteral("/Surtavel_old[%1].mdb").arg(n)).open(QIODevice::WriteOnly);
    SettingsStore::setValue(key::DB_Path, path);

    ASSERT_EQ(InitApplication(), InitResult::Ok);
    // The backup name is fixed and does not follow the database's own name, here y.mdb.
    const QString backup = folder + QStringLiteral("/Surtavel_old[3].mdb");
    EXPECT_EQ(versionIn(backup), QStringLiteral("2.0.0"));
    EXPECT_EQ(versionIn(path), ProgramDbVersion) << "a fresh template at the same path";
    EXPECT_EQ(SettingsStore::value(key::DB_Path), path) << "the upgrade leaves DB_Path alone";
    EXPECT_EQ(state().gstrOldDbPath, backup);
    EXPECT_EQ(importRuns, 1);
    EXPECT_EQ(importMode, int(ExImImportPrevious));
    // The import learns where the old data lies only through gstrOldDbPath, so the path must be
    // set before the runner is called.
    EXPECT_EQ(importOldPath, backup);
    // The fresh database was already open when the import began; the import would have nothing to
    // write into otherwise.
    EXPECT_TRUE(importSawFreshDb);
    EXPECT_EQ(state().gconDB.path(), path);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(
        host.messages.first().startsWith(QStringLiteral("Das Programm wurde erfolgreich aktualisiert.\r\n")));
    // The fresh file is a copy of the template and must be writable even if the template is not.
    EXPECT_TRUE(QFileInfo(path).isWritable());
}

// A database of an older version with a damaged page is not taken for an upgrade: it is named once,
// never moved aside or replaced, and no import of it starts.
TEST_F(StartUp, ADamagedDatabaseOfAnOlderVersionIsNotUpgraded)
{
    const QString folder = tmp.filePath(QStringLiteral("x"));
    const QString path =
        makeDb(folder + QStringLiteral("/Surtavel.mdb"), QStringLiteral("OLD"), QStringLiteral("2.0.0"));
    // The damage is done after makeDb wrote the version, so the file would qualify for an upgrade
    // if its pages were not checked first.
    test::zeroPageInTheMiddle(path);
    SettingsStore::setValue(key::DB_Path, path);
    const QByteArray before = fileBytes(path);

    EXPECT_EQ(InitApplication(), InitResult::ProgramEnds);
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_EQ(fileBytes(path), before);
    // The folder listing would show a backup, a damaged copy or any other file the start-up had
    // made.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Surtavel.mdb")});
    EXPECT_EQ(importRuns, 0);
}

// Once every numbered name is taken, the upgrade is given up but the start is not: the old
// database stays in place and is used as it is. The single message names the last backup tried,
// number 999.
TEST_F(StartUp, UpgradeWithEveryBackupNameTakenKeepsTheOldDatabase)
{
    const QString folder = tmp.filePath(QStringLiteral("db"));
    const QString path =
        makeDb(folder + QStringLiteral("/Surtavel.mdb"), QStringLiteral("OLD"), QStringLiteral("2.0.0"));
    // The loop covers the whole range up to the limit, since one gap would be found and used as
    // the backup name.
    for (int n = 1; n <= MaxOldDatabaseBackups; ++n)
        QFile(folder + QStringLiteral("/Surtavel_old[%1].mdb").arg(n)).open(QIODevice::WriteOnly);
    SettingsStore::setValue(key::DB_Path, path);
    const QByteArray before = fileBytes(path);

    EXPECT_EQ(InitApplication(), InitResult::Ok);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(importRuns, 0);
    EXPECT_TRUE(state().gconDB.isOpen());
    EXPECT_EQ(state().gstrComSettings, QStringLiteral("OLD"));
    // With no file moved aside there is no old path; a value here would point a later import at a
    // file that does not exist.
    EXPECT_TRUE(state().gstrOldDbPath.isEmpty());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().contains(QStringLiteral("Surtavel_old[999].mdb")));
}

// The template must be found before the old file is moved. Otherwise the move would succeed,
// nothing could take the file's place, and the user would be left without a database at DB_Path.
TEST_F(StartUp, UpgradeWithoutTemplateChangesNothing)
{
    const QString path = makeDb(tmp.filePath(QStringLiteral("db/Surtavel.mdb")), QStringLiteral("OLD"),
                                QStringLiteral("2.0.0"));
    SettingsStore::setValue(key::DB_Path, path);
    removeTemplate();
    const QByteArray before = fileBytes(path);
    EXPECT_EQ(InitApplication(), InitResult::Failed);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("db/Surtavel_old[1].mdb"))));
    EXPECT_EQ(importRuns, 0);
}

// Each kind of bad file runs in both languages. The fault differs (unreadable, damaged, foreign),
// but the start-up treats them alike: one message with the path, a last button that quits, and the
// file and setting left as they were.
TEST(StartUpCases, ADamagedOrForeignDatabaseIsNamedAndNeverUsedOrChanged)
{
    const struct {
        const char *name;
        BadFile kind;
        DatabaseFault fault;
    } cases[] = {{"random bytes", BadFile::Random, DatabaseFault::Unreadable},
                 {"one zeroed page", BadFile::ZeroedPage, DatabaseFault::Damaged},
                 {"cut off in the middle", BadFile::Truncated, DatabaseFault::Unreadable},
                 {"no bytes at all", BadFile::Empty, DatabaseFault::Unreadable},
                 {"a database of another program", BadFile::ForeignSchema, DatabaseFault::Foreign},
                 {"another password", BadFile::OtherPassword, DatabaseFault::Unreadable}};
    for (const auto &c : cases) {
        for (const int language : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (language == 0 ? " de" : " en"));
            Env env;
            const QString path = makeBadFile(env.tmp.filePath(QStringLiteral("db/Surtavel.mdb")), c.kind);
            // Only the check tells the kinds apart. A cut-off or empty file and one with another
            // password count as unreadable, while a zeroed page in an otherwise readable file
            // counts as damaged.
            EXPECT_EQ(checkDatabaseFile(path), c.fault);
            SettingsStore::setValue(key::DB_Path, path);
            // The language is set by hand, because the message appears before any database could
            // supply one.
            state().gintLanguageNr = language;
            const QByteArray before = fileBytes(path);

            // Enter (no choice scripted) leaves the program: one message, nothing opened or changed.
            EXPECT_EQ(InitApplication(), InitResult::ProgramEnds);
            ASSERT_EQ(env.host.messages.size(), 1);
            const QString message = env.host.messages.first();
            EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path)));
            EXPECT_TRUE(
                message.contains(language == 0 ? QStringLiteral("beschädigt") : QStringLiteral("damaged")));
            EXPECT_FALSE(message.contains(QStringLiteral("SELECT"))) << "no statement is shown";
            ASSERT_EQ(env.host.choiceButtons.size(), 1);
            // The quitting button is always expected last, whatever other choices stand before it.
            EXPECT_EQ(env.host.choiceButtons.first().last(),
                      language == 0 ? QStringLiteral("Beenden") : QStringLiteral("Quit"));
            EXPECT_FALSE(state().gconDB.isOpen());
            EXPECT_EQ(fileBytes(path), before);
            EXPECT_EQ(SettingsStore::value(key::DB_Path), path);
        }
    }
}

// A database of ours without one of the tables a configuration is saved in would fail every save
// ("Es wurde nichts gespeichert"). The start-up names the file and the table like any damaged file,
// with the same choices, and changes nothing in it. Every area table the template holds is required.
TEST_F(StartUp, ADatabaseThatLacksAnAreaTableIsNamedWithTheTable)
{
    // The names come from the template by their prefix and not from areaTables(), so a table that
    // is in the template but not in the program's list makes this test fail.
    QStringList areaTablesOfTheTemplate;
    for (const QString &table : db::Database::open(test::templatePath()).tables())
        if (table.startsWith(QLatin1String("tblKon_")))
            areaTablesOfTheTemplate << table;
    ASSERT_FALSE(areaTablesOfTheTemplate.isEmpty());
    for (const QString &table : areaTablesOfTheTemplate) {
        SCOPED_TRACE(table.toStdString());
        // Each table gets its own copy, named after it, so every file lacks exactly one table and
        // the check must name that one alone.
        const QString path =
            makeDb(tmp.filePath(QStringLiteral("each/%1.mdb").arg(table)), QStringLiteral("X"));
        db::Database::open(path).execScript(QStringLiteral("DROP TABLE ") + db::quotedIdentifier(table));
        QStringList missing;
        EXPECT_EQ(checkDatabaseFile(path, &missing), DatabaseFault::MissingTable);
        EXPECT_EQ(missing, QStringList{table});
    }

    const QString dropped = areaTablesOfTheTemplate.last();
    const QString path = makeDb(tmp.filePath(QStringLiteral("db/Surtavel.mdb")), QStringLiteral("LACKS"));
    // The second half sends one such file through the whole start-up, where the first half only
    // called the check.
    db::Database::open(path).execScript(QStringLiteral("DROP TABLE ") + db::quotedIdentifier(dropped));
    SettingsStore::setValue(key::DB_Path, path);
    const QByteArray before = fileBytes(path);

    // Enter leaves: the file is named with the missing table, never opened for work, never changed.
    EXPECT_EQ(InitApplication(), InitResult::ProgramEnds);
    ASSERT_EQ(host.messages.size(), 1);
    const QString message = host.messages.first();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(message.contains(QStringLiteral("beschädigt")));
    EXPECT_TRUE(message.contains(QStringLiteral("Es fehlt die Tabelle ") + dropped)) << message.toStdString();
    ASSERT_EQ(host.choiceButtons.size(), 1);
    // No file chooser is installed, so the choice of another file is not offered and only two
    // buttons remain.
    EXPECT_EQ(host.choiceButtons.first(),
              (QStringList{QStringLiteral("Neue Datenbank"), QStringLiteral("Beenden")}));
    EXPECT_FALSE(state().gconDB.isOpen());
    EXPECT_EQ(fileBytes(path), before);

    // The fresh database from the template takes its place; the file that lacks the table is kept.
    host.messages.clear();
    // Choice 0 presses "Neue Datenbank". The messages are cleared first so that the earlier one
    // does not mix with those of this start.
    host.choices = {0};
    ASSERT_EQ(InitApplication(), InitResult::Ok);
    // The refused file was moved aside byte for byte, and the table it lacked is present in the
    // database that replaced it.
    EXPECT_EQ(fileBytes(tmp.filePath(QStringLiteral("db/Surtavel_damaged[1].mdb"))), before);
    EXPECT_TRUE(state().gconDB.hasTable(dropped));
}

// A database of an earlier version goes to the upgrade, which moves it aside and imports the tables
// it has: a table it lacks is no reason to refuse it.
TEST_F(StartUp, ADatabaseOfAnEarlierVersionMayLackAnAreaTable)
{
    // The version decides here: with the current version, the same missing table gives
    // MissingTable, as the test above shows; with 2.0.0 the check finds no fault.
    const QString path = makeDb(tmp.filePath(QStringLiteral("db/Surtavel.mdb")), QStringLiteral("OLD"),
                                QStringLiteral("2.0.0"));
    db::Database::open(path).execScript(QStringLiteral("DROP TABLE ") +
                                        db::quotedIdentifier(areaTables().front().table));
    EXPECT_EQ(checkDatabaseFile(path), DatabaseFault::None);
}

TEST_F(StartUp, ANewDatabaseReplacesADamagedOneThatIsKeptAside)
{
    const QString path = makeBadFile(tmp.filePath(QStringLiteral("db/Surtavel.mdb")), BadFile::ZeroedPage);
    SettingsStore::setValue(key::DB_Path, path);
    const QByteArray before = fileBytes(path);
    // The first name for a file kept aside is occupied, so the damaged database has to go to
    // number 2 and must not overwrite number 1.
    QFile(tmp.filePath(QStringLiteral("db/Surtavel_damaged[1].mdb"))).open(QIODevice::WriteOnly);
    host.choices = {0}; // no chooser installed: the first button is the fresh database

    ASSERT_EQ(InitApplication(), InitResult::Ok);
    const QString aside = tmp.filePath(QStringLiteral("db/Surtavel_damaged[2].mdb"));
    EXPECT_TRUE(host.messages.first().contains(QDir::toNativeSeparators(aside)));
    EXPECT_EQ(fileBytes(aside), before) << "the damaged file is kept as it was";
    EXPECT_EQ(checkDatabaseFile(path), DatabaseFault::None);
    EXPECT_EQ(state().gconDB.path(), path);
    EXPECT_EQ(SettingsStore::value(key::DB_Path), path);
    // The template's own connection settings prove that the file now at the old path is a fresh
    // one, not a repaired one.
    EXPECT_EQ(state().gstrComSettings, QStringLiteral("9600,N,8,1"));
}

// A chosen file goes through the same check as the configured one. The first choice is bad as well
// and leads to a second message, and only the sound file is opened and stored under DB_Path.
TEST_F(StartUp, AnotherChosenFileIsCheckedAndRemembered)
{
    const QString damaged = makeBadFile(tmp.filePath(QStringLiteral("db/Surtavel.mdb")), BadFile::Random);
    const QString alsoBad = makeBadFile(tmp.filePath(QStringLiteral("db/Kopie.mdb")), BadFile::ForeignSchema);
    const QString good = makeDb(tmp.filePath(QStringLiteral("other/Good.mdb")), QStringLiteral("GOOD"));
    SettingsStore::setValue(key::DB_Path, damaged);
    QStringList offered{alsoBad, good};
    // Hands out the two paths in turn and then an empty text. The lambda refers to the local list,
    // so it must be removed before the test ends.
    setDatabaseFileChooser([&offered] { return offered.isEmpty() ? QString() : offered.takeFirst(); });
    host.choices = {0, 0}; // "Andere Datei wählen..." twice: the second file is damaged too

    EXPECT_EQ(InitApplication(), InitResult::Ok);
    // Env does not reset the chooser. If it stayed installed, later tests would see a third button
    // and call into a list that is gone.
    setDatabaseFileChooser({});
    ASSERT_EQ(host.messages.size(), 2);
    EXPECT_TRUE(host.messages.at(1).contains(QDir::toNativeSeparators(alsoBad)));
    // With a chooser installed there are three buttons, one more than without, and choosing
    // another file comes first.
    EXPECT_EQ(host.choiceButtons.first().size(), 3);
    EXPECT_EQ(state().gconDB.path(), good);
    EXPECT_EQ(state().gstrComSettings, QStringLiteral("GOOD"));
    EXPECT_EQ(SettingsStore::value(key::DB_Path), good);
    // The refused file still holds its 4096 filler bytes: choosing another file neither moves nor
    // alters it.
    EXPECT_EQ(fileBytes(damaged), QByteArray(4096, 'x'));
}

// The start-up works on the connection its soundness check opened (the key is derived once). That
// connection must come out of the check as a fresh one would: no statement of the check left holding
// the file, so another connection (a store dialog's, an import's) can write beside it, and it writes too.
TEST_F(StartUp, TheCheckedConnectionIsTheLiveOneAndHoldsNoLock)
{
    const QString path = makeDb(tmp.filePath(QStringLiteral("db/Surtavel.mdb")), QStringLiteral("KEPT"));
    SettingsStore::setValue(key::DB_Path, path);
    ASSERT_EQ(InitApplication(), InitResult::Ok);
    ASSERT_TRUE(state().gconDB.isOpen());
    EXPECT_EQ(state().gconDB.path(), path);
    EXPECT_EQ(state().gstrComSettings, QStringLiteral("KEPT"));

    // Opened while the live connection is still open, since a lock left over from the check would
    // only show in a second connection.
    auto other = db::Database::open(path);
    EXPECT_NO_THROW(other.run(QStringLiteral("UPDATE tblSettings SET ComSettings = ?"), QStringLiteral("B")));
    // Both directions are tried: the second connection writes first, then the live one. The value
    // read back at the end is "C", so the second connection sees the later write and neither
    // blocks the other.
    EXPECT_NO_THROW(
        state().gconDB.run(QStringLiteral("UPDATE tblSettings SET ComSettings = ?"), QStringLiteral("C")));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT ComSettings FROM tblSettings")).toString(),
              QStringLiteral("C"));
}

// The live database opened and checked ahead while the chooser waits: the start-up takes the check
// only for the file it checks, and a file the check refused is named as before (with the table it
// lacks), never used and never changed.
TEST_F(StartUp, TheDatabaseOpenedAheadIsCheckedAndTakenOnlyForItsOwnFile)
{
    // One file of each kind is made once and used by several rows. The refused ones must stay
    // unchanged, which the byte comparison in the loop confirms.
    const QString good = makeDb(tmp.filePath(QStringLiteral("db/Surtavel.mdb")), QStringLiteral("AHEAD"));
    const QString other = makeDb(tmp.filePath(QStringLiteral("db/Other.mdb")), QStringLiteral("OTHER"));
    const QString damaged = makeBadFile(tmp.filePath(QStringLiteral("db/Damaged.mdb")), BadFile::ZeroedPage);
    const QString random = makeBadFile(tmp.filePath(QStringLiteral("db/Random.mdb")), BadFile::Random);
    const QString lacking = makeDb(tmp.filePath(QStringLiteral("db/Lacking.mdb")), QStringLiteral("LACKS"));
    const QString droppedTable = areaTables().back().table;
    db::Database::open(lacking).execScript(QStringLiteral("DROP TABLE ") +
                                           db::quotedIdentifier(droppedTable));
    // The first path is the one opened ahead, the second the one DB_Path names when the start-up
    // runs.
    struct Case {
        QString openedAhead, checked;
        InitResult result;
        QString comSettings; // of the file in use; empty: none is in use
        QString named;       // what the message names besides the file
    };
    // Equal paths test the use of the work done ahead, different ones that it is set aside. In the
    // last row a sound file was opened ahead but a bad one is configured: the start must end and
    // not fall back on the sound one.
    const Case cases[] = {
        {good, good, InitResult::Ok, QStringLiteral("AHEAD"), QString()},
        {good, other, InitResult::Ok, QStringLiteral("OTHER"), QString()}, // the setting changed in between
        {damaged, damaged, InitResult::ProgramEnds, QString(), QString()},
        {random, random, InitResult::ProgramEnds, QString(), QString()},
        {lacking, lacking, InitResult::ProgramEnds, QString(),
         QStringLiteral("Es fehlt die Tabelle ") + droppedTable},
        {good, random, InitResult::ProgramEnds, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.openedAhead + QStringLiteral(" -> ") + c.checked).toStdString());
        // All rows share one Env, so state, settings file, messages and choices are put back by
        // hand before each.
        resetSharedState();
        // Stored values win over the settings row: without the removal, "AHEAD" from the first row
        // would still be in the store and hide that the second row opened the other file.
        QFile::remove(SettingsStore::filePath()); // the connection settings come from the file in use
        host.messages.clear();
        host.choices = {1}; // the damaged file: leave (the last button; no chooser installed)
        const QByteArray before = fileBytes(c.checked);
        SettingsStore::setValue(key::DB_Path, c.openedAhead);
        // Starts on the file DB_Path names at this moment; the setting changes only afterwards, as
        // it would if the user switched files while the chooser waits.
        beginOpeningLiveDatabase();
        SettingsStore::setValue(key::DB_Path, c.checked);
        EXPECT_EQ(InitApplication(), c.result);
        // Called after every row, so that nothing opened ahead for one row can be taken by the
        // next.
        endOpeningLiveDatabase();
        if (c.comSettings.isEmpty()) {
            EXPECT_FALSE(state().gconDB.isOpen());
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_TRUE(host.messages.first().contains(QDir::toNativeSeparators(c.checked)));
            // For most rows the text to find is empty, and contains() is true for an empty text,
            // so only the row with the missing table really tests this.
            EXPECT_TRUE(host.messages.first().contains(c.named)) << host.messages.first().toStdString();
            EXPECT_EQ(fileBytes(c.checked), before);
        } else {
            EXPECT_EQ(state().gconDB.path(), c.checked);
            EXPECT_EQ(state().gstrComSettings, c.comSettings);
        }
        // Releases the file before the next row resets the state and may open the same file again.
        state().gconDB.close();
    }
}

TEST_F(StartUp, ADatabaseOfAnOlderBuildGetsTheKonfigIdIndexes)
{
    const QString path = makeDb(tmp.filePath(QStringLiteral("db/Surtavel.mdb")), QStringLiteral("OLD"));
    // Counts the indexes by their SQL text, not their names, so an index on the right column
    // counts whatever it is called. Each call opens the file anew and so sees only what was really
    // saved.
    const auto indexes = [&path] {
        auto db = db::Database::open(path);
        return db
            .scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql LIKE "
                                   "'%(Konfig_ID)'"))
            .toInt();
    };
    {
        auto db = db::Database::open(path);
        // Removes the index of every area table, which gives the file the shape an older build
        // left behind.
        for (const auto &area : areaTables())
            db.execScript(QStringLiteral("DROP INDEX IF EXISTS ixKonfigId_%1").arg(area.table));
    }
    // Confirms that the starting point is really without indexes; the final count would prove
    // nothing otherwise.
    ASSERT_EQ(indexes(), 0);
    SettingsStore::setValue(key::DB_Path, path);
    ASSERT_EQ(InitApplication(), InitResult::Ok);
    state().gconDB.close();
    // Exactly one index per area table: fewer would mean a table was passed over, more that one
    // got two.
    EXPECT_EQ(indexes(), int(areaTables().size()));
}

// A database an earlier build of ours wrote keeps the printers' wait times in milliseconds (store
// revision 0); this build keeps seconds. The start-up converts it once, every row alike, and a later
// start leaves it alone.
TEST_F(StartUp, AnEarlierBuildsWaitTimesAreConvertedToSecondsOnce)
{
    const QString path = makeDb(tmp.filePath(QStringLiteral("db/Surtavel.mdb")), QStringLiteral("OLD"));
    {
        auto db = db::Database::open(path);
        // 2500 ms must become 2.5 s and 1 ms must become 0.001 s, which whole-number arithmetic
        // would turn into 2 and 0. The revision goes back to 0 in user_version, which marks the
        // file as not yet converted.
        db.execScript(QStringLiteral("UPDATE tblKon_DruckerEinstellungen SET druWarteZeit1 = 2500, "
                                     "druWarteZeit2 = 1; PRAGMA user_version = 0"));
        // A missing wait time has to stay missing; the conversion must not turn Null into 0.
        db.run(QStringLiteral(
            "UPDATE tblKon_DruckerEinstellungen SET druWarteZeit2 = NULL WHERE IndicatorID = 2"));
    }
    const auto rows = [&path] {
        auto db = db::Database::open(path);
        QStringList out;
        auto st =
            db.prepare(QStringLiteral("SELECT Fabrik_Nr, IndicatorID, druWarteZeit1, druWarteZeit2 FROM "
                                      "tblKon_DruckerEinstellungen ORDER BY Fabrik_Nr, IndicatorID"));
        while (st.next())
            out << QStringLiteral("%1/%2: %3 %4")
                       .arg(st.value(0).toString(), st.value(1).toString(),
                            st.value(2).isNull() ? QStringLiteral("NULL")
                                                 : QString::number(st.value(2).toDouble()),
                            st.value(3).isNull() ? QStringLiteral("NULL")
                                                 : QString::number(st.value(3).toDouble()));
        return out;
    };
    const auto revision = [&path] {
        auto db = db::Database::open(path);
        return storeRevisionOf(db);
    };
    const QStringList before = rows();
    ASSERT_FALSE(before.isEmpty());
    SettingsStore::setValue(key::DB_Path, path);
    // The second start is the real test of "once": converting again would turn 2.5 into 0.0025.
    // Closing the live connection after each start lets the lambdas read the finished file.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_EQ(InitApplication(), InitResult::Ok);
        state().gconDB.close();
        EXPECT_EQ(revision(), CurrentStoreRevision);
        for (const QString &row : rows())
            EXPECT_TRUE(row.endsWith(QStringLiteral(": 2.5 0.001")) ||
                        row.endsWith(QStringLiteral(": 2.5 NULL")))
                << row.toStdString();
        // The same number of rows as before: converting changes values but neither adds nor drops
        // a row.
        EXPECT_EQ(rows().size(), before.size());
    }
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(StartUp, ADatabaseThatCannotTakeTheConversionIsNotUsed)
{
    // Another program holds the file for writing: unconverted, its milliseconds would be shown and
    // sent as seconds.
    const QString path = makeDb(tmp.filePath(QStringLiteral("db/Surtavel.mdb")), QStringLiteral("OLD"));
    {
        auto db = db::Database::open(path);
        db.execScript(QStringLiteral("UPDATE tblKon_DruckerEinstellungen SET druWarteZeit1 = 2500; "
                                     "PRAGMA user_version = 0"));
    }
    const QByteArray bytes = fileBytes(path);
    auto holder = db::Database::open(path);
    // BEGIN IMMEDIATE takes the write lock but still lets others read. The start-up can therefore
    // open and check the file and fails only when the conversion wants to write.
    holder.execScript(QStringLiteral("BEGIN IMMEDIATE"));
    SettingsStore::setValue(key::DB_Path, path);
    EXPECT_EQ(InitApplication(), InitResult::Failed);
    EXPECT_EQ(host.messages.size(), 1);
    // Both connections are closed and the holder's transaction is rolled back before the bytes are
    // compared, so the comparison sees the file at rest.
    state().gconDB.close();
    holder.execScript(QStringLiteral("ROLLBACK"));
    holder.close();
    EXPECT_EQ(fileBytes(path), bytes);
}

// A live database another program holds locked (here a second connection inside a write) may well be
// sound: the start-up waits the busy time-out for it, also while it proves the key, and then reports
// a database that does not open (error number, CR LF, description), never a damaged one, and offers
// neither a fresh database nor another file.
TEST_F(StartUp, ADatabaseHeldLockedIsReportedAsNotOpeningNeverAsDamaged)
{
    const QString path = makeDb(tmp.filePath(QStringLiteral("db/Surtavel.mdb")), QStringLiteral("HELD"));
    SettingsStore::setValue(key::DB_Path, path);
    const QByteArray bytes = fileBytes(path);
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        host.messages.clear();
        host.choiceButtons.clear();
        state().gintLanguageNr = language;
        auto holder = db::Database::open(path);
        // BEGIN EXCLUSIVE keeps readers out too, unlike the IMMEDIATE of the test before, so the
        // start-up is stopped as early as its first read.
        holder.execScript(QStringLiteral("BEGIN EXCLUSIVE"));

        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(InitApplication(), InitResult::Failed);
        // The measured time covers the whole start, so it can only be longer than the time-out. A
        // shorter one would mean the lock was reported without waiting.
        EXPECT_GE(waited.elapsed(), db::Database::BusyTimeoutMs) << "the lock is waited for";
        EXPECT_TRUE(host.choiceButtons.isEmpty()) << "no \"Neue Datenbank\" for a locked file";
        ASSERT_EQ(host.messages.size(), 1);
        const QString message = host.messages.first();
        EXPECT_TRUE(message.startsWith(QStringLiteral("5\r\n"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path)));
        EXPECT_TRUE(message.contains(language == 0 ? QStringLiteral("gesperrt") : QStringLiteral("locked")));
        // The word for damage must be absent in both languages: a user who believed it might
        // replace a sound database.
        EXPECT_FALSE(
            message.contains(language == 0 ? QStringLiteral("beschädigt") : QStringLiteral("damaged")));
        EXPECT_FALSE(state().gconDB.isOpen());

        // The lock is released before the bytes are read, and before the next language takes it
        // anew.
        holder.execScript(QStringLiteral("ROLLBACK"));
        holder.close();
        EXPECT_EQ(fileBytes(path), bytes);
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("db/Surtavel_damaged[1].mdb"))));
        EXPECT_EQ(SettingsStore::value(key::DB_Path), path);
    }
    // Once the other program lets go, the same file starts.
    host.messages.clear();
    EXPECT_EQ(InitApplication(), InitResult::Ok);
    EXPECT_EQ(state().gstrComSettings, QStringLiteral("HELD"));
}

TEST_F(StartUp, CreatePath)
{
    const QString base = tmp.filePath(QStringLiteral("cp"));
    QDir().mkpath(base + QStringLiteral("/a/b"));
    QFile(base + QStringLiteral("/a/file")).open(QIODevice::WriteOnly);

    // A folder that already exists counts as success and nothing is added inside it.
    EXPECT_TRUE(CreatePath(base + QStringLiteral("/a/b")));
    EXPECT_EQ(QDir(base + QStringLiteral("/a/b")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(),
              0);

    // Three levels are missing here (c, d, e) and one call makes them all.
    EXPECT_TRUE(CreatePath(base + QStringLiteral("/a/c/d/e")));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/a/c/d/e")).isDir());

    EXPECT_TRUE(CreatePath(base + QStringLiteral("\\w\\v"))) << "either separator";
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/w/v")).isDir());

    // A file in the way.
    EXPECT_FALSE(CreatePath(base + QStringLiteral("/a/file/h")));
    EXPECT_FALSE(CreatePath(QString()));
}

// Entry 0 is the locale's own decimal separator, entry 1 the other of the pair, so "," and "."
// swap places between German and English.
TEST(DecimalSeparators, FollowTheLocale)
{
    struct Case {
        const char *locale, *first, *second;
    } cases[] = {{"de_DE", ",", "."}, {"en_US", ".", ","}};
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        InitDecimalSeparators();
        EXPECT_EQ(state().gstrDecSep[0], QString::fromLatin1(c.first)) << c.locale;
        EXPECT_EQ(state().gstrDecSep[1], QString::fromLatin1(c.second)) << c.locale;
    }
    // This test has no Env, so it puts the default locale and the shared state back itself.
    QLocale::setDefault(QLocale::c());
    resetSharedState();
}

// Defaults are worked out from the surroundings at the time of reading. The import folder follows
// USERPROFILE, and with the variable unset the export folder falls back to the home folder.
TEST(SettingKeys, DefaultsWorkedOutWhenRead)
{
    QTemporaryDir tmp;
    SettingsStore::setLocation(tmp.path());
    qputenv("USERPROFILE", "/profiles/anna");
    EXPECT_EQ(readSetting(key::Import), QStringLiteral("/profiles/anna"));
    qunsetenv("USERPROFILE");
    EXPECT_EQ(readSetting(key::Export), QDir::homePath());
    EXPECT_TRUE(readSetting(konfigIdKey(3)).startsWith(QStringLiteral("000000;")));
    EXPECT_EQ(readSetting(key::WindowState), QStringLiteral("2"));
    // Once a value is written, it takes the place of the default "2".
    writeSetting(key::WindowState, QStringLiteral("0"));
    EXPECT_EQ(readSetting(key::WindowState), QStringLiteral("0"));
}

} // namespace
