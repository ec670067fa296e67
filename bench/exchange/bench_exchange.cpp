// Export of 1 000 stored configurations into a new transfer file (out of a store of 1 000, of 5 000
// and of 100 000), and the import of a transfer file of 1 000 and of 10 000 into a new installation,
// through the program's copy engine: configurations go in by groups into batches that are
// committed together, and each one is on the disk whole or not at all.
//
// Each case runs beside its reference, in the same run and on the same files: the same
// configurations copied by one plain INSERT ... SELECT per table in a single transaction (the least
// any copy of those rows can cost; like the engine, it opens the second file and commits only the
// file it writes). The report ends with each case's time as a ratio to its reference (aim: at
// most 3). The saves print `ratio_vs_save_alone`: a save that also writes the replica against the
// same save without it (aim: about 2, the replica's own write, since the replica stays open between
// saves).
#include "bench/RatioReporter.h"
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

#include <map>
#include <memory>

namespace {

constexpr int kConfigurations = 1000;
constexpr double kAim = 3.0;
constexpr int kRounds = 3;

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

QString templatePath()
{
    return QStringLiteral(SURTAVEL_RUNTIME_DIR "/Resources/Surtavel.mdb");
}

QString freshCopy(const QString &folder, const QString &name, const QString &source)
{
    const QString path = QDir(folder).filePath(name);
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

// The reference: the second file attached, the chosen configurations copied from `source` to
// `target` by one INSERT ... SELECT per table in one deferred transaction, the file detached.
void bulkCopy(sv::db::Database &db, const QString &second, const QString &source, const QString &target,
              const QStringList &keys)
{
    db.attach(second, QStringLiteral("transfer"));
    db.execScript(QStringLiteral("BEGIN"));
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
    db.execScript(QStringLiteral("COMMIT"));
    insert = {};
    db.detach(QStringLiteral("transfer"));
}

// A database of `stored` configurations, made once per process and shared by a case and its
// reference.
struct Store {
    QTemporaryDir dir;
    QString live;
    QStringList keys;
};

const Store &storeOf(int stored)
{
    static std::map<int, std::unique_ptr<Store>> stores;
    auto &made = stores[stored];
    if (!made) {
        app();
        sv::setProgramFolder(QStringLiteral(SURTAVEL_RUNTIME_DIR));
        made = std::make_unique<Store>();
        made->live = freshCopy(made->dir.path(), QStringLiteral("Surtavel.mdb"), templatePath());
        auto db = sv::db::Database::open(made->live);
        made->keys = fill(db, stored);
    }
    return *made;
}

// A transfer file that holds the `count` configurations of storeOf(count), made once per process.
const QString &transferOf(int count)
{
    static std::map<int, QString> files;
    QString &path = files[count];
    if (path.isEmpty()) {
        const Store &store = storeOf(count);
        path = QDir(store.dir.path()).filePath(QStringLiteral("Transfer_Surtavel.mdb"));
        sv::createTransferFile(path);
        auto db = sv::db::Database::open(store.live);
        bulkCopy(db, path, QStringLiteral("main"), QStringLiteral("transfer"), store.keys);
    }
    return path;
}

enum class Copier { Engine, BulkCopy };

// One copy of the chosen configurations between the live database and the transfer file, by the
// program's exchange or by the bulk copy it is measured against; false when the exchange fell short.
bool copyChosen(Copier copier, sv::db::Database &live, const QString &transfer,
                sv::ExchangeDirection direction, const QStringList &chosen)
{
    if (copier == Copier::BulkCopy) {
        const bool exporting = direction == sv::ExchangeDirection::Export;
        bulkCopy(live, transfer, exporting ? QStringLiteral("main") : QStringLiteral("transfer"),
                 exporting ? QStringLiteral("transfer") : QStringLiteral("main"), chosen);
        return true;
    }
    return sv::CopyConfigurations(live, transfer, direction, chosen).copied == chosen.size();
}

// Times one copy per round with everything around it (a fresh target, the opened program database)
// outside the timing.
template <typename Prepare, typename Copy> void timeRounds(benchmark::State &st, Prepare prepare, Copy copy)
{
    for (auto _ : st) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        if (!copy()) {
            st.SkipWithError("not every configuration was copied");
            break;
        }
        st.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

// Exports kConfigurations of `stored` (every n-th) into a fresh transfer file per round.
void exportOf(benchmark::State &st, int stored, Copier copier)
{
    const Store &store = storeOf(stored);
    sv::resetSharedState();
    auto &live = sv::state().gconDB;
    live = sv::db::Database::open(store.live);
    QStringList chosen;
    for (int i = 0; i < store.keys.size(); i += stored / kConfigurations)
        chosen << store.keys.at(i);
    const QString transfer = QDir(store.dir.path()).filePath(QStringLiteral("Export.mdb"));
    timeRounds(
        st, [&] { sv::createTransferFile(transfer); },
        [&] { return copyChosen(copier, live, transfer, sv::ExchangeDirection::Export, chosen); });
    st.SetItemsProcessed(st.iterations() * kConfigurations);
    sv::resetSharedState();
}

// Imports every configuration of a transfer file of `count` into a fresh installation per round.
void importOf(benchmark::State &st, int count, Copier copier)
{
    const QString &transfer = transferOf(count);
    const QStringList &keys = storeOf(count).keys;
    QTemporaryDir here;
    sv::resetSharedState();
    auto &live = sv::state().gconDB;
    timeRounds(
        st,
        [&] {
            live.close();
            live =
                sv::db::Database::open(freshCopy(here.path(), QStringLiteral("Other.mdb"), templatePath()));
        },
        [&] { return copyChosen(copier, live, transfer, sv::ExchangeDirection::Import, keys); });
    st.SetItemsProcessed(st.iterations() * count);
    sv::resetSharedState();
}

// Each reference right before its case, so both meet the disk in the same state.
#define EXCHANGE_CASE(name, body)                                                                            \
    void BM_BulkCopy_##name(benchmark::State &st)                                                            \
    {                                                                                                        \
        body(st, Copier::BulkCopy);                                                                          \
    }                                                                                                        \
    BENCHMARK(BM_BulkCopy_##name)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();      \
    void BM_##name(benchmark::State &st)                                                                     \
    {                                                                                                        \
        body(st, Copier::Engine);                                                                            \
    }                                                                                                        \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

void export1000(benchmark::State &st, Copier c)
{
    exportOf(st, kConfigurations, c);
}
void export1000Of5000(benchmark::State &st, Copier c)
{
    exportOf(st, 5 * kConfigurations, c);
}
void export1000Of100000(benchmark::State &st, Copier c)
{
    exportOf(st, 100 * kConfigurations, c);
}
void import1000(benchmark::State &st, Copier c)
{
    importOf(st, kConfigurations, c);
}
void import10000(benchmark::State &st, Copier c)
{
    importOf(st, 10 * kConfigurations, c);
}

EXCHANGE_CASE(Export1000, export1000)
EXCHANGE_CASE(Export1000Of5000, export1000Of5000)
EXCHANGE_CASE(Export1000Of100000, export1000Of100000)
EXCHANGE_CASE(Import1000, import1000)
EXCHANGE_CASE(Import10000, import10000)

const char *const kCases[] = {"Export1000", "Export1000Of5000", "Export1000Of100000", "Import1000",
                              "Import10000"};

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
    app();
    QTemporaryDir here;
    sv::resetSharedState();
    sv::setProgramFolder(QStringLiteral(SURTAVEL_RUNTIME_DIR));
    sv::state().gconDB =
        sv::db::Database::open(freshCopy(here.path(), QStringLiteral("Surtavel.mdb"), templatePath()));
    sv::setUiHost(&silentHost());
    auto &s = sv::state();
    s.gintIndicatorID = 1;
    s.gstrFirmware = QStringLiteral("10131");
    s.gstrReplicaPath = freshCopy(here.path(), QStringLiteral("Replica.mdb"), templatePath());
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
    sv::resetSharedState();
}
BENCHMARK(BM_SaveWithReplica)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char **argv)
{
    sv::bench::RatioReporter reporter;
    for (const char *name : kCases) {
        const std::string suffix = "/iterations:" + std::to_string(kRounds) + "/manual_time";
        reporter.addRatio(std::string("BM_") + name + suffix, std::string("BM_BulkCopy_") + name + suffix,
                          kAim);
    }
    return sv::bench::runWithRatios(argc, argv, reporter);
}
