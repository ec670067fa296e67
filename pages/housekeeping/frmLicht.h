// The backlight page: one check box, parameter 165, ended by B9. The simplest area page: the
// skeleton with its parameter table and nothing of its own.
#pragma once

#include "pages/common/AreaPage.h"

namespace sv {

class frmLicht : public AreaPage {
    Q_OBJECT
public:
    explicit frmLicht(QWidget *parent = nullptr);

    static const PageDefinition &pageDefinition();
};

void registerBacklightPage();

} // namespace sv
