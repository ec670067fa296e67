// Shows the steps of a progress bar at most four times a second while the busy predicate holds. A
// transfer steps the bar for every value and for every pass of a wait, and each step repaints the
// bar at once; the bar keeps every value as it comes (what callers read back is exact), only its
// picture follows a little behind and catches up at the next showing, at a message box and when the
// bar is shown or hidden.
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

    // Before the bar's value or range is changed.
    void beforeChange();
    // Shows what the bar holds now.
    void flush();

    static constexpr int IntervalMs = 250;

private:
    QProgressBar *m_bar;
    std::function<bool()> m_busy;
    QElapsedTimer m_shown;
    QTimer m_next;
};

} // namespace sv
