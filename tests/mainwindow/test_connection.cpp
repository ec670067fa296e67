// Connect and disconnect through the main window against the simulator, over TCP and a
// pseudo-terminal: online/offline display, closing frames, greying of unavailable areas, a dropped
// peer, a port that cannot open.
#include "core/Texts.h"
#include "core/link/BusyGate.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/AreaPage.h"
#include "pages/common/PageRegistry.h"
#include "pages/housekeeping/frmClock.h"
#include "pages/housekeeping/frmLicht.h"
#include "pages/statistics/frmAlibiSp.h"
#include "pages/statistics/frmInformation.h"
#include "tests/mainwindow/MainWindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

using namespace sv;

namespace {

// The pages built so far take part as they are; the others stand in as bare pages.
const QStringList kRealPages = {"frmClock", "frmAlibiSp", "frmInformation", "frmLicht"};
const QStringList kStandIns = {"frmAnalogAusgang"};

class ConnectionTest : public ::testing::TestWithParam<test::Line>, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        registerClockPage();
        registerAlibiMemoryPage();
        registerInformationPage();
        registerBacklightPage();
        for (const auto &form : kStandIns)
            registerPage(form, [] { return new AreaPage(PageDefinition{}); });
    }
    void TearDown() override
    {
        stopProgram();
        for (const auto &form : kRealPages + kStandIns)
            unregisterPage(form);
    }
    // Stands in for the identification: configuration mode on, device data as the test sets it.
    void identifyAs(bool succeed)
    {
        connection().identify = [succeed] {
            link::Get_VLCSRE(state().gvarStatus, QStringLiteral("B40"), QVariant(), link::OpCommand,
                             QStringLiteral("Konfig-Mod.(ON)"), nullptr, nullptr, -1, 2, 0);
            return succeed;
        };
    }
    void connectNow(int model, int clock = 1, int alibi = 1, int analog = 1)
    {
        startProgram(model);
        startIndicator(GetParam());
        identifyAs(true);
        state().gbytOptClock = clock;
        state().gbytOptAlibi = alibi;
        state().gbytOptAnalog = analog;
        state().glngFirmwareNr = 10123;
        connection().toggle();
    }
    bool readOn(const char *form) { return findPage(QLatin1String(form))->toolbarButton(2)->isEnabled(); }
    bool writeOn(const char *form) { return findPage(QLatin1String(form))->toolbarButton(4)->isEnabled(); }
    QString key(const char *node)
    {
        return QStringLiteral("b") + QString::number(state().gintIndicatorID) +
               QString::number(state().gintLanguageNr) + QLatin1String(node);
    }
    int deviceProperties = 0;
};

} // namespace

TEST_P(ConnectionTest, ConnectGoesOnlineAndDisconnectSendsTheClosingFrames)
{
    mainWindowServices().showDeviceProperties = [this] { ++deviceProperties; };
    connectNow(2);
    EXPECT_TRUE(state().gblnOnline);
    EXPECT_EQ(window->panelText(QStringLiteral("ConnectTime")), QStringLiteral("Online"));
    EXPECT_TRUE(window->menuItem(QStringLiteral("mnuComOnOff"))->isChecked());
    EXPECT_FALSE(window->menuItem(QStringLiteral("mnuSettings"))->isEnabled());
    EXPECT_TRUE(window->toolbarKey(QStringLiteral("PCIN"))->isEnabled());
    EXPECT_FALSE(window->toolbarKey(QStringLiteral("Connected"))->isEnabled());
    EXPECT_FALSE(window->cboIndicator->isEnabled());
    EXPECT_TRUE(readOn("frmLicht") && writeOn("frmLicht"));
    // The information page can be read, never written.
    EXPECT_TRUE(readOn("frmInformation"));
    EXPECT_FALSE(writeOn("frmInformation"));
    EXPECT_EQ(deviceProperties, 1);
    EXPECT_TRUE(sim->configurationMode());

    sim->clearLog();
    connection().toggle();
    EXPECT_EQ(sim->framesIn(), (QStringList{QStringLiteral("<KB41>"), QString(QChar(2))}));
    EXPECT_FALSE(sim->configurationMode());
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_EQ(window->panelText(QStringLiteral("ConnectTime")), QStringLiteral("Offline"));
    EXPECT_FALSE(readOn("frmLicht") || writeOn("frmLicht"));
    EXPECT_TRUE(window->toolbarKey(QStringLiteral("Connected"))->isEnabled());
    EXPECT_FALSE(connection().lineUp());
    mainWindowServices().showDeviceProperties = nullptr;
}

TEST_P(ConnectionTest, MissingOptionCardsGreyTheirAreasByModel)
{
    struct Case {
        int model;
        bool clockGreyed, alibiGreyed;
    } cases[] = {{1, true, true}, {2, false, false}, {3, true, true}};
    for (const auto &c : cases) {
        connectNow(c.model, 0, 0, 0);
        EXPECT_EQ(isNodeGreyed(key("0117")), c.clockGreyed) << c.model;
        EXPECT_EQ(isNodeGreyed(key("0111")), c.alibiGreyed) << c.model;
        if (c.clockGreyed) {
            EXPECT_TRUE(readOn("frmClock"));
            EXPECT_FALSE(writeOn("frmClock"));
        } else {
            EXPECT_TRUE(readOn("frmClock") && writeOn("frmClock"));
        }
        if (c.model != 3) { // the analogue output area: greyed for every model, its buttons stay
            EXPECT_TRUE(isNodeGreyed(key("0105")));
            EXPECT_TRUE(readOn("frmAnalogAusgang") && writeOn("frmAnalogAusgang"));
        }
        connection().toggle();
        stopProgram();
    }
}

TEST_P(ConnectionTest, AreasThatNeedNewerFirmwareAreGreyedWithBothButtonsOff)
{
    startProgram(1);
    for (int id : {100119, 110119})
        state().gconDB.run(QStringLiteral("UPDATE tblLevel_3 SET Feld_5 = ? WHERE Level_3_ID = ?"),
                           QStringLiteral("V1.01.24"), id);
    state().gconDB.run(QStringLiteral("UPDATE tblLevel_3 SET Feld_5 = ? WHERE Level_3_ID = ?"),
                       QStringLiteral("10123"), 100118);
    window->buildTree();
    startIndicator(GetParam());
    identifyAs(true);
    state().glngFirmwareNr = 10123;
    state().gbytOptClock = state().gbytOptAlibi = state().gbytOptAnalog = 1;
    connection().toggle();
    EXPECT_TRUE(isNodeGreyed(QStringLiteral("b100119")));
    EXPECT_FALSE(readOn("frmLicht") || writeOn("frmLicht"));
    EXPECT_FALSE(isNodeGreyed(QStringLiteral("b100118"))); // equal firmware passes

    // A language switch while online brings new pages online and greys again.
    window->switchLanguage(1);
    EXPECT_TRUE(isNodeGreyed(QStringLiteral("b110119")));
    EXPECT_FALSE(readOn("frmLicht") || writeOn("frmLicht"));
    EXPECT_TRUE(readOn("frmClock") && writeOn("frmClock"));
}

TEST_P(ConnectionTest, FailedIdentificationClosesTheLineWithoutClosingFrames)
{
    startProgram(4);
    startIndicator(GetParam());
    identifyAs(false);
    connection().toggle();
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_FALSE(state().gblnLinkOpen);
    EXPECT_FALSE(connection().lineUp());
    EXPECT_FALSE(sim->framesIn().contains(QStringLiteral("<KB41>")));
}

INSTANTIATE_TEST_SUITE_P(Lines, ConnectionTest, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

class ConnectionFaults : public ::testing::Test, public test::MainWindowFixture {
protected:
    void TearDown() override { stopProgram(); }
};

TEST_F(ConnectionFaults, APeerThatDropsTheConnectionTakesTheProgramOffline)
{
    startProgram(2);
    startIndicator(test::Line::Tcp);
    connection().identify = [] { return true; };
    connection().toggle();
    ASSERT_TRUE(state().gblnOnline);
    sim->stop();
    QElapsedTimer wait;
    wait.start();
    while (state().gblnOnline && wait.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_EQ(window->panelText(QStringLiteral("ConnectTime")), QStringLiteral("Offline"));
    EXPECT_FALSE(connection().lineUp());
}

TEST_F(ConnectionFaults, APortThatCannotOpenSaysSoAndStaysOffline)
{
    startProgram(1);
    state().gintComPort = 9;
    SettingsStore::setValue(comDeviceKey(9), installation->dir.filePath(QStringLiteral("no-such-device")));
    state().gstrComSettings = QStringLiteral("9600,N,8,1");
    bool identified = false;
    connection().identify = [&identified] { return identified = true; };
    connection().toggle();
    EXPECT_FALSE(identified);
    EXPECT_FALSE(state().gblnOnline);
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_EQ(answers.messages.first(), ExpandText(uiText(4240)));
    EXPECT_EQ(window->panelText(QStringLiteral("Settings")), QStringLiteral(" Com9: 9600,N,8,1 "));
}

TEST_F(ConnectionFaults, ANobodyListeningAddressStaysOfflineWithoutAMessage)
{
    startProgram(1);
    state().gintComPort = 0;
    state().gstrComSettings = QStringLiteral("127.000.000.001:1"); // nothing listens on port 1
    connection().identify = [] { return true; };
    connection().toggle();
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_TRUE(answers.messages.isEmpty());
    EXPECT_EQ(window->panelText(QStringLiteral("Settings")), QStringLiteral("127.000.000.001"));
}

TEST_F(ConnectionFaults, ConnectIsRefusedWhileATransferHoldsTheLine)
{
    startProgram(1);
    startIndicator(test::Line::Tcp);
    bool identified = false;
    connection().identify = [&identified] { return identified = true; };
    {
        link::BusyGate::Hold transfer;
        connection().toggle();
    }
    EXPECT_FALSE(identified);
    EXPECT_FALSE(connection().lineUp());
    connection().toggle();
    EXPECT_TRUE(identified);
    EXPECT_TRUE(state().gblnOnline);
}
