/*
 * Puts one validator on a line edit, around the one it had, and keeps a pointer to it in a
 * property of the box. Later calls find it there and change its limit in place instead of wrapping
 * again. The base class hands it the texts before and after a user's change, and the measure says
 * how long each counts.
 */
#include "ui/TypingLimit.h"

#include "core/Helpers.h"
#include "ui/UserEditValidator.h"

#include <QLineEdit>
#include <QVariant>

namespace sv {

namespace {

class TypingLimitValidator final : public UserEditValidator {
public:
    TypingLimitValidator(QLineEdit *edit, const QValidator *inner) : UserEditValidator(edit, inner) {}

    void setLimit(int limit, TypingMeasure measure)
    {
        m_limit = limit;
        m_measure = std::move(measure);
    }
    int limit() const { return m_limit; }

protected:
    bool refusesUserChange(const QString &after, const QString &before) const override
    {
        const qsizetype length = measured(after);
        // With a limit of 5, a program's text of 8 may shrink to 7 or be overtyped at 8, but not
        // grow to 9.
        return length > m_limit && length > measured(before);
    }

private:
    qsizetype measured(const QString &text) const { return m_measure ? m_measure(text) : text.size(); }

    int m_limit = 0;
    TypingMeasure m_measure;
};

constexpr char kLimit[] = "typingLimitValidator";

// Found by a property of the box: another validator may wrap this one later.
TypingLimitValidator *limitOf(const QLineEdit *edit)
{
    // Without the property this gives null, which both callers test for.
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
    // Each mark is taken off once, however often it occurs: "-12" counts 2, and so does "--5".
    qsizetype count = text.size();
    if (text.contains(QLatin1Char('-')))
        --count;
    if (!separator.isEmpty() && text.contains(separator.at(0)))
        --count;
    return count;
}

} // namespace sv
