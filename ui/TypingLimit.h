// The longest text a user may type into a line edit. QLineEdit's own maximum length also cuts every
// text the program puts into the box, so a value read from the indicator or loaded from a stored
// configuration that is longer than the box lets a user type would be shown, and later written, cut
// without a word. The typing limit refuses a user's change instead (a key, a paste, a drop, an input
// method) that leaves the text longer than the limit and longer than it was; a text the program sets
// is shown whole, the field checks judge it, and the user can still shorten or mend it.
// Every text box of every page takes its limit here; none sets QLineEdit::setMaxLength.
#pragma once

#include <QString>

#include <functional>

class QLineEdit;

namespace sv {

// How many characters of a text count against the limit; by default all of them.
using TypingMeasure = std::function<qsizetype(const QString &text)>;

// Sets (or changes) the box's typing limit. A validator the box has keeps its say over what passes
// the limit, and one set later must be set before the limit (the limit wraps the box's validator).
void setTypingLimit(QLineEdit *edit, int limit, TypingMeasure measure = {});
// The box's typing limit; -1 when it has none.
int typingLimit(const QLineEdit *edit);
// Numbers: a sign and a decimal separator of the current locale count nothing.
qsizetype countBesidesSignAndSeparator(const QString &text);

} // namespace sv
