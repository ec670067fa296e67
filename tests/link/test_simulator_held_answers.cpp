// The simulator's faults that garble an answer's length field, answer a frame first with another
// frame's answer, and hold an answer until the test lets it go: the bytes a client gets, and when.
#include "tests/link/LinkFixture.h"

#include <QTcpSocket>
#include <QTest>

#include <memory>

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

// The simulator of model 1 with the given faults and a client on its TCP line that gathers every byte
// it gets.
class HeldClient {
public:
    explicit HeldClient(const QList<F> &faults)
    {
        ensureApp();
        sim::Config config;
        config.model = 1;
        config.databasePath = templatePath();
        config.faults = faults;
        m_sim = std::make_unique<sim::Simulator>(config);
    }
    // True once the client is connected.
    bool start()
    {
        if (!m_sim->load())
            return false;
        const quint16 port = m_sim->listenTcp();
        if (port == 0)
            return false;
        m_client.connectToHost(QHostAddress::LocalHost, port);
        if (!QTest::qWaitFor([&] { return m_client.state() == QAbstractSocket::ConnectedState; }, 5000))
            return false;
        QObject::connect(&m_client, &QTcpSocket::readyRead, [&] { m_got += m_client.readAll(); });
        return true;
    }
    void send(std::initializer_list<const char *> frames)
    {
        for (const char *frame : frames)
            m_client.write(frame);
        m_client.flush();
    }
    // Waits until the client has got exactly `text` in all.
    bool got(const QString &text)
    {
        return QTest::qWaitFor([&] { return QString::fromLatin1(m_got) == text; }, 5000);
    }
    std::string all() const { return m_got.toStdString(); }
    sim::Simulator &sim() { return *m_sim; }

private:
    std::unique_ptr<sim::Simulator> m_sim;
    QTcpSocket m_client;
    QByteArray m_got;
};

class SimulatorHeldAnswers : public ::testing::TestWithParam<int> {};

// A held answer that is split as well goes out in two pieces from its release on: the first at once,
// the rest the split's time later, each on its own.
TEST(SimulatorHeldAnswers, HeldAndSplitGoesOutInTwoPiecesOnceReleased)
{
    HeldClient c({F(F::Split, QStringLiteral("<KL0002>"), 100),
                  F(F::HeldUntil, QStringLiteral("<KL0002>"), 0, QStringLiteral("user"))});
    ASSERT_TRUE(c.start());
    c.send({"<KL0002>", "<KL0114>"});
    // Held: the other frame is answered, nothing of the held one.
    ASSERT_TRUE(c.got(QStringLiteral("<KL00010>"))) << c.all();
    c.sim().release(QStringLiteral("user"));
    // The first piece left with the release itself.
    auto pieces = [&] {
        QStringList out;
        for (const sim::LogEvent &e : c.sim().events())
            if (e.kind == sim::LogEvent::Out && e.frame == 1)
                out << e.text;
        return out;
    };
    EXPECT_EQ(pieces(), QStringList{QStringLiteral("<KL0006")});
    ASSERT_TRUE(c.got(QStringLiteral("<KL00010><KL0006123456>"))) << c.all();
    EXPECT_EQ(pieces(), (QStringList{QStringLiteral("<KL0006"), QStringLiteral("123456>")}));
}

TEST_P(SimulatorHeldAnswers, SendWhatTheFaultSays)
{
    const Case &k = kCases[GetParam()];
    HeldClient c(k.faults);
    ASSERT_TRUE(c.start());
    c.send({"<KL0002>"});
    if (!k.before.isEmpty()) {
        EXPECT_TRUE(c.got(k.before)) << c.all();
    }
    if (k.after.isEmpty())
        return;
    // Held: nothing of it while the simulator goes on answering other frames.
    c.send({"<KL0114>"});
    EXPECT_TRUE(c.got(k.before + QStringLiteral("<KL00010>"))) << c.all();
    c.sim().release(QStringLiteral("user"));
    EXPECT_TRUE(c.got(k.before + QStringLiteral("<KL00010>") + k.after)) << c.all();
}

INSTANTIATE_TEST_SUITE_P(Simulator, SimulatorHeldAnswers, ::testing::Range(0, int(std::size(kCases))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(kCases[info.param].name);
                         });

// An answer held until a frame that begins so: it goes out when the second such frame comes, right
// before that frame's own answer, and not before.
TEST(SimulatorHeldAnswers, HeldUntilAFrameComes)
{
    HeldClient c({F(F::HeldUntil, QStringLiteral("<KL0002>"), 0, QStringLiteral("<KL011#2"), 1)});
    ASSERT_TRUE(c.start());
    // The first frame it waits for, and the held one's frame again: both answered, the held one not.
    c.send({"<KL0002>", "<KL0114>", "<KL0002>"});
    const QString before = QStringLiteral("<KL00010><KL0006123456>");
    EXPECT_TRUE(c.got(before)) << c.all();
    c.send({"<KL0114>"});
    EXPECT_TRUE(c.got(before + QStringLiteral("<KL0006123456><KL00010>"))) << c.all();
}

// A fault from the second of its frames on, once: the first and the third are answered as ever.
TEST(SimulatorHeldAnswers, FaultFromTheSecondFrameOn)
{
    F refused(F::Refuse, QStringLiteral("<KL0114>"), 0, {}, 1);
    refused.skip = 1;
    HeldClient c({refused});
    ASSERT_TRUE(c.start());
    c.send({"<KL0114>", "<KL0114>", "<KL0114>"});
    EXPECT_TRUE(c.got(QStringLiteral("<KL00010><KS?><KL00010>"))) << c.all();
}

} // namespace held_answers
} // namespace sv::test
