// Shows the steps of a progress bar at most four times a second while the busy predicate holds. A
// transfer steps the bar for every value and for every pass of a wait, and each step would repaint
// the bar at once. The pacer keeps the exact range and value (what callers read back), and hands the
// bar what it holds at most every IntervalMs; the bar itself is never switched off, so whatever it
// was last handed is painted with the window's next picture, however the window paces its paints.
// It catches up at the next showing, at a message box and when the bar is shown or hidden.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QProgressBar;

namespace sv {

class ProgressPacer : public QObject {
    Q_OBJECT
public:
    ProgressPacer(QProgressBar *bar, std::function<bool()> busy);

    // As QProgressBar's: a value outside a new range resets the value to minimum - 1; a value set is
    // kept within the range.
    void setRange(int minimum, int maximum);
    void setValue(int value);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }

    // Hands the bar what is held now.
    void flush();

    static constexpr int IntervalMs = 250;

private:
    void changed();

    QProgressBar *m_bar;
    std::function<bool()> m_busy;
    int m_minimum;
    int m_maximum;
    int m_value;
    QElapsedTimer m_shown;
    QTimer m_next;
};

} // namespace sv
