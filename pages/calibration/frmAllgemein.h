// The general settings page: the gravity value, the overload counter with its reset, and the tilt
// switch (hidden on Quintor and Sarvent, but read, written and loaded there too), ended by the update
// command "B18". It stands on the page skeleton with its parameter table (WFParameters.h); its own
// are the layout, the tilt switch's binding and what its read keeps, and the counter reset.
#pragma once

#include "pages/common/AreaPage.h"

namespace sv {

class frmAllgemein : public AreaPage {
    Q_OBJECT
public:
    explicit frmAllgemein(QWidget *parent = nullptr);

    // The indicator's time to clear its counter before it is read back.
    static constexpr int ResetSettleMs = 1000;

    // Writes 0 to the overload counter, waits, reads it back into its box and column. A device
    // action: refused while another transfer runs or no line is open, over TCP and serial alike.
    void resetOverloadCounter();

protected:
    void preparePage() override;
    void onActivated() override;
    void connectionChanged(bool online) override;
    std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param) override;
    void readStep(const TransferStep &step) override;

private:
    // The reset reaches the counter over an open serial line only; elsewhere the button is off
    // rather than a button that does nothing. online false: the line is going down.
    void updateResetButton(bool online);
};

// Makes the page known by its form name; the main window calls it at start.
void registerGeneralPage();

} // namespace sv
