// The variables page pauses 100 ms after each variable it takes, as the indicator's pace asks. Ten
// stored variables are a second of pauses while the page is built behind the window: the window
// must stay alive through them, and nothing may start meanwhile.
#include "core/link/BusyGate.h"
#include "tests/pages/variables_blocks/VariablesFixture.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace sv;

namespace {

class VariablesPause : public ::testing::Test, public test::VariablesPageBase {
protected:
    void SetUp() override { setUpPage(2, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_F(VariablesPause, TheEventLoopRunsThroughTheEntryPausesBehindTheBusyGate)
{
    QStringList records;
    for (int i = 1; i <= 10; ++i)
        records << test::variableRecord(i, QStringLiteral("Var%1").arg(i));
    int ticks = 0;
    bool gateHeld = true;
    QTimer tick; // stands for the window's paints and timers
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        gateHeld = gateHeld && link::BusyGate::isBusy();
    });
    tick.start(10);
    loadImage(images::buildVariablesImage(records));
    tick.stop();
    ASSERT_EQ(entries().size(), 10);
    EXPECT_GE(ticks, 10) << "the pauses blocked the event loop";
    EXPECT_TRUE(gateHeld) << "menus, tree, toolbars and close must wait while a pause lets events run";
    EXPECT_FALSE(link::BusyGate::isBusy());
}
