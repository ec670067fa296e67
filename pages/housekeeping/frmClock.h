// The clock page: the indicator's date and time as read ("B48", "B49"), the summer/winter time
// switch ("84") and the clock calibration factor ("85"). A write sends only "84" and B8; the date
// and time ("B60") and the factor have send buttons of their own, device actions beside the toolbar
// that the connection enables by model and clock card.
#pragma once

#include "pages/common/AreaPage.h"

class QPushButton;

namespace sv {

class frmClock : public AreaPage {
    Q_OBJECT
public:
    explicit frmClock(QWidget *parent = nullptr);

    static const PageDefinition &pageDefinition();

    void connectionChanged(bool online) override;

    // The three buttons of the page.
    void sendDateTime();          // cmdDateSend
    void sendCalibrationFactor(); // cmdKalibSend
    void insertSystemTime();      // cmdSysDate

protected:
    void preparePage() override;
    std::unique_ptr<ValueBinding> makeBinding(const ParamDefinition &param) override;
    void loadColumn(int column, const QVariant &stored) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs a send as a device action; a refusal leaves its block in the protocol.
    void runSend(const QString &caption, const std::function<void()> &send);
    bool maskKey(QWidget *box, QKeyEvent *key);
};

void registerClockPage();

} // namespace sv
