#include "ui/WidgetAdapters.h"

#include "ui/TypingLimit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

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

NumericKeyFilterObject::NumericKeyFilterObject(QLineEdit *edit, bool allowDecimal, bool allowNegative,
                                               int maxLength)
    : QObject(edit), m_edit(edit), m_allowDecimal(allowDecimal), m_allowNegative(allowNegative)
{
    edit->installEventFilter(this);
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
        if (key->text().isEmpty())
            return false; // navigation and modifier keys type nothing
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
