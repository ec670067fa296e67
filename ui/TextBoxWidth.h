// A text box laid out by a layout takes what room the layout has left, down to a few pixels in a
// small window: a number wider than that shows only its last digits. A box held wide enough keeps
// its designed width as the least, and grows while the text it shows needs more.
#pragma once

#include <QString>

class QLineEdit;

namespace sv {

// The box is never narrower than designedTwips nor than its text (whatever sets it) needs.
void holdWideEnough(QLineEdit *edit, int designedTwips);

// The width the box needs to show the text whole, frame and margins included.
int widthForText(const QLineEdit *edit, const QString &text);

} // namespace sv
