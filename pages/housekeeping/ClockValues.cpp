/*
 * Turns typed dates and times into Qt values and back into fixed text, so that box, column and
 * command share one form. The two parsers are the gate: setClockValue and invalidDateTimeText both
 * ask them, so a value is refused exactly when a message line names it.
 */
#include "pages/housekeeping/ClockValues.h"

#include "core/Texts.h"

#include <QRegularExpression>

namespace sv::clock {

std::optional<QDate> parseDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks digits and dots only; QDate judges the calendar, so 31.02.2024 matches
    // and is still refused.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QTime> parseTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The hour may have one digit: 7:05 becomes 07:05 through timeText, while 24:00 matches the
    // pattern but is no valid QTime.
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt());
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString timeText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

std::optional<QString> setClockValue(const QString &date, const QString &time)
{
    const auto d = parseDate(date);
    const auto t = parseTime(time);
    if (!d || !t)
        return std::nullopt;
    return dateText(*d) + QLatin1Char(' ') + timeText(*t);
}

QString invalidDateTimeText(const QString &date, const QString &time)
{
    QStringList lines;
    if (!parseDate(date))
        lines << textFor(QStringLiteral("Ungültiges Datum: '%1' (Datum [dd.mm.yyyy])"),
                         QStringLiteral("Invalid date: '%1' (Date [dd.mm.yyyy])"))
                     .arg(date);
    if (!parseTime(time))
        lines << textFor(QStringLiteral("Ungültige Uhrzeit: '%1' (Uhrzeit [hh:mm])"),
                         QStringLiteral("Invalid time: '%1' (Time [hh:mm])"))
                     .arg(time);
    // Added whatever the checks found, so call this only after setClockValue gave nothing.
    lines << textFor(QStringLiteral("Datum und Uhrzeit wurden nicht übertragen."),
                     QStringLiteral("Date and time were not sent."));
    return lines.join(QStringLiteral("\r\n"));
}

QStringList calibrationFactors()
{
    QStringList list;
    for (int n = 31; n >= -31; --n)
        list << QString::number(n);
    return list;
}

QString withSeparators(const QString &text, QChar separator, std::initializer_list<int> positions)
{
    // The size is taken afresh at each position, so an added separator counts: with 2 and 5, "12"
    // gives "12." and "12.05" gives "12.05.", while "1" stays.
    QString result = text;
    for (int position : positions)
        if (result.size() == position)
            result += separator;
    return result;
}

} // namespace sv::clock
