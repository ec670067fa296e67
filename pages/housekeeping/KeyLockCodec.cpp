#include "pages/housekeeping/KeyLockCodec.h"

namespace sv::keylock {

namespace {

QString threeDigits(int byte)
{
    return QStringLiteral("%1").arg(byte, 3, 10, QLatin1Char('0'));
}

std::optional<int> numberOf(const QString &part)
{
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n & 0xFF) : std::nullopt;
}

} // namespace

std::optional<KeyBits> keyBitsOf(int model)
{
    switch (model) {
    case 1: // paper roll, zero, tare, i, red key
        return KeyBits{1 | 4 | 8 | 32 | 64, 0};
    case 2: // every key of byte 1; C/AC and the R keys in byte 2
        return KeyBits{0xFF, 2 | 64};
    case 4: // as the Tolva, and the + key; C/AC and the R keys in byte 2
        return KeyBits{1 | 4 | 8 | 32 | 64 | 128, 2 | 64};
    default:
        return std::nullopt;
    }
}

QString compose(int model, int checked1, int checked2)
{
    const auto bits = keyBitsOf(model);
    if (!bits)
        return QStringLiteral("000");
    return threeDigits(checked1 & bits->byte1) + threeDigits(checked2 & bits->byte2);
}

std::optional<Bytes> parse(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    const QString text = value.toString();
    if (text.size() <= 5)
        return std::nullopt;
    const auto byte1 = numberOf(text.left(3));
    const auto byte2 = numberOf(text.right(3));
    if (!byte1 || !byte2)
        return std::nullopt;
    return Bytes{*byte1, *byte2};
}

} // namespace sv::keylock
