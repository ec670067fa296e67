// The battery page's rules as plain functions: what the array keeps of the switch "81", and when
// the two time fields can be edited.
#pragma once

#include <QVariant>

#include <Qt>

namespace sv::battery {

// What column 5 keeps of an answer or a stored value of "81": 0 and 1 as whole numbers. A grey box
// (2), a value the box cannot show and a missing value keep Null, so a following write sends nothing
// rather than switching battery operation off on a value nobody saw.
QVariant switchColumn(const QVariant &value);

// The standby and switch-off times can be edited while the switch is on or undecided (grey).
bool timesEnabled(Qt::CheckState state);

} // namespace sv::battery
