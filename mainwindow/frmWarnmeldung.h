// A warning with three answers (repeat, default, ignore). The answer goes into gintWarnAnswer; the
// dialog closes only through one of its buttons.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace sv {

enum WarnAnswer : int { WarnRepeat = 0, WarnStandard = 1, WarnIgnore = 2 };

class frmWarnmeldung : public QDialog {
    Q_OBJECT
public:
    explicit frmWarnmeldung(QWidget *parent = nullptr);

    QLabel *imgWarning = nullptr;
    QLabel *lblWarnmeldung = nullptr;
    QPushButton *cmdStandard = nullptr;
    QPushButton *cmdIgnorieren = nullptr;
    QPushButton *cmdWiederholen = nullptr;

    // Neither Esc nor the window manager closes it: an answer must be chosen.
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void answer(int value);
    bool m_answered = false;
};

// Shows the message modally over the owner; returns the answer, which gintWarnAnswer holds as well.
int showWarnmeldung(QWidget *owner, const QString &message);

} // namespace sv
