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
#include "tests/pages/weighing_range/WBFixture.h"

#include <QHash>
#include <QSet>

#include <random>

namespace sv::test {
namespace {

constexpr double kScale = 0.05;
constexpr int kTimeOutMs = 100; // the page's and the identification's 2 s, scaled
constexpr int kChunksPerLine = 8;
constexpr int kDefaultSchedulesPerLine = 48;
// Schedules that once failed: they run on every line, whatever the count.
constexpr quint64 kRegressionSeeds[] = {0};

struct Chunk {
    Line line;
    int index;
};

std::string chunkName(const ::testing::TestParamInfo<Chunk> &info)
{
    return std::string(info.param.line == Line::Tcp ? "Tcp" : "Pty") + "Chunk" +
           std::to_string(info.param.index);
}

int schedulesPerLine()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("SURTAVEL_FAULT_SCHEDULES", &ok);
    return ok && n > 0 ? n : kDefaultSchedulesPerLine;
}

// What the indicator of one schedule is like, and the faults it draws for each frame.
class FaultDraw {
public:
    explicit FaultDraw(quint64 seed) : m_rng(seed)
    {
        // Most indicators answer quickly; some take their time, a few nearly the whole time-out.
        const int speed = pick(100);
        m_turnaround = speed < 55   ? pick(4)
                       : speed < 80 ? 4 + pick(20)
                       : speed < 93 ? 25 + pick(40)
                                    : 65 + pick(25);
        m_jitter = 1 + pick(std::max(2, m_turnaround / 4));
        m_faultPercent = 1 + pick(6);
        // A frame dropped while the indicator is busy and an answer that comes twice can swap two
        // answers with nothing on the line to show it: an indicator does one or the other here.
        m_dropBusy = pick(100) < 20;
        if (pick(100) < 15) {
            static const char *ids[] = {"0008", "0036", "0060", "0135", "0165", "0188", "0005"};
            m_slowDeclaration = QStringLiteral("<KS") + QLatin1String(ids[pick(7)]);
        }
    }
    int turnaround() const { return m_turnaround; }
    bool dropBusy() const { return m_dropBusy; }
    QString profile() const
    {
        return QStringLiteral("turnaround %1 ms jitter %2 ms, faults %3 %, drop-busy %4, slow declaration %5")
            .arg(m_turnaround)
            .arg(m_jitter)
            .arg(m_faultPercent)
            .arg(m_dropBusy ? "on" : "off")
            .arg(m_slowDeclaration.isEmpty() ? QStringLiteral("none") : m_slowDeclaration);
    }
    const QStringList &drawn() const { return m_drawn; }

    QList<sim::Fault> faultsFor(const QString &frame)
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
            const int ms = kTimeOutMs + pick(2 * kTimeOutMs);
            faults << F(F::Late, {}, ms - m_turnaround);
            note(QStringLiteral("late %1 ms").arg(ms));
            break;
        }
        case 1:
            if (!m_dropBusy) {
                const int lag = pick(3 * m_turnaround + 2);
                faults << F(F::Twice, {}, lag);
                note(QStringLiteral("twice, %1 ms apart").arg(lag));
            }
            break;
        case 2: {
            const int ms = kTimeOutMs + pick(2 * kTimeOutMs);
            faults << F(F::Detached, {}, ms);
            note(QStringLiteral("out of order, %1 ms late").arg(ms));
            break;
        }
        case 3:
            // A command's answer has no head: bytes before it are its text, whatever the line does.
            if (!m_dropBusy && !command) {
                faults << F(F::StrayBefore, {}, 0, QStringLiteral("x#"));
                note(QStringLiteral("stray bytes before"));
            }
            break;
        case 4:
            if (!m_dropBusy) {
                faults << F(F::Stray, {}, 0, QStringLiteral("#y"));
                note(QStringLiteral("stray bytes behind"));
            }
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
            faults << F(F::Silence);
            note(QStringLiteral("no answer"));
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
    if (id == QLatin1String("B45"))
        return QStringLiteral("1");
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

class WbFaultSearch : public ::testing::TestWithParam<Chunk>, public WbControls {
protected:
    void SetUp() override
    {
        ensureApp();
        ASSERT_TRUE(dir.isValid());
        dbPath = prepareProgramSide(dir, host);
        state().gintIndicatorID = 2;
        state().gintLanguageNr = 0;
        state().gconDB = db::Database::open(dbPath);
        createPage(2);
        link::setTimeOutScale(kScale);
        ledger.watch();
    }
    void TearDown() override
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

    void runSchedule(quint64 seed)
    {
        FaultDraw draw(seed);
        sim::Config config;
        config.model = 2;
        config.databasePath = dbPath;
        config.turnaroundMs = draw.turnaround();
        config.dropWhileBusy = draw.dropBusy();
        config.faultsFor = [&draw](const QString &frame) { return draw.faultsFor(frame); };
        std::unique_ptr<sim::Simulator> sim;
        std::unique_ptr<link::Link> line;
        joinSimulator(GetParam().line, config, sim, line);
        if (::testing::Test::HasFatalFailure())
            return;
        state().gblnLineLost = false;
        state().gstrDevicePassword.clear();
        auto trace = [&] {
            return QStringLiteral("seed %1 (%2): %3\n  %4")
                .arg(seed)
                .arg(GetParam().line == Line::Tcp ? "TCP" : "pty")
                .arg(draw.profile(), draw.drawn().join(QStringLiteral("\n  ")))
                .toStdString();
        };

        // The read: every value left standing is the indicator's.
        ledger.clear();
        const bool readIdentified = transfer(false);
        for (auto it = ledger.values.cbegin(); it != ledger.values.cend(); ++it) {
            const Ledger::Value &v = *it;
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
            link::setActiveLink(nullptr);
            return;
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
        transfer(true);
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
        link::setActiveLink(nullptr);
    }

    QTemporaryDir dir;
    QString dbPath;
    HeadlessUiHost host;
    Ledger ledger;
};

TEST_P(WbFaultSearch, EveryValueIsTheIndicatorsOrWithdrawn)
{
    const Chunk chunk = GetParam();
    std::vector<quint64> seeds;
    if (chunk.index == 0)
        for (const quint64 seed : kRegressionSeeds)
            if (seed != 0)
                seeds.push_back(seed);
    for (int i = chunk.index; i < schedulesPerLine(); i += kChunksPerLine)
        seeds.push_back(quint64(i) + 1);
    for (const quint64 seed : seeds) {
        runSchedule(seed);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

std::vector<Chunk> chunks()
{
    std::vector<Chunk> list;
    for (Line line : {Line::Tcp, Line::Pty})
        for (int i = 0; i < kChunksPerLine; ++i)
            list.push_back({line, i});
    return list;
}

INSTANTIATE_TEST_SUITE_P(Search, WbFaultSearch, ::testing::ValuesIn(chunks()), chunkName);

} // namespace
} // namespace sv::test
