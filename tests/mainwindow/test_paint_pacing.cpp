// While the program is busy with a transfer the window's paints are put together and the progress
// bar's steps are shown a little behind: what the user finally sees must be the same, and the values
// the program reads back must stay exact.
#include "ui/PaintThrottle.h"
#include "ui/ProgressPacer.h"

#include <QPaintEvent>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace sv;

namespace {

class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// A window with a counted child, shown and painted once.
struct Window {
    bool busy = false;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    PaintCounter *child = new PaintCounter(window.get());
    PaintThrottle *throttle = new PaintThrottle(window.get(), [this] { return busy; });

    Window()
    {
        window->resize(200, 100);
        child->setGeometry(0, 0, 100, 50);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(QTest::qWaitFor([this] { return child->paints > 0; }));
    }
};

TEST(PaintThrottle, PaintsAskedForWhileBusyComeTogetherAndTheLastOneIsPainted)
{
    Window w;
    w.busy = true;
    const int before = w.child->paints;
    for (int i = 0; i < 20; ++i)
        w.child->repaint(); // each would paint at once
    EXPECT_LE(w.child->paints - before, 1);
    // What was asked for last is painted within the frame, without anything else happening.
    const int held = w.child->paints;
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.child->paints > held; }, 2000));
}

TEST(PaintThrottle, AMessageBoxOrTheEndOfTheBusyTimePaintsAtOnce)
{
    Window w;
    w.busy = true;
    w.child->repaint();
    w.child->repaint();
    const int held = w.child->paints;
    w.throttle->flush(); // before a message box
    EXPECT_EQ(w.child->paints, held + 1);

    w.busy = false;
    const int idle = w.child->paints;
    w.child->repaint();
    EXPECT_EQ(w.child->paints, idle + 1) << "not busy: every paint at once";
}

TEST(ProgressPacer, TheProgramReadsEveryValueAndTheBarCatchesUp)
{
    bool busy = true;
    QWidget window;
    auto *bar = new QProgressBar(&window);
    (new QVBoxLayout(&window))->addWidget(bar);
    auto *pacer = new ProgressPacer(bar, [&busy] { return busy; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    pacer->setRange(0, 100);
    for (int i = 1; i <= 100; ++i) {
        pacer->setValue(i);
        EXPECT_EQ(pacer->value(), i); // read back exactly, as the progress steps are counted
        EXPECT_TRUE(bar->updatesEnabled()) << "the bar is never switched off";
    }
    EXPECT_LT(bar->value(), 100) << "the steps in between are not handed to the bar one by one";
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->value() == 100; }, 2000)) << "the bar catches up";

    pacer->setValue(50);
    pacer->setValue(60);
    pacer->flush(); // before a message box, or when the bar is shown or hidden
    EXPECT_EQ(bar->value(), 60);

    busy = false;
    pacer->setValue(70);
    EXPECT_EQ(bar->value(), 70) << "not busy: every step is shown";
    pacer->setValue(170);
    EXPECT_EQ(pacer->value(), 100) << "kept within the range";
    pacer->setRange(0, 10);
    EXPECT_EQ(pacer->value(), -1) << "a value outside a new range is reset, as the bar does it";
    EXPECT_EQ(bar->value(), -1);
    EXPECT_EQ(bar->maximum(), 10);
}

// The bar as a transfer drives it, under the window whose paints are paced as well: steps come
// faster than either pace, and the user must still see the bar move.
TEST(ProgressPacer, UnderAPacedWindowTheBarIsSeenMovingWhileTheStepsPourIn)
{
    class PaintedBar : public QProgressBar {
    public:
        using QProgressBar::QProgressBar;
        QList<int> painted;

    protected:
        void paintEvent(QPaintEvent *event) override
        {
            if (painted.isEmpty() || painted.last() != value())
                painted << value();
            QProgressBar::paintEvent(event);
        }
    };
    Window w;
    auto *bar = new PaintedBar(w.window.get());
    bar->setGeometry(0, 60, 200, 20);
    bar->show();
    auto *pacer = new ProgressPacer(bar, [&w] { return w.busy; });
    pacer->setRange(0, 1000); // each showing moves the bar's chunk by whole pixels
    pacer->setValue(0);
    ASSERT_TRUE(QTest::qWaitFor([bar] { return !bar->painted.isEmpty(); }));

    w.busy = true;
    QTimer transfer; // one step a millisecond, as the answer polls of an exchange step it
    QObject::connect(&transfer, &QTimer::timeout, [&] { pacer->setValue((pacer->value() + 1) % 1000); });
    transfer.start(1);
    const int before = bar->painted.size();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->painted.size() >= before + 3; }, 5000))
        << "painted values: " << bar->painted.size() - before;
    transfer.stop();
}

} // namespace
