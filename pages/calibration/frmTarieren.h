// The taring page: the number of tare memories, automatic clearing of the tare and auto tare, ended
// by the update command "B1". It stands on the page skeleton with its parameter table
// (WFParameters.h); its own are the layout, the fixed list of tare memories and the step before the
// write.
#pragma once

#include "pages/common/AreaPage.h"

namespace sv {

class frmTarieren : public AreaPage {
    Q_OBJECT
public:
    explicit frmTarieren(QWidget *parent = nullptr);

protected:
    void preparePage() override;
    bool beforeWrite() override;
};

// Makes the page known by its form name; the main window calls it at start.
void registerTaringPage();

} // namespace sv
