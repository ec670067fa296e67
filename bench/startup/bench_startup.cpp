// Start-up of the main window with every page of a model created (the tree build loads each page's
// working copy), beside an empty main window built and shown the same way, and the process's peak
// resident memory. (Both windows are built inside one running process; the start of the process itself
// is not in either figure.)
#include "bench/ProcessMemory.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/UiHost.h"
#include "mainwindow/ProgramServices.h"
#include "mainwindow/frmMainMDI.h"
#include "pages/common/ConfigTree.h"
#include "tests/Installation.h"
#include "ui/SharedIcons.h"

#include <QApplication>
#include <QMainWindow>

#include <benchmark/benchmark.h>

namespace {

sv::HeadlessUiHost host;

void BM_EmptyMainWindow(benchmark::State &state)
{
    for (auto _ : state) {
        QMainWindow window;
        window.resize(1200, 800);
        window.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_EmptyMainWindow)->Unit(benchmark::kMillisecond);

void BM_MainWindowWithEveryPage(benchmark::State &state)
{
    const int model = int(state.range(0));
    sv::test::Installation installation;
    sv::setUiHost(&host);
    if (sv::InitApplication() != sv::InitResult::Ok) {
        state.SkipWithError("start-up failed");
        return;
    }
    sv::registerProgramParts();
    sv::state().gintIndicatorID = model;
    qsizetype pages = 0;
    for (auto _ : state) {
        sv::frmMainMDI window;
        window.setMessageHost(&host);
        window.buildTree();
        window.show();
        QApplication::processEvents();
        pages = sv::openPages().size();
        state.PauseTiming();
        sv::closeAllPages();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(pages);
    state.counters["peak_resident_MB"] = sv::bench::statusMb("VmHWM");
    sv::state().gconDB.close();
}
BENCHMARK(BM_MainWindowWithEveryPage)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The program's style, as the program itself runs with it.
    sv::installSharedIconStyle();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
