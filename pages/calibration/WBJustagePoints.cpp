#include "pages/calibration/WBJustagePoints.h"

#include "core/link/Validation.h"

#include <optional>
#include <utility>

namespace sv::cal {

bool marksNotInUse(const QString &weightText)
{
    const std::optional<double> n = link::parseLocalNumber(weightText);
    return n && *n == NotInUse;
}

std::variant<PointsTable, int> pointsFromTexts(const std::array<PointTexts, PointCount> &texts)
{
    PointsTable table;
    for (int r = 0; r < PointCount; ++r) {
        const PointTexts &t = texts[size_t(r)];
        if (marksNotInUse(t.weight)) {
            table[size_t(r)] = {NotInUse, NotInUse};
            continue;
        }
        const std::optional<double> weight = link::parseLocalNumber(t.weight);
        const std::optional<double> ad = link::parseLocalNumber(t.ad);
        if (!weight || !ad)
            return r + 1;
        table[size_t(r)] = {*ad, *weight};
    }
    return table;
}

PointsTable sortedForWrite(PointsTable points)
{
    for (size_t p = 0; p < points.size(); ++p) {
        size_t m = p;
        for (size_t q = p + 1; q < points.size(); ++q)
            if (points[q].ad < points[m].ad)
                m = q;
        std::swap(points[m], points[p]);
    }
    return points;
}

} // namespace sv::cal
