// The totalising page: automatic subtotal printout, automatic clearing, use of the tare memory and
// the display mode, ended by the update command "B11". Its write passes on what the value array
// holds. It stands on the page skeleton with its parameter table (WFParameters.h); its own are the
// layout and the list of display modes from tblKonstanten.
#pragma once

#include "pages/common/AreaPage.h"

namespace sv {

class frmSummieren : public AreaPage {
    Q_OBJECT
public:
    explicit frmSummieren(QWidget *parent = nullptr);

protected:
    void preparePage() override;
};

// Makes the page known by its form name; the main window calls it at start.
void registerTotalisingPage();

} // namespace sv
