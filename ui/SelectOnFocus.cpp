#include "ui/SelectOnFocus.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace sv {

namespace {

// Watches `focused` (the text box, or the list that holds it) and selects the text box's text.
class SelectOnFocus final : public QObject {
public:
    SelectOnFocus(QWidget *focused, QLineEdit *edit) : QObject(focused), m_focused(focused), m_edit(edit)
    {
        focused->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_focused || event->type() != QEvent::FocusIn)
            return false;
        // At once, for a key that follows in the same pass of the event loop, and again once the
        // click that brought the focus has placed its caret, unless a key has changed the text by
        // then.
        m_edit->selectAll();
        QTimer::singleShot(0, m_edit,
                           [focused = QPointer<QWidget>(m_focused), edit = QPointer<QLineEdit>(m_edit),
                            text = m_edit->text()] {
                               if (focused && edit && (focused->hasFocus() || edit->hasFocus()) &&
                                   edit->text() == text)
                                   edit->selectAll();
                           });
        return false;
    }

private:
    QWidget *m_focused;
    QLineEdit *m_edit;
};

} // namespace

void selectWholeTextOnFocus(QLineEdit *edit)
{
    if (edit)
        new SelectOnFocus(edit, edit);
}

void selectWholeTextOnFocus(QComboBox *box)
{
    if (!box || !box->lineEdit())
        return;
    new SelectOnFocus(box, box->lineEdit());
    new SelectOnFocus(box->lineEdit(), box->lineEdit());
}

} // namespace sv
