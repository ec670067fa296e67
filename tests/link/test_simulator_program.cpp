// The simulator as a program of its own: started from the command line, it prints where it listens
// and answers the program over TCP and over its pseudo-terminal.
#include "tests/link/LinkFixture.h"

#include "tools/simulator/Simulator.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>

#include <climits>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace sv;
using namespace sv::link;

class SimulatorProgram : public ::testing::TestWithParam<test::Line> {
protected:
    void TearDown() override
    {
        setActiveLink(nullptr);
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
        state().gconDB.close();
    }
    QProcess process;
};

TEST_P(SimulatorProgram, PrintsWhereItListensAndAnswers)
{
    test::ensureApp();
    resetSharedState();
    state().gintIndicatorID = 4;
    state().gconDB = db::Database::open(test::templatePath());
    const bool tcp = GetParam() == test::Line::Tcp;
    process.start(QStringLiteral(SURTAVEL_RUNTIME_DIR "/surtavel-sim"),
                  {QStringLiteral("--model"), QStringLiteral("4"),
                   tcp ? QStringLiteral("--tcp") : QStringLiteral("--pty"),
                   tcp ? QStringLiteral("0") : QStringLiteral("--quiet"), QStringLiteral("--firmware"),
                   QStringLiteral("V2.3")});
    ASSERT_TRUE(process.waitForStarted(test::kChildDeadlineMs));
    QString where;
    while (where.isEmpty() && process.waitForReadyRead(test::kChildDeadlineMs)) {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(QLatin1String("TCP port: ")) || line.startsWith(QLatin1String("PTY: ")))
                where = line.section(QLatin1String(": "), 1);
        }
    }
    ASSERT_FALSE(where.isEmpty()) << process.readAllStandardError().toStdString();

    std::unique_ptr<Link> line;
    test::joinLine(GetParam(), where, line);
    ASSERT_TRUE(line);
    // A complete answer ends the exchange at once, also when it came in before the transport
    // started to wait (a peer in another process answers that fast).
    test::SleepClock clock;
    EXPECT_EQ(Get_VLCSRE(state().gvarStatus, "B42", {}, OpCommand, "Geräte-Typ", nullptr, nullptr, -1, 3, 0),
              QVariant(QStringLiteral("S1V")));
    EXPECT_EQ(Get_VLCSRE(state().gvarStatus, "B44", {}, OpCommand, "Firmware", nullptr, nullptr, -1, 3, 0),
              QVariant(QStringLiteral("V2.3")));
    EXPECT_EQ(state().gvarStatus.toInt(), StOk);
    EXPECT_LT(clock.sleptMs(), 3000); // below one time-out for the two
    setActiveLink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Link, SimulatorProgram, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

// A serial port is closed before its lock file goes, so for a moment the system may hand the
// terminal's number out again while a lock of a running process still names it. The simulator
// offers another one: the program would be refused the locked one.
TEST(SimulatorTerminal, PassesOverANumberAnotherProcessStillLocks)
{
    test::ensureApp();
    if (!QFileInfo(QStringLiteral("/var/lock")).isWritable())
        GTEST_SKIP() << "/var/lock is not writable here";
    const int probe = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(probe, 0);
    char name[PATH_MAX] = {};
    ASSERT_EQ(::ptsname_r(probe, name, sizeof name), 0);
    QString portName = QString::fromLocal8Bit(name).mid(5);
    QLockFile lock(QStringLiteral("/var/lock/LCK..") + portName.replace(QLatin1Char('/'), QLatin1Char('_')));
    ASSERT_TRUE(lock.tryLock(0));
    ::close(probe); // the number is free, its lock still held

    sim::Config config;
    config.databasePath = test::templatePath();
    sim::Simulator simulator(config);
    const QString path = simulator.openPty();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_NE(path, QString::fromLocal8Bit(name));
    SerialLink line;
    EXPECT_TRUE(line.openDevice(path, QStringLiteral("9600,N,8,1"), 0))
        << path.toStdString() << ": " << line.errorText().toStdString();
}

// The command line's fault from the Kth of its frames on, and an answer held until a frame that begins
// so: the second read of 114 is refused, and the factory number's held answer goes out ahead of that
// refusal, the second frame beginning "<KL011" it waited for.
TEST(SimulatorProgramFaults, FromTheKthFrameAndHeldUntilAFrame)
{
    test::ensureApp();
    QProcess process;
    process.start(QStringLiteral(SURTAVEL_RUNTIME_DIR "/surtavel-sim"),
                  {QStringLiteral("--model"), QStringLiteral("1"), QStringLiteral("--tcp"),
                   QStringLiteral("0"), QStringLiteral("--refuse"), QStringLiteral("<KL0114>@2#1"),
                   QStringLiteral("--held-until"), QStringLiteral("0:<KL0002>#1=<KL011#2")});
    ASSERT_TRUE(process.waitForStarted(test::kChildDeadlineMs));
    QString port;
    while (port.isEmpty() && process.waitForReadyRead(test::kChildDeadlineMs)) {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(QLatin1String("TCP port: ")))
                port = line.section(QLatin1String(": "), 1);
        }
    }
    ASSERT_FALSE(port.isEmpty()) << process.readAllStandardError().toStdString();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, quint16(port.toUInt()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }, 5000));
    QByteArray got;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { got += client.readAll(); });
    auto sent = [&](const QString &text) {
        return QTest::qWaitFor([&] { return QString::fromLatin1(got) == text; }, 5000);
    };
    for (const char *frame : {"<KL0002>", "<KL0114>", "<KL0002>"})
        client.write(frame);
    const QString before = QStringLiteral("<KL00010><KL0006123456>");
    EXPECT_TRUE(sent(before)) << got.toStdString();
    client.write("<KL0114>");
    EXPECT_TRUE(sent(before + QStringLiteral("<KL0006123456><KS?>"))) << got.toStdString();
    client.write("<KL0114>");
    EXPECT_TRUE(sent(before + QStringLiteral("<KL0006123456><KS?><KL00010>"))) << got.toStdString();
    process.kill();
    process.waitForFinished(test::kChildDeadlineMs);
}
