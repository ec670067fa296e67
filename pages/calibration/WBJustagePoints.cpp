/*
 * Turns the texts of the point boxes into numbers and puts the points in AD order for the write.
 * Parsing comes first and stops at the first unusable point. The sorted table and the list of
 * source rows both come from sortOrder, so they agree position by position.
 */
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
        // Tested before the AD text is parsed, so an empty AD box cannot stop the write for a
        // point not in use.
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

std::array<int, PointCount> sortOrder(const PointsTable &points)
{
    // The selection sort runs on the rows; the points stay where they are.
    std::array<int, PointCount> rows{};
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r] = int(r);
    // Compares through rows, so an exchange moves the keys too: AD values 5, 5, 3 and two markers
    // give rows 2, 1, 0, 3, 4.
    auto ad = [&](size_t position) { return points[size_t(rows[position])].ad; };
    for (size_t p = 0; p < rows.size(); ++p) {
        size_t m = p;
        for (size_t q = p + 1; q < rows.size(); ++q)
            if (ad(q) < ad(m))
                m = q;
        std::swap(rows[m], rows[p]);
    }
    return rows;
}

PointsTable sortedForWrite(PointsTable points)
{
    const std::array<int, PointCount> rows = sortOrder(points);
    PointsTable sorted;
    for (size_t p = 0; p < sorted.size(); ++p)
        sorted[p] = points[size_t(rows[p])];
    return sorted;
}

} // namespace sv::cal
