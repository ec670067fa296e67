// The small modal window of the live AD-value capture: it shows the newest value the indicator
// sends, "Übernehmen" takes it over, "Abbrechen" (or closing the window) ends the capture without a
// value. The capture itself runs on the calibration page while the window is up; the window and
// the page talk through the page's mblnOK and mblnCancel.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace sv {

class frmWBJustage;

class frmADWert : public QDialog {
    Q_OBJECT
public:
    explicit frmADWert(frmWBJustage *page);

    // A value of this capture: shown, and from now on it may be taken over.
    void showValue(const QString &value);

    QLineEdit *txtADWert = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    frmWBJustage *m_page;
};

} // namespace sv
