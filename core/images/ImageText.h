// What the memory images of the indicator's text areas (print texts, variables, command blocks) share:
// zero-padded decimal fields read and written with their bounds checked, the one form in which an
// image is taken apart, and the middle dot that stands for a blank while a text is edited.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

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

// One entry of a memory: where its four-digit length field begins in the text, and what follows that
// field (as many characters as it says).
struct ImageEntry {
    qsizetype at = 0;
    QString body;
};

// A memory as the indicator answers it, taken apart in its whole form only: a count of countDigits
// digits, then exactly the entries it counts, each a four-digit length and as many characters that the
// image's own rules take (takes: an entry type it has, a length not below its head), and nothing behind
// the last. The count of none alone ("000", "00") is the memory without entries. Anything else is no
// image of the memory, and no part of it stands for the memory: an empty or shorter text, a count that
// is no number, an entry cut short or not taken, fewer entries than the count, a count of none with
// text behind it, more text (another entry) behind the counted ones.
struct CountedEntries {
    bool whole = false;
    std::vector<ImageEntry> entries; // every entry when whole, none otherwise
    QString rest;                    // not whole: the text from where the form broke
};
CountedEntries countedEntries(const QString &text, int countDigits,
                              const std::function<bool(const QString &body)> &takes = {});

// A stored image is the four-digit length of what follows, then the memory as the indicator answers
// it. The length plays no part (the count and the entries' own lengths decide); nothing when the
// image has no such field.
std::optional<QString> withoutLengthField(const QString &image);

} // namespace sv::images
