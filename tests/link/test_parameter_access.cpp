// Get_VLCSRE end to end against the simulator, over TCP and over a pseudo-terminal: the frames on
// the simulator's wire, the status, the result, the protocol block and the control mark.
#include "tests/PlayedSchedule.h"
#include "tests/link/LinkFixture.h"

#include "core/link/BusyGate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

using namespace sv;
using namespace sv::link;
using sv::sim::Fault;
using sv::test::Line;
using sv::test::OverBothLines;

namespace {

const QString kRule = QString(59, QLatin1Char('-')) + QStringLiteral("\r\n");

Fault fault(Fault::Kind kind, const QString &match, int ms = 0, const QString &reply = QString())
{
    Fault f;
    f.kind = kind;
    f.match = match;
    f.ms = ms;
    f.reply = reply;
    return f;
}

QString answerBlock(const QString &process, const QString &answer)
{
    return process + QStringLiteral("\r\nAdresse:\tCap\r\nBestätigung:\t") + answer +
           QStringLiteral("\r\nBeschreibung:\tUnzulässiger  Wert.\r\n") + kRule;
}

QString valueBlock(const QString &process, const QString &value, const QString &min, const QString &max,
                   const QString &def)
{
    return process + QStringLiteral("\r\nParameter:\tCap\r\nWert:\t\t") + value +
           QStringLiteral("\r\nMin:\t\t") + min + QStringLiteral("\r\nMax:\t\t") + max +
           QStringLiteral("\r\nStandard:\t") + def +
           QStringLiteral("\r\nBeschreibung:\tUnzulässiger  Wert.\r\n") + kRule;
}

// The frames whose answers the identification fixed: factory number, type, firmware, board.
bool isKnownAnswerFrame(const QString &frame)
{
    return QStringList{"<KL0002>", "<KB42>", "<KB44>", "<KB43>"}.contains(frame);
}

const QString kRead = QStringLiteral("Vorgang:\tParameter-Lesen");
const QString kWrite = QStringLiteral("Vorgang:\tParameter-schreiben.");

} // namespace

TEST_P(OverBothLines, ReadReturnsTheValueBetweenLengthFieldAndClosingCharacter)
{
    EXPECT_EQ(call("2", {}, OpRead), QVariant(QStringLiteral("123456")));
    EXPECT_EQ(status(), StOk);
    EXPECT_EQ(sim->framesIn(), QStringList{"<KL0002>"});
    EXPECT_EQ(sim->framesOut(), QStringList{"<KL0006123456>"});
    EXPECT_TRUE(page.text.isEmpty());
    EXPECT_TRUE(mark.color.isEmpty());
}

// What came holds another frame's answer: the block names it as the answer it is, never as the
// parameter's value, and no box reports it as a garbled answer.
TEST_P(OverBothLines, AnotherFramesAnswerIsNamedAsAnAnswerNotAsAValue)
{
    const struct {
        const char *reply;
        int status;
    } cases[] = {{"<KS>", StReadShort}, {"<KS&>", StReadShort}, {"<KL00017><KL00018>", StReadLength}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        bringInStep();
        sim->config().faults = {fault(Fault::Reply, "<KL0002>", 0, QString::fromLatin1(c.reply))};
        page.text.clear();
        host.messages.clear();
        EXPECT_FALSE(call("2", {}, OpRead, 0.3).isValid());
        EXPECT_EQ(status(), c.status);
        EXPECT_TRUE(page.text.startsWith(kRead + QStringLiteral("\r\nParameter:\tCap\r\nAntwort:\t") +
                                         QString::fromLatin1(c.reply) + QStringLiteral("\r\n")))
            << page.text.toStdString();
        EXPECT_FALSE(page.text.contains(QStringLiteral("Wert:")));
        EXPECT_TRUE(host.messages.isEmpty());
    }
}

TEST_P(OverBothLines, ReadFailuresSetTheirStatusBlockAndRedMark)
{
    struct Case {
        const char *name;
        Fault f;
        double timeOut;
        int status;
        QString blockValue;
        bool transportBox;
    } cases[] = {
        {"silent device", fault(Fault::Silence, ""), 0.3, StReadShort, "", false},
        {"one character too many", fault(Fault::WrongLength, ""), 0.3, StReadLength, "<KL0006123456X>",
         false},
        // Not a number where the length stands: the transport fails with its box and gives the
        // empty answer, so the read ends as a short one.
        {"length field not a number", fault(Fault::Reply, "", 0, "<KL00x6123456>"), 0.3, StReadShort, "",
         true},
        {"short answer", fault(Fault::Reply, "", 0, "<KS?>"), 0.3, StReadShort, "<KS?>", false},
        {"answer after the time-out", fault(Fault::Late, "", 600), 0.2, StReadShort, "", false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim->config().faults = {c.f};
        page.text.clear();
        mark.color.clear();
        host.messages.clear();
        EXPECT_FALSE(call("2", {}, OpRead, c.timeOut).isValid());
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(page.text, valueBlock(kRead, c.blockValue, "0", "999999999", "0"));
        EXPECT_EQ(mark.color.value(-1, -1), ColorRed);
        if (c.transportBox) {
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_TRUE(host.messages.first().startsWith(QStringLiteral("Get_SendReceive\r\n13\r\n")));
            EXPECT_TRUE(host.messages.first().contains(QStringLiteral("<KL00x6123456>")));
        } else {
            EXPECT_TRUE(host.messages.isEmpty());
        }
        // Every case starts on a line in step (out of step, an answer too long for its length field
        // is taken for an answer with more input behind it).
        bringInStep();
    }
}

TEST_P(OverBothLines, SplitAndLateAnswersWithinTheTimeOutAreComplete)
{
    for (const Fault &f : {fault(Fault::Split, "", 80), fault(Fault::Late, "", 150)}) {
        sim->config().faults = {f};
        EXPECT_EQ(call("2", {}, OpRead, 2), QVariant(QStringLiteral("123456")));
        EXPECT_EQ(status(), StOk);
    }
}

TEST_P(OverBothLines, ReadOutsideTheLimitsReturnsTheValueWithoutABox)
{
    sim->setValue("900", "150");
    EXPECT_EQ(call("900", {}, OpRead, 2, DtPlain), QVariant(QStringLiteral("150")));
    EXPECT_EQ(status(), StReadInvalid);
    EXPECT_EQ(page.text, valueBlock(kRead, "150", "0", "100", "50"));
    EXPECT_EQ(mark.color.value(-1), ColorRed);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_P(OverBothLines, FirmwareGateRefusesEveryDeviceOperationWithoutTraffic)
{
    struct Case {
        const char *id;
        int op, status;
        QString process;
        bool struck;
    } cases[] = {
        {"905", OpRead, StReadFirmware, kRead, true},
        {"905", OpWrite, StWriteFirmware, kWrite, true},
        {"B92", OpCommand, StCmdFirmware, kRead, false},
        {"B93", OpCommandValue, StCmdValueFirmware, kRead, false},
        {"B94", OpControlByte, StRawFirmware, kRead, false},
        {"B95", OpRawCommand, StRawFirmware, kRead, false},
        {"B96", OpWriteLower, StWriteLowerFirmware, kRead, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        page.text.clear();
        mark.color.clear();
        mark.struck.clear();
        EXPECT_FALSE(call(c.id, QStringLiteral("1"), c.op).isValid());
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(page.text,
                  c.process + QStringLiteral("\r\nParameter:\tCap\r\nBeschreibung:\tab Firmware 20000\r\n") +
                      kRule);
        EXPECT_EQ(mark.struck.value(-1, false), c.struck);
        // Only a refused write is also set black.
        EXPECT_EQ(mark.color.value(-1, -1), c.op == OpWrite ? ColorBlack : -1);
    }
    EXPECT_TRUE(sim->framesIn().isEmpty());

    // Equal firmware passes; so does the identification's 99999; no digits never refuses.
    for (qint64 firmware : {20000, 99999}) {
        state().glngFirmwareNr = firmware;
        call("B92", {}, OpCommand);
        EXPECT_EQ(status(), StOk);
    }
    state().glngFirmwareNr = 0;
    EXPECT_EQ(call("B44", {}, OpCommand), QVariant(QStringLiteral("V1.01.23")));
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB92>", "<KB92>", "<KB44>"}));
}

TEST_P(OverBothLines, WriteDeclaresTheLengthThenSendsTheValue)
{
    EXPECT_EQ(call("900", QStringLiteral("42"), OpWrite, 2, DtPlain), QVariant(QStringLiteral("<KS>")));
    EXPECT_EQ(status(), StOk);
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS09000002>", "42"}));
    EXPECT_EQ(sim->framesOut(), (QStringList{"<KS&>", "<KS>"}));
    EXPECT_EQ(sim->value("900"), QStringLiteral("42"));
}

TEST_P(OverBothLines, WriteSendsADecimalPointWhateverTheLocalSeparator)
{
    // German: "1,5"; English: "1.5". Either way the indicator gets "1.5" (DtTimes100: 150 in 100..200).
    struct Case {
        std::array<QString, 2> sep;
        QString typed;
    } cases[] = {{{",", "."}, "1,5"}, {{".", ","}, "1.5"}};
    for (const auto &c : cases) {
        state().gstrDecSep = c.sep;
        sim->clearLog();
        EXPECT_EQ(call("903", c.typed, OpWrite, 2, DtTimes100), QVariant(QStringLiteral("<KS>")));
        EXPECT_EQ(sim->framesIn(), (QStringList{"<KS09030003>", "1.5"}));
    }
}

TEST_P(OverBothLines, EmptyWriteSendsOnlyTheDeclaration)
{
    EXPECT_EQ(call("900", QString(""), OpWrite), QVariant(QStringLiteral("<KS>")));
    EXPECT_EQ(status(), StOk);
    EXPECT_EQ(sim->framesIn(), QStringList{"<KS09000000>"});
    EXPECT_EQ(sim->value("900"), QString());

    sim->config().faults = {fault(Fault::Refuse, "")};
    EXPECT_FALSE(call("900", QString(""), OpWrite, 0.3).isValid());
    EXPECT_EQ(status(), StInitNak);
    EXPECT_EQ(page.text, answerBlock("Vorgang:\tAdresse-Deklaration/Initialisierung", "<KS?>"));
}

TEST_P(OverBothLines, SealProtectedWriteWithClosedSealDoesNothing)
{
    state().gblnSealClosed = true;
    EXPECT_FALSE(call("901", QStringLiteral("9"), OpWrite).isValid());
    EXPECT_EQ(status(), StOk);
    EXPECT_TRUE(state().gblnAdrEichsiegelschutz);
    EXPECT_TRUE(sim->framesIn().isEmpty());
    EXPECT_TRUE(mark.color.isEmpty());
    EXPECT_TRUE(page.text.isEmpty());

    state().gblnSealClosed = false;
    EXPECT_EQ(call("901", QStringLiteral("9"), OpWrite), QVariant(QStringLiteral("<KS>")));
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS09010001>", "9"}));
}

TEST_P(OverBothLines, WriteFailures)
{
    // Declaration refused: no value frame follows. A refusal may be a copy of an earlier one with
    // the declaration's own acknowledgement behind it (a deliberate addition): the line stays quiet
    // for the declaration's time-out, then proves with one known answer that the indicator does not
    // wait for a value.
    sim->config().faults = {fault(Fault::Refuse, "<KS0900")};
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(call("900", QStringLiteral("42"), OpWrite, 0.5).isValid());
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_EQ(status(), StDeclNak);
    ASSERT_EQ(sim->framesIn().size(), 2);
    EXPECT_EQ(sim->framesIn().first(), QStringLiteral("<KS09000002>"));
    EXPECT_TRUE(isKnownAnswerFrame(sim->framesIn().last())) << sim->framesIn().last().toStdString();
    EXPECT_EQ(page.text, answerBlock("Vorgang:\tAdresse-Deklaration.", "<KS?>"));
    EXPECT_EQ(mark.color.value(-1), ColorRed);

    // Value refused: the refusal is the result.
    page.text.clear();
    sim->clearLog();
    sim->config().faults = {fault(Fault::Refuse, "42")};
    EXPECT_EQ(call("900", QStringLiteral("42"), OpWrite, 0.5), QVariant(QStringLiteral("<KS?>")));
    EXPECT_EQ(status(), StValueNak);
    EXPECT_EQ(page.text, answerBlock("Vorgang:\tAdresse-Initialisierung", "<KS?>"));

    // The command-block key leaves the judgement to its page.
    page.text.clear();
    sim->config().faults = {fault(Fault::Refuse, "abc")};
    EXPECT_EQ(call("48_S", QStringLiteral("abc"), OpWrite, 0.5), QVariant(QStringLiteral("<KS?>")));
    EXPECT_EQ(status(), StOk);
    EXPECT_TRUE(page.text.isEmpty());

    // Null and invalid values send nothing; the invalid one brings the warning box.
    sim->clearLog();
    EXPECT_FALSE(call("900", {}, OpWrite).isValid());
    EXPECT_EQ(status(), StNullValue);
    EXPECT_EQ(page.text, kWrite +
                             QStringLiteral("\r\nParameter:\tCap\r\nWert:\t\tNull\r\n"
                                            "Beschreibung:\tUnzulässiger  Wert.\r\n") +
                             kRule);
    page.text.clear();
    EXPECT_FALSE(call("900", QStringLiteral("150"), OpWrite, 2, DtPlain).isValid());
    EXPECT_EQ(status(), StWriteInvalid);
    EXPECT_EQ(page.text, valueBlock(kWrite, "150", "0", "100", "50"));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.first(),
              QStringLiteral("Unzulässiger Wert: Cap = 150\r\n\r\nMin = 0\r\nMax = 100\r\nStandard = 50"));
    EXPECT_TRUE(sim->framesIn().isEmpty());
}

TEST_P(OverBothLines, CommandsCutTheAcknowledgementsLastFourCharacters)
{
    EXPECT_EQ(call("B44", {}, OpCommand), QVariant(QStringLiteral("V1.01.23")));
    EXPECT_EQ(call("B40", {}, OpCommand), QVariant(QString("")));
    EXPECT_TRUE(sim->configurationMode());
    // Text behind the acknowledgement: the answer was not alone, so none of it is the command's.
    sim->config().faults = {fault(Fault::Reply, "<KB90>", 0, "ab<KB>cdef")};
    EXPECT_FALSE(call("B90", {}, OpCommand).isValid());
    EXPECT_EQ(status(), StCmdNak);
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB44>", "<KB40>", "<KB90>"}));
    page.text.clear();

    sim->config().faults = {fault(Fault::Refuse, "<KB90>")};
    EXPECT_FALSE(call("B90", {}, OpCommand, 0.3).isValid());
    EXPECT_EQ(status(), StCmdNak);
    EXPECT_EQ(page.text, answerBlock("Vorgang:\tAdresse-Initialisierung", "<KS?>"));
    EXPECT_TRUE(mark.color.isEmpty());
}

TEST_P(OverBothLines, CommandWithValueSendsHeadValueAndClosingCharacter)
{
    EXPECT_EQ(call("B45", QStringLiteral("123456"), OpCommandValue), QVariant(QStringLiteral("1")));
    EXPECT_EQ(call("B45", QStringLiteral("wrong"), OpCommandValue), QVariant(QStringLiteral("0")));
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB45123456>", "<KB45wrong>"}));
    // The transfer ends: the line proves its step, and the two answers count.
    EXPECT_TRUE(link::proveStep());

    sim->config().faults = {fault(Fault::Silence, "")};
    EXPECT_FALSE(call("B45", QStringLiteral("1"), OpCommandValue, 0.2).isValid());
    EXPECT_EQ(status(), StCmdValueNak);
    EXPECT_EQ(page.text, answerBlock("Vorgang:\tAdresse-Initialisierung", ""));
}

TEST_P(OverBothLines, ControlByteAndRawStreamReturnWhatCameUnchecked)
{
    EXPECT_EQ(call("B0", {}, OpControlByte, 0), QVariant(QString("")));
    EXPECT_EQ(status(), StOk);
    EXPECT_FALSE(sim->converterOn());
    EXPECT_EQ(call("B50", {}, OpControlByte, 0.1), QVariant(QString("")));
    EXPECT_TRUE(sim->converterOn());
    EXPECT_EQ(sim->framesIn(), (QStringList{QString(QChar(27)), QString(QChar(2))}));

    const QString stream = call("B53", {}, OpRawCommand, 0.45).toString();
    EXPECT_EQ(status(), StOk);
    EXPECT_GE(stream.count(QLatin1Char(';')), 2) << stream.toStdString();
    EXPECT_TRUE(sim->adStreamRunning());
    call("B54", {}, OpRawCommand, 0.1);
    EXPECT_FALSE(sim->adStreamRunning());
}

TEST_P(OverBothLines, LowerCaseDeclarationThenValue)
{
    // "<Ks>" never completes the upper-case acknowledgement mode: the value phase runs its whole
    // time-out and then accepts what came.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(call("B58", QStringLiteral("SCRIPT;1"), OpWriteLower, 0.4), QVariant(QStringLiteral("<Ks>")));
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_EQ(status(), StOk);
    EXPECT_EQ(sim->framesIn(), (QStringList{"<Ks58>", "SCRIPT;1"}));
    EXPECT_EQ(sim->framesOut(), (QStringList{"<Ks&>", "<Ks>"}));

    // Refused: no value, and (as for every declaration) the line proves that the indicator does not
    // wait for one before anything else goes out.
    sim->clearLog();
    sim->config().faults = {fault(Fault::Refuse, "<Ks58>")};
    EXPECT_FALSE(call("B58", QStringLiteral("X"), OpWriteLower, 0.3).isValid());
    EXPECT_EQ(status(), StDeclNak);
    ASSERT_EQ(sim->framesIn().size(), 2);
    EXPECT_EQ(sim->framesIn().first(), QStringLiteral("<Ks58>"));
    EXPECT_TRUE(isKnownAnswerFrame(sim->framesIn().last())) << sim->framesIn().last().toStdString();
    EXPECT_EQ(page.text, answerBlock("Vorgang:\tAdresse-Deklaration.", "<KS?>"));
    EXPECT_EQ(mark.color.value(-1), ColorRed);
}

// The pseudo-terminal's other side closes (as when a USB adapter is pulled); over TCP the peer
// resets the connection.
TEST_P(OverBothLines, ALostLineEndsEveryDeviceOperationAtOnceWithoutAProtocol)
{
    sim->config().faults = {fault(Fault::Drop, "<KL0002>")};
    test::SleepClock clock;
    EXPECT_FALSE(call("2", {}, OpRead, 2).isValid());
    EXPECT_LT(clock.sleptMs(), 1000); // not the 2 s time-out
    EXPECT_EQ(status(), StLineLost);
    EXPECT_TRUE(state().gblnLineLost);

    struct Case {
        const char *id;
        QVariant value;
        int op;
    } traffic[] = {{"2", {}, OpRead},         {"900", QStringLiteral("5"), OpWrite},
                   {"B44", {}, OpCommand},    {"B45", QStringLiteral("1"), OpCommandValue},
                   {"B0", {}, OpControlByte}, {"B58", QStringLiteral("X"), OpWriteLower},
                   {"B53", {}, OpRawCommand}, {"900", {}, OpWrite}};
    clock.restart();
    for (const auto &c : traffic) {
        SCOPED_TRACE(c.op);
        EXPECT_FALSE(call(QString::fromLatin1(c.id), c.value, c.op, 2).isValid());
        EXPECT_EQ(status(), StLineLost);
    }
    EXPECT_LT(clock.sleptMs(), 500);
    // No protocol block per parameter, no mark, no box: the transfer stops and the one message
    // about the line is the window's.
    EXPECT_TRUE(page.text.isEmpty());
    EXPECT_TRUE(mark.color.isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(sim->framesIn(), QStringList{"<KL0002>"});

    // Checks without traffic still work: a configuration can be loaded from the database offline.
    EXPECT_EQ(call("900", QStringLiteral("5"), OpLoadCheck), QVariant(QStringLiteral("5")));
    EXPECT_EQ(status(), StOk);

    // A new line clears the flag.
    setActiveLink(nullptr);
    EXPECT_TRUE(state().gblnLineLost);
    TcpLink fresh;
    setActiveLink(&fresh);
    EXPECT_FALSE(state().gblnLineLost);
    setActiveLink(nullptr);
}

TEST_P(OverBothLines, ALineLostWhileIdleIsNoticedAndLeavesTheProcessorAlone)
{
    // The indicator's side goes away between two transfers (the simulator closes its end of the
    // pseudo-terminal, or resets the connection). A serial port whose device vanished keeps
    // reporting itself readable; the program must notice the loss and stop reading it.
    sim->stop();
    const qint64 before = test::threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(10);
    // Until the loss is noticed (the deadline only ends a test that would hang), and then a while
    // longer, in which a read spinning on the dead line would show.
    while (!state().gblnLineLost && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(state().gblnLineLost);
    const qint64 noticed = clock.elapsed();
    while (clock.elapsed() < noticed + 500)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_LT(test::threadCpuMs() - before, 100);
    EXPECT_FALSE(linkObject->isOpen());
    EXPECT_FALSE(call("2", {}, OpRead, 2).isValid());
    EXPECT_EQ(status(), StLineLost);
}

// A slow indicator answers every read after 150 ms, and once after 400 ms: 100 ms after the 300 ms
// time-out. Taken as it came, that late answer would complete the next read, whose own answer would
// complete the one after it, and so on: every later parameter would get its predecessor's value. The
// line regains step with a known question first, and the late answer goes with what comes before.
// Since the last proof only reads went out: the question is a command, whose answer no read's can
// stand for.
TEST_P(OverBothLines, ALateAnswerNeverBecomesTheAnswerOfALaterParameter)
{
    sim->setValue(QStringLiteral("900"), QStringLiteral("42"));
    sim->setValue(QStringLiteral("903"), QStringLiteral("150"));
    sim->setValue(QStringLiteral("901"), QStringLiteral("7"));
    sim->config().faults = {Fault{Fault::Late, QString(), 150}, Fault{Fault::Late, "<KL0900>", 250, {}, 1}};
    EXPECT_FALSE(call("900", {}, OpRead, 0.3).isValid());
    EXPECT_EQ(status(), StReadShort);
    page.text.clear();
    struct Read {
        const char *id, *value;
    } reads[] = {{"903", "150"}, {"901", "7"}, {"2", "123456"}, {"900", "42"}};
    for (const auto &r : reads) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(call(QString::fromLatin1(r.id), {}, OpRead, 0.3).toString(), QString::fromLatin1(r.value));
        EXPECT_EQ(status(), StOk);
    }
    EXPECT_TRUE(page.text.isEmpty());
    // The late answer did arrive, before any later one, and was thrown away.
    EXPECT_EQ(sim->framesOut().value(0), QStringLiteral("<KL000242>"));
    EXPECT_EQ(sim->framesIn(),
              (QStringList{"<KL0900>", "<KB42>", "<KL0903>", "<KL0901>", "<KL0002>", "<KL0900>"}));
}

// An answer that comes after its exchange has given up, one operation after another, with the
// time-out 0.3 s: before the next operation the line regains step with the factory number, and
// whatever comes before its answer is thrown away. The late call fails visibly, no result is ever
// taken from another frame's answer, and a frame the indicator took for a value is written again.
TEST_P(OverBothLines, ALateAnswerFailsAtMostItsOwnAndTheNextOperation)
{
    struct Call {
        const char *id;
        QString value;
        int op;
        int status;
        QVariant result;
    };
    struct Case {
        const char *name;
        Fault late;
        std::vector<Call> calls;
        std::vector<std::pair<const char *, const char *>> indicator; // values it holds afterwards
    };
    const QVariant null;
    const QVariant ks = QStringLiteral("<KS>");
    const QVariant type = sim::typeCodeOf(1);
    const Case cases[] = {
        // 0.2 s after the time-out: nothing goes out before the acknowledgement, and the value follows
        // it. An indicator that is slow to store keeps the right value.
        {"declaration acknowledged late",
         Fault{Fault::Late, "<KS0900", 500, {}, 1},
         {{"900", "42", OpWrite, StOk, ks}, {"903", "150", OpWrite, StOk, ks}},
         {{"900", "42"}, {"903", "150"}}},
        // After three time-outs the line regains step; the indicator, still waiting, took the first
        // characters of the question as the value. It is written again and keeps its block.
        {"declaration acknowledged after three time-outs",
         Fault{Fault::Late, "<KS0900", 1000, {}, 1},
         {{"900", "42", OpWrite, StDeclNak, ks}, {"903", "150", OpWrite, StOk, ks}},
         {{"900", "42"}, {"903", "150"}}},
        // The value was taken; whether it was cannot be told, so the write fails. The empty
        // declaration after it goes out once the line is in step again.
        {"value acknowledged late",
         Fault{Fault::Late, "42", 1000, {}, 1},
         {{"900", "42", OpWrite, StValueNak, null},
          {"903", "", OpWrite, StOk, ks},
          {"901", "7", OpWrite, StOk, ks}},
         {{"900", "42"}, {"903", ""}, {"901", "7"}}},
        {"read answered late",
         Fault{Fault::Late, "<KL0900>", 1000, {}, 1},
         {{"900", {}, OpRead, StReadShort, null},
          {"903", {}, OpRead, StOk, QStringLiteral("160")},
          {"901", {}, OpRead, StOk, QStringLiteral("7")}},
         {}},
        // The firmware must not become the type code.
        {"command answered late",
         Fault{Fault::Late, "<KB44>", 1000, {}, 1},
         {{"B44", {}, OpCommand, StCmdNak, null},
          {"B42", {}, OpCommand, StOk, type},
          {"B43", {}, OpCommand, StOk, QStringLiteral("000815")}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim->setValue(QStringLiteral("900"), QStringLiteral("13"));
        sim->setValue(QStringLiteral("903"), QStringLiteral("160"));
        sim->setValue(QStringLiteral("901"), QStringLiteral("7"));
        sim->config().faults = {c.late};
        for (const Call &k : c.calls) {
            SCOPED_TRACE(k.id);
            page.text.clear();
            mark.color.clear();
            const QVariant value = k.op == OpWrite ? QVariant(k.value) : QVariant();
            const qsizetype takenBefore = sim->valuesTaken(QString::fromLatin1(k.id)).size();
            const QVariant result = call(QString::fromLatin1(k.id), value, k.op, 0.3);
            // A program that looks at the line late may find the acknowledgement there before its third
            // time-out has run out: the value then goes at once, as in the first case. What decides is
            // whether the indicator took a frame of ours as the value, as it alone knows.
            const bool frameTaken = test::framesTakenAsValue(*sim, k.id, k.value, takenBefore) > 0;
            const int expected = k.status == StDeclNak && !frameTaken ? int(StOk) : k.status;
            EXPECT_EQ(status(), expected);
            if (k.result.isNull())
                EXPECT_TRUE(result.isNull() || result.toString().isEmpty())
                    << result.toString().toStdString();
            else
                EXPECT_EQ(result, k.result);
            // A failure names itself in the protocol.
            EXPECT_EQ(page.text.isEmpty(), expected == StOk) << page.text.toStdString();
        }
        for (const auto &[id, held] : c.indicator)
            EXPECT_EQ(sim->value(QString::fromLatin1(id)), QString::fromLatin1(held)) << id;
        bringInStep();
    }
}

// The regain asks its known questions with the time the indicator may take for them (the
// identification's 2 s), whatever the failed exchange's time-out was: an indicator that takes 1.5 s
// for every answer, after a short read it did not answer, is in step again with the first question.
TEST_P(OverBothLines, TheRegainWaitsWhatTheIndicatorMayTakeForItsQuestions)
{
    sim->setValue(QStringLiteral("903"), QStringLiteral("150"));
    sim->config().turnaroundMs = 1500;
    sim->config().faults = {fault(Fault::Silence, "<KL0900>")};
    EXPECT_FALSE(call("900", {}, OpRead, 0.3).isValid());
    sim->clearLog();
    test::SentBytes sent;
    sent.watch(linkObject.get());
    const QVariant read = call("903", {}, OpRead, 2);
    // Whatever the timing, the read has its own value or none.
    EXPECT_TRUE(read.toString() == QLatin1String("150") || status() != StOk) << read.toString().toStdString();
    // The indicator's 1.5 s for the regain's question and the read came in their time only on a
    // machine that was not too busy to keep them.
    const test::PlayedSchedule played = test::judgeSchedule(sim->events(), sent, {2000});
    if (!played.asMeant()) {
        test::noteNotJudged("the read after the regain", played);
        return;
    }
    EXPECT_EQ(read.toString(), QStringLiteral("150"));
    EXPECT_EQ(status(), StOk);
    // A command's known answer: no read's answer can stand for it.
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB42>", "<KL0903>"}));
    EXPECT_FALSE(state().gblnLineLost);
}

// The lower-case acknowledgement matches no completion mode: the value's exchange runs to its
// time-out, and the acknowledgement, with the quiet after it, leaves the line in step. The indicator
// answers at once; the 0.3 s time-out holds only on a machine not too busy to keep that: the exact
// outcome is judged only for a run whose schedule, as it happened, went as meant.
TEST_P(OverBothLines, TheLowerCaseAcknowledgementLeavesTheLineInStep)
{
    // The program looks for a value's acknowledgement on the serial line every 101 ms, and once more
    // after its time-out.
    const test::Deadline deadline{300, GetParam() == Line::Pty ? 101 : 0};
    sim->clearLog();
    test::SentBytes sent;
    sent.watch(linkObject.get());
    const QVariant written = call("B58", QStringLiteral("SCRIPT;1"), OpWriteLower, 0.3);
    const int writeStatus = status();
    // Out of step, a read would regain step first; in step it goes out at once, and an answer that
    // more input followed would fail it.
    sim->config().faults = {fault(Fault::Reply, "<KL0002>", 0, QStringLiteral("<KL0006123456><KS>"))};
    const QVariant read = call("2", {}, OpRead, 0.3);
    const int readStatus = status();
    // Whatever the timing: no value from an answer that more input followed.
    EXPECT_FALSE(read.isValid()) << read.toString().toStdString();
    const test::PlayedSchedule played = test::judgeSchedule(sim->events(), sent, deadline);
    if (!played.asMeant()) {
        test::noteNotJudged("the lower-case write and the read after it", played);
        return;
    }
    EXPECT_EQ(written, QVariant(QStringLiteral("<Ks>")));
    EXPECT_EQ(writeStatus, StOk);
    EXPECT_EQ(sim->framesIn().value(2), QStringLiteral("<KL0002>"));
    EXPECT_EQ(readStatus, StReadLength);
}

TEST_P(OverBothLines, AnEventHandlerCannotStartASecondExchangeWhileOneRuns)
{
    sim->config().faults = {fault(Fault::Late, "<KL0002>", 250)};
    QVariant nestedStatus = QStringLiteral("untouched");
    QVariant nestedResult = QStringLiteral("untouched");
    bool nestedRan = false;
    QTimer::singleShot(50, [&] {
        nestedRan = true;
        nestedResult = Get_VLCSRE(nestedStatus, "B44", {}, OpCommand, "Nested", nullptr, nullptr, -1, 2, 0);
        EXPECT_FALSE(BusyGate::Hold().acquired());
    });
    EXPECT_EQ(call("2", {}, OpRead, 2), QVariant(QStringLiteral("123456")));
    EXPECT_EQ(status(), StOk);
    EXPECT_TRUE(nestedRan);
    EXPECT_FALSE(nestedResult.isValid());
    EXPECT_EQ(nestedStatus, QVariant(QStringLiteral("untouched")));
    EXPECT_EQ(sim->framesIn(), QStringList{"<KL0002>"});
    EXPECT_FALSE(BusyGate::isBusy());
}

INSTANTIATE_TEST_SUITE_P(Link, OverBothLines, ::testing::Values(Line::Tcp, Line::Pty), sv::test::lineName);

// The template's rows of the identification's queries, for every model, against a simulator of that
// model: every query answers with status 0 and the data of the run.
class EveryModel : public ::testing::TestWithParam<int>, public test::LinkFixture {
protected:
    void SetUp() override { setUpLink(Line::Tcp, GetParam()); }
    void TearDown() override { tearDownLink(); }
};

TEST_P(EveryModel, IdentificationQueriesAreAnswered)
{
    const int model = GetParam();
    state().glngFirmwareNr = 99999;
    struct Query {
        const char *id;
        int op;
        QVariant value;
        QVariant expected;
    } queries[] = {
        {"B0", OpControlByte, {}, QString("")},
        {"B40", OpCommand, {}, QString("")},
        {"B44", OpCommand, {}, QStringLiteral("V1.01.23")},
        {"B42", OpCommand, {}, sim::typeCodeOf(model)},
        {"178", OpRead, {}, QStringLiteral("3")},
        {"114", OpRead, {}, QStringLiteral("0")},
        {"2", OpRead, {}, QStringLiteral("123456")},
        {"B43", OpCommand, {}, QStringLiteral("000815")},
        {"B45", OpCommandValue, QStringLiteral("123456"), QStringLiteral("1")},
        {"B30", OpCommand, {}, QStringLiteral("1")},
        {"B31", OpCommand, {}, QStringLiteral("1")},
        {"B32", OpCommand, {}, QStringLiteral("1")},
        {"B33", OpCommand, {}, QStringLiteral("1")},
        {"B34", OpCommand, {}, QStringLiteral("1")},
        {"B41", OpCommand, {}, QString("")},
        {"B50", OpControlByte, {}, QString("")},
    };
    for (const auto &q : queries) {
        const double timeOut = q.op == OpControlByte ? 0 : 2;
        EXPECT_EQ(
            link::Get_VLCSRE(state().gvarStatus, q.id, q.value, q.op, "Id", nullptr, nullptr, -1, timeOut, 0),
            q.expected)
            << q.id;
        EXPECT_EQ(status(), StOk) << q.id;
    }
    EXPECT_EQ(sim->framesIn().size(), int(std::size(queries)));
    EXPECT_FALSE(sim->configurationMode());
    EXPECT_TRUE(sim->converterOn());
}

INSTANTIATE_TEST_SUITE_P(Link, EveryModel, ::testing::Values(1, 2, 3, 4));
