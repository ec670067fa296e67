// The load dialog: lists the stored configurations of the current model, narrows the list by a
// text in one or two columns, sorts it by a header click, shows a row's features on a double click,
// deletes whole configurations and, on OK, hands the selected one's key to the caller through the
// shared state (gstrFabrikNr, gstrKonfigDatum, glngKonfigFirmware, gblnLoadChosen). It loads no
// values itself: the caller does.
#pragma once

#include "store/ConfigList.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace sv {

class ConfigSearchFrame;

class frmKonfigurationLaden : public QDialog {
    Q_OBJECT
public:
    explicit frmKonfigurationLaden(QWidget *parent = nullptr);

    ConfigListModel *listModel() const { return m_model; }
    // The stored configurations were read as the dialog opened. When not, one box has said why and
    // that nothing was loaded, and the dialog is not shown.
    bool listRead() const { return m_listRead; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void BuildSearchQuery();
    void grdKonfigurationen_HeadClick(int column);
    void grdKonfigurationen_DblClick();
    void grdKonfigurationen_Delete();
    void cmdOK_Click();

    // The row the user has selected, or -1.
    int selectedRow() const;
    void updateOk();
    void placeJoinButtons();
    void bindCaption();
    void showError(int number, const QString &description);

    ConfigSearchFrame *fraSuchen = nullptr;
    QLabel *lblCaption = nullptr;
    QTableView *grdKonfigurationen = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    ConfigListModel *m_model = nullptr;
    bool m_listRead = true;
};

// Runs the load dialog modally (unless the stored configurations cannot be read: then one box);
// afterwards gblnLoadChosen tells whether a configuration was chosen.
void showLoadDialog(QWidget *parent);

} // namespace sv
