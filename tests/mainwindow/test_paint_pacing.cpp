// While the program is busy with a transfer the window's paints are put together and the progress
// bar's steps are shown a little behind: what the user finally sees must be the same, and the values
// the program reads back must stay exact.
#include "ui/PaintThrottle.h"
#include "ui/ProgressPacer.h"

#include <QPaintEvent>
#include <QProgressBar>
#include <QTest>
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

TEST(ProgressPacer, TheBarKeepsEveryValueAndItsPictureCatchesUp)
{
    bool busy = true;
    QWidget window;
    auto *bar = new QProgressBar(&window);
    (new QVBoxLayout(&window))->addWidget(bar);
    auto *pacer = new ProgressPacer(bar, [&busy] { return busy; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar->setRange(0, 100);
    for (int i = 1; i <= 100; ++i) {
        pacer->beforeChange();
        bar->setValue(i);
        EXPECT_EQ(bar->value(), i); // read back exactly, as the progress steps are counted
    }
    EXPECT_FALSE(bar->updatesEnabled()) << "the steps in between are not painted one by one";
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->updatesEnabled(); }, 2000)) << "the picture catches up";

    pacer->beforeChange();
    bar->setValue(50);
    pacer->beforeChange();
    bar->setValue(60);
    pacer->flush();
    EXPECT_TRUE(bar->updatesEnabled());

    busy = false;
    pacer->beforeChange();
    bar->setValue(70);
    EXPECT_TRUE(bar->updatesEnabled()) << "not busy: every step is shown";
}

} // namespace
