// The child process of the whole-process start-up benchmark.
//   startup_probe MODEL PROGRAM_FOLDER   runs the program as main() does (the same runProgram), chooses
//                                        MODEL (1..4) in the chooser and presses OK, and ends as soon as
//                                        the main window with every page of the model is shown;
//   startup_probe empty                  shows an empty main window the same way and ends;
//   startup_probe text                   shows a main window that holds one label of text in the
//                                        application's font (the font the program's windows use) and ends.
// Settings and database follow the environment (XDG_CONFIG_HOME, SYSTEMDRIVE) as in the program. Prints
// "pages=N", the number of pages made, so the benchmark can tell a start that stopped early, and
// "shown_ns=T", the monotonic clock when the window was shown, so that the benchmark can leave out
// what the program does when it ends (it keeps the working copy of every page), and "shown_cpu_us=C",
// the processor time of the process (every thread) until then, and "all_built_ns", "all_built_cpu_us",
// the same when the last page behind the start page has been built. With STARTUP_PROBE_EXIT_AT_SHOWN set
// in the environment the probe prints and leaves the moment the window is shown, so that a profiler
// (callgrind, perf) sees only the path to the window.
#include "core/StartUp.h"
#include "mainwindow/ProgramRun.h"
#include "mainwindow/frmLoadIndicator.h"
#include "mainwindow/frmMainMDI.h"
#include "pages/common/ConfigTree.h"
#include "ui/FontConfiguration.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct Moment {
    long long ns = 0;
    long long cpuUs = 0;
};

Moment now()
{
    Moment m;
    m.ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto micros = [](const timeval &t) { return (long long)t.tv_sec * 1000000 + t.tv_usec; };
    m.cpuUs = micros(usage.ru_utime) + micros(usage.ru_stime);
    return m;
}

Moment shown;
Moment allBuilt;

void noteShown()
{
    shown = now();
    allBuilt = shown; // a reference window has no pages to build
}

void printShown(int pages)
{
    std::printf("pages=%d\nshown_ns=%lld\nshown_cpu_us=%lld\nall_built_ns=%lld\nall_built_cpu_us=%lld\n",
                pages, shown.ns, shown.cpuUs, allBuilt.ns, allBuilt.cpuUs);
}

// Ends the application's event loop from the next pass of it. The main window is shown while the
// chooser still pumps events, before the loop runs: a quit asked for then would be lost, so the
// timer asks again on every pass until the loop has ended.
void quitOnceRunning(QObject *owner)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, qApp, &QCoreApplication::quit);
    timer->start();
}

// A window of Qt alone, as anyone would write it. With text, the label's size is measured as the window
// shows, which builds the font database and loads the font: what any window with text pays first.
int runReference(bool withText)
{
    QMainWindow window;
    if (withText) {
        auto *label = new QLabel(QStringLiteral("Anzeigegerät auswählen und mit OK bestätigen."), &window);
        label->setFont(QApplication::font());
        window.setCentralWidget(label);
    }
    window.resize(1200, 800);
    window.show();
    noteShown();
    quitOnceRunning(&window);
    const int code = QApplication::exec();
    printShown(0);
    return code;
}

int runModel(int model, const QString &programFolder)
{
    sv::setProgramFolder(programFolder);
    int pages = -1;
    sv::ProgramRunHooks hooks;
    hooks.chooserReady = [model](sv::frmLoadIndicator &chooser) {
        // Once the chooser waits: the model's option, then OK, through their real signals.
        QTimer::singleShot(0, &chooser, [&chooser, model] {
            auto *option = chooser.findChild<QRadioButton *>(QStringLiteral("Option1_%1").arg(model - 1));
            auto *ok = chooser.findChild<QPushButton *>(QStringLiteral("cmdOK"));
            if (!option || !ok) {
                std::fprintf(stderr, "startup_probe: the chooser has no option %d or no OK\n", model);
                std::_Exit(3);
            }
            option->click();
            ok->click();
        });
    };
    hooks.mainWindowShown = [&pages](sv::frmMainMDI &window) {
        noteShown();
        pages = sv::treePageCount();
        if (qEnvironmentVariableIsSet("STARTUP_PROBE_EXIT_AT_SHOWN")) {
            printShown(pages);
            std::fflush(stdout);
            std::_Exit(0);
        }
        // The pages behind the start page are built once the window is up; the run ends when the
        // last of them is.
        if (!sv::pagesPending()) {
            quitOnceRunning(&window);
            return;
        }
        // The window by its address: the reference is this function's parameter.
        sv::setAllPagesBuiltHook([shownWindow = &window] {
            allBuilt = now();
            sv::setAllPagesBuiltHook({});
            quitOnceRunning(shownWindow);
        });
    };
    const int code = sv::runProgram(hooks);
    printShown(pages);
    return code == 0 && pages > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // A start that waits for a user (a message box nobody answers) must not hang the benchmark.
    alarm(120);
    // As main() does; the reference windows, Qt alone, do not.
    const bool empty = argc > 1 && std::strcmp(argv[1], "empty") == 0;
    const bool text = argc > 1 && std::strcmp(argv[1], "text") == 0;
    if (!empty && !text)
        sv::beginReadingFontConfiguration();
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (empty || text)
        return runReference(text);
    bool ok = false;
    const int model = args.value(1).toInt(&ok);
    if (!ok || model < 1 || model > 4 || args.size() < 3) {
        std::fprintf(
            stderr,
            "usage: startup_probe empty | startup_probe text | startup_probe MODEL(1..4) PROGRAM_FOLDER\n");
        return 2;
    }
    return runModel(model, args.value(2));
}
