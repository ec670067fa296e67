// Small helpers that every page calls: the progress step, the change mark, the Null-safe text, the
// digits of a text, the selection of a list entry by its item data and the key filter of numeric
// text boxes. What they need of a widget goes through the two small interfaces below, so the core
// stays free of widgets (ui/WidgetAdapters.h adapts QLineEdit, QComboBox and QListWidget).
#pragma once

#include <QString>
#include <QVariant>

namespace sv {

// A text box as the numeric key filter sees it. The selection start is the caret position when
// nothing is selected.
class TextBoxAccess {
public:
    virtual ~TextBoxAccess() = default;
    virtual QString text() const = 0;
    virtual int selectionStart() const = 0;
    virtual int selectionLength() const = 0;
};

// A list or combo box as a list of item data with a current index (-1: no selection).
class ItemDataListAccess {
public:
    virtual ~ItemDataListAccess() = default;
    virtual int count() const = 0;
    virtual qint64 itemData(int index) const = 0;
    virtual int currentIndex() const = 0;
    virtual void setCurrentIndex(int index) = 0;
};

// Advances the main window's progress bar by one; a full bar stays full.
void StepProgress();
// The user changed a value: the configuration is no longer as read from the indicator. Ignored
// while a toolbar transfer fills the controls (gblnBusy).
void MarkModified();
// The value as text; "" for Null. A value that has no text (a list, a map, an object) is reported
// in a box titled "GetText" and gives "".
QString GetText(const QVariant &value);
// True when the text is not empty and holds the digits 0-9 only.
bool isAllDigits(const QString &text);
// The digits 0-9 of a text, in order; "0" when there is none ("V1.23" gives "123").
QString DigitsOnly(const QVariant &text);
// Selects the entry whose item data equals the value (the last one when several match), or nothing
// when none does. A value outside the 16-bit range is reported and leaves the selection as it was.
void SelectItemByData(qint64 value, ItemDataListAccess &list);

// Key codes the filter knows besides the characters themselves.
inline constexpr int KeyBackspace = 8;
inline constexpr int KeyEnter = 13;
inline constexpr int KeyMinus = 45;

// The key-press filter of numeric text boxes. keyAscii is the character code of the key; it is set
// to 0 when the key is dropped, and a decimal separator of the other kind ("," or ".") becomes the
// locale's, then passes or is dropped by the separator rules. The filter judges characters only: the
// number of digits a box takes is its typing limit (ui/TypingLimit.h), which installNumericKeyFilter
// sets, so that the limit holds for a paste as well and never cuts a value the program shows.
void NumericKeyFilter(int &keyAscii, bool allowDecimal, bool allowNegative, TextBoxAccess &box);

// The decimal separator of the current locale (QLocale()).
QString localDecimalSeparator();

} // namespace sv
