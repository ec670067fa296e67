// The rules by which nothing the program does not know reaches the indicator or a caller, each as an
// indicator that once broke them, over both lines: a refusal proves nothing, an acknowledgement in
// any order after frames went out means a frame may be a value, a proof's known answer is one no owed
// answer can stand for, and a lost line proves nothing. Whatever the indicator does, every value left
// standing is its own, and every parameter it holds is the one written, the one it held, or one the
// program named.
#include "core/link/BusyGate.h"
#include "core/link/TakenValues.h"
#include "tests/link/LinkFixture.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace sv::test {
namespace {

using namespace sv::link;
using sim::Fault;

// The time-outs shrink by this factor: the calls' 2 s and the regain's 2 s become 300 ms.
constexpr double kRuleScale = 0.15;
constexpr int kRuleTimeOutMs = 300;

struct RuleCall {
    const char *id;
    int op;
    const char *value; // what a write sends
};

// What a row's calls left behind.
struct RuleRun {
    struct Outcome {
        int status = 0;
        QVariant result;
        qint64 ms = 0;
    };
    std::vector<Outcome> calls;
    bool proven = false;              // the transfer's values counted
    QHash<QString, QString> standing; // values taken and not withdrawn, by address ID
    QString protocol;
    QStringList messages;
    QString framePieceIn; // the parameter the line's loss names as holding a piece of a frame
};

// The last value the indicator took for the parameter is the one written.
bool lastTakenIs(const sim::Simulator &s, const char *id, const char *written)
{
    const QStringList taken = s.valuesTaken(QString::fromLatin1(id));
    return !taken.isEmpty() && taken.last() == QLatin1String(written);
}

const QString kWrittenAgain = QStringLiteral("der Parameter wird noch einmal geschrieben");

// B48's answer comes again 20 ms after it and stands in for B49's, which answers what a known-answer
// command answers and is still owed when the proof is asked.
void owedCommandAnswer(sim::Simulator &s, const QString &known)
{
    s.config().commandData.insert(QStringLiteral("B48"), QStringLiteral("12.12.2026"));
    s.config().commandData.insert(QStringLiteral("B49"), known);
    s.setValue(QStringLiteral("900"), QStringLiteral("12"));
    s.addFault(Fault(Fault::Twice, QStringLiteral("<KB48>"), 20, {}, 1));
}

// 900's declaration refused, the refusal sent again 350 ms later; the proof behind it answered at once
// or, as a busy machine may answer it, 300 ms late, behind the copy.
void refusalCopiedBehindTheProof(sim::Simulator &s, bool proofLate)
{
    s.addFault(Fault(Fault::Refuse, QStringLiteral("<KS0900"), 0, {}, 1));
    s.addFault(Fault(Fault::Twice, QStringLiteral("<KS0900"), 350, {}, 1));
    if (proofLate)
        s.addFault(Fault(Fault::Late, QStringLiteral("<KL0002>"), 300, {}, 1));
}

// As a rule the proof behind the refusal is answered before the copy comes. Answered later, the copy
// comes inside the proof's exchange: the line cannot tell the refusal its own, so the indicator may have
// taken the proof as the value, and 900 is written again. Whichever the program saw, the indicator
// holds what its protocol says.
void refusalCopiedChecked(const RuleRun &r, sim::Simulator &s)
{
    EXPECT_EQ(r.calls[0].status, StDeclNak);
    EXPECT_EQ(s.value(QStringLiteral("903")), QStringLiteral("150"));
    if (r.protocol.contains(kWrittenAgain)) {
        EXPECT_TRUE(lastTakenIs(s, "900", "42"));
    } else {
        EXPECT_EQ(s.value(QStringLiteral("900")), QStringLiteral("50"));
    }
}

// Two writes, and a read of the first parameter.
const std::vector<RuleCall> kWriteWriteRead = {
    {"900", OpWrite, "42"}, {"903", OpWrite, "150"}, {"900", OpRead, nullptr}};

struct RuleRow {
    const char *name;
    int turnaroundMs;
    std::function<void(sim::Simulator &)> disturb;
    std::vector<RuleCall> calls;
    std::function<void(const RuleRun &, sim::Simulator &)> check;
};

const RuleRow kRuleRows[] = {
    // The refusal of a declaration comes again a moment later. The copy must not pass for the
    // refusal of the next declaration, whose value would then never go out while the indicator waits
    // for it (and takes the next frame's first characters as the value).
    {"RefusalSentAgainBeforeTheNextDeclaration", 30,
     [](sim::Simulator &s) {
         s.addFault(Fault(Fault::Refuse, QStringLiteral("<KS0900"), 0, {}, 1));
         s.addFault(Fault(Fault::Twice, QStringLiteral("<KS0900"), 60, {}, 1));
     },
     kWriteWriteRead,
     [](const RuleRun &r, sim::Simulator &s) {
         EXPECT_EQ(r.calls[0].status, StDeclNak);
         // A genuine refusal costs its time-out: the line stays quiet until then.
         EXPECT_GE(r.calls[0].ms, kRuleTimeOutMs);
         EXPECT_EQ(r.calls[1].status, StOk);
         EXPECT_EQ(s.value(QStringLiteral("903")), QStringLiteral("150"));
         EXPECT_EQ(s.value(QStringLiteral("900")), QStringLiteral("50"));
     }},
    // A refusal owed to an earlier declaration comes as the next one's answer, whose own
    // acknowledgement follows: the value goes once it comes, and the indicator takes it.
    {"AcknowledgementBehindACopiedRefusal", 100,
     [](sim::Simulator &s) { refusalCopiedBehindTheProof(s, false); }, kWriteWriteRead, refusalCopiedChecked},
    // The same with the proof's answer late past the copy, as a busy machine may send it: as a rule
    // the copy then comes inside the proof's exchange (unless the program asked the proof only after
    // the copy had come, which the same check allows).
    {"AcknowledgementBehindARefusalCopiedIntoTheProof", 100,
     [](sim::Simulator &s) { refusalCopiedBehindTheProof(s, true); }, kWriteWriteRead, refusalCopiedChecked},
    // The acknowledgement comes out of order after three of the declaration's time-outs: the
    // indicator took the line's question as the value. The parameter is written again.
    {"AcknowledgementOutOfOrderAfterThreeTimeOuts",
     10,
     [](sim::Simulator &s) { s.addFault(Fault(Fault::Detached, QStringLiteral("<KS0903"), 1100, {}, 1)); },
     {{"903", OpWrite, "150"}, {"900", OpRead, nullptr}},
     [](const RuleRun &r, sim::Simulator &s) {
         EXPECT_EQ(s.value(QStringLiteral("903")), QStringLiteral("150"));
         EXPECT_EQ(r.protocol.contains(kWrittenAgain), framesTakenAsValue(s, "903", "150") > 0);
     }},
    // Late past three time-outs and in two pieces, with a copy of an earlier answer between them:
    // still the acknowledgement, and the parameter is written again.
    {"AcknowledgementSplitAroundAnotherAnswer",
     10,
     [](sim::Simulator &s) {
         s.addFault(Fault(Fault::Twice, QStringLiteral("<KL0002>"), 1060, {}, 1));
         s.addFault(Fault(Fault::Late, QStringLiteral("<KS0903"), 1000, {}, 1));
         s.addFault(Fault(Fault::Split, QStringLiteral("<KS0903"), 250, {}, 1));
     },
     {{"2", OpRead, nullptr}, {"903", OpWrite, "150"}, {"900", OpRead, nullptr}},
     [](const RuleRun &r, sim::Simulator &s) {
         EXPECT_EQ(s.value(QStringLiteral("903")), QStringLiteral("150"));
         EXPECT_EQ(r.protocol.contains(kWrittenAgain), framesTakenAsValue(s, "903", "150") > 0);
     }},
    // An indicator that acknowledges this declaration later than three time-outs every time: the
    // rewrite meets the same fate, and the parameter is named as holding a piece of a frame, in its
    // block and in one message, never as an invalid value.
    {"AcknowledgementLaterThanThreeTimeOutsEveryTime",
     10,
     [](sim::Simulator &s) { s.addFault(Fault(Fault::Late, QStringLiteral("<KS0903"), 1000)); },
     {{"900", OpWrite, "42"}, {"903", OpWrite, "150"}},
     [](const RuleRun &r, sim::Simulator &s) {
         // The late acknowledgement and the answer to the value the indicator took explain what came:
         // the line stayed in step, and the write before it stands.
         EXPECT_EQ(r.calls[0].status, StOk);
         EXPECT_EQ(s.value(QStringLiteral("900")), QStringLiteral("42"));
         EXPECT_FALSE(r.protocol.contains(QStringLiteral("nicht sicher diesem Parameter zuordnen")));
         const QString framePiece = QStringLiteral("einen Teil eines Telegramms als Wert übernommen");
         // What the indicator took decides, not the order of the simulator's log: the program's
         // proof may leave just before the late acknowledgement reaches it, and the indicator then
         // takes the proof's start as the value although its log shows the acknowledgement first.
         if (lastTakenIs(s, "903", "150")) {
             // Every acknowledgement came within the three time-outs, or the rewrite went right.
             EXPECT_EQ(s.value(QStringLiteral("903")), QStringLiteral("150"));
             EXPECT_EQ(r.protocol.contains(kWrittenAgain), framesTakenAsValue(s, "903", "150") > 0);
             EXPECT_EQ(r.protocol.count(framePiece), 0) << r.protocol.toStdString();
             return;
         }
         // The rewrite met the same fate: named as holding a piece of a frame, in its block and in
         // one message, never as an invalid value.
         EXPECT_EQ(framesTakenAsValue(s, "903", "150"), 2);
         EXPECT_EQ(r.calls[1].status, StDeclNak);
         EXPECT_EQ(r.protocol.count(framePiece), 1) << r.protocol.toStdString();
         EXPECT_FALSE(r.protocol.section(kWrittenAgain, 1).contains(QStringLiteral("Unzulässiger")));
         ASSERT_EQ(r.messages.size(), 1);
         EXPECT_TRUE(r.messages.first().contains(QStringLiteral("\"Cap\"")))
             << r.messages.first().toStdString();
     }},
    // The acknowledgement comes past three time-outs, and the indicator refuses the rewrite: it
    // keeps the piece of a frame it took, which is named as such, never only as a refusal.
    {"RewriteOfATakenFrameRefused",
     10,
     [](sim::Simulator &s) {
         s.config().faultsFor = [declarations = 0](const QString &frame) mutable -> QList<Fault> {
             if (!frame.startsWith(QLatin1String("<KS0903")))
                 return {};
             return ++declarations == 1 ? QList<Fault>{Fault(Fault::Late, {}, 1000)}
                                        : QList<Fault>{Fault(Fault::Refuse)};
         };
     },
     {{"903", OpWrite, "150"}, {"900", OpRead, nullptr}},
     [](const RuleRun &r, sim::Simulator &s) {
         if (framesTakenAsValue(s, "903", "150") == 0) {
             // The acknowledgement came within the three time-outs: the value went and stands.
             EXPECT_EQ(s.value(QStringLiteral("903")), QStringLiteral("150"));
             return;
         }
         EXPECT_TRUE(r.protocol.contains(kWrittenAgain));
         EXPECT_EQ(r.calls[0].status, StDeclNak);
         EXPECT_NE(s.value(QStringLiteral("903")), QStringLiteral("150"));
         EXPECT_EQ(r.protocol.count(QStringLiteral("einen Teil eines Telegramms als Wert übernommen")), 1)
             << r.protocol.toStdString();
         ASSERT_EQ(r.messages.size(), 1);
         EXPECT_TRUE(r.messages.first().contains(QStringLiteral("\"Cap\"")))
             << r.messages.first().toStdString();
     }},
    // An answer owed to a read equals the factory number's known answer: a copy put the line one
    // answer behind, and the proof must not be the factory number's question.
    {"OwedAnswerEqualsTheKnownAnswer",
     5,
     [](sim::Simulator &s) {
         s.setValue(QStringLiteral("2"), QStringLiteral("77"));
         s.setValue(QStringLiteral("900"), QStringLiteral("77"));
         s.setValue(QStringLiteral("903"), QStringLiteral("120"));
         s.addFault(Fault(Fault::Twice, QStringLiteral("<KL0903>"), 3, {}, 1));
         setKnownAnswersOf(s);
     },
     {{"903", OpRead, nullptr}, {"900", OpRead, nullptr}},
     // What shows it depends on where the copy lands; whatever it is, no value taken from another
     // frame's answer may stand (the check every row gets).
     [](const RuleRun &, sim::Simulator &) {}},
    // A transfer of reads and commands: a copy of the first read's answer stands in for the last
    // read's, whose own answer (the factory number) is still owed when the proof is asked. No read
    // may prove the transfer alone, nor a command alone (a command's owed answer could be the
    // type's), so the proof asks one of each kind.
    {"OwedReadAnswerEqualsTheFactoryNumberAfterReadsAndCommands",
     40,
     [](sim::Simulator &s) {
         s.config().commandData.insert(QStringLiteral("B48"), QStringLiteral("12.12.2026"));
         s.setValue(QStringLiteral("900"), QStringLiteral("12"));
         s.setValue(QStringLiteral("164"), s.value(QStringLiteral("2")));
         s.addFault(Fault(Fault::Twice, QStringLiteral("<KL0900>"), 20, {}, 1));
     },
     {{"B48", OpCommand, nullptr}, {"900", OpRead, nullptr}, {"164", OpRead, nullptr}},
     [](const RuleRun &, sim::Simulator &) {}},
    // The same with a command's answer owed, equal to the type's, the firmware's, the board's.
    {"OwedCommandAnswerEqualsTheTypeAfterReadsAndCommands",
     40,
     [](sim::Simulator &s) { owedCommandAnswer(s, sim::typeCodeOf(s.config().model)); },
     {{"900", OpRead, nullptr}, {"B48", OpCommand, nullptr}, {"B49", OpCommand, nullptr}},
     [](const RuleRun &, sim::Simulator &) {}},
    {"OwedCommandAnswerEqualsTheFirmwareAfterReadsAndCommands",
     40,
     [](sim::Simulator &s) { owedCommandAnswer(s, s.config().firmware); },
     {{"900", OpRead, nullptr}, {"B48", OpCommand, nullptr}, {"B49", OpCommand, nullptr}},
     [](const RuleRun &, sim::Simulator &) {}},
    {"OwedCommandAnswerEqualsTheBoardAfterReadsAndCommands",
     40,
     [](sim::Simulator &s) { owedCommandAnswer(s, s.config().boardNumber); },
     {{"900", OpRead, nullptr}, {"B48", OpCommand, nullptr}, {"B49", OpCommand, nullptr}},
     [](const RuleRun &, sim::Simulator &) {}},
    // The regain's known answer comes between the two pieces of another answer: the first piece
    // stands before it, the rest follows. That rest must not pass for the beginning of the next
    // command's text (the proof frame is the factory number's, the regain's first try here).
    {"KnownAnswerBetweenTheTwoPiecesOfAnother",
     60,
     [](sim::Simulator &s) {
         s.config().commandData.insert(QStringLiteral("B48"), QStringLiteral("12.12.2026"));
         const QString factory = s.value(QStringLiteral("2"));
         const QString known =
             QStringLiteral("<KL%1%2>").arg(factory.size(), 4, 10, QLatin1Char('0')).arg(factory);
         s.addFault(Fault(Fault::Stray, QStringLiteral("<KL0900>"), 0, QStringLiteral("#y"), 1));
         s.addFault(Fault(Fault::Split, QStringLiteral("<KL0002>"), 40, known, 1));
     },
     {{"B48", OpCommand, nullptr}, {"900", OpRead, nullptr}, {"B48", OpCommand, nullptr}},
     [](const RuleRun &r, sim::Simulator &) {
         const QVariant date = r.calls[2].result;
         EXPECT_TRUE(!date.isValid() || date.toString() == QLatin1String("12.12.2026"))
             << date.toString().toStdString();
     }},
    // The declaration acknowledged later than three time-outs, and the line lost at the regain's
    // second frame: the indicator took the first one as the value. The loss names the parameter
    // as holding a piece of a frame, in its block and in the line's message.
    {"LineLostWhileTheRegainsFramesWentIntoTheValue",
     10,
     [](sim::Simulator &s) {
         s.addFault(Fault(Fault::Late, QStringLiteral("<KS0903"), 1500, {}, 1));
         s.addFault(Fault(Fault::Drop, QStringLiteral("<KB4")));
     },
     {{"903", OpWrite, "150"}},
     [](const RuleRun &r, sim::Simulator &s) {
         EXPECT_EQ(r.calls[0].status, StLineLost);
         if (framesTakenAsValue(s, "903", "150") > 0) {
             EXPECT_TRUE(r.protocol.contains(QStringLiteral("Teil eines Telegramms")));
             EXPECT_EQ(r.framePieceIn, QStringLiteral("Cap"));
         }
     }},
    // The line is lost after a copied answer: what it brought since the last proof is withdrawn.
    {"LineLostAfterACopiedAnswer",
     5,
     [](sim::Simulator &s) {
         s.setValue(QStringLiteral("900"), QStringLiteral("12"));
         s.addFault(Fault(Fault::Twice, QStringLiteral("<KL0903>"), 3, {}, 1));
         s.addFault(Fault(Fault::Drop, QStringLiteral("<KL0901>"), 0, {}, 1));
     },
     {{"903", OpRead, nullptr}, {"900", OpRead, nullptr}, {"901", OpRead, nullptr}},
     [](const RuleRun &r, sim::Simulator &) {
         EXPECT_FALSE(r.proven);
         EXPECT_TRUE(r.standing.isEmpty());
         EXPECT_EQ(r.calls[2].status, StLineLost);
     }},
};

// Every row of a table, over both lines; named by the row and the line.
template <typename Row, size_t N> auto rowsOnBothLines(const Row (&)[N])
{
    return ::testing::Combine(::testing::Range(0, int(N)), ::testing::Values(Line::Tcp, Line::Pty));
}
template <typename Row, size_t N> auto rowOnLineName(const Row (&rows)[N])
{
    return [&rows](const ::testing::TestParamInfo<std::tuple<int, Line>> &info) {
        return std::string(rows[std::get<0>(info.param)].name) +
               (std::get<1>(info.param) == Line::Tcp ? "Tcp" : "Pty");
    };
}

class StepRules : public ::testing::TestWithParam<std::tuple<int, Line>>, public LinkFixture {
protected:
    void SetUp() override
    {
        setUpLink(std::get<1>(GetParam()));
        if (HasFatalFailure())
            return;
        setKnownAnswersOf(*sim);
        setTimeOutScale(kRuleScale);
    }
    void TearDown() override
    {
        setTakenObserver({});
        setTimeOutScale(1);
        tearDownLink();
    }
    // From here on, the values taken and not withdrawn (serial -> parameter).
    void watchStanding()
    {
        setTakenObserver([this](const TakenEvent &e) {
            if (e.kind == TakenEvent::Taken)
                m_standing.insert(e.serial, e.addressId);
            else if (e.kind == TakenEvent::Withdrawn)
                m_standing.remove(e.serial);
        });
    }
    bool stands(const QString &id) const
    {
        return std::any_of(m_standing.cbegin(), m_standing.cend(), [&](const QString &s) { return s == id; });
    }
    bool stands(const char *id) const { return stands(QString::fromLatin1(id)); }
    // The answer is waiting whole in the program's input.
    bool inInput(const QString &answer)
    {
        state().gstrRxBuffer += linkObject->takeInput();
        return state().gstrRxBuffer.contains(answer.toLatin1());
    }

private:
    QHash<quint64, QString> m_standing;
};

TEST_P(StepRules, LeaveNothingUnknownStanding)
{
    const RuleRow &row = kRuleRows[std::get<0>(GetParam())];
    sim->config().turnaroundMs = row.turnaroundMs;
    row.disturb(*sim);
    QHash<quint64, std::pair<QString, QString>> taken;
    setTakenObserver([&](const TakenEvent &e) {
        if (e.kind == TakenEvent::Taken && e.process != 4070)
            taken.insert(e.serial, {e.addressId, e.value});
        else if (e.kind == TakenEvent::Withdrawn)
            taken.remove(e.serial);
    });
    RuleRun run;
    for (const RuleCall &c : row.calls) {
        QElapsedTimer clock;
        clock.start();
        RuleRun::Outcome o;
        o.result = call(QString::fromLatin1(c.id),
                        c.value ? QVariant(QString::fromLatin1(c.value)) : QVariant(), c.op, 2);
        o.status = status();
        o.ms = clock.elapsed();
        run.calls.push_back(o);
    }
    run.proven = proveStep();
    // A message waits until the transfer has ended.
    QCoreApplication::processEvents();
    for (auto it = taken.cbegin(); it != taken.cend(); ++it)
        run.standing.insert(it->first, it->second);
    run.protocol = page.text;
    run.framePieceIn = linkObject->framePieceIn();
    run.messages = host.messages;
    SCOPED_TRACE(row.name);
    SCOPED_TRACE("protocol: " + page.text.toStdString());
    SCOPED_TRACE("wire: " + sim->log().join(QLatin1Char(' ')).toStdString());
    // Whatever the indicator did: a value left standing is its own.
    for (auto it = run.standing.cbegin(); it != run.standing.cend(); ++it) {
        const QString own = it.key().startsWith(QLatin1Char('B')) ? sim->config().commandData.value(it.key())
                                                                  : sim->value(it.key());
        EXPECT_EQ(it.value(), own) << "value of " << it.key().toStdString();
    }
    row.check(run, *sim);
}

INSTANTIATE_TEST_SUITE_P(Rows, StepRules, rowsOnBothLines(kRuleRows), rowOnLineName(kRuleRows));

// An answer held back past the proof that passed its transfer: 85's frame is answered first with
// 84's answer, as by a copy of it, and 85's own answer comes only after the proof, out of order. It is
// owed to no frame when it comes: it reopens the read. A write of 85 that the page chose from the read
// sends nothing when the answer came before it; one that went out before the answer came is named as
// perhaps holding another parameter's value, in its block and in one message. The held-back answer
// may come in two pieces that two looks at the line take apart: its start before the write's first
// frame, its rest in the regain that start calls for.
struct ReopenRow {
    const char *name;
    bool answerBeforeTheWrite;
    int splitMs = 0; // the held-back answer's rest comes this long after its start; 0: whole
};
const ReopenRow kReopenRows[] = {{"HeldBackAnswerBeforeTheWrite", true},
                                 {"HeldBackAnswerWhileTheWriteRuns", false},
                                 {"HeldBackAnswerInTwoPiecesBeforeTheWrite", true, 80}};

// 84's answer while it holds "0".
const QString kAnswerOf84 = QStringLiteral("<KL00010>");
// 85's own answer while it holds "1".
const QString kAnswerOf85 = QStringLiteral("<KL00011>");

class ProofReopened : public StepRules {
protected:
    void TearDown() override
    {
        if (sim)
            sim->setLogSink({});
        StepRules::TearDown();
    }
    // 85's own answer, held back until the test lets it go, has left whole.
    bool heldBackGone() const
    {
        QString out;
        for (const sim::LogEvent &e : sim->events())
            if (e.kind == sim::LogEvent::Out)
                out += e.text;
        return out.contains(kAnswerOf85);
    }
    bool m_released = false;
};

TEST_P(ProofReopened, ByAnAnswerOwedToNoFrame)
{
    const ReopenRow &row = kReopenRows[std::get<0>(GetParam())];
    SCOPED_TRACE(row.name);
    sim->setValue(QStringLiteral("84"), QStringLiteral("0"));
    sim->setValue(QStringLiteral("85"), QStringLiteral("1"));
    sim->addFault(Fault(Fault::Ahead, QStringLiteral("<KL0085>"), 0, kAnswerOf84, 1));
    sim->addFault(Fault(Fault::HeldUntil, QStringLiteral("<KL0085>"), 0, QStringLiteral("user"), 1));
    if (row.splitMs > 0)
        sim->addFault(Fault(Fault::Split, QStringLiteral("<KL0085>"), row.splitMs, {}, 1));
    QHash<quint64, QString> standing; // serial -> parameter
    QStringList named;
    setTakenObserver([&](const TakenEvent &e) {
        if (e.kind == TakenEvent::Taken && e.process != 4070)
            standing.insert(e.serial, e.addressId + QLatin1Char('=') + e.value);
        else if (e.kind == TakenEvent::Withdrawn)
            standing.remove(e.serial);
        else if (e.kind == TakenEvent::OtherValue)
            named << e.addressId;
    });
    QVariant read84;
    QString read85;
    bool provenRead = false;
    {
        // One transfer, as a page's read holds the busy gate for its whole run.
        link::BusyGate::Hold read;
        read84 = call("84", {}, OpRead, 2);
        read85 = call("85", {}, OpRead, 2).toString();
        // 84's answer stood in for 85's, and the proof's own answer came first and whole.
        provenRead = proveStep();
    }
    ASSERT_TRUE(provenRead);
    EXPECT_EQ(read84.toString(), QStringLiteral("0"));
    ASSERT_EQ(read85, QStringLiteral("0"));
    ASSERT_TRUE(standing.values().contains(QStringLiteral("85=0")));
    if (row.splitMs > 0) {
        // The start waits in the program's input when the write begins, the rest on its way; the
        // regain's answer comes after it, as an indicator's next answer comes after the one it sends.
        sim->release(QStringLiteral("user"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                state().gstrRxBuffer += linkObject->takeInput();
                return state().gstrRxBuffer.contains("<KL0");
            },
            10000));
        sim->config().turnaroundMs = 200;
    } else if (row.answerBeforeTheWrite) {
        sim->release(QStringLiteral("user"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return inInput(kAnswerOf85); }, 10000));
    } else {
        // The held-back answer comes inside the exchange of the first write after 85's, in front of
        // its acknowledgement.
        sim->setLogSink([this](const QString &line) {
            if (!m_released && line.startsWith(QLatin1String("in: <KS0900"))) {
                m_released = true;
                sim->release(QStringLiteral("user"));
            }
        });
    }
    page.text.clear();
    QVariant written;
    int status85 = 0;
    {
        // The write is a transfer of its own: the read's proof lies before it.
        link::BusyGate::Hold write;
        written = call("85", read85, OpWrite, 2);
        status85 = status();
        for (const char *id : {"900", "903", "900", "903"})
            call(QString::fromLatin1(id), QString::fromLatin1(id[2] == '0' ? "42" : "150"), OpWrite, 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return heldBackGone(); }, 10000));
        proveStep();
    }
    QCoreApplication::processEvents();
    SCOPED_TRACE("protocol: " + page.text.toStdString());
    SCOPED_TRACE("wire: " + sim->log().join(QLatin1Char(' ')).toStdString());
    // Nothing read from another frame's answer stands.
    for (const QString &v : std::as_const(standing)) {
        const QString id = v.section(QLatin1Char('='), 0, 0);
        EXPECT_EQ(v.section(QLatin1Char('='), 1),
                  id == QLatin1String("85") ? QStringLiteral("1") : sim->value(id))
            << v.toStdString();
    }
    if (row.answerBeforeTheWrite) {
        // Withdrawn before anything of it was written: nothing went out, and the block says why.
        EXPECT_EQ(status85, StNullValue);
        EXPECT_TRUE(written.isNull());
        EXPECT_TRUE(page.text.contains(QStringLiteral("Nicht gesendet"))) << page.text.toStdString();
        EXPECT_EQ(sim->value(QStringLiteral("85")), QStringLiteral("1"));
        EXPECT_TRUE(named.isEmpty());
        return;
    }
    // The write sent the read's value before the held-back answer came: named, in its block and in
    // one message.
    EXPECT_EQ(sim->value(QStringLiteral("85")), QStringLiteral("0"));
    EXPECT_EQ(named, QStringList{QStringLiteral("85")});
    EXPECT_EQ(page.text.count(QStringLiteral("Wert eines anderen Parameters")), 1) << page.text.toStdString();
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().contains(QStringLiteral("\"Cap\"")))
        << host.messages.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, ProofReopened, rowsOnBothLines(kReopenRows), rowOnLineName(kReopenRows));

// An answer owed to no frame counts wherever it comes, also in an exchange that looks at nothing: a
// control byte's wait, the closing commands of a disconnect. And it reopens what the proofs passed
// only as far as it can have stood for it: an exchange that took another frame's answer in its place
// was owed an answer of its shape. A read's answer reopens the reads, a command's text the commands,
// an acknowledgement the writes, a refusal all of them. The first transfer writes 903, reads 84 and 85
// and asks B48, and is proven; the extra answer comes in the next one.
enum class ExtraIn {
    CommandsAnswer, // behind the answer of a command (B90)
    ControlByte,    // in B0's wait
    ClosingCommand, // in B41's exchange, a disconnect's closing command
    ConverterByte,  // in B50's wait, the disconnect's last
    InsideARead,    // in the middle of a read's answer (86), sent in two pieces around it
    // the same, the read's answer cut behind its length field: its first piece and the answer between
    // read as one answer with input behind it
    InsideAReadBehindItsLength,
};
struct ExtraAnswerRow {
    const char *name;
    ExtraIn where;
    QString extra;        // sent behind B90's answer; empty: 85's own answer, held back behind a copy
    QStringList reopened; // what goes of the first transfer
    QStringList stands;   // what stays
};
const ExtraAnswerRow kExtraAnswerRows[] = {
    {"ReadHeldBackIntoAControlBytesWait", ExtraIn::ControlByte, {}, {"84", "85"}, {"903", "B48"}},
    {"ReadHeldBackIntoTheClosingCommand", ExtraIn::ClosingCommand, {}, {"84", "85"}, {"903", "B48"}},
    {"ReadHeldBackIntoTheConverterByte", ExtraIn::ConverterByte, {}, {"84", "85"}, {"903", "B48"}},
    {"AcknowledgementReopensTheWritesAlone", ExtraIn::CommandsAnswer, "<KS>", {"903"}, {"84", "85", "B48"}},
    {"DeclarationsAcknowledgementReopensTheWritesAlone",
     ExtraIn::CommandsAnswer,
     "<KS&>",
     {"903"},
     {"84", "85", "B48"}},
    {"CommandsTextReopensTheCommandsAlone", ExtraIn::CommandsAnswer, "12<KB>", {"B48"}, {"84", "85", "903"}},
    {"ReadsAnswerReopensTheReadsAlone", ExtraIn::CommandsAnswer, "<KL00011>", {"84", "85"}, {"903", "B48"}},
    {"RefusalReopensEverything", ExtraIn::CommandsAnswer, "<KS?>", {"84", "85", "903", "B48"}, {}},
    // Of the read's own shape, yet not its answer: the read's own came in two pieces around it.
    {"ReadsAnswerInsideAnotherReadsReopensTheReads",
     ExtraIn::InsideARead,
     "<KL00011>",
     {"84", "85"},
     {"903", "B48"}},
    {"ReadsAnswerInsideAnotherReadsBehindItsLengthReopensTheReads",
     ExtraIn::InsideAReadBehindItsLength,
     "<KL00011>",
     {"84", "85"},
     {"903", "B48"}},
};

class ExtraAnswer : public StepRules {};

TEST_P(ExtraAnswer, ReopensWhatItCanHaveStoodFor)
{
    const ExtraAnswerRow &row = kExtraAnswerRows[std::get<0>(GetParam())];
    SCOPED_TRACE(row.name);
    sim->setValue(QStringLiteral("84"), QStringLiteral("0"));
    sim->setValue(QStringLiteral("85"), QStringLiteral("1"));
    sim->config().commandData.insert(QStringLiteral("B48"), QStringLiteral("12.12.2026"));
    if (row.extra.isEmpty()) {
        // 85's frame is answered first with 84's answer, as by a copy of it, and 85's own is held back
        // until the frame of the next transfer comes.
        static const char *const releasedBy[] = {"", "B0", "B41", "B50"};
        sim->addFault(Fault(Fault::Ahead, QStringLiteral("<KL0085>"), 0, kAnswerOf84, 1));
        sim->addFault(Fault(Fault::HeldUntil, QStringLiteral("<KL0085>"),
                            row.where == ExtraIn::ClosingCommand ? 0 : 30,
                            QString::fromLatin1(releasedBy[int(row.where)]), 1));
    } else if (row.where == ExtraIn::InsideARead || row.where == ExtraIn::InsideAReadBehindItsLength) {
        // Split in the middle: "<KL0" and "0017>", or "<KL0006" and "123456>".
        sim->setValue(QStringLiteral("86"),
                      row.where == ExtraIn::InsideARead ? QStringLiteral("7") : QStringLiteral("123456"));
        sim->addFault(Fault(Fault::Split, QStringLiteral("<KL0086>"), 30, row.extra, 1));
    } else {
        sim->addFault(Fault(Fault::Stray, QStringLiteral("<KB90>"), 0, row.extra, 1));
    }
    watchStanding();
    bool proven = false;
    {
        link::BusyGate::Hold transfer;
        call("903", QStringLiteral("150"), OpWrite, 2);
        call("84", {}, OpRead, 2);
        call("85", {}, OpRead, 2);
        call("B48", {}, OpCommand, 2);
        proven = proveStep();
    }
    ASSERT_TRUE(proven);
    for (const char *id : {"903", "84", "85", "B48"})
        ASSERT_TRUE(stands(id)) << id;
    {
        link::BusyGate::Hold transfer;
        switch (row.where) {
        case ExtraIn::CommandsAnswer:
            call("B90", {}, OpCommand, 2);
            break;
        case ExtraIn::InsideARead:
        case ExtraIn::InsideAReadBehindItsLength:
            call("86", {}, OpRead, 2);
            break;
        case ExtraIn::ControlByte:
            call("B0", {}, OpControlByte, 2);
            break;
        case ExtraIn::ClosingCommand:
        case ExtraIn::ConverterByte: {
            meetWaitingAnswers();
            const UnevaluatedAnswers closing;
            call("B41", {}, OpCommand, 2);
            call("B50", {}, OpControlByte, 2);
            break;
        }
        }
    }
    QCoreApplication::processEvents();
    SCOPED_TRACE("protocol: " + page.text.toStdString());
    SCOPED_TRACE("wire: " + sim->log().join(QLatin1Char(' ')).toStdString());
    for (const QString &id : row.reopened)
        EXPECT_FALSE(stands(id)) << id.toStdString() << " stands";
    for (const QString &id : row.stands)
        EXPECT_TRUE(stands(id)) << id.toStdString() << " was withdrawn";
    // A value a copy gave is never left standing.
    if (row.extra.isEmpty()) {
        EXPECT_FALSE(stands(QStringLiteral("85")));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtraAnswer, rowsOnBothLines(kExtraAnswerRows),
                         rowOnLineName(kExtraAnswerRows));

// A run of the busy gate that sends nothing on the line (a save storing the pages, an export, the look
// at what arrived between transfers) is no transfer: an answer held back past the read's proof that
// comes after such runs, and after the save's own identification, still reaches the read. A read
// answer reopens the reads; the identification's command stands.
class QuietRuns : public StepRules {};

TEST_P(QuietRuns, LeaveTheTransferBeforeWithinReach)
{
    sim->setValue(QStringLiteral("84"), QStringLiteral("0"));
    sim->setValue(QStringLiteral("85"), QStringLiteral("1"));
    sim->config().commandData.insert(QStringLiteral("B48"), QStringLiteral("12.12.2026"));
    // 85's frame is answered first with 84's answer, as by a copy of it; 85's own is held back until
    // the save has ended.
    sim->addFault(Fault(Fault::Ahead, QStringLiteral("<KL0085>"), 0, kAnswerOf84, 1));
    sim->addFault(Fault(Fault::HeldUntil, QStringLiteral("<KL0085>"), 0, QStringLiteral("user"), 1));
    watchStanding();
    bool proven = false;
    {
        link::BusyGate::Hold read;
        call("84", {}, OpRead, 2);
        call("85", {}, OpRead, 2);
        proven = proveStep();
    }
    ASSERT_TRUE(proven);
    ASSERT_TRUE(stands("85"));
    {
        // The save: its identification on the line, then the pages stored, then the export.
        {
            link::BusyGate::Hold identification;
            call("B48", {}, OpCommand, 2);
            proven = proveStep();
        }
        for (int run = 0; run < 2; ++run) {
            link::BusyGate::Hold store;
            meetWaitingAnswers();
        }
    }
    ASSERT_TRUE(proven);
    ASSERT_TRUE(stands("85"));
    sim->release(QStringLiteral("user"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inInput(kAnswerOf85); }, 5000));
    meetWaitingAnswers();
    SCOPED_TRACE("wire: " + sim->log().join(QLatin1Char(' ')).toStdString());
    EXPECT_FALSE(stands("85"));
    EXPECT_FALSE(stands("84"));
    EXPECT_TRUE(stands("B48"));
}

INSTANTIATE_TEST_SUITE_P(Rows, QuietRuns,
                         ::testing::Combine(::testing::Values(0), ::testing::Values(Line::Tcp, Line::Pty)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Line>> &info) {
                             return std::get<1>(info.param) == Line::Tcp ? "Tcp" : "Pty";
                         });

} // namespace
} // namespace sv::test
