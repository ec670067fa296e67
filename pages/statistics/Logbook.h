// The indicator's logbook text laid out as the information page's grid: a header row, then 40
// numbered rows of date and firmware. The text is two digits (the count, not used further) and then
// date and firmware fields, alternating, separated by ";".
#pragma once

#include <QString>

#include <array>
#include <vector>

namespace sv::statistics {

inline constexpr int LogbookRows = 40;

struct LogbookGrid {
    std::vector<std::array<QString, 3>> cells; // 41 rows: the header, then rows 1..40
    // Why the fill stopped early (the count is no number, more than 40 entries); empty when it did not.
    QString failure;
};

LogbookGrid FillLogbook(const QString &text, const std::array<QString, 3> &header);

} // namespace sv::statistics
