// The alibi memory page: whether the legal-for-trade memory is active and its card fitted, the
// number of entries, the retention period, the overwrite switch and Max./Min. Read and stored,
// never written. The overwrite switch exists only up to firmware 10129 and not on the Quintor.
#pragma once

#include "pages/common/AreaPage.h"

namespace sv {

class frmAlibiSp : public AreaPage {
    Q_OBJECT
public:
    explicit frmAlibiSp(QWidget *parent = nullptr);

    static const PageDefinition &pageDefinition();

    void connectionChanged(bool online) override;

protected:
    std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param) override;
    QString paramCaption(const ParamDefinition &param) const override;
    void loadColumn(int column, const QVariant &stored) override;
    void readStep(const TransferStep &step) override;
    void afterRead() override;

private:
    void hideOverwrite();
    void loadOneColumn(int column, const QVariant &stored);
    // Every value of this page is stored as a number. An answer (or a stored text) that is no number
    // would be saved as Null: the page does not know it either (its box grey, no option set, its
    // caption red), instead of showing it as a value that the save then loses. A number the controls
    // cannot show is kept as it came.
    void keepOnlyWhatTheStoreKeeps(int column);

    bool m_loadingMaxMin = false;
};

void registerAlibiMemoryPage();

} // namespace sv
