// The options dialog: four sample tabs and no settings of its own (reached only through the hidden
// options item of the Extras menu). Ctrl+Tab steps through the tabs, wrapping round.
#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QPushButton;
class QTabBar;

namespace sv {

class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget *parent = nullptr);

    QTabBar *tbsOptions = nullptr;
    std::array<QWidget *, 4> picOptions{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdApply = nullptr;

protected:
    // The window sees key presses before its controls.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tbsOptions_Click();
};

// Opens the options dialog modally over the owner.
void showOptionsDialog(QWidget *owner);

} // namespace sv
