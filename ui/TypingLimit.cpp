#include "ui/TypingLimit.h"

#include "core/Helpers.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>
#include <QVariant>

namespace sv {

namespace {

class TypingLimitValidator final : public QValidator {
public:
    TypingLimitValidator(QLineEdit *edit, const QValidator *inner)
        : QValidator(edit), m_edit(edit), m_inner(inner), m_before(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
    }

    void setLimit(int limit, TypingMeasure measure)
    {
        m_limit = limit;
        m_measure = std::move(measure);
    }
    int limit() const { return m_limit; }

    State validate(QString &input, int &pos) const override
    {
        // No undo step: the text comes from the program (setText clears the history), or the user
        // undid every change back to it. Either way it is shown as it is.
        if (m_edit->isUndoAvailable()) {
            const qsizetype after = measured(input);
            if (after > m_limit && after > measured(m_before))
                return Invalid;
        }
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }
    void fixup(QString &input) const override
    {
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    qsizetype measured(const QString &text) const { return m_measure ? m_measure(text) : text.size(); }

    QLineEdit *m_edit;
    QPointer<const QValidator> m_inner;
    QString m_before; // the text before the change being validated
    int m_limit = 0;
    TypingMeasure m_measure;
};

constexpr char kLimit[] = "typingLimitValidator";

// Found by a property of the box: another validator may wrap this one later.
TypingLimitValidator *limitOf(const QLineEdit *edit)
{
    return static_cast<TypingLimitValidator *>(edit->property(kLimit).value<QObject *>());
}

} // namespace

void setTypingLimit(QLineEdit *edit, int limit, TypingMeasure measure)
{
    TypingLimitValidator *validator = limitOf(edit);
    if (!validator) {
        validator = new TypingLimitValidator(edit, edit->validator());
        edit->setValidator(validator);
        edit->setProperty(kLimit, QVariant::fromValue<QObject *>(validator));
    }
    validator->setLimit(limit, std::move(measure));
}

int typingLimit(const QLineEdit *edit)
{
    const TypingLimitValidator *validator = limitOf(edit);
    return validator ? validator->limit() : -1;
}

qsizetype countBesidesSignAndSeparator(const QString &text)
{
    const QString separator = localDecimalSeparator();
    qsizetype count = text.size();
    if (text.contains(QLatin1Char('-')))
        --count;
    if (!separator.isEmpty() && text.contains(separator.at(0)))
        --count;
    return count;
}

} // namespace sv
