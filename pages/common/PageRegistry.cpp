/*
 * Maps form names to factories. Names are upper-cased on every access, so case does not matter,
 * and registering a name again replaces its factory.
 */
#include "pages/common/PageRegistry.h"

#include "pages/common/AreaPage.h"

#include <QHash>

namespace sv {

namespace {
QHash<QString, PageFactory> &registry()
{
    static QHash<QString, PageFactory> r;
    return r;
}
} // namespace

void registerPage(const QString &form, PageFactory factory)
{
    registry().insert(form.toUpper(), std::move(factory));
}

void unregisterPage(const QString &form)
{
    registry().remove(form.toUpper());
}

bool isPageRegistered(const QString &form)
{
    return registry().contains(form.toUpper());
}

AreaPage *createPage(const QString &form, const std::function<void(AreaPage *)> &place)
{
    const auto it = registry().constFind(form.toUpper());
    if (it == registry().constEnd())
        return nullptr;
    AreaPage *page = (*it)();
    if (page) {
        // The object name keeps the caller's spelling. Name and place come before initialize(),
        // which can therefore rely on both.
        page->setObjectName(form);
        if (place)
            place(page);
        page->initialize();
    }
    return page;
}

} // namespace sv
