// Read-all, write-all and load-all through the real main window with every page of a model, against
// the indicator simulator running as its own process (so that the program is not charged the
// simulator's time), over TCP on loopback and over a pseudo-terminal, with and without a small answer
// latency.
//
// The reference is what an indicator on a 9600 baud line cannot go below: every character of the
// exchange on the wire (ten bits each), the waits the indicator's protocol asks of us and the
// simulator's latency for every answer. The waits are counted, never timed: their number comes from
// the pages walked and from the frames the simulator logged, their length is the one prescribed, so
// a sleep of the program that lasts longer than it should shows as the program's time. What the
// program really slept is reported beside them (sleeps_ms). The ratio measured / reference is what a
// transfer takes against that floor; since TCP and a pseudo-terminal take the characters far faster
// than 9600 baud, it falls well below one here, and added_vs_wire (the program's processor time
// against the wire time) is the share the program itself would add on a real line.
#include "bench/RatioReporter.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/UiHost.h"
#include "core/link/ProtocolPause.h"
#include "mainwindow/Connection.h"
#include "mainwindow/ProgramServices.h"
#include "mainwindow/TextPages.h"
#include "mainwindow/frmMainMDI.h"
#include "pages/common/ConfigTree.h"
#include "tests/Installation.h"
#include "tools/simulator/FrameLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <time.h>

namespace {

enum Line { Tcp = 0, Pty = 1 };
enum Operation { ReadAll, WriteAll };

constexpr double kBaud = 9600.0;
constexpr double kBitsPerCharacter = 10.0; // start bit, eight data bits, stop bit
// The waits the protocol prescribes. Before each page of a read-all or write-all the program pauses
// 1 ms, before each area page 10 ms more.
constexpr double kPagePauseMs = 1.0;
constexpr double kAreaPagePauseMs = 10.0;
// On the serial line the answer is looked for every 1 ms; an acknowledgement of a value that is not
// there at the first look is looked for again after 101 ms and one more poll. At 9600 baud its four
// characters cannot be there after 1 ms, so it is taken 103 ms after the value went out at the
// earliest; what its characters and the latency do not fill of that is a wait.
constexpr double kAcknowledgementTakenMs = 1.0 + 101.0 + 1.0;
// The text pages pause 100 ms after each entry they take from a read (print texts, variables) and for
// each empty cell of a print-text write; how many they made is counted by kind, the length is the
// prescribed one.
constexpr double kTextEntryPauseMs = 100.0;

double wireMs(qint64 characters)
{
    return double(characters) * kBitsPerCharacter / kBaud * 1000.0;
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The simulator as its own process, logging every frame to a file.
class SimulatorProcess {
public:
    SimulatorProcess(int model, Line line, int latencyMs, const QString &logPath) : m_logPath(logPath)
    {
        QStringList args{QStringLiteral("--model"), QString::number(model), QStringLiteral("--quiet"),
                         QStringLiteral("--log"), logPath};
        args << (line == Tcp ? QStringList{QStringLiteral("--tcp"), QStringLiteral("0")}
                             : QStringList{QStringLiteral("--pty")});
        if (latencyMs > 0)
            args << QStringLiteral("--late") << QString::number(latencyMs);
        m_process.start(QStringLiteral(SURTAVEL_RUNTIME_DIR "/surtavel-sim"), args);
        QByteArray out;
        while (m_process.waitForReadyRead(5000)) {
            out += m_process.readAllStandardOutput();
            const QRegularExpression found(line == Tcp ? QStringLiteral("TCP port: (\\d+)\n")
                                                       : QStringLiteral("PTY: (\\S+)\n"));
            if (const auto m = found.match(QString::fromUtf8(out)); m.hasMatch()) {
                m_address = m.captured(1);
                break;
            }
        }
    }
    ~SimulatorProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    QString address() const { return m_address; }
    void clearLog() const { QFile(m_logPath).resize(0); }
    // The frames of the log since it was cleared, without their times: in and out, in order.
    QStringList frameLines() const
    {
        QStringList lines;
        for (const sv::sim::LogEvent &e : events())
            lines << (e.kind == sv::sim::LogEvent::In ? QStringLiteral("in: ") : QStringLiteral("out: ")) +
                         sv::sim::printable(e.text);
        return lines;
    }
    // What the log holds since it was cleared.
    struct Frames {
        qint64 characters = 0;       // on the wire, both directions
        qint64 answers = 0;          // frames of the simulator
        qint64 acknowledgements = 0; // answers to a value: "<KS>", "<Ks>"
        qint64 acknowledgementCharacters = 0;
    };
    Frames countLog() const
    {
        Frames frames;
        for (const sv::sim::LogEvent &e : events()) {
            frames.characters += e.text.size();
            if (e.kind != sv::sim::LogEvent::Out)
                continue;
            ++frames.answers;
            if (e.text == QLatin1String("<KS>") || e.text == QLatin1String("<Ks>")) {
                ++frames.acknowledgements;
                frames.acknowledgementCharacters += e.text.size();
            }
        }
        return frames;
    }

private:
    // The frames in and out of the log (frames dropped unread went over no wire).
    QList<sv::sim::LogEvent> events() const
    {
        QList<sv::sim::LogEvent> list;
        QFile log(m_logPath);
        if (!log.open(QIODevice::ReadOnly))
            return list;
        for (const QByteArray &raw : log.readAll().split('\n'))
            if (const auto e = sv::sim::parseLogLine(QString::fromUtf8(raw));
                e && e->kind != sv::sim::LogEvent::Drop)
                list << *e;
        return list;
    }

    QProcess m_process;
    QString m_logPath;
    QString m_address;
};

// The program on a fresh installation, the main window with every page of the model, online.
struct Program {
    sv::test::Installation installation;
    sv::HeadlessUiHost host;
    std::unique_ptr<sv::frmMainMDI> window;
    QStringList protocols;

    bool start(int model)
    {
        sv::setUiHost(&host);
        if (sv::InitApplication() != sv::InitResult::Ok)
            return false;
        sv::registerProgramParts();
        sv::state().gintIndicatorID = model;
        window = std::make_unique<sv::frmMainMDI>();
        window->setMessageHost(&host);
        window->buildTree();
        window->show();
        auto &services = sv::mainWindowServices();
        services = sv::MainWindowServices{};
        services.showProtocol = [this](const QString &text) { protocols << text; };
        return true;
    }
    bool connect(Line line, const QString &address)
    {
        auto &s = sv::state();
        if (line == Tcp) {
            s.gintComPort = 0;
            s.gstrComSettings = QStringLiteral("127.000.000.001:%1").arg(address);
        } else {
            s.gintComPort = 7;
            sv::SettingsStore::setValue(sv::comDeviceKey(7), address);
            s.gstrComSettings = QStringLiteral("9600,N,8,1");
            s.gintHandshaking = 0;
        }
        window->connection()->toggle();
        return s.gblnOnline;
    }
    ~Program()
    {
        if (window && sv::state().gblnOnline)
            window->connection()->toggle();
        window.reset();
        sv::closeAllPages();
        sv::mainWindowServices() = sv::MainWindowServices{};
        sv::state().gconDB.close();
        sv::setUiHost(nullptr);
    }
};

// The pauses a read-all, write-all or load-all prescribes before the pages of the window.
double pagePausesMs()
{
    double ms = 0;
    for (const sv::AreaPage *page : sv::openPages())
        ms += kPagePauseMs + (qobject_cast<const sv::TextPage *>(page) ? 0.0 : kAreaPagePauseMs);
    return ms;
}

// What was sent and waited for during one transfer, and the reference it gives.
struct Reference {
    double wireMs = 0, waitsMs = 0, latencyMs = 0;
    double total() const { return wireMs + waitsMs + latencyMs; }

    void add(const SimulatorProcess::Frames &frames, Line line, int latency, qint64 textEntryPauses)
    {
        wireMs += ::wireMs(frames.characters);
        latencyMs += double(frames.answers * latency);
        waitsMs += pagePausesMs() + double(textEntryPauses) * kTextEntryPauseMs;
        if (line == Pty && frames.acknowledgements > 0) {
            const double filled =
                ::wireMs(frames.acknowledgementCharacters) / double(frames.acknowledgements) +
                double(latency);
            waitsMs += double(frames.acknowledgements) * std::max(0.0, kAcknowledgementTakenMs - filled);
        }
    }
};

void transfer(benchmark::State &state, Operation operation)
{
    const int model = int(state.range(0));
    const Line line = Line(state.range(1));
    const int latencyMs = int(state.range(2));
    Program program;
    if (!program.start(model)) {
        state.SkipWithError("start-up failed");
        return;
    }
    const QString logPath = program.installation.dir.filePath(QStringLiteral("frames.log"));
    SimulatorProcess sim(model, line, latencyMs, logPath);
    if (sim.address().isEmpty() || !program.connect(line, sim.address())) {
        state.SkipWithError("the simulator cannot be reached");
        return;
    }
    Reference reference;
    double measuredMs = 0, cpuMs = 0, sleepsMs = 0;
    qint64 answers = 0;
    for (auto _ : state) {
        sim.clearLog();
        program.protocols.clear();
        program.host.answers = {sv::MsgAnswer::Ok};
        const qint64 sleptBefore = sv::link::protocolPauseTotalUs();
        const qint64 textPausesBefore = sv::link::protocolPauseCount(sv::link::PauseKind::TextEntry);
        const double cpuBefore = processCpuMs();
        QElapsedTimer clock;
        clock.start();
        program.window->toolbarClicked(operation == ReadAll ? QStringLiteral("PCIN")
                                                            : QStringLiteral("PCOUT"));
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        cpuMs += processCpuMs() - cpuBefore;
        state.SetIterationTime(ms / 1000.0);
        measuredMs += ms;
        sleepsMs += double(sv::link::protocolPauseTotalUs() - sleptBefore) / 1000.0;
        const SimulatorProcess::Frames frames = sim.countLog();
        answers += frames.answers;
        reference.add(frames, line, latencyMs,
                      sv::link::protocolPauseCount(sv::link::PauseKind::TextEntry) - textPausesBefore);
        if (!sv::state().gblnOnline) {
            state.SkipWithError("the line was lost");
            return;
        }
    }
    // BENCH_WINDOW_FRAMES=DIR keeps the last transfer's frames there, one file per case, so that two
    // builds can be compared frame for frame.
    if (const QString dir = qEnvironmentVariable("BENCH_WINDOW_FRAMES"); !dir.isEmpty()) {
        QFile kept(QStringLiteral("%1/%2_model%3_%4_latency%5.frames")
                       .arg(dir, operation == ReadAll ? QStringLiteral("read") : QStringLiteral("write"))
                       .arg(model)
                       .arg(line == Tcp ? QStringLiteral("tcp") : QStringLiteral("pty"))
                       .arg(latencyMs));
        if (kept.open(QIODevice::WriteOnly | QIODevice::Truncate))
            kept.write(sim.frameLines().join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    const double n = double(state.iterations());
    state.counters["wire_ms"] = reference.wireMs / n;
    state.counters["waits_ms"] = reference.waitsMs / n;
    state.counters["latency_ms"] = reference.latencyMs / n;
    // What the program slept where the protocol tells it to wait, timed: not part of the reference.
    state.counters["sleeps_ms"] = sleepsMs / n;
    state.counters["answers"] = double(answers) / n;
    state.counters["protocols"] = double(program.protocols.size());
    // A transfer that failed values is no clean run: show why.
    for (const QString &protocol : program.protocols)
        std::fprintf(stderr, "%s\n", qPrintable(protocol));
    state.counters["ratio_vs_reference"] = measuredMs / reference.total();
    // A pseudo-terminal and TCP take the characters at once, and the sleeps of the answer's wait
    // overlap the latency: the processor time the program spends itself is what it would add to the
    // wire time of a real line, where it does its work between the frames.
    state.counters["cpu_ms"] = cpuMs / n;
    state.counters["added_vs_wire"] = cpuMs / reference.wireMs;
}

void BM_ReadAll(benchmark::State &state)
{
    transfer(state, ReadAll);
}

void BM_WriteAll(benchmark::State &state)
{
    transfer(state, WriteAll);
}

// Load-all sends nothing: its reference is the protocol's pause before each page.
void BM_LoadAll(benchmark::State &state)
{
    Program program;
    if (!program.start(int(state.range(0)))) {
        state.SkipWithError("start-up failed");
        return;
    }
    double measuredMs = 0, waitsMs = 0, sleepsMs = 0;
    for (auto _ : state) {
        const qint64 sleptBefore = sv::link::protocolPauseTotalUs();
        const qint64 textPausesBefore = sv::link::protocolPauseCount(sv::link::PauseKind::TextEntry);
        QElapsedTimer clock;
        clock.start();
        program.window->AllLoad();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        measuredMs += ms;
        waitsMs += pagePausesMs() +
                   double(sv::link::protocolPauseCount(sv::link::PauseKind::TextEntry) - textPausesBefore) *
                       kTextEntryPauseMs;
        sleepsMs += double(sv::link::protocolPauseTotalUs() - sleptBefore) / 1000.0;
    }
    const double n = double(state.iterations());
    state.counters["waits_ms"] = waitsMs / n;
    state.counters["sleeps_ms"] = sleepsMs / n;
    state.counters["ratio_vs_reference"] = measuredMs / waitsMs;
}

void transferArguments(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"model", "pty", "latency_ms"});
    for (int model = 1; model <= 4; ++model)
        for (int line : {Tcp, Pty})
            for (int latency : {0, 2})
                b->Args({model, line, latency});
}

BENCHMARK(BM_ReadAll)
    ->Apply(transferArguments)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAll)
    ->Apply(transferArguments)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAll)
    ->DenseRange(1, 4)
    ->ArgName("model")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sv::bench::RatioReporter reporter;
    for (const char *transfer : {"BM_ReadAll", "BM_WriteAll"}) {
        reporter.addCounterAim(transfer, "added_vs_wire", 0.05);
        reporter.addCounterAim(transfer, "ratio_vs_reference", 1.15);
    }
    reporter.addCounterAim("BM_LoadAll", "ratio_vs_reference", 1.15);
    return sv::bench::runWithRatios(argc, argv, reporter);
}
