#include "ui/ProgressPacer.h"

#include <QProgressBar>

#include <utility>

namespace sv {

ProgressPacer::ProgressPacer(QProgressBar *bar, std::function<bool()> busy)
    : QObject(bar), m_bar(bar), m_busy(std::move(busy))
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &ProgressPacer::flush);
}

void ProgressPacer::beforeChange()
{
    if (!m_busy() || !m_bar->isVisible()) {
        flush();
        return;
    }
    if (!m_bar->updatesEnabled())
        return; // held: the next showing comes with the timer
    if (!m_shown.isValid() || m_shown.elapsed() >= IntervalMs) {
        m_shown.start(); // this change shows at once
        return;
    }
    // A bar whose updates are off takes values without painting them.
    m_bar->setUpdatesEnabled(false);
    m_next.start(int(IntervalMs - m_shown.elapsed()));
}

void ProgressPacer::flush()
{
    m_next.stop();
    if (m_bar->updatesEnabled())
        return;
    m_bar->setUpdatesEnabled(true); // asks for a paint of the whole bar
    m_shown.start();
}

} // namespace sv
