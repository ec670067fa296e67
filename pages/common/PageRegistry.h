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
// place, when given, puts the built page where it will live before it is initialised.
AreaPage *createPage(const QString &form, const std::function<void(AreaPage *)> &place = {});

} // namespace sv
