#include "core/link/Transport.h"

#include "core/Helpers.h"

#include "core/SharedState.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "core/link/LogFiles.h"
#include "core/link/ProtocolPause.h"
#include "core/link/WireCodec.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace sv::link {

namespace {

// More than this for one character on the serial line ends the exchange.
constexpr qint64 kCharacterBoundMs = 2000;
// How often the line tries to regain step before it counts as lost: each try is a frame with
// another known answer, so an answer to an earlier try is never taken for a later one's (with fewer
// known answers, fewer tries).
constexpr int kRegainTries = 4;
// The time a try waits for its known answer: the time-out the identification gives these questions,
// which the indicator may take for each of them whatever the failed exchange's time-out was.
constexpr qint64 kRegainTryMs = 2000;
// Without a known answer (no identification on this line yet) the line is taken as in step again
// once it has been quiet this long, or the failed exchange's time-out if that is longer; a line that
// never goes quiet holds the next frame back no longer than kSettleBoundMs beyond that.
constexpr qint64 kQuietMs = 200;
constexpr qint64 kSettleBoundMs = 1500;
// A copy of the last answer that comes in less than half the time the indicator took for that one
// is only taken once the line has stayed quiet for half as long again as that, and this much more.
constexpr qint64 kCopyQuietExtraUs = 1000;
// What fills the rest of a declared value the indicator took from frames of ours, so that it
// answers it and listens for frames again.
constexpr char kFiller = '0';

// What the line knows of its answers.
struct Step {
    QPointer<Link> line; // the line this is about; another line starts afresh
    bool inStep = true;
    bool unproven = false; // a sign since the last look: the last value taken is in doubt
    QString failedFrame;   // the last frame that went without its answer
    qint64 failedTimeOutMs = 0;
    // The last answer taken and how long the indicator took for it.
    bool lastValid = false;
    QString lastAnswer;
    qint64 lastResponseUs = 0;
    QList<KnownAnswer> known;
    int unevaluated = 0;
    AnswerKind lastKind = AnswerKind::Raw;
};
quint64 g_anchor = 0;
Step g_step;

Step &stepOf(Link *line)
{
    if (g_step.line != line) {
        const int unevaluated = g_step.unevaluated;
        g_step = Step{};
        g_step.line = line;
        g_step.unevaluated = unevaluated;
    }
    return g_step;
}

qint64 toMs(double seconds)
{
    if (!(seconds > 0))
        return 0;
    return qint64(std::llround(seconds * 1000.0));
}

// Sleeps until the next event arrives or ms have passed, running what arrives.
void waitForEventsUpTo(QTimer &wake, qint64 ms)
{
    if (ms <= 0)
        return;
    if (!wake.isActive())
        wake.start(int(std::min<qint64>(ms, 1 << 30)));
    BusyGate::processEvents(QEventLoop::WaitForMoreEvents);
}

// The clock of one wait and the sleep between its passes. Waiting on the event loop instead of
// spinning reacts to an arriving answer at once and leaves the processor alone while the indicator
// thinks.
class Pump {
public:
    explicit Pump(qint64 timeOutMs) : m_timeOutMs(timeOutMs)
    {
        m_wake.setSingleShot(true);
        m_wake.setTimerType(Qt::PreciseTimer);
    }
    void restart() { m_clock.start(); }
    qint64 elapsed() const { return m_clock.elapsed(); }
    bool expired() const { return m_clock.elapsed() >= m_timeOutMs; }
    // Callers test their condition before they wait: what came during earlier event processing
    // must not sit unnoticed until the deadline.
    void waitForEvents() { waitForEventsUpTo(m_wake, m_timeOutMs - m_clock.elapsed()); }

private:
    qint64 m_timeOutMs;
    QElapsedTimer m_clock;
    QTimer m_wake;
};

// The line went away (peer closed, port gone) or was found closed: the exchange ends at once.
bool lineGone(const QPointer<Link> &link)
{
    if (link && !link->isOpen())
        link->markLost();
    return !link || state().gblnLineLost;
}

bool serialLine()
{
    return state().gintComPort != 0;
}

// Everything the line has brought and nobody has looked at yet, in order: on TCP what the socket's
// events have put into the receive buffer, then what the line still holds.
QString takeArrived(Link *link)
{
    SharedState &s = state();
    QByteArray bytes;
    bytes.swap(s.gstrRxBuffer);
    bytes += link->takeInput();
    return bytes.isEmpty() ? QString() : fromWire(bytes);
}

// Waits up to ms for input, appending it to text, until stop holds for text. False when the line
// went away.
enum class Gathered { Stopped, TimedOut, Lost };
Gathered gather(const QPointer<Link> &link, qint64 ms, QString &text,
                const std::function<bool(const QString &)> &stop)
{
    Pump pump(ms);
    pump.restart();
    for (;;) {
        BusyGate::processEvents();
        if (lineGone(link))
            return Gathered::Lost;
        if (const QString arrived = takeArrived(link); !arrived.isEmpty()) {
            text += arrived;
            if (stop(text))
                return Gathered::Stopped;
        }
        if (pump.expired())
            return Gathered::TimedOut;
        pump.waitForEvents();
    }
}

// Waits until the line has been without input for quietMs (counted from now, restarted by every
// input), no longer than boundMs. What arrives is thrown away.
bool settleQuietly(const QPointer<Link> &link, qint64 quietMs, qint64 boundMs)
{
    QElapsedTimer bound;
    bound.start();
    for (;;) {
        QString arrived;
        const Gathered g = gather(link, std::min(quietMs, boundMs - bound.elapsed()), arrived,
                                  [](const QString &) { return true; });
        if (g == Gathered::Lost)
            return false;
        if (g == Gathered::TimedOut || bound.elapsed() >= boundMs)
            return true;
    }
}

// Hands the frame to the line. The serial line takes it a character at a time, each waiting until
// it has left and CTS is held; what arrives meanwhile is taken out of the way into stray (the
// indicator answers only a whole frame). The socket has boundMs (the exchange's time-out) to report the
// frame sent. False when the frame did not go out whole.
bool sendFrame(const QPointer<Link> &link, const QString &frame, QString &stray, qint64 boundMs)
{
    if (serialLine()) {
        for (const QChar c : frame) {
            if (lineGone(link))
                return false;
            stray += fromWire(link->takeInput());
            link->send(toWire(QString(c)));
            QElapsedTimer character;
            character.start();
            for (;;) {
                BusyGate::processEvents();
                if (lineGone(link))
                    return false;
                if (link->outBufferCount() == 0 && link->ctsHeld())
                    break;
                if (character.elapsed() > kCharacterBoundMs)
                    return false;
                // One character takes about a millisecond at 9600 baud; nothing to do meanwhile.
                QThread::msleep(1);
            }
            BusyGate::processEvents();
        }
        return true;
    }
    SharedState &s = state();
    Pump pump(boundMs);
    pump.restart();
    s.gblnSendComplete = false;
    link->send(toWire(frame));
    // Bounded: a connection that breaks while sending never reports send-complete.
    while (!s.gblnSendComplete) {
        BusyGate::processEvents();
        if (s.gblnSendComplete)
            break;
        if (lineGone(link) || pump.expired())
            return false;
        pump.waitForEvents();
    }
    // The socket reports the frame sent as it hands it on, before the indicator can have answered
    // it: what has come by then was on its way before the frame.
    stray += takeArrived(link);
    return true;
}

QString describeInvalidLength(const QString &answer)
{
    return state().gintLanguageNr == 0
               ? QStringLiteral("Typen unverträglich: die Längenangabe der Antwort ist keine Zahl (%1)")
                     .arg(answer)
               : QStringLiteral("Type mismatch: the length field of the answer is not a number (%1)")
                     .arg(answer);
}

// One exchange on the line as it stands, without regaining step first.
struct Collected {
    bool lost = false; // the line went, or the frame did not go out whole
    QString received;
    Reading reading;
    bool invalid = false;
    bool strayWhileSending = false;
    qint64 responseUs = 0;
};

// Where one pass leaves an exchange: on, or over.
bool passEnds(int mode, AnswerKind kind, const QString &frame, const QString &text, int &lengthField,
              bool &invalid)
{
    const Completion done = completionOf(mode, frame, text, lengthField);
    if (done == Completion::Invalid) {
        invalid = true;
        return true;
    }
    switch (readAnswer(kind, frame, text).verdict) {
    case Verdict::WrongKind:
    case Verdict::Beyond:
    case Verdict::AckWithStray:
        // It belongs to no frame of ours, or only in part: waiting longer changes nothing.
        return true;
    default:
        return done == Completion::Complete;
    }
}

Collected collect(const QPointer<Link> &link, int mode, AnswerKind kind, const QString &frame,
                  qint64 timeOutMs)
{
    Collected c;
    const bool serial = serialLine();
    if (serial)
        link->clearOutput();
    QString stray;
    if (!sendFrame(link, frame, stray, timeOutMs)) {
        c.lost = true;
        return c;
    }
    // A raw frame expects whatever comes; any other frame's answer cannot come before the frame.
    if (kind == AnswerKind::Raw)
        c.received = stray;
    else
        c.strayWhileSending = !stray.isEmpty();
    if (serial)
        Save_Communication(QStringLiteral("Out: ") + frame);

    QElapsedTimer clock;
    clock.start();
    BusyGate::processEvents();
    int lengthField = 0;
    if (serial) {
        for (;;) {
            protocolPause(1);
            BusyGate::processEvents();
            if (lineGone(link)) {
                c.lost = true;
                return c;
            }
            c.received += fromWire(link->takeInput());
            if (passEnds(mode, kind, frame, c.received, lengthField, c.invalid))
                break;
            if (mode == GsrKsAck) {
                protocolPause(1);
                protocolPause(100);
                StepProgress();
                uiHost().setProgressRange(0, uiHost().progressMaximum() + 1);
            }
            if (clock.elapsed() >= timeOutMs)
                break;
        }
    } else {
        Pump pump(timeOutMs);
        pump.restart();
        for (;;) {
            BusyGate::processEvents();
            if (lineGone(link)) {
                c.lost = true;
                return c;
            }
            c.received += takeArrived(link);
            if (passEnds(mode, kind, frame, c.received, lengthField, c.invalid) || pump.expired())
                break;
            pump.waitForEvents();
        }
    }
    c.responseUs = clock.nsecsElapsed() / 1000;
    c.reading = readAnswer(kind, frame, c.received);
    // What comes behind the answer before the exchange is over: the serial line's buffers are
    // emptied here, the socket's piece has been read. An answer followed by more was not alone.
    if (serial)
        link->clearOutput();
    else
        BusyGate::processEvents();
    if (lineGone(link)) {
        c.lost = true;
        return c;
    }
    if (const QString behind = takeArrived(link); !behind.isEmpty() && !c.invalid) {
        if (c.reading.verdict == Verdict::Answer || c.reading.verdict == Verdict::Refused)
            c.reading = readAnswer(kind, frame, c.received + behind);
    }
    if (serial)
        Save_Communication(QStringLiteral("In: ") + c.received);
    return c;
}

// A copy of the last answer, far sooner than the indicator gave that one: before it is taken the
// line has to stay quiet for longer than the indicator takes, or the answer it stands for comes
// behind it. An indicator that answers at once can otherwise run one answer behind its frames for
// good, each answer looking like its frame's.
bool copyOfLastAnswer(const QPointer<Link> &link, const Step &step, const Collected &c)
{
    if (!step.lastValid || c.received != step.lastAnswer || c.responseUs * 2 >= step.lastResponseUs)
        return false;
    const qint64 quietUs = step.lastResponseUs * 3 / 2 + kCopyQuietExtraUs - c.responseUs;
    QString behind;
    const Gathered g = gather(link, (quietUs + 999) / 1000, behind, [](const QString &) { return true; });
    return g == Gathered::Stopped;
}

// Before a frame goes out: what waits on the line came for no frame of this exchange. A raw frame
// (a control byte, the start or stop of the value stream) expects whatever comes: it only throws
// the input away.
void lookBeforeSending(const QPointer<Link> &link, Step &step, bool raw)
{
    BusyGate::processEvents();
    if (lineGone(link))
        return;
    if (!takeArrived(link).isEmpty() && !raw) {
        step.inStep = false;
        step.unproven = true;
    }
}

// The pending declaration while the line regains step.
struct Pending {
    PendingDeclaration declaration;
    bool open = true;
    qint64 sentSince = 0; // characters that went out since the declaration
    QString seen;         // what came since the declaration
    DeclarationOutcome outcome;

    qsizetype acknowledgedAt() const { return seen.indexOf(declaration.acknowledgement); }
    // The indicator answered the value it took after its acknowledgement.
    bool valueAnswered() const
    {
        const qsizetype at = acknowledgedAt();
        if (at < 0)
            return false;
        const QString after = seen.mid(at + declaration.acknowledgement.size());
        return after.contains(QLatin1String("<KS>")) || after.contains(QLatin1String("<KS?>")) ||
               after.contains(QLatin1String("<Ks>"));
    }
};

Exchanged exchangeOnLine(const QPointer<Link> &link, int mode, AnswerKind kind, const QString &frame,
                         qint64 timeOutMs, bool regainFirst);

// After a sign: a frame with a known answer, and the next one if it goes unanswered, until the
// indicator answers one; everything before that answer is thrown away. A pending declaration is
// settled on the way: its value follows an acknowledgement that comes before anything else has
// gone out, and a value the indicator made of our frames is completed and reported. False when
// step could not be regained (the line then counts as lost) or the line went.
bool regain(const QPointer<Link> &link, Pending *pending)
{
    Step &step = stepOf(link);
    QList<KnownAnswer> tries;
    for (const KnownAnswer &k : std::as_const(step.known))
        if (k.frame != step.failedFrame)
            tries << k;
    if (tries.isEmpty())
        tries = step.known;
    if (tries.isEmpty()) {
        // Nothing known yet to regain step with: a quiet line has to do.
        const qint64 quiet = std::max(step.failedTimeOutMs, kQuietMs);
        if (!settleQuietly(link, quiet, quiet + kSettleBoundMs))
            return false;
        step.inStep = true;
        return true;
    }
    const qint64 tryMs = kRegainTryMs;
    const int count = std::min<int>(kRegainTries, int(tries.size()));
    for (int i = 0; i < count; ++i) {
        const KnownAnswer &probe = tries.at(i);
        const QString arrived = takeArrived(link);
        if (pending && pending->open) {
            pending->seen += arrived;
            if (pending->sentSince == 0 && pending->acknowledgedAt() >= 0) {
                // The indicator waits for the value and nothing has gone out since: it gets it.
                pending->open = false;
                pending->outcome.fate = DeclarationFate::ValueSent;
                pending->outcome.value = exchangeOnLine(
                    link, GsrKsAck,
                    pending->declaration.acknowledgement == QLatin1String("<Ks&>") ? AnswerKind::LowerValue
                                                                                   : AnswerKind::Value,
                    pending->declaration.value, toMs(pending->declaration.timeOutSeconds), false);
                if (lineGone(link))
                    return false;
            }
        }
        QString stray;
        if (!sendFrame(link, probe.frame, stray, tryMs))
            return false;
        if (serialLine())
            Save_Communication(QStringLiteral("Out: ") + probe.frame);
        if (pending && pending->open) {
            pending->sentSince += probe.frame.size();
            pending->seen += stray;
        }
        QString received;
        bool filled = false;
        qsizetype looked = 0;
        QElapsedTimer took;
        took.start();
        const Gathered g = gather(link, tryMs, received, [&](const QString &text) {
            bool taken = false;
            if (pending && pending->open) {
                pending->seen += text.mid(looked);
                looked = text.size();
                if (pending->acknowledgedAt() >= 0) {
                    // The indicator took our frames (or a part of them) as the declared value. What
                    // it still waits for is filled in, so that it answers the value and listens for
                    // frames again.
                    const int length = pending->declaration.length;
                    if (!filled && length > 0 && pending->sentSince < length) {
                        QString none;
                        sendFrame(link, QString(int(length - pending->sentSince), QLatin1Char(kFiller)), none,
                                  tryMs);
                        pending->sentSince = length;
                        filled = true;
                    }
                    if (pending->valueAnswered()) {
                        pending->open = false;
                        pending->outcome.fate = DeclarationFate::FrameTaken;
                        taken = true;
                    }
                }
            }
            // A frame that went into the value is not answered: the next try goes at once.
            return text.endsWith(probe.answer) || taken;
        });
        if (serialLine())
            Save_Communication(QStringLiteral("In: ") + received);
        if (g == Gathered::Lost)
            return false;
        if (g == Gathered::Stopped && received.endsWith(probe.answer)) {
            step.inStep = true;
            ++g_anchor;
            step.lastKind = AnswerKind::Raw;
            // A copy of the known answer that comes with the next frame is caught like any copy.
            step.lastValid = true;
            step.lastAnswer = probe.answer;
            step.lastResponseUs = took.nsecsElapsed() / 1000;
            return true;
        }
    }
    link->markStepLost();
    return false;
}

Exchanged exchangeOnLine(const QPointer<Link> &link, int mode, AnswerKind kind, const QString &frame,
                         qint64 timeOutMs, bool regainFirst)
{
    Step &step = stepOf(link);
    if (regainFirst) {
        lookBeforeSending(link, step, kind == AnswerKind::Raw);
        if (lineGone(link))
            return {};
        if (!step.inStep && kind != AnswerKind::Raw && step.unevaluated == 0 && !regain(link, nullptr))
            return {};
    }
    Collected c = collect(link, mode, kind, frame, timeOutMs);
    if (c.lost || lineGone(link))
        return {};
    if (c.invalid) {
        // The rest of the broken answer may still be on its way.
        step.inStep = false;
        step.failedFrame = frame;
        step.failedTimeOutMs = timeOutMs;
        uiHost().messageBox(QStringLiteral("Get_SendReceive\r\n13\r\n") + describeInvalidLength(c.received),
                            MsgButtons::Ok, MsgIcon::None);
        return {};
    }
    if (kind == AnswerKind::Raw)
        return {c.received, Verdict::Incomplete};
    Verdict verdict = c.reading.verdict;
    if (c.strayWhileSending && verdict != Verdict::Incomplete)
        verdict = Verdict::Beyond; // input came before this frame was whole: its answer proves nothing
    if (verdict == Verdict::Answer && copyOfLastAnswer(link, step, c))
        verdict = Verdict::Beyond;
    if (lineGone(link))
        return {};
    switch (verdict) {
    case Verdict::Answer:
    case Verdict::Refused:
        break;
    case Verdict::AckWithStray:
        // The stray bytes begin no answer and are gone with the exchange: the indicator waits for
        // the value, and nothing may go out before it.
        break;
    case Verdict::WrongKind:
    case Verdict::Beyond:
        step.unproven = true;
        [[fallthrough]];
    case Verdict::Incomplete:
        step.inStep = false;
        step.failedFrame = frame;
        step.failedTimeOutMs = timeOutMs;
        break;
    }
    if (c.strayWhileSending)
        step.unproven = true;
    const bool proven =
        verdict == Verdict::Answer || verdict == Verdict::Refused || verdict == Verdict::AckWithStray;
    if (proven && kind != step.lastKind)
        ++g_anchor;
    step.lastKind = kind;
    step.lastValid = proven;
    step.lastAnswer = proven ? c.reading.answer : QString();
    step.lastResponseUs = c.responseUs;
    return {verdict == Verdict::AckWithStray ? c.reading.answer : c.received, verdict};
}

} // namespace

Completion completionOf(int mode, const QString &frame, const QString &answer, int &lengthField)
{
    switch (mode) {
    case GsrCmdAck:
        return answer.contains(frame.left(3) + QLatin1Char('>')) ? Completion::Complete
                                                                 : Completion::Incomplete;
    case GsrLength:
        if (answer.size() >= frame.size()) {
            const QString field = answer.mid(3, 4);
            if (!isAllDigits(field))
                return Completion::Invalid;
            lengthField = field.toInt();
        }
        return answer.size() == frame.size() + lengthField ? Completion::Complete : Completion::Incomplete;
    case GsrEcho:
        return answer.left(3) == frame.left(3) && answer.endsWith(QLatin1Char('>')) ? Completion::Complete
                                                                                    : Completion::Incomplete;
    case GsrKsAck:
        return answer.startsWith(QLatin1String("<KS")) && answer.endsWith(QLatin1Char('>'))
                   ? Completion::Complete
                   : Completion::Incomplete;
    default:
        return Completion::Incomplete;
    }
}

Exchanged exchangeFrame(int mode, const QString &frame, double timeOutSeconds)
{
    BusyGate::Hold hold;
    if (!hold)
        return {};
    // No line, or one that is closed or lost: nothing goes out and nothing is waited for.
    const QPointer<Link> link = activeLink();
    if (lineGone(link))
        return {};
    return exchangeOnLine(link, mode, answerKindOf(mode, frame), frame, toMs(timeOutSeconds), true);
}

Exchanged exchangeValue(const QString &value, double timeOutSeconds, AnswerKind kind)
{
    BusyGate::Hold hold;
    if (!hold)
        return {};
    const QPointer<Link> link = activeLink();
    if (lineGone(link))
        return {};
    // What waited is a sign as before any frame, but the value goes out without regaining step.
    lookBeforeSending(link, stepOf(link), false);
    return exchangeOnLine(link, GsrKsAck, kind, value, toMs(timeOutSeconds), false);
}

QString Get_SendReceive(int mode, const QString &frame, double timeOutSeconds, const QString &caption)
{
    Q_UNUSED(caption);
    return exchangeFrame(mode, frame, timeOutSeconds).answer;
}

void setKnownAnswers(const QList<KnownAnswer> &answers)
{
    stepOf(activeLink()).known = answers;
}

quint64 stepAnchor()
{
    return g_anchor;
}

bool takeUnprovenSign()
{
    Step &step = stepOf(activeLink());
    return std::exchange(step.unproven, false);
}

DeclarationOutcome settleDeclaration(const PendingDeclaration &declaration)
{
    BusyGate::Hold hold;
    if (!hold)
        return {};
    const QPointer<Link> link = activeLink();
    if (lineGone(link))
        return {DeclarationFate::LineLost, {}};
    Pending pending;
    pending.declaration = declaration;
    pending.seen = declaration.received;
    if (!regain(link, &pending) || lineGone(link))
        return {DeclarationFate::LineLost, {}};
    return pending.outcome;
}

UnevaluatedAnswers::UnevaluatedAnswers()
{
    ++g_step.unevaluated;
}

UnevaluatedAnswers::~UnevaluatedAnswers()
{
    --g_step.unevaluated;
}

} // namespace sv::link
