// The automatic output page: whether the indicator sends weighing data by itself, separately for a
// stable and an unstable weight, how often, how far apart, under which net-weight conditions, and the
// standard print ticket or a command block. It stands on the page skeleton with its parameter table
// (AutoOutputParameters.h); its own are the layout, the state options that write columns 5 and 6
// together, the view of the two sides (Contorls_View) and the output kinds.
#pragma once

#include "pages/common/AreaPage.h"

#include <vector>

namespace sv {

class frmAutoAusgabe : public AreaPage {
    Q_OBJECT
public:
    explicit frmAutoAusgabe(QWidget *parent = nullptr);

    // Sets the state options and what each side shows from columns 5 and 6; changes no value.
    void Contorls_View();

protected:
    void preparePage() override;
    std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param) override;
    void loadColumn(int column, const QVariant &stored) override;
    void afterLoad(bool rowFound) override;
    void readStep(const TransferStep &step) override;
    void dropWithdrawnValue(const TransferStep &step) override;
    void afterRead() override;
    void afterUserEdit(const ParamDefinition &param) override;

private:
    void buildPictures();
    void wireStateOptions();
    // The user's choices beside the parameter controls: each marks the configuration modified first.
    void onOnOff(bool on);
    void onStableState(bool permanent);
    void onUnstableState(bool permanent);
    void onOutputKind(bool stable, bool commandBlock);
    // A click that would give a part of one of these columns' values while the page does not know it:
    // refused with the message, the options shown as the page knows them. True when refused.
    bool refusesUnknownState(const std::vector<int> &columns);
    // The output-kind option of one side from its column (empty: the standard print ticket).
    void showOutputKind(bool stable);
    void showPortList();
    void setIntervalVisible(bool on);
};

void registerAutoOutputPage();

} // namespace sv
