// The calibration points as the write sends them: up to five pairs of AD value and weight, taken
// from the page's boxes, sorted by AD value so that the indicator's first point gets the smallest.
// A point that is not in use carries the marker 10000000 in its weight and its AD value.
#pragma once

#include <QString>

#include <array>
#include <variant>

namespace sv::cal {

inline constexpr int PointCount = 5;
inline constexpr double NotInUse = 10000000.0;
inline const QString NotInUseText = QStringLiteral("10000000");

struct CalibrationPoint {
    double ad = 0;
    double weight = 0;
    bool operator==(const CalibrationPoint &) const = default;
};
using PointsTable = std::array<CalibrationPoint, PointCount>;

// A weight text that marks its point as not in use (the number 10000000, in any writing).
bool marksNotInUse(const QString &weightText);

struct PointTexts {
    QString weight;
    QString ad;
};
// The table of a write from the boxes' texts (either decimal separator). A point whose weight is the
// marker goes out as not in use, whatever its AD box holds; any other point is in use (an empty
// weight box too). A point in use whose weight or AD value is not a number gives its number (1 to 5)
// instead of a table: the write must not go out with a made-up value.
std::variant<PointsTable, int> pointsFromTexts(const std::array<PointTexts, PointCount> &texts);

// In ascending order of AD value by selection sort: at each position the smallest of the rest (of
// equal values the first met), exchanged with the point standing there. The exchanges may reverse
// the order of equal values; points not in use end up behind every AD value below the marker.
PointsTable sortedForWrite(PointsTable points);
// The row of the boxes each position of that order takes its point from: position p of
// sortedForWrite(points) is points[sortOrder(points)[p]].
std::array<int, PointCount> sortOrder(const PointsTable &points);

} // namespace sv::cal
