// Indicators that answer late, drop a frame while they are busy, send an answer twice or put stray
// bytes behind one, played by the simulator program: whatever they do, no call takes a value from
// another frame's answer. The calls that fail, each with its block, stand side by side from the
// disturbed one on (a sign withdraws every value since the line last proved its step); every other
// result, and every value the indicator holds, equals an undisturbed run of the same calls; while the
// indicator answers in time the wire carries the calls' frames and nothing else.
#include "core/Identification.h"
#include "core/link/ParameterAccess.h"
#include "core/link/Transport.h"
#include "tests/PlayedSchedule.h"
#include "tests/SimulatorProcess.h"
#include "tests/link/LinkFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <map>

namespace sv::test {
namespace {

using namespace sv::link;

constexpr int kTimeOutMs = 2000;
constexpr int kNearTimeOutMs = 1800;
// The frames whose answers the identification fixed: factory number, type, firmware, board.
const QStringList kKnownFrames = {"<KL0002>", "<KB42>", "<KB44>", "<KB43>"};

// The line regained step: a frame with a known answer went out (a dropped one shows in the log as
// dropped, not received).
bool regained(const QStringList &wire)
{
    return std::any_of(kKnownFrames.begin(), kKnownFrames.end(),
                       [&](const QString &f) { return wire.contains(f); });
}

enum class Disturbance {
    Late300,
    Late2500,
    Late4000,
    DroppedWhileBusy,
    TwiceBackToBack,
    TwiceAfter20,
    StrayAfterAck,
    AckAfterThreeTimeOuts,
    Silence,
    Refusal,
};
enum class After { Read, Declaration, B55, B31, B48 };

struct Case {
    Line line;
    int turnaroundMs;
    Disturbance disturbance;
    After after;
};

const char *nameOf(Disturbance d)
{
    static const char *names[] = {"Late300",         "Late2500",     "Late4000",      "DroppedBusy",
                                  "TwiceBackToBack", "TwiceAfter20", "StrayAfterAck", "AckAfterThreeTimeOuts",
                                  "Silence",         "Refusal"};
    return names[int(d)];
}

const char *nameOf(After a)
{
    static const char *names[] = {"Read", "Declaration", "B55", "B31", "B48"};
    return names[int(a)];
}

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    const Case &c = info.param;
    return std::string(c.line == Line::Tcp ? "Tcp" : "Pty") + "Turnaround" + std::to_string(c.turnaroundMs) +
           nameOf(c.disturbance) + "Then" + nameOf(c.after);
}

bool disturbsAWrite(Disturbance d)
{
    return d == Disturbance::StrayAfterAck || d == Disturbance::AckAfterThreeTimeOuts;
}

struct Call {
    QString id;
    int op;
    QString value; // what a write sends
};

// The disturbed call, the one after it, and three more.
std::vector<Call> callsOf(const Case &c)
{
    std::vector<Call> calls;
    calls.push_back(disturbsAWrite(c.disturbance) ? Call{"35", OpWrite, "7"} : Call{"8", OpRead, {}});
    switch (c.after) {
    case After::Read:
        calls.push_back({"9", OpRead, {}});
        break;
    case After::Declaration:
        calls.push_back({"160", OpWrite, "12"});
        break;
    default:
        calls.push_back({QString::fromLatin1(nameOf(c.after)), OpCommand, {}});
        break;
    }
    calls.push_back({"10", OpRead, {}});
    calls.push_back({"161", OpWrite, "9"});
    calls.push_back({"12", OpRead, {}});
    return calls;
}

// The frames a call sends while the indicator answers in time.
QStringList framesOf(const Call &call)
{
    const QString adr = QStringLiteral("%1").arg(call.id.toInt(), 4, 10, QLatin1Char('0'));
    switch (call.op) {
    case OpRead:
        return {QStringLiteral("<KL") + adr + QLatin1Char('>')};
    case OpWrite:
        return {QStringLiteral("<KS%1%2>").arg(adr).arg(call.value.size(), 4, 10, QLatin1Char('0')),
                call.value};
    default:
        return {QStringLiteral("<K") + call.id + QLatin1Char('>')};
    }
}

// A page's side of one call: its protocol, and whether its value was withdrawn later.
struct CallSink final : ProtocolSink {
    QString text;
    bool withdrawn = false;
    void appendProtocol(const QString &t) override { text += t; }
    void withdrawTaken(quint64, const QString &block) override
    {
        withdrawn = true;
        text += block;
    }
};

struct RedMark final : ControlMark {
    bool red = false;
    void setForeColor(int, int bgr) override { red = bgr == ColorRed; }
    void setStrikeOut(int, bool) override {}
};

struct Outcome {
    QVariant result;
    int status = 0;
    std::unique_ptr<CallSink> sink = std::make_unique<CallSink>();
    std::unique_ptr<RedMark> mark = std::make_unique<RedMark>();
    qint64 ms = 0;
    bool failed() const { return status != StOk || sink->withdrawn; }
};

// A run of the calls as it happened: what each call returned, the frames the simulator took, whether
// the indicator's schedule went as meant, and what the indicator holds after it.
struct PlayedCalls {
    std::vector<Outcome> outcomes;
    QStringList wire;
    PlayedSchedule played;
    std::map<QString, QString> indicator;
    bool lineLost = false; // the program took the line for lost
};

class LineStep : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        ensureApp();
        ASSERT_TRUE(dir.isValid());
        const QString dbPath = prepareProgramSide(dir, host);
        SharedState &s = state();
        s.gintIndicatorID = 2;
        s.gintLanguageNr = 0;
        s.gconDB = db::Database::open(dbPath);
        logPath = dir.filePath(QStringLiteral("sim.log"));
        const QString where =
            sim.start(GetParam().line, {QStringLiteral("--model"), QStringLiteral("2")}, logPath);
        ASSERT_FALSE(where.isEmpty());
        joinLine(GetParam().line, where, line);
        ASSERT_TRUE(line);
        sent.watch(line.get());
        ASSERT_TRUE(IdentifyIndicator()) << host.messages.join(QLatin1Char('\n')).toStdString();
        sim.command(QStringLiteral("turnaround %1").arg(GetParam().turnaroundMs));
        // B48 tells the indicator's date: a fixed one, so that a run across midnight returns what the
        // undisturbed run returned.
        sim.command(QStringLiteral("answer B48 13.12.2026"));
    }
    void TearDown() override { leaveProgramSide(line); }

    // The values the writes change start from "1" in every run.
    void resetWrittenValues(const std::vector<Call> &calls)
    {
        for (const Call &c : calls)
            if (c.op == OpWrite)
                sim.command(QStringLiteral("set %1 1").arg(c.id));
    }
    std::vector<Outcome> run(const std::vector<Call> &calls)
    {
        std::vector<Outcome> outcomes(calls.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            const Call &c = calls[i];
            Outcome &o = outcomes[i];
            QElapsedTimer clock;
            clock.start();
            o.result = Get_VLCSRE(state().gvarStatus, c.id, c.op == OpWrite ? QVariant(c.value) : QVariant(),
                                  c.op, QStringLiteral("Cap ") + c.id, o.sink.get(), o.mark.get(), -1,
                                  kTimeOutMs / 1000.0, 0);
            o.status = state().gvarStatus.toInt();
            o.ms = clock.elapsed();
        }
        // The transfer ends: its values count once the line has proven its step after them.
        proveStep();
        return outcomes;
    }
    // The calls, judged by the schedule as it happened.
    PlayedCalls play(const std::vector<Call> &calls)
    {
        const int firstFrame = lastFrameNumber(readSimulatorLog(logPath)) + 1;
        const qsizetype from = logLines();
        PlayedCalls r;
        r.outcomes = run(calls);
        r.wire = framesIn(from);
        r.played = judgeSchedule(readSimulatorLog(logPath), sent, {kTimeOutMs, 0, true}, firstFrame);
        r.indicator = sim.state().values;
        r.lineLost = state().gblnLineLost;
        return r;
    }
    // The frames the simulator received since the log held `from` lines.
    QStringList framesIn(qsizetype from) const
    {
        QFile f(logPath);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList frames;
        for (qsizetype i = from; i < lines.size(); ++i)
            if (const auto e = sim::parseLogLine(lines[i]); e && e->kind == sim::LogEvent::In)
                frames << e->text;
        return frames;
    }
    qsizetype logLines() const
    {
        QFile f(logPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
    }
    void disturb(const Case &c)
    {
        const bool write = disturbsAWrite(c.disturbance);
        const QString target = write ? QStringLiteral("<KS0035#1") : QStringLiteral("<KL0008#1");
        // An answer `after` ms after the call's time-out.
        auto lateBy = [&](int after) {
            sim.command(
                QStringLiteral("fault late %1:%2").arg(kTimeOutMs + after - c.turnaroundMs).arg(target));
        };
        switch (c.disturbance) {
        case Disturbance::Late300:
            return lateBy(300);
        case Disturbance::Late2500:
            return lateBy(2500);
        case Disturbance::Late4000:
            return lateBy(4000);
        case Disturbance::DroppedWhileBusy:
            sim.command(QStringLiteral("drop-busy on"));
            return lateBy(1000);
        case Disturbance::TwiceBackToBack:
            sim.command(QStringLiteral("fault twice 0:") + target);
            return;
        case Disturbance::TwiceAfter20:
            sim.command(QStringLiteral("fault twice 20:") + target);
            return;
        case Disturbance::StrayAfterAck:
            sim.command(QStringLiteral("fault stray %1=xy").arg(target));
            return;
        case Disturbance::AckAfterThreeTimeOuts:
            return lateBy(2 * kTimeOutMs + 500);
        case Disturbance::Silence:
            sim.command(QStringLiteral("fault silence ") + target);
            return;
        case Disturbance::Refusal:
            sim.command(QStringLiteral("fault refuse ") + target);
            return;
        }
    }

    QTemporaryDir dir;
    HeadlessUiHost host;
    SimulatorProcess sim;
    QString logPath;
    SentBytes sent;
    std::unique_ptr<Link> line;
};

// What holds under any timing: a value read never holds a piece of a frame, a call that failed shows
// it (its block, a failed read's or write's control in red), and every value the indicator holds is
// the one written, or the one it held where that write failed. A busy machine may keep the other side
// from taking the program's frames until the line is given up: the calls the lost line stopped (status
// 23) are named by its one message (the connection's, which this fixture has not), and a write it
// stopped after its declaration had gone by its own block as well.
void expectWhatAlwaysHolds(const std::vector<Call> &calls, const PlayedCalls &r)
{
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i].id.toStdString());
        const Outcome &o = r.outcomes[i];
        if (calls[i].op != OpWrite) {
            EXPECT_FALSE(o.result.toString().contains(QLatin1String("<K")))
                << o.result.toString().toStdString();
        }
        if (!o.failed())
            continue;
        if (o.status == StLineLost) {
            EXPECT_TRUE(r.lineLost) << "a call stopped as by a lost line on a line that goes on";
            continue;
        }
        EXPECT_FALSE(o.sink->text.isEmpty());
        if (o.status != StOk && calls[i].op != OpCommand) {
            EXPECT_TRUE(o.mark->red);
        }
        if (calls[i].op == OpWrite) {
            const QString held = r.indicator.at(calls[i].id);
            EXPECT_TRUE(held == QLatin1String("1") || held == calls[i].value) << held.toStdString();
        }
    }
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].op == OpWrite && !r.outcomes[i].failed()) {
            EXPECT_EQ(r.indicator.at(calls[i].id), calls[i].value) << "ID " << calls[i].id.toStdString();
        }
}

// The same against an undisturbed run as it was meant: every call that did not fail returned what it
// returned there, and the indicator holds what it held after it, but where a write failed.
void expectAsUndisturbed(const std::vector<Call> &calls, const PlayedCalls &reference, const PlayedCalls &r)
{
    expectWhatAlwaysHolds(calls, r);
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i].id.toStdString());
        const Outcome &o = r.outcomes[i];
        if (o.failed())
            continue;
        EXPECT_EQ(o.result, reference.outcomes[i].result)
            << o.result.toString().toStdString() << " where the undisturbed run returned "
            << reference.outcomes[i].result.toString().toStdString();
        EXPECT_TRUE(o.sink->text.isEmpty()) << o.sink->text.toStdString();
    }
    for (const auto &[id, value] : reference.indicator) {
        const auto call = std::find_if(calls.begin(), calls.end(), [&](const Call &k) { return k.id == id; });
        if (call != calls.end() && r.outcomes[size_t(call - calls.begin())].failed() && call->op == OpWrite &&
            r.indicator.at(id) == QLatin1String("1"))
            continue;
        EXPECT_EQ(r.indicator.at(id), value) << "ID " << id.toStdString();
    }
}

// What a disturbed run shows when every answer but the disturbed one came in its time.
void expectDisturbedOutcome(const Case &c, const QStringList &expected, const PlayedCalls &reference,
                            const PlayedCalls &r)
{
    const std::vector<Outcome> &disturbed = r.outcomes;
    const QStringList &wire = r.wire;
    std::vector<size_t> failed;
    for (size_t i = 0; i < disturbed.size(); ++i)
        if (disturbed[i].failed())
            failed.push_back(i);
    // A late or missing answer fails at most the call it met and the next. A copy of an answer may
    // come only after the next frame has gone, where nothing tells it from that frame's answer: the
    // line then runs one answer behind until an answer of another kind or the proof shows it, and
    // every value taken since the line last proved its step fails.
    const bool copied =
        c.disturbance == Disturbance::TwiceBackToBack || c.disturbance == Disturbance::TwiceAfter20;
    if (!copied) {
        EXPECT_LE(failed.size(), 2u);
    }
    if (!failed.empty()) {
        EXPECT_TRUE(copied || failed.front() <= 1) << failed.front();
        EXPECT_EQ(failed.back() - failed.front(), failed.size() - 1);
    }
    EXPECT_FALSE(state().gblnLineLost);

    switch (c.disturbance) {
    case Disturbance::Refusal:
        // A refusal is a complete answer: the line stays in step, and only the refused call fails.
        EXPECT_EQ(wire.mid(0, wire.size() - 1), expected);
        EXPECT_TRUE(disturbed[0].failed());
        EXPECT_FALSE(disturbed[1].failed());
        break;
    case Disturbance::Silence:
        // The call costs its time-out; the line regains step with one known answer.
        EXPECT_TRUE(regained(wire));
        EXPECT_FALSE(disturbed[1].failed());
        // The regain is one question with a known answer, asked at once: it takes what the indicator
        // takes for an answer, and no quiet time before it (the bound lies halfway to one).
        EXPECT_LE(disturbed[0].ms + disturbed[1].ms,
                  kTimeOutMs + c.turnaroundMs + kTimeOutMs / 2 + reference.outcomes[1].ms);
        break;
    case Disturbance::AckAfterThreeTimeOuts: {
        // The acknowledgement comes three time-outs after the declaration by the indicator's clock. As
        // a rule the regain's frames have gone by then and the indicator takes a piece of them as the
        // value: the call fails and the parameter is written again. A program slowed down by a busy
        // machine may still be waiting for the acknowledgement; then its value goes as in any write.
        // What the indicator took right behind the declaration decides which.
        const qsizetype declared = wire.indexOf(QStringLiteral("<KS00350001>"));
        ASSERT_GE(declared, 0) << wire.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(disturbed[0].failed(), wire.value(declared + 1) != QLatin1String("7"));
        EXPECT_EQ(r.indicator.at(QStringLiteral("35")), QStringLiteral("7"));
        break;
    }
    case Disturbance::StrayAfterAck:
        // An acknowledgement with stray bytes behind it is an acknowledgement: the value follows.
        EXPECT_EQ(disturbed[0].status, StOk);
        EXPECT_EQ(r.indicator.at(QStringLiteral("35")), QStringLiteral("7"));
        break;
    case Disturbance::TwiceBackToBack:
    case Disturbance::TwiceAfter20:
        // A copy that comes after the last call is noticed by the next one: nothing to check here.
        break;
    default:
        // Every other disturbance is a sign of lost step, and the line regains step before it goes on.
        EXPECT_TRUE(regained(wire)) << wire.join(QLatin1Char(' ')).toStdString();
        break;
    }
}

TEST_P(LineStep, NoValueIsTakenFromAnotherFramesAnswer)
{
    const Case c = GetParam();
    const std::vector<Call> calls = callsOf(c);
    QStringList expected;
    for (const Call &call : calls)
        expected << framesOf(call);

    // Undisturbed: the calls' frames, then the frame that proves the line's step (a deliberate
    // addition), and nothing else. A transfer of reads and commands ends with two of them, one of
    // each kind (deliberate as well): an answer a read still owed could be the factory number's, one
    // a command owed the type's; no owed answer can stand for both. It is the reference only as it
    // was meant: every answer in time.
    const bool readsAndCommands = c.after == After::B55 || c.after == After::B31 || c.after == After::B48;
    const qsizetype proofs = readsAndCommands ? 2 : 1;
    resetWrittenValues(calls);
    const PlayedCalls reference = play(calls);
    expectWhatAlwaysHolds(calls, reference);
    if (reference.lineLost) {
        // A machine too busy to take the program's frames cost the line: nothing further to play.
        noteNotJudged("the undisturbed run, which lost the line", reference.played);
        return;
    }
    const bool referenceAsMeant = reference.played.asMeant();
    if (referenceAsMeant) {
        for (size_t i = 0; i < calls.size(); ++i) {
            ASSERT_EQ(reference.outcomes[i].status, StOk)
                << calls[i].id.toStdString() << ": " << reference.outcomes[i].sink->text.toStdString();
        }
        ASSERT_GE(reference.wire.size(), proofs);
        for (const QString &proof : reference.wire.mid(reference.wire.size() - proofs)) {
            EXPECT_TRUE(kKnownFrames.contains(proof)) << proof.toStdString();
        }
        if (proofs == 2) {
            EXPECT_NE(reference.wire.at(reference.wire.size() - 1).left(3),
                      reference.wire.at(reference.wire.size() - 2).left(3));
        }
        ASSERT_EQ(reference.wire.mid(0, reference.wire.size() - proofs), expected);
    } else {
        noteNotJudged("the undisturbed run, and so of the disturbed one", reference.played);
    }

    resetWrittenValues(calls);
    disturb(c);
    const PlayedCalls r = play(calls);
    SCOPED_TRACE("frames received: " + r.wire.join(QLatin1Char(' ')).toStdString());
    // An undisturbed run that went as meant is what the disturbed one is measured against, whatever
    // its own schedule; its exact outcome is judged only where that went as meant too.
    if (!referenceAsMeant) {
        expectWhatAlwaysHolds(calls, r);
        return;
    }
    expectAsUndisturbed(calls, reference, r);
    if (!r.played.asMeant()) {
        noteNotJudged("the disturbed run", r.played);
        return;
    }
    expectDisturbedOutcome(c, expected, reference, r);
}

std::vector<Case> cases()
{
    std::vector<Case> list;
    for (Line line : {Line::Tcp, Line::Pty})
        // At once, slow, and as slow as the protocol allows: every answer just inside its time-out.
        for (int turnaround : {0, 250, kNearTimeOutMs})
            for (int d = 0; d <= int(Disturbance::Refusal); ++d)
                for (int a = 0; a <= int(After::B48); ++a) {
                    // A refused or unanswered call is followed by a read: the line is what is measured.
                    if ((Disturbance(d) == Disturbance::Silence || Disturbance(d) == Disturbance::Refusal) &&
                        After(a) != After::Read)
                        continue;
                    list.push_back({line, turnaround, Disturbance(d), After(a)});
                }
    return list;
}

INSTANTIATE_TEST_SUITE_P(Link, LineStep, ::testing::ValuesIn(cases()), caseName);

} // namespace
} // namespace sv::test
