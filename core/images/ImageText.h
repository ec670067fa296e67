// What the memory images of the indicator's text areas (print texts, variables, command blocks) share:
// zero-padded decimal fields read and written with their bounds checked, and the middle dot that
// stands for a blank while a text is edited.
#pragma once

#include <QString>

#include <optional>

namespace sv::images {

// Character 183 of the wire code page: a blank as the editors show and the images keep it.
inline constexpr char16_t kMiddleDot = 0x00B7;

QString blanksToDots(QString text);
QString dotsToBlanks(QString text);

// The value as decimal digits with leading zeros to the width (more digits when it is larger).
QString digits(qint64 value, int width);

// The decimal field of exactly `width` (1 to 9) digits at `pos`; nothing when the text ends before
// it or the field holds anything but the digits 0-9.
std::optional<int> numberAt(const QString &text, qsizetype pos, int width);

// The largest number a four-digit length field holds.
inline constexpr int kMaxFieldLength = 9999;

} // namespace sv::images
