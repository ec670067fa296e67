// The connection settings text "ComSettings" in both of its forms, taken apart and put together
// without any widget: the serial line "9600,N,8,1" and the TCP/IP host "192.168.001.020:10001"
// (octets kept with three digits, the port as typed). The connection settings dialog fills its
// lists from these parts and composes the text on OK; the connect command turns the stored host
// into the address it connects to.
#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <optional>

namespace sv {

// Parity list entries carry 0 even, 1 odd, 2 none; the letters also know 3 mark and 4 space.
QChar parityLetter(int itemData);
// -1 for a character that is no parity letter.
int parityItemData(QChar letter);

// The serial text read by position from its end, as the stored texts have always been read:
// k is 2 when the text holds a "." (stop bits "1.5") and 0 otherwise, L its length; the speed is the
// first L-6-k characters, the parity letter stands at L-4-k, the data bits at L-2-k (1-based) and
// the stop bits are the last k+1 characters. A field that the text is too short for stays empty
// (parity -1), so the matching list keeps no selection.
struct SerialFields {
    QString speed;
    int parity = -1; // item data of the parity list
    QString dataBits;
    QString stopBits;
};
SerialFields splitSerialSettings(const QString &comSettings);

// "9600,N,8,1" from the list texts (trimmed) and the parity item data. Nothing when a field is empty
// or the parity has no letter.
std::optional<QString> composeSerialSettings(const QString &speed, int parityItemData,
                                             const QString &dataBits, const QString &stopBits);

// The stored handshake mode: 0 none, 1 XON/XOFF, 2 hardware; nothing for any other text.
std::optional<int> parseHandshaking(const QString &text);

// The TCP/IP text as the dialog shows it: the part before the first ":" split at "." into the four
// octet boxes as stored (with their leading zeros; missing pieces empty), the rest after the first
// ":" into the port box.
struct TcpFields {
    std::array<QString, 4> octets;
    QString port;
};
TcpFields splitTcpSettings(const QString &comSettings);

// An octet box holds 1 to 3 digits worth 0 to 255; a port box 1 to 5 digits worth 1 to 65535.
bool isValidOctet(const QString &text);
bool isValidPort(const QString &text);

// "192.168.001.020:10001": each octet with at least three digits, the port text as typed. Nothing
// when an octet or the port is not valid.
std::optional<QString> composeTcpSettings(const std::array<QString, 4> &octets, const QString &port);

// Where the connect command connects to. The octets are read as plain decimal numbers, so
// "192.168.001.020:4001" gives host "192.168.1.20" and port 4001 (a leading zero never means octal).
struct TcpEndpoint {
    QString host;
    quint16 port = 0;
};
// Nothing when the text is not four valid octets, ":" and a valid port.
std::optional<TcpEndpoint> tcpEndpoint(const QString &comSettings);
// The same as one text "192.168.1.20:4001"; empty when the stored text is not a valid address.
QString tcpConnectAddress(const QString &comSettings);

} // namespace sv
