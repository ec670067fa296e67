// The single-setting automatic output page: on or off, permanent output or a number of outputs at
// standstill, one set of settings for both, and the standard print ticket on a serial interface or a
// command block. It shares its area table and value array with the main automatic output page; the
// area tree decides which of the two a model shows. It stands on the page skeleton with its
// parameter table (AutoOutputParameters.h); its own are the layout, the switch and mode options that
// write columns 5 and 6, the view (Contorls_View), the count rule before a write and the weight unit.
#pragma once

#include "pages/common/AreaPage.h"

#include <vector>

namespace sv {

class frmAutoAusgabeOld : public AreaPage {
    Q_OBJECT
public:
    explicit frmAutoAusgabeOld(QWidget *parent = nullptr);

    // Sets the switch, the mode, the count and the output kind from columns 5, 6 and 7, and which
    // fields can be edited; changes no value.
    void Contorls_View();
    void onActivated() override;

protected:
    void preparePage() override;
    std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param) override;
    void loadColumn(int column, const QVariant &stored) override;
    void afterLoad(bool rowFound) override;
    void readStep(const TransferStep &step) override;
    void dropWithdrawnValue(const TransferStep &step) override;
    void afterRead() override;
    bool beforeWrite() override;
    void afterUserEdit(const ParamDefinition &param) override;

private:
    void buildPictures();
    void wireOptions();
    void onOnOff(bool on);
    void onMode(bool permanent);
    void onOutputKind(bool commandBlock);
    // The output kind's options from column 7: neither while it is not known.
    void showOutputKind();
    // A click that would give a part of one of these columns' values while the page does not know it:
    // refused with the message, the switch and options shown as the page knows them. True when
    // refused.
    bool refusesUnknownState(const std::vector<int> &columns);
    void enableAll(bool on);
    void enableCountAndMinimum(bool on);
    void enableInterval(bool on);
    void showWeightUnit();
};

void registerSingleAutoOutputPage();

} // namespace sv
