#include "core/link/BusyGate.h"

#include "core/ProcessMemory.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <vector>

namespace sv::link {

namespace {
int g_holdDepth = 0;
int g_pumpDepth = 0;
// The pumps already running when the outermost hold was taken: a holder started from one of them (an
// action run once the gate went free, inside a load's pause) nests its own holds there; only a pump
// of its own lets in handlers whose holds are refused.
int g_pumpDepthAtHold = 0;
quint64 g_runs = 0;
quint64 g_lastTransfer = 0;
int g_provingNothing = 0;
std::vector<std::function<void()>> g_waiting;

void runWaiting()
{
    auto actions = std::move(g_waiting);
    g_waiting.clear();
    for (auto &action : actions)
        action();
}

// A new process has run nothing, and nothing waits in it for the gate. Only forgotten while nothing
// holds it.
void forgetRuns()
{
    if (g_holdDepth > 0)
        return;
    g_runs = 0;
    g_lastTransfer = 0;
    g_waiting.clear();
}
const sv::ProcessMemory forgetsRuns(&forgetRuns);
} // namespace

BusyGate::Hold::Hold()
{
    if (g_holdDepth > 0 && g_pumpDepth > g_pumpDepthAtHold)
        return;
    m_acquired = true;
    if (g_holdDepth++ == 0) {
        ++g_runs;
        g_pumpDepthAtHold = g_pumpDepth;
    }
}

BusyGate::Hold::~Hold()
{
    if (!m_acquired)
        return;
    if (--g_holdDepth == 0 && !g_waiting.empty()) {
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    if (g_holdDepth == 0)
                        runWaiting();
                },
                Qt::QueuedConnection);
        else
            runWaiting();
    }
}

bool BusyGate::isBusy()
{
    return g_holdDepth > 0;
}

quint64 BusyGate::runs()
{
    return g_runs;
}

void BusyGate::frameSent()
{
    if (g_provingNothing == 0)
        g_lastTransfer = g_runs;
}

BusyGate::ProvingNothing::ProvingNothing()
{
    ++g_provingNothing;
}

BusyGate::ProvingNothing::~ProvingNothing()
{
    --g_provingNothing;
}

quint64 BusyGate::lastTransfer()
{
    return g_lastTransfer;
}

bool BusyGate::inEventPump()
{
    return g_pumpDepth > 0;
}

void BusyGate::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    ++g_pumpDepth;
    QCoreApplication::processEvents(flags);
    --g_pumpDepth;
}

void BusyGate::whenFree(std::function<void()> action)
{
    if (g_holdDepth == 0) {
        action();
        return;
    }
    g_waiting.push_back(std::move(action));
}

} // namespace sv::link
