// The main toolbar's all-area commands through the real window against the simulator, over TCP and a
// pseudo-terminal, with the real identification: read-all and write-all over the pages in tree order
// with the gathered protocol or the success box, the area chooser's skip, load-all, the click
// refusal while busy, and a line lost in the middle of a transfer.
#include "core/ConfigDatabase.h"
#include "core/Identification.h"
#include "core/Texts.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/AreaPage.h"
#include "pages/common/PageHost.h"
#include "pages/common/PageRegistry.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/pages/PageTestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace sv;

namespace {

// One parameter on a page: enough to see values travel and protocols gather.
class OneValuePage : public AreaPage {
public:
    OneValuePage(const QString &form, const QString &table, const QString &array, const QString &id,
                 const QString &command, int skipArea)
        : AreaPage(makeSpec(form, table, array, id, command, skipArea))
    {
        auto *lay = new QFormLayout(addAreaTab(100));
        auto *label = new QLabel(QStringLiteral("Wert ") + id);
        label->setObjectName(QStringLiteral("lblWert"));
        edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("txtWert"));
        lay->addRow(label, edit);
    }
    static PageDefinition makeSpec(const QString &form, const QString &table, const QString &array,
                                   const QString &id, const QString &command, int skipArea)
    {
        PageDefinition s;
        s.form = form;
        s.areaTable = table;
        s.valueArray = array;
        s.skipArea = skipArea;
        // As the calibration page: left out of a write-all, it still empties its protocol tab.
        s.skipClearsProtocol = form == QLatin1String("frmWBJustage");
        s.updateCommands = {{command, form + QStringLiteral(" Aktualisierung"), 2.0}};
        ParamDefinition p;
        p.column = 5;
        p.addressId = id;
        p.valueControl = QStringLiteral("txtWert");
        p.stateControl = QStringLiteral("lblWert");
        p.writeFrom = WriteSource::Control;
        s.params = {p};
        return s;
    }
    // A value the page knows, as a user's edit leaves it: shown, and in the page's array (a write
    // sends nothing for a value the page does not know, whatever its box shows).
    void enter(const QString &text)
    {
        edit->setText(text);
        storeColumn(5, text);
    }
    QLineEdit *edit;
};

struct Area {
    const char *form, *table, *array, *id, *adresse, *command, *frame;
    int skip;
};
// Backlight (any value 0..9) and calibration (left out by "Ohne Justage"), on model 1. The backlight
// page keeps its value in a table of the test's own: the real one holds the page's columns.
const Area kAreas[] = {
    {"frmLicht", "tblKon_Probe", "gvarKonLicht", "165", "0165", "B9", "<KB09>", 0},
    {"frmWBJustage", "tblKon_WBJustage", "gvarKonWBJustage", "60", "0060", "B20", "<KB20>", 1},
};

class AllAreasTest : public ::testing::TestWithParam<test::Line>, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        pageServices().identifyIndicator = [] { return IdentifyIndicator(); };
        for (const Area &a : kAreas)
            registerPage(QLatin1String(a.form), [a] {
                return new OneValuePage(QLatin1String(a.form), QLatin1String(a.table), QLatin1String(a.array),
                                        QLatin1String(a.id), QLatin1String(a.command), a.skip);
            });
        startProgram(1);
        auto &db = state().gconDB;
        test::createProbeTable(db, {QStringLiteral("konWert TEXT")});
        for (const Area &a : kAreas) {
            if (QLatin1String(a.table) != QLatin1String("tblKon_Probe"))
                db.execScript(
                    QStringLiteral("ALTER TABLE %1 ADD COLUMN konWert TEXT").arg(QLatin1String(a.table)));
            db.run(QStringLiteral(
                       "INSERT OR REPLACE INTO tblAdressen (ID, IndicatorID, Adresse, Min, Max, \"Default\", "
                       "Eichsiegelschutz) VALUES (?, 1, ?, '0', '9', '1', 0), (?, 1, ?, '', '', '', 0)"),
                   QLatin1String(a.id), QLatin1String(a.adresse), QLatin1String(a.command),
                   QLatin1String(a.frame));
        }
        // The first tree was built before the test's table existed.
        window->buildTree();
        answers.messages.clear();
        startIndicator(GetParam());
        mainWindowServices().showProtocol = [this](const QString &text) { protocols << text; };
        window->connection()->toggle();
        ASSERT_TRUE(state().gblnOnline);
        sim->clearLog();
    }
    void TearDown() override
    {
        pageServices().identifyIndicator = nullptr;
        mainWindowServices() = MainWindowServices{};
        stopProgram();
        for (const Area &a : kAreas)
            unregisterPage(QLatin1String(a.form));
    }
    OneValuePage *page(const char *form)
    {
        return static_cast<OneValuePage *>(findPage(QLatin1String(form)));
    }
    // What the simulator received after the identification that every read-all and write-all runs
    // first (it ends with the Profibus card's query).
    // The frames after the identification's queries. Each transfer (the identification, then each
    // page) ends with one frame that proves the line's step, deliberately: the known-answer frame
    // asked longest ago (firmware, type, factory number, board in turn) among those no frame of the
    // transfer can answer alike. The identification asked reads and commands: it ends with two, one of
    // each kind (a deliberate change from one), since an answer a read still owed could be the
    // factory number's and one a command owed the firmware's.
    QStringList transferFrames() const
    {
        const QStringList in = sim->framesIn();
        return in.mid(in.lastIndexOf(QStringLiteral("<KB34>")) + 1);
    }
    // Lets the window's deferred work run: the lost-line message waits until the transfer stopped.
    bool lostLineMessageShown()
    {
        return test::processEventsUntil(
            [this] { return answers.messages.contains(Connection::lineLostMessage()); });
    }
    QStringList protocols;
};

} // namespace

TEST_P(AllAreasTest, ReadAllWalksThePagesAndEndsWithTheSuccessBox)
{
    sim->setValue(QStringLiteral("165"), QStringLiteral("4"));
    sim->setValue(QStringLiteral("60"), QStringLiteral("7"));
    answers.answers = {MsgAnswer::Ok};
    window->toolbarClicked(QStringLiteral("PCIN"));
    EXPECT_EQ(sim->framesIn().mid(0, 2), (QStringList{QString(QChar(27)), QStringLiteral("<KB40>")}));
    // Each page's reads are proven by a command's known answer, which no read's answer can stand for.
    EXPECT_EQ(transferFrames(),
              (QStringList{"<KB44>", "<KL0002>", "<KL0060>", "<KB42>", "<KL0165>", "<KB43>"}));
    EXPECT_EQ(page("frmLicht")->edit->text(), QStringLiteral("4"));
    EXPECT_EQ(page("frmWBJustage")->edit->text(), QStringLiteral("7"));
    EXPECT_EQ(answers.messages.last(), uiText(4180));
    EXPECT_TRUE(protocols.isEmpty());
    EXPECT_TRUE(state().gblnOriginal);
    EXPECT_TRUE(state().gblnFreshFromDevice);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Zerlo-Surtavel  [ID-")));
}

TEST_P(AllAreasTest, FailuresGatherIntoOneProtocolHeadedByThePageCaption)
{
    sim->setValue(QStringLiteral("165"), QStringLiteral("12")); // above 9
    answers.answers = {MsgAnswer::Ok};
    window->toolbarClicked(QStringLiteral("PCIN"));
    ASSERT_EQ(protocols.size(), 1);
    EXPECT_TRUE(protocols.first().startsWith(QStringLiteral("*** Hinterleuchtung ***\r\n")));
    EXPECT_FALSE(protocols.first().contains(QStringLiteral("*** Justage ***")));
    EXPECT_FALSE(answers.messages.contains(uiText(4180)));
}

TEST_P(AllAreasTest, WriteAllLeavesOutWhatTheChooserExcludedWithoutItsProtocol)
{
    page("frmLicht")->enter(QStringLiteral("3"));
    page("frmWBJustage")->enter(QStringLiteral("5"));
    page("frmWBJustage")->appendProtocol(QStringLiteral("old"));
    mainWindowServices().showAreaChooser = [] { state().gintSkipArea[1] = -1; };
    answers.answers = {MsgAnswer::Ok};
    window->toolbarClicked(QStringLiteral("PCOUT"));
    // A page that sent a command is proven by a read's known answer, which no command's can stand for.
    EXPECT_EQ(transferFrames(),
              (QStringList{"<KB44>", "<KL0002>", "<KS01650001>", "3", "<KB09>", "<KL0002>"}));
    EXPECT_TRUE(protocols.isEmpty()); // the excluded page's old protocol is not gathered
    EXPECT_EQ(answers.messages.last(), uiText(4190));
    // ... nor left standing on its tab beside this write-all.
    EXPECT_TRUE(page("frmWBJustage")->protocolText().isEmpty());
    EXPECT_EQ(page("frmWBJustage")->edit->text(), QStringLiteral("5"));
}

// The question of a write-all comes after the write's own identification, and its seal notice says
// what that identification read, whatever the connect read before: the user decides on what the
// write then does. Cancel sends nothing beyond the identification. The backlight is seal-protected
// here; the connect is taken to have left the seal unknown (its query refused).
TEST_P(AllAreasTest, WriteAllQuestionCarriesTheSealNoticeTheWritesIdentificationRead)
{
    struct Case {
        const char *name;
        bool sealClosed;
        bool queryRefused; // the write-all's own seal query
        MsgAnswer answer;
        bool notice;
        bool sent;
    } cases[] = {
        {"closed", true, false, MsgAnswer::Cancel, true, false},
        {"closed, written", true, false, MsgAnswer::Ok, true, false},
        {"read open now", false, false, MsgAnswer::Ok, false, true},
        {"not read again", false, true, MsgAnswer::Ok, true, false},
    };
    state().gconDB.run(QStringLiteral("UPDATE tblAdressen SET Eichsiegelschutz = -1 WHERE ID = '165'"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page("frmLicht")->enter(QStringLiteral("4"));
        sim->setValue(QStringLiteral("165"), QStringLiteral("1"));
        sim->config().sealClosed = c.sealClosed;
        sim->setValue(QStringLiteral("114"), c.sealClosed ? QStringLiteral("1") : QStringLiteral("0"));
        sim->config().faults.clear();
        if (c.queryRefused)
            sim->addFault({sim::Fault::Refuse, QStringLiteral("<KL0114>"), 0, {}, 1});
        state().gblnSealClosed = true;
        state().gblnSealKnown = false;
        sim->clearLog();
        answers.messages.clear();
        answers.answers = {c.answer};
        window->toolbarClicked(QStringLiteral("PCOUT"));
        ASSERT_FALSE(answers.messages.isEmpty());
        const QString notice = QStringLiteral("\r\n\r\n") + sealNotice();
        EXPECT_EQ(answers.messages.first(), uiText(3270) + (c.notice ? notice : QString()));
        EXPECT_EQ(state().gblnSealKnown, !c.queryRefused);
        if (c.queryRefused) {
            EXPECT_TRUE(answers.messages.first().contains(QStringLiteral("nicht lesen")));
        }
        // Past the identification (and the frames that prove its step) no page's frame went out.
        if (c.answer == MsgAnswer::Cancel) {
            for (const QString &frame : transferFrames())
                EXPECT_FALSE(frame.startsWith(QLatin1String("<KS")) || frame == QLatin1String("<KB09>"))
                    << frame.toStdString();
        }
        EXPECT_EQ(sim->value(QStringLiteral("165")), c.sent ? QStringLiteral("4") : QStringLiteral("1"));
    }
}

TEST_P(AllAreasTest, LoadAllLoadsEveryPageQuietly)
{
    for (const Area &a : kAreas)
        state().gconDB.run(
            QStringLiteral("UPDATE %1 SET konWert = '6' WHERE Fabrik_Nr = ? AND IndicatorID = 1")
                .arg(QLatin1String(a.table)),
            RowFactoryDefault);
    state().gstrFabrikNr = RowFactoryDefault;
    state().gstrKonfigDatum = regionalDateText(RowSpecialDate());
    window->AllLoad();
    EXPECT_EQ(page("frmLicht")->edit->text(), QStringLiteral("6"));
    EXPECT_EQ(window->statusText(), QStringLiteral("Status"));
    EXPECT_TRUE(protocols.isEmpty());
    EXPECT_TRUE(answers.messages.isEmpty());
    EXPECT_TRUE(sim->framesIn().isEmpty());
}

TEST_P(AllAreasTest, ToolbarIgnoresClicksWhileATransferRuns)
{
    state().gblnBusy = true;
    window->toolbarClicked(QStringLiteral("PCIN"));
    window->toolbarClicked(QStringLiteral("DISCONNECTED"));
    state().gblnBusy = false;
    EXPECT_TRUE(answers.messages.isEmpty());
    EXPECT_TRUE(state().gblnOnline);
}

TEST_P(AllAreasTest, AutoSaveOpensTheSaveDialogAfterReadAllOnlyWhenSetToOne)
{
    int saves = 0;
    mainWindowServices().showSaveDialog = [&saves] { ++saves; };
    for (const char *setting : {"0", "1", "2"}) {
        SettingsStore::setValue(key::AutoSaveKonfig, QLatin1String(setting));
        answers.answers = {MsgAnswer::Ok};
        window->toolbarClicked(QStringLiteral("PCIN"));
    }
    EXPECT_EQ(saves, 1);
    // The tree is collapsed to its top level after a read-all.
    for (int i = 0; i < window->tvTreeView->topLevelItemCount(); ++i)
        EXPECT_FALSE(window->tvTreeView->topLevelItem(i)->isExpanded());
}

// The indicator's side goes away at the first page's first frame (the peer resets the connection,
// or the simulator closes its end of the pseudo-terminal) during a read-all and a write-all. The
// command stops at once: nothing more goes out, not even the second page's update command; one
// message says why and the program is offline.
TEST_P(AllAreasTest, ALineLostInTheMiddleStopsTheCommandAtOnceWithOneMessage)
{
    struct Case {
        const char *key, *lostAt, *lastFrame;
        int question;
    } cases[] = {{"PCIN", "<KL0060>", "<KL0060>", 3260}, {"PCOUT", "<KS0060", "<KS00600001>", 3270}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        if (!state().gblnOnline) {
            sim->stop();
            startIndicator(GetParam());
            window->connection()->toggle();
            ASSERT_TRUE(state().gblnOnline);
        }
        page("frmWBJustage")->enter(QStringLiteral("5"));
        page("frmLicht")->enter(QStringLiteral("3"));
        sim->config().faults = {sim::Fault{sim::Fault::Drop, QString::fromLatin1(c.lostAt)}};
        sim->clearLog();
        answers.messages.clear();
        answers.answers = {MsgAnswer::Ok};
        test::SleepClock clock;
        window->toolbarClicked(QString::fromLatin1(c.key));
        // A silent indicator costs 2 s per frame; a lost line costs nothing.
        EXPECT_LT(clock.sleptMs(), 1500);
        EXPECT_TRUE(lostLineMessageShown());
        EXPECT_EQ(transferFrames(), (QStringList{QStringLiteral("<KB44>"), QStringLiteral("<KL0002>"),
                                                 QString::fromLatin1(c.lastFrame)}));
        EXPECT_EQ(answers.messages, (QStringList{uiText(c.question), Connection::lineLostMessage()}));
        EXPECT_TRUE(protocols.isEmpty());
        EXPECT_TRUE(state().gblnLineLost);
        EXPECT_FALSE(state().gblnOnline);
        EXPECT_EQ(window->panelText(QStringLiteral("ConnectTime")), QStringLiteral("Offline"));
        EXPECT_FALSE(window->toolbarKey(QStringLiteral("PCIN"))->isEnabled());
        EXPECT_FALSE(state().gblnBusy);
    }
}

// A read-all that the lost line stopped has not read the configuration: the page it did not reach
// keeps its value, and nothing marks the configuration as freshly read or offers it for saving.
TEST_P(AllAreasTest, AReadAllStoppedByALostLineLeavesTheConfigurationAsItWas)
{
    page("frmLicht")->enter(QStringLiteral("8"));
    const ValueArray untouched = state().gvarKon(QStringLiteral("gvarKonLicht"));
    const QString caption = window->windowTitle();
    int saves = 0;
    mainWindowServices().showSaveDialog = [&saves] { ++saves; };
    SettingsStore::setValue(key::AutoSaveKonfig, QStringLiteral("1"));
    sim->config().faults = {sim::Fault{sim::Fault::Drop, QStringLiteral("<KL0060>")}};
    answers.answers = {MsgAnswer::Ok};
    window->toolbarClicked(QStringLiteral("PCIN"));
    EXPECT_TRUE(lostLineMessageShown());
    ASSERT_TRUE(state().gblnLineLost);
    EXPECT_EQ(page("frmLicht")->edit->text(), QStringLiteral("8"));
    EXPECT_EQ(state().gvarKon(QStringLiteral("gvarKonLicht")), untouched);
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_FALSE(state().gblnOriginal);
    EXPECT_FALSE(state().gblnFreshFromDevice);
    EXPECT_EQ(saves, 0);

    // Loading a stored configuration needs no line: it still fills every page.
    state().gconDB.run(QStringLiteral("UPDATE tblKon_Probe SET konWert = '6' WHERE Fabrik_Nr = ? AND "
                                      "IndicatorID = 1"),
                       RowFactoryDefault);
    state().gstrFabrikNr = RowFactoryDefault;
    state().gstrKonfigDatum = regionalDateText(RowSpecialDate());
    window->AllLoad();
    EXPECT_EQ(page("frmLicht")->edit->text(), QStringLiteral("6"));
}

// An indicator that falls silent, answers garbage or an answer one character longer than its length
// field says, at the first page's first frame of a read-all and a write-all. The line is still
// there: that one parameter fails with its block in the gathered protocol (the read's value block,
// the write's refused declaration), the next page is read or written as usual, the program stays
// online, its event loop keeps running during the wait, and the command ends within one answer
// time-out and a margin.
TEST_P(AllAreasTest, AFaultyAnswerInTheMiddleFailsThatParameterAndTheTransferGoesOn)
{
    struct Case {
        const char *name;
        sim::Fault::Kind kind;
        const char *reply;
    } faults[] = {{"silence", sim::Fault::Silence, ""},
                  {"garbage", sim::Fault::Reply, "\x7f#?\x01\xfe<K>>"},
                  {"wrong length", sim::Fault::WrongLength, ""}};
    struct Command {
        const char *key, *faultAt;
        int process; // the process line of the failed parameter's block
    } commands[] = {{"PCIN", "<KL0060>", 3980}, {"PCOUT", "<KS0060", 4090}};
    for (const auto &f : faults) {
        for (const auto &c : commands) {
            SCOPED_TRACE(std::string(f.name) + " " + c.key);
            sim->setValue(QStringLiteral("165"), QStringLiteral("4"));
            page("frmLicht")->enter(QStringLiteral("3"));
            page("frmWBJustage")->enter(QStringLiteral("5"));
            sim->config().faults = {
                sim::Fault{f.kind, QString::fromLatin1(c.faultAt), 0, QString::fromLatin1(f.reply), 1}};
            protocols.clear();
            answers.messages.clear();
            answers.answers = {MsgAnswer::Ok};
            int ticks = 0;
            QTimer heartbeat;
            QObject::connect(&heartbeat, &QTimer::timeout, [&ticks] { ++ticks; });
            heartbeat.start(20);
            QElapsedTimer clock;
            clock.start();
            test::SleepClock slept;
            window->toolbarClicked(QString::fromLatin1(c.key));
            const qint64 took = clock.elapsed();
            heartbeat.stop();

            // One answer time-out (2 s), the quiet time after it and the rest of the transfer. After a
            // declaration the quiet lasts three time-outs: the indicator may still acknowledge it. The
            // waits are what counts, not the time a busy machine kept the test from running.
            const bool read = QLatin1String(c.key) == QLatin1String("PCIN");
            EXPECT_LT(slept.sleptMs(), read ? 6000 : 10000);
            EXPECT_GT(ticks, took / 20 / 10) << "the event loop ran during the transfer";
            ASSERT_EQ(protocols.size(), 1);
            const QString protocol = protocols.first();
            EXPECT_TRUE(
                protocol.startsWith(QStringLiteral("*** Justage ***\r\n") + ExpandText(uiText(c.process))))
                << protocol.toStdString();
            EXPECT_FALSE(protocol.contains(QStringLiteral("*** Hinterleuchtung ***")));
            EXPECT_FALSE(answers.messages.contains(Connection::lineLostMessage()));
            EXPECT_TRUE(state().gblnOnline);
            EXPECT_FALSE(state().gblnBusy);
            if (read)
                EXPECT_EQ(page("frmLicht")->edit->text(), QStringLiteral("4"));
            else
                EXPECT_EQ(sim->value(QStringLiteral("165")), QStringLiteral("3"));
            // The page after the fault went out whole.
            const QStringList frames = transferFrames();
            EXPECT_TRUE(frames.contains(read ? QStringLiteral("<KL0165>") : QStringLiteral("<KB09>")))
                << frames.join(QLatin1Char(' ')).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, AllAreasTest, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

// A page of one value is read or written far faster than the window paints while busy (ten times a
// second) and the bar takes its steps (four times a second): its bar must still be seen past its start
// before the next page takes it over, not empty and gone.
TEST_P(AllAreasTest, EveryShortPageIsSeenMovingTheBar)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The pages whose bar was painted past its start while they were in front.
    struct PaintedBar : QObject {
        QProgressBar *bar;
        std::function<QString()> front;
        QStringList moved;
        PaintedBar(QProgressBar *b, std::function<QString()> f) : bar(b), front(std::move(f))
        {
            bar->installEventFilter(this);
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && bar->value() > bar->minimum())
                moved << front();
            return false;
        }
    };
    const auto front = [this] {
        for (const Area &a : kAreas)
            if (page(a.form)->isVisible())
                return QString::fromLatin1(a.form);
        return QString();
    };
    for (const char *key : {"PCIN", "PCOUT"}) {
        SCOPED_TRACE(key);
        PaintedBar painted(window->ProgressBar1, front);
        answers.answers = {MsgAnswer::Ok};
        window->toolbarClicked(QLatin1String(key));
        for (const Area &a : kAreas)
            EXPECT_TRUE(painted.moved.contains(QLatin1String(a.form)))
                << a.form << ": " << painted.moved.join(QLatin1Char(' ')).toStdString();
    }
}
