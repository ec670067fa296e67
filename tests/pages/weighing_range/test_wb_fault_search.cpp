// A seeded random search of indicator faults: the identification and the weighing range page of model
// 2 read and written against the simulator, whose every answer may come with a fault drawn at random
// (turnaround below the time-out with jitter, an answer late past its time-out, an answer sent again
// after a lag, an answer late while the next frames are answered, stray bytes before or behind an
// answer, frames dropped while busy, split answers, late acknowledgements once or every time, and
// the same for the answers to the line's own known-answer questions). Whatever the indicator did:
// every value taken and left standing is the indicator's value for that parameter; every parameter
// the indicator holds is the value written, the value it held, or one the program named in a failure;
// and the transfers end.
//
// Time-outs are scaled down (the page's 2 s become 100 ms) so that a schedule takes about a second.
// CI runs a fixed set of seeds; SURTAVEL_FAULT_SCHEDULES=N runs N schedules per line (README).
#include "core/Identification.h"
#include "core/link/BusyGate.h"
#include "core/link/TakenValues.h"
#include "core/link/Transport.h"
#include "tests/PlayedSchedule.h"
#include "tests/pages/weighing_range/WBFixture.h"

#include <QHash>
#include <QSet>

#include <random>

namespace sv::test {
namespace {

// The page's and the identification's 2 s, scaled: 100 ms over TCP. The serial line looks for a
// value's acknowledgement only every 101 ms (a wait the protocol prescribes, not scaled), and the
// simulator in this process answers only between those looks: there 300 ms.
double g_scale = 0.05;
int kTimeOutMs = 100;
// A table row at the timing edge runs at the serial line's scale over TCP too (WbStepTable).
bool g_slowScale = false;
void scaleFor(Line line)
{
    g_scale = line == Line::Tcp && !g_slowScale ? 0.05 : 0.15;
    kTimeOutMs = int(2000 * g_scale);
}
// The time an answer has: the scaled time-out, and on the serial line the program's last look for a
// value's acknowledgement after it (the prescribed 101 ms wait, not scaled, and the look itself): the
// simulator, in this process, answers only at the program's looks.
Deadline deadlineOn(Line line)
{
    return {kTimeOutMs, line == Line::Tcp ? 0 : 101 + 5};
}
// Milliseconds of an indicator at the TCP scale, on the line's scale.
int scaled(int ms)
{
    return ms * kTimeOutMs / 100;
}
constexpr int kDefaultChunksPerLine = 8;
constexpr int kDefaultSchedulesPerLine = 16;
// Schedules that once failed: they run on every line, whatever the count.
// 3805: a regain gave up after the indicator had taken a frame of it as a declared value; the
// parameter was not named.
// 4135, 1742: the proof at the end of the read went unanswered (the answer owed before it was late);
// the read's values were handed over before the regain showed the line one answer behind.
constexpr quint64 kRegressionSeeds[] = {3805, 4135, 1742};

struct Chunk {
    Line line;
    int index;
};

std::string chunkName(const ::testing::TestParamInfo<Chunk> &info)
{
    return std::string(info.param.line == Line::Tcp ? "Tcp" : "Pty") + "Chunk" +
           std::to_string(info.param.index);
}

// A long search runs in more pieces, each within the test's time limit.
int chunksPerLine()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("SURTAVEL_FAULT_CHUNKS", &ok);
    return ok && n > 0 ? n : kDefaultChunksPerLine;
}

int schedulesPerLine()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("SURTAVEL_FAULT_SCHEDULES", &ok);
    return ok && n > 0 ? n : kDefaultSchedulesPerLine;
}

// An indicator as a schedule plays it: how fast it answers, whether it drops frames while busy,
// and the faults of each frame it answers.
class Indicator {
public:
    virtual ~Indicator() = default;
    virtual int turnaround() const = 0;
    virtual bool dropBusy() const { return false; }
    virtual QList<sim::Fault> faultsFor(const QString &frame) = 0;
    virtual QString describe() const = 0;
};

// What the indicator of one schedule is like, and the faults it draws for each frame.
class FaultDraw final : public Indicator {
public:
    explicit FaultDraw(quint64 seed) : m_rng(seed)
    {
        // Most indicators answer quickly; some take their time, a few nearly the whole time-out.
        const int speed = pick(100);
        m_turnaround = scaled(speed < 55   ? pick(4)
                              : speed < 80 ? 4 + pick(20)
                              : speed < 93 ? 25 + pick(40)
                                           : 65 + pick(25));
        m_jitter = 1 + pick(std::max(2, m_turnaround / 4));
        m_faultPercent = 1 + pick(6);
        // An answer the indicator owes no frame at that moment (a copy, one sent out of order) that
        // comes while another frame's own answer is missing (dropped while busy, ignored, or itself
        // sent out of order past the end of the transfer) stands in for it, and nothing on the line
        // shows the swap. So an indicator here sends copies, or leaves answers out, or sends one
        // answer out of order, never two of these.
        m_mode = Mode(pick(3));
        m_dropBusy = m_mode == Mode::Missing && pick(100) < 40;
        if (pick(100) < 15) {
            static const char *ids[] = {"0008", "0036", "0060", "0135", "0165", "0188", "0005"};
            m_slowDeclaration = QStringLiteral("<KS") + QLatin1String(ids[pick(7)]);
        }
    }
    int turnaround() const override { return m_turnaround; }
    bool dropBusy() const override { return m_dropBusy; }
    QString describe() const override
    {
        return profile() + QStringLiteral("\n  ") + m_drawn.join(QStringLiteral("\n  "));
    }
    QString profile() const
    {
        return QStringLiteral(
                   "turnaround %1 ms jitter %2 ms, faults %3 % (%4), drop-busy %5, slow declaration %6")
            .arg(m_turnaround)
            .arg(m_jitter)
            .arg(m_faultPercent)
            .arg(m_mode == Mode::Copies    ? "copies"
                 : m_mode == Mode::Missing ? "missing answers"
                                           : "one answer out of order")
            .arg(m_dropBusy ? "on" : "off")
            .arg(m_slowDeclaration.isEmpty() ? QStringLiteral("none") : m_slowDeclaration);
    }
    const QStringList &drawn() const { return m_drawn; }

    QList<sim::Fault> faultsFor(const QString &frame) override
    {
        using F = sim::Fault;
        QList<F> faults;
        if (const int jitter = pick(m_jitter + 1); jitter > 0)
            faults << F(F::Late, {}, jitter);
        const bool declaration =
            frame.startsWith(QLatin1String("<KS")) || frame.startsWith(QLatin1String("<Ks"));
        const bool command = frame.startsWith(QLatin1String("<KB"));
        auto note = [&](const QString &what) { m_drawn << printable(frame) + QStringLiteral(": ") + what; };
        if (!m_slowDeclaration.isEmpty() && frame.startsWith(m_slowDeclaration)) {
            const int ms = kTimeOutMs + 10 + pick(kTimeOutMs * 3 / 2);
            faults << F(F::Late, {}, ms);
            note(QStringLiteral("acknowledged %1 ms late").arg(ms));
            return faults;
        }
        if (pick(100) >= m_faultPercent)
            return faults;
        switch (pick(8)) {
        case 0: {
            // Late past the time-out, within the quiet a line waits for before anything is known.
            const int ms = kTimeOutMs + pick(3 * kTimeOutMs / 2);
            faults << F(F::Late, {}, ms - m_turnaround);
            note(QStringLiteral("late %1 ms").arg(ms));
            break;
        }
        case 1:
            if (m_mode == Mode::Copies) {
                const int lag = pick(3 * m_turnaround + 2);
                faults << F(F::Twice, {}, lag);
                note(QStringLiteral("twice, %1 ms apart").arg(lag));
            }
            break;
        case 2:
            if (m_mode == Mode::OutOfOrder && !m_outOfOrderSent) {
                m_outOfOrderSent = true;
                const int ms = kTimeOutMs + pick(2 * kTimeOutMs);
                faults << F(F::Detached, {}, ms);
                note(QStringLiteral("out of order, %1 ms late").arg(ms));
            }
            break;
        case 3:
            // A command's answer has no head: bytes before it are its text, whatever the line does.
            if (!command) {
                faults << F(F::StrayBefore, {}, 0, QStringLiteral("x#"));
                note(QStringLiteral("stray bytes before"));
            }
            break;
        case 4:
            faults << F(F::Stray, {}, 0, QStringLiteral("#y"));
            note(QStringLiteral("stray bytes behind"));
            break;
        case 5: {
            const int ms = 1 + pick(m_turnaround + 5);
            faults << F(F::Split, {}, ms);
            note(QStringLiteral("split, %1 ms").arg(ms));
            break;
        }
        case 6:
            if (declaration) {
                const int ms = kTimeOutMs + 10 + pick(kTimeOutMs * 3);
                faults << F(F::Late, {}, ms);
                note(QStringLiteral("acknowledged %1 ms late").arg(ms));
            }
            break;
        default:
            if (m_mode == Mode::Missing) {
                faults << F(F::Silence);
                note(QStringLiteral("no answer"));
            }
            break;
        }
        return faults;
    }

private:
    int pick(int n) { return n <= 1 ? 0 : int(m_rng() % quint64(n)); }
    static QString printable(const QString &text)
    {
        QString out;
        for (const QChar c : text)
            out += c.unicode() < 32 ? QStringLiteral("{%1}").arg(c.unicode()) : QString(c);
        return out;
    }

    std::mt19937_64 m_rng;
    int m_turnaround = 0;
    int m_jitter = 1;
    int m_faultPercent = 0;
    enum class Mode { Copies, Missing, OutOfOrder } m_mode = Mode::Copies;
    bool m_outOfOrderSent = false;
    bool m_dropBusy = false;
    QString m_slowDeclaration;
    QStringList m_drawn;
};

// What the indicator answers to the commands of the identification.
std::optional<QString> commandAnswer(const sim::Config &c, const QString &id)
{
    if (id == QLatin1String("B44"))
        return c.firmware;
    if (id == QLatin1String("B42"))
        return sim::typeCodeOf(c.model);
    if (id == QLatin1String("B43"))
        return c.boardNumber;
    if (id.size() == 3 && id.startsWith(QLatin1String("B3")))
        return c.optionCards.mid(id.at(2).digitValue(), 1);
    return std::nullopt;
}

QString normalised(QString value)
{
    return value.replace(QLatin1Char(','), QLatin1Char('.'));
}

// The values a transfer took, and what became of them.
struct Ledger {
    struct Value {
        QString addressId;
        QString value;
        bool write = false;
        bool withdrawn = false;
    };
    QHash<quint64, Value> values;
    QSet<QString> failed;
    void watch()
    {
        link::setTakenObserver([this](const link::TakenEvent &e) {
            switch (e.kind) {
            case link::TakenEvent::Taken:
                values.insert(e.serial, {e.addressId, e.value, e.process == 4070, false});
                break;
            case link::TakenEvent::Withdrawn:
                values[e.serial].withdrawn = true;
                break;
            case link::TakenEvent::Failed:
                failed.insert(e.addressId);
                break;
            case link::TakenEvent::Proven:
                break;
            }
        });
    }
    void clear()
    {
        values.clear();
        failed.clear();
    }
};

// What a schedule left behind, for the checks of a table row.
struct ScheduleOutcome {
    bool readIdentified = false;
    bool writeIdentified = false;
    bool lineLost = false;
    int withdrawnInRead = 0;
    QHash<QString, QString> written;   // acknowledged and standing, by parameter
    QHash<QString, QString> indicator; // what the indicator holds after the write
    QStringList framesIn;
    PlayedSchedule played; // whether the answers meant in time were
};

class WbSchedules : public WbControls {
protected:
    void setUpSchedules()
    {
        ensureApp();
        ASSERT_TRUE(dir.isValid());
        dbPath = prepareProgramSide(dir, host);
        state().gintIndicatorID = 2;
        state().gintLanguageNr = 0;
        state().gconDB = db::Database::open(dbPath);
        createPage(2);
        link::setTimeOutScale(g_scale);
        ledger.watch();
    }
    void tearDownSchedules()
    {
        link::setTakenObserver({});
        link::setTimeOutScale(1);
        page.reset();
        QLocale::setDefault(QLocale::c());
        state().gconDB.close();
        link::setLogFolder(QString());
        setUiHost(nullptr);
    }

    // One transfer as the toolbar runs it: the identification, then the page's own.
    bool transfer(bool write)
    {
        link::BusyGate::Hold hold;
        state().gblnBusy = true;
        const bool identified = IdentifyIndicator();
        if (identified) {
            if (write)
                page->KonfigWrite();
            else
                page->KonfigRead();
        }
        state().gblnBusy = false;
        return identified;
    }

    // One indicator, fresh, behind a fresh line: the identification and the page's read, then the
    // identification and the page's write over values the indicator holds no longer.
    ScheduleOutcome runSchedule(Line lineKind, Indicator &draw, const QString &name)
    {
        ScheduleOutcome outcome;
        scaleFor(lineKind);
        link::setTimeOutScale(g_scale);
        sim::Config config;
        config.model = 2;
        config.databasePath = dbPath;
        config.turnaroundMs = draw.turnaround();
        config.dropWhileBusy = draw.dropBusy();
        config.faultsFor = [&draw](const QString &frame) { return draw.faultsFor(frame); };
        std::unique_ptr<sim::Simulator> sim;
        std::unique_ptr<link::Link> line;
        joinSimulator(lineKind, config, sim, line);
        if (::testing::Test::HasFatalFailure())
            return outcome;
        SentBytes wire;
        wire.watch(line.get());
        state().gblnLineLost = false;
        state().gstrDevicePassword.clear();
        // A failure names the schedule, and what of it went otherwise than drawn on a busy machine.
        auto trace = [&] {
            const PlayedSchedule played = judgeSchedule(sim->events(), wire, deadlineOn(lineKind));
            return QStringLiteral("%1 (%2): %3%4")
                .arg(name, lineKind == Line::Tcp ? "TCP" : "pty", draw.describe(),
                     played.asMeant()
                         ? QString()
                         : QStringLiteral("\n  as it happened: ") + QString::fromStdString(played.text()))
                .toStdString();
        };

        // The read: every value left standing is the indicator's.
        ledger.clear();
        const bool readIdentified = transfer(false);
        outcome.readIdentified = readIdentified;
        for (auto it = ledger.values.cbegin(); it != ledger.values.cend(); ++it) {
            const Ledger::Value &v = *it;
            outcome.withdrawnInRead += v.withdrawn ? 1 : 0;
            if (v.withdrawn || v.write)
                continue;
            const QString held = sim->value(v.addressId);
            const std::optional<QString> expected =
                held.isEmpty() && !sim->parameterIds().contains(v.addressId)
                    ? commandAnswer(sim->config(), v.addressId)
                    : std::optional<QString>(held);
            if (expected) {
                EXPECT_EQ(normalised(v.value), normalised(*expected))
                    << "value of " << v.addressId.toStdString() << " taken from another answer\n"
                    << trace();
            }
        }
        EXPECT_FALSE(link::BusyGate::isBusy()) << trace();
        if (!readIdentified && state().gblnLineLost) {
            outcome.lineLost = true;
            outcome.played = judgeSchedule(sim->events(), wire, deadlineOn(lineKind));
            link::setActiveLink(nullptr);
            return outcome;
        }

        // The write, over values the indicator holds no longer: every parameter ends as written, as
        // it was, or named in a failure, never with a piece of a frame.
        QHash<QString, QString> before;
        for (const QString &id : sim->parameterIds()) {
            if (id == QLatin1String("2") || id == QLatin1String("114") || id == QLatin1String("178"))
                continue;
            before.insert(id, sim->value(id) + QStringLiteral("7"));
            sim->setValue(id, before.value(id));
        }
        ledger.clear();
        outcome.writeIdentified = transfer(true);
        QHash<QString, QStringList> sent;
        QHash<QString, QString> acknowledged;
        for (auto it = ledger.values.cbegin(); it != ledger.values.cend(); ++it) {
            if (!it->write)
                continue;
            sent[it->addressId] << normalised(it->value);
            if (!it->withdrawn)
                acknowledged.insert(it->addressId, normalised(it->value));
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QString &id = it.key();
            const QString now = normalised(sim->value(id));
            if (ledger.failed.contains(id))
                continue;
            if (acknowledged.contains(id)) {
                EXPECT_EQ(now, acknowledged.value(id)) << "parameter " << id.toStdString() << "\n" << trace();
                continue;
            }
            EXPECT_TRUE(now == normalised(it.value()) || sent.value(id).contains(now))
                << "parameter " << id.toStdString() << " holds " << now.toStdString() << "\n"
                << trace();
        }
        EXPECT_FALSE(link::BusyGate::isBusy()) << trace();
        outcome.lineLost = state().gblnLineLost;
        outcome.written = acknowledged;
        for (const QString &id : before.keys())
            outcome.indicator.insert(id, normalised(sim->value(id)));
        outcome.framesIn = sim->framesIn();
        outcome.played = judgeSchedule(sim->events(), wire, deadlineOn(lineKind));
        link::setActiveLink(nullptr);
        return outcome;
    }

    QTemporaryDir dir;
    QString dbPath;
    HeadlessUiHost host;
    Ledger ledger;
};

class WbFaultSearch : public ::testing::TestWithParam<Chunk>, public WbSchedules {
protected:
    void SetUp() override { setUpSchedules(); }
    void TearDown() override { tearDownSchedules(); }
};

TEST_P(WbFaultSearch, EveryValueIsTheIndicatorsOrWithdrawn)
{
    const Chunk chunk = GetParam();
    std::vector<quint64> seeds;
    bool ok = false;
    // SURTAVEL_FAULT_SEED=N runs that one schedule alone (in the first piece of each line).
    if (const quint64 one = qEnvironmentVariableIntValue("SURTAVEL_FAULT_SEED", &ok); ok) {
        if (chunk.index == 0)
            seeds.push_back(one);
    } else {
        for (size_t i = 0; i < std::size(kRegressionSeeds); ++i)
            if (int(i) % chunksPerLine() == chunk.index)
                seeds.push_back(kRegressionSeeds[i]);
        for (int i = chunk.index; i < schedulesPerLine(); i += chunksPerLine())
            seeds.push_back(quint64(i) + 1);
    }
    for (const quint64 seed : seeds) {
        scaleFor(chunk.line);
        FaultDraw draw(seed);
        runSchedule(chunk.line, draw, QStringLiteral("seed %1").arg(seed));
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

std::vector<Chunk> chunks()
{
    std::vector<Chunk> list;
    for (Line line : {Line::Tcp, Line::Pty})
        for (int i = 0; i < chunksPerLine(); ++i)
            list.push_back({line, i});
    return list;
}

INSTANTIATE_TEST_SUITE_P(Search, WbFaultSearch, ::testing::ValuesIn(chunks()), chunkName);

} // namespace
} // namespace sv::test

namespace sv::test {
namespace {

// The indicators that once showed a fault of the line, as table rows over the same checks, with what
// each row must show besides. Times are scaled as in the search (100 ms stand for the 2 s time-out), a row
// at the timing edge as on the serial line (300 ms).
struct Row {
    const char *name;
    int turnaroundMs;
    int jitterMs;
    // The faults of one frame; state: how many frames the row has seen (for "the first after").
    std::function<QList<sim::Fault>(const QString &frame, int &state)> faults;
    std::function<void(const ScheduleOutcome &)> check;
    // The row runs at the serial line's scale over TCP too (a 300 ms time-out): an indicator that
    // answers within a tenth of its time-out needs a tenth that is more than a busy machine keeps a
    // process waiting.
    bool slowScale = false;
};

class RowIndicator final : public Indicator {
public:
    explicit RowIndicator(const Row &row) : m_row(row), m_rng(7) {}
    int turnaround() const override { return scaled(m_row.turnaroundMs); }
    QList<sim::Fault> faultsFor(const QString &frame) override
    {
        QList<sim::Fault> faults = m_row.faults(frame, m_state);
        for (sim::Fault &f : faults)
            f.ms = scaled(f.ms);
        if (m_row.jitterMs > 0)
            faults << sim::Fault(sim::Fault::Late, {}, scaled(int(m_rng() % quint64(m_row.jitterMs + 1))));
        return faults;
    }
    QString describe() const override { return QString::fromLatin1(m_row.name); }

private:
    const Row &m_row;
    std::mt19937_64 m_rng;
    int m_state = 0;
};

using F = sim::Fault;

// The frame answers with the fault once: the first time it comes.
std::function<QList<F>(const QString &, int &)> once(const QString &match, F fault)
{
    return [match, fault](const QString &frame, int &seen) -> QList<F> {
        if (seen == 0 && frame == match) {
            seen = 1;
            return {fault};
        }
        return {};
    };
}

const QStringList kKnownFrames = {"<KL0002>", "<KB42>", "<KB44>", "<KB43>"};

const Row kRows[] = {
    // An indicator that answers at once and sends one answer twice, a few milliseconds apart.
    {"CopyRightBehindFromAQuickIndicator", 0, 10, once("<KL0010>", F(F::Twice, {}, 2)), {}},
    // One that takes 5-12 ms (100-250 ms) and sends an answer again 3-20 ms (60-400 ms) later.
    {"CopyLaterFromASlowIndicator", 5, 7, once("<KL0010>", F(F::Twice, {}, 15)), {}},
    // The copy of the read's last answer comes after the read: the next transfer begins with B0.
    {"OneAnswerBehindAtTheEndOfATransfer", 3, 2, once("<KL0188>", F(F::Twice, {}, 12)), {}},
    // One answer late while the next frames are answered (out of order).
    {"AnswerOutOfOrder", 12, 2, once("<KL0010>", F(F::Detached, {}, 250)), {}},
    // The regain's own question is answered twice: the first known-answer frame after the silence.
    {"RegainQuestionAnsweredTwice",
     3,
     2,
     [](const QString &frame, int &state) -> QList<F> {
         if (state == 0 && frame == QLatin1String("<KL0010>")) {
             state = 1;
             return {F(F::Silence)};
         }
         if (state == 1 && kKnownFrames.contains(frame)) {
             state = 2;
             return {F(F::Twice, {}, 4)};
         }
         return {};
     },
     {}},
    // A length field that is no number withdraws what was taken before it.
    {"LengthFieldNoNumber", 2, 2, once("<KL0010>", F(F::Reply, {}, 0, QStringLiteral("<KLxx0110>"))),
     [](const ScheduleOutcome &o) { EXPECT_GT(o.withdrawnInRead, 0); }},
    // A slow EEPROM: one parameter's declaration is acknowledged 115-250 ms (2.3-5 s) late, every
    // time. Nothing goes out before the acknowledgement, and the indicator keeps the right value.
    {"DeclarationAcknowledgedLateEveryTime", 3, 2,
     [](const QString &frame, int &state) -> QList<F> {
         if (!frame.startsWith(QLatin1String("<KS0008")))
             return {};
         return {F(F::Late, {}, 115 + 45 * (state++ % 4))};
     },
     [](const ScheduleOutcome &o) {
         ASSERT_TRUE(o.written.contains(QStringLiteral("8")));
         EXPECT_EQ(o.indicator.value(QStringLiteral("8")), o.written.value(QStringLiteral("8")));
     }},
    // The slowest indicator the protocol allows (1.5-1.8 s of its 2 s) with one answer and one
    // acknowledgement late: the line is kept.
    {"NearTheTimeOutWithLateAnswers", 75, 15,
     [](const QString &frame, int &state) -> QList<F> {
         if ((state & 1) == 0 && frame == QLatin1String("<KL0010>")) {
             state |= 1;
             return {F(F::Late, {}, 60)};
         }
         if ((state & 2) == 0 && frame.startsWith(QLatin1String("<KS0009"))) {
             state |= 2;
             return {F(F::Late, {}, 70)};
         }
         return {};
     },
     [](const ScheduleOutcome &o) {
         EXPECT_FALSE(o.lineLost);
         EXPECT_TRUE(o.writeIdentified);
     },
     true},
    // The factory number's answer comes twice: the identification withdraws it and asks again,
    // instead of logging in with another answer as the password.
    {"IdentificationAfterAWithdrawal", 2, 2, once("<KL0002>", F(F::Twice, {}, 0)),
     [](const ScheduleOutcome &o) {
         EXPECT_TRUE(o.readIdentified);
         for (const QString &frame : o.framesIn) {
             if (frame.startsWith(QLatin1String("<KB45"))) {
                 EXPECT_EQ(frame, QStringLiteral("<KB45123456>"));
             }
         }
     }},
};

struct RowCase {
    int row;
    Line line;
};

class WbStepTable : public ::testing::TestWithParam<RowCase>, public WbSchedules {
protected:
    void SetUp() override { setUpSchedules(); }
    void TearDown() override { tearDownSchedules(); }
};

// What holds under any timing is checked on every run; what a row must show besides only on a run
// whose answers meant in time came in time (a busy machine can take a near-time-out indicator's
// margin), played again up to three times.
TEST_P(WbStepTable, EveryValueIsTheIndicatorsOrWithdrawn)
{
    const Row &row = kRows[GetParam().row];
    // The search's scale for every other test of this file.
    struct SlowScale {
        explicit SlowScale(bool on) { g_slowScale = on; }
        ~SlowScale() { g_slowScale = false; }
    } slowScale(row.slowScale);
    constexpr int kAttempts = 3;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        scaleFor(GetParam().line);
        RowIndicator indicator(row);
        const ScheduleOutcome outcome =
            runSchedule(GetParam().line, indicator, QString::fromLatin1(row.name));
        if (::testing::Test::HasFatalFailure() || !row.check)
            return;
        if (outcome.played.asMeant()) {
            row.check(outcome);
            return;
        }
        noteRepeat(row.name, attempt, outcome.played);
    }
    GTEST_SKIP() << "the machine was too busy to play " << row.name << " as meant";
}

std::vector<RowCase> rowCases()
{
    std::vector<RowCase> cases;
    for (int i = 0; i < int(std::size(kRows)); ++i)
        for (Line line : {Line::Tcp, Line::Pty})
            cases.push_back({i, line});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, WbStepTable, ::testing::ValuesIn(rowCases()),
                         [](const ::testing::TestParamInfo<RowCase> &info) {
                             return std::string(kRows[info.param.row].name) +
                                    (info.param.line == Line::Tcp ? "Tcp" : "Pty");
                         });

} // namespace
} // namespace sv::test
