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
// While the line is out of step an answer is taken only when the line stays this long without
// input after it; after an answer that more input followed, the line has to be this long without
// input before the next frame goes out.
constexpr qint64 kQuietMs = 200;
// A line that never goes quiet (a raw value stream) holds the next frame back no longer than this
// beyond the quiet it waits for.
constexpr qint64 kSettleBoundMs = 1500;
// After a declaration without its acknowledgement: this many of its time-outs of quiet before
// anything else goes out. An indicator that acknowledges after that takes the next frame as the
// value; the longer wait costs only on a line that has already failed.
constexpr int kDeclarationQuietTimeOuts = 3;

// Whether the answers on the active line are known to belong to their frames.
struct Step {
    QPointer<Link> outOfStep; // the line whose next answer may belong to an earlier frame
    qint64 quietNeededMs = 0; // quiet it needs before the next frame goes out
    QElapsedTimer quietSince; // the end of the exchange that put it out of step
    QString received;         // what that exchange received, its late acknowledgement included
};
Step g_step;

bool outOfStep(const QPointer<Link> &link)
{
    return link && g_step.outOfStep == link;
}

void loseStep(Link *link, qint64 quietMs, const QString &received)
{
    g_step.outOfStep = link;
    g_step.quietNeededMs = quietMs;
    g_step.quietSince.start();
    g_step.received = received;
}

void regainStep()
{
    g_step.outOfStep = nullptr;
    g_step.quietNeededMs = 0;
    g_step.received.clear();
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

// The clock of one TCP exchange and the wait between its passes. Waiting on the event loop instead
// of spinning reacts to an arriving answer at once and leaves the processor alone while the
// indicator thinks.
class Pump {
public:
    explicit Pump(qint64 timeOutMs) : m_timeOutMs(timeOutMs)
    {
        m_wake.setSingleShot(true);
        m_wake.setTimerType(Qt::PreciseTimer);
    }
    void restart() { m_clock.start(); }
    bool expired() const { return m_clock.elapsed() >= m_timeOutMs; }
    // Callers test their condition before they wait: what came during earlier event processing
    // must not sit unnoticed until the deadline.
    void waitForEvents() { waitForEventsUpTo(m_wake, m_timeOutMs - m_clock.elapsed()); }

private:
    qint64 m_timeOutMs;
    QElapsedTimer m_clock;
    QTimer m_wake;
};

qint64 toMs(double seconds)
{
    if (!(seconds > 0))
        return 0;
    return qint64(std::llround(seconds * 1000.0));
}

// The line went away (peer closed, port gone) or was found closed: the exchange ends at once.
bool lineGone(const QPointer<Link> &link)
{
    if (link && !link->isOpen())
        link->markLost();
    return !link || state().gblnLineLost;
}

// Everything the line has brought and nobody has looked at yet, in order: on TCP what the socket's
// events have put into the receive buffer, then what the line still holds.
QByteArray takeArrived(Link *link)
{
    SharedState &s = state();
    QByteArray bytes;
    bytes.swap(s.gstrRxBuffer);
    bytes += link->takeInput();
    return bytes;
}

enum class Quiet { Reached, Stopped, Bounded, Lost };

// Waits until the line has been without input for quietMs, counted from since (restarted by every
// input), and no longer than boundMs from now. What arrives is appended to collected; stop, when
// given, ends the wait as soon as it holds for collected.
Quiet waitQuiet(const QPointer<Link> &link, qint64 quietMs, qint64 boundMs, QElapsedTimer since,
                QString &collected, const std::function<bool(const QString &)> &stop = {})
{
    QElapsedTimer bound;
    bound.start();
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (;;) {
        BusyGate::processEvents();
        if (lineGone(link))
            return Quiet::Lost;
        const QByteArray arrived = takeArrived(link);
        if (!arrived.isEmpty()) {
            collected += fromWire(arrived);
            since.start();
            if (stop && stop(collected))
                return Quiet::Stopped;
        }
        const qint64 quietLeft = quietMs - since.elapsed();
        if (quietLeft <= 0)
            return Quiet::Reached;
        const qint64 boundLeft = boundMs - bound.elapsed();
        if (boundLeft <= 0)
            return Quiet::Bounded;
        waitForEventsUpTo(wake, std::min(quietLeft, boundLeft));
    }
}

// Before a frame goes out on a line that is out of step: input is thrown away until the line has
// been quiet as long as the failed exchange asked. The line stays out of step.
void settle(const QPointer<Link> &link)
{
    if (!outOfStep(link) || g_step.quietNeededMs <= 0)
        return;
    QString thrownAway;
    waitQuiet(link, g_step.quietNeededMs, g_step.quietNeededMs + kSettleBoundMs, g_step.quietSince,
              thrownAway);
    g_step.quietNeededMs = 0;
    g_step.quietSince.start();
}

// The collected text holds more than one answer of the mode: the answer and, in the same piece,
// input after it.
bool holdsMoreThanAnAnswer(int mode, const QString &frame, const QString &text, int lengthField)
{
    switch (mode) {
    case GsrLength:
        return text.size() >= frame.size() && text.size() > frame.size() + lengthField;
    case GsrEcho:
    case GsrKsAck: {
        const qsizetype end = text.indexOf(QLatin1Char('>'));
        return end >= 0 && end + 1 < text.size();
    }
    case GsrCmdAck: {
        const QString ack = frame.left(3) + QLatin1Char('>');
        const qsizetype at = text.indexOf(ack);
        return at >= 0 && at + ack.size() < text.size();
    }
    default:
        return false;
    }
}

// Where one pass of an exchange leaves it.
enum class Pass { More, Answer, Beyond, Invalid };

Pass judgePass(int mode, const QString &frame, const QString &text, int &lengthField, bool stepUnknown)
{
    const Completion done = completionOf(mode, frame, text, lengthField);
    if (done == Completion::Invalid)
        return Pass::Invalid;
    if (stepUnknown && holdsMoreThanAnAnswer(mode, frame, text, lengthField))
        return Pass::Beyond;
    return done == Completion::Complete ? Pass::Answer : Pass::More;
}

QString describeInvalidLength(const QString &answer)
{
    return state().gintLanguageNr == 0
               ? QStringLiteral("Typen unverträglich: die Längenangabe der Antwort ist keine Zahl (%1)")
                     .arg(answer)
               : QStringLiteral("Type mismatch: the length field of the answer is not a number (%1)")
                     .arg(answer);
}

// How an exchange ends once its passes are over: received is what came.
Exchanged conclude(const QPointer<Link> &link, int mode, Pass pass, const QString &received, qint64 timeOutMs,
                   bool stepUnknown)
{
    switch (pass) {
    case Pass::Invalid:
        // The rest of the broken answer may still be on its way.
        loseStep(link, kQuietMs, received);
        uiHost().messageBox(QStringLiteral("Get_SendReceive\r\n13\r\n") + describeInvalidLength(received),
                            MsgButtons::Ok, MsgIcon::None);
        return {};
    case Pass::Beyond:
        loseStep(link, kQuietMs, received);
        return {};
    case Pass::More:
        if (mode != GsrRaw)
            loseStep(link, std::max(timeOutMs, kQuietMs), received);
        else if (stepUnknown)
            g_step.quietSince.start();
        return {received, false};
    case Pass::Answer:
        break;
    }
    if (stepUnknown) {
        QString after = received;
        QElapsedTimer now;
        now.start();
        const Quiet quiet =
            waitQuiet(link, kQuietMs, kQuietMs, now, after, [](const QString &) { return true; });
        if (quiet == Quiet::Lost)
            return {};
        if (quiet != Quiet::Reached) {
            loseStep(link, kQuietMs, after);
            return {};
        }
        regainStep();
    }
    return {received, true};
}

Exchanged serialExchange(const QPointer<Link> &link, int mode, const QString &frame, qint64 timeOutMs)
{
    const bool stepUnknown = outOfStep(link);
    link->clearOutput();
    link->clearInput();
    BusyGate::processEvents();

    QString sent;
    for (const QChar c : frame) {
        if (lineGone(link))
            return {};
        link->clearInput();
        link->send(toWire(QString(c)));
        sent += c;
        QElapsedTimer character;
        character.start();
        for (;;) {
            BusyGate::processEvents();
            if (lineGone(link))
                return {};
            if (link->outBufferCount() == 0 && link->ctsHeld())
                break;
            if (character.elapsed() > kCharacterBoundMs)
                return {};
            // One character takes about a millisecond at 9600 baud; nothing to do meanwhile.
            QThread::msleep(1);
        }
        BusyGate::processEvents();
    }
    Save_Communication(QStringLiteral("Out: ") + sent);

    QElapsedTimer clock;
    clock.start();
    BusyGate::processEvents();
    QByteArray received;
    int lengthField = 0;
    Pass pass = Pass::More;
    for (;;) {
        protocolPause(1);
        BusyGate::processEvents();
        if (lineGone(link))
            return {};
        received += link->takeInput();
        pass = judgePass(mode, frame, fromWire(received), lengthField, stepUnknown);
        if (pass != Pass::More)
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
    const Exchanged result = conclude(link, mode, pass, fromWire(received), timeOutMs, stepUnknown);
    if (pass == Pass::Invalid || lineGone(link))
        return {};
    link->clearOutput();
    // A late acknowledgement that has just come still counts (awaitLateAcknowledgement).
    if (outOfStep(link))
        g_step.received += fromWire(link->takeInput());
    link->clearInput();
    Save_Communication(QStringLiteral("In: ") + fromWire(received));
    return result;
}

Exchanged tcpExchange(const QPointer<Link> &link, int mode, const QString &frame, qint64 timeOutMs)
{
    const bool stepUnknown = outOfStep(link);
    SharedState &s = state();
    s.gstrRxBuffer.clear();
    Pump pump(timeOutMs);
    pump.restart();
    s.gblnSendComplete = false;
    link->send(toWire(frame));
    // Bounded: a connection that breaks while sending never reports send-complete.
    while (!s.gblnSendComplete) {
        BusyGate::processEvents();
        if (s.gblnSendComplete)
            break;
        if (lineGone(link) || pump.expired())
            return {};
        pump.waitForEvents();
    }
    pump.restart();
    BusyGate::processEvents();
    int lengthField = 0;
    Pass pass = Pass::More;
    for (;;) {
        BusyGate::processEvents();
        if (lineGone(link))
            return {};
        pass = judgePass(mode, frame, fromWire(s.gstrRxBuffer), lengthField, stepUnknown);
        if (pass != Pass::More || pump.expired())
            break;
        pump.waitForEvents();
    }
    QByteArray received;
    received.swap(s.gstrRxBuffer);
    const Exchanged result = conclude(link, mode, pass, fromWire(received), timeOutMs, stepUnknown);
    if (lineGone(link))
        return {};
    return result;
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
    settle(link);
    if (lineGone(link))
        return {};
    const qint64 timeOutMs = toMs(timeOutSeconds);
    if (state().gintComPort != 0)
        return serialExchange(link, mode, frame, timeOutMs);
    return tcpExchange(link, mode, frame, timeOutMs);
}

QString Get_SendReceive(int mode, const QString &frame, double timeOutSeconds, const QString &caption)
{
    Q_UNUSED(caption);
    return exchangeFrame(mode, frame, timeOutSeconds).answer;
}

bool awaitLateAcknowledgement(const QString &acknowledgement, double timeOutSeconds)
{
    BusyGate::Hold hold;
    if (!hold)
        return false;
    const QPointer<Link> link = activeLink();
    if (lineGone(link) || !outOfStep(link))
        return false;
    auto acknowledged = [&](const QString &text) { return text.endsWith(acknowledgement); };
    QString received = g_step.received;
    bool late = acknowledged(received);
    if (!late) {
        const qint64 windowMs = kDeclarationQuietTimeOuts * std::max(toMs(timeOutSeconds), kQuietMs);
        late = waitQuiet(link, windowMs, windowMs + kSettleBoundMs, g_step.quietSince, received,
                         acknowledged) == Quiet::Stopped;
    }
    // Either the value goes out at once to the indicator that waits for it, or the line has had
    // its quiet; it stays out of step until an answer is followed by quiet.
    g_step.quietNeededMs = 0;
    g_step.quietSince.start();
    g_step.received.clear();
    return late && !lineGone(link);
}

void answerRecognised()
{
    if (outOfStep(activeLink()))
        regainStep();
}

} // namespace sv::link
