// Windows laid out by position (their designed places in twips) get their texts in the language
// chosen at run time; a text longer than its designed room would be cut off. This widens the labels,
// check boxes, option buttons and buttons to what their texts need, grows the frames around them and
// the window as far as that takes, and keeps whatever stood at the window's right margin there.
// Controls inside a layout are left to the layout.
#pragma once

class QWidget;

namespace sv {

// Call after the window's texts are set (ApplyLanguage). `area` is the window or one part of it that
// is laid out by position.
void fitTextControls(QWidget *area);

// The width a label, check box, option button or button needs for its text; 0 for other widgets
// and for empty, rich or word-wrapped texts.
int textWidthNeeded(const QWidget *control);

} // namespace sv
