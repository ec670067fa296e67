// The export and import dialog: lists the stored configurations of one source database (by the
// exchange mode in gbytExImMode), searches, sorts and marks them, and on OK copies the marked ones
// into the other database (core/Exchange), with the duplicate question, the closing report and,
// after an import, the load of the first marked configuration that was copied.
#pragma once

#include "core/Exchange.h"
#include "core/db/Database.h"
#include "store/ConfigList.h"

#include <QDialog>
#include <QSet>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace sv {

class ConfigSearchFrame;

class frmExportImport : public QDialog {
    Q_OBJECT
public:
    explicit frmExportImport(QWidget *parent = nullptr);
    ~frmExportImport() override;

    int mode() const { return m_mode; }
    ConfigListModel *listModel() const { return m_model; }
    // Whether the source list could be read; without it nothing can be copied.
    bool listOpen() const { return m_listOpen; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    bool openSource();
    void BuildSearchQuery();
    // Lists the search's result; throws db::DbError and then keeps the rows it showed.
    void showList(ConfigSearch search);
    void grdKonfigurationen_Click(const QModelIndex &index);
    void grdKonfigurationen_DblClick();
    void grdKonfigurationen_HeadClick(int column);
    void cmdAllKon_Click();
    void OKButton_Click();
    // The export file of mode 0, made ready; empty when the user cancelled or it failed.
    QString chooseExportFile();
    void runCopy(const QString &secondPath);

    // The schema of the program's connection that the list shows.
    QString listSchema() const;
    void captionCount();
    void captionMarked();
    void updateButtons();
    void showError(int number, const QString &description);

    ConfigSearchFrame *fraSuchen = nullptr;
    QLabel *lblCaption = nullptr;
    QTableView *grdKonfigurationen = nullptr;
    QPlainTextEdit *txtExImHelp = nullptr;
    QCheckBox *chkKonLaden = nullptr;
    QPushButton *cmdAllKon = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    int m_mode = 0;
    ConfigListModel *m_model = nullptr;
    // The other file of modes 1 to 4, attached to the program's connection while the dialog is
    // open: modes 1, 3 and 4 list it, mode 2 reads which configurations it holds, and the copy
    // runs on the same attachment. Modes 0 and 2 list the program's database.
    std::unique_ptr<ExchangeFile> m_file;
    bool m_listOpen = false;
    bool m_running = false;
    QPoint m_pressPosition; // where the last mouse press in the list was, in its viewport
};

// Shows the dialog modally in the mode of gbytExImMode; returns when it closed.
void showExportImport(QWidget *owner);
// Lets the start-up's upgrade open the dialog in the mode for the previous database, and a damaged
// database at start-up be replaced by another file the user chooses.
void installExchange();

// "Surtavel-Datenbanken (*.mdb)" and all files, in the interface language.
QString databaseFileFilter();
// The open-file dialog for a database file; an empty text when the user cancelled.
QString chooseDatabaseFile(QWidget *owner);

// The open-file dialog of the import command: starts in the folder of the setting "Import" (the
// user's profile folder when it is not set or no longer exists) and remembers the chosen file's
// folder there. Returns the chosen path, or an empty text when the user cancelled.
QString chooseImportFile(QWidget *owner);
// The folder a file dialog starts in: the setting's folder while it exists, else the profile folder.
QString startFolderFromSetting(const QString &settingKey);

// The save dialog that asks for the export file (start folder given); an empty text is a cancel.
// Tests replace it.
using ExportFileChooser = std::function<QString(QWidget *parent, const QString &startFolder)>;
void setExportFileChooser(ExportFileChooser chooser);
// The duplicate question during a copy (default: the modal frmKonExited). Tests replace it.
using DuplicateAsker = std::function<void(QWidget *parent)>;
void setDuplicateAsker(DuplicateAsker asker);

} // namespace sv
