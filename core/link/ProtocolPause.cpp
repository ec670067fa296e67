#include "core/link/ProtocolPause.h"

#include <QThread>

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
    protocolPause(100, PauseKind::TextEntry);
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
