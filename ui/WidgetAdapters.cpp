#include "ui/WidgetAdapters.h"

#include "ui/TypingLimit.h"
#include "ui/UserEditValidator.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <utility>

namespace sv {

QString LineEditAccess::text() const
{
    return m_edit->text();
}

int LineEditAccess::selectionStart() const
{
    // With nothing selected the caret position is where a typed character goes.
    return m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
}

int LineEditAccess::selectionLength() const
{
    return m_edit->hasSelectedText() ? int(m_edit->selectedText().length()) : 0;
}

int ComboBoxAccess::count() const
{
    return m_box->count();
}

qint64 ComboBoxAccess::itemData(int index) const
{
    return m_box->itemData(index).toLongLong();
}

int ComboBoxAccess::currentIndex() const
{
    return m_box->currentIndex();
}

void ComboBoxAccess::setCurrentIndex(int index)
{
    m_box->setCurrentIndex(index);
}

int ListWidgetAccess::count() const
{
    return m_list->count();
}

qint64 ListWidgetAccess::itemData(int index) const
{
    return m_list->item(index)->data(Qt::UserRole).toLongLong();
}

int ListWidgetAccess::currentIndex() const
{
    return m_list->currentRow();
}

void ListWidgetAccess::setCurrentIndex(int index)
{
    m_list->setCurrentRow(index);
}

void SelectItemByData(qint64 value, QComboBox *box)
{
    ComboBoxAccess access(box);
    SelectItemByData(value, access);
}

void SelectItemByData(qint64 value, QListWidget *list)
{
    ListWidgetAccess access(list);
    SelectItemByData(value, access);
}

namespace {

// A number box while a text enters it character by character, as the key filter sees it.
class TypingInto final : public TextBoxAccess {
public:
    TypingInto(QString text, qsizetype start, qsizetype length)
        : m_text(std::move(text)), m_start(int(start)), m_length(int(length))
    {
    }
    QString text() const override { return m_text; }
    int selectionStart() const override { return m_start; }
    int selectionLength() const override { return m_length; }
    // One character in place of the selection; the caret behind it.
    void type(QChar c)
    {
        m_text.replace(m_start, m_length, c);
        ++m_start;
        m_length = 0;
    }

private:
    QString m_text;
    int m_start;
    int m_length;
};

// What enters a number box otherwise than by a key (a paste, a drop, a middle click) passes the key
// filter as typing would: each character typed in turn over what it replaces. A character the filter
// drops, or would turn into another (the other decimal separator), refuses the whole change: a text
// is taken as it stands or not at all, never cut or altered. The keys themselves have passed the
// filter already, so a change they make always passes here.
class NumericEntryValidator final : public UserEditValidator {
public:
    NumericEntryValidator(QLineEdit *edit, const QValidator *inner, bool allowDecimal, bool allowNegative)
        : UserEditValidator(edit, inner), m_allowDecimal(allowDecimal), m_allowNegative(allowNegative)
    {
    }

protected:
    bool refusesUserChange(const QString &after, const QString &before) const override
    {
        // The change as one replacement: the text before and behind it stands as it stood.
        const qsizetype shorter = std::min(after.size(), before.size());
        qsizetype head = 0;
        while (head < shorter && after.at(head) == before.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < shorter - head &&
               after.at(after.size() - 1 - tail) == before.at(before.size() - 1 - tail))
            ++tail;
        TypingInto box(before, head, before.size() - head - tail);
        for (const QChar c : after.mid(head, after.size() - head - tail)) {
            int code = c.unicode();
            if (c.isPrint())
                NumericKeyFilter(code, m_allowDecimal, m_allowNegative, box);
            if (!c.isPrint() || code != c.unicode())
                return true;
            box.type(c);
        }
        return false;
    }

private:
    bool m_allowDecimal;
    bool m_allowNegative;
};

} // namespace

NumericKeyFilterObject::NumericKeyFilterObject(QLineEdit *edit, bool allowDecimal, bool allowNegative,
                                               int maxLength)
    : QObject(edit), m_edit(edit), m_allowDecimal(allowDecimal), m_allowNegative(allowNegative)
{
    edit->installEventFilter(this);
    edit->setValidator(new NumericEntryValidator(edit, edit->validator(), allowDecimal, allowNegative));
    // The sign and the separator do not count against the digits a box takes.
    setTypingLimit(edit, maxLength, countBesidesSignAndSeparator);
}

bool NumericKeyFilterObject::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    int code = 0;
    switch (key->key()) {
    case Qt::Key_Backspace:
        code = KeyBackspace;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        code = KeyEnter;
        break;
    case Qt::Key_Delete:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        // Navigation and modifier keys type nothing; a key with Ctrl (or Ctrl and Shift) types
        // nothing into a text box either: those are its editing keys (select all, copy, cut, paste,
        // undo, redo), which the box keeps. What a paste brings in passes the box's validator.
        if (key->text().isEmpty() || !key->text().at(0).isPrint())
            return false;
        if (const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
            modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
            return false;
        code = key->text().at(0).unicode();
        break;
    }
    LineEditAccess access(m_edit);
    const int typed = code;
    NumericKeyFilter(code, m_allowDecimal, m_allowNegative, access);
    if (code != 0 && code != typed) {
        // The filter turned the key into another character (the locale's decimal separator).
        m_edit->insert(QString(QChar(code)));
        return true;
    }
    return code == 0;
}

NumericKeyFilterObject *installNumericKeyFilter(QLineEdit *edit, bool allowDecimal, bool allowNegative,
                                                int maxLength)
{
    return new NumericKeyFilterObject(edit, allowDecimal, allowNegative, maxLength);
}

} // namespace sv
