/*
 * Drives the start window frmLoadIndicator, in which the user picks an indicator model and presses
 * OK. Stored settings go in, the window is built and clicked, and the results are read from the
 * shared state, the recorded host messages and the files in a temporary folder. OK runs the
 * start-up, then the prepare callback while the window is still visible, then the show callback
 * once it is hidden; a failed start-up skips the prepare step. The last tests compare the start
 * picture with separately drawn images.
 */
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/UiHost.h"
#include "mainwindow/Pictures.h"
#include "mainwindow/frmLoadIndicator.h"
#include "tests/FixedBorder.h"
#include "tests/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

using namespace sv;

namespace {

// Settings store, SYSTEMDRIVE and program folder in a temporary folder, as on a first start.
class Chooser : public ::testing::Test {
protected:
    // Gives each test an empty settings store, a system drive without a database and a program
    // folder that holds just the template. The start-up reads these places when OK is pressed, so
    // they have to be in place before a test clicks it.
    void SetUp() override
    {
        resetSharedState();
        setUiHost(&host);
        SettingsStore::setLocation(tmp.filePath(QStringLiteral("settings")));
        drive = tmp.filePath(QStringLiteral("drive"));
        QDir().mkpath(drive);
        qputenv("SYSTEMDRIVE", drive.toUtf8());
        const QString program = tmp.filePath(QStringLiteral("program"));
        QDir().mkpath(program + QStringLiteral("/Resources"));
        QFile::copy(test::templatePath(), program + QStringLiteral("/Resources/Surtavel.mdb"));
        setProgramFolder(program);
    }
    // Runs before the fixture's members are destroyed. The shared state is reset while the
    // temporary folder still exists, and the host pointer is taken back before the host object
    // goes away.
    void TearDown() override
    {
        resetSharedState();
        setUiHost(nullptr);
        setProgramFolder(QString());
        qunsetenv("SYSTEMDRIVE");
    }

    // Options are numbered 0 to 3 by their place in the object name; the model an option stands
    // for is that index plus 1.
    static QRadioButton *option(frmLoadIndicator &f, int index)
    {
        return f.findChild<QRadioButton *>(QStringLiteral("Option1_%1").arg(index));
    }
    static QPushButton *ok(frmLoadIndicator &f)
    {
        return f.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    }
    // Gives the index of the ticked option, or -1 when none is ticked, as with a stored model
    // outside 1 to 4.
    static int checkedOption(frmLoadIndicator &f)
    {
        for (int i = 0; i < 4; ++i) {
            if (option(f, i)->isChecked())
                return i;
        }
        return -1;
    }

    QTemporaryDir tmp;
    HeadlessUiHost host;
    QString drive;
};

TEST_F(Chooser, PreselectsTheStoredModelAndEnablesOkOnlyForAModel)
{
    // The row without a setting has to come first: the store keeps its value from row to row, and
    // nothing removes it. A stored "3" ticks option 2, while "0" and "5" reach the shared state
    // but tick nothing.
    struct Case {
        const char *indicator; // nullptr: no setting
        int checked;
        int model;
        bool okEnabled;
    } cases[] = {{nullptr, 0, 1, true}, {"3", 2, 3, true}, {"0", -1, 0, false}, {"5", -1, 5, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.indicator ? c.indicator : "none");
        // Drops what the previous row left behind. The rows before "0" open the database, and
        // without the reset gconDB would still be open there.
        resetSharedState();
        if (c.indicator)
            SettingsStore::setValue(key::Indicator, QString::fromLatin1(c.indicator));
        frmLoadIndicator f;
        f.show();
        EXPECT_EQ(checkedOption(f), c.checked);
        EXPECT_EQ(state().gintIndicatorID, c.model);
        EXPECT_EQ(ok(f)->isEnabled(), c.okEnabled);
        // A disabled button ignores the click, so the rows without a model must leave the window
        // visible and the database closed.
        QTest::mouseClick(ok(f), Qt::LeftButton);
        EXPECT_EQ(f.isVisible(), !c.okEnabled) << "OK without a model starts nothing";
        EXPECT_EQ(state().gconDB.isOpen(), c.okEnabled);
    }
}

// From top to bottom the options stand in the order 2, 0, 1, 3, so the index says nothing about
// the position on the screen.
TEST_F(Chooser, QuintorIsTheTopOption)
{
    frmLoadIndicator f;
    EXPECT_LT(option(f, 2)->y(), option(f, 0)->y());
    EXPECT_LT(option(f, 0)->y(), option(f, 1)->y());
    EXPECT_LT(option(f, 1)->y(), option(f, 3)->y());
    EXPECT_EQ(option(f, 2)->text(), QStringLiteral(" Quintor"));
}

// The window is never shown here: its caption must be right as soon as the constructor returns. As
// above, the row without a setting works only in first place.
TEST_F(Chooser, CaptionInTheStoredLanguage)
{
    struct Case {
        const char *language;
        const char *caption;
    } cases[] = {{nullptr, "Bitte Auswertegerät wählen."}, {"1", "Please select indicator."}, {"2", "-"}};
    for (const auto &c : cases) {
        if (c.language)
            SettingsStore::setValue(key::Languages, QString::fromLatin1(c.language));
        frmLoadIndicator f;
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.caption));
    }
}

TEST_F(Chooser, ClickingAnOptionChoosesItsModel)
{
    // Model 0 ticks nothing and keeps OK disabled, so the click below has a change to show.
    SettingsStore::setValue(key::Indicator, QStringLiteral("0"));
    frmLoadIndicator f;
    f.show();
    ASSERT_FALSE(ok(f)->isEnabled());
    // On the round mark: the option reacts to clicks on its mark and caption only.
    QTest::mouseClick(option(f, 1), Qt::LeftButton, {}, QPoint(6, option(f, 1)->height() / 2));
    EXPECT_EQ(state().gintIndicatorID, 2);
    EXPECT_TRUE(ok(f)->isEnabled());
}

TEST_F(Chooser, OkStartsUpAndHandsOverToTheMainWindow)
{
    SettingsStore::setValue(key::Indicator, QStringLiteral("4"));
    SettingsStore::setValue(key::Languages, QStringLiteral("1"));
    frmLoadIndicator f;
    QStringList steps;
    // Called after the database is open and before the chooser hides. The checks inside run during
    // the click on OK further down, not here.
    f.setPrepareMainWindow([&] {
        steps << QStringLiteral("prepare");
        EXPECT_TRUE(f.isVisible()) << "the picture shows while the main window is made";
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Please wait ..."));
        EXPECT_TRUE(state().gconDB.isOpen());
    });
    f.setShowMainWindow([&] {
        steps << QStringLiteral("show");
        EXPECT_FALSE(f.isVisible());
    });
    f.show();
    QTest::mouseClick(ok(f), Qt::LeftButton);
    // Compares both content and order: each callback has run exactly once, prepare before show.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("prepare"), QStringLiteral("show")}));
    EXPECT_EQ(f.startResult(), InitResult::Ok);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(state().gintIndicatorID, 4);
    // SetUp made the drive folder empty and put the template elsewhere, so this file can only come
    // from the start-up.
    EXPECT_TRUE(QFileInfo(drive + QStringLiteral("/Zerlo_AppData/Surtavel/Surtavel.mdb")).isFile());
    EXPECT_FALSE(host.busyCursor);
}

TEST_F(Chooser, FailedStartUpNeverOpensTheMainWindow)
{
    setProgramFolder(tmp.filePath(QStringLiteral("nowhere"))); // no template, no database
    frmLoadIndicator f;
    bool prepared = false;
    f.setPrepareMainWindow([&] { prepared = true; });
    f.show();
    QTest::mouseClick(ok(f), Qt::LeftButton);
    EXPECT_EQ(f.startResult(), InitResult::ProgramEnds);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(prepared);
    // The failure is reported once through the host, which records the message in a list that can
    // be checked here.
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_FALSE(host.busyCursor);
}

// The keys start on the ticked model, wherever it stands in the tab order: Space keeps it, and the
// arrows move on from it.
TEST_F(Chooser, TheKeyboardFocusStartsOnTheTickedModel)
{
    for (const char *indicator : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(indicator);
        SettingsStore::setValue(key::Indicator, QString::fromLatin1(indicator));
        frmLoadIndicator f;
        f.show();
        // Qt reports a focus widget only while one of the program's windows is active, so the test
        // waits for that before it asks.
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // Model numbers start at 1, option indexes at 0: a stored "3" expects option 2.
        const int ticked = QString::fromLatin1(indicator).toInt() - 1;
        EXPECT_EQ(QApplication::focusWidget(), option(f, ticked));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(checkedOption(f), ticked);
        EXPECT_EQ(state().gintIndicatorID, ticked + 1);
    }
}

TEST_F(Chooser, HasNoCloseBoxAndEscapeDoesNotCancel)
{
    frmLoadIndicator f;
    f.show();
    test::expectFixedBorder(f, false);
    // A title without buttons: the window asks for no close box.
    EXPECT_TRUE(f.windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowTitleHint);
    EXPECT_FALSE(f.windowFlags() &
                 (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint));
    // QDialog rejects on Escape by default; this window has to stay open.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    // Deliberate difference: a window manager that shows a close box anyway gets one that works
    // (before OK nothing has started, so the program simply ends) instead of one that does nothing.
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // The start result reads Failed as long as OK has not run a start-up, which tells this way out
    // from ProgramEnds.
    EXPECT_EQ(f.startResult(), InitResult::Failed);
}

} // namespace

// QImage may be painted outside the GUI thread, QPixmap in general not, so the worker returns an
// image. Size and dpi are read beforehand on the main thread, and get() waits for the worker,
// which keeps the captured references valid.
TEST_F(Chooser, ShowsTheStartPictureDrawnAheadOnAWorker)
{
    const QSize size = frmLoadIndicator::pictureSize();
    const int dpi = pictureDpi();
    const QImage ahead = std::async(std::launch::async, [&] { return startImage(size, dpi); }).get();
    frmLoadIndicator chooser;
    const auto *picture = chooser.findChild<QLabel *>(QStringLiteral("Picture1"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), size);
    EXPECT_TRUE(picture->pixmap().toImage() == ahead);
    // Another size is drawn anew, not taken from the one kept.
    EXPECT_EQ(startPicture(QSize(90, 45)).size(), QSize(90, 45));
}

TEST_F(Chooser, WhileTheProgramStartsItsPictureCoversTheWholeWindow)
{
    frmLoadIndicator chooser;
    option(chooser, 1)->click();
    chooser.show();
    QImage shownWhileStarting;
    // Grabs the window at the moment the main window would be made, when the picture has to hide
    // options and buttons.
    chooser.setPrepareMainWindow([&] { shownWhileStarting = chooser.grab().toImage(); });
    ok(chooser)->click();
    ASSERT_EQ(chooser.startResult(), InitResult::Ok);
    const QImage picture = drawnImage(frmLoadIndicator::pictureSize(), QStringLiteral("Surtavel"),
                                      QStringLiteral("Zerlo"), pictureDpi());
    EXPECT_EQ(shownWhileStarting.size(), picture.size());
    // Images of different formats do not compare equal even with the same pixels, so the grabbed
    // one is converted first.
    EXPECT_TRUE(shownWhileStarting.convertToFormat(picture.format()) == picture);
}
