// A later answer that withdraws the device data while the program lets events run outside any
// transfer (the main toolbar's load pauses between its pages that way) has them read again at once:
// the identification runs there as anywhere else, and the line stays up. Rows through the real
// program and its main window against the simulator program, over TCP and the pseudo-terminal.
#include "core/Helpers.h"
#include "core/Identification.h"
#include "core/Texts.h"
#include "core/link/BusyGate.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/RowsOnBothLines.h"

#include <QDeadlineTimer>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace read_again_in_a_pump {

struct Row {
    const char *name;
    int model;
    const char *form;
};

const Row kRows[] = {
    {"DigitalIOModel1", 1, "frmDigitalIO"},
    {"AnimalModel3", 3, "frmTier"},
};

class DeviceDataReadAgain : public ::testing::TestWithParam<RowOnLine> {};

// The board's query of the read's identification is answered by another frame's answer of the same
// text, its own held back until the test lets it come, after the read: owed to no frame, it takes the
// board back (and the identification's other answers with it).
TEST_P(DeviceDataReadAgain, InsideAPumpOfNoTransfer)
{
    const Row &row = kRows[GetParam().row];
    IndicatorRun r(row.model, row.form, GetParam().line, {"--board", "000815"});
    ASSERT_TRUE(r.ready());
    r.fault(QStringLiteral("ahead <KB43>#1=000815<KB>"));
    r.fault(QStringLiteral("held-until 0:<KB43>#1=user"));
    r.run(Op::Read);
    ASSERT_TRUE(state().gblnOnline);
    ASSERT_FALSE(deviceDataInDoubt());
    const qsizetype framesBefore = r.indicator.framesIn().size();
    const quint64 withdrawalsBefore = link::withdrawalCount();
    r.indicator.command(QStringLiteral("release user"));
    // Events run as a page-by-page load lets them, the gate held by nobody: the answer is met there,
    // and what its withdrawal starts runs there too. Bounded only against a hang.
    const QDeadlineTimer guard(30000);
    while (!guard.hasExpired() &&
           (link::withdrawalCount() == withdrawalsBefore || deviceDataInDoubt() || link::BusyGate::isBusy()))
        link::BusyGate::processEvents(QEventLoop::AllEvents);
    ASSERT_GT(link::withdrawalCount(), withdrawalsBefore) << "the held-back answer was never met";
    EXPECT_TRUE(state().gblnOnline && !state().gblnLineLost) << r.said().toStdString();
    EXPECT_FALSE(deviceDataInDoubt());
    EXPECT_EQ(state().gstrPlatinenNr, QStringLiteral("000815"));
    // The identification went out again: the type was asked once more after the answer came.
    EXPECT_TRUE(r.indicator.framesIn(framesBefore).contains(QStringLiteral("<KB42>")))
        << r.indicator.framesIn(framesBefore).join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(r.said().contains(ExpandText(uiText(4340)))) << r.said().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, DeviceDataReadAgain, ::testing::ValuesIn(rowsOnBothLines(std::size(kRows))),
                         rowOnLineName(kRows));

} // namespace read_again_in_a_pump
} // namespace sv::test
