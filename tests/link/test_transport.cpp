// The frame transport and the traffic log against the simulator, over TCP and a pseudo-terminal.
#include "tests/link/LinkFixture.h"

#include "core/link/BusyGate.h"
#include "core/link/LineIo.h"
#include "core/link/Transport.h"
#include "core/link/WireCodec.h"
#include "tests/mainwindow/RecordingLine.h"

#include <QElapsedTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace sv;
using namespace sv::link;
using sv::sim::Fault;
using sv::test::Line;
using sv::test::OverBothLines;

namespace {

Fault reply(const QString &text, const QString &match = QString())
{
    Fault f;
    f.kind = Fault::Reply;
    f.match = match;
    f.reply = text;
    return f;
}

} // namespace

TEST_P(OverBothLines, CompletionModesEndTheExchangeOnTheirOwnTest)
{
    struct Case {
        const char *name;
        int mode;
        QString frame, answer;
        bool completes;
    } cases[] = {
        {"command ack anywhere, text before it kept", GsrCmdAck, "<KB90>", "xy<KB>z", true},
        {"command ack missing", GsrCmdAck, "<KB90>", "ok", false},
        // A refusal is a complete answer, whatever the mode waits for: a command's or a read's
        // exchange ends on it (a deliberate difference: the mode's own completion waited the time-out).
        {"command refused", GsrCmdAck, "<KB90>", "<KS?>", true},
        {"read refused", GsrLength, "<KL0002>", "<KS?>", true},
        {"length: 8 + 5 characters", GsrLength, "<KL0002>", "<KL0005abcde>", true},
        {"length: shorter than the field says", GsrLength, "<KL0002>", "<KL0005abc>", false},
        {"echo: head and closing character", GsrEcho, "<KS00020003>", "<KS&>", true},
        // An answer of another kind than the frame's belongs to an earlier frame: waiting longer
        // changes nothing.
        {"echo: another kind's answer ends it at once", GsrEcho, "<KS00020003>", "<Ks&>", true},
        {"upper-case acknowledgement", GsrKsAck, "<KB90>", "<KS?>", true},
        {"lower-case where upper-case is due ends it at once", GsrKsAck, "<KB90>", "<Ks>", true},
        {"lower-case s never completes the mode", GsrKsAck, "<KB90>", "x<Ks>", false},
        {"raw never completes", GsrRaw, "<KB90>", "<KB>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim->config().faults = {reply(c.answer)};
        QElapsedTimer clock;
        clock.start();
        test::SleepClock slept;
        const QString got = Get_SendReceive(c.mode, c.frame, 0.6, QStringLiteral("Cap"));
        EXPECT_EQ(got, c.answer);
        if (c.completes)
            EXPECT_LT(slept.sleptMs(), 500);
        else
            EXPECT_GE(clock.elapsed(), 600);
        // The declaration case leaves the simulator awaiting its three value characters.
        if (c.answer == QLatin1String("<KS&>"))
            Get_SendReceive(GsrRaw, QStringLiteral("000"), 0.05, QString());
        // A case that ran to its time-out left the line out of step; the next one starts in step.
        bringInStep();
    }
}

TEST_P(OverBothLines, RawModeCollectsEveryPieceUntilTheTimeOut)
{
    Fault split;
    split.kind = Fault::Split;
    split.ms = 100;
    sim->config().faults = {split};
    EXPECT_EQ(Get_SendReceive(GsrRaw, QStringLiteral("<KB44>"), 0.5, QString()),
              QStringLiteral("V1.01.23<KB>"));
    EXPECT_EQ(sim->framesOut(), (QStringList{"V1.01.", "23<KB>"}));
}

TEST_P(OverBothLines, TimeOutZeroMakesExactlyOnePass)
{
    Fault late;
    late.kind = Fault::Late;
    late.ms = 500;
    sim->config().faults = {late};
    test::SleepClock clock;
    EXPECT_EQ(Get_SendReceive(GsrLength, QStringLiteral("<KL0002>"), 0, QString()), QString());
    EXPECT_LT(clock.sleptMs(), 400);
    EXPECT_EQ(sim->framesIn(), QStringList{"<KL0002>"});
}

TEST_P(OverBothLines, ClosedLineSendsNothingAndAnswersEmptyAtOnce)
{
    linkObject->close();
    test::SleepClock clock;
    EXPECT_EQ(Get_SendReceive(GsrCmdAck, QStringLiteral("<KB44>"), 2, QString()), QString());
    // Mended for TCP, where the exchange would wait its time-out on a socket that cannot answer.
    EXPECT_LT(clock.sleptMs(), 250);
    EXPECT_TRUE(state().gblnLineLost);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sim->framesIn().isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_P(OverBothLines, ALengthFieldThatIsNoNumberShowsTheTransportBoxAndAnswersEmpty)
{
    sim->config().faults = {reply(QStringLiteral("<KL00x6123456>"))};
    test::SleepClock clock;
    EXPECT_EQ(Get_SendReceive(GsrLength, QStringLiteral("<KL0002>"), 2, QStringLiteral("Cap")), QString());
    EXPECT_LT(clock.sleptMs(), 1000);
    const QString description =
        QStringLiteral("Typen unverträglich: die Längenangabe der Antwort ist keine Zahl (<KL00x6123456>)");
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Get_SendReceive\r\n13\r\n") + description});
}

TEST_P(OverBothLines, TheRestOfAnEarlierAnswerWhereAReadsIsDueShowsNoBox)
{
    // The second half of a split answer the line took for whole: no length field of this read's
    // answer is garbled, the line is out of step, and the read fails without the transport's box.
    sim->config().faults = {reply(QStringLiteral("007103Kopf>"))};
    EXPECT_EQ(Get_SendReceive(GsrLength, QStringLiteral("<KL0002>"), 2, QStringLiteral("Cap")), QString());
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_P(OverBothLines, TrafficLogHoldsOneOutAndOneInLinePerSerialExchange)
{
    SettingsStore::setValue(QStringLiteral("RecordCommunication"), QStringLiteral("0"));
    Get_SendReceive(GsrLength, QStringLiteral("<KL0002>"), 1, QString());
    EXPECT_FALSE(fileExists(QStringLiteral("Communication.txt")));

    // Switched on while running: the next exchange writes.
    SettingsStore::setValue(QStringLiteral("RecordCommunication"), QStringLiteral("1"));
    sim->config().faults = {reply(QString(), QStringLiteral("<KB44>"))};
    Get_SendReceive(GsrLength, QStringLiteral("<KL0002>"), 1, QString());
    Get_SendReceive(GsrCmdAck, QStringLiteral("<KB44>"), 0.1, QString());
    if (GetParam() == Line::Pty) {
        EXPECT_EQ(fileText(QStringLiteral("Communication.txt")),
                  QStringLiteral("Out: <KL0002>\r\nIn: <KL0006123456>\r\nOut: <KB44>\r\nIn: \r\n"));
    } else {
        EXPECT_FALSE(fileExists(QStringLiteral("Communication.txt")));
    }
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_P(OverBothLines, WireCarriesWindows1252)
{
    // A value with characters from both halves of the code page goes out as single bytes and comes
    // back unchanged.
    const QString value = QStringLiteral("€ä–ÿ");
    EXPECT_EQ(toWire(value), QByteArray("\x80\xE4\x96\xFF"));
    EXPECT_EQ(link::Get_VLCSRE(state().gvarStatus, "900", value, OpWrite, "Cap", nullptr, nullptr, -1, 2, 0),
              QVariant(QStringLiteral("<KS>")));
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS09000004>", value}));
    EXPECT_EQ(link::Get_VLCSRE(state().gvarStatus, "900", {}, OpRead, "Cap", nullptr, nullptr, -1, 2, 0),
              QVariant(value));
}

TEST(TcpLine, SendsSmallFramesWithoutDelay)
{
    test::LinkFixture f;
    f.setUpLink(Line::Tcp);
    auto &socket = static_cast<TcpLink *>(f.linkObject.get())->socket();
    EXPECT_EQ(socket.socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
    // What the system really does with the socket: no Nagle delay behind the unanswered ESC of "B0".
    int noDelay = 0;
    socklen_t size = sizeof noDelay;
    ASSERT_EQ(::getsockopt(int(socket.socketDescriptor()), IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
    EXPECT_NE(noDelay, 0);
    f.tearDownLink();
}

TEST(SerialKsAck, EveryUnansweredPassMovesTheProgressBar)
{
    test::LinkFixture f;
    f.setUpLink(Line::Pty);
    Fault silence;
    silence.kind = Fault::Silence;
    f.sim->config().faults = {silence};
    f.host.setProgressRange(0, 17);
    f.host.setProgressValue(0);
    EXPECT_EQ(Get_SendReceive(GsrKsAck, QStringLiteral("<KS09000000>"), 0.5, QString()), QString());
    // Each pass sleeps about 102 ms: at most five passes in half a second, and the bar's value
    // follows its raised maximum pass by pass.
    const int raised = f.host.progressMaximum() - 17;
    EXPECT_GE(raised, 1);
    EXPECT_LE(raised, 6);
    EXPECT_EQ(f.host.progressValue(), raised);
    f.tearDownLink();
}

TEST(WireCodec, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(toWire(fromWire(all)), all);
    EXPECT_EQ(fromWire("\x80\x9F\x81"), QStringLiteral("€Ÿ\u0081"));
    EXPECT_EQ(toWire(QStringLiteral("Ωx")), QByteArray("?x"));
}

TEST(LineSettings, SettingsStringAndDeviceAndHost)
{
    const auto s = parseLineSettings(QStringLiteral("19200,E,7,1"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->baudRate, 19200);
    EXPECT_EQ(s->parity, QSerialPort::EvenParity);
    EXPECT_EQ(s->dataBits, QSerialPort::Data7);
    EXPECT_EQ(s->stopBits, QSerialPort::OneStop);
    EXPECT_EQ(parseLineSettings(QStringLiteral("9600,N,8,2"))->stopBits, QSerialPort::TwoStop);
    for (const char *bad : {"", "9600", "9600,X,8,1", "9600,N,9,1", "fast,N,8,1", "9600,N,8,3"})
        EXPECT_FALSE(parseLineSettings(QString::fromLatin1(bad))) << bad;

    QTemporaryDir dir;
    SettingsStore::setLocation(dir.path());
    EXPECT_EQ(serialDevicePath(1), QStringLiteral("/dev/ttyS0"));
    SettingsStore::setValue(QStringLiteral("ComDevice3"), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(serialDevicePath(3), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(serialDevicePath(2), QStringLiteral("/dev/ttyS1"));

    EXPECT_EQ(hostAddressFromStored(QStringLiteral("192.168.001.020")), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(hostAddressFromStored(QStringLiteral(" indicator.local ")), QStringLiteral("indicator.local"));
}

TEST(BusyGate, NestedHoldsFromTheHoldersCodeAndRefusalInsideItsPump)
{
    test::ensureApp();
    EXPECT_FALSE(BusyGate::isBusy());
    bool ranWhenFree = false;
    {
        BusyGate::Hold outer;
        ASSERT_TRUE(outer.acquired());
        BusyGate::Hold inner; // a page's read running the identification
        EXPECT_TRUE(inner.acquired());
        bool refused = false;
        QTimer::singleShot(0, [&] { refused = !BusyGate::Hold().acquired(); });
        QElapsedTimer clock;
        clock.start();
        while (!refused && clock.elapsed() < 1000)
            BusyGate::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_TRUE(refused);
        BusyGate::whenFree([&] { ranWhenFree = true; });
        EXPECT_FALSE(ranWhenFree);
    }
    EXPECT_FALSE(BusyGate::isBusy());
    QCoreApplication::processEvents();
    EXPECT_TRUE(ranWhenFree);
}

namespace {
// A line whose output never drains: send-complete never comes (a connection that breaks while
// sending), or the serial output buffer stays full (CTS held back by the indicator).
class StuckLine : public Link {
public:
    explicit StuckLine(Kind kind = Kind::Tcp) : m_kind(kind) {}
    bool open = true;
    int sent = 0;
    Kind kind() const override { return m_kind; }
    bool isOpen() const override { return open; }
    qint64 outBufferCount() const override { return 1; }
    qint64 inBufferCount() const override { return 0; }
    void clearOutput() override {}
    void clearInput() override {}
    bool ctsHeld() const override { return true; }
    void send(const QByteArray &) override { ++sent; }
    QByteArray takeInput() override { return {}; }
    void close() override { open = false; }

private:
    Kind m_kind;
};
} // namespace

TEST(SendComplete, TheWaitEndsAtTheTimeOutOrWhenTheLineDrops)
{
    test::ensureApp();
    resetSharedState();
    StuckLine line;
    setActiveLink(&line);
    state().gstrRxBuffer = "stale";
    QElapsedTimer clock;
    clock.start();
    test::SleepClock slept;
    EXPECT_EQ(Get_SendReceive(GsrRaw, QStringLiteral("<KB44>"), 0.3, QString()), QString());
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(slept.sleptMs(), 2000);
    EXPECT_EQ(line.sent, 1);

    QTimer::singleShot(50, [&] { line.open = false; });
    slept.restart();
    EXPECT_EQ(Get_SendReceive(GsrRaw, QStringLiteral("<KB44>"), 10, QString()), QString());
    EXPECT_LT(slept.sleptMs(), 2000);
    EXPECT_TRUE(state().gblnLineLost);
    setActiveLink(nullptr);
}

// The serial line waits after every character until it has left; more than 2 s ends the exchange,
// a line that drops ends it at once, and the wait sleeps instead of spinning.
TEST(SerialCharacterWait, EndsAfterTwoSecondsOrWhenTheLineDropsWithoutSpinning)
{
    test::ensureApp();
    struct Case {
        const char *name;
        int dropAfterMs; // -1: never
        qint64 atLeastMs, belowMs;
    } cases[] = {{"output never drains", -1, 2000, 3000}, {"line drops meanwhile", 100, 100, 600}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resetSharedState();
        state().gintComPort = 1;
        StuckLine line(Link::Kind::Serial);
        setActiveLink(&line);
        const qint64 cpuBefore = test::threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        test::SleepClock slept;
        // A coarse timer may fire a few per cent early, and the clock must not start after it.
        if (c.dropAfterMs >= 0)
            QTimer::singleShot(c.dropAfterMs, Qt::PreciseTimer, [&] { line.open = false; });
        EXPECT_EQ(Get_SendReceive(GsrCmdAck, QStringLiteral("<KB44>"), 2, QString()), QString());
        const qint64 elapsed = clock.elapsed();
        EXPECT_GE(elapsed, c.atLeastMs);
        EXPECT_LT(slept.sleptMs(), c.belowMs);
        EXPECT_EQ(line.sent, 1); // the first character never left
        EXPECT_LT(test::threadCpuMs() - cpuBefore, elapsed / 2);
        EXPECT_EQ(state().gblnLineLost, c.dropAfterMs >= 0);
        setActiveLink(nullptr);
    }
}

namespace {
// A line that lets the first frames it is given leave and holds every one after them (send-complete
// never comes): the way a line looks to the program while a busy machine keeps the other side from
// taking its bytes. It answers nothing.
class LineThatStops : public Link {
public:
    explicit LineThatStops(int leaving) : m_leaving(leaving) {}
    int sent = 0;
    Kind kind() const override { return Kind::Tcp; }
    bool isOpen() const override { return true; }
    qint64 outBufferCount() const override { return sent > m_leaving ? 1 : 0; }
    qint64 inBufferCount() const override { return 0; }
    void clearOutput() override {}
    void clearInput() override {}
    bool ctsHeld() const override { return true; }
    void send(const QByteArray &) override
    {
        if (++sent <= m_leaving)
            state().gblnSendComplete = true;
    }
    QByteArray takeInput() override { return {}; }
    void close() override {}

private:
    int m_leaving;
};

class HeldFrames : public ::testing::Test, public test::LinkFixture {
protected:
    void SetUp() override { setUpLink(Line::Tcp); }
    void TearDown() override
    {
        setActiveLink(linkObject.get());
        tearDownLink();
    }
};
} // namespace

// The declaration leaves, its acknowledgement does not come, and the question that would regain step
// cannot leave: the step keeper gives the line up. The write names its parameter (it may hold a piece
// of the frames that followed the declaration), its control is red, and the line is lost with its one
// message naming the parameter, never a failed call without a word on a line that goes on.
TEST_F(HeldFrames, AWriteWhoseRegainCannotLeaveNamesItsParameterAndLosesTheLine)
{
    LineThatStops line(1);
    setActiveLink(&line);
    link::setKnownAnswers({{test::kProbeFrame, QStringLiteral("<KL0005probe>")}});
    EXPECT_FALSE(call("900", QStringLiteral("42"), OpWrite, 0.3).isValid());
    EXPECT_EQ(line.sent, 2);
    EXPECT_EQ(status(), StLineLost);
    EXPECT_TRUE(page.text.contains(QLatin1String("Cap"))) << page.text.toStdString();
    EXPECT_EQ(mark.color.value(-1), ColorRed);
    EXPECT_TRUE(state().gblnLineLost);
    EXPECT_TRUE(line.stepLost());
    EXPECT_EQ(line.framePieceIn(), QStringLiteral("Cap"));
}

namespace sv::link {
namespace {
// A line that hands over its input in the pieces given, one piece per look: the first look after a
// frame went out finds the first piece.
class PiecewiseLine : public test::RecordingLine {
public:
    explicit PiecewiseLine(QList<QByteArray> pieces) : m_pieces(std::move(pieces)) {}
    void send(const QByteArray &bytes) override
    {
        RecordingLine::send(bytes);
        state().gblnSendComplete = true;
    }
    QByteArray takeInput() override
    {
        return !sent.isEmpty() && !m_pieces.isEmpty() ? m_pieces.takeFirst() : QByteArray();
    }

private:
    QList<QByteArray> m_pieces;
};
} // namespace

// An answer that comes right behind the exchange's own, after its answer was whole but before the
// exchange ended, belongs to what the exchange received: it is no longer alone, and the line counts
// the answers in it (one may be owed to no frame).
TEST(Collect, WhatComesBehindAWholeAnswerIsPartOfWhatCame)
{
    test::ensureApp();
    resetSharedState();
    // The look as the frame leaves finds nothing, the next the value's acknowledgement, the last one
    // before the exchange ends a read's answer.
    PiecewiseLine line({QByteArray(), QByteArrayLiteral("<KS>"), QByteArrayLiteral("<KL00011>")});
    setActiveLink(&line);
    const io::Collected c = io::collect(&line, GsrKsAck, AnswerKind::Value, QStringLiteral("0"), 1000);
    EXPECT_EQ(c.received, QStringLiteral("<KS><KL00011>"));
    EXPECT_EQ(c.reading.verdict, Verdict::Beyond);
    setActiveLink(nullptr);
}

// The same behind an answer of the wrong kind (another frame's, in a read's place): the exchange ends
// on it, and the read's own answer right behind it came in this exchange all the same. Taken off the
// line and dropped, it would pay nothing, and a later answer owed to no frame would pay its debt.
TEST(Collect, WhatComesBehindAnAnswerOfTheWrongKindIsPartOfWhatCame)
{
    test::ensureApp();
    resetSharedState();
    PiecewiseLine line(
        {QByteArray(), QByteArrayLiteral("V1.01.23<KB>"), QByteArrayLiteral("<KL0006123456>")});
    setActiveLink(&line);
    const io::Collected c = io::collect(&line, GsrLength, AnswerKind::Read, QStringLiteral("<KL0002>"), 1000);
    EXPECT_EQ(c.received, QStringLiteral("V1.01.23<KB><KL0006123456>"));
    EXPECT_TRUE(c.invalid);
    setActiveLink(nullptr);
}

} // namespace sv::link
