// The data-converter-off byte that opens every identification goes out with a time-out of 0: the
// exchange is over about a millisecond after the byte was written, and the next one begins by
// clearing the output. Over a pseudo-terminal that clear drops whatever the indicator's side has not
// read yet, so the byte must have left the port before anything is cleared. The simulator runs as a
// program of its own here, so that it reads the line when its own process gets to it, as an
// indicator does, and not whenever the program's exchange lets events run. Connect after connect it
// receives the byte every time (the loss came about once in a hundred connects).
#include "core/Identification.h"
#include "tests/identification/IdentFixture.h"

#include <QFile>
#include <QProcess>

namespace sv::test {
namespace {

class ConverterByte : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString dbPath = prepareProgramSide(dir, host);
        state().gintIndicatorID = 1;
        state().gintLanguageNr = 0;
        state().gintComPort = 1;
        state().gconDB = db::Database::open(dbPath);
        logPath = dir.filePath(QStringLiteral("sim.log"));
        simulator.start(QStringLiteral(SURTAVEL_RUNTIME_DIR "/surtavel-sim"),
                        {QStringLiteral("--model"), QStringLiteral("1"), QStringLiteral("--db"), dbPath,
                         QStringLiteral("--pty"), QStringLiteral("--quiet"), QStringLiteral("--log"),
                         logPath});
        ASSERT_TRUE(simulator.waitForStarted(kChildDeadlineMs));
        while (ptyPath.isEmpty() && simulator.waitForReadyRead(kChildDeadlineMs)) {
            while (simulator.canReadLine()) {
                const QString line = QString::fromUtf8(simulator.readLine()).trimmed();
                if (line.startsWith(QLatin1String("PTY: ")))
                    ptyPath = line.section(QLatin1String(": "), 1);
            }
        }
        ASSERT_FALSE(ptyPath.isEmpty()) << simulator.readAllStandardError().toStdString();
    }
    void TearDown() override
    {
        link::setActiveLink(nullptr);
        if (simulator.state() != QProcess::NotRunning) {
            simulator.kill();
            simulator.waitForFinished(3000);
        }
        state().gconDB.close();
        link::setLogFolder(QString());
        setUiHost(nullptr);
    }
    // The frames the simulator received, in order, as its log names them.
    QStringList framesIn() const
    {
        QFile file(logPath);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QStringList frames;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype at = line.indexOf(" in: ");
            if (at >= 0)
                frames << QString::fromUtf8(line.mid(at + 5));
        }
        return frames;
    }

    QTemporaryDir dir;
    HeadlessUiHost host;
    QProcess simulator;
    QString logPath;
    QString ptyPath;
};

TEST_F(ConverterByte, ReachesTheIndicatorOnEveryConnect)
{
    constexpr int kConnects = 200;
    for (int connect = 0; connect < kConnects; ++connect) {
        SCOPED_TRACE(connect);
        link::SerialLink serial;
        ASSERT_TRUE(serial.openDevice(ptyPath, QStringLiteral("9600,N,8,1"), 0))
            << serial.errorText().toStdString();
        link::setActiveLink(&serial);
        EXPECT_TRUE(IdentifyIndicator());
        link::setActiveLink(nullptr);
        serial.close();
    }
    // Every identification begins with the byte, and the simulator logged it before "<KB40>".
    const QStringList frames = framesIn();
    EXPECT_EQ(frames.count(QStringLiteral("{27}")), kConnects);
    EXPECT_EQ(frames.count(QStringLiteral("<KB40>")), kConnects);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (frames[i] == QLatin1String("<KB40>")) {
            EXPECT_EQ(frames.value(i - 1), QStringLiteral("{27}")) << "frame " << i;
        }
    }
}

} // namespace
} // namespace sv::test
