#include "core/link/Transport.h"

#include "core/Helpers.h"

#include "core/SharedState.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "core/link/LogFiles.h"
#include "core/link/WireCodec.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace sv::link {

namespace {

// More than this for one character on the serial line ends the exchange.
constexpr qint64 kCharacterBoundMs = 2000;

void StepProgress()
{
    UiHost &host = uiHost();
    if (host.progressValue() < host.progressMaximum())
        host.setProgressValue(host.progressValue() + 1);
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
    qint64 elapsed() const { return m_clock.elapsed(); }
    bool expired() const { return m_clock.elapsed() >= m_timeOutMs; }
    // Sleeps until the next event arrives or the deadline passes, running what arrives. Callers
    // test their condition before they wait: what came during earlier event processing must not
    // sit unnoticed until the deadline.
    void waitForEvents()
    {
        const qint64 remaining = m_timeOutMs - m_clock.elapsed();
        if (remaining <= 0)
            return;
        if (!m_wake.isActive())
            m_wake.start(int(std::min<qint64>(remaining, 1 << 30)));
        BusyGate::processEvents(QEventLoop::WaitForMoreEvents);
    }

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

QString serialExchange(Link &link, int mode, const QString &frame, qint64 timeOutMs)
{
    if (!link.isOpen())
        return {};
    link.clearOutput();
    link.clearInput();
    BusyGate::processEvents();

    QString sent;
    for (const QChar c : frame) {
        link.clearInput();
        if (link.isOpen()) {
            link.send(toWire(QString(c)));
            sent += c;
            QElapsedTimer character;
            character.start();
            for (;;) {
                if (character.elapsed() > kCharacterBoundMs)
                    return {};
                BusyGate::processEvents();
                if (link.outBufferCount() == 0 && link.ctsHeld())
                    break;
            }
        }
        BusyGate::processEvents();
    }
    Save_Communication(QStringLiteral("Out: ") + sent);

    QElapsedTimer clock;
    clock.start();
    BusyGate::processEvents();
    QByteArray received;
    int lengthField = 0;
    for (;;) {
        QThread::msleep(1);
        BusyGate::processEvents();
        received += link.takeInput();
        const Completion done = completionOf(mode, frame, fromWire(received), lengthField);
        if (done != Completion::Incomplete)
            break;
        if (mode == GsrKsAck) {
            QThread::msleep(1);
            QThread::msleep(100);
            StepProgress();
            uiHost().setProgressRange(0, uiHost().progressMaximum() + 1);
        }
        if (clock.elapsed() >= timeOutMs)
            break;
    }
    link.clearOutput();
    link.clearInput();
    const QString answer = fromWire(received);
    Save_Communication(QStringLiteral("In: ") + answer);
    return answer;
}

QString tcpExchange(Link *link, int mode, const QString &frame, qint64 timeOutMs)
{
    SharedState &s = state();
    s.gstrRxBuffer.clear();
    Pump pump(timeOutMs);
    pump.restart();
    if (link && link->isOpen()) {
        s.gblnSendComplete = false;
        link->send(toWire(frame));
        // Bounded: a connection that breaks while sending never reports send-complete.
        while (!s.gblnSendComplete) {
            BusyGate::processEvents();
            if (s.gblnSendComplete)
                break;
            if (!link->isOpen() || pump.expired())
                return {};
            pump.waitForEvents();
        }
    }
    pump.restart();
    BusyGate::processEvents();
    int lengthField = 0;
    for (;;) {
        BusyGate::processEvents();
        const Completion done = completionOf(mode, frame, fromWire(s.gstrRxBuffer), lengthField);
        if (done != Completion::Incomplete || pump.expired())
            break;
        pump.waitForEvents();
    }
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
    const qint64 timeOutMs = toMs(timeOutSeconds);
    if (state().gintComPort != 0) {
        Link *link = activeLink();
        return link ? serialExchange(*link, mode, frame, timeOutMs) : QString();
    }
    return tcpExchange(activeLink(), mode, frame, timeOutMs);
}

} // namespace sv::link
