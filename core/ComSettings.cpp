/*
 * Converts between the single stored connection text and the separate fields a user edits, for a
 * serial line and for a TCP/IP host. The split functions take the text apart without judging it,
 * while the compose functions check the fields first and return nothing rather than a partial
 * text. Connecting goes through tcpEndpoint, which applies the same octet and port checks as
 * composing. No state is kept between calls.
 */
#include "core/ComSettings.h"

#include <QStringList>

namespace sv {

namespace {

// The index of a letter is its item data in both directions, so reordering or inserting letters
// changes what an already chosen number means.
const QString kParityLetters = QStringLiteral("EONMS");

// Only ASCII digits pass, so signs, blanks and other scripts' digits are refused. An empty text
// passes, which is why decimalInRange tests for that itself.
bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A text of 1 to maxDigits digits whose decimal value lies in [minimum, maximum].
bool decimalInRange(const QString &text, int maxDigits, int minimum, int maximum)
{
    // The length is limited before the conversion, so toInt() sees at most five digits from the
    // callers here and cannot overflow.
    if (text.isEmpty() || text.size() > maxDigits || !allDigits(text))
        return false;
    const int value = text.toInt();
    return value >= minimum && value <= maximum;
}

} // namespace

QChar parityLetter(int itemData)
{
    if (itemData < 0 || itemData >= kParityLetters.size())
        return {};
    return kParityLetters.at(itemData);
}

int parityItemData(QChar letter)
{
    return letter.isNull() ? -1 : int(kParityLetters.indexOf(letter));
}

SerialFields splitSerialSettings(const QString &comSettings)
{
    SerialFields f;
    const int k = comSettings.contains(QLatin1Char('.')) ? 2 : 0;
    const int length = int(comSettings.size());
    // 1-based positions as the text has always been read; a position before the start gives nothing.
    const auto at = [&comSettings](int position) {
        return position >= 1 && position <= comSettings.size() ? comSettings.at(position - 1) : QChar();
    };
    // "9600,N,8,1" has length 10 and k 0: speed is the first 4 characters, parity stands at 6,
    // data bits at 8. With "1.5" at the end the length is 12 and k 2, which gives the same
    // positions.
    if (length - 6 - k > 0)
        f.speed = comSettings.left(length - 6 - k);
    f.parity = parityItemData(at(length - 4 - k));
    if (const QChar bits = at(length - 2 - k); !bits.isNull())
        f.dataBits = bits;
    // Without this check right() would hand back the whole of a text that is too short.
    if (length >= k + 1)
        f.stopBits = comSettings.right(k + 1);
    return f;
}

std::optional<QString> composeSerialSettings(const QString &speed, int parityItemData,
                                             const QString &dataBits, const QString &stopBits)
{
    const QChar parity = parityLetter(parityItemData);
    const QString s = speed.trimmed(), d = dataBits.trimmed(), b = stopBits.trimmed();
    if (parity.isNull() || s.isEmpty() || d.isEmpty() || b.isEmpty())
        return std::nullopt;
    return s + QLatin1Char(',') + parity + QLatin1Char(',') + d + QLatin1Char(',') + b;
}

std::optional<int> parseHandshaking(const QString &text)
{
    bool ok = false;
    const int mode = text.trimmed().toInt(&ok);
    if (!ok || mode < 0 || mode > 2)
        return std::nullopt;
    return mode;
}

TcpFields splitTcpSettings(const QString &comSettings)
{
    TcpFields f;
    const qsizetype colon = comSettings.indexOf(QLatin1Char(':'));
    const QString host = colon < 0 ? comSettings : comSettings.left(colon);
    const QStringList pieces = host.split(QLatin1Char('.'));
    // Pieces after the fourth are dropped, and none is validated here.
    for (int i = 0; i < 4 && i < pieces.size(); ++i)
        f.octets[i] = pieces.at(i);
    if (colon >= 0)
        f.port = comSettings.mid(colon + 1);
    return f;
}

bool isValidOctet(const QString &text)
{
    return decimalInRange(text, 3, 0, 255);
}

bool isValidPort(const QString &text)
{
    return decimalInRange(text, 5, 1, 65535);
}

std::optional<QString> composeTcpSettings(const std::array<QString, 4> &octets, const QString &port)
{
    QStringList parts;
    for (const QString &octet : octets) {
        if (!isValidOctet(octet))
            return std::nullopt;
        // Pads with zeros to three places, so "1" becomes "001" and "20" becomes "020".
        parts << QStringLiteral("%1").arg(octet.toInt(), 3, 10, QLatin1Char('0'));
    }
    if (!isValidPort(port))
        return std::nullopt;
    return parts.join(QLatin1Char('.')) + QLatin1Char(':') + port;
}

std::optional<TcpEndpoint> tcpEndpoint(const QString &comSettings)
{
    const qsizetype colon = comSettings.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const QStringList pieces = comSettings.left(colon).trimmed().split(QLatin1Char('.'));
    const QString port = comSettings.mid(colon + 1).trimmed();
    if (pieces.size() != 4 || !isValidPort(port))
        return std::nullopt;
    QStringList octets;
    for (const QString &piece : pieces) {
        if (!isValidOctet(piece))
            return std::nullopt;
        // toInt() with base 10: "010" is ten, not eight.
        octets << QString::number(piece.toInt(nullptr, 10));
    }
    // isValidPort has limited the value to 65535, so it fits quint16.
    return TcpEndpoint{octets.join(QLatin1Char('.')), quint16(port.toInt(nullptr, 10))};
}

QString tcpConnectAddress(const QString &comSettings)
{
    const auto endpoint = tcpEndpoint(comSettings);
    if (!endpoint)
        return {};
    return endpoint->host + QLatin1Char(':') + QString::number(endpoint->port);
}

} // namespace sv
