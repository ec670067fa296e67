// What the two automatic output pages share beside their parameters: the state columns' binding, the
// user's clicks on the options that are no parameter's own control, and the models with a second
// serial port.
#pragma once

#include "pages/common/ValueBinding.h"

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;

namespace sv {

class AreaPage;

namespace aa {

inline constexpr int Quintor = 3;

// Meridal and Sarvent print on a second port as well.
bool hasSecondPort(int model);

// A click of the user on a button of the page (never a check set by a load, a read or a view): the
// configuration is marked modified, then act runs. A click that refused (a part of a value the page
// does not know, refused with its message) changes nothing and marks nothing.
void onUserClick(AreaPage &page, const char *button, std::function<void()> act,
                 std::function<bool()> refused = {});

// A state column (105, 106): the page's view shows it, so a value of any kind is taken as it came.
// With a count list the user's choice stores the entry's text; countShowsValue: a whole number also
// chooses the count of that item data. The count is a part of the stable side's state, which the
// options around it make with it: while the state is not known the list shows no count, and a
// choice in it is refused.
std::unique_ptr<ValueBinding> stateBinding(AreaPage &page, int column, QComboBox *count = nullptr,
                                           bool countShowsValue = false);

// A command block (107, 193): its number in a box, and beside it the options of the output kind (the
// standard print ticket, an empty value, or a command block). Box and options make the value
// together: while it is not known the box is empty, neither option is chosen (showKind shows the
// options from the column), and typing is refused.
std::unique_ptr<ValueBinding> commandBlockBinding(QLineEdit *box, std::function<void()> showKind);

} // namespace aa
} // namespace sv
