// The printer settings page: running number, decimal sign, print key, the data line to a host and
// the printer on each interface. It stands on the page skeleton with its parameter table
// (PrinterParameters.h); its own are the layout and lists by model, the printer type list with its
// unknown entries, the print key's options, the data line over three boxes (three parameters on
// Quintor), UpdatePrinterControls and ApplyEdvSetting, and the running number's reset.
#pragma once

#include "pages/common/AreaPage.h"

#include <array>
#include <bitset>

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
    void dropWithdrawnValue(const TransferStep &step) override;
    void afterRead() override;
    void afterUserEdit(const ParamDefinition &param) override;
    void fieldCheck(const ParamDefinition &param) override;
    bool knowsSentValue(const TransferStep &step) const override;

private:
    void buildPictures();
    void fillLists();
    void connectPrintKey();

    // Quintor keeps the data line as three parameters in one column: the start character (0), the
    // block at rest (1) and the block in motion (2). The parts whose read failed or was withdrawn,
    // until the user types into their box or a load gives them a value. The data line is one
    // setting: while a part of it is unknown, the column holds Null (stored and saved as unknown,
    // never as an empty text a later load would take for the indicator's) and nothing of it is
    // written (the write would send 0 or an empty name over the indicator's own).
    std::bitset<3> m_unknownDataLine;
    // The parts as read, for the column once all of them are known.
    std::array<QString, 3> m_dataLineParts;
    // The column as the parts stand: joined when every part is known, Null otherwise.
    void storeDataLine();
};

// Makes the page known by its form name.
void registerPrinterSettingsPage();

} // namespace sv
