/*
 * Tests bringing configurations over from a database of the previous version, both during start-up
 * and through the import dialog. makeOld() builds that database with the same save routine the
 * program uses, open() points the global path at it and shows the dialog, and rowsIn() counts a
 * configuration's rows on either side to tell whether it arrived whole. The fixture works on
 * copies in a temporary program folder because the import also changes the table structure. The
 * live connection, the program folder and the installed callbacks are global, so each has to be
 * put back after use.
 */
#include "core/Exchange.h"
#include "core/OldDatabaseImport.h"
#include "core/SettingsKeys.h"
#include "core/StartUp.h"
#include "store/frmExportImport.h"
#include "store/frmImportDB.h"
#include "tests/store/StoreTestSupport.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <optional>

using namespace sv;
using namespace sv::test;

namespace {

// A previous-version database beside the program's one, a program folder of our own (so the
// transfer template that the import extends is a copy), and the import dialog on top.
class OldDatabaseImport : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        program = dir.filePath(QStringLiteral("program"));
        QDir().mkpath(program + QStringLiteral("/Resources"));
        QFile::copy(templatePath(), program + QStringLiteral("/Resources/Surtavel.mdb"));
        QFile::copy(test::transferTemplatePath(),
                    program + QStringLiteral("/Resources/Transfer_Surtavel.mdb"));
        // The import adds columns to the transfer template, so the copies are made writable
        // whatever permissions they were copied with.
        for (const char *name : {"Surtavel.mdb", "Transfer_Surtavel.mdb"})
            QFile::setPermissions(program + QStringLiteral("/Resources/") + QLatin1String(name),
                                  QFile::ReadOwner | QFile::WriteOwner);
        // Set only after the copies are in place; from here on sv::transferTemplatePath() leads to
        // the copy the tests may change.
        setProgramFolder(program);
        oldPath = dir.filePath(QStringLiteral("Surtavel_old[1].mdb"));
    }
    void TearDown() override
    {
        // The viewer callback may refer to locals of a finished test, so it is removed before the
        // base class cleans up.
        setConfigDetailsViewer({});
        setProgramFolder(QString());
        StoreFixture::TearDown();
    }

    // Builds the previous database at `path` with the given configurations, stored by the real
    // save; its taring table has a column the current schema lacks, filled with 7.
    void makeOld(const QString &path, const std::vector<StoredConfig> &configs,
                 const QString &version = "2.0.0")
    {
        QFile::copy(templatePath(), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // store() writes to the global connection, so the live database is set aside and the old
        // file takes its place until the configurations are in. Nothing in between may return
        // early, or the live connection would be lost to the rest of the test.
        db::Database live = std::move(state().gconDB);
        state().gconDB = db::Database::open(path);
        state().gconDB.run(QStringLiteral("UPDATE tblSettings SET Version = ?"), version);
        state().gconDB.execScript(
            QStringLiteral("ALTER TABLE tblKon_Tarieren ADD COLUMN taAltWert DOUBLE DEFAULT 0"));
        for (const StoredConfig &c : configs)
            store(c);
        // Runs after the configurations are stored, because their new rows start with the column's
        // default of 0.
        state().gconDB.run(QStringLiteral("UPDATE tblKon_Tarieren SET taAltWert = 7"));
        state().gconDB = std::move(live);
    }
    // Model, factory number and date form the key, so two calls with the same arguments describe
    // the same configuration. All dates lie in March 2024.
    static StoredConfig config(const char *fabrikNr, int model, int day)
    {
        StoredConfig c;
        c.fabrikNr = QString::fromLatin1(fabrikNr);
        c.model = model;
        c.date = at(day, 3, 2024);
        return c;
    }
    // Rows of a factory number in the header table and every area table of a file.
    static int rowsIn(db::Database &db, const QString &fabrikNr)
    {
        // The header table does not start with "tblKon_" and is therefore named separately. Going
        // by the tables the file really has means that a dropped area table simply adds nothing.
        // The table name is put into the text because SQL parameters can stand only for values.
        int n = 0;
        for (const QString &t : db.tables())
            if (t == QStringLiteral("tblKonfigurationen") || t.startsWith(QStringLiteral("tblKon_")))
                n += db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE Fabrik_Nr = ?").arg(t),
                               fabrikNr)
                         .toInt();
        return n;
    }
    int rowsInOld(const QString &fabrikNr)
    {
        // Opens a connection of its own for the count, which ends with the function.
        auto old = db::Database::open(oldPath);
        return rowsIn(old, fabrikNr);
    }
    std::unique_ptr<frmImportDB> open()
    {
        // The dialog reads the path while it is constructed, so it must be set first.
        state().gstrOldDbPath = oldPath;
        auto d = std::make_unique<frmImportDB>();
        d->show();
        return d;
    }
    // Gives the factory numbers in the order the list shows them, which is how sorting is checked.
    QStringList listed(frmImportDB &d)
    {
        QStringList out;
        for (int r = 0; r < d.listModel()->rowCount(); ++r)
            out << d.listModel()->record(r)[ColFabrikNr].toString();
        return out;
    }

    QString program;
    QString oldPath;
};

TEST_F(OldDatabaseImport, AnUpgradeOpensTheExchangeDialogForThePreviousDatabase)
{
    // The program's database is of an older version and holds two configurations of two models.
    const QString path = dir.filePath(QStringLiteral("daten/Surtavel.mdb"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Start-up keeps the older database beside the new one under this name, so rowsInOld() has to
    // look there.
    oldPath = QFileInfo(path).absolutePath() + QStringLiteral("/Surtavel_old[1].mdb");
    makeOld(path, {config("100001", 1, 1), config("200002", 2, 2)});
    // rowsIn() takes a reference that a temporary cannot bind to; dereferencing the pointer gives
    // one that lasts until the count is done. The count is taken now because this path holds the
    // new database after start-up.
    const int rows1 =
        rowsIn(*std::make_unique<db::Database>(db::Database::open(path)), QStringLiteral("100001"));
    // Makes sure the configuration has area rows besides its header, so the comparison at the end
    // means something.
    ASSERT_GT(rows1, 3);
    SettingsStore::setValue(key::DB_Path, path);
    // Start-up opens the database named in the settings itself, so the connection from the fixture
    // is closed first.
    state().gconDB.close();

    // The runner the program installs: the export/import dialog in its mode for the previous
    // database, which lists every model; the old-database import dialog is not opened.
    installExchange();
    int mode = -1;
    QStringList listedThere;
    bool importDialogSeen = false;
    // InitApplication() blocks while the dialog is modal. The timer is queued beforehand and fires
    // inside the dialog's event loop, where it notes the mode and the list, marks everything and
    // confirms. If another dialog is on top it returns and mode stays -1.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<frmExportImport *>(QApplication::activeModalWidget());
        importDialogSeen = qobject_cast<frmImportDB *>(QApplication::activeModalWidget()) != nullptr;
        if (!dialog)
            return;
        mode = dialog->mode();
        for (int r = 0; r < dialog->listModel()->rowCount(); ++r)
            listedThere << dialog->listModel()->record(r)[ColFabrikNr].toString();
        dialog->findChild<QPushButton *>(QStringLiteral("cmdAllKon"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
    });
    const InitResult started = InitApplication();
    // The global callbacks are removed before the assertion, which could otherwise leave the test
    // with them still installed.
    setExportImportRunner({});
    setDatabaseFileChooser({});
    ASSERT_EQ(started, InitResult::Ok) << ui.messages.join(QLatin1Char('|')).toStdString();

    EXPECT_FALSE(importDialogSeen);
    EXPECT_EQ(mode, int(ExImImportPrevious));
    EXPECT_EQ(listedThere, (QStringList{"100001", "200002"}));
    EXPECT_EQ(state().gstrOldDbPath, oldPath);
    EXPECT_TRUE(
        ui.messages.last().startsWith(QStringLiteral("2 Konfiguration(en) wurde erfolgreich Importiert.")));
    auto &live = state().gconDB;
    EXPECT_EQ(live.scalar(QStringLiteral("SELECT Version FROM tblSettings")).toString(), ProgramDbVersion);
    EXPECT_EQ(rowsIn(live, QStringLiteral("100001")), rows1);
    EXPECT_EQ(rowsIn(live, QStringLiteral("200002")), rowsInOld(QStringLiteral("200002")));
}

TEST_F(OldDatabaseImport, AConfigurationThatFailsHalfWayIsNotImportedAtAllNorCounted)
{
    makeOld(oldPath, {config("100001", 1, 1), config("100002", 1, 2)});
    auto d = open();
    // The program's database refuses the general settings row of one configuration, after its
    // header and earlier area rows went in.
    state().gconDB.execScript(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON tblKon_Allgemein WHEN NEW.Fabrik_Nr = '100002' "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    QTest::mouseClick(d->cmdAll, Qt::LeftButton);
    // Drops what opening and marking may have reported, so that only the messages of the import
    // are counted.
    ui.messages.clear();
    EXPECT_EQ(d->ImportFromOldDatabase(), 1);
    // The configuration copied before the failure keeps its rows, so each one is imported as a
    // unit of its own.
    EXPECT_EQ(rowsIn(state().gconDB, QStringLiteral("100001")), rowsInOld(QStringLiteral("100001")));
    // Zero rows means that the header, which had already gone in, was taken back too.
    EXPECT_EQ(rowsIn(state().gconDB, QStringLiteral("100002")), 0);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("disk full")));
    EXPECT_EQ(ui.messages[1], QStringLiteral("1 Konfiguration(en) wurde erfolgreich importiert."));
}

// One way of answering the question about a configuration that exists on both sides, with the
// outcome expected of it.
struct DuplicateCase {
    const char *name;
    std::optional<MsgAnswer> answer; // none: Enter, the box's default
    // The number ImportFromOldDatabase() returns.
    int copied;
    bool replaced;
    // Whether a closing message follows the question, making two messages instead of one.
    bool summary;
};

class OldDatabaseDuplicate : public OldDatabaseImport, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(OldDatabaseDuplicate, TheUserDecidesAndAnOverwriteIsWhole)
{
    const DuplicateCase &c = GetParam();
    // Same model, number and date as the old one below, so both have the same key and only the
    // remark tells them apart.
    StoredConfig mine = config("100001", 1, 1);
    mine.bemerkungen = QStringLiteral("meine");
    store(mine);
    // The existing one lost an area row: an overwrite must bring the old one back whole.
    state().gconDB.run(QStringLiteral("DELETE FROM tblKon_Allgemein WHERE Fabrik_Nr = '100001'"));
    // Counted after the deletion, so it is lower than the old database's count. The row count thus
    // shows, as the remark does, which of the two is stored.
    const int mineRows = rowsIn(state().gconDB, QStringLiteral("100001"));
    StoredConfig old = config("100001", 1, 1);
    old.bemerkungen = QStringLiteral("alte");
    makeOld(oldPath, {old});

    auto d = open();
    d->grdKonfigurationen->selectRow(0);
    ui.messages.clear();
    ui.defaults.clear();
    ui.answers.clear();
    // An empty queue makes the box return its default, which is the Enter case.
    if (c.answer)
        ui.answers << *c.answer;
    EXPECT_EQ(d->ImportFromOldDatabase(), c.copied);
    // value(0) gives a default value for an empty list, so a missing question fails the check
    // without indexing past the end.
    EXPECT_EQ(ui.defaults.value(0), MsgAnswer::No) << "one Enter never overwrites";
    EXPECT_TRUE(ui.messages.value(0).startsWith(QStringLiteral("Eine Konfiguration vom: '1100001")));
    EXPECT_EQ(ui.messages.size(), c.summary ? 2 : 1);
    const QString remark = state()
                               .gconDB
                               .scalar(QStringLiteral("SELECT Bemerkungen FROM tblKonfigurationen "
                                                      "WHERE Fabrik_Nr = '100001'"))
                               .toString();
    EXPECT_EQ(remark, c.replaced ? QStringLiteral("alte") : QStringLiteral("meine"));
    EXPECT_EQ(rowsIn(state().gconDB, QStringLiteral("100001")),
              c.replaced ? rowsInOld(QStringLiteral("100001")) : mineRows);
    EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
}

// No and Enter skip the configuration but still end with the summary; Cancel breaks off without
// one. The last argument puts the case name into the test's name.
INSTANTIATE_TEST_SUITE_P(Answers, OldDatabaseDuplicate,
                         ::testing::Values(DuplicateCase{"Yes", MsgAnswer::Yes, 1, true, true},
                                           DuplicateCase{"No", MsgAnswer::No, 0, false, true},
                                           DuplicateCase{"Cancel", MsgAnswer::Cancel, 0, false, false},
                                           DuplicateCase{"Enter", std::nullopt, 0, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OldDatabaseImport, LoadingBringsTheColumnsUpOnceAndAMissingAreaTableIsPassedOver)
{
    makeOld(oldPath, {config("100001", 1, 1)});
    {
        // The block closes the connection before the dialog opens the same file.
        auto old = db::Database::open(oldPath);
        old.execScript(QStringLiteral("DROP TABLE tblKon_Tier"));
    }
    auto d = open();
    // Returns the declared type of the extra column, or an empty string if the table lacks it, so
    // one comparison checks both presence and type.
    const auto has = [](db::Database &db) {
        for (const auto &col : db.columns(QStringLiteral("tblKon_Tarieren")))
            if (col.name == QStringLiteral("taAltWert"))
                return col.declaredType;
        return QString();
    };
    // Nothing has been imported yet: showing the dialog is enough to add the column, here to the
    // live database and below to the transfer template.
    EXPECT_EQ(has(state().gconDB), QStringLiteral("DOUBLE"));
    {
        auto transfer = db::Database::open(sv::transferTemplatePath());
        EXPECT_EQ(has(transfer), QStringLiteral("DOUBLE"));
    }
    EXPECT_EQ(d->txtImportHelp->toPlainText().left(36),
              QStringLiteral("Konfiguration durch  Klick auf den D"));
    // A second comparison finds nothing left to add, so it can be repeated without harm.
    const ColumnSyncResult again = CompareTableColumns(state().gconDB, oldPath, sv::transferTemplatePath());
    EXPECT_TRUE(again.added.isEmpty());
    EXPECT_TRUE(again.error.isEmpty() && again.templateError.isEmpty());

    // The configuration still comes over, without the rows of the table the old file lacks.
    d->grdKonfigurationen->selectRow(0);
    ui.messages.clear();
    EXPECT_EQ(d->ImportFromOldDatabase(), 1);
    // The table dropped from the old file adds nothing on that side, and the live one must have no
    // row in it either for the counts to match.
    EXPECT_EQ(rowsIn(state().gconDB, QStringLiteral("100001")), rowsInOld(QStringLiteral("100001")));
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("1 Konfiguration(en) wurde erfolgreich importiert.")});
}

TEST_F(OldDatabaseImport, AnEmptyOrMissingPreviousDatabaseOffersNothing)
{
    makeOld(oldPath, {});
    auto d = open();
    EXPECT_EQ(d->listModel()->rowCount(), 0);
    EXPECT_FALSE(d->OKButton->isEnabled());
    // Marking everything in an empty list must neither mark a key nor raise a message.
    QTest::mouseClick(d->cmdAll, Qt::LeftButton);
    EXPECT_TRUE(d->markedKeys().isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());

    state().gstrOldDbPath.clear();
    // Constructed directly, because open() would set the path again.
    frmImportDB none;
    EXPECT_EQ(none.listModel()->rowCount(), 0);
    EXPECT_FALSE(none.OKButton->isEnabled());
    EXPECT_EQ(ui.messages.size(), 1);
}

// Keying a file is the bulk of opening it: the previous database is keyed once for the list, the
// column comparison and the copy together.
TEST_F(OldDatabaseImport, ThePreviousDatabaseIsKeyedOnce)
{
    makeOld(oldPath, {config("100001", 1, 1), config("100002", 1, 2)});
    // The counter runs on across tests, so only the difference is used. It is read after
    // makeOld(), which opens databases of its own.
    const int before = db::Database::keyings();
    auto d = open();
    QTest::mouseClick(d->cmdAll, Qt::LeftButton);
    ui.messages.clear();
    EXPECT_EQ(d->ImportFromOldDatabase(), 2);
    EXPECT_EQ(db::Database::keyings() - before, 2) << "the previous database and the transfer template";
    EXPECT_EQ(rowsIn(state().gconDB, QStringLiteral("100002")), rowsInOld(QStringLiteral("100002")));
    // Destroying the dialog must release the exchange schema from the live connection; no file is
    // left under that name.
    d.reset();
    EXPECT_TRUE(state().gconDB.fileOf(ExchangeFile::schema()).isEmpty());
}

TEST_F(OldDatabaseImport, HeaderClicksSortAndRowsAreImportedInTheOrderMarked)
{
    // Numbers, models, dates and names are chosen so that each sort order below differs from the
    // order of storing or from the other sort.
    StoredConfig a = config("300003", 1, 1);
    a.bearbeiter = QStringLiteral("Carla");
    StoredConfig b = config("100001", 2, 3);
    b.bearbeiter = QStringLiteral("Anna");
    StoredConfig c = config("200002", 4, 2);
    c.bearbeiter = QStringLiteral("Bert");
    makeOld(oldPath, {a, b, c});
    auto d = open();
    auto *header = d->grdKonfigurationen->horizontalHeader();
    // The first click sorts ascending. The second, though on another column, sorts descending.
    clickHeader(header, ColFabrikNr);
    EXPECT_EQ(listed(*d), (QStringList{"100001", "200002", "300003"}));
    clickHeader(header, ColBearbeiter);
    EXPECT_EQ(listed(*d), (QStringList{"300003", "200002", "100001"})) << "Carla, Bert, Anna";

    // A double click shows the row's features.
    QString shown;
    setConfigDetailsViewer([&](QWidget *, QTableView *grid) {
        shown = grid->model()->index(grid->currentIndex().row(), ColFabrikNr).data().toString();
    });
    // Clicking and then clearing the selection leaves the row current but unmarked, the state in
    // which the double click has to mark it itself.
    clickRow(d->grdKonfigurationen, 1);
    d->grdKonfigurationen->clearSelection();
    const QRect r = d->grdKonfigurationen->visualRect(d->listModel()->index(1, ColFabrikNr));
    QTest::mouseDClick(d->grdKonfigurationen->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(shown, QStringLiteral("200002"));
    // The key is the model 4, the factory number and the date text joined together.
    EXPECT_EQ(d->markedKeys(), QStringList{"4200002" + regionalDateText(at(2, 3, 2024))})
        << "the row a double click finds unmarked is marked";
    d->grdKonfigurationen->clearSelection();

    // Row 2 is clicked first and row 0 added with Ctrl, so the keys come as 100001, 300003,
    // against the order of the list.
    clickRow(d->grdKonfigurationen, 2);
    QTest::mouseClick(d->grdKonfigurationen->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      d->grdKonfigurationen->visualRect(d->listModel()->index(0, ColFabrikNr)).center());
    EXPECT_EQ(d->markedKeys(), (QStringList{"2100001" + regionalDateText(at(3, 3, 2024)),
                                            "1300003" + regionalDateText(at(1, 3, 2024))}));
    ui.messages.clear();
    EXPECT_EQ(d->ImportFromOldDatabase(), 2);
    // The row left unmarked is not imported, although the earlier double click had marked it for a
    // while.
    EXPECT_EQ(rowsIn(state().gconDB, QStringLiteral("200002")), 0);
}

} // namespace
