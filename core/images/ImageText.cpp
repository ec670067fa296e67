/*
 * Reads and writes the decimal fields of the images and takes counted entry lists apart.
 * countedEntries walks the text once from front to back, reads each field through numberAt, and
 * hands over its entries only after the last check has passed. No function here keeps state
 * between calls.
 */
#include "core/images/ImageText.h"

namespace sv::images {

QString blanksToDots(QString text)
{
    return text.replace(QLatin1Char(' '), QChar(kMiddleDot));
}

QString dotsToBlanks(QString text)
{
    return text.replace(QChar(kMiddleDot), QLatin1Char(' '));
}

QString digits(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

std::optional<int> numberAt(const QString &text, qsizetype pos, int width)
{
    // Nine digits is the limit because each such number fits an int; ten could overflow it.
    if (pos < 0 || width <= 0 || width > 9 || pos + width > text.size())
        return std::nullopt;
    int value = 0;
    for (qsizetype i = pos; i < pos + width; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + int(c - u'0');
    }
    return value;
}

CountedEntries countedEntries(const QString &text, int countDigits,
                              const std::function<bool(const QString &body)> &takes)
{
    CountedEntries result;
    const auto count = numberAt(text, 0, countDigits);
    if (!count) {
        result.rest = text;
        return result;
    }
    qsizetype pos = countDigits;
    std::vector<ImageEntry> entries;
    for (int i = 0; i < *count; ++i) {
        const auto length = numberAt(text, pos, 4);
        // With countDigits 2, "01000510312" has its one entry at 2: length 5, body "10312", and 2
        // + 4 + 5 = 11 is the whole size.
        const bool present = length && pos + 4 + *length <= text.size();
        const QString body = present ? text.mid(pos + 4, *length) : QString();
        if (!present || (takes && !takes(body))) {
            // pos still stands at the refused entry's length field, so the rest begins with that
            // field.
            result.rest = text.mid(pos);
            return result;
        }
        entries.push_back({pos, body});
        pos += 4 + *length;
    }
    // Text behind the counted entries is an entry the count does not know of, or none at all: either
    // way the count and the memory do not agree.
    if (pos != text.size()) {
        result.rest = text.mid(pos);
        return result;
    }
    result.whole = true;
    result.entries = std::move(entries);
    return result;
}

std::optional<QString> withoutLengthField(const QString &image)
{
    if (!numberAt(image, 0, 4))
        return std::nullopt;
    return image.mid(4);
}

} // namespace sv::images
