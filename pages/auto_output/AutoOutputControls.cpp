#include "pages/auto_output/AutoOutputControls.h"

#include "core/Helpers.h"
#include "core/link/Validation.h"
#include "pages/common/AreaPage.h"
#include "ui/WidgetAdapters.h"

#include <QAbstractButton>
#include <QComboBox>

namespace sv::aa {

bool hasSecondPort(int model)
{
    return model == 2 || model == 4;
}

void onUserClick(AreaPage &page, const char *button, std::function<void()> act)
{
    QObject::connect(page.control<QAbstractButton>(button), &QAbstractButton::clicked, &page,
                     [act = std::move(act)] {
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
        if (countShowsValue)
            if (const auto n = wholeNumber(v); n && *n >= 0 && *n <= 32767)
                SelectItemByData(*n, count);
        return true;
    };
    f.value = [&page, column] { return page.column(column); };
    if (count) {
        f.value = [count]() -> QVariant {
            return count->currentIndex() < 0 ? QVariant() : count->currentText();
        };
        f.widgets = {count};
        f.onUserEdit = [count](QObject *context, std::function<void()> callback) {
            QObject::connect(count, &QComboBox::activated, context, [callback] { callback(); });
        };
    }
    return std::make_unique<CustomBinding>(std::move(f));
}

} // namespace sv::aa
