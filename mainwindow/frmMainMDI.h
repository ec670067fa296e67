// The main window: model box and area tree on the left, the pages on the right, the main toolbar, the
// status bar with its panels and progress bar, the menus. It is the window host of the core (progress,
// status, messages, caption) and of the pages (tree, model box, page area, title).
#pragma once

#include "core/UiHost.h"
#include "pages/common/PageHost.h"
#include "ui/NamedChildren.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace sv {

class AreaPage;
class Connection;
class PaintThrottle;
class ProgressPacer;

// Windows of other parts that the menus and the toolbar open; each is set when its window exists.
struct MainWindowServices {
    std::function<void(int mode)> showExportImport; // gbytExImMode is set before the call
    std::function<void()> showFeatures;             // configuration-features viewer
    std::function<void()> showDescriptionEditor;
    std::function<void()> showConnectionSettings;
    std::function<void()> showDeviceProperties;
    std::function<void()> showAbout;
    std::function<void()> showOptions;
    std::function<void()> showSaveDialog;
    std::function<void()> showLoadDialog;
    std::function<void()> showAreaChooser;                 // before a write-all; sets gintSkipArea
    std::function<void(const QString &text)> showProtocol; // the gathered protocol of an all-area run
    std::function<QString()> chooseImportFile; // the open-file dialog of the import; empty: cancelled
};
MainWindowServices &mainWindowServices();

class frmMainMDI : public QMainWindow, public UiHost, public PageHost {
    Q_OBJECT
public:
    explicit frmMainMDI(QWidget *parent = nullptr);
    ~frmMainMDI() override;

    // The standard pictures of the toolbar's keys.
    static QList<QStyle::StandardPixmap> toolbarIcons();

    // Builds the tree of the current model and language and brings the start page to the front.
    void buildTree();

    // UiHost
    void setProgressRange(int minimum, int maximum) override;
    void setProgressValue(int value) override;
    int progressValue() const override;
    int progressMaximum() const override;
    void setProgressVisible(bool visible) override;
    void setStatusText(const QString &text) override;
    QString statusText() const override;
    MsgAnswer messageBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title,
                         std::optional<MsgAnswer> defaultButton = std::nullopt) override;
    int choiceBox(const QString &text, const QStringList &buttons, int defaultIndex, MsgIcon icon,
                  const QString &title) override;
    void setBusyCursor(bool busy) override;
    void setMainCaption(const QString &caption) override;
    QString mainCaption() const override;

    // PageHost
    QTreeWidget *treeView() override { return tvTreeView; }
    QComboBox *modelBox() override { return cboIndicator; }
    QMdiArea *pageArea() override { return m_pages; }
    void setTitleText(const QString &text) override;
    QString titleText() const override;

    // The user's answers come from here in tests; null means real message boxes.
    void setMessageHost(UiHost *host) { m_messageHost = host; }

    void switchModel(int model);
    void switchLanguage(int language);
    // Keeps the pages' values as the model's working copy; false (nothing kept, the box has said
    // why, with failureNote after it) when the save failed. With `failure` no box: it receives why.
    bool SaveWorkingCopy(const QString &failureNote = {}, QString *failure = nullptr);
    void showStartPage();
    // The tree node clicked by the user.
    void nodeClicked(QTreeWidgetItem *item);
    // The menu's "Beenden": asks first.
    void requestLeave();
    // The buttons of the question End asks when the working copy cannot be kept; Enter stays.
    enum LeaveChoice { StayWithThePages = 0, LeaveWithoutWorkingCopy = 1 };
    // A click on a main toolbar key.
    void toolbarClicked(const QString &key);
    // Read-all, write-all and load-all over the open pages, in tree order.
    void ReadAllAreas();
    void WriteAllAreas();
    // The load of the current configuration into every page: false when nothing went into a page
    // (one box says why; each page keeps what it showed). nothingLoaded runs before that box, so
    // that what the caller puts back shows while the box is open.
    bool AllLoad(const std::function<void()> &nothingLoaded = {});
    // Brings the menu texts into the current language.
    void applyTexts();

    // The tree width in twips, limited as a drag would be.
    void SizeControls(int &xTwips);
    int treeWidthTwips() const;

    Connection *connection() const { return m_connection; }

    QAction *menuItem(const QString &objectName) const;
    QAction *toolbarKey(const QString &key) const;
    void setOnlineLight(bool online);
    void setPanelText(const QString &panelKey, const QString &text);
    QString panelText(const QString &panelKey) const;

    QToolBar *tbToolbar = nullptr;
    QLabel *picOnOff = nullptr;
    QComboBox *cboIndicator = nullptr;
    QLabel *lblTitle_1 = nullptr;
    QTreeWidget *tvTreeView = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Before a switch rebuilds the pages: the working copy kept and the tree readable, or the switch
    // stops (the box says why) with everything as it was.
    bool workingCopyKeptForSwitch();
    // End keeps the pages' values as the working copy. When it cannot, the technician chooses: stay
    // (the pages as they are, to be saved later) or leave without keeping them. True: leave.
    bool leavingDecided();
    // The menu items found by name: a search walks the whole window, every page included.
    NamedChildren<QAction> m_menuItems{this};
    void buildMenus();
    // The configuration the window shows: its key, firmware and origin, and the caption naming it.
    struct ShownConfiguration {
        QString fabrikNr;
        QString date;
        qint64 firmware = 0;
        bool freshFromDevice = false;
        QString caption;
    };
    ShownConfiguration shownConfiguration() const;
    // Loads the configuration a dialog chose (gblnLoadChosen) into every page. When nothing went into
    // a page, the window shows `before` again at once: the key and the caption name what the pages
    // show, also while the box says why.
    void loadChosen(const ShownConfiguration &before);
    void buildToolbar();
    void buildStatusBar();
    void Form_Activate();
    void Form_Unload();
    void restorePlacement();
    void savePlacement();
    AreaPage *activePage() const;
    bool refusedWhileBusy() const;
    QAction *addMenuItem(QMenu *menu, const QString &name, int textId, const QString &fixedText = QString());

    Connection *m_connection = nullptr;
    QSplitter *m_splitter = nullptr;
    QMdiArea *m_pages = nullptr;
    QLabel *m_panelStatus = nullptr;
    QLabel *m_panelSettings = nullptr;
    QLabel *m_panelConnectTime = nullptr;
    QList<QAction *> m_languageItems;
    UiHost *m_messageHost = nullptr;
    PaintThrottle *m_paintThrottle = nullptr;
    ProgressPacer *m_progressPacer = nullptr;
    bool m_unloaded = false;
    bool m_closePending = false;
};

} // namespace sv
