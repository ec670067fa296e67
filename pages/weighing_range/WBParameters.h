// The 44 parameters of the weighing range page in one table (column, address, controls, caption
// frame, data types, binding, picture, key filter) and the orders in which the page reads and
// writes them. Load, read, write, the field handlers and the save all work from this definition.
#pragma once

#include "pages/common/PageDefinition.h"

#include <span>

namespace sv::wb {

// The read order: 44 addresses.
std::span<const char *const> readOrder();

// The progress maximum of a write by model (the rows step further; the bar stops at its maximum).
int writeProgressMaximum(int model);

inline constexpr int FirstColumn = 5;
inline constexpr int LastColumn = 48;

// The page's definition: parameters, read and write plans, B19, the skip rule of "Ohne Justage".
const PageDefinition &definition();

} // namespace sv::wb
