// A save, an export, an import and a delete killed (SIGKILL) at many points leave every stored
// configuration whole: after each kill the files pass the engine's integrity check, every
// configuration has exactly one row in each area table its model saves (and no area row is left
// without its configuration), and every configuration the worker had reported as committed is
// there. The worker tells each step on a line of its own (fault_worker.cpp), and the kills come
// after counted steps, not after fixed times, so the same points are reached on a machine of any
// speed: before the first configuration, inside the first batch, right after a commit, inside a
// later batch, and far into a long run.
#include "core/ConfigDatabase.h"
#include "core/db/Database.h"
#include "tests/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace sv;

namespace {

QString workerPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fault_worker");
}

// Only a worker that hangs runs into this; the kills never wait for a time.
constexpr int kSilenceMs = 60000;

// Every configuration of the file is whole; returns how many there are.
int expectWhole(const QString &path, const std::string &what)
{
    auto d = db::Database::open(path);
    EXPECT_EQ(d.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << what;
    int configurations = 0;
    auto headers = d.prepare(QStringLiteral("SELECT Konfig_ID, Indicator_ID FROM tblKonfigurationen"));
    while (headers.next()) {
        ++configurations;
        const QString id = headers.value(0).toString();
        const int model = headers.value(1).toInt();
        for (const AreaTable *area : areaTablesForModel(model))
            EXPECT_EQ(
                d.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Konfig_ID = ?").arg(area->table), id)
                    .toInt(),
                1)
                << what << ": " << id.toStdString() << " in " << area->table.toStdString();
    }
    for (const AreaTable &area : areaTables())
        EXPECT_EQ(
            d.scalar(QStringLiteral(
                         "SELECT count(*) FROM %1 a WHERE NOT EXISTS (SELECT 1 FROM tblKonfigurationen k "
                         "WHERE k.Konfig_ID = a.Konfig_ID)")
                         .arg(area.table))
                .toInt(),
            0)
            << what << ": rows without their configuration in " << area.table.toStdString();
    return configurations;
}

void expectStored(const QString &path, const QSet<QString> &keys, const std::string &what)
{
    auto d = db::Database::open(path);
    for (const QString &key : keys)
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM tblKonfigurationen WHERE Konfig_ID = ?"), key)
                      .toInt(),
                  1)
            << what << ": " << key.toStdString() << " was reported committed";
}

// A worker process read line by line.
class Worker {
public:
    explicit Worker(const QStringList &args)
    {
        m_process.start(workerPath(), args);
        m_ready = next() == QStringLiteral("ready");
    }
    ~Worker() { kill(); }

    bool ready() const { return m_ready; }

    // Reads the worker's lines until `count` more of them begin with `kind`; false when the worker
    // ended or fell silent first.
    bool waitFor(const QString &kind, int count)
    {
        while (count > 0) {
            const QString line = next();
            if (line.isNull())
                return false;
            if (line.startsWith(kind + QLatin1Char(' ')))
                --count;
        }
        return true;
    }

    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill(); // SIGKILL
        m_process.waitForFinished(kSilenceMs);
        // What it had said before it died counts as well.
        while (!next(0).isNull()) {
        }
    }

    // The configurations it has reported as on the disk.
    const QSet<QString> &committed() const { return m_committed; }
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QString next(int waitMs = kSilenceMs)
    {
        while (!m_process.canReadLine()) {
            if (waitMs == 0 || m_process.state() == QProcess::NotRunning ||
                !m_process.waitForReadyRead(waitMs))
                return {};
        }
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        if (line.startsWith(QLatin1String("committed ")))
            m_committed.insert(line.mid(10));
        return line;
    }

    QProcess m_process;
    bool m_ready = false;
    QSet<QString> m_committed;
};

// One kill: the worker is killed once these steps have been reported, one after the other.
struct Step {
    const char *kind; // "stored", "committed" or "deleted"
    int count;
};
struct KillPoint {
    const char *name;
    std::vector<Step> steps;
};

struct KillCase {
    const char *mode;
    std::vector<KillPoint> points;
};

void PrintTo(const KillCase &c, std::ostream *os)
{
    *os << c.mode;
}

// The worker's batches hold 4 configurations; the seed stores 15.
const std::vector<KillPoint> exchangePoints = {
    {"before the first configuration", {}},
    {"inside the first batch", {{"stored", 1}}},
    {"at the end of the first batch", {{"stored", 4}}},
    {"right after the first commit", {{"committed", 1}}},
    {"inside the second batch", {{"committed", 4}, {"stored", 2}}},
    {"after a few commits", {{"committed", 9}}},
    {"far into a long run", {{"stored", 40}}},
    {"inside a late batch", {{"committed", 45}, {"stored", 1}}},
};
const std::vector<KillPoint> savePoints = {
    {"before the first save", {}},
    {"after the first save", {{"committed", 1}}},
    {"after a few saves", {{"committed", 3}}},
    {"far into a long run", {{"committed", 25}}},
};
const std::vector<KillPoint> deletePoints = {
    {"before the first delete", {}},
    {"after the first delete", {{"deleted", 1}}},
    {"after the first save again", {{"committed", 1}}},
    {"far into a long run", {{"deleted", 12}, {"committed", 3}}},
};

class KillDuringWrites : public ::testing::TestWithParam<KillCase> {};

} // namespace

TEST_P(KillDuringWrites, EveryStoredConfigurationStaysWhole)
{
    const QString mode = QString::fromLatin1(GetParam().mode);
    QTemporaryDir dir;
    const QString live = dir.filePath(QStringLiteral("Surtavel.mdb"));
    const QString transfer = dir.filePath(QStringLiteral("Transfer_Surtavel.mdb"));
    ASSERT_TRUE(QFile::copy(test::templatePath(), live));
    ASSERT_TRUE(QFile::copy(test::transferTemplatePath(), transfer));
    for (const QString &file : {live, transfer})
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const bool import = mode == QLatin1String("import");
    const bool exchange = import || mode == QLatin1String("export");
    if (exchange || mode == QLatin1String("delete")) {
        // Something to copy or delete: configurations stored by the save worker.
        Worker seed({QStringLiteral("save"), import ? transfer : live});
        ASSERT_TRUE(seed.ready()) << seed.errors().toStdString();
        ASSERT_TRUE(seed.waitFor(QStringLiteral("committed"), 15)) << seed.errors().toStdString();
    }
    // Where the worker's writes go.
    const QString target = mode == QLatin1String("export") ? transfer : live;

    int stored = 0, copied = 0;
    for (const KillPoint &point : GetParam().points) {
        const std::string what = mode.toStdString() + " killed " + point.name;
        Worker worker({mode, live, transfer});
        ASSERT_TRUE(worker.ready()) << what << ": " << worker.errors().toStdString();
        for (const Step &step : point.steps)
            ASSERT_TRUE(worker.waitFor(QString::fromLatin1(step.kind), step.count))
                << what << ": the worker stopped before it got there. " << worker.errors().toStdString();
        worker.kill();
        stored = expectWhole(live, what);
        copied = expectWhole(transfer, what + " (transfer)");
        // A delete may have taken a configuration away after it was reported saved.
        if (mode != QLatin1String("delete"))
            expectStored(target, worker.committed(), what);
        if (::testing::Test::HasFailure())
            break;
    }
    // The workers did write: the runs were killed in the middle of real work.
    const int special = 8; // factory defaults and working copy of four models
    if (mode == QLatin1String("save") || import) {
        EXPECT_GT(stored, special);
    } else if (mode == QLatin1String("export")) {
        EXPECT_GT(copied, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, KillDuringWrites,
                         ::testing::Values(KillCase{"save", savePoints}, KillCase{"export", exchangePoints},
                                           KillCase{"import", exchangePoints},
                                           KillCase{"delete", deletePoints}),
                         [](const ::testing::TestParamInfo<KillCase> &info) {
                             return std::string(info.param.mode);
                         });
