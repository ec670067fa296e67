// How long the load dialog takes with a large store: 10 000 and 100 000 stored configurations of one
// model, each built once in its own temporary copy of the template. Opening the dialog, listing,
// a search and a header sort must stay well below what a technician notices, and the dialog must
// not hold the whole store in memory.
//
// Every benchmark prints `ratio_vs_bare_select`: its time per round against a bare
// `SELECT <list columns> FROM tblKonfigurationen WHERE Indicator_ID = ?` stepped over every row of
// the same file, measured in the same run just before it. The open of the dialog also prints
// `rss_growth_MB`, the growth of the resident memory while one dialog is open (VmRSS of
// /proc/self/status before and after, freed heap handed back first). Aim at 100 000: dialog open
// at most 300 ms and at most 60 MB more.
#include "bench/ProcessMemory.h"
#include "core/ConfigDatabase.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "store/ConfigList.h"
#include "store/frmExportImport.h"
#include "store/frmKonfigurationLaden.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include <malloc.h>

namespace {

sv::HeadlessUiHost host;
QTemporaryDir *workDir = nullptr;
std::map<int, QString> stores; // configurations -> file
int openStore = 0;

QString buildStore(int configurations)
{
    const QString path =
        QDir(workDir->path()).filePath(QStringLiteral("Surtavel_%1.mdb").arg(configurations));
    QFile::copy(QStringLiteral(SURTAVEL_RUNTIME_DIR "/Resources/Surtavel.mdb"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto db = sv::db::Database::open(path);
    const QStringList editors{QStringLiteral("Anna"), QStringLiteral("Bernd"), QStringLiteral("Müller"),
                              QStringLiteral("O'Brien")};
    sv::db::Transaction tx(db);
    auto st = db.prepare(QStringLiteral("INSERT INTO tblKonfigurationen (Konfig_ID, Indicator_ID, "
                                        "Name, Fabrik_Nr, Datum_2, Datum_1, Bearbeiter, "
                                        "Vorgang, Bemerkungen, Platinen_ID, Firmware, Schreibschutz, "
                                        "Freigabe, Original, ProgrammVersion, USER_ID, "
                                        "PC_ID) VALUES (?, 1, 'Tolva', ?, ?, ?, ?, 'Eichung', ?, ?, "
                                        "'V1.23', ?, 0, 0, '2.0.1', 'user', 'pc')"));
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0, 0));
    for (int i = 0; i < configurations; ++i) {
        const QString nr = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        const QDateTime date = start.addSecs(qint64(i) * 3607);
        st.reset();
        st.bindAll(sv::KonfigId(1, nr, date), nr, sv::SqlDateFormat(date), sv::SqlDateFormat(date),
                   editors.at(i % editors.size()), QStringLiteral("Waage %1").arg(i), nr, i % 2 ? -1 : 0);
        st.exec();
    }
    tx.commit();
    return path;
}

// Makes the store of `configurations` the program's connection (opened outside the timing).
void useStore(int configurations)
{
    if (openStore == configurations)
        return;
    auto &s = sv::state();
    s.gconDB.close();
    s.gconDB = sv::db::Database::open(stores.at(configurations));
    openStore = configurations;
}

// The reference: every listed column of every row of the model, stepped through and dropped.
double bareSelectMs()
{
    auto st =
        sv::state().gconDB.prepare(QStringLiteral("SELECT %1 FROM tblKonfigurationen WHERE Indicator_ID = ?")
                                       .arg(sv::configColumnNames().join(QStringLiteral(", "))));
    QElapsedTimer timer;
    timer.start();
    st.bind(1, 1);
    qint64 rows = 0;
    while (st.next())
        ++rows;
    benchmark::DoNotOptimize(rows);
    return double(timer.nsecsElapsed()) / 1e6;
}

double residentMb()
{
    return sv::bench::statusMb("VmRSS");
}

// Runs `round` per benchmark iteration and reports its mean time against the reference.
template <typename Round> void timedRounds(benchmark::State &state, Round round)
{
    useStore(int(state.range(0)));
    const double reference = bareSelectMs();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        round();
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["bare_select_ms"] = reference;
    state.counters["ratio_vs_bare_select"] = total / double(state.iterations()) / reference;
}

void BM_OpenLoadDialog(benchmark::State &state)
{
    double growth = 0;
    timedRounds(state, [&growth] {
        malloc_trim(0);
        const double before = residentMb();
        sv::frmKonfigurationLaden dialog;
        benchmark::DoNotOptimize(dialog.listModel()->rowCount());
        growth = std::max(growth, residentMb() - before);
    });
    state.counters["rss_growth_MB"] = growth;
}
BENCHMARK(BM_OpenLoadDialog)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The export dialog lists the same configurations (every one of the model, marked by a click).
void BM_OpenExportDialog(benchmark::State &state)
{
    double growth = 0;
    sv::state().gbytExImMode = sv::ExImExportFile;
    timedRounds(state, [&growth] {
        malloc_trim(0);
        const double before = residentMb();
        sv::frmExportImport dialog;
        dialog.listModel()->setAllMarked(true);
        benchmark::DoNotOptimize(dialog.listModel()->markedRows().size());
        growth = std::max(growth, residentMb() - before);
    });
    state.counters["rss_growth_MB"] = growth;
}
BENCHMARK(BM_OpenExportDialog)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The dialog shown on screen: open, laid out and painted once.
void BM_ShowLoadDialog(benchmark::State &state)
{
    timedRounds(state, [] {
        sv::frmKonfigurationLaden dialog;
        dialog.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.grab());
    });
}
BENCHMARK(BM_ShowLoadDialog)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ListAll(benchmark::State &state)
{
    sv::ConfigListModel model;
    sv::ConfigSearch all;
    all.model = 1;
    timedRounds(state, [&] {
        model.search(sv::state().gconDB, all);
        benchmark::DoNotOptimize(model.rowCount());
    });
}
BENCHMARK(BM_ListAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What a user scrolling through the list costs: one screen of rows (40) at a random place, every
// column's text.
void BM_ShowScreenAtRandomPlace(benchmark::State &state)
{
    sv::ConfigListModel model;
    sv::ConfigSearch all;
    all.model = 1;
    useStore(int(state.range(0)));
    model.search(sv::state().gconDB, all);
    QRandomGenerator random(7);
    timedRounds(state, [&] {
        const int first = random.bounded(model.rowCount() - 40);
        for (int r = first; r < first + 40; ++r)
            for (int c = 0; c < sv::ConfigColumnCount; ++c)
                benchmark::DoNotOptimize(model.data(model.index(r, c)));
    });
}
BENCHMARK(BM_ShowScreenAtRandomPlace)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SearchEditor(benchmark::State &state)
{
    sv::ConfigListModel model;
    sv::ConfigSearch search;
    search.model = 1;
    search.filtered = true;
    search.column1 = sv::ColBearbeiter;
    search.text1 = QStringLiteral("ül");
    timedRounds(state, [&] {
        model.search(sv::state().gconDB, search);
        benchmark::DoNotOptimize(model.rowCount());
    });
}
BENCHMARK(BM_SearchEditor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SearchDateOrRemarks(benchmark::State &state)
{
    sv::ConfigListModel model;
    sv::ConfigSearch search;
    search.model = 1;
    search.filtered = true;
    search.column1 = sv::ColDatum2;
    search.text1 = QStringLiteral(".03.2021");
    search.column2 = sv::ColBemerkungen;
    search.text2 = QStringLiteral("99");
    search.orJoin = true;
    timedRounds(state, [&] {
        model.search(sv::state().gconDB, search);
        benchmark::DoNotOptimize(model.rowCount());
    });
}
BENCHMARK(BM_SearchDateOrRemarks)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SortByEditor(benchmark::State &state)
{
    sv::ConfigListModel model;
    sv::ConfigSearch all;
    all.model = 1;
    useStore(int(state.range(0)));
    model.search(sv::state().gconDB, all);
    bool ascending = true;
    timedRounds(state, [&] {
        model.sort(sv::ColBearbeiter, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    });
}
BENCHMARK(BM_SortByEditor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SortByDate(benchmark::State &state)
{
    sv::ConfigListModel model;
    sv::ConfigSearch all;
    all.model = 1;
    useStore(int(state.range(0)));
    model.search(sv::state().gconDB, all);
    bool ascending = false;
    timedRounds(state, [&] {
        model.sort(sv::ColDatum2, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    });
}
BENCHMARK(BM_SortByDate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    workDir = &dir;
    sv::SettingsStore::setLocation(dir.path() + QStringLiteral("/settings"));
    auto &s = sv::state();
    s.gintIndicatorID = 1;
    s.gintLanguageNr = 0;
    sv::setUiHost(&host);
    for (int n : {10000, 100000})
        stores[n] = buildStore(n);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    s.gconDB.close();
    sv::setUiHost(nullptr);
    return 0;
}
