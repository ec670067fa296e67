/*
 * Narrows a switch value to 0, 1 or Null, and turns a check state into whether the times are
 * enabled.
 */
#include "pages/housekeeping/BatteryRules.h"

#include "pages/common/ValueBinding.h"

namespace sv::battery {

QVariant switchColumn(const QVariant &value)
{
    const auto n = wholeNumber(value);
    if (!n || (*n != 0 && *n != 1))
        return {};
    return int(*n);
}

bool timesEnabled(Qt::CheckState state)
{
    return state != Qt::Unchecked;
}

} // namespace sv::battery
