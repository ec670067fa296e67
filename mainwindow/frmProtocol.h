// The protocol window: shows what read-all, write-all and load-all gathered from the pages' protocol
// tabs. Modal; OK closes it.
#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;

namespace sv {

class frmProtocol : public QDialog {
    Q_OBJECT
public:
    explicit frmProtocol(QWidget *parent = nullptr);

    QTextEdit *rtbProtocol = nullptr;
    QPushButton *OKButton = nullptr;
};

// Shows the gathered protocol modally; returns when the user has closed the window.
void showProtocolWindow(QWidget *owner, const QString &text);

} // namespace sv
