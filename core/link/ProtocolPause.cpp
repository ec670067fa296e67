#include "core/link/ProtocolPause.h"
#include "core/link/BusyGate.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <array>
#include <atomic>

namespace sv::link {

namespace {
std::atomic<qint64> g_totalUs{0};
std::array<std::atomic<qint64>, 2> g_counts{};
} // namespace

void protocolPause(int ms, PauseKind kind)
{
    ++g_counts[size_t(kind)];
    ProtocolWait counted;
    QThread::msleep(ulong(ms));
}

ProtocolWait::~ProtocolWait()
{
    g_totalUs += m_clock.nsecsElapsed() / 1000;
}

void textEntryPause()
{
    constexpr int ms = 100;
    BusyGate::Hold hold;
    if (!hold || !QCoreApplication::instance()) {
        // Inside another holder's event pump a second pump is no place to wait: sleep.
        protocolPause(ms, PauseKind::TextEntry);
        return;
    }
    ++g_counts[size_t(PauseKind::TextEntry)];
    ProtocolWait counted;
    QElapsedTimer clock;
    clock.start();
    // The timer ends the last wait for events on time.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(ms);
    while (clock.elapsed() < ms)
        BusyGate::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

qint64 protocolPauseTotalUs()
{
    return g_totalUs.load();
}

qint64 protocolPauseCount(PauseKind kind)
{
    return g_counts[size_t(kind)].load();
}

} // namespace sv::link
