// The import of configurations from the database of a previous program version (gstrOldDbPath, the
// file the start-up moved aside): lists its configurations of every model, lets the user mark some
// or all, and copies each marked one completely or not at all into the program's database. Loading
// it first gives the program's area tables and the transfer template the columns the previous
// database has and they lack.
#pragma once

#include "core/Exchange.h"
#include "core/db/Database.h"
#include "store/ConfigList.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace sv {

class frmImportDB : public QDialog {
    Q_OBJECT
public:
    explicit frmImportDB(QWidget *parent = nullptr);

    ConfigListModel *listModel() const { return m_model; }
    // The Konfig_IDs of the marked rows, in the order they were marked.
    QStringList markedKeys() const { return m_marked; }
    // The OK button's work; the dialog stays open. Returns the number of configurations copied.
    int ImportFromOldDatabase();

    QTableView *grdKonfigurationen = nullptr;
    QPlainTextEdit *txtImportHelp = nullptr;
    QPushButton *cmdAll = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void Form_Load();
    void grdKonfigurationen_HeadClick(int column);
    void grdKonfigurationen_DblClick();
    void cmdAll_Click();
    void selectionChanged();

    ConfigListModel *m_model = nullptr;
    // The previous database, attached to the program's connection while the dialog is open: the
    // list, the column comparison and the copy all read it there, so it is keyed once.
    std::unique_ptr<ExchangeFile> m_old;
    QString m_path;
    QStringList m_marked;
    bool m_sortAsc = false;
};

// Runs the import dialog modally on gstrOldDbPath.
void showImportDB(QWidget *owner);

} // namespace sv
