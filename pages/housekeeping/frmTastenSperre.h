// The key lock page: a drawing of the model's front panel with a check box on every key that can
// be locked. The boxes make up the key lock value "135" (KeyLockCodec.h), ended by B6. The Quintor
// has no key lock map: it shows the Tolva's panel, sets no box and writes "000".
#pragma once

#include "pages/common/AreaPage.h"

class QCheckBox;

namespace sv {

class frmTastenSperre : public AreaPage {
    Q_OBJECT
public:
    explicit frmTastenSperre(QWidget *parent = nullptr);

    static const PageDefinition &pageDefinition();

    // The box of a bit on the current model's panel; nullptr when the model has no such array.
    QCheckBox *bitBox(int byte, int bit) const;
    // The value the boxes make up now.
    QString ComposeKeyLockValue() const;

protected:
    std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param) override;
    QString paramCaption(const ParamDefinition &param) const override;
    bool beforeWrite() override;
};

void registerKeyLockPage();

} // namespace sv
