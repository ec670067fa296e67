// What the two automatic output pages share beside their parameters: the state columns' binding, the
// user's clicks on the options that are no parameter's own control, and the models with a second
// serial port.
#pragma once

#include "pages/common/ValueBinding.h"

#include <functional>
#include <memory>

class QComboBox;

namespace sv {

class AreaPage;

namespace aa {

inline constexpr int Quintor = 3;

// Meridal and Sarvent print on a second port as well.
bool hasSecondPort(int model);

// A click of the user on a button of the page (never a check set by a load, a read or a view): the
// configuration is marked modified, then act runs.
void onUserClick(AreaPage &page, const char *button, std::function<void()> act);

// A state column (105, 106): the page's view shows it, so a value of any kind is taken as it came.
// With a count list the user's choice stores the entry's text; countShowsValue: a whole number also
// chooses the count of that item data.
std::unique_ptr<ValueBinding> stateBinding(AreaPage &page, int column, QComboBox *count = nullptr,
                                           bool countShowsValue = false);

} // namespace aa
} // namespace sv
