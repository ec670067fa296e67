#include "core/link/WireCodec.h"

#include <optional>

namespace sv::link {

namespace {

// Unicode code points of the bytes 0x80 to 0x9F; 0 where the byte is undefined.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The byte of a character; nothing when Windows-1252 has none.
std::optional<char> byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c || (kHigh[i] == 0 && c == 0x80 + i))
            return char(0x80 + i);
    }
    return std::nullopt;
}

char encodeOne(char16_t c)
{
    return byteOf(c).value_or('?');
}

} // namespace

QByteArray toWire(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text)
        out.append(encodeOne(ch.unicode()));
    return out;
}

QString offWireCharacters(const QString &text)
{
    QString off;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (byteOf(text.at(i).unicode()))
            continue;
        // A character beyond the basic plane is one character in two halves.
        const qsizetype length =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!off.contains(character))
            off += character;
        i += length - 1;
    }
    return off;
}

QString fromWire(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u <= 0x9F && kHigh[u - 0x80] != 0)
            out.append(QChar(kHigh[u - 0x80]));
        else
            out.append(QChar(char16_t(u)));
    }
    return out;
}

} // namespace sv::link
