// How long the load dialog takes with a large store: 10 000 stored configurations of one model,
// built once in a temporary copy of the template. Opening the dialog, a search and a header sort
// must stay well below what a technician notices.
#include "core/ConfigDatabase.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "store/ConfigList.h"
#include "store/frmKonfigurationLaden.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kConfigurations = 10000;

sv::HeadlessUiHost host;

// The template with kConfigurations header rows of model 1, opened as the program's connection.
void prepareStore(const QTemporaryDir &dir)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Surtavel.mdb"));
    QFile::copy(QStringLiteral(SURTAVEL_RUNTIME_DIR "/Resources/Surtavel.mdb"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    sv::SettingsStore::setLocation(dir.path() + QStringLiteral("/settings"));
    auto &s = sv::state();
    s.gconDB = sv::db::Database::open(path);
    s.gintIndicatorID = 1;
    s.gintLanguageNr = 0;
    sv::setUiHost(&host);

    const QStringList editors{QStringLiteral("Anna"), QStringLiteral("Bernd"), QStringLiteral("Müller"),
                              QStringLiteral("O'Brien")};
    sv::db::Transaction tx(s.gconDB);
    auto st = s.gconDB.prepare(QStringLiteral("INSERT INTO tblKonfigurationen (Konfig_ID, Indicator_ID, "
                                              "Name, Fabrik_Nr, Datum_2, Datum_1, Bearbeiter, "
                                              "Vorgang, Bemerkungen, Platinen_ID, Firmware, Schreibschutz, "
                                              "Freigabe, Original, ProgrammVersion, USER_ID, "
                                              "PC_ID) VALUES (?, 1, 'Tolva', ?, ?, ?, ?, 'Eichung', ?, ?, "
                                              "'V1.23', ?, 0, 0, '2.0.1', 'user', 'pc')"));
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0, 0));
    for (int i = 0; i < kConfigurations; ++i) {
        const QString nr = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        const QDateTime date = start.addSecs(qint64(i) * 3607);
        st.reset();
        st.bindAll(sv::KonfigId(1, nr, date), nr, sv::SqlDateFormat(date), sv::SqlDateFormat(date),
                   editors.at(i % editors.size()), QStringLiteral("Waage %1").arg(i), nr, i % 2 ? -1 : 0);
        st.exec();
    }
    tx.commit();
}

void BM_OpenLoadDialog(benchmark::State &state)
{
    for (auto _ : state) {
        sv::frmKonfigurationLaden dialog;
        benchmark::DoNotOptimize(dialog.listModel()->rowCount());
    }
}
BENCHMARK(BM_OpenLoadDialog)->Unit(benchmark::kMillisecond);

void BM_ListAll(benchmark::State &state)
{
    sv::ConfigListModel model;
    sv::ConfigSearch all;
    all.model = 1;
    for (auto _ : state) {
        model.search(sv::state().gconDB, all);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ListAll)->Unit(benchmark::kMillisecond);

void BM_SearchEditor(benchmark::State &state)
{
    sv::ConfigListModel model;
    sv::ConfigSearch search;
    search.model = 1;
    search.filtered = true;
    search.column1 = sv::ColBearbeiter;
    search.text1 = QStringLiteral("ül");
    for (auto _ : state) {
        model.search(sv::state().gconDB, search);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_SearchEditor)->Unit(benchmark::kMillisecond);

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
    for (auto _ : state) {
        model.search(sv::state().gconDB, search);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_SearchDateOrRemarks)->Unit(benchmark::kMillisecond);

void BM_SortByEditor(benchmark::State &state)
{
    sv::ConfigListModel model;
    sv::ConfigSearch all;
    all.model = 1;
    model.search(sv::state().gconDB, all);
    bool ascending = true;
    for (auto _ : state) {
        model.sort(sv::ColBearbeiter, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    }
}
BENCHMARK(BM_SortByEditor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    prepareStore(dir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sv::state().gconDB.close();
    sv::setUiHost(nullptr);
    return 0;
}
