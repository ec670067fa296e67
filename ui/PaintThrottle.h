// Paints a window at most ten times a second while the busy predicate holds (a transfer, an
// identification, a save): every value shown, every step of the progress bar and every tab brought
// to the front asks for a paint of its own, and painting them one by one costs more processor time
// than the exchange of the value. What is asked for in the meantime is painted together with the
// next picture, so the user sees the same pictures in the same order, only fewer of them while the
// values pour in. A message box, and the end of the busy time, paint what is waiting at once.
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
    // Paints what has been marked now, however soon after the last picture: a picture that would be
    // gone before the next frame (the bar of a short transfer, before it is hidden).
    void paintMarked();

    // Puts the paints together while it lives, busy or not (a load of every page); what waits is
    // painted when the last one ends.
    class Hold {
    public:
        explicit Hold(PaintThrottle *throttle) : m_throttle(throttle) { ++m_throttle->m_held; }
        ~Hold()
        {
            if (--m_throttle->m_held == 0)
                m_throttle->flush();
        }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        PaintThrottle *m_throttle;
    };

    // The shortest time between two paints while busy: often enough to follow a transfer.
    static constexpr int FrameMs = 100;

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
    int m_held = 0;
};

} // namespace sv
