// The model chooser, the first window of a run, and the start picture that covers it while the
// start-up runs. OK stays disabled until one of the four models is chosen; there is no cancel.
#pragma once

#include "core/StartUp.h"

#include <QDialog>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace sv {

class frmLoadIndicator : public QDialog {
    Q_OBJECT
public:
    explicit frmLoadIndicator(QWidget *parent = nullptr);

    // The size of the start picture that covers the chooser while the program starts.
    static QSize pictureSize();

    // Called on OK after a successful start-up, while the picture shows: creates and loads the main
    // window without showing it and builds the area tree.
    void setPrepareMainWindow(std::function<void()> prepare) { m_prepare = std::move(prepare); }
    // Called once the chooser has closed: shows the main window and the start page.
    void setShowMainWindow(std::function<void()> show) { m_show = std::move(show); }

    // What the start-up gave; the chooser is accepted only when it is Ok. Before OK: Failed.
    InitResult startResult() const { return m_result; }

    // Esc does not cancel the chooser.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void Option1_Click(int index);
    void cmdOK_Click();
    void updateOk();

    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 4> Option1{};
    QPushButton *cmdOK = nullptr;
    QLabel *Picture1 = nullptr;

    std::function<void()> m_prepare;
    std::function<void()> m_show;
    InitResult m_result = InitResult::Failed;
    bool m_starting = false; // OK was pressed: the start-up runs
};

} // namespace sv
