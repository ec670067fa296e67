// The calibration page: up to five calibration points (a weight and the AD value the indicator
// measures for it) and four characteristic values. The number of points in use is chosen in a list
// and derived from the weights after a load or a read; the write sends the points sorted by AD
// value. Each point's AD value can be captured live from the indicator (frmADWert). The page stands
// on the skeleton with its parameter table (WBJustageParameters.h).
#pragma once

#include "core/link/RawStream.h"
#include "pages/calibration/WBJustagePoints.h"
#include "pages/common/AreaPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sv {

class frmADWert;

class frmWBJustage : public AreaPage {
    Q_OBJECT
public:
    explicit frmWBJustage(QWidget *parent = nullptr);
    ~frmWBJustage() override;

    // Derives the number of points from the weights of points 5, 4 and 3, selects it in the list
    // and switches the rows of points 3 to 5 on or off. Changes no text and no array element.
    void ShowCalibrationPoints();
    // Brings the characteristic values' tab to the front; the protocol tab on a model without it.
    void showValuesTab();

    void onActivated() override;
    void connectionChanged(bool online) override;

    // The live capture of one point's AD value: the click of its button opens the capture window
    // and runs the capture while the window is up.
    void cmdADWerte_Click(int index);
    // The capture's timing; tests shorten it.
    void setCaptureTiming(link::RawStream::Timing timing) { m_captureTiming = timing; }

    // The hand-shake with the capture dialog.
    bool mblnOK = false;     // the user took the value over
    bool mblnCancel = false; // the capture is to end (the dialog has been closed)

protected:
    void preparePage() override;
    void afterLoad(bool rowFound) override;
    void readStep(const TransferStep &step) override;
    void afterRead() override;
    bool beforeWrite() override;
    void writeStep(const TransferStep &step) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPictures();
    void cboJustagepunkte_Click();
    void setRowEnabled(int index, bool enabled);
    void setAdButtonEnabled(int index, bool enabled);
    // The number of points the list shows (2 when nothing is selected).
    int chosenPoints() const;
    void ADWerte_Ermitteln();
    void takeCapturedValue(int index);

    QLineEdit *weightBox(int index) const;
    QLineEdit *adBox(int index) const;
    QPushButton *adButton(int index) const;

    QComboBox *cboJustagepunkte = nullptr;
    int mintADIndex = 0;
    QVariant mvarADWert;           // the value the last confirmed capture took
    QString m_shownValue;          // the value the running capture shows last
    frmADWert *m_dialog = nullptr; // the capture dialog while it is open
    link::RawStream::Timing m_captureTiming;
    cal::PointsTable m_writeTable{}; // the points of the running write, sorted
    // The row of the boxes each position of m_writeTable comes from.
    std::array<int, cal::PointCount> m_writeRows{};
};

// Makes the page known by its form name; the main window calls it at start.
void registerCalibrationPage();

} // namespace sv
