// The device properties window: what the last identification learned about the connected indicator
// (type code, factory and board number, firmware, seal, option cards). The values are copied from
// the shared state once, when the window is built; nothing in it can be edited.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sv {

class frmIndicatorFeatures : public QDialog {
    Q_OBJECT
public:
    explicit frmIndicatorFeatures(QWidget *owner = nullptr);

private:
    void buildLayout();
    void Form_Load();

    QLabel *lblIndTyp = nullptr;
    QLabel *lblFbNr = nullptr;
    QLabel *lblPlNr = nullptr;
    QLabel *lblFirmware = nullptr;
    QLabel *lblEichSiegel = nullptr;
    QLabel *lblOptionenHW = nullptr;
    QLabel *lblAlibi = nullptr;
    QLabel *lblOptionEthernet = nullptr;
    QLabel *lblOptionProfibus = nullptr;
    QLabel *lblOptionAnalog = nullptr;
    QLabel *lblOptionUhr = nullptr;
    QLineEdit *txIndTyp = nullptr;
    QLineEdit *txtFbNr = nullptr;
    QLineEdit *txtPlNr = nullptr;
    QLineEdit *txtFirmware = nullptr;
    QCheckBox *chkEichSiegel = nullptr;
    QCheckBox *chkOptoinAlibi = nullptr;
    QCheckBox *chkOptionEthernet = nullptr;
    QCheckBox *chkOptionProfibus = nullptr;
    QCheckBox *chkOptionAnalog = nullptr;
    QCheckBox *chkOptionUhr = nullptr;
    QPushButton *cmdOK = nullptr;
};

// Shows the device properties modally over the owner.
void showDeviceProperties(QWidget *owner);

} // namespace sv
