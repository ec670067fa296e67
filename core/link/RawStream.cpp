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
    const QChar answer = QLatin1Char('<');
    m_gathered += chunk;
    const qsizetype last = m_gathered.lastIndexOf(QLatin1Char(';'));
    if (last < 0)
        return std::nullopt;
    const QString complete = m_gathered.left(last);
    // The part dropped keeps only that an answer stood in it: the field it began is none.
    m_gathered = m_gathered.mid(last + 1).contains(answer) ? QString(answer) : QString();
    const qsizetype before = complete.lastIndexOf(QLatin1Char(';'));
    const QString field = before < 0 ? complete : complete.mid(before + 1);
    if (field.contains(answer))
        return std::nullopt;
    return field;
}

void RawValueParser::passOver(const QString &text)
{
    const QChar answer = QLatin1Char('<');
    const QString open = m_gathered + text.mid(text.lastIndexOf(QLatin1Char(';')) + 1);
    m_gathered = open.contains(answer) ? QString(answer) : QString();
}

RawStream::RawStream(SendCommand send, Timing timing) : m_send(std::move(send)), m_timing(timing) {}

bool RawStream::lineOpen()
{
    Link *line = activeLink();
    return line && line->isOpen();
}

RawStream::Outcome RawStream::capture(const Handlers &handlers)
{
    if (!lineOpen())
        return Outcome::LineClosed;
    UiHost &host = uiHost();
    host.setBusyCursor(true);
    // What waits from before is no value of this capture; an answer among it is judged all the same.
    takeStreamText();
    const QString startWait = m_send(QStringLiteral("B53"), m_timing.startTimeout);
    Outcome outcome = Outcome::Ended;
    if (state().gvarStatus.toInt() == StRawFirmware) {
        outcome = Outcome::StartRefused;
        host.setBusyCursor(false);
        if (handlers.startRefused)
            handlers.startRefused();
    } else {
        // Both lines show only what comes after the start: what came meanwhile is passed over (an
        // answer among it judged, and the field it leaves open no value).
        RawValueParser parser;
        parser.passOver(startWait + takeStreamText());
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
        // A whole answer among the values is none of them: it was owed from before or to no frame.
        const QString chunk = takeStreamText();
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
