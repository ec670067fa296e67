#include "core/link/LineIo.h"

#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "core/link/LogFiles.h"
#include "core/link/ProtocolPause.h"
#include "core/link/Transport.h"
#include "core/link/WireCodec.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace sv::link::io {

namespace {

// More than this for one character on the serial line ends the exchange.
constexpr qint64 kCharacterBoundMs = 2000;

double g_scale = 1.0;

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
        m_clock.start();
    }
    bool expired() const { return m_clock.elapsed() >= m_timeOutMs; }
    // Callers test their condition before they wait: what came during earlier event processing
    // must not sit unnoticed until the deadline.
    void waitForEvents() { waitForEventsUpTo(m_wake, m_timeOutMs - m_clock.elapsed()); }

private:
    qint64 m_timeOutMs;
    QElapsedTimer m_clock;
    QTimer m_wake;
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
    // A lower-case value ends when the indicator's line goes quiet: it answers only then, and until
    // its answer has come a frame of ours would run into the value. Its exchange runs to its time-out
    // whatever comes meanwhile: the completion of its mode is the upper-case acknowledgement's, which
    // only another frame's answer (a stray "<KS&>" behind a copied acknowledgement) can meet.
    if (kind == AnswerKind::LowerValue)
        return false;
    switch (readAnswer(kind, frame, text).verdict) {
    case Verdict::Refused:
        // A refusal is a complete answer, whatever answer the frame's mode waits for.
        return true;
    case Verdict::WrongKind:
    case Verdict::Beyond:
    case Verdict::AckWithStray:
        // It belongs to no frame of ours, or only in part: waiting longer changes nothing.
        return true;
    default:
        return done == Completion::Complete;
    }
}

} // namespace

qint64 toMs(double seconds)
{
    if (!(seconds > 0))
        return 0;
    return qint64(std::llround(seconds * 1000.0 * g_scale));
}

qint64 scaledMs(qint64 ms)
{
    return qint64(std::llround(double(ms) * g_scale));
}

void setTimeOutScale(double scale)
{
    g_scale = scale > 0 ? scale : 1.0;
}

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

QString takeArrived(Link *link)
{
    SharedState &s = state();
    QByteArray bytes;
    bytes.swap(s.gstrRxBuffer);
    if (link)
        bytes += link->takeInput();
    return bytes.isEmpty() ? QString() : fromWire(bytes);
}

Gathered gather(const QPointer<Link> &link, qint64 ms, QString &text,
                const std::function<bool(const QString &)> &stop)
{
    Pump pump(ms);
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

Gathered gatherUntilQuiet(const QPointer<Link> &link, qint64 quietMs, qint64 boundMs, QString &text,
                          const std::function<bool(const QString &)> &stop)
{
    QElapsedTimer bound;
    bound.start();
    for (;;) {
        const qsizetype before = text.size();
        const qint64 left = boundMs - bound.elapsed();
        if (left <= 0)
            return Gathered::TimedOut;
        const Gathered g = gather(link, std::min(quietMs, left), text, [&](const QString &t) {
            // Any input starts the quiet anew; the caller's condition may end the wait.
            return stop(t) || t.size() > before;
        });
        if (g != Gathered::Stopped)
            return g;
        if (stop(text))
            return Gathered::Stopped;
    }
}

bool sendFrame(const QPointer<Link> &link, const QString &frame, QString &stray, qint64 boundMs,
               Pieces pieces)
{
    BusyGate::frameSent();
    if (serialLine()) {
        // The serial line takes the frame a character at a time, each waiting until it has left
        // and CTS is held; the indicator answers only a whole frame. A value that ends when the
        // line goes quiet goes out whole: the events run while a character leaves may take longer
        // than that quiet, and the indicator would keep the value up to there.
        const qsizetype step = pieces == Pieces::Whole ? frame.size() : 1;
        for (qsizetype at = 0; at < frame.size(); at += step) {
            const QString piece = frame.mid(at, step);
            if (lineGone(link))
                return false;
            stray += fromWire(link->takeInput());
            link->send(toWire(piece));
            QElapsedTimer leaving;
            leaving.start();
            for (;;) {
                BusyGate::processEvents();
                if (lineGone(link))
                    return false;
                if (link->outBufferCount() == 0 && link->ctsHeld())
                    break;
                if (leaving.elapsed() > kCharacterBoundMs + piece.size())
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

void logOut(const QString &frame)
{
    if (serialLine())
        Save_Communication(QStringLiteral("Out: ") + frame);
}

void logIn(const QString &text)
{
    if (serialLine())
        Save_Communication(QStringLiteral("In: ") + text);
}

Collected collect(const QPointer<Link> &link, int mode, AnswerKind kind, const QString &frame,
                  qint64 timeOutMs)
{
    Collected c;
    const bool serial = serialLine();
    if (serial)
        link->clearOutput();
    QString stray;
    const Pieces pieces = kind == AnswerKind::LowerValue ? Pieces::Whole : Pieces::Characters;
    if (!sendFrame(link, frame, stray, timeOutMs, pieces)) {
        c.lost = true;
        return c;
    }
    // A raw frame expects whatever comes; any other frame's answer cannot come before the frame.
    if (kind == AnswerKind::Raw) {
        c.received = stray;
    } else {
        c.strayWhileSending = !stray.isEmpty();
        c.stray = stray;
    }
    logOut(frame);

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
    c.reading = readAnswer(kind, frame, c.received);
    // What comes behind the answer before the exchange is over: the serial line's buffers are
    // emptied here, the socket's piece has been read. An answer followed by more was not alone.
    if (serial)
        link->clearOutput();
    BusyGate::processEvents();
    if (lineGone(link)) {
        c.lost = true;
        return c;
    }
    if (const QString behind = takeArrived(link); !behind.isEmpty()) {
        // Whatever it is, it came in this exchange: the step keeper counts the answers in it (one may
        // be owed to no frame), and the protocol shows it. Behind a broken answer too: taken off the
        // line, it would be counted nowhere, and a later answer would pay the debt it paid.
        c.received += behind;
        // An answer followed by more was not alone; one that was not whole by the time-out had come
        // by then, unread while the serial line paused between two looks.
        if (!c.invalid && kind != AnswerKind::Raw &&
            (c.reading.verdict == Verdict::Answer || c.reading.verdict == Verdict::Refused ||
             c.reading.verdict == Verdict::Incomplete))
            c.reading = readAnswer(kind, frame, c.received);
    }
    logIn(c.received);
    return c;
}

} // namespace sv::link::io
