// The live capture of an AD value through the calibration page's buttons against the simulator's
// raw stream over the serial line: a value taken over, a capture cancelled, the window closed at
// once, a start on a closed line and a start the firmware refuses; over TCP/IP it is not offered.
#include "core/Texts.h"
#include "core/link/ParameterAccess.h"
#include "pages/calibration/frmADWert.h"
#include "tests/FixedBorder.h"
#include "tests/pages/calibration/WBJustageFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sv;

namespace {

class CaptureBase : public test::JustagePageBase {
protected:
    void start(test::Line line)
    {
        setUpPage(2, line);
        if (::testing::Test::HasFatalFailure())
            return;
        sim->config().adStream = {QStringLiteral("5000;"), QStringLiteral("5001.5;")};
        page->LoadKonfig(LkDefaults);
        state().gblnOnline = true;
        state().gblnLinkOpen = true;
        choosePoints(3);
        page->onActivated(); // the buttons of points 1 to 3
        sim->clearLog();
        host.messages.clear();
        state().gblnOriginal = true;
        QObject::connect(&m_watch, &QTimer::timeout, [this] { look(); });
        m_watch.start(5);
    }
    void stop()
    {
        m_watch.stop();
        tearDownPage();
    }

    // What the test does with the capture window while it is up; true when it is done with it.
    void onWindow(std::function<bool(frmADWert &)> act) { m_act = std::move(act); }
    void look()
    {
        auto *dialog = qobject_cast<frmADWert *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (!m_clock.isValid()) {
            m_clock.start();
            ++windowsOpened;
        }
        // A window the test never finishes with would hang it: close it and fail.
        if (m_clock.elapsed() > 5000) {
            ADD_FAILURE() << "the capture window stayed open";
            dialog->reject();
        } else if (m_act && m_act(*dialog)) {
            m_act = nullptr;
        }
    }
    // "Übernehmen" once the window shows the value (any value when none is given).
    void takeOverWhenShown(const QString &value = QString())
    {
        onWindow([value](frmADWert &window) {
            const QString shown = window.txtADWert->text();
            if (shown.isEmpty() || (!value.isEmpty() && shown != value))
                return false;
            QTest::mouseClick(window.cmdOK, Qt::LeftButton);
            return true;
        });
    }
    void capture(int point)
    {
        m_clock.invalidate();
        adButton(point)->click();
    }

    int windowsOpened = 0;

private:
    QTimer m_watch;
    QElapsedTimer m_clock;
    std::function<bool(frmADWert &)> m_act;
};

class JustageCapture : public ::testing::Test, public CaptureBase {
protected:
    void SetUp() override { start(test::Line::Pty); }
    void TearDown() override { stop(); }
};

class JustageCaptureOverTcp : public ::testing::Test, public CaptureBase {
protected:
    void SetUp() override { start(test::Line::Tcp); }
    void TearDown() override { stop(); }
};

} // namespace

TEST_F(JustageCapture, TakingOverPutsTheValueShownLastIntoTheBoxWithTheLocalSeparator)
{
    takeOverWhenShown(QStringLiteral("5001.5"));
    capture(2);

    EXPECT_EQ(ad(2)->text(), QStringLiteral("5001,5"));
    EXPECT_EQ(column(10), QVariant(QStringLiteral("5001,5")));
    // A deliberate difference: a taken value marks the configuration changed, like a typed one.
    EXPECT_FALSE(state().gblnOriginal);
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB53>", "<KB54>"}));
    EXPECT_FALSE(sim->adStreamRunning());
    EXPECT_FALSE(page->mblnOK);
    EXPECT_FALSE(state().gblnBusy);
    EXPECT_FALSE(host.busyCursor);
}

TEST_F(JustageCapture, TakenValueIsCheckedAgainstTheLimitsOfItsPoint)
{
    sim->config().adStream = {QStringLiteral("123456789;")};
    takeOverWhenShown();
    capture(0);
    // Warned about, and kept all the same.
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().contains(QStringLiteral("AD-Wert ermitteln")));
    EXPECT_EQ(ad(0)->text(), QStringLiteral("123456789"));
    EXPECT_EQ(column(6), QVariant(QStringLiteral("123456789")));
}

TEST_F(JustageCapture, TheWindowHasAFixedBorder)
{
    bool seen = false;
    onWindow([&seen](frmADWert &window) {
        if (window.txtADWert->text().isEmpty())
            return false; // with its value shown, as the technician sees it
        seen = true;
        test::expectFixedBorder(window, true);
        window.reject();
        return true;
    });
    capture(1);
    EXPECT_TRUE(seen);
}

TEST_F(JustageCapture, CancelAfterValuesLeavesThePageAsItWas)
{
    onWindow([](frmADWert &window) {
        if (window.txtADWert->text().isEmpty())
            return false;
        EXPECT_TRUE(window.cmdOK->isEnabled());
        QTest::mouseClick(window.cmdCancel, Qt::LeftButton);
        return true;
    });
    capture(2);
    EXPECT_EQ(ad(2)->text(), QStringLiteral("0"));
    EXPECT_EQ(column(10), QVariant(QStringLiteral("0")));
    EXPECT_TRUE(state().gblnOriginal);
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB53>", "<KB54>"}));
    EXPECT_FALSE(sim->adStreamRunning());
}

TEST_F(JustageCapture, ClosingTheWindowAtOnceStillStopsTheStream)
{
    bool okEverEnabled = false;
    onWindow([&](frmADWert &window) {
        okEverEnabled = window.cmdOK->isEnabled();
        window.close(); // the title bar's close, before the start command's time has passed
        return true;
    });
    capture(1);
    EXPECT_FALSE(okEverEnabled);
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB53>", "<KB54>"}));
    EXPECT_FALSE(sim->adStreamRunning());
    EXPECT_EQ(ad(1)->text(), QStringLiteral("500000"));
}

// A deliberate difference: "Übernehmen" waits for a value of this capture, so a failed start never
// hands over the value an earlier capture took (perhaps of another point).
TEST_F(JustageCapture, StartOnAClosedLineNeverHandsOverAnEarlierValue)
{
    sim->config().adStream = {QStringLiteral("5000;")};
    takeOverWhenShown();
    capture(0);
    ASSERT_EQ(ad(0)->text(), QStringLiteral("5000")) << "the first capture takes a value";

    // The line goes while the program still counts as online.
    linkObject->close();
    sim->clearLog();
    bool okEnabled = true;
    onWindow([&](frmADWert &window) {
        if (host.messages.isEmpty())
            return false;
        okEnabled = window.cmdOK->isEnabled();
        QTest::mouseClick(window.cmdOK, Qt::LeftButton); // refused: nothing to take over
        window.reject();
        return true;
    });
    capture(2);
    EXPECT_EQ(host.messages, QStringList{uiText(2495)});
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(ad(2)->text(), QStringLiteral("0"));
    EXPECT_EQ(column(10), QVariant(QStringLiteral("0")));
    EXPECT_TRUE(sim->framesIn().isEmpty());
}

TEST_F(JustageCapture, FirmwareTooOldForTheStreamClosesTheWindowAtOnce)
{
    state().gconDB.run(QStringLiteral("UPDATE tblAdressen SET Firmware = 'V9.00.00' WHERE ID = 'B53'"));
    capture(2); // returns: the window has gone by itself
    // Nothing went for the refused start; the stop still goes.
    EXPECT_EQ(sim->framesIn(), QStringList{"<KB54>"});
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("AD-Wert ermitteln")))
        << page->protocolText().toStdString();
    EXPECT_EQ(ad(2)->text(), QStringLiteral("0"));
    EXPECT_TRUE(state().gblnOriginal);
}

TEST_F(JustageCapture, OfflineAButtonStartsNothing)
{
    state().gblnOnline = false;
    capture(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(windowsOpened, 0);
    EXPECT_TRUE(sim->framesIn().isEmpty());
}

TEST_F(JustageCaptureOverTcp, NoButtonIsOfferedAndAClickStartsNothing)
{
    EXPECT_EQ(enabledButtons(), QStringLiteral("00000"));
    const QVariant before = column(6);
    // Not even a click that reaches the page some other way.
    page->cmdADWerte_Click(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(windowsOpened, 0);
    EXPECT_TRUE(sim->framesIn().isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(column(6), before);
    EXPECT_TRUE(state().gblnOriginal);
}
