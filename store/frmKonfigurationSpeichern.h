// The save dialog: the technician confirms the identification (factory number, editor, process,
// remarks), chooses between a new configuration and overwriting the current one, sets the write
// protection and, with replication on, whether the replica gets it too; OK hands all of it to
// Config_Save. The editor and process boxes offer two pick lists from the settings store, edited in
// a panel opened from their labels' right-click menu, with type-ahead completion.
#pragma once

#include "core/ConfigSave.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace sv {

class frmKonfigurationSpeichern : public QDialog {
    Q_OBJECT
public:
    explicit frmKonfigurationSpeichern(QWidget *parent = nullptr);

    // Which pick list the panel edits.
    enum PickList { Editors = 0, Processes = 1 };

    int saveMode() const { return m_saveMode; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void optSpeichernUnter_Click();
    void optSpeichern_Click();
    void Option1_Click(int index);
    void cmdOK_Click();
    void label_MouseDown(PickList list, const QPoint &globalPos);
    void mnuEdit_Click();
    void cmdNew1_Click();
    void cmdDelete1_Click();
    void cmdCancel_Click();
    void CheckList(QComboBox *box);

    // The device data the dialog shows as the identification has them now.
    void showDeviceData();
    void collapsePanel();
    void showError(const QString &title, int number, const QString &description);

    QGroupBox *fraKonfiguration = nullptr;
    QLabel *lblBearbeiter = nullptr;
    QComboBox *cboBearbeiter = nullptr;
    QLabel *lblFabrikationsnummer = nullptr;
    QLineEdit *txtFabrikationsnummer = nullptr;
    QLabel *lblVorgang = nullptr;
    QComboBox *cboVorgang = nullptr;
    QLabel *lblPlatinenNr = nullptr;
    QLineEdit *txtPlatinenNr = nullptr;
    QLabel *lblBemerkungen = nullptr;
    QPlainTextEdit *txtBemerkungen = nullptr;
    QGroupBox *fraSpeichernArt = nullptr;
    QRadioButton *optSpeichernUnter = nullptr;
    QRadioButton *optSpeichern = nullptr;
    QCheckBox *chkSchreibgeschuetzt = nullptr;
    QGroupBox *fraReplicFree = nullptr;
    std::array<QRadioButton *, 2> Option1{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdAbbrechen = nullptr;
    QFrame *fraPopUpMenu = nullptr;
    QGroupBox *Frame1 = nullptr;
    QListWidget *grdDataEdit = nullptr;
    QPushButton *cmdNew1 = nullptr;
    QPushButton *cmdDelete1 = nullptr;
    QPushButton *cmdCancel = nullptr;
    QMenu *mnuPopUp = nullptr;
    QAction *mnuEdit = nullptr;

    // The board and factory number boxes show the identification's device data.
    bool m_boardFromDevice = false;
    bool m_factoryFromDevice = false;
    bool m_showingDeviceData = false;
    // OK's save runs: it looks at the line and paints its progress, and a second OK then (a double
    // click) would save the same key again and report the first save as refused.
    bool m_saving = false;
    int m_saveMode = SaveNew;
    QDateTime m_storedCreation;
    bool m_storedProtection = false;
    int m_replicateChoice = 0;
    PickList m_editList = Editors;
    std::array<QStringList, 2> m_lists;
    QString m_typeAhead;
};

// Runs the save dialog modally.
void showSaveDialog(QWidget *parent);

// A pick list as the settings store keeps it: entries joined by CR LF, leading empty entries left
// out. And back: an empty setting is an empty list; entries are cut to 25 characters.
QString joinPickList(const QStringList &entries);
QStringList splitPickList(const QString &setting);

} // namespace sv
