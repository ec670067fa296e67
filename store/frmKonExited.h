// The question asked when a configuration that is being copied exists in the target already: keep
// it or overwrite it, for this one or for every further one of the run, or stop the run. The answer
// is left in gbytDupChoice; gstrDupKonfigID names the configuration.
#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace sv {

class frmKonExited : public QDialog {
    Q_OBJECT
public:
    explicit frmKonExited(QWidget *parent = nullptr);

    QLabel *label() const { return Label1; }
    QRadioButton *option(int index) const { return optKonExited.at(std::size_t(index)); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The close box stands for OK: the option that is selected holds.
    void reject() override;

private:
    QLabel *Label1 = nullptr;
    std::array<QRadioButton *, 4> optKonExited{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

// Shows the question modally; afterwards gbytDupChoice holds the answer.
void showDuplicateChoice(QWidget *owner);

} // namespace sv
