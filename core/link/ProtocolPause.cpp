#include "core/link/ProtocolPause.h"

#include <QThread>

#include <atomic>

namespace sv::link {

namespace {
std::atomic<qint64> g_totalUs{0};
}

void protocolPause(int ms)
{
    ProtocolWait counted;
    QThread::msleep(ulong(ms));
}

ProtocolWait::~ProtocolWait()
{
    g_totalUs += m_clock.nsecsElapsed() / 1000;
}

qint64 protocolPauseTotalUs()
{
    return g_totalUs.load();
}

} // namespace sv::link
