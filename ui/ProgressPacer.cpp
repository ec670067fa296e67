/*
 * Holds the range and value a caller sets and passes them on to a progress bar, at once or by a
 * single-shot timer. Both setters end in changed(), which decides between the two; flush()
 * compares what is held with what the bar has, updates only what differs and starts the interval
 * anew.
 */
#include "ui/ProgressPacer.h"

#include <QProgressBar>

#include <utility>

namespace sv {

ProgressPacer::ProgressPacer(QProgressBar *bar, std::function<bool()> busy)
    : QObject(bar), m_bar(bar), m_busy(std::move(busy)), m_minimum(bar->minimum()), m_maximum(bar->maximum()),
      m_value(bar->value())
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &ProgressPacer::flush);
}

void ProgressPacer::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = qMax(minimum, maximum);
    // One below the minimum is Qt's mark for no progress: a value of 80 under a new range of 0 to
    // 50 becomes -1, which flush() shows by reset().
    if (m_value < m_minimum || m_value > m_maximum)
        m_value = m_minimum - 1;
    changed();
}

void ProgressPacer::setValue(int value)
{
    m_value = qBound(m_minimum, value, m_maximum);
    changed();
}

void ProgressPacer::changed()
{
    if (!m_busy() || !m_bar->isVisible() || !m_shown.isValid() || m_shown.elapsed() >= IntervalMs) {
        flush();
        return;
    }
    // Held: the timer hands the bar the value that is current then.
    if (!m_next.isActive())
        m_next.start(int(IntervalMs - m_shown.elapsed()));
}

void ProgressPacer::flush()
{
    m_next.stop();
    if (m_bar->minimum() != m_minimum || m_bar->maximum() != m_maximum)
        m_bar->setRange(m_minimum, m_maximum);
    if (m_bar->value() != m_value) {
        if (m_value < m_minimum)
            m_bar->reset();
        else
            m_bar->setValue(m_value);
    }
    m_shown.start();
}

} // namespace sv
