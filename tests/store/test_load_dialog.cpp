/*
 * Drives the load dialog the way a user does, with clicks, keys and typed text, and checks the
 * list, the message boxes, the shared state and the tables behind it. The fixture stores three
 * configurations of model 1 and one of model 2 before a test opens the dialog, because the list is
 * read on opening. OK hands the selected row over in the shared state and sets gblnLoadChosen,
 * which opening the dialog clears. Deletes depend on the answer scripted for the question box.
 * Parameterised tests cover the searches, the hand-over and the delete question.
 */
#include "store/frmKonfigurationLaden.h"
#include "tests/BadFiles.h"
#include "tests/store/StoreTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>

using namespace sv;
using namespace sv::test;

namespace {

class LoadDialog : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        store({QStringLiteral("100001"), at(5, 3, 2024), QStringLiteral("Müller"), QStringLiteral("Eichung"),
               QStringLiteral("100% geprüft"), QStringLiteral("000111"), QStringLiteral("V1.23"), -1});
        store({QStringLiteral("200002"), at(1, 12, 2023), QStringLiteral("O'Brien"),
               QStringLiteral("Service"), QStringLiteral("a_b"), QStringLiteral("000222"), QString()});
        // The remarks of 300003 are a decoy: with LIKE wildcards, a_b would also find its axb and
        // 100% its 100, so the literal searches must leave this row out.
        store({QStringLiteral("300003"), at(20, 1, 2024), QStringLiteral("anna"), QStringLiteral("Reparatur"),
               QStringLiteral("axb 100 geprüft"), QStringLiteral("000333"), QStringLiteral("4711")});
        // Another model's configuration, which the list of model 1 never shows.
        store({QStringLiteral("400004"), at(2, 2, 2024), QStringLiteral("Müller"), QString(), QString(),
               QStringLiteral("000444"), QString(), 0, 2});
        // An editor left empty (Null), as older databases hold it.
        state().gconDB.run(
            QStringLiteral(
                "UPDATE tblKonfigurationen SET Bearbeiter = NULL, Original = NULL WHERE Fabrik_Nr = ?"),
            QStringLiteral("300003"));
    }

    // Can be called again in one test: the new dialog is built before the assignment destroys the
    // old one, and grid and ok are then fetched anew, as the old pointers go with the old dialog.
    // A failed ASSERT here ends this helper, not the test that called it.
    void open()
    {
        dialog = std::make_unique<frmKonfigurationLaden>();
        dialog->show();
        grid = dialog->findChild<QTableView *>(QStringLiteral("grdKonfigurationen"));
        ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        ASSERT_TRUE(grid && ok);
    }
    template <typename T> T *child(const QString &name) { return dialog->findChild<T *>(name); }

    QStringList listed(int column = ColFabrikNr)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, column).data().toString();
        return out;
    }
    // The user picks a search field with the keyboard while the box has the focus.
    void chooseField(int box, int position)
    {
        // Home goes to position 0 first, so the count of Down keys is right whatever was chosen
        // before: position 3 takes three.
        auto *combo = child<QComboBox>(QStringLiteral("cboFeld_%1").arg(box));
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < position; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), position);
    }
    void typeText(int box, const QString &text)
    {
        auto *edit = child<QLineEdit>(QStringLiteral("txtText_%1").arg(box));
        // setText alone emits no textEdited; Qt keeps that signal for typing, so it is emitted
        // here to start the search. The text arrives whole, not key by key.
        edit->setText(text);
        emit edit->textEdited(text);
    }
    int rowOf(const QString &fabrikNr) { return int(listed().indexOf(fabrikNr)); }

    // Owns the widgets that grid and ok point to. As a member it lives on through TearDown and is
    // destroyed with the fixture object, before the base's ui and dir.
    std::unique_ptr<frmKonfigurationLaden> dialog;
    QTableView *grid = nullptr;
    QPushButton *ok = nullptr;
};

TEST_F(LoadDialog, ListsTheModelsStoredConfigurationsWithHeadersAndFlags)
{
    // Set beforehand, so that the check after open() shows the opening clearing it.
    state().gblnLoadChosen = true;
    open();
    EXPECT_FALSE(state().gblnLoadChosen);
    EXPECT_EQ(listed(), (QStringList{"100001", "200002", "300003"}));
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblCaption"))->text(),
              QStringLiteral("Anzahl der Konfigurationen: 3"));
    EXPECT_TRUE(grid->isColumnHidden(ColKonfigId));
    EXPECT_TRUE(grid->isColumnHidden(ColIndicatorId));

    const auto header = [&](int c) { return grid->model()->headerData(c, Qt::Horizontal).toString(); };
    EXPECT_EQ(header(ColName), QStringLiteral("Geräte-Typ"));
    EXPECT_EQ(header(ColFabrikNr), QStringLiteral("Fabrik-Nummer"));
    EXPECT_EQ(header(ColDatum2), QStringLiteral("Geändert am"));
    EXPECT_EQ(header(ColDatum1), QStringLiteral("Erstellt am"));
    EXPECT_EQ(header(ColPlatinenId), QStringLiteral("Platinen-Nummer"));
    EXPECT_EQ(header(ColSchreibschutz), QStringLiteral("Schreibgeschützt"));
    EXPECT_EQ(header(ColPcId), QStringLiteral("PC-Name"));

    EXPECT_EQ(listed(ColDatum2),
              (QStringList{"05.03.2024 10:00:00", "01.12.2023 10:00:00", "20.01.2024 10:00:00"}));
    // The flag texts tell three values apart: -1 shows an X, 0 a dash and Null nothing. 100001 was
    // stored with -1, and SetUp sets Original of 300003 to Null.
    EXPECT_EQ(listed(ColSchreibschutz), (QStringList{"  X", "  -", "  -"}));
    EXPECT_EQ(listed(ColOriginal), (QStringList{"  -", "  -", ""}));
    EXPECT_EQ(listed(ColName).first(), QStringLiteral("Tolva"));

    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(QStringLiteral("fraSuchen"))->isEnabled());
}

TEST_F(LoadDialog, InEnglishTheHeadersAndFieldsAreEnglish)
{
    state().gintLanguageNr = 1;
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Load configuration"));
    EXPECT_EQ(grid->model()->headerData(ColDatum1, Qt::Horizontal).toString(), QStringLiteral("Created on"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboFeld_1"))->itemText(3), QStringLiteral("Editor"));
}

TEST_F(LoadDialog, PolishFallsBackToTheEnglishFieldsNeverToColumnNames)
{
    state().gintLanguageNr = 2;
    open();
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboFeld_0"))->itemText(0), QStringLiteral("Serial-No."));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboFeld_1"))->count(), 7);
    // The headers from ColName on are compared with the raw column name at the same index, so one
    // that falls back to the raw name fails here.
    for (int c = ColName; c < ConfigColumnCount; ++c)
        EXPECT_NE(grid->model()->headerData(c, Qt::Horizontal).toString(), configColumnNames().at(c));
}

TEST_F(LoadDialog, AModelWithoutConfigurationsLeavesOnlyCancel)
{
    state().gintIndicatorID = 3;
    state().gstrFabrikNr = QStringLiteral("123456");
    open();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblCaption"))->text(),
              QStringLiteral("Anzahl der Konfigurationen: 0"));
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(QStringLiteral("fraSuchen"))->isEnabled());
    QTest::mouseClick(child<QPushButton>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(state().gstrFabrikNr, QStringLiteral("123456"));
    EXPECT_FALSE(state().gblnLoadChosen);
}

// One search: field1 and text1 go into box 0, field2 and text2 into box 1. A field2 of 0 leaves
// the second field as it is, and an empty text2 leaves the second text untouched, so the first
// criterion alone decides.
struct SearchCase {
    const char *name;
    int field1;
    const char *text1;
    int field2;
    const char *text2;
    bool orJoin;
    QStringList expected;
};

class LoadSearch : public LoadDialog, public ::testing::WithParamInterface<SearchCase> {};

// Sets up the second criterion and the join before the first, so the text typed last runs the
// complete search. For OrTakesEither, a_b in the remarks finds 200002 and eich in the process
// finds 100001, and Or lists both; for AndNeedsBoth, geprüft finds 100001 and 300003, but rep fits
// only the latter.
TEST_P(LoadSearch, ListsTheMatchingRows)
{
    const SearchCase &c = GetParam();
    open();
    if (c.field2 != 0)
        chooseField(1, c.field2);
    // Clicked near the corner, because a radio button reacts on its mark and label only, and the
    // centre of a wide one can miss both.
    if (c.orJoin)
        QTest::mouseClick(child<QRadioButton>(QStringLiteral("optAndOr_1")), Qt::LeftButton, Qt::NoModifier,
                          QPoint(5, 5));
    if (*c.text2)
        typeText(1, QString::fromUtf8(c.text2));
    chooseField(0, c.field1);
    // Runs for an empty text1 too: the emitted signal starts a search with an empty text, which
    // finds the editors that are not Null, so 300003 drops out.
    typeText(0, QString::fromUtf8(c.text1));
    EXPECT_EQ(listed(), c.expected);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(grid->isEnabled(), !c.expected.isEmpty());
    EXPECT_FALSE(ok->isEnabled());
}

// Field positions: 0 Fabrik_Nr, 1 Datum_1, 2 Datum_2, 3 Bearbeiter, 4 Vorgang, 5 Bemerkungen, 6 Platinen_ID.
INSTANTIATE_TEST_SUITE_P(
    Fields, LoadSearch,
    ::testing::Values(
        SearchCase{"FactoryNumberPart", 0, "0000", 0, "", false, {"100001", "200002", "300003"}},
        SearchCase{"EditorIgnoresCaseAlsoOfUmlauts", 3, "mÜL", 0, "", false, {"100001"}},
        SearchCase{"EmptyTextDropsNullColumns", 3, "", 0, "", false, {"100001", "200002"}},
        SearchCase{"ApostropheIsLiteral", 3, "o'b", 0, "", false, {"200002"}},
        SearchCase{"PercentIsLiteral", 5, "100%", 0, "", false, {"100001"}},
        SearchCase{"UnderscoreIsLiteral", 5, "a_b", 0, "", false, {"200002"}},
        SearchCase{"ChangedDateAsShown", 2, "05.03.2024", 0, "", false, {"100001"}},
        SearchCase{"CreatedDateMonthAndYear", 1, ".12.2023", 0, "", false, {"200002"}},
        SearchCase{"BoardNumber", 6, "333", 0, "", false, {"300003"}},
        SearchCase{"ProcessNothingFound", 4, "xyz", 0, "", false, {}},
        SearchCase{"AndNeedsBoth", 5, "geprüft", 4, "rep", false, {"300003"}},
        SearchCase{"OrTakesEither", 5, "a_b", 4, "eich", true, {"100001", "200002"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LoadDialog, SwitchingAndOrWithoutSecondTextChangesNothing)
{
    open();
    chooseField(0, 4);
    // All three processes, Eichung, Service and Reparatur, contain an e in either case, so the
    // list must stay at three rows through both clicks.
    typeText(0, QStringLiteral("e"));
    const QStringList first = listed();
    QTest::mouseClick(child<QRadioButton>(QStringLiteral("optAndOr_1")), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
    EXPECT_EQ(listed(), first);
    QTest::mouseClick(child<QRadioButton>(QStringLiteral("optAndOr_0")), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
    EXPECT_EQ(listed(), first);
    EXPECT_EQ(first, (QStringList{"100001", "200002", "300003"}));
}

TEST_F(LoadDialog, TypedKeysSearchAtOnceAndAFoundRowCanBeLoaded)
{
    open();
    chooseField(0, 3);
    auto *edit = child<QLineEdit>(QStringLiteral("txtText_0"));
    // Real key presses, so textEdited comes from the edit box itself. 'b is found inside O'Brien;
    // the x after it fits nothing, and Backspace brings the row back.
    QTest::keyClicks(edit, QStringLiteral("'b"));
    EXPECT_EQ(listed(), QStringList{"200002"});
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblCaption"))->text(),
              QStringLiteral("Anzahl der Konfigurationen: 1"));
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(grid->isEnabled());
    QTest::keyClick(edit, Qt::Key_Backspace);
    ASSERT_TRUE(grid->isEnabled());
    clickRow(grid, 0);
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(state().gstrFabrikNr, QStringLiteral("200002"));
}

TEST_F(LoadDialog, AFailedSearchKeepsTheListUsable)
{
    open();
    clickRow(grid, 1);
    // With the table renamed, the next search fails in the database. The rows shown, the selection
    // and OK then have to work from what was read before.
    state().gconDB.run(QStringLiteral("ALTER TABLE tblKonfigurationen RENAME TO tblGone"));
    typeText(0, QStringLiteral("1"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().contains(QStringLiteral("tblKonfigurationen")))
        << ui.messages.first().toStdString();
    EXPECT_EQ(listed(), (QStringList{"100001", "200002", "300003"}));
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(state().gstrFabrikNr, QStringLiteral("200002"));
    EXPECT_TRUE(state().gblnLoadChosen);
}

TEST_F(LoadDialog, HeaderClicksAlternateTheDirectionAcrossColumnsAndOpenings)
{
    StoredConfig extra;
    extra.fabrikNr = QStringLiteral("000050");
    extra.date = at(3, 3, 2022);
    extra.bearbeiter = QStringLiteral("Bernd");
    // Stored before open(), as the dialog reads its list on opening. The number is the lowest and
    // the date the oldest, so the row leads both of these ascending orders.
    store(extra);
    // One direction flag for the dialog, kept from one opening to the next: whichever way the
    // first click here sorts, every later click sorts the other way.
    const auto expect = [this](bool ascending, QStringList ascendingOrder) {
        if (!ascending)
            std::reverse(ascendingOrder.begin(), ascendingOrder.end());
        EXPECT_EQ(listed(), ascendingOrder);
    };
    open();
    clickHeader(grid->horizontalHeader(), ColFabrikNr);
    // Ascending puts 000050 on top, descending 300003, so the top row tells which way the first
    // click went.
    const bool first = listed().first() == QStringLiteral("000050");
    expect(first, {"000050", "100001", "200002", "300003"});
    clickHeader(grid->horizontalHeader(), ColFabrikNr);
    expect(!first, {"000050", "100001", "200002", "300003"});
    // The next column goes on alternating; the Null editor sorts first.
    clickHeader(grid->horizontalHeader(), ColBearbeiter);
    expect(first, {"300003", "000050", "100001", "200002"});
    // Dates sort by time, not by the text the list shows.
    clickHeader(grid->horizontalHeader(), ColDatum2);
    // By time, 2022 comes first and 100001 of March 2024 last. Sorted as text, 01.12.2023 would
    // lead instead and 20.01.2024 would end the list.
    expect(!first, {"000050", "200002", "300003", "100001"});

    // Opened again: the first click carries on from the last one of the previous opening.
    open();
    clickHeader(grid->horizontalHeader(), ColFabrikNr);
    // The four clicks before were an even number, so the fifth sorts the same way as the first.
    expect(first, {"000050", "100001", "200002", "300003"});
}

TEST_F(LoadDialog, TheSelectionFollowsItsRowThroughASort)
{
    open();
    clickRow(grid, rowOf(QStringLiteral("100001")));
    // The direction flag is kept across openings (and so across tests): a second click when the
    // first sorted ascending, which leaves the row where it was.
    clickHeader(grid->horizontalHeader(), ColFabrikNr);
    // Of the three rows, 100001 is row 2 only in descending order. In ascending order it stays row
    // 0, and a selection that ignored the sort would go unnoticed.
    if (rowOf(QStringLiteral("100001")) != 2)
        clickHeader(grid->horizontalHeader(), ColFabrikNr);
    ASSERT_EQ(rowOf(QStringLiteral("100001")), 2);
    EXPECT_EQ(grid->selectionModel()->selectedRows().value(0).row(), 2);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(state().gstrFabrikNr, QStringLiteral("100001"));
}

// A row to choose and what OK has to leave in the shared state for it: the changed date as the
// list shows it and the firmware as a number.
struct HandOverCase {
    const char *fabrikNr;
    const char *date;
    qint64 firmware;
};

class LoadHandOver : public LoadDialog, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(LoadHandOver, OkHandsOverTheSelectedRow)
{
    const HandOverCase &c = GetParam();
    open();
    // Another row first: what counts is the row selected when OK is pressed.
    clickRow(grid, rowOf(QStringLiteral("100001")) == 0 ? 1 : 0);
    clickRow(grid, rowOf(QString::fromLatin1(c.fabrikNr)));
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(state().gstrFabrikNr, QString::fromLatin1(c.fabrikNr));
    EXPECT_EQ(state().gstrKonfigDatum, QString::fromLatin1(c.date));
    EXPECT_EQ(state().glngKonfigFirmware, c.firmware);
    EXPECT_TRUE(state().gblnLoadChosen);
}

// The number is made of the digits of the stored firmware text: V1.23 gives 123, 4711 stays 4711
// and an empty text gives 0.
INSTANTIATE_TEST_SUITE_P(Firmware, LoadHandOver,
                         ::testing::Values(HandOverCase{"100001", "05.03.2024 10:00:00", 123},
                                           HandOverCase{"200002", "01.12.2023 10:00:00", 0},
                                           HandOverCase{"300003", "20.01.2024 10:00:00", 4711}));

TEST_F(LoadDialog, AKeyboardMoveChangesTheRowThatOkHandsOver)
{
    open();
    clickRow(grid, 0);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(state().gstrFabrikNr, listed().at(1));
}

TEST_F(LoadDialog, CancelAfterAnEarlierOkHandsNothingOver)
{
    open();
    clickRow(grid, 0);
    QTest::mouseClick(ok, Qt::LeftButton);
    // Copies of the key left by the first OK. The second opening selects row 2 instead of row 0,
    // so a hand-over on closing would change the key.
    const auto key =
        std::make_tuple(state().gstrFabrikNr, state().gstrKonfigDatum, state().glngKonfigFirmware);
    open();
    EXPECT_FALSE(state().gblnLoadChosen);
    clickRow(grid, 2);
    dialog->close();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(state().gblnLoadChosen);
    EXPECT_EQ(std::make_tuple(state().gstrFabrikNr, state().gstrKonfigDatum, state().glngKonfigFirmware),
              key);
}

TEST_F(LoadDialog, DeleteRemovesTheWholeConfigurationFromEveryTable)
{
    open();
    ASSERT_GT(rowsOf(QStringLiteral("200002")), 10);
    const int others = rowsOf(QStringLiteral("100001"));
    clickRow(grid, rowOf(QStringLiteral("200002")));
    ui.answers = {MsgAnswer::Yes};
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first(),
              QStringLiteral("Bitte beachten Sie: Möchten Sie die Konfiguration löschen?"));
    EXPECT_EQ(rowsOf(QStringLiteral("200002")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("100001")), others);
    EXPECT_EQ(listed(), (QStringList{"100001", "300003"}));
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblCaption"))->text(),
              QStringLiteral("Anzahl der Konfigurationen: 2"));
    EXPECT_FALSE(ok->isEnabled());
}

struct DeleteQuestionCase {
    const char *name;
    const char *schreibschutz; // SQL value
    bool protectedQuestion;
};

class LoadDeleteQuestion : public LoadDialog, public ::testing::WithParamInterface<DeleteQuestionCase> {};

// No answer scripted: the box answers as Enter would, with its default button.
TEST_P(LoadDeleteQuestion, EnterKeepsEverything)
{
    const auto &c = GetParam();
    // The value is put into the statement as SQL text and not bound, so that NULL arrives as a
    // real Null; the factory number is bound as a parameter.
    state().gconDB.run(QStringLiteral("UPDATE tblKonfigurationen SET Schreibschutz = %1 WHERE Fabrik_Nr = ?")
                           .arg(QString::fromLatin1(c.schreibschutz)),
                       QStringLiteral("100001"));
    const int rows = rowsOf(QStringLiteral("100001"));
    open();
    clickRow(grid, rowOf(QStringLiteral("100001")));
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.defaults, QList<MsgAnswer>{MsgAnswer::No});
    EXPECT_EQ(ui.messages.first().contains(QStringLiteral("Schreibgeschützt")), c.protectedQuestion);
    EXPECT_EQ(rowsOf(QStringLiteral("100001")), rows);
    EXPECT_EQ(listed().size(), 3);
}

// -1 is the protected value. Null counts as unprotected, yet the question is still asked.
INSTANTIATE_TEST_SUITE_P(Protection, LoadDeleteQuestion,
                         ::testing::Values(DeleteQuestionCase{"Protected", "-1", true},
                                           DeleteQuestionCase{"Unprotected", "0", false},
                                           DeleteQuestionCase{"NullStillAsks", "NULL", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LoadDialog, AFailingDeleteRemovesNothing)
{
    // The last area table refuses, after the others have been emptied inside the transaction.
    state().gconDB.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tblKon_Uhr BEGIN "
                                             "SELECT RAISE(ABORT, 'locked by test'); END;"));
    // Counted over the header and area tables, so the same count afterwards shows that the rows
    // already deleted came back with the transaction.
    const int rows = rowsOf(QStringLiteral("100001"));
    open();
    clickRow(grid, rowOf(QStringLiteral("100001")));
    ui.answers = {MsgAnswer::Yes};
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.messages.at(1).contains(QStringLiteral("locked by test")));
    EXPECT_EQ(rowsOf(QStringLiteral("100001")), rows);
    EXPECT_EQ(listed().size(), 3);
}

// Another program holds the database locked. One box says why (error number, CR LF, the description
// naming the file) and that nothing was loaded, and no dialog shows; once the other program lets go, it
// opens as usual. (Mended: a box for each list it could not read, then the dialog half built, with raw
// column names, empty search lists and no configurations.)
TEST_F(LoadDialog, AStoreAnotherProgramHoldsLockedOpensNoDialogButOneBox)
{
    state().gblnLoadChosen = true; // an earlier choice: the opening clears it
    test::HeldLocked locked(dbPath);
    bool shown = false;
    QTimer watch; // a dialog that did open is closed again, so the test cannot hang on it
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    // Every 20 ms the timer looks for a modal dialog; it can fire in the dialog's own event loop
    // while showLoadDialog has not yet returned.
    watch.start(20);
    showLoadDialog(nullptr);
    watch.stop();
    locked.release();

    EXPECT_FALSE(shown);
    EXPECT_FALSE(state().gblnLoadChosen);
    ASSERT_EQ(ui.messages.size(), 1);
    const QString box = ui.messages.first();
    EXPECT_TRUE(box.startsWith(QStringLiteral("5\r\n"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("gesperrt")));
    EXPECT_TRUE(box.contains(QDir::toNativeSeparators(dbPath)));
    EXPECT_TRUE(box.endsWith(nothingLoadedText()));

    ui.messages.clear();
    open();
    EXPECT_TRUE(dialog->listRead());
    EXPECT_EQ(listed().size(), 3);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(LoadDialog, DeletingTheLastRowDisablesListSearchAndOk)
{
    // Model 2 has the single configuration 400004. Once it is gone there is nothing left to
    // search, so the search group is disabled with the list.
    state().gintIndicatorID = 2;
    open();
    ASSERT_EQ(listed(), QStringList{"400004"});
    clickRow(grid, 0);
    ui.answers = {MsgAnswer::Yes};
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(rowsOf(QStringLiteral("400004")), 0);
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(QStringLiteral("fraSuchen"))->isEnabled());
}

TEST_F(LoadDialog, DeletingTheLastFoundRowKeepsTheSearchForTheOthers)
{
    open();
    chooseField(0, 3);
    typeText(0, QStringLiteral("brien"));
    clickRow(grid, 0);
    ui.answers = {MsgAnswer::Yes};
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_FALSE(grid->isEnabled());
    // The list is empty only because of the search; 100001 and 300003 still exist, so the search
    // stays usable.
    EXPECT_TRUE(child<QGroupBox>(QStringLiteral("fraSuchen"))->isEnabled());
    typeText(0, QString());
    // Of the two left, the empty text on the editor field finds 100001 only, because 300003 has a
    // Null editor.
    EXPECT_EQ(listed(), QStringList{"100001"});
}

TEST_F(LoadDialog, DoubleClickShowsTheRowInTheDetailsViewer)
{
    QString seen;
    setConfigDetailsViewer([&](QWidget *window, QTableView *view) {
        EXPECT_EQ(window, dialog.get());
        seen = view->model()->index(view->currentIndex().row(), ColFabrikNr).data().toString();
    });
    open();
    // No row is selected on opening, so the viewer sees 300003 only if the first click has moved
    // the current index to row 2.
    const QRect r = grid->visualRect(grid->model()->index(2, ColFabrikNr));
    // A double click as the system delivers it: press, release, then the double click.
    const auto doubleClick = [&] {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    };
    doubleClick();
    EXPECT_EQ(seen, QStringLiteral("300003"));
    EXPECT_TRUE(ok->isEnabled());
    // Takes the viewer away before the test ends, since its lambda refers to the local variable
    // seen. The next double click then has to leave the dialog open without a viewer.
    setConfigDetailsViewer({});
    doubleClick();
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(LoadDialog, ResizingGrowsTheListAndMovesTheButtons)
{
    open();
    const QRect list = grid->geometry();
    const QPoint okAt = ok->pos();
    dialog->resize(dialog->width() + 100, dialog->height() + 60);
    // The whole growth goes to the list, 100 in width and 60 in height, and the button moves by
    // the same amounts, so its distance to the corner stays.
    EXPECT_EQ(grid->width(), list.width() + 100);
    EXPECT_EQ(grid->height(), list.height() + 60);
    EXPECT_EQ(ok->pos(), okAt + QPoint(100, 60));
    // 100 by 100 is below the minimum, and Qt then takes the minimum size instead.
    dialog->resize(100, 100);
    EXPECT_EQ(dialog->size(), dialog->minimumSize());
}

} // namespace
