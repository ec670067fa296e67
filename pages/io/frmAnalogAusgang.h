// The analogue output page: reference point, reference, slope, behaviour, Absolut, set point and
// ramp start of the analogue output card. It stands on the page skeleton with its parameter table
// (AnalogParameters.h); its own are the layout, the boxes where an empty text stands for 0, the
// Absolut flag a load takes from the box, and the enabling rule of the reference point
// (Bezugspunkt_View).
#pragma once

#include "pages/common/AreaPage.h"

namespace sv {

class frmAnalogAusgang : public AreaPage {
    Q_OBJECT
public:
    explicit frmAnalogAusgang(QWidget *parent = nullptr);

    // Enables the set point, the ramp and the piece count by the reference point; moves a piece
    // count under "Max" back to gross. Never an edit of its own.
    void Bezugspunkt_View();

protected:
    std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param) override;
    void loadColumn(int column, const QVariant &stored) override;
    void afterLoad(bool rowFound) override;
    void afterRead() override;
    void afterUserEdit(const ParamDefinition &param) override;

private:
    void buildPictures();
};

void registerAnalogOutputPage();

} // namespace sv
