/*
 * Tests the conversions between the stored text of a serial or TCP/IP connection and its separate
 * fields, and the search for serial ports that open. Splitting is lenient and hands back whatever
 * pieces it finds, while composing and address reading refuse invalid parts. Refusal shows as an
 * empty optional, -1 or an empty string, depending on the function. The port test needs a device
 * that really opens, so its fixture creates a pseudo-terminal and the test maps port numbers to it
 * through a temporary settings store.
 */
#include "core/ComPortProbe.h"
#include "core/ComSettings.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "tools/simulator/Terminal.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

using namespace sv;

namespace {

// Counted from the end, "9600,N,8,1" has its stop bits last, its data bits third and its parity
// letter fifth; what remains once the last six characters are dropped is the speed.
TEST(ComSettingsText, SerialTextIsReadByPositionFromItsEnd)
{
    struct Case {
        const char *text;
        const char *speed;
        // Position of the letter in E, O, N, M, S, so N gives 2; -1 when it is none of these.
        int parity;
        const char *dataBits;
        const char *stopBits;
    } cases[] = {
        {"9600,N,8,1", "9600", 2, "8", "1"},
        {"19200,E,8,2", "19200", 0, "8", "2"},
        {"600,O,7,1", "600", 1, "7", "1"},
        {"38400,M,8,1", "38400", 3, "8", "1"},
        {"9600,S,8,1", "9600", 4, "8", "1"},
        // Stop bits "1.5": the fields stand two characters further left.
        {"9600,N,8,1.5", "9600", 2, "8", "1.5"},
        // A letter that is no parity gives no parity entry.
        {"9600,X,8,1", "9600", -1, "8", "1"},
        // Too short for a speed: only what fits is read.
        {"N,8,1", "", 2, "8", "1"},
        {"", "", -1, "", ""},
        // A TCP/IP text read as serial matches no list entry.
        {"192.168.001.020:10001", "192.168.001.0", -1, "1", "001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const SerialFields f = splitSerialSettings(QString::fromLatin1(c.text));
        EXPECT_EQ(f.speed, QString::fromLatin1(c.speed));
        EXPECT_EQ(f.parity, c.parity);
        EXPECT_EQ(f.dataBits, QString::fromLatin1(c.dataBits));
        EXPECT_EQ(f.stopBits, QString::fromLatin1(c.stopBits));
    }
}

// Composing is all or nothing: one blank field or a parity outside 0 to 4 yields no text. A field
// of a single space counts as blank, because it is trimmed first.
TEST(ComSettingsText, SerialTextIsComposedFromTrimmedFieldsAndTheParityLetter)
{
    struct Case {
        const char *speed;
        int parity;
        const char *dataBits;
        const char *stopBits;
        const char *expected; // nullptr: nothing composed
    } cases[] = {
        {"9600", 2, "8", "1", "9600,N,8,1"}, {" 19200 ", 0, "8", "2 ", "19200,E,8,2"},
        {"1200", 1, "8", "1", "1200,O,8,1"}, {"1200", 3, "8", "1", "1200,M,8,1"},
        {"1200", 4, "8", "1", "1200,S,8,1"}, {"1200", -1, "8", "1", nullptr},
        {"1200", 5, "8", "1", nullptr},      {"", 2, "8", "1", nullptr},
        {"9600", 2, "", "1", nullptr},       {"9600", 2, "8", " ", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected ? c.expected : "nothing");
        const auto text =
            composeSerialSettings(QString::fromLatin1(c.speed), c.parity, QString::fromLatin1(c.dataBits),
                                  QString::fromLatin1(c.stopBits));
        // The ASSERT has to come before the dereference, as reading an empty optional is
        // undefined; it ends the whole test, so later rows do not run after such a failure.
        if (c.expected) {
            ASSERT_TRUE(text.has_value());
            EXPECT_EQ(*text, QString::fromLatin1(c.expected));
        } else {
            EXPECT_FALSE(text.has_value());
        }
    }
}

TEST(ComSettingsText, ParityLettersAndItemDataCorrespondBothWays)
{
    // The order of the letters is the numbering itself: E is 0, O 1, N 2, M 3 and S 4. Reordering
    // them changes what a stored parity number means.
    const QString letters = QStringLiteral("EONMS");
    for (int data = 0; data < 5; ++data) {
        EXPECT_EQ(parityLetter(data), letters.at(data));
        EXPECT_EQ(parityItemData(letters.at(data)), data);
    }
    // One step beyond either end gives a null character, which the reverse lookup below turns into
    // -1 again.
    EXPECT_TRUE(parityLetter(-1).isNull());
    EXPECT_TRUE(parityLetter(5).isNull());
    // The lookup is case-sensitive: "N" is 2, but "n" is no parity.
    EXPECT_EQ(parityItemData(QLatin1Char('n')), -1);
    EXPECT_EQ(parityItemData(QChar()), -1);
}

TEST(ComSettingsText, HandshakeModeIsZeroToTwoOnly)
{
    struct Case {
        const char *text;
        int expected; // -1: none
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {" 2 ", 2}, {"3", -1}, {"-1", -1}, {"", -1}, {"Hardware", -1}};
    // Blanks around the digit are accepted, so " 2 " gives 2, while a number outside 0 to 2 or a
    // word gives no mode.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto mode = parseHandshaking(QString::fromLatin1(c.text));
        EXPECT_EQ(mode.value_or(-1), c.expected);
    }
}

// Splitting neither validates nor strips zeros: "001" stays "001". Without a colon the whole text
// is the address and the port stays empty; "10.1:80:81" gives two octets, two empty ones and the
// port "80:81".
TEST(ComSettingsText, TcpTextSplitsIntoOctetsAsStoredAndThePort)
{
    struct Case {
        const char *text;
        std::array<const char *, 4> octets;
        const char *port;
    } cases[] = {
        {"192.168.001.020:10001", {"192", "168", "001", "020"}, "10001"},
        {"127.000.000.001:4001", {"127", "000", "000", "001"}, "4001"},
        // Only the first colon separates; missing pieces stay empty.
        {"10.1:80:81", {"10", "1", "", ""}, "80:81"},
        {"192.168.1.20", {"192", "168", "1", "20"}, ""},
        {"", {"", "", "", ""}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const TcpFields f = splitTcpSettings(QString::fromLatin1(c.text));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.octets[i], QString::fromLatin1(c.octets[i])) << i;
        EXPECT_EQ(f.port, QString::fromLatin1(c.port));
    }
}

// Octets must be plain digits up to 255 and are padded to three, so "1" becomes "001" and "00"
// becomes "000". The port must lie between 1 and 65535 but is not normalised: "04001" passes as
// 4001 and keeps its zero.
TEST(ComSettingsText, TcpTextKeepsThreeDigitOctetsAndRefusesInvalidParts)
{
    struct Case {
        std::array<const char *, 4> octets;
        const char *port;
        const char *expected; // nullptr: refused
    } cases[] = {
        {{"192", "168", "1", "20"}, "10001", "192.168.001.020:10001"},
        {{"0", "00", "000", "255"}, "1", "000.000.000.255:1"},
        {{"127", "0", "0", "1"}, "65535", "127.000.000.001:65535"},
        {{"127", "0", "0", "1"}, "04001", "127.000.000.001:04001"}, // the port as typed
        {{"256", "0", "0", "1"}, "10001", nullptr},
        {{"127", "", "0", "1"}, "10001", nullptr},
        {{"127", "0", "0", "1a"}, "10001", nullptr},
        {{"127", "0", "0", "-1"}, "10001", nullptr},
        {{"127", "0", "0", "1"}, "0", nullptr},
        {{"127", "0", "0", "1"}, "65536", nullptr},
        {{"127", "0", "0", "1"}, "", nullptr},
        {{"127", "0", "0", "1"}, "100001", nullptr},
    };
    for (const auto &c : cases) {
        // A refused row has no expected text, so its port labels the failure instead.
        SCOPED_TRACE(c.expected ? c.expected : c.port);
        const std::array<QString, 4> octets = {
            QString::fromLatin1(c.octets[0]), QString::fromLatin1(c.octets[1]),
            QString::fromLatin1(c.octets[2]), QString::fromLatin1(c.octets[3])};
        const auto text = composeTcpSettings(octets, QString::fromLatin1(c.port));
        if (c.expected) {
            ASSERT_TRUE(text.has_value());
            EXPECT_EQ(*text, QString::fromLatin1(c.expected));
        } else {
            EXPECT_FALSE(text.has_value());
        }
    }
}

// The padded stored form is not fit for connecting, since many address parsers take a leading zero
// as octal. Here "010" becomes 10 and the port "0080" becomes 80; exactly four octets and a port
// from 1 to 65535 are required.
TEST(ComSettingsText, ConnectAddressReadsOctetsAsPlainDecimals)
{
    struct Case {
        const char *stored;
        const char *address; // "" : not an address
    } cases[] = {
        {"192.168.001.020:4001", "192.168.1.20:4001"},
        {"127.000.000.001:10001", "127.0.0.1:10001"},
        // Leading zeros never mean octal: 010 is ten, 008 and 009 are valid.
        {"010.008.009.011:0080", "10.8.9.11:80"},
        {"255.255.255.255:65535", "255.255.255.255:65535"},
        {"192.168.001.256:4001", ""},
        {"192.168.001:4001", ""},
        {"192.168.001.020.5:4001", ""},
        {"192.168.001.020", ""},
        {"192.168.001.020:0", ""},
        {"192.168.001.020:70000", ""},
        {"192.168.0x1.020:4001", ""},
        {"9600,N,8,1", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(tcpConnectAddress(QString::fromLatin1(c.stored)), QString::fromLatin1(c.address));
    }
    // The same stored form read as separate parts: the host without padding and the port as a
    // number.
    const auto endpoint = tcpEndpoint(QStringLiteral("192.168.001.020:4001"));
    ASSERT_TRUE(endpoint.has_value());
    EXPECT_EQ(endpoint->host, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(endpoint->port, 4001);
}

// A pseudo-terminal stands in for a serial port: a port number mapped to its slave side opens.
class PortProbe : public ::testing::Test {
protected:
    // The store is redirected before the test writes any port mapping, so the mappings land in the
    // temporary folder. A failed ASSERT here skips the test body, yet TearDown still runs.
    void SetUp() override
    {
        SettingsStore::setLocation(tmp.filePath(QStringLiteral("settings")));
        master = sim::openTerminal(slave);
        ASSERT_GE(master, 0);
    }
    void TearDown() override
    {
        // The descriptor is still negative when no terminal could be opened, and then there is
        // nothing to close.
        if (master >= 0)
            ::close(master);
    }

    QTemporaryDir tmp;
    // Stays open for the whole test: the slave side can be opened only while its master exists.
    int master = -1;
    QString slave;
};

TEST_F(PortProbe, OffersMappedPortsThatOpenAndLeavesOutThoseThatDoNot)
{
    // Ports 7 and MaxComPort share one working device and 9 points to a missing path. MaxComPort
    // checks that the highest number is still included in the search.
    writeSetting(comDeviceKey(7), slave);
    writeSetting(comDeviceKey(9), tmp.filePath(QStringLiteral("no-such-device")));
    writeSetting(comDeviceKey(MaxComPort), slave);

    const std::vector<int> ports = availableComPorts();
    // Only the order and the membership of chosen numbers are checked, not the full list, because
    // the machine may have serial ports of its own.
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end()));
    EXPECT_NE(std::find(ports.begin(), ports.end(), 7), ports.end());
    EXPECT_NE(std::find(ports.begin(), ports.end(), MaxComPort), ports.end());
    EXPECT_EQ(std::find(ports.begin(), ports.end(), 9), ports.end());
    EXPECT_EQ(std::find(ports.begin(), ports.end(), MaxComPort + 1), ports.end());

    // The probe closes what it opened: the port opens again for the connect.
    const int again = ::open(slave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    EXPECT_GE(again, 0);
    if (again >= 0)
        ::close(again);
}

} // namespace
