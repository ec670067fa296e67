// The one door for text that a box hands to the indicator: the wire carries Windows-1252 only, and a
// character outside it would arrive as '?' without a word. A guarded box refuses such a character
// where it enters - typed, pasted, dropped or composed - the way the key filters refuse what a box
// cannot hold; what it held before (a stored text the load check has marked) can still be edited and
// corrected. Every text box and editor whose text goes to the indicator is guarded here: the skeleton
// guards the parameters' boxes, a page the boxes of its own records.
#pragma once

#include <QString>

class QWidget;

namespace sv {

// Guards a text box (QLineEdit, the text of an editable QComboBox) or a MiddleDotEdit; other widgets
// are left as they are. A validator the box already has keeps its say over what passes this guard.
void guardWireText(QWidget *box);
bool isWireTextGuarded(const QWidget *box);
// True when the guarded box must refuse this text entering it (typed, pasted); false for a box
// without the guard.
bool refusesEnteringText(const QWidget *box, const QString &entering);

} // namespace sv
