// Export of 1 000 stored configurations into a new transfer file (out of a store of 1 000, of 5 000
// and of 100 000), their import into another installation, and the import of a transfer file of
// 10 000: each configuration is one transaction of a header row and its area rows, found by the
// Konfig_ID index of every area table. Without the index the export of 1 000 out of 5 000 reads
// every area table once per configuration (tens of seconds); with it the run takes a few seconds.
//
// The copies print `ratio_vs_bulk_copy`: their time against the same rows copied by one plain
// INSERT ... SELECT per table in a single transaction, measured in the same run (the least any
// copy of those rows can cost). The saves print `ratio_vs_save_alone`: a save that also writes the
// replica against the same save without it (aim: about 2, the replica's own write, since the
// replica stays open between saves).
#include "core/ConfigDatabase.h"
#include "core/ConfigSave.h"
#include "core/Exchange.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/UiHost.h"
#include "core/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kConfigurations = 1000;

sv::HeadlessUiHost &silentHost()
{
    static sv::HeadlessUiHost host;
    return host;
}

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
    auto header = db.prepare(
        QStringLiteral("INSERT INTO tblKonfigurationen (Konfig_ID, Indicator_ID, Name, Fabrik_Nr, Datum_2, "
                       "Datum_1, Bearbeiter) VALUES (?, 1, 'Tolva', ?, ?, ?, 'Bench')"));
    std::vector<sv::db::Statement> areas;
    for (const auto *area : sv::areaTablesForModel(1))
        areas.push_back(db.prepare(
            QStringLiteral("INSERT INTO %1 (Konfig_ID, IndicatorID, Fabrik_Nr, konDate) VALUES (?, 1, ?, ?)")
                .arg(sv::db::quotedIdentifier(area->table))));
    for (int i = 0; i < count; ++i) {
        const QString fabrikNr = QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        const QDateTime date = base.addSecs(i);
        const QString key = sv::KonfigId(1, fabrikNr, date);
        header.reset();
        header.bindAll(key, fabrikNr, date, date);
        header.exec();
        for (auto &area : areas) {
            area.reset();
            area.bindAll(key, fabrikNr, date);
            area.exec();
        }
        keys << key;
    }
    tx.commit();
    return keys;
}

// The reference: the same configurations copied from `source` to `target` (schemas of `db`) by one
// INSERT ... SELECT per table, in one transaction.
double bulkCopyMs(sv::db::Database &db, const QString &source, const QString &target, const QStringList &keys)
{
    QElapsedTimer timer;
    timer.start();
    sv::db::Transaction tx(db);
    db.execScript(QStringLiteral(
        "CREATE TEMP TABLE IF NOT EXISTS benchKeys (k TEXT PRIMARY KEY); DELETE FROM benchKeys;"));
    auto insert = db.prepare(QStringLiteral("INSERT INTO benchKeys VALUES (?)"));
    for (const QString &key : keys) {
        insert.reset();
        insert.bind(1, key);
        insert.exec();
    }
    QStringList tables{QStringLiteral("tblKonfigurationen")};
    for (const auto *area : sv::areaTablesForModel(1))
        tables << area->table;
    for (const QString &table : tables) {
        QStringList columns;
        for (const auto &c : db.columns(table, target))
            columns << sv::db::quotedIdentifier(c.name);
        const QString list = columns.join(QStringLiteral(", "));
        db.run(QStringLiteral(
                   "INSERT INTO %1.%2 (%3) SELECT %3 FROM %4.%2 WHERE Konfig_ID IN (SELECT k FROM benchKeys)")
                   .arg(sv::db::quotedIdentifier(target), sv::db::quotedIdentifier(table), list,
                        sv::db::quotedIdentifier(source)));
    }
    tx.commit();
    return double(timer.nsecsElapsed()) / 1e6;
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
    auto &live = sv::state().gconDB;

    sv::createTransferFile(transfer);
    live.attach(transfer, QStringLiteral("bench"));
    const double reference = bulkCopyMs(live, QStringLiteral("main"), QStringLiteral("bench"), chosen);
    live.detach(QStringLiteral("bench"));

    double total = 0;
    for (auto _ : st) {
        st.PauseTiming();
        sv::createTransferFile(transfer);
        st.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const auto r = sv::CopyConfigurations(live, transfer, sv::ExchangeDirection::Export, chosen);
        total += double(timer.nsecsElapsed()) / 1e6;
        if (r.copied != kConfigurations)
            st.SkipWithError("not every configuration was exported");
    }
    st.SetItemsProcessed(st.iterations() * kConfigurations);
    st.counters["bulk_copy_ms"] = reference;
    st.counters["ratio_vs_bulk_copy"] = total / double(st.iterations()) / reference;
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

void BM_Export1000Of100000(benchmark::State &st)
{
    exportFrom(st, 100 * kConfigurations);
}
BENCHMARK(BM_Export1000Of100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Imports every configuration of a transfer file of `count` into a fresh installation per round.
void importOf(benchmark::State &st, int count)
{
    Installation here(count);
    const QString transfer = QDir(here.dir.path()).filePath(QStringLiteral("Transfer_Surtavel.mdb"));
    sv::createTransferFile(transfer);
    sv::CopyConfigurations(sv::state().gconDB, transfer, sv::ExchangeDirection::Export, here.keys);
    const QString templatePath = QStringLiteral(SURTAVEL_RUNTIME_DIR "/Resources/Surtavel.mdb");
    const auto freshInstallation = [&] {
        sv::state().gconDB.close();
        sv::state().gconDB =
            sv::db::Database::open(freshCopy(here.dir, QStringLiteral("Other.mdb"), templatePath));
    };

    freshInstallation();
    auto &live = sv::state().gconDB;
    live.attach(transfer, QStringLiteral("bench"));
    const double reference = bulkCopyMs(live, QStringLiteral("bench"), QStringLiteral("main"), here.keys);
    live.detach(QStringLiteral("bench"));

    double total = 0;
    for (auto _ : st) {
        st.PauseTiming();
        // Another installation, fresh for every round.
        freshInstallation();
        st.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const auto r =
            sv::CopyConfigurations(sv::state().gconDB, transfer, sv::ExchangeDirection::Import, here.keys);
        total += double(timer.nsecsElapsed()) / 1e6;
        if (r.copied != count)
            st.SkipWithError("not every configuration was imported");
    }
    st.SetItemsProcessed(st.iterations() * count);
    st.counters["bulk_copy_ms"] = reference;
    st.counters["ratio_vs_bulk_copy"] = total / double(st.iterations()) / reference;
}

void BM_Import1000(benchmark::State &st)
{
    importOf(st, kConfigurations);
}
BENCHMARK(BM_Import1000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Import10000(benchmark::State &st)
{
    importOf(st, 10 * kConfigurations);
}
BENCHMARK(BM_Import10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One configuration of model 1 saved as a new one, with and without the replica; the first save
// (which opens the replica) is outside the timing.
double saveMs(int round, bool replicate)
{
    sv::ConfigSaveRequest request;
    request.fabrikNr = QStringLiteral("%1").arg(round % 1000000, 6, 10, QLatin1Char('0'));
    request.saveDate = QStringLiteral("2025/01/01 10:%1:%2")
                           .arg(round / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(round % 60, 2, 10, QLatin1Char('0'));
    request.creationDate = request.saveDate;
    request.platinenNr = QStringLiteral("004711");
    request.bearbeiter = QStringLiteral("Bench");
    request.replicate = replicate ? 1 : 0;
    QElapsedTimer timer;
    timer.start();
    const auto result = sv::Config_Save(request);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!result.ok || (replicate && !result.replicaOk))
        return -1;
    return ms;
}

// Arg 0: no replica; 1: with the replica, kept open between saves; 2: with the replica opened for
// every save, as the program did before it kept the connection.
void BM_SaveWithReplica(benchmark::State &st)
{
    Installation here(0);
    sv::setUiHost(&silentHost());
    auto &s = sv::state();
    s.gintIndicatorID = 1;
    s.gstrFirmware = QStringLiteral("10131");
    s.gstrReplicaPath = freshCopy(here.dir, QStringLiteral("Replica.mdb"),
                                  QStringLiteral(SURTAVEL_RUNTIME_DIR "/Resources/Surtavel.mdb"));
    const int mode = int(st.range(0));
    int round = 0;
    // The reference, in the same run: saves without the replica, after a few to warm up.
    constexpr int kReferenceRounds = 40;
    for (int i = 0; i < 5; ++i)
        saveMs(++round, false);
    double alone = 0;
    for (int i = 0; i < kReferenceRounds; ++i)
        alone += saveMs(++round, false);
    alone /= kReferenceRounds;
    saveMs(++round, mode != 0); // opens the replica
    double total = 0;
    for (auto _ : st) {
        if (mode == 2)
            s.gconReplica.close();
        const double ms = saveMs(++round, mode != 0);
        if (ms < 0) {
            st.SkipWithError("the save failed");
            break;
        }
        total += ms;
    }
    st.counters["save_alone_ms"] = alone;
    st.counters["ratio_vs_save_alone"] = total / double(st.iterations()) / alone;
    sv::setUiHost(nullptr);
}
BENCHMARK(BM_SaveWithReplica)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
