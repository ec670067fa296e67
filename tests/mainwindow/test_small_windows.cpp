/*
 * Drives the program's small windows with simulated clicks and key presses and checks what they
 * show, what they leave in shared state and whether they close. A window whose call blocks until
 * it is answered is inspected through whenModal, which has to be armed before that call; the
 * others are built as objects and shown without blocking. The fixtures reset state() around a test
 * and install a headless host that collects messages in a list for the checks to read.
 */
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "mainwindow/frmAboutZerlo.h"
#include "mainwindow/frmOptions.h"
#include "mainwindow/frmProtocol.h"
#include "mainwindow/frmWarnmeldung.h"
#include "tests/OneWidth.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace sv;

namespace {

// Takes the place of the desktop's web and mail handlers.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by the name given to setUrlHandler, so renaming it breaks
    // the link at run time and not at compile time.
    void open(const QUrl &url) { opened << url; }
};

// Runs `inspect` on the modal window once it is up. A window that is still open a little later is
// closed with a failure, so a fault never hangs the run.
void whenModal(std::function<void(QDialog *)> inspect)
{
    // The inspection has to run inside the event loop of a call that comes later, hence a timer.
    // It has no parent and deletes itself on the tick that ends the wait.
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, inspect] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // The count goes up only while no dialog is there: 300 ticks of 10 ms, so about 3 seconds
        // before the wait is given up.
        if (!dialog && ++*tries < 300)
            return;
        // Stopped before inspect runs, because events handled during its clicks could otherwise
        // start a second inspection. The timer is still emitting here, so it is deleted later.
        timer->stop();
        timer->deleteLater();
        if (!dialog) {
            ADD_FAILURE() << "no modal window came up";
            return;
        }
        // The dialog may be gone when the 3 seconds are over; the guarded pointer then reads as
        // null and the check does nothing.
        QPointer<QDialog> guard(dialog);
        inspect(dialog);
        QTimer::singleShot(3000, [guard] {
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the window did not close";
                guard->done(-1);
            }
        });
    });
    timer->start();
}

class SmallWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        setUiHost(&ui);
    }
    void TearDown() override
    {
        setUiHost(nullptr);
        resetSharedState();
    }
    HeadlessUiHost ui;
};

} // namespace

TEST_F(SmallWindows, ProtocolWindowShowsTheGatheredTextModallyUntilOk)
{
    for (int language : {0, 1}) {
        state().gintLanguageNr = language;
        QString shownText, caption;
        bool modal = false, fixedPitch = false;
        whenModal([&](QDialog *dialog) {
            auto *window = qobject_cast<frmProtocol *>(dialog);
            // A failed ASSERT leaves the lambda, not the test. The window would then stay open
            // until whenModal closes it with done(-1).
            ASSERT_NE(window, nullptr);
            shownText = window->rtbProtocol->toPlainText();
            caption = window->windowTitle();
            modal = window->isModal();
            // The tab-aligned columns of the protocol blocks line up only in a fixed-pitch font.
            fixedPitch = test::advancesAlike(window->rtbProtocol->font());
            QTest::mouseClick(window->OKButton, Qt::LeftButton);
        });
        // Comes back once the OK click has closed the window. The CR LF pairs of the text are read
        // back from toPlainText as single line feeds.
        showProtocolWindow(nullptr, QStringLiteral("*** Uhr ***\r\nZeile 1\r\nZeile 2\r\n"));
        EXPECT_EQ(shownText, QStringLiteral("*** Uhr ***\nZeile 1\nZeile 2\n"));
        EXPECT_EQ(caption, language == 0 ? QStringLiteral("Protokoll") : QStringLiteral("Protocol"));
        EXPECT_TRUE(modal);
        EXPECT_TRUE(fixedPitch);
    }
}

TEST_F(SmallWindows, AboutBoxLinksOpenThroughTheDesktop)
{
    UrlRecorder recorder;
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");

    frmAboutZerlo box;
    box.show();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Über Zerlo"));
    EXPECT_EQ(box.lblLabel1[0]->text(), QStringLiteral("Version 2.0.0"));
    EXPECT_EQ(box.lblLabel1[1]->text(), QStringLiteral("Surtavel"));
    EXPECT_EQ(box.lblLabel1[5]->toolTip(), QStringLiteral("Besuchen Sie unsere Homepage im Internet"));
    EXPECT_EQ(box.lblLabel1[7]->toolTip(), QStringLiteral("Schicken Sie uns Ihre Nachricht per E-Mail"));

    struct Case {
        int label;
        QString url; // empty: nothing opens
    } cases[] = {{7, QStringLiteral("mailto:") + box.lblLabel1[7]->text()},
                 {5, QStringLiteral("http://") + box.lblLabel1[5]->text()},
                 {0, {}},
                 {3, {}},
                 {6, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        recorder.opened.clear();
        QTest::mouseClick(box.lblLabel1[size_t(c.label)], Qt::LeftButton);
        if (c.url.isEmpty()) {
            EXPECT_TRUE(recorder.opened.isEmpty());
        } else {
            ASSERT_EQ(recorder.opened.size(), 1);
            EXPECT_EQ(recorder.opened.first(), QUrl(c.url));
        }
        // The pointer is back to normal after the hand-over.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST_F(SmallWindows, AboutBoxClosesOnEnterAndOnEsc)
{
    // The first key closes the box, so the second gets a new one. Both are sent to the window and
    // not to the button that has the focus.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        frmAboutZerlo box;
        box.show();
        QApplication::setActiveWindow(&box);
        box.cmdOK->setFocus();
        QTest::keyClick(&box, key);
        EXPECT_FALSE(box.isVisible()) << key;
    }
}

TEST_F(SmallWindows, WarningAnswerGoesIntoTheSharedValue)
{
    struct Case {
        const char *button;
        int answer;
    } cases[] = {{"cmdWiederholen", 0}, {"cmdStandard", 1}, {"cmdIgnorieren", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        // 99 is the answer of no button, so the checks below prove that the click wrote the value,
        // even for cmdWiederholen with its 0.
        state().gintWarnAnswer = 99;
        QString message;
        whenModal([&](QDialog *dialog) {
            message = dialog->findChild<QLabel *>(QStringLiteral("lblWarnmeldung"))->text();
            QTest::mouseClick(dialog->findChild<QPushButton *>(QString::fromLatin1(c.button)),
                              Qt::LeftButton);
        });
        EXPECT_EQ(showWarnmeldung(nullptr, QStringLiteral("Wert zu groß")), c.answer);
        EXPECT_EQ(state().gintWarnAnswer, c.answer);
        EXPECT_EQ(message, QStringLiteral("Wert zu groß"));
    }
}

TEST_F(SmallWindows, WarningClosesOnlyThroughItsButtons)
{
    frmWarnmeldung dialog;
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Name des Dialogfeldes"));
    // Left to right as designed.
    EXPECT_LT(dialog.cmdStandard->x(), dialog.cmdIgnorieren->x());
    EXPECT_LT(dialog.cmdIgnorieren->x(), dialog.cmdWiederholen->x());
    // Esc and close() must both be refused: the window stays up and the 99 stays untouched, so no
    // answer is recorded that the user did not give.
    state().gintWarnAnswer = 99;
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(state().gintWarnAnswer, 99);
}

namespace {

class Options : public SmallWindows {
protected:
    void SetUp() override
    {
        SmallWindows::SetUp();
        dialog.show();
        QApplication::setActiveWindow(&dialog);
    }
    // The panel in view and enabled, -1 when none or more than one is.
    int panelInView() const
    {
        int found = -1;
        for (int i = 0; i < 4; ++i) {
            QWidget *panel = dialog.picOptions[size_t(i)];
            // Integer division: 210 / 15 is 14 and -20000 / 15 is -1333. A panel that is at 14 but
            // disabled counts as neither in view nor away.
            const bool inView = panel->x() == 210 / 15 && panel->isEnabled();
            const bool away = panel->x() == -20000 / 15 && !panel->isEnabled();
            // A second panel in view fails the found == -1 test and is not away either, so the
            // result is -1.
            if (inView && found == -1)
                found = i;
            else if (!away)
                return -1;
        }
        return found;
    }
    // As a member it is built before SetUp runs and destroyed after TearDown, so its constructor
    // runs before this fixture has reset the state or set the host.
    frmOptions dialog;
};

} // namespace

TEST_F(Options, TabClickBringsItsPanelIntoView)
{
    EXPECT_EQ(panelInView(), 0);
    // Starts with a tab other than the current 0 and ends on 0, so each click is a real change.
    // Captions count from 1: tab 2 has the title Beispiel 3.
    for (int tab : {2, 1, 3, 0}) {
        QTest::mouseClick(dialog.tbsOptions, Qt::LeftButton, {}, dialog.tbsOptions->tabRect(tab).center());
        EXPECT_EQ(dialog.tbsOptions->currentIndex(), tab);
        EXPECT_EQ(panelInView(), tab);
        EXPECT_EQ(dialog.picOptions[size_t(tab)]->findChild<QGroupBox *>()->title(),
                  QStringLiteral("Beispiel %1").arg(tab + 1));
        EXPECT_EQ(dialog.tbsOptions->tabToolTip(tab),
                  QStringLiteral("Optionen für Gruppe %1 festlegen").arg(tab + 1));
    }
}

TEST_F(Options, CtrlTabStepsRoundAndOtherTabKeysDoNot)
{
    // Key presses reach the window first, wherever the focus is.
    for (QWidget *target :
         {static_cast<QWidget *>(dialog.cmdApply), static_cast<QWidget *>(dialog.tbsOptions)}) {
        // From 2 the first Ctrl+Tab goes to 3, the last tab, and the second wraps to 0.
        dialog.tbsOptions->setCurrentIndex(2);
        QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(dialog.tbsOptions->currentIndex(), 3);
        QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(dialog.tbsOptions->currentIndex(), 0);
        EXPECT_EQ(panelInView(), 0);

        QTest::keyClick(target, Qt::Key_Tab);
        QTest::keyClick(target, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(dialog.tbsOptions->currentIndex(), 0);
    }
}

TEST_F(Options, ButtonsShowTheirNoticeAndCloseOrStay)
{
    struct Case {
        QPushButton *button;
        const char *message; // nullptr: none
        bool staysOpen;
    } cases[] = {
        {dialog.cmdApply, "Hier Code eingeben, um Optionen zu setzen, ohne das Dialogfeld zu schließen!",
         true},
        {dialog.cmdOK, "Hier Code eingeben, um Optionen zu setzen und das Dialogfeld zu schließen!", false},
        {dialog.cmdCancel, nullptr, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        ui.messages.clear();
        dialog.show();
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(ui.messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(dialog.isVisible(), c.staysOpen);
    }
    dialog.show();
    // No clearing is needed here: the Cancel case emptied the list and added nothing, so the last
    // check shows that Esc gives no notice either.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(ui.messages.isEmpty());
}

#include "test_small_windows.moc"
