#include "ui/PaintThrottle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace sv {

PaintThrottle::PaintThrottle(QWidget *window, std::function<bool()> busy)
    : QObject(window), m_window(window), m_busy(std::move(busy))
{
    m_next.setSingleShot(true);
    m_next.setTimerType(Qt::PreciseTimer);
    connect(&m_next, &QTimer::timeout, this, &PaintThrottle::flush);
    m_window->installEventFilter(this);
}

void PaintThrottle::flush()
{
    m_next.stop();
    if (std::exchange(m_waiting, false))
        paintNow();
}

void PaintThrottle::paintMarked()
{
    m_next.stop();
    m_waiting = false;
    paintNow();
}

void PaintThrottle::paintNow()
{
    // The window's paint request: it paints everything that has been marked since the last one.
    m_passing = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window, &request);
    m_passing = false;
    m_lastPaint.start();
}

bool PaintThrottle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest || m_passing)
        return QObject::eventFilter(watched, event);
    if (m_held == 0 && !m_busy()) {
        // Whatever still waits is in the picture this request paints.
        m_waiting = false;
        m_next.stop();
        m_lastPaint.start();
        return false;
    }
    if (!m_lastPaint.isValid() || m_lastPaint.elapsed() >= FrameMs) {
        m_waiting = false;
        m_next.stop();
        m_lastPaint.start();
        return false;
    }
    // Too soon after the last picture: this one is painted with the next frame.
    if (!m_waiting) {
        m_waiting = true;
        m_next.start(int(FrameMs - m_lastPaint.elapsed()));
    }
    return true;
}

} // namespace sv
