#include "pages/common/WireTextGuard.h"

#include "core/link/WireCodec.h"
#include "pages/common/MiddleDotEdit.h"
#include "ui/UserEditValidator.h"

#include <QComboBox>
#include <QLineEdit>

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

// A line edit's guard: it refuses a user's change that adds a character the wire cannot carry. A
// stored text the program sets is shown as it is and the load check marks it, and an edit of such a
// text that adds nothing foreign (deleting the character, above all) passes.
class WireTextValidator final : public UserEditValidator {
public:
    using UserEditValidator::UserEditValidator;

protected:
    bool refusesUserChange(const QString &after, const QString &before) const override
    {
        return offWireCount(after) > offWireCount(before);
    }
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
