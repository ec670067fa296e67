/*
 * Reads the input bytes as UTF-8 and hands the same text to the serial and TCP/IP settings
 * parsers, aborting when a handshaking mode, a composed address or an endpoint breaks its rule;
 * the remaining calls only have to return.
 */
#include "core/ComSettings.h"
#include "fuzz/targets/FuzzTargets.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace sv::fuzz {

int comSettings(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const SerialFields serial = splitSerialSettings(text);
    composeSerialSettings(serial.speed, serial.parity, serial.dataBits, serial.stopBits);
    // No mode is an accepted outcome; a parsed one has to be 0, 1 or 2.
    if (const auto mode = parseHandshaking(text); mode && (*mode < 0 || *mode > 2))
        std::abort();

    const TcpFields tcp = splitTcpSettings(text);
    if (const auto composed = composeTcpSettings(tcp.octets, tcp.port)) {
        // A composed address is always one the connect command can use.
        if (!tcpEndpoint(*composed))
            std::abort();
    }
    if (const auto endpoint = tcpEndpoint(text)) {
        if (endpoint->port == 0 || endpoint->host.count(QLatin1Char('.')) != 3)
            std::abort();
    }
    tcpConnectAddress(text);
    return 0;
}

} // namespace sv::fuzz
