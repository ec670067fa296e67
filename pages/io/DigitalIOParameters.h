// The digital I/O page's parameters: two inputs (key functions 100, 101) and two outputs whose
// settings are output 1's even IDs 86..98 and output 2's odd IDs 87..99, in columns 5..22 of
// tblKon_DigitalIO. Parameter 90 (91) is one value on the indicator and two columns on the page: the
// list value under function code 1, the Absolut flag under every other code.
#pragma once

#include "pages/common/PageDefinition.h"

namespace sv::dio {

// The columns of output 0 or 1.
inline constexpr int functionColumn(int output)
{
    return 7 + 8 * output;
}
inline constexpr int listValueColumn(int output)
{
    return 9 + 8 * output;
}
inline constexpr int absoluteColumn(int output)
{
    return 14 + 8 * output;
}
// The shared value parameter of an output ("90", "91").
QString valueParameter(int output);

const PageDefinition &definition();

} // namespace sv::dio
