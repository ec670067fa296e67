// Export of 1 000 stored configurations into a new transfer file (out of a store of 1 000 and out of
// one of 5 000), and their import into another installation: each configuration is one transaction
// of a header row and its area rows, found by the Konfig_ID index of every area table. Without the
// index the export of 1 000 out of 5 000 reads every area table once per configuration (tens of
// seconds); with it the run takes a few seconds.
#include "core/ConfigDatabase.h"
#include "core/Exchange.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kConfigurations = 1000;

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_exchange";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

QString freshCopy(const QTemporaryDir &dir, const QString &name, const QString &source)
{
    const QString path = QDir(dir.path()).filePath(name);
    QFile::remove(path);
    QFile::copy(source, path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Stores `count` configurations of model 1 straight into the file, in one transaction.
QStringList fill(sv::db::Database &db, int count)
{
    QStringList keys;
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0, 0));
    sv::db::Transaction tx(db);
    for (int i = 0; i < count; ++i) {
        const QString fabrikNr = QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        const QDateTime date = base.addSecs(i);
        const QString key = sv::KonfigId(1, fabrikNr, date);
        db.run(QStringLiteral(
                   "INSERT INTO tblKonfigurationen (Konfig_ID, Indicator_ID, Name, Fabrik_Nr, Datum_2, "
                   "Datum_1, Bearbeiter) VALUES (?, 1, 'Tolva', ?, ?, ?, 'Bench')"),
               key, fabrikNr, date, date);
        for (const auto *area : sv::areaTablesForModel(1))
            db.run(QStringLiteral(
                       "INSERT INTO %1 (Konfig_ID, IndicatorID, Fabrik_Nr, konDate) VALUES (?, 1, ?, ?)")
                       .arg(sv::db::quotedIdentifier(area->table)),
                   key, fabrikNr, date);
        keys << key;
    }
    tx.commit();
    return keys;
}

struct Installation {
    QTemporaryDir dir;
    QString live;
    QStringList keys;
    explicit Installation(int stored = kConfigurations)
    {
        app();
        sv::resetSharedState();
        sv::setProgramFolder(QStringLiteral(SURTAVEL_RUNTIME_DIR));
        live = freshCopy(dir, QStringLiteral("Surtavel.mdb"),
                         QStringLiteral(SURTAVEL_RUNTIME_DIR "/Resources/Surtavel.mdb"));
        sv::state().gconDB = sv::db::Database::open(live);
        keys = fill(sv::state().gconDB, stored);
    }
    ~Installation() { sv::resetSharedState(); }
};

// Exports kConfigurations of the stored ones (every n-th) into a fresh transfer file per round.
void exportFrom(benchmark::State &st, int stored)
{
    Installation here(stored);
    QStringList chosen;
    const int step = stored / kConfigurations;
    for (int i = 0; i < here.keys.size(); i += step)
        chosen << here.keys.at(i);
    const QString transfer = QDir(here.dir.path()).filePath(QStringLiteral("Transfer_Surtavel.mdb"));
    for (auto _ : st) {
        st.PauseTiming();
        sv::createTransferFile(transfer);
        st.ResumeTiming();
        const auto r =
            sv::CopyConfigurations(sv::state().gconDB, transfer, sv::ExchangeDirection::Export, chosen);
        if (r.copied != kConfigurations)
            st.SkipWithError("not every configuration was exported");
    }
    st.SetItemsProcessed(st.iterations() * kConfigurations);
}

void BM_Export1000(benchmark::State &st)
{
    exportFrom(st, kConfigurations);
}
BENCHMARK(BM_Export1000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Export1000Of5000(benchmark::State &st)
{
    exportFrom(st, 5 * kConfigurations);
}
BENCHMARK(BM_Export1000Of5000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Import1000(benchmark::State &st)
{
    Installation here;
    const QString transfer = QDir(here.dir.path()).filePath(QStringLiteral("Transfer_Surtavel.mdb"));
    sv::createTransferFile(transfer);
    sv::CopyConfigurations(sv::state().gconDB, transfer, sv::ExchangeDirection::Export, here.keys);
    for (auto _ : st) {
        st.PauseTiming();
        // Another installation, fresh for every round.
        sv::state().gconDB.close();
        sv::state().gconDB =
            sv::db::Database::open(freshCopy(here.dir, QStringLiteral("Other.mdb"),
                                             QStringLiteral(SURTAVEL_RUNTIME_DIR "/Resources/Surtavel.mdb")));
        st.ResumeTiming();
        const auto r =
            sv::CopyConfigurations(sv::state().gconDB, transfer, sv::ExchangeDirection::Import, here.keys);
        if (r.copied != kConfigurations)
            st.SkipWithError("not every configuration was imported");
    }
    st.SetItemsProcessed(st.iterations() * kConfigurations);
}
BENCHMARK(BM_Import1000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
