// The connection settings dialog: a serial port of the PC with its line settings, or TCP/IP with a
// host address and a port. OK writes the choice into the shared connection values and the settings
// store; the dialog itself opens no connection. OK stays disabled until the choice is complete and
// valid (every octet 0-255, the port 1-65535, a choice in every list).
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace sv {

class frmComSettings : public QDialog {
    Q_OBJECT
public:
    // Which serial port numbers the port list offers; availableComPorts() unless a caller (a test)
    // brings its own.
    using PortProbe = std::function<std::vector<int>()>;

    explicit frmComSettings(QWidget *owner = nullptr, PortProbe probe = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What an octet box returns to when an edit is refused.
    struct AcceptedState {
        QString text;
        int selectionStart = 0;
        int selectionLength = 0;
    };

    void buildLayout();
    void Form_Load();
    void FillConnectionLists();
    void presetSerialLists();
    void cboComPC_Click();
    void txtIP_Change(int index);
    void txtPort_Change();
    void cmdDefault_Click();
    void cmdOK_Click();
    void updateOk();
    bool choiceComplete() const;
    bool tcpChosen() const;
    void remember(int index);
    QLineEdit *nextAfter(int index) const;

    PortProbe m_probe;

    QTabWidget *tbsOptions = nullptr;
    QWidget *fraSample1 = nullptr;
    QWidget *serialPanel = nullptr;
    QWidget *tcpPanel = nullptr;
    QGroupBox *fraComPC = nullptr;
    QGroupBox *fraSpeed = nullptr;
    QGroupBox *fraFormat = nullptr;
    QGroupBox *fraHandshak = nullptr;
    QGroupBox *fraHost = nullptr;
    QGroupBox *fraPort = nullptr;
    QComboBox *cboComPC = nullptr;
    QComboBox *cboSpeed = nullptr;
    QComboBox *cboDataBits = nullptr;
    QComboBox *cboParity = nullptr;
    QComboBox *cboStopBits = nullptr;
    QComboBox *cboHandshak = nullptr;
    QComboBox *cboComAG = nullptr;
    std::array<QLineEdit *, 4> txtIP{};
    QLineEdit *txtPort = nullptr;
    QLabel *lblPortRange = nullptr;
    QPushButton *cmdDefault = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    std::array<AcceptedState, 4> m_accepted;
    bool m_restoring = false;
    // The octet box that a full box has just passed the focus to, until it takes a key.
    int m_reachedByFullBox = -1;
};

// Opens the connection settings modally over the owner. Refused - the dialog does not open - while
// a transfer, an identification, a connect or a save holds the busy gate.
void showConnectionSettings(QWidget *owner);

} // namespace sv
