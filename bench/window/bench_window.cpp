// Read-all, write-all and load-all through the real main window with every page of a model, against
// the indicator simulator running as its own process (so that the program is not charged the
// simulator's time), over TCP on loopback and over a pseudo-terminal, with and without a small answer
// latency.
//
// The reference is what an indicator on a 9600 baud line cannot go below: every character of the
// exchange on the wire (ten bits each, counted from the simulator's frame log), the waits the
// indicator's protocol asks of us (counted by link::protocolPause) and the simulator's latency for
// every answer. The ratio measured / reference is what a transfer takes against that floor; since TCP
// and a pseudo-terminal take the characters far faster than 9600 baud, it falls well below one here,
// and added_vs_wire (the program's processor time against the wire time) is the share the program
// itself would add on a real line.
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/UiHost.h"
#include "core/link/ProtocolPause.h"
#include "mainwindow/Connection.h"
#include "mainwindow/ProgramServices.h"
#include "mainwindow/frmMainMDI.h"
#include "pages/common/ConfigTree.h"
#include "tests/Installation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <time.h>

namespace {

enum Line { Tcp = 0, Pty = 1 };
enum Operation { ReadAll, WriteAll };

constexpr double kBaud = 9600.0;
constexpr double kBitsPerCharacter = 10.0; // start bit, eight data bits, stop bit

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
    // Characters on the wire in both directions and the answers given, from the log.
    std::pair<qint64, qint64> countLog() const
    {
        QFile log(m_logPath);
        if (!log.open(QIODevice::ReadOnly))
            return {0, 0};
        static const QRegularExpression line(QStringLiteral("^\\S+ (in|out): (.*)$"));
        static const QRegularExpression control(QStringLiteral("\\{\\d+\\}"));
        qint64 characters = 0, answers = 0;
        for (const QByteArray &raw : log.readAll().split('\n')) {
            const auto m = line.match(QString::fromUtf8(raw));
            if (!m.hasMatch())
                continue;
            QString text = m.captured(2);
            text.replace(control, QStringLiteral("_"));
            characters += text.size();
            if (m.captured(1) == QLatin1String("out"))
                ++answers;
        }
        return {characters, answers};
    }

private:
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

// What was sent and waited for during one transfer, and the reference it gives.
struct Reference {
    double wireMs = 0, waitsMs = 0, latencyMs = 0;
    double total() const { return wireMs + waitsMs + latencyMs; }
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
    double measuredMs = 0, cpuMs = 0;
    qint64 answers = 0;
    for (auto _ : state) {
        sim.clearLog();
        program.protocols.clear();
        program.host.answers = {sv::MsgAnswer::Ok};
        const qint64 waitsBefore = sv::link::protocolPauseTotalUs();
        const double cpuBefore = processCpuMs();
        QElapsedTimer clock;
        clock.start();
        program.window->toolbarClicked(operation == ReadAll ? QStringLiteral("PCIN")
                                                            : QStringLiteral("PCOUT"));
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        cpuMs += processCpuMs() - cpuBefore;
        state.SetIterationTime(ms / 1000.0);
        measuredMs += ms;
        const auto [characters, answered] = sim.countLog();
        answers += answered;
        reference.wireMs += double(characters) * kBitsPerCharacter / kBaud * 1000.0;
        reference.waitsMs += double(sv::link::protocolPauseTotalUs() - waitsBefore) / 1000.0;
        reference.latencyMs += double(answered * latencyMs);
        if (!sv::state().gblnOnline) {
            state.SkipWithError("the line was lost");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["wire_ms"] = reference.wireMs / n;
    state.counters["waits_ms"] = reference.waitsMs / n;
    state.counters["latency_ms"] = reference.latencyMs / n;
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
    double measuredMs = 0, waitsMs = 0;
    for (auto _ : state) {
        const qint64 waitsBefore = sv::link::protocolPauseTotalUs();
        QElapsedTimer clock;
        clock.start();
        program.window->AllLoad();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        measuredMs += ms;
        waitsMs += double(sv::link::protocolPauseTotalUs() - waitsBefore) / 1000.0;
    }
    state.counters["waits_ms"] = waitsMs / double(state.iterations());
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
