// A lower-case write's value carries no length: the indicator takes it as ended when the line goes
// quiet. The program may be busy with other work while the value goes out (a page redrawing what a
// withdrawn read left); the value must still reach the indicator whole.
#include "core/Identification.h"
#include "tests/SimulatorProcess.h"
#include "tests/link/LinkFixture.h"

#include <QThread>
#include <QTimer>

using namespace sv;
using namespace sv::link;

class ValueEndsByQuiet : public ::testing::TestWithParam<test::Line> {
protected:
    void SetUp() override
    {
        test::ensureApp();
        ASSERT_TRUE(dir.isValid());
        const QString dbPath = test::prepareProgramSide(dir, host);
        state().gintIndicatorID = 2;
        state().gconDB = db::Database::open(dbPath);
        const QString where = sim.start(GetParam(), {QStringLiteral("--model"), QStringLiteral("2")},
                                        dir.filePath(QStringLiteral("sim.log")));
        ASSERT_FALSE(where.isEmpty());
        test::joinLine(GetParam(), where, line);
        ASSERT_TRUE(line);
        ASSERT_TRUE(IdentifyIndicator()) << host.messages.join(QLatin1Char('\n')).toStdString();
    }
    void TearDown() override { test::leaveProgramSide(line); }

    QTemporaryDir dir;
    HeadlessUiHost host;
    test::SimulatorProcess sim;
    std::unique_ptr<Link> line;
};

TEST_P(ValueEndsByQuiet, GoesOutWholeWhileOtherWorkRunsBetweenLooksAtTheLine)
{
    const QString script = QStringLiteral("A B;C D;12345");
    // Every pass of the event loop while the value is written runs work that takes longer than
    // the quiet that ends the value at the indicator.
    QTimer busy;
    busy.setInterval(0);
    QObject::connect(&busy, &QTimer::timeout, [] { QThread::msleep(100); });
    busy.start();
    const QVariant answer =
        Get_VLCSRE(state().gvarStatus, "B58", script, OpWriteLower, "Skript", nullptr, nullptr, -1, 3, 0);
    busy.stop();
    EXPECT_EQ(answer, QVariant(QStringLiteral("<Ks>")));
    EXPECT_EQ(state().gvarStatus.toInt(), StOk);
    const auto indicator = sim.state();
    EXPECT_EQ(indicator.takenFor(QStringLiteral("B58")), QStringList{script});
}

INSTANTIATE_TEST_SUITE_P(Link, ValueEndsByQuiet, test::bothLines(), test::lineName);
