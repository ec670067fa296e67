// The clock page's values as plain functions: the date and time the boxes show and the set-clock
// command sends, always in the fixed form dd.MM.yyyy and HH:mm (never the machine's locale), the
// calibration factors of the list, and the key masks that let only digits into the two boxes.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace sv::clock {

// A typed date: day, month and year separated by dots (one or two digits for day and month).
std::optional<QDate> parseDate(const QString &text);
// A typed time: hours and minutes separated by a colon (hours 0 to 23).
std::optional<QTime> parseTime(const QString &text);

QString dateText(const QDate &date); // dd.MM.yyyy
QString timeText(const QTime &time); // HH:mm

// The value of the set-clock command: "dd.MM.yyyy HH:mm"; nothing when either box holds no valid
// date or time (an invalid date is never sent).
std::optional<QString> setClockValue(const QString &date, const QString &time);

// Why the set-clock command cannot go out: the date or the time (or both) that is no valid one,
// each named with what the box holds, in the current language.
QString invalidDateTimeText(const QString &date, const QString &time);

// The calibration factors in list order: 31 down to 0, then -1 down to -31.
QStringList calibrationFactors();

// What a typed digit makes of a masked box's text: the separator is appended once the text has
// reached one of the separator positions (a date: after the day and after the month; a time:
// after the hours), so digits alone give the fixed form. The digit itself goes in at the caret.
QString withSeparators(const QString &text, QChar separator, std::initializer_list<int> positions);

} // namespace sv::clock
