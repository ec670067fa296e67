// The statistics page: the sum key and what it enables, automatic deletion and tare, the command
// blocks printed for every sample and for the final evaluation, the prepackage rules, the reference
// (weight or piece count), the tare, and a set point with its four tolerance limits
// (ToleranceLimits.h). A second tab shows whether the indicator's statistics memory is active.
// Ended by B16; the save keeps it for the Meridal only.
#pragma once

#include "pages/common/AreaPage.h"

class QLineEdit;

namespace sv {

namespace statistics {
enum class Reference;
}

class frmStatistik : public AreaPage {
    Q_OBJECT
public:
    explicit frmStatistik(QWidget *parent = nullptr);

    static const PageDefinition &pageDefinition();

    // 0 disables every setting but the sum key, 1 enables them (the sample's command block only
    // while every sample is printed), anything else (grey) changes nothing.
    void EnableStatisticsControls(int sumKey);
    // The limits from the set point by the chosen reference, into the boxes and the array.
    void recalculateLimits();
    statistics::Reference reference() const;

protected:
    void preparePage() override;
    std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param) override;
    void afterLoad(bool rowFound) override;
    void readStep(const TransferStep &step) override;
    void dropWithdrawnValue(const TransferStep &step) override;
    void afterRead() override;
    void afterUserEdit(const ParamDefinition &param) override;
    void fieldCheck(const ParamDefinition &param) override;

private:
    int sumKeyValue() const;
    void limitEdited(const ParamDefinition &param);
    void taraEdited();
    void checkLimitBox(const ParamDefinition &param);
    void referenceChosen(int reference);
    QLineEdit *box(const char *name) const;

    std::unique_ptr<ValueBinding> m_memoryActive; // chkStOnOff, shown only
};

void registerStatisticsPage();

} // namespace sv
