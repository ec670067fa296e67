// The digital I/O page: a key function for each of the two inputs, and for each of the two outputs a
// function code that decides which detail settings it shows (Funktion_View). It stands on the page
// skeleton with its parameter table (DigitalIOParameters.h); its own are the layout and lists, the
// view of the outputs, and the value parameter that carries either the list value or the Absolut
// flag by the output's function code.
#pragma once

#include "pages/common/AreaPage.h"

#include <optional>

namespace sv {

class frmDigitalIO : public AreaPage {
    Q_OBJECT
public:
    explicit frmDigitalIO(QWidget *parent = nullptr);

    // Shows each output's detail settings for its function code; changes no value.
    void Funktion_View();
    // The function code chosen for output 0 or 1; nothing without a choice.
    std::optional<qint64> functionCode(int output) const;

protected:
    void preparePage() override;
    void afterLoad(bool rowFound) override;
    void readStep(const TransferStep &step) override;
    void dropWithdrawnValue(const TransferStep &step) override;
    void afterRead() override;
    void writeStep(const TransferStep &step) override;
    void afterUserEdit(const ParamDefinition &param) override;

private:
    void buildPictures();
    // 0 or 1 when the step transfers an output's value parameter, -1 otherwise.
    int valueStepOutput(const TransferStep &step) const;
    // An output's value answer (Null when it failed) into its list value or Absolut flag.
    void takeValueAnswer(int output, const QVariant &answer);
};

void registerDigitalIOPage();

} // namespace sv
