// The analogue output page's seven parameters 118..124 in columns 5..11 of tblKon_AnalogAusgang:
// reference point, reference, slope and behaviour as option groups (the value is the button's
// index), the Absolut flag, the set point and the start of the ramp; the write ends with B15.
#pragma once

#include "pages/common/PageDefinition.h"

namespace sv::ana {

inline constexpr int ReferencePointColumn = 5;
inline constexpr int ReferenceColumn = 6;
inline constexpr int AbsoluteColumn = 9;

const PageDefinition &definition();

} // namespace sv::ana
