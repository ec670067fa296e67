// A box whose whole text is selected whenever it takes the focus, by the Tab key, a click or the
// program, so that the first key typed replaces a proposed text instead of running into it.
#pragma once

class QComboBox;
class QLineEdit;

namespace sv {

// The watch is a child of the box and goes with it.
void selectWholeTextOnFocus(QLineEdit *edit);
// An editable list: the list takes the focus and hands it to its text box without the text box's own
// focus event passing any watch.
void selectWholeTextOnFocus(QComboBox *box);

} // namespace sv
