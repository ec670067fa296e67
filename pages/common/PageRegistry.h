// Creates pages by their form name ("frmWBEinstellungen"), as the area tree names them.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace sv {

class AreaPage;

using PageFactory = std::function<AreaPage *()>;

void registerPage(const QString &form, PageFactory factory);
void unregisterPage(const QString &form);
bool isPageRegistered(const QString &form);
// A new, initialised page (texts, lists, working copy loaded), or nullptr when no class has that name.
AreaPage *createPage(const QString &form);

} // namespace sv
