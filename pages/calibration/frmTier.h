// The animal weighing page: the switch that turns animal weighing on, the measuring and display
// times and the command block printed as its special ticket, ended by the update command "B2". It
// stands on the page skeleton with its parameter table (WFParameters.h); its own are the layout,
// the enabling of the three fields by the switch, the special ticket's load and leaving, and the
// label colours its edits reset.
#pragma once

#include "pages/common/AreaPage.h"

namespace sv {

class frmTier : public AreaPage {
    Q_OBJECT
public:
    explicit frmTier(QWidget *parent = nullptr);

    // The three fields and their labels follow the switch: disabled when it is off, enabled when it
    // is on or grey. Runs after a read, a load that found a row and a click on the switch.
    void EnableAnimalFields();

protected:
    std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param) override;
    void afterLoad(bool rowFound) override;
    void afterRead() override;
    bool beforeWrite() override;
    void writeStep(const TransferStep &step) override;
    void afterUserEdit(const ParamDefinition &param) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where the special ticket's unknown value comes from, for the block of a write that leaves it
    // out: the last fill of the page was a read (the ticket's failed or was withdrawn) or a load.
    bool m_ticketFromRead = false;
};

// Makes the page known by its form name; the main window calls it at start.
void registerAnimalPage();

} // namespace sv
