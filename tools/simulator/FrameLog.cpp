/*
 * Turns log events into lines of text and back, and supplies the clock that times them. logLine()
 * writes an event with its control characters escaped by printable(); parseLogLine() takes such a
 * line apart with one pattern and undoes the escape with restored(). The format is written in one
 * place and matched in another, so a change to either needs the same change in both.
 */
#include "tools/simulator/FrameLog.h"

#include <QDateTime>
#include <QRegularExpression>

#include <ctime>

namespace sv::sim {

qint64 monotonicUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Whole microseconds: the rest of the nanoseconds is cut, so 2 s and 1999 ns give 2000001.
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

QString printable(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QLatin1Char('{') + QString::number(c.unicode()) + QLatin1Char('}');
        else
            out += c;
    }
    return out;
}

namespace {

QString restored(const QString &text)
{
    static const QRegularExpression control(QStringLiteral("\\{(\\d{1,3})\\}"));
    QString out;
    // The end of the text copied so far. A skipped match leaves it alone, so "{65}" goes out as
    // plain text with the next piece.
    qsizetype at = 0;
    for (auto it = control.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const int code = m.captured(1).toInt();
        if (code >= 0x20 && code != 0x7F)
            continue; // printable() never writes it so: it is text
        out += text.mid(at, m.capturedStart() - at) + QChar(code);
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

const char *kindWord(LogEvent::Kind kind)
{
    switch (kind) {
    case LogEvent::In:
        return "in";
    case LogEvent::Out:
        return "out";
    case LogEvent::Drop:
        return "drop";
    }
    return "";
}

} // namespace

QString logLine(const LogEvent &event)
{
    // The wall-clock time of the event, for a reader; the monotonic one for a test.
    const QDateTime wall = QDateTime::currentDateTime().addMSecs(-(monotonicUs() - event.atUs) / 1000);
    QString line = wall.toString(QStringLiteral("HH:mm:ss.zzz ")) +
                   QString::number(double(event.atUs) / 1000.0, 'f', 3) + QStringLiteral(" #") +
                   QString::number(event.frame) + QLatin1Char(' ');
    if (event.meantMs >= 0)
        line += QLatin1Char('+') + QString::number(event.meantMs) +
                (event.behind ? QStringLiteral(" behind ") : QStringLiteral(" "));
    return line + QLatin1String(kindWord(event.kind)) + QStringLiteral(": ") + printable(event.text);
}

std::optional<LogEvent> parseLogLine(const QString &line)
{
    static const QRegularExpression form(
        QStringLiteral("^\\S+ (\\d+\\.\\d+) #(\\d+) (?:\\+(\\d+) (behind )?)?(in|out|drop): (.*)$"));
    const auto m = form.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    LogEvent e;
    // Half a microsecond is added before the cut, because a decimal such as 812347.556 may come
    // out of the double a little low; this way it gives 812347556 again.
    e.atUs = qint64(m.captured(1).toDouble() * 1000.0 + 0.5);
    e.frame = m.captured(2).toInt();
    // -1 again when the line carries no meant delay, since logLine() leaves out negative ones.
    e.meantMs = m.captured(3).isEmpty() ? -1 : m.captured(3).toInt();
    e.behind = !m.captured(4).isEmpty();
    const QString kind = m.captured(5);
    e.kind = kind == QLatin1String("in")    ? LogEvent::In
             : kind == QLatin1String("out") ? LogEvent::Out
                                            : LogEvent::Drop;
    e.text = restored(m.captured(6));
    return e;
}

} // namespace sv::sim
