/*
 * Connects widgets of the output pages to stored values. Each binding is a table of lambdas: show
 * fills the widget, value reads it back and onUserEdit reports changes made by the user. The
 * lambdas hold plain pointers, so page and widgets must outlive the calls made through them.
 */
#include "pages/auto_output/AutoOutputControls.h"

#include "core/Helpers.h"
#include "core/link/Validation.h"
#include "pages/common/AreaPage.h"
#include "ui/WidgetAdapters.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace sv::aa {

bool hasSecondPort(int model)
{
    return model == 2 || model == 4;
}

void onUserClick(AreaPage &page, const char *button, std::function<void()> act, std::function<bool()> refused)
{
    QObject::connect(page.control<QAbstractButton>(button), &QAbstractButton::clicked, &page,
                     [act = std::move(act), refused = std::move(refused)] {
                         // Asked before MarkModified(), so a refused click leaves the
                         // configuration unmarked; an empty function refuses nothing.
                         if (refused && refused())
                             return;
                         MarkModified();
                         act();
                     });
}

std::unique_ptr<ValueBinding> stateBinding(AreaPage &page, int column, QComboBox *count, bool countShowsValue)
{
    CustomBinding::Functions f;
    f.show = [count, countShowsValue](const QVariant &v) {
        if (link::isNullValue(v))
            return false;
        // Needs a count list. A value such as 40000 is outside the range and leaves the selection
        // alone, yet still counts as shown.
        if (countShowsValue)
            if (const auto n = wholeNumber(v); n && *n >= 0 && *n <= 32767)
                SelectItemByData(*n, count);
        return true;
    };
    // Without a list the value comes straight from the page's column; with one, the lambda below
    // replaces this.
    f.value = [&page, column] { return page.column(column); };
    if (count) {
        f.value = [count]() -> QVariant {
            return count->currentIndex() < 0 ? QVariant() : count->currentText();
        };
        f.widgets = {count};
        f.onUserEdit = [count](QObject *context, std::function<void()> callback) {
            QObject::connect(count, &QComboBox::activated, context, [callback] { callback(); });
        };
        f.composite = true;
    }
    return std::make_unique<CustomBinding>(std::move(f));
}

std::unique_ptr<ValueBinding> commandBlockBinding(QLineEdit *box, std::function<void()> showKind)
{
    CustomBinding::Functions f;
    f.show = [box](const QVariant &v) {
        if (link::isNullValue(v))
            return false;
        box->setText(link::valueText(v));
        return true;
    };
    f.value = [box] { return QVariant(box->text()); };
    f.widgets = {box};
    f.onUserEdit = [box](QObject *context, std::function<void()> callback) {
        QObject::connect(box, &QLineEdit::textEdited, context, [callback] { callback(); });
    };
    f.composite = true;
    // Clearing the box does not emit textEdited, so it is not taken for typing by the user.
    f.showUnknown = [box, showKind = std::move(showKind)] {
        box->clear();
        showKind();
    };
    return std::make_unique<CustomBinding>(std::move(f));
}

} // namespace sv::aa
