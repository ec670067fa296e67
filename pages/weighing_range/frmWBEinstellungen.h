// The weighing range page: unit, ranges with maxima and scale intervals, range mode, scale type and
// filter, conversion time, zeroing, standstill checks, drag indicator and counting. It stands on the
// page skeleton with its parameter table (WBParameters.h); its own are the layout and lists, the
// extras of a few loaded columns, the filter and range rules that follow a load, a read or an edit,
// and what some edits change beside their own column.
#pragma once

#include "pages/common/AreaPage.h"

namespace sv {

class frmWBEinstellungen : public AreaPage {
    Q_OBJECT
public:
    explicit frmWBEinstellungen(QWidget *parent = nullptr);

    // The shared rules of the dependent controls; load and read call them, and so do the reactions.
    void FilterControl();
    void UpdateDependentControls();

protected:
    void preparePage() override;
    void loadColumn(int column, const QVariant &stored) override;
    void afterLoad(bool rowFound) override;
    void readStep(const TransferStep &step) override;
    void dropWithdrawnValue(const TransferStep &step) override;
    void afterRead() override;
    int writeProgressMaximum() const override;
    void afterUserEdit(const ParamDefinition &param) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPictures();
    void fillFixedLists();
    void unitIntoRangeLabels();
    void prefillMaxima(int ranges);
};

// Makes the page known by its form name; the main window calls it at start.
void registerWeighingRangePage();

} // namespace sv
