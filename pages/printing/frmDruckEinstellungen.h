// The printer settings page: running number, decimal sign, print key, the data line to a host and
// the printer on each interface. It stands on the page skeleton with its parameter table
// (PrinterParameters.h); its own are the layout and lists by model, the printer type list with its
// unknown entries, the print key's options, the data line over three boxes (three parameters on
// Quintor, each a part the page knows on its own), UpdatePrinterControls and ApplyEdvSetting, and the
// running number's reset.
#pragma once

#include "pages/common/AreaPage.h"

namespace sv {

class frmDruckEinstellungen : public AreaPage {
    Q_OBJECT
public:
    explicit frmDruckEinstellungen(QWidget *parent = nullptr);

    // Shows, enables and forces the printer fields by printer type and number of tickets.
    void UpdatePrinterControls();
    // Mode 0 spreads a data-line string over its three boxes; mode 1 switches them on ("1") or off
    // ("0"); anything else changes nothing.
    void ApplyEdvSetting(const QString &text, int mode);

protected:
    void preparePage() override;
    std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param) override;
    QString paramCaption(const ParamDefinition &param) const override;
    void loadColumn(int column, const QVariant &stored) override;
    void afterLoad(bool rowFound) override;
    void readStep(const TransferStep &step) override;
    void showPart(int column, int part) override;
    void showColumn(int column, const QVariant &value) override;
    void afterRead() override;
    void afterUserEdit(const ParamDefinition &param) override;
    void fieldCheck(const ParamDefinition &param) override;

private:
    // The parts of the data line a loaded configuration kept beside its Null column: known, shown,
    // and each part not known marked.
    void takeKeptParts(const PartValues &kept);
    void buildPictures();
    void fillLists();
    void connectPrintKey();
};

// Makes the page known by its form name.
void registerPrinterSettingsPage();

} // namespace sv
