// Whether a font lines up columns: its "i" and "W" advance alike (what the font database calls
// fixed pitch is not always so, and not every font that is so is called so).
#pragma once

#include <QFont>
#include <QFontMetricsF>

namespace sv::test {

inline bool advancesAlike(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('W'));
}

} // namespace sv::test
