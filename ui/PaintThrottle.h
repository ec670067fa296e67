// Paints a window at most once a frame while the busy predicate holds (a transfer, an
// identification, a save): every value shown, every step of the progress bar and every tab brought
// to the front asks for a paint of its own, and painting them one by one costs more processor time
// than the exchange of the value. What is asked for in the meantime is painted together with the
// next frame, so the user sees the same pictures in the same order, only never more of them than the
// eye takes in. A message box, and the end of the busy time, paint what is waiting at once.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace sv {

class PaintThrottle : public QObject {
    Q_OBJECT
public:
    // Watches the window's paints; busy() says when they are put together.
    PaintThrottle(QWidget *window, std::function<bool()> busy);

    // Paints what is waiting now (before a message box comes up over the window).
    void flush();

    // The shortest time between two paints while busy.
    static constexpr int FrameMs = 40;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintNow();

    QWidget *m_window;
    std::function<bool()> m_busy;
    QElapsedTimer m_lastPaint;
    QTimer m_next;
    bool m_waiting = false;
    bool m_passing = false;
};

} // namespace sv
