// The device password dialog: opened by the identification when the indicator refused the password
// it sent. Each OK sends the typed password (padded with blanks to six characters) and the dialog
// stays open until the indicator takes one or the user gives up; the outcome is gblnPasswordOk.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sv {

class frmPasswort : public QDialog {
    Q_OBJECT
public:
    explicit frmPasswort(QWidget *parent = nullptr);

    // Cancel, Esc and the close box: the password counts as not accepted.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmdOK_Click();

    QLabel *lblLabels_1 = nullptr;
    QLineEdit *txtPassword = nullptr;
    QFrame *Line1_1 = nullptr;
    QFrame *Line1_0 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

// The password as the indicator expects it: padded with trailing blanks to six characters.
QString padDevicePassword(const QString &typed);

// Makes this dialog the identification's password prompt (the main window calls it at start).
void installPasswordPrompt();

} // namespace sv
