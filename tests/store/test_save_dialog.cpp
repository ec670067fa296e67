/*
 * Drives the save dialog through its real widgets and checks the outcome in three places: what the
 * widgets show, what the database holds, and what the shared application state says afterwards.
 * Tests put state, settings and stored rows in place before calling open(), because the dialog
 * chooses its mode and proposals from them as it comes up. Message boxes go to a headless host,
 * which records their texts and answers questions from a script. Most tests then type or click,
 * press OK and look for the row by its factory number. The last test covers the splitting of pick
 * lists without a dialog.
 */
#include "core/SettingsKeys.h"
#include "store/ConfigList.h"
#include "store/frmKonfigurationSpeichern.h"
#include "tests/BadFiles.h"
#include "tests/store/StoreTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

using namespace sv;
using namespace sv::test;

namespace {

// Starts with a current key in the state but no stored row for it; a test that needs the row calls
// storeCurrent(). The board number 009999 differs from the 004242 of the stored row, so a test can
// tell which of the two sources the dialog used.
class SaveDialog : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        auto &s = state();
        s.gstrFabrikNr = QStringLiteral("654321");
        s.gstrKonfigDatum = QStringLiteral("01.02.2024 08:00:00");
        s.gstrPlatinenNr = QStringLiteral("009999");
    }

    // Kept out of SetUp() so that a test can change state, settings and rows first. Until it has
    // run, dialog is null and none of the accessors below may be called.
    void open()
    {
        dialog = std::make_unique<frmKonfigurationSpeichern>();
        dialog->show();
    }
    // Looks a widget up by object name and type. A name or type that does not match gives null,
    // which the callers use unchecked, so renaming a widget in the dialog has to be followed here.
    template <typename T> T *child(const QString &name) { return dialog->findChild<T *>(name); }
    QLineEdit *nr() { return child<QLineEdit>(QStringLiteral("txtFabrikationsnummer")); }
    QPushButton *ok() { return child<QPushButton>(QStringLiteral("cmdOK")); }
    QRadioButton *overwrite() { return child<QRadioButton>(QStringLiteral("optSpeichern")); }
    QComboBox *editor() { return child<QComboBox>(QStringLiteral("cboBearbeiter")); }
    // Without a position QTest clicks the centre, which in a check box or radio button wider than
    // its text can miss the part that reacts. A point near the left edge avoids that.
    static void click(QAbstractButton *b)
    {
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }

    // The current configuration as stored: 654321 of 01.02.2024 08:00, protected.
    void storeCurrent(int writeProtect = -1)
    {
        StoredConfig c;
        c.fabrikNr = QStringLiteral("654321");
        c.date = at(1, 2, 2024, 8);
        c.bearbeiter = QStringLiteral("Bernd");
        c.vorgang = QStringLiteral("Service");
        c.bemerkungen = QStringLiteral("Waage 3");
        c.platinenNr = QStringLiteral("004242");
        c.writeProtect = writeProtect;
        store(c);
        // Sets the creation date apart from the key date: Datum_1 becomes 2020 while the key stays
        // at 2024. With equal dates the overwrite test could not see which of them was kept.
        state().gconDB.run(
            QStringLiteral("UPDATE tblKonfigurationen SET Datum_1 = '2020-06-15 09:30:00' WHERE "
                           "Fabrik_Nr = '654321'"));
    }
    // The column name is put into the SQL text because a placeholder can stand for a value but not
    // for a name; the factory number is bound as usual.
    QVariant header(const QString &column, const QString &fabrikNr)
    {
        return state().gconDB.scalar(
            QStringLiteral("SELECT %1 FROM tblKonfigurationen WHERE Fabrik_Nr = ?").arg(column), fabrikNr);
    }

    std::unique_ptr<frmKonfigurationSpeichern> dialog;
};

// A save while another program holds the database locked keeps its box (the save's own, saying that
// nothing was saved); nothing is stored and the dialog stays open for another try.
TEST_F(SaveDialog, ASaveWhileAnotherProgramHoldsTheDatabaseLockedKeepsItsBox)
{
    open();
    nr()->setText(QStringLiteral("777777"));
    test::HeldLocked locked(dbPath);
    click(ok());
    // The lock has to go before headerRows() reads the same database below, and before the first
    // ASSERT can leave the test.
    locked.release();
    // ASSERT rather than EXPECT, because first() must not be called on an empty list.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().contains(QStringLiteral("gesperrt")))
        << ui.messages.first().toStdString();
    EXPECT_TRUE(ui.messages.first().contains(QStringLiteral("Es wurde nichts gespeichert.")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(headerRows(QStringLiteral("777777")), 0);
}

// The row for the current key is stored, so it is the fresh-from-device flag alone that rules out
// overwriting. The flag also decides the source of the fields: the board number is the state's
// 009999, not the stored 004242, and the stored editor Bernd is not proposed.
TEST_F(SaveDialog, AfterAReadFromTheDeviceOnlyANewSaveIsOffered)
{
    storeCurrent();
    state().gblnFreshFromDevice = true;
    open();
    EXPECT_FALSE(overwrite()->isEnabled());
    EXPECT_EQ(nr()->text(), QStringLiteral("654321"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtPlatinenNr"))->text(), QStringLiteral("009999"));
    EXPECT_FALSE(child<QLineEdit>(QStringLiteral("txtPlatinenNr"))->isEnabled());
    EXPECT_EQ(editor()->currentText(), QString());
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("chkSchreibgeschuetzt"))->isChecked());
}

// With neither the flag nor a stored row, the board number falls back to 000000; the state's
// 009999 is not shown.
TEST_F(SaveDialog, ACurrentKeyWithoutStoredRowCannotBeOverwritten)
{
    open();
    EXPECT_FALSE(overwrite()->isEnabled());
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtPlatinenNr"))->text(), QStringLiteral("000000"));
}

TEST_F(SaveDialog, TheWorkingCopyIsNoConfigurationToOverwrite)
{
    state().gstrFabrikNr = RowWorkingCopy;
    state().gstrKonfigDatum = regionalDateText(RowSpecialDate());
    open();
    EXPECT_FALSE(overwrite()->isEnabled());
    // Nothing has been typed, so this checks that the dialog refuses the values it came up with by
    // itself.
    click(ok());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(ui.messages.size(), 1);
}

TEST_F(SaveDialog, ShowsTheStoredCurrentConfiguration)
{
    storeCurrent(0);
    open();
    EXPECT_TRUE(overwrite()->isEnabled());
    EXPECT_EQ(editor()->currentText(), QStringLiteral("Bernd"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboVorgang"))->currentText(), QStringLiteral("Service"));
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("txtBemerkungen"))->toPlainText(),
              QStringLiteral("Waage 3"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtPlatinenNr"))->text(), QStringLiteral("004242"));
    // Opening the dialog also writes: the board number of the stored row replaces the 009999 that
    // SetUp() put into the state.
    EXPECT_EQ(state().gstrPlatinenNr, QStringLiteral("004242"));
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("chkSchreibgeschuetzt"))->isChecked());
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblBearbeiter"))->toolTip(),
              QStringLiteral("Rechte Maustaste: Liste der Bearbeiter bearbeiten"));
}

// Choosing to overwrite a protected configuration raises a question, and No undoes the choice. The
// typed 111 is lost on the way: the number field comes back enabled, but with the current 654321.
TEST_F(SaveDialog, NoToTheProtectionQuestionReturnsToANewSave)
{
    storeCurrent();
    open();
    nr()->setText(QStringLiteral("111"));
    // The answer must be scripted before the click, since the question is asked and answered while
    // the click is being handled.
    ui.answers = {MsgAnswer::No};
    click(overwrite());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first(),
              QStringLiteral("Bitte beachten Sie: Die Konfiguration ist Schreibgeschützt.\r\n\r\n"
                             "Möchten Sie den Schreibschutz aufheben?"));
    EXPECT_EQ(dialog->saveMode(), SaveNew);
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("optSpeichernUnter"))->isChecked());
    EXPECT_TRUE(nr()->isEnabled());
    EXPECT_EQ(nr()->text(), QStringLiteral("654321"));
}

TEST_F(SaveDialog, SavesANewConfigurationWithWhatWasEntered)
{
    state().gblnFreshFromDevice = true;
    state().gstrFirmware = QStringLiteral("V2.05");
    open();
    // The field opens with a number already in it, and the keys typed next would be added to that.
    nr()->clear();
    // Typed key by key so that the field can drop what is not a digit: of 12a3-4.5 the letter, the
    // hyphen and the point go, and 12345 is left.
    QTest::keyClicks(nr(), QStringLiteral("12a3-4.5"));
    EXPECT_EQ(nr()->text(), QStringLiteral("12345"));
    QTest::keyClicks(editor()->lineEdit(), QStringLiteral("Carla"));
    child<QPlainTextEdit>(QStringLiteral("txtBemerkungen"))->setPlainText(QStringLiteral("neu"));
    // After a read from the device the box starts out checked, so one click clears it and
    // Schreibschutz is expected to be 0 below.
    click(child<QCheckBox>(QStringLiteral("chkSchreibgeschuetzt")));
    // The stored date is the moment of the save, to the second: however long the save takes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    click(ok());
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(header(QStringLiteral("Bearbeiter"), QStringLiteral("12345")).toString(),
              QStringLiteral("Carla"));
    EXPECT_EQ(header(QStringLiteral("Bemerkungen"), QStringLiteral("12345")).toString(),
              QStringLiteral("neu"));
    EXPECT_EQ(header(QStringLiteral("Platinen_ID"), QStringLiteral("12345")).toString(),
              QStringLiteral("009999"));
    EXPECT_EQ(header(QStringLiteral("Schreibschutz"), QStringLiteral("12345")).toInt(), 0);
    EXPECT_EQ(header(QStringLiteral("Freigabe"), QStringLiteral("12345")).toInt(), 0);
    EXPECT_EQ(header(QStringLiteral("Firmware"), QStringLiteral("12345")).toString(),
              QStringLiteral("V2.05"));
    // A bound well above one shows that the save wrote more than the header row.
    EXPECT_GT(rowsOf(QStringLiteral("12345")), 10);

    // A new configuration gets the same moment as creation date and as key date; the two part when
    // it is overwritten later.
    const QString datum = header(QStringLiteral("Datum_2"), QStringLiteral("12345")).toString();
    EXPECT_EQ(header(QStringLiteral("Datum_1"), QStringLiteral("12345")).toString(), datum);
    // A successful save makes the new row the current configuration: key, window caption and the
    // fresh-from-device flag all change together.
    EXPECT_EQ(state().gstrFabrikNr, QStringLiteral("12345"));
    EXPECT_EQ(state().gstrKonfigDatum, configDateText(datum));
    // The second of slack on either side is needed because the stored date has no fraction: a save
    // begun at 10:00:00.7 may be stored as 10:00:00, which would otherwise count as earlier than
    // its own start.
    EXPECT_GE(parseDateText(datum), before);
    EXPECT_LE(parseDateText(datum), after);
    EXPECT_EQ(ui.mainCaption(),
              QStringLiteral("Zerlo-Surtavel  [ID-12345 vom ") + configDateText(datum) + QStringLiteral("]"));
    EXPECT_FALSE(state().gblnFreshFromDevice);
}

TEST_F(SaveDialog, OverwriteKeepsTheCreationDateAndMovesTheKey)
{
    storeCurrent();
    // Counted before the save and compared after it: rows left behind under the old date would
    // make the total grow, lost ones would make it shrink.
    const int rows = rowsOf(QStringLiteral("654321"));
    open();
    click(overwrite()); // scripted Yes: the protection stays as checked
    // Overwriting keeps the factory number, so its field is locked in this mode.
    EXPECT_FALSE(nr()->isEnabled());
    editor()->setEditText(QStringLiteral("Dora"));
    click(ok());
    // The message list cannot be expected to be empty here, as the protection question is recorded
    // in it too.
    ASSERT_EQ(dialog->result(), QDialog::Accepted) << ui.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(headerRows(QStringLiteral("654321")), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("654321")), rows);
    EXPECT_EQ(header(QStringLiteral("Datum_1"), QStringLiteral("654321")).toString(),
              QStringLiteral("2020-06-15 09:30:00"));
    // The key date moves to the time of the save while Datum_1 stays in 2020. The state's date has
    // to follow, or the current key would point to a row that no longer exists.
    EXPECT_NE(header(QStringLiteral("Datum_2"), QStringLiteral("654321")).toString(),
              QStringLiteral("2024-02-01 08:00:00"));
    EXPECT_EQ(header(QStringLiteral("Bearbeiter"), QStringLiteral("654321")).toString(),
              QStringLiteral("Dora"));
    EXPECT_EQ(header(QStringLiteral("Schreibschutz"), QStringLiteral("654321")).toInt(), -1);
    EXPECT_NE(state().gstrKonfigDatum, QStringLiteral("01.02.2024 08:00:00"));
}

class SaveRefusesNumber : public SaveDialog, public ::testing::WithParamInterface<const char *> {};

TEST_P(SaveRefusesNumber, TheDialogStaysOpenAndNothingIsSaved)
{
    state().gblnFreshFromDevice = true;
    open();
    // setText() does not pass through key events, so characters that typing would drop reach the
    // check made on OK.
    nr()->setText(QString::fromLatin1(GetParam()));
    click(ok());
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().contains(QStringLiteral("1 bis 6 Ziffern")));
    // This test stores no configuration itself, so the 8 rows come with the fixture's database;
    // the number must be adapted if that content changes.
    EXPECT_EQ(state().gconDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tblKonfigurationen")).toInt(), 8);
    EXPECT_EQ(state().gstrFabrikNr, QStringLiteral("654321"));
    EXPECT_TRUE(state().gblnFreshFromDevice);
}

// Covers the length limit, with seven digits being refused and not cut to six, as well as a space
// between digits and a text of the permitted length without a single digit.
INSTANTIATE_TEST_SUITE_P(FactoryNumbers, SaveRefusesNumber,
                         ::testing::Values("", "1234567", "12 34", "@@@@@@"));

TEST_F(SaveDialog, AFailedSaveKeepsTheDialogOpenAndChangesNothing)
{
    state().gblnFreshFromDevice = true;
    // Makes the save fail at one of its tables. In SQLite, RAISE(ABORT) undoes just the failing
    // statement, so rows written by earlier statements would stay unless the save rolls its whole
    // transaction back; the row count of 0 below checks that.
    state().gconDB.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblKon_Uhr BEGIN "
                                             "SELECT RAISE(ABORT, 'disk says no'); END;"));
    // A known caption makes it visible if the failed save changes the title anyway.
    ui.setMainCaption(QStringLiteral("before"));
    open();
    nr()->setText(QStringLiteral("777"));
    click(ok());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 0);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().startsWith(QStringLiteral("Konfiguration speichern: ")))
        << ui.messages.first().toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("777")), 0);
    EXPECT_EQ(state().gstrFabrikNr, QStringLiteral("654321"));
    EXPECT_EQ(state().gstrKonfigDatum, QStringLiteral("01.02.2024 08:00:00"));
    EXPECT_TRUE(state().gblnFreshFromDevice);
    EXPECT_EQ(ui.mainCaption(), QStringLiteral("before"));
}

// OK clicked again while its save still runs (a double click: the save looks at the line and paints
// its progress in between) saves once, closes the dialog and names no failure: the second save of the
// same key once refused the first as existing and said that nothing was saved.
TEST_F(SaveDialog, ASecondOkWhileTheSaveRunsSavesOnce)
{
    // Uses the progress report as a way into the running save: the first report runs the stored
    // function, which presses OK a second time from inside the first click.
    struct ClickedDuringTheSave : HeadlessUiHost {
        std::function<void()> once;
        void setProgressValue(int value) override
        {
            HeadlessUiHost::setProgressValue(value);
            // The function is taken out before it is called. Otherwise progress reported during
            // the nested click would call it again, without end.
            if (auto click = std::exchange(once, {}))
                click();
        }
    } host;
    // From here messages arrive at this host and not at the fixture's ui, so the checks below read
    // host.messages.
    setUiHost(&host);
    open();
    nr()->setText(QStringLiteral("777777"));
    host.once = [this] { click(ok()); };
    click(ok());
    // An empty function proves that progress was reported and the second click took place; without
    // this the test could pass having tested nothing.
    EXPECT_FALSE(host.once);
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(headerRows(QStringLiteral("777777")), 1);
}

struct ReplicationCase {
    int setting;
    bool frameShown;
    // False when the question is shown without a preset answer: OK then waits until one is chosen.
    bool okEnabled;
    int checked; // -1 none, else the Option1 index
};

class SaveReplication : public SaveDialog, public ::testing::WithParamInterface<ReplicationCase> {};

TEST_P(SaveReplication, TheQuestionFollowsTheSetting)
{
    const auto &c = GetParam();
    state().gbytReplication = c.setting;
    open();
    auto *frame = child<QGroupBox>(QStringLiteral("fraReplicFree"));
    EXPECT_EQ(frame->isVisible(), c.frameShown);
    EXPECT_EQ(ok()->isEnabled(), c.okEnabled);
    EXPECT_EQ(child<QRadioButton>(QStringLiteral("Option1_1"))->isChecked(), c.checked == 1);
    EXPECT_EQ(child<QRadioButton>(QStringLiteral("Option1_0"))->isChecked(), c.checked == 0);
    // Without replication the dialog gives the question's room back.
    EXPECT_EQ(ok()->y() < frame->geometry().bottom(), !c.frameShown);
    // The window shrinks along with the button: fewer than 30 pixels may remain below OK in both
    // layouts.
    EXPECT_LT(dialog->height() - ok()->geometry().bottom(), 30);
}

// Setting 0 hides the question, 1 asks with no answer preset, 2 presets Option1_1 and 3 presets
// Option1_0.
INSTANTIATE_TEST_SUITE_P(Settings, SaveReplication,
                         ::testing::Values(ReplicationCase{0, false, true, -1},
                                           ReplicationCase{1, true, false, -1},
                                           ReplicationCase{2, true, true, 1},
                                           ReplicationCase{3, true, true, 0}));

TEST_F(SaveDialog, AnAnsweredReplicationQuestionWritesTheReplicaToo)
{
    state().gbytReplication = 1;
    state().gstrReplicaPath = copyTemplate(dir, QStringLiteral("Replica.mdb"));
    state().gblnFreshFromDevice = true;
    open();
    nr()->setText(QStringLiteral("5150"));
    click(child<QRadioButton>(QStringLiteral("Option1_1")));
    // Setting 1 opens with OK disabled, so this shows that answering the question releases it.
    ASSERT_TRUE(ok()->isEnabled());
    click(ok());
    ASSERT_EQ(dialog->result(), QDialog::Accepted) << ui.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(header(QStringLiteral("Freigabe"), QStringLiteral("5150")).toInt(), -1);
    // Opened as a database of its own, because the checks through gconDB see the main one and say
    // nothing about the replica.
    auto replica = db::Database::open(state().gstrReplicaPath);
    EXPECT_EQ(
        replica.scalar(QStringLiteral("SELECT COUNT(*) FROM tblKonfigurationen WHERE Fabrik_Nr = '5150'"))
            .toInt(),
        1);
}

TEST_F(SaveDialog, TypeAheadCompletesToTheFirstMatchingEntry)
{
    // A pick list is kept in one setting, its entries separated by CR LF, so this gives the two
    // entries checked below.
    writeSetting(key::Editor, QStringLiteral("Anna\r\nBernd"));
    open();
    ASSERT_EQ(editor()->count(), 2);
    QLineEdit *edit = editor()->lineEdit();
    edit->setFocus();
    // The key arrives as a small b and still matches Bernd. The completed part, ernd, is selected
    // so that the next key replaces it.
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(edit->text(), QStringLiteral("Bernd"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("ernd"));
    QTest::keyClick(edit, Qt::Key_X);
    // Bernd was no more than a proposal: once x fits no entry, the typed letters return in their
    // own case, giving bx and not Bx.
    EXPECT_EQ(edit->text(), QStringLiteral("bx"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_TRUE(edit->selectedText().isEmpty());
}

// The editor and process boxes propose the names of the stored configuration; however the focus comes
// to one (the dialog opening on it, a click, the Tab key), the first key typed replaces the name
// instead of running into it.
TEST_F(SaveDialog, TheFirstKeyTypedReplacesAProposedName)
{
    storeCurrent();
    open();
    // Keyboard focus is given to widgets of the active window, so the focus checks would be
    // unreliable before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QComboBox *process = child<QComboBox>(QStringLiteral("cboVorgang"));
    ASSERT_EQ(editor()->currentText(), QStringLiteral("Bernd"));
    ASSERT_EQ(process->currentText(), QStringLiteral("Service"));
    // The dialog opens on the editor's box.
    // The list or its text box holds the focus.
    auto focusIn = [](QComboBox *box) {
        return QApplication::focusWidget() == box || QApplication::focusWidget() == box->lineEdit();
    };
    ASSERT_TRUE(focusIn(editor()));

    struct Case {
        const char *how;
        std::function<void(QComboBox *box)> focus;
    };
    auto *remarks = child<QPlainTextEdit>(QStringLiteral("txtBemerkungen"));
    // The first case does nothing because open() has already brought the focus; the loop
    // recognises it by its address, so it must stay first.
    const Case cases[] = {
        {"the dialog opening on it", [](QComboBox *) {}},
        {"a click",
         [](QComboBox *box) {
             QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, box->lineEdit()->rect().center());
         }},
        {"the Tab key",
         [&](QComboBox *box) {
             // The editor's box comes before the process's in the dialog's order.
             QLineEdit *other = (box == editor() ? process : editor())->lineEdit();
             other->setFocus(Qt::OtherFocusReason);
             // Starting from the other box, Backtab leads back to the editor's box and Tab leads
             // on to the process's.
             QTest::keyClick(other, box == editor() ? Qt::Key_Backtab : Qt::Key_Tab);
         }},
    };
    for (QComboBox *box : {editor(), process}) {
        for (const Case &c : cases) {
            if (box == process && &c == &cases[0])
                continue; // the dialog opens on the editor's box
            SCOPED_TRACE(std::string(box->objectName().toStdString()) + ", " + c.how);
            const QString proposed = box->currentText();
            if (&c != &cases[0]) {
                // The focus is moved away first, so that the click or the Tab key really brings it
                // into the box again.
                remarks->setFocus(Qt::OtherFocusReason);
                ASSERT_TRUE(QTest::qWaitFor([&] { return remarks->hasFocus(); }, 5000));
                c.focus(box);
            }
            QLineEdit *edit = box->lineEdit();
            // Waits for the selection as well as the focus, since the name may be selected a
            // moment after the focus arrives.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return focusIn(box) && edit->selectedText() == proposed; }, 5000))
                << "selected: " << edit->selectedText().toStdString();
            // Two keys are needed: an unselected name would give Bernd77, and selecting again
            // after every key would leave a single 7.
            QTest::keyClicks(edit, QStringLiteral("77"));
            EXPECT_EQ(box->currentText(), QStringLiteral("77"));
            // Puts the name back, because the next case takes its proposal from the current text.
            box->setEditText(proposed);
        }
    }
}

TEST_F(SaveDialog, ThePickListEditorStoresTheListWhenItCloses)
{
    writeSetting(key::Process, QStringLiteral("Eichung"));
    open();
    auto *label = child<QLabel>(QStringLiteral("lblVorgang"));
    QTest::mouseClick(label, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    auto *menu = child<QMenu>(QStringLiteral("mnuPopUp"));
    ASSERT_TRUE(menu->isVisible());
    menu->actions().first()->trigger();
    // trigger() runs the action without closing the menu as a user's click would, so the menu is
    // hidden by hand.
    menu->hide();
    auto *panel = child<QFrame>(QStringLiteral("fraPopUpMenu"));
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Liste bearbeiten"));

    auto *list = child<QListWidget>(QStringLiteral("grdDataEdit"));
    ASSERT_EQ(list->count(), 1);
    // An empty entry first, then A, an empty one and B: the leading empty one is not stored.
    list->setCurrentRow(0);
    list->currentItem()->setText(QString());
    // The new button opens an entry for typing inside the list; the keys go to whichever child of
    // the list has the focus, and Return commits the text.
    const auto add = [&](const QString &text) {
        click(child<QPushButton>(QStringLiteral("cmdNew1")));
        QTest::keyClicks(list->focusWidget(), text);
        QTest::keyClick(list->focusWidget(), Qt::Key_Return);
    };
    add(QStringLiteral("A"));
    add(QString());
    add(QStringLiteral("B"));
    add(QStringLiteral("weg"));
    // Deletes the entry added last, weg, which leaves four: an empty one, A, an empty one and B.
    click(child<QPushButton>(QStringLiteral("cmdDelete1")));
    ASSERT_EQ(list->count(), 4);
    // Edits stay in the panel while it is open; the setting still has its old content.
    EXPECT_EQ(readSetting(key::Process), QStringLiteral("Eichung"));

    // Despite its name this button closes the panel and stores the list. The dialog itself stays
    // open.
    click(child<QPushButton>(QStringLiteral("cmdCancel")));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Konfiguration speichern"));
    EXPECT_EQ(readSetting(key::Process), QStringLiteral("A\r\n\r\nB"));
    auto *box = child<QComboBox>(QStringLiteral("cboVorgang"));
    // The box takes over all four entries including the leading empty one, which is why A is at
    // index 1, while the setting holds three.
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemText(1), QStringLiteral("A"));
    EXPECT_EQ(splitPickList(readSetting(key::Process)), (QStringList{"A", "", "B"}));
}

// The counterpart to the test above: cmdAbbrechen closes the whole dialog, and the entry begun in
// the open panel is dropped with it.
TEST_F(SaveDialog, ClosingWithThePanelOpenKeepsTheStoredList)
{
    writeSetting(key::Editor, QStringLiteral("Anna"));
    open();
    QTest::mouseClick(child<QLabel>(QStringLiteral("lblBearbeiter")), Qt::RightButton, Qt::NoModifier,
                      QPoint(3, 3));
    child<QMenu>(QStringLiteral("mnuPopUp"))->actions().first()->trigger();
    click(child<QPushButton>(QStringLiteral("cmdNew1")));
    click(child<QPushButton>(QStringLiteral("cmdAbbrechen")));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(readSetting(key::Editor), QStringLiteral("Anna"));
}

TEST(PickList, LongEntriesAreCutToTheFieldLength)
{
    // An entry of 30 characters is cut to its first 25 and is neither refused nor split in two.
    EXPECT_EQ(splitPickList(QString(30, QLatin1Char('x'))), QStringList{QString(25, QLatin1Char('x'))});
    // An empty setting has to give no entries at all; a plain split would return one empty entry.
    EXPECT_TRUE(splitPickList(QString()).isEmpty());
}

} // namespace
