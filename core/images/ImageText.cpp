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

} // namespace sv::images
