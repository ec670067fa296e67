#include "core/link/RawStream.h"
#include "core/link/Transport.h"

#include "core/SharedState.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "core/link/ParameterAccess.h"
#include "core/link/WireCodec.h"

#include <QElapsedTimer>
#include <QTimer>

namespace sv::link {

std::optional<QString> RawValueParser::feed(const QString &chunk)
{
    m_gathered += chunk;
    const qsizetype last = m_gathered.lastIndexOf(QLatin1Char(';'));
    if (last < 0)
        return std::nullopt;
    const QString complete = m_gathered.left(last);
    m_gathered.clear();
    const qsizetype before = complete.lastIndexOf(QLatin1Char(';'));
    return before < 0 ? complete : complete.mid(before + 1);
}

RawStream::RawStream(SendCommand send, Timing timing) : m_send(std::move(send)), m_timing(timing) {}

bool RawStream::lineOpen()
{
    Link *line = activeLink();
    return line && line->isOpen();
}

void RawStream::clearInput()
{
    // The socket hands what arrives to the shared receive buffer at once; the port keeps it.
    state().gstrRxBuffer.clear();
    if (Link *line = activeLink())
        line->clearInput();
}

QString RawStream::takeInput()
{
    QByteArray bytes;
    bytes.swap(state().gstrRxBuffer);
    if (Link *line = activeLink())
        bytes += line->takeInput();
    return fromWire(bytes);
}

RawStream::Outcome RawStream::capture(const Handlers &handlers)
{
    if (!lineOpen())
        return Outcome::LineClosed;
    UiHost &host = uiHost();
    host.setBusyCursor(true);
    clearInput();
    m_send(QStringLiteral("B53"), m_timing.startTimeout);
    Outcome outcome = Outcome::Ended;
    if (state().gvarStatus.toInt() == StRawFirmware) {
        outcome = Outcome::StartRefused;
        host.setBusyCursor(false);
        if (handlers.startRefused)
            handlers.startRefused();
    } else {
        // The serial exchange has thrown away what came during the start; over TCP it still waits
        // in the receive buffer. Both lines show only what comes after the start.
        clearInput();
        RawValueParser parser;
        while (!handlers.finished())
            runWindow(parser, handlers);
    }
    host.setBusyCursor(true);
    {
        // The stream's values that wait before the stop command are the stream's own.
        const StreamRunning running;
        m_send(QStringLiteral("B54"), m_timing.stopTimeout);
    }
    host.setBusyCursor(false);
    return outcome;
}

void RawStream::runWindow(RawValueParser &parser, const Handlers &handlers)
{
    QElapsedTimer window;
    window.start();
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(m_timing.windowMs);
    for (;;) {
        // Waiting on the events instead of spinning: what arrives (and the dialog's buttons) is
        // handled as soon as it comes, and the processor is left alone in between.
        BusyGate::processEvents(QEventLoop::WaitForMoreEvents);
        const QString chunk = takeInput();
        if (!chunk.isEmpty()) {
            uiHost().setBusyCursor(false);
            const std::optional<QString> value = parser.feed(chunk);
            // A value that arrives after the end of the capture was asked for is not shown.
            if (value && !handlers.finished() && handlers.value)
                handlers.value(*value);
        }
        if (window.elapsed() >= m_timing.windowMs)
            return;
        if (!wake.isActive())
            wake.start(int(std::max<qint64>(1, m_timing.windowMs - window.elapsed())));
    }
}

} // namespace sv::link
