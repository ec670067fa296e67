// The battery operation page: battery operation on or off ("81"), the standby time ("82") and the
// switch-off time ("83"), ended by B7. On the Quintor it is the eco-mode page: other texts, no
// standby time, and "82" is neither read nor written there.
#pragma once

#include "pages/common/AreaPage.h"

namespace sv {

class frmBatteriebetrieb : public AreaPage {
    Q_OBJECT
public:
    explicit frmBatteriebetrieb(QWidget *parent = nullptr);

    static const PageDefinition &pageDefinition();

    // The time fields follow the switch: usable while it is on or grey.
    void EnableBatteryTimes();

protected:
    void loadColumn(int column, const QVariant &stored) override;
    void readStep(const TransferStep &step) override;
    void dropWithdrawnValue(const TransferStep &step) override;
    bool beforeWrite() override;
    void afterUserEdit(const ParamDefinition &param) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

void registerBatteryPage();

} // namespace sv
