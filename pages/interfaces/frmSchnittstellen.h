// The interface page: the indicator's two serial interfaces, Ethernet, Profibus and the data
// converter's script. It stands on the page skeleton with its parameter table (SSTParameters.h); its
// own are the layout and lists by model, the octet forms of the addresses, the Xon/Xoff replacement
// after a load or read, the subnet check and the script editor's counter and position.
#pragma once

#include "pages/common/AreaPage.h"

namespace sv {

class frmSchnittstellen : public AreaPage {
    Q_OBJECT
public:
    explicit frmSchnittstellen(QWidget *parent = nullptr);

protected:
    void preparePage() override;
    std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param) override;
    void ResetControls(int foreColor) override;
    void loadColumn(int column, const QVariant &stored) override;
    void readStep(const TransferStep &step) override;
    void dropWithdrawnValue(const TransferStep &step) override;
    void fieldCheck(const ParamDefinition &param) override;
    // The converter script is the content of the indicator's script memory, not one value.
    bool holdsMemory(int column) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPictures();
    void fillLists();
    // Replaces Xon/Xoff on interface 1 where the model no longer offers it, or takes the note away.
    void applyXonXoffRule(const QString &process);
    void checkSubnetBox(QWidget *box);
};

// Makes the page known by its form name.
void registerInterfacesPage();

} // namespace sv
