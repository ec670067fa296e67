// The device information page: what the indicator reports about itself (type, versions, factory
// and board number, language), its verification data (seal, seal number, logbook) and its option
// cards. Read from the indicator and stored with a configuration, never written.
#pragma once

#include "pages/common/AreaPage.h"

class QTableWidget;

namespace sv {

class frmInformation : public AreaPage {
    Q_OBJECT
public:
    explicit frmInformation(QWidget *parent = nullptr);

    static const PageDefinition &pageDefinition();

    // Lays a logbook text out in the grid ("00": the empty grid).
    void FillLogbook(const QString &text);

protected:
    void preparePage() override;
    std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param) override;
    void ResetControls(int foreColor) override;
};

void registerInformationPage();

} // namespace sv
