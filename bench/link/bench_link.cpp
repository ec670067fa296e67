// One parameter read over TCP loopback against the simulator (database lookup, frame, completion
// test, judgement), beside a bare socket round trip of the same bytes to the same simulator on the
// same event loop. The ratio between the two is the cost of the device link itself.
#include "bench/RatioReporter.h"
#include "core/SharedState.h"
#include "core/db/Database.h"
#include "core/link/Link.h"
#include "core/link/ParameterAccess.h"
#include "core/link/TcpLink.h"
#include "tools/simulator/Simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_link";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// A copy of the template and a simulator of model 1 on it, listening on loopback.
struct Indicator {
    QTemporaryDir dir;
    QString db = QDir(dir.path()).filePath(QStringLiteral("Surtavel.mdb"));
    std::unique_ptr<sv::sim::Simulator> sim;
    quint16 port = 0;

    Indicator()
    {
        app();
        QFile::copy(QStringLiteral(SURTAVEL_RUNTIME_DIR "/Resources/Surtavel.mdb"), db);
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        sv::sim::Config config;
        config.model = 1;
        config.databasePath = db;
        sim = std::make_unique<sv::sim::Simulator>(config);
        if (sim->load())
            port = sim->listenTcp();
    }
};

void BM_ReadExchangeAgainstSimulator(benchmark::State &st)
{
    Indicator indicator;
    if (indicator.port == 0) {
        st.SkipWithError("the simulator cannot start");
        return;
    }
    sv::resetSharedState();
    sv::state().gintIndicatorID = 1;
    sv::state().gintComPort = 0;
    sv::state().gconDB = sv::db::Database::open(indicator.db);
    sv::link::TcpLink link;
    if (!link.connectTo(QStringLiteral("127.0.0.1"), indicator.port)) {
        st.SkipWithError("no connection");
        return;
    }
    sv::link::setActiveLink(&link);
    for (auto _ : st) {
        const QVariant v =
            sv::link::Get_VLCSRE(sv::state().gvarStatus, QStringLiteral("2"), {}, sv::link::OpRead,
                                 QStringLiteral("Fabrik-Nr."), nullptr, nullptr, -1, 2, 0);
        if (sv::state().gvarStatus.toInt() != 0) {
            st.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(v);
        indicator.sim->clearLog();
    }
    sv::link::setActiveLink(nullptr);
    sv::state().gconDB.close();
}
BENCHMARK(BM_ReadExchangeAgainstSimulator)->Unit(benchmark::kMicrosecond);

// The same frame to the same simulator through a bare socket: write it, wait for the whole answer.
void BM_BareSocketRoundTrip(benchmark::State &st)
{
    Indicator indicator;
    if (indicator.port == 0) {
        st.SkipWithError("the simulator cannot start");
        return;
    }
    const QByteArray frame("<KL0002>");
    const qsizetype answerSize = QByteArray("<KL0006123456>").size();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, indicator.port);
    while (client.state() != QAbstractSocket::ConnectedState)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    client.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    for (auto _ : st) {
        QByteArray got;
        client.write(frame);
        client.flush();
        while (got.size() < answerSize) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            got += client.readAll();
        }
        benchmark::DoNotOptimize(got);
        indicator.sim->clearLog();
    }
}
BENCHMARK(BM_BareSocketRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    sv::bench::RatioReporter reporter;
    reporter.addRatio("BM_ReadExchangeAgainstSimulator", "BM_BareSocketRoundTrip", 1.2);
    return sv::bench::runWithRatios(argc, argv, reporter);
}
