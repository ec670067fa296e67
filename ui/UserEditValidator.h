// A line edit's validator that judges only the user's changes. A text box runs its validator on
// every change, whatever brought it (a key, a paste, a drop, an input method), and an Invalid one is
// undone before anything sees it; a text the program sets (setText leaves no undo step) passes
// untouched. What a change is compared with is the text before it. The box's earlier validator, if
// any, still judges after this one.
//
// The box undoes an Invalid change only when the text before it was valid: once a text is Invalid,
// every later change stands. A program's text the earlier validator calls Invalid (a block name with
// a letter from the indicator) would so let the user type past any refusal of this one. So no text
// the program sets, and no change of a text the earlier validator already found Invalid, is called
// Invalid here (Intermediate instead: not acceptable either, but the box keeps judging): Invalid
// stays for what the box must undo, this validator's refusal first of all.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace sv {

class UserEditValidator : public QValidator {
public:
    UserEditValidator(QLineEdit *edit, const QValidator *inner)
        : QValidator(edit), m_edit(edit), m_inner(inner), m_before(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
    }

    State validate(QString &input, int &pos) const override
    {
        // No undo step: the text comes from the program, or the user undid every change back to it.
        const bool userChange = m_edit->isUndoAvailable();
        if (userChange && refusesUserChange(input, m_before))
            return Invalid;
        if (!m_inner)
            return Acceptable;
        const State inner = m_inner->validate(input, pos);
        if (inner != Invalid || (userChange && innerAccepts(m_before)))
            return inner;
        return Intermediate;
    }
    void fixup(QString &input) const override
    {
        if (m_inner)
            m_inner->fixup(input);
    }

protected:
    virtual bool refusesUserChange(const QString &after, const QString &before) const = 0;

private:
    bool innerAccepts(QString text) const
    {
        int pos = int(text.size());
        return m_inner->validate(text, pos) != Invalid;
    }

    QLineEdit *m_edit;
    QPointer<const QValidator> m_inner;
    QString m_before; // the text before the change being validated
};

} // namespace sv
