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

#include <cmath>

namespace sv::link {

namespace {

// More than this for one character on the serial line ends the exchange.
constexpr qint64 kCharacterBoundMs = 2000;
// After an exchange that ended without its answer, the line has to stay this long without input
// before the next frame goes out, so that an answer which comes late is thrown away instead of
// becoming the answer of the next parameter.
constexpr qint64 kSettleQuietMs = 200;
// A line that never goes quiet (a raw value stream) holds the next frame back no longer than this.
constexpr qint64 kSettleBoundMs = 1500;

// The line whose last exchange ended without its answer, and since when it has been quiet.
QPointer<Link> g_unsettled;
QElapsedTimer g_quietSince;

void unsettle(Link *link)
{
    g_unsettled = link;
    g_quietSince.start();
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

// Input that arrives now belongs to an exchange that has already ended: it is thrown away until the
// line has been quiet for a while.
void settle(const QPointer<Link> &link)
{
    if (!link || g_unsettled != link)
        return;
    g_unsettled = nullptr;
    SharedState &s = state();
    QElapsedTimer bound;
    bound.start();
    QElapsedTimer quiet = g_quietSince;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (;;) {
        BusyGate::processEvents();
        if (lineGone(link))
            return;
        bool arrived = !link->takeInput().isEmpty();
        if (!s.gstrRxBuffer.isEmpty()) {
            s.gstrRxBuffer.clear();
            arrived = true;
        }
        if (arrived)
            quiet.start();
        const qint64 left = std::min(kSettleQuietMs - quiet.elapsed(), kSettleBoundMs - bound.elapsed());
        if (left <= 0)
            return;
        waitForEventsUpTo(wake, left);
    }
}

QString describeInvalidLength(const QString &answer)
{
    return state().gintLanguageNr == 0
               ? QStringLiteral("Typen unverträglich: die Längenangabe der Antwort ist keine Zahl (%1)")
                     .arg(answer)
               : QStringLiteral("Type mismatch: the length field of the answer is not a number (%1)")
                     .arg(answer);
}

// A failure inside the exchange: the box, then the empty answer. The rest of the broken answer may
// still be on its way.
QString failedExchange(Link *link, const QString &answer)
{
    unsettle(link);
    uiHost().messageBox(QStringLiteral("Get_SendReceive\r\n13\r\n") + describeInvalidLength(answer),
                        MsgButtons::Ok, MsgIcon::None);
    return {};
}

QString serialExchange(const QPointer<Link> &link, int mode, const QString &frame, qint64 timeOutMs)
{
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
    Completion done = Completion::Incomplete;
    for (;;) {
        protocolPause(1);
        BusyGate::processEvents();
        if (lineGone(link))
            return {};
        received += link->takeInput();
        done = completionOf(mode, frame, fromWire(received), lengthField);
        if (done != Completion::Incomplete)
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
    if (done == Completion::Invalid)
        return failedExchange(link, fromWire(received));
    link->clearOutput();
    link->clearInput();
    if (done == Completion::Incomplete && mode != GsrRaw)
        unsettle(link);
    const QString answer = fromWire(received);
    Save_Communication(QStringLiteral("In: ") + answer);
    return answer;
}

QString tcpExchange(const QPointer<Link> &link, int mode, const QString &frame, qint64 timeOutMs)
{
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
    Completion done = Completion::Incomplete;
    for (;;) {
        BusyGate::processEvents();
        if (lineGone(link))
            return {};
        done = completionOf(mode, frame, fromWire(s.gstrRxBuffer), lengthField);
        if (done != Completion::Incomplete || pump.expired())
            break;
        pump.waitForEvents();
    }
    if (done == Completion::Invalid)
        return failedExchange(link, fromWire(s.gstrRxBuffer));
    if (done == Completion::Incomplete && mode != GsrRaw)
        unsettle(link);
    return fromWire(s.gstrRxBuffer);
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

QString Get_SendReceive(int mode, const QString &frame, double timeOutSeconds, const QString &caption)
{
    Q_UNUSED(caption);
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

} // namespace sv::link
