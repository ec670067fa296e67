// The points of a calibration write as pure functions: taken from the boxes' texts, and sorted by AD
// value the way the indicator expects them.
#include "core/SharedState.h"
#include "pages/calibration/WBJustagePoints.h"

#include <gtest/gtest.h>

using namespace sv;
using cal::CalibrationPoint;
using cal::NotInUse;
using cal::PointsTable;

namespace {

// Checks the two steps that prepare a calibration write: pointsFromTexts turns the five pairs of
// box texts into a table, or gives the number of the point that stops it, and sortedForWrite puts
// such a table in order of the AD values. A CalibrationPoint names the AD value first and the
// weight second, the reverse of the box texts. A point not in use holds the marker in both places.
constexpr CalibrationPoint kUnused{NotInUse, NotInUse};

// The weights serve as tags in these cases: they show which point went where, even when AD values
// are equal.
struct SortCase {
    const char *what;
    PointsTable in;
    PointsTable out;
};

class JustageSortedWrite : public ::testing::TestWithParam<SortCase> {};

} // namespace

TEST_P(JustageSortedWrite, SmallestAdValueGoesFirst)
{
    // Whole points are compared, so a weight parted from its AD value fails too.
    EXPECT_EQ(cal::sortedForWrite(GetParam().in), GetParam().out) << GetParam().what;
}

// The marker is sorted like an ordinary AD value: 100 comes before 10000000, and 20000000 behind
// it. With equal values a stable sort would leave 'a' before 'b' and fail the second case. Tests
// are named by index because GoogleTest allows no spaces in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, JustageSortedWrite,
    ::testing::Values(SortCase{"three points out of order, two not in use",
                               {{{300, 3}, {100, 1}, {200, 2}, kUnused, kUnused}},
                               {{{100, 1}, {200, 2}, {300, 3}, kUnused, kUnused}}},
                      // Equal AD values: the exchanges reverse the order in which they stood.
                      SortCase{"equal AD values",
                               {{{5, 'a'}, {5, 'b'}, {1, 'c'}, kUnused, kUnused}},
                               {{{1, 'c'}, {5, 'b'}, {5, 'a'}, kUnused, kUnused}}},
                      SortCase{"an AD value above the marker goes behind the points not in use",
                               {{{20000000, 9}, {100, 1}, kUnused, kUnused, kUnused}},
                               {{{100, 1}, kUnused, kUnused, kUnused, {20000000, 9}}}},
                      SortCase{"negative AD values first, all five in use",
                               {{{10, 5}, {-20, 1}, {0, 3}, {-5, 2}, {7, 4}}},
                               {{{-20, 1}, {-5, 2}, {0, 3}, {7, 4}, {10, 5}}}},
                      SortCase{"already in order",
                               {{{1, 1}, {2, 2}, kUnused, kUnused, kUnused}},
                               {{{1, 1}, {2, 2}, kUnused, kUnused, kUnused}}}),
    [](const ::testing::TestParamInfo<SortCase> &info) { return "Case" + std::to_string(info.index); });

TEST(JustagePointsFromBoxes, MarkerNumbersAndBoxesThatAreNoNumber)
{
    // The separators are part of the shared state, and this test has no fixture to fill them, so
    // they are set before the first conversion.
    state().gstrDecSep = {QStringLiteral(","), QStringLiteral(".")};
    struct Case {
        const char *what;
        QStringList weights, ads;
        std::variant<PointsTable, int> expected;
    };
    // The weight decides first: "10000000,0" equals the marker as a number, so the "" beside it
    // does no harm. With weight 1000 the same empty AD box stops the write and gives 3, counted
    // from 1.
    const Case cases[] = {
        {"a marker weight sends its point as not in use, whatever its AD box holds",
         {"0", "3000", "10000000", "10000000,0", "10000000.0"},
         {"12", "500000", "77", "", "abc"},
         PointsTable{{{12, 0}, {500000, 3000}, kUnused, kUnused, kUnused}}},
        {"either decimal separator",
         {"1,5", "2.5", "10000000", "10000000", "10000000"},
         {"-3,25", "4.75", "", "", ""},
         PointsTable{{{-3.25, 1.5}, {4.75, 2.5}, kUnused, kUnused, kUnused}}},
        {"an empty weight of point 1 stops the write",
         {"", "3000", "10000000", "10000000", "10000000"},
         {"0", "500000", "", "", ""},
         1},
        {"an AD value of point 2 that is no number stops the write",
         {"0", "3000", "10000000", "10000000", "10000000"},
         {"0", "5000x", "", "", ""},
         2},
        {"an empty weight of point 4 is a point in use without a weight",
         {"0", "3000", "1000", "", "10000000"},
         {"0", "500000", "250000", "", ""},
         4},
        {"a point 3 in use with an empty AD box",
         {"0", "3000", "1000", "10000000", "10000000"},
         {"0", "500000", "", "", ""},
         3},
    };
    for (const Case &c : cases) {
        std::array<cal::PointTexts, cal::PointCount> texts;
        for (int i = 0; i < cal::PointCount; ++i)
            texts[size_t(i)] = {c.weights.value(i), c.ads.value(i)};
        // A table never equals a number here, so the kind of result is checked too. The fractions
        // used, such as -3.25, are exact in binary and can be compared directly.
        EXPECT_EQ(cal::pointsFromTexts(texts), c.expected) << c.what;
    }
    EXPECT_TRUE(cal::marksNotInUse(QStringLiteral("10000000")));
    EXPECT_FALSE(cal::marksNotInUse(QStringLiteral("9999999")));
    // An empty text is not the marker, which is why an empty weight at point 4 gives 4 instead of
    // dropping the point.
    EXPECT_FALSE(cal::marksNotInUse(QString()));
}
