// The calibration page's parameters in one table: the weight and AD value of five points and four
// characteristic values (column, address, controls, data types per operation, key filter), the
// orders of read and write, and "B20". Load, read, write, the field handlers and the save work from
// this definition.
#pragma once

#include "pages/common/PageDefinition.h"

namespace sv::cal {

// The pictures of the page: the points, the characteristic values, the protocol.
inline constexpr int PicPoints = 0;
inline constexpr int PicValues = 1;
inline constexpr int PicProtocol = 2;

// Point index i is 0 to 4 (point i + 1); characteristic value index k is 0 to 3.
inline int weightColumn(int i)
{
    return 5 + 2 * i;
}
inline int adColumn(int i)
{
    return 6 + 2 * i;
}
inline QString weightAddress(int i)
{
    return QString::number(24 + i);
}
inline QString adAddress(int i)
{
    return QString::number(29 + i);
}
// The point index of a weight or AD address (-1 for any other), and whether it is the AD value.
int pointOfAddress(const QString &addressId, bool *isAd = nullptr);

// The objectName of element i of a control array ("txtADWert" 2 -> "txtADWert_2").
QString arrayName(const char *family, int index);

const PageDefinition &definition();

} // namespace sv::cal
