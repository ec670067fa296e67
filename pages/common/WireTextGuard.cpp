#include "pages/common/WireTextGuard.h"

#include "core/link/WireCodec.h"
#include "pages/common/MiddleDotEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace sv {

namespace {

constexpr char kGuarded[] = "wireTextGuarded";

// How many characters of a text the wire cannot carry.
qsizetype offWireCount(const QString &text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        count += link::offWireCharacters(QString(c)).isEmpty() ? 0 : 1;
    return count;
}

// A line edit's guard. A text box runs its validator on every change, whatever brought it (a key,
// a paste, a drop, an input method), and an Invalid one is undone before anything sees it. The guard
// refuses a user's change that adds a character the wire cannot carry; a text the program sets (no
// undo step yet) passes, so a stored text is shown as it is and the load check marks it, and an edit
// of such a text that adds nothing foreign (deleting the character, above all) passes too.
class WireTextValidator final : public QValidator {
public:
    WireTextValidator(QLineEdit *edit, const QValidator *inner)
        : QValidator(edit), m_edit(edit), m_inner(inner), m_before(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
    }

    State validate(QString &input, int &pos) const override
    {
        // No undo step: the text comes from the program (setText clears the history), or the user
        // undid every change back to it.
        const bool userChange = m_edit->isUndoAvailable();
        if (userChange && offWireCount(input) > offWireCount(m_before))
            return Invalid;
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }
    void fixup(QString &input) const override
    {
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    QLineEdit *m_edit;
    QPointer<const QValidator> m_inner;
    QString m_before; // the text before the change being validated
};

} // namespace

void guardWireText(QWidget *box)
{
    if (!box || isWireTextGuarded(box))
        return;
    if (auto *combo = qobject_cast<QComboBox *>(box)) {
        if (combo->lineEdit())
            guardWireText(combo->lineEdit());
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(box)) {
        edit->setValidator(new WireTextValidator(edit, edit->validator()));
    } else if (!qobject_cast<MiddleDotEdit *>(box)) {
        return; // MiddleDotEdit asks refusesEnteringText itself
    }
    box->setProperty(kGuarded, true);
}

bool isWireTextGuarded(const QWidget *box)
{
    return box && box->property(kGuarded).toBool();
}

bool refusesEnteringText(const QWidget *box, const QString &entering)
{
    return isWireTextGuarded(box) && !link::offWireCharacters(entering).isEmpty();
}

} // namespace sv
