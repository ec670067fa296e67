// The area chooser shown before a write-all: the calibration data, the command blocks and the
// variables can be left out of the write. Every click goes at once into gintSkipArea (elements 1 to
// 3), which the pages test at the start of their write; nothing else is stored.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace sv {

class frmKonfigBereich : public QDialog {
    Q_OBJECT
public:
    explicit frmKonfigBereich(QWidget *parent = nullptr);

private:
    void exclusionClicked(QCheckBox *box, int element);
    void chkAllWrite_Click();
    // "All areas" is ticked exactly when no exclusion is.
    void SyncAllAreasCheck();

    QCheckBox *chkAllWrite = nullptr;
    QCheckBox *chkMakros = nullptr;
    QCheckBox *chkVariablen = nullptr;
    QCheckBox *chkEichDaten = nullptr;
    QPushButton *cmdOK = nullptr;
};

// Shows the chooser modally; its result is gintSkipArea.
void showAreaChooser(QWidget *owner);

} // namespace sv
