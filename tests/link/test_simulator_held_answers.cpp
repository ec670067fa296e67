// The simulator's faults that garble an answer's length field, answer a frame first with another
// frame's answer, and hold an answer until the test lets it go: the bytes a client gets, and when.
#include "tests/link/LinkFixture.h"

#include <QTcpSocket>
#include <QTest>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace held_answers {

using F = sim::Fault;

struct Case {
    const char *name;
    QList<F> faults;
    QString before; // what the client gets before the release
    QString after;  // what it gets once "user" is released
};

// The factory number's read of model 1 answers "<KL0006123456>".
const Case kCases[] = {
    {"LengthFieldOneLong",
     {F(F::ShortLength, QStringLiteral("<KL0002>"))},
     QStringLiteral("<KL000612345>"),
     {}},
    {"LengthFieldOneShort",
     {F(F::WrongLength, QStringLiteral("<KL0002>"))},
     QStringLiteral("<KL0006123456X>"),
     {}},
    {"AnotherAnswerFirst",
     {F(F::Ahead, QStringLiteral("<KL0002>"), 0, QStringLiteral("<KB>"))},
     QStringLiteral("<KB><KL0006123456>"),
     {}},
    {"HeldUntilReleased",
     {F(F::HeldUntil, QStringLiteral("<KL0002>"), 0, QStringLiteral("user"))},
     {},
     QStringLiteral("<KL0006123456>")},
    {"AnotherAnswerFirstItsOwnHeldGarbled",
     {F(F::Ahead, QStringLiteral("<KL0002>"), 0, QStringLiteral("<KB>")),
      F(F::ShortLength, QStringLiteral("<KL0002>")),
      F(F::HeldUntil, QStringLiteral("<KL0002>"), 0, QStringLiteral("user"))},
     QStringLiteral("<KB>"),
     QStringLiteral("<KL000612345>")},
};

class SimulatorHeldAnswers : public ::testing::TestWithParam<int> {};

// A held answer that is split as well goes out in two pieces from its release on: the first at once,
// the rest the split's time later, each on its own.
TEST(SimulatorHeldAnswers, HeldAndSplitGoesOutInTwoPiecesOnceReleased)
{
    ensureApp();
    sim::Config config;
    config.model = 1;
    config.databasePath = templatePath();
    config.faults = {F(F::Split, QStringLiteral("<KL0002>"), 100),
                     F(F::HeldUntil, QStringLiteral("<KL0002>"), 0, QStringLiteral("user"))};
    sim::Simulator sim(config);
    ASSERT_TRUE(sim.load());
    const quint16 port = sim.listenTcp();
    ASSERT_NE(port, 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }, 5000));
    QByteArray got;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { got += client.readAll(); });
    client.write("<KL0002>");
    client.write("<KL0114>");
    client.flush();
    // Held: the other frame is answered, nothing of the held one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return got == "<KL00010>"; }, 5000)) << got.toStdString();
    sim.release(QStringLiteral("user"));
    // The first piece left with the release itself.
    auto pieces = [&] {
        QStringList out;
        for (const sim::LogEvent &e : sim.events())
            if (e.kind == sim::LogEvent::Out && e.frame == 1)
                out << e.text;
        return out;
    };
    EXPECT_EQ(pieces(), QStringList{QStringLiteral("<KL0006")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return got == "<KL00010><KL0006123456>"; }, 5000)) << got.toStdString();
    EXPECT_EQ(pieces(), (QStringList{QStringLiteral("<KL0006"), QStringLiteral("123456>")}));
}

TEST_P(SimulatorHeldAnswers, SendWhatTheFaultSays)
{
    const Case &c = kCases[GetParam()];
    ensureApp();
    sim::Config config;
    config.model = 1;
    config.databasePath = templatePath();
    config.faults = c.faults;
    sim::Simulator sim(config);
    ASSERT_TRUE(sim.load());
    const quint16 port = sim.listenTcp();
    ASSERT_NE(port, 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }, 5000));
    QByteArray got;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { got += client.readAll(); });
    client.write("<KL0002>");
    client.flush();
    // Everything the frame's exchange sends has come once the simulator logged it as out.
    auto sent = [&](const QString &text) {
        return QTest::qWaitFor([&] { return QString::fromLatin1(got) == text; }, 5000);
    };
    if (!c.before.isEmpty()) {
        EXPECT_TRUE(sent(c.before)) << got.toStdString();
    }
    if (c.after.isEmpty())
        return;
    // Held: nothing of it while the simulator goes on answering other frames.
    client.write("<KL0114>");
    client.flush();
    EXPECT_TRUE(sent(c.before + QStringLiteral("<KL00010>"))) << got.toStdString();
    sim.release(QStringLiteral("user"));
    EXPECT_TRUE(sent(c.before + QStringLiteral("<KL00010>") + c.after)) << got.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Simulator, SimulatorHeldAnswers, ::testing::Range(0, int(std::size(kCases))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(kCases[info.param].name);
                         });

// An answer held until a frame that begins so: it goes out when the second such frame comes, right
// before that frame's own answer, and not before.
TEST(SimulatorHeldAnswers, HeldUntilAFrameComes)
{
    ensureApp();
    sim::Config config;
    config.model = 1;
    config.databasePath = templatePath();
    config.faults = {F(F::HeldUntil, QStringLiteral("<KL0002>"), 0, QStringLiteral("<KL011#2"), 1)};
    sim::Simulator sim(config);
    ASSERT_TRUE(sim.load());
    const quint16 port = sim.listenTcp();
    ASSERT_NE(port, 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }, 5000));
    QByteArray got;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { got += client.readAll(); });
    auto sent = [&](const QString &text) {
        return QTest::qWaitFor([&] { return QString::fromLatin1(got) == text; }, 5000);
    };
    // The first frame it waits for, and the held one's frame again: both answered, the held one not.
    for (const char *frame : {"<KL0002>", "<KL0114>", "<KL0002>"}) {
        client.write(frame);
        client.flush();
    }
    const QString before = QStringLiteral("<KL00010><KL0006123456>");
    EXPECT_TRUE(sent(before)) << got.toStdString();
    client.write("<KL0114>");
    client.flush();
    EXPECT_TRUE(sent(before + QStringLiteral("<KL0006123456><KL00010>"))) << got.toStdString();
}

// A fault from the second of its frames on, once: the first and the third are answered as ever.
TEST(SimulatorHeldAnswers, FaultFromTheSecondFrameOn)
{
    ensureApp();
    sim::Config config;
    config.model = 1;
    config.databasePath = templatePath();
    F refused(F::Refuse, QStringLiteral("<KL0114>"), 0, {}, 1);
    refused.skip = 1;
    config.faults = {refused};
    sim::Simulator sim(config);
    ASSERT_TRUE(sim.load());
    const quint16 port = sim.listenTcp();
    ASSERT_NE(port, 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }, 5000));
    QByteArray got;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { got += client.readAll(); });
    for (int i = 0; i < 3; ++i) {
        client.write("<KL0114>");
        client.flush();
    }
    const QString all = QStringLiteral("<KL00010><KS?><KL00010>");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QString::fromLatin1(got) == all; }, 5000)) << got.toStdString();
}

} // namespace held_answers
} // namespace sv::test
