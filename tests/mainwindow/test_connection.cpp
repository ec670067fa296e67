// Connect and disconnect through the main window against the simulator, over TCP and a
// pseudo-terminal, with the real identification: online/offline display, closing frames, greying of
// unavailable areas, a failed identification, a line lost under the program, a port that cannot
// open, and leaving the program.
#include "core/Identification.h"
#include "core/Texts.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "core/link/ParameterAccess.h"
#include "mainwindow/frmComSettings.h"
#include "pages/common/AreaPage.h"
#include "pages/common/PageHost.h"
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
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace sv;

namespace {

// The pages built so far take part as they are; the others stand in as bare pages.
const QStringList kRealPages = {"frmClock", "frmAlibiSp", "frmInformation", "frmLicht"};
const QStringList kStandIns = {"frmAnalogAusgang"};
const QString kConverterOn = QString(QChar(2));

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
        // The window runs the identification the program installs.
        pageServices().identifyIndicator = [] { return IdentifyIndicator(); };
    }
    void TearDown() override
    {
        stopProgram();
        pageServices().identifyIndicator = nullptr;
        mainWindowServices() = MainWindowServices{};
        for (const auto &form : kRealPages + kStandIns)
            unregisterPage(form);
    }
    // The simulator reports the option cards clock, alibi memory and analog output as given.
    void connectNow(int model, int clock = 1, int alibi = 1, int analog = 1)
    {
        startProgram(model);
        sim::Config config;
        config.optionCards = QStringLiteral("%1%2%311").arg(clock).arg(alibi).arg(analog);
        startIndicator(GetParam(), config);
        connection().toggle();
    }
    bool readOn(const char *form) { return findPage(QLatin1String(form))->toolbarButton(2)->isEnabled(); }
    bool writeOn(const char *form) { return findPage(QLatin1String(form))->toolbarButton(4)->isEnabled(); }
    QString key(const char *node)
    {
        return QStringLiteral("b") + QString::number(state().gintIndicatorID) +
               QString::number(state().gintLanguageNr) + QLatin1String(node);
    }
    bool serial() const { return GetParam() == test::Line::Pty; }
    int deviceProperties = 0;
};

} // namespace

TEST_P(ConnectionTest, ConnectGoesOnlineAndDisconnectSendsTheClosingFrames)
{
    mainWindowServices().showDeviceProperties = [this] { ++deviceProperties; };
    connectNow(2);
    ASSERT_TRUE(state().gblnOnline) << answers.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sim->framesIn().mid(0, 4), (QStringList{QString(QChar(27)), "<KB40>", "<KB44>", "<KB42>"}));
    EXPECT_EQ(state().glngFirmwareNr, 10123);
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
    EXPECT_TRUE(answers.messages.isEmpty());

    sim->clearLog();
    connection().toggle();
    EXPECT_EQ(sim->framesIn(), (QStringList{QStringLiteral("<KB41>"), kConverterOn}));
    EXPECT_FALSE(sim->configurationMode());
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_EQ(window->panelText(QStringLiteral("ConnectTime")), QStringLiteral("Offline"));
    EXPECT_FALSE(readOn("frmLicht") || writeOn("frmLicht"));
    EXPECT_TRUE(window->toolbarKey(QStringLiteral("Connected"))->isEnabled());
    EXPECT_FALSE(connection().lineUp());
}

// A disconnect from an indicator that has fallen silent: nobody looks at the closing commands'
// answers, so B50 follows B41's time-out (2 s over TCP/IP, 5 s on the serial line) at once, with no
// wait for the line to settle and no frame to regain step; B50 itself runs its 2 s.
TEST_P(ConnectionTest, DisconnectFromASilentIndicatorWaitsOnlyForB41)
{
    connectNow(2);
    ASSERT_TRUE(state().gblnOnline) << answers.messages.join(QLatin1Char('\n')).toStdString();
    sim->config().faults = {sim::Fault{sim::Fault::Silence, QString()}};
    sim->clearLog();
    test::SleepClock clock;
    connection().toggle();
    EXPECT_LT(clock.sleptMs(), (serial() ? 5000 : 2000) + 2000 + 1000);
    EXPECT_EQ(sim->framesIn(), (QStringList{QStringLiteral("<KB41>"), kConverterOn}));
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ConnectionTest, MissingOptionCardsGreyTheirAreasByModel)
{
    struct Case {
        int model;
        bool clockGreyed, alibiGreyed;
    } cases[] = {{1, true, true}, {2, false, false}, {3, true, true}};
    for (const auto &c : cases) {
        connectNow(c.model, 0, 0, 0);
        ASSERT_TRUE(state().gblnOnline) << c.model;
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
    startIndicator(GetParam()); // firmware V1.01.23
    connection().toggle();
    ASSERT_TRUE(state().gblnOnline);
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
    sim::Config config;
    config.typeCode = QStringLiteral("T1V"); // a Tolva answers where a Sarvent was chosen
    startIndicator(GetParam(), config);
    connection().toggle();
    // Before it decides that the indicator is another model it asks the type once more, which must
    // come the same (a deliberate addition), and sends nothing after the decision.
    EXPECT_EQ(sim->framesIn(), (QStringList{QString(QChar(27)), "<KB40>", "<KB44>", "<KB42>", "<KB42>"}));
    EXPECT_EQ(answers.messages, QStringList{ExpandText(uiText(4340))});
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_FALSE(state().gblnLinkOpen);
    EXPECT_FALSE(connection().lineUp());
    // Neither now nor when the program is left later.
    window->close();
    EXPECT_FALSE(sim->framesIn().contains(QStringLiteral("<KB41>")));
    EXPECT_FALSE(sim->framesIn().contains(kConverterOn));
}

// A peer that closes the connection, a pseudo-terminal whose other side goes away (what a pulled
// USB adapter looks like to the program): offline with one message, and the next connect works.
TEST_P(ConnectionTest, ALineLostWhileOnlineTakesTheProgramOfflineWithOneMessage)
{
    connectNow(2);
    ASSERT_TRUE(state().gblnOnline);
    sim->stop();
    test::SleepClock slept;
    QElapsedTimer wait;
    wait.start();
    while (state().gblnOnline && wait.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_LT(slept.sleptMs(), 1000);
    // The message waits until nothing runs.
    EXPECT_TRUE(test::processEventsUntil([this] { return !answers.messages.isEmpty(); }));
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_TRUE(state().gblnLineLost);
    EXPECT_EQ(window->panelText(QStringLiteral("ConnectTime")), QStringLiteral("Offline"));
    EXPECT_FALSE(connection().lineUp());
    EXPECT_EQ(link::activeLink(), nullptr);
    EXPECT_EQ(answers.messages, QStringList{Connection::lineLostMessage()});

    // Connecting again finds the indicator again and forgets the loss.
    if (serial())
        SettingsStore::setValue(comDeviceKey(state().gintComPort), sim->openPty());
    else
        ASSERT_NE(sim->listenTcp(quint16(state().gstrComSettings.section(QLatin1Char(':'), 1).toUInt())), 0);
    connection().toggle();
    EXPECT_TRUE(state().gblnOnline);
    EXPECT_FALSE(state().gblnLineLost);
}

TEST_P(ConnectionTest, ALineLostDuringTheConnectsIdentificationGivesItsOneMessage)
{
    startProgram(1);
    sim::Config config;
    config.faults << sim::Fault{sim::Fault::Drop, QStringLiteral("<KL0178>")};
    startIndicator(GetParam(), config);
    test::SleepClock clock;
    connection().toggle();
    EXPECT_LT(clock.sleptMs(), 1500); // the nine queries left do not wait their 2 s each
    EXPECT_TRUE(test::processEventsUntil([this] { return !answers.messages.isEmpty(); }));
    EXPECT_EQ(sim->framesIn().last(), QStringLiteral("<KL0178>"));
    // Not "Verbindung fehlgeschlagen.": the indicator was the right one, the line went away.
    EXPECT_EQ(answers.messages, QStringList{Connection::lineLostMessage()});
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_FALSE(connection().lineUp());
}

// Leaving meets the line as a disconnect does: B41, then B50 with its 2 s, in which an answer the
// indicator still owes can come and take back what it disproves before the working copy is kept. No
// longer than that: an indicator whose side has just gone away holds nothing up.
TEST_P(ConnectionTest, LeavingWaitsOutB50AsADisconnectDoes)
{
    for (const bool indicatorGone : {false, true}) {
        SCOPED_TRACE(indicatorGone ? "indicator gone" : "indicator there");
        connectNow(1);
        ASSERT_TRUE(state().gblnOnline);
        sim->clearLog();
        if (indicatorGone)
            sim->stop();
        test::SleepClock clock;
        QElapsedTimer wall;
        wall.start();
        window->close();
        if (indicatorGone) {
            EXPECT_LT(clock.sleptMs(), 1000);
        } else {
            // B50's own 2 s, and B41's answer, which comes at once.
            EXPECT_GE(wall.elapsed(), 2000);
            EXPECT_LT(clock.sleptMs(), 2000 + 1000);
        }
        QCoreApplication::processEvents();
        if (!indicatorGone) {
            EXPECT_EQ(sim->framesIn(), (QStringList{QStringLiteral("<KB41>"), kConverterOn}));
            EXPECT_FALSE(sim->configurationMode());
            EXPECT_TRUE(sim->converterOn());
        }
        EXPECT_FALSE(connection().lineUp());
        stopProgram();
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ConnectionTest, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

namespace {

// The README's recipe for the serial line: the simulator's pseudo-terminal, the program closed, these
// lines in the [Settings] group of the settings file, the program started.
QString serialRecipe(const QString &pty)
{
    return QStringLiteral("ComDevice1=%1\nComPort=1\nComSettings=9600,N,8,1\n").arg(pty);
}

class SerialRecipe : public ::testing::Test, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        registerBacklightPage();
        pageServices().identifyIndicator = [] { return IdentifyIndicator(); };
    }
    void TearDown() override
    {
        stopProgram();
        pageServices().identifyIndicator = nullptr;
        unregisterPage(QStringLiteral("frmLicht"));
    }
};

} // namespace

// Followed on a fresh installation, and after the TCP/IP recipe had been followed (its host left in
// ComSettings), the recipe opens the connection settings on the serial line, Com1 with its settings
// chosen and OK enabled, and the program connects over it.
TEST_F(SerialRecipe, OpensTheSettingsOnTheSerialLineAndConnects)
{
    const struct {
        const char *name;
        const char *before; // the settings file's [Settings] group before the recipe
    } cases[] = {{"fresh", ""},
                 {"after the TCP/IP recipe", "ComPort=0\nComSettings=127.000.000.001:10001\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        installation = std::make_unique<test::Installation>();
        sim::Config config;
        config.model = 2;
        config.databasePath = test::templatePath();
        sim = std::make_unique<sim::Simulator>(config);
        QString error;
        ASSERT_TRUE(sim->load(&error)) << error.toStdString();
        const QString pty = sim->openPty();
        ASSERT_FALSE(pty.isEmpty());
        // The file as a user leaves it: what was there, the recipe's lines replacing their keys.
        QMap<QString, QString> lines;
        for (const QString &text : {QString::fromLatin1(c.before), serialRecipe(pty)})
            for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                lines.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        QString ini = QStringLiteral("[Settings]\n");
        for (auto it = lines.cbegin(); it != lines.cend(); ++it)
            ini += it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n');
        QDir().mkpath(QFileInfo(SettingsStore::filePath()).absolutePath());
        QFile file(SettingsStore::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
        file.close();
        ASSERT_EQ(InitApplication(), InitResult::Ok);
        state().gintIndicatorID = 2;
        openWindow();

        {
            frmComSettings settings(window.get());
            auto *port = settings.findChild<QComboBox *>(QStringLiteral("cboComPC"));
            ASSERT_NE(port, nullptr);
            EXPECT_EQ(port->currentText(), QStringLiteral("Com1"));
            EXPECT_EQ(settings.findChild<QTabWidget *>(QStringLiteral("tbsOptions"))->tabText(0),
                      QStringLiteral("RS232"));
            auto *ok = settings.findChild<QPushButton *>(QStringLiteral("cmdOK"));
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(ok->isEnabled());
        }
        connection().toggle();
        EXPECT_TRUE(state().gblnOnline) << answers.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(sim->framesIn().contains(QStringLiteral("<KB42>")));
        stopProgram();
    }
}

class ConnectionFaults : public ::testing::Test, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        pageServices().identifyIndicator = [] { return IdentifyIndicator(); };
    }
    void TearDown() override
    {
        stopProgram();
        pageServices().identifyIndicator = nullptr;
    }
};

TEST_F(ConnectionFaults, APortThatCannotOpenSaysSoAndStaysOffline)
{
    startProgram(1);
    state().gintComPort = 9;
    SettingsStore::setValue(comDeviceKey(9), installation->dir.filePath(QStringLiteral("no-such-device")));
    state().gstrComSettings = QStringLiteral("9600,N,8,1");
    connection().toggle();
    EXPECT_FALSE(state().gblnOnline);
    // The port's own message only: the identification never ran.
    EXPECT_EQ(answers.messages, QStringList{ExpandText(uiText(4240))});
    EXPECT_EQ(window->panelText(QStringLiteral("Settings")), QStringLiteral(" Com9: 9600,N,8,1 "));
}

TEST_F(ConnectionFaults, ANobodyListeningAddressStaysOfflineWithoutAMessage)
{
    startProgram(1);
    state().gintComPort = 0;
    state().gstrComSettings = QStringLiteral("127.000.000.001:1"); // nothing listens on port 1
    connection().toggle();
    // Whatever the refused connect left queued has run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_FALSE(state().gblnLineLost);
    EXPECT_TRUE(answers.messages.isEmpty());
    EXPECT_EQ(window->panelText(QStringLiteral("Settings")), QStringLiteral("127.000.000.001"));
}

TEST_F(ConnectionFaults, ConnectIsRefusedWhileATransferHoldsTheLine)
{
    startProgram(1);
    startIndicator(test::Line::Tcp);
    {
        link::BusyGate::Hold transfer;
        connection().toggle();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(sim->framesIn().isEmpty());
    EXPECT_FALSE(connection().lineUp());
    connection().toggle();
    EXPECT_TRUE(state().gblnOnline);
    EXPECT_TRUE(sim->framesIn().contains(QStringLiteral("<KB42>")));
}
