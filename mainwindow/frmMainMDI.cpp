#include "mainwindow/frmMainMDI.h"

#include "ui/Twips.h"

#include "mainwindow/Connection.h"
#include "mainwindow/frmReplikationsManager.h"
#include "ui/MessageBoxUiHost.h"

#include "core/AreaTree.h"
#include "core/ConfigDatabase.h"
#include "core/ConfigSave.h"
#include "core/KeptReach.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/ValueTrail.h"
#include "core/link/AddressRows.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "core/link/TakenValues.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "ui/ApplyLanguage.h"
#include "ui/PaintThrottle.h"
#include "ui/ProgressPacer.h"
#include "ui/QtTranslations.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace sv {

namespace {

// The placement is kept in twips, as the settings always held it.
constexpr int kMinTreeTwips = 1500;
constexpr int kMinWindowTwips = 3000;

// The toolbar's keys by position 1..24; the other positions are separators and the connection light.
struct ToolbarKey {
    int position;
    const char *key;
    int tip;
    QStyle::StandardPixmap icon;
};
const ToolbarKey kToolbarKeys[] = {
    {2, "CLOSE", 3230, QStyle::SP_DialogCloseButton},
    {6, "Connected", 3240, QStyle::SP_DialogYesButton},
    {8, "DISCONNECTED", 3250, QStyle::SP_DialogNoButton},
    {16, "PCIN", 3260, QStyle::SP_ArrowLeft},
    {18, "PCOUT", 3270, QStyle::SP_ArrowRight},
    {22, "Öffnen", 3280, QStyle::SP_DialogOpenButton},
    {24, "SpeichernUnter", 3290, QStyle::SP_DialogSaveButton},
};

// Runs the tree's own handling of a key and tells afterwards whether the key moved the selection, so
// that moving with the arrow keys opens the page of the node, as a click does.
class TreeKeyWatcher final : public QObject {
public:
    TreeKeyWatcher(QTreeWidget *tree, std::function<void(QTreeWidgetItem *)> moved)
        : QObject(tree), m_tree(tree), m_moved(std::move(moved))
    {
        tree->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_tree || event->type() != QEvent::KeyPress || m_inside)
            return false;
        QTreeWidgetItem *before = m_tree->currentItem();
        m_inside = true;
        QCoreApplication::sendEvent(m_tree, event);
        m_inside = false;
        if (m_tree->currentItem() && m_tree->currentItem() != before)
            m_moved(m_tree->currentItem());
        return true;
    }

private:
    QTreeWidget *m_tree;
    std::function<void(QTreeWidgetItem *)> m_moved;
    bool m_inside = false;
};

int settingNumber(const QString &key, int defaultValue)
{
    bool ok = false;
    const int v = SettingsStore::value(key, QString::number(defaultValue)).toInt(&ok);
    return ok ? v : defaultValue;
}

} // namespace

MainWindowServices &mainWindowServices()
{
    static MainWindowServices services;
    return services;
}

frmMainMDI::frmMainMDI(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMainMDI"));
    setWindowTitle(QStringLiteral("Zerlo-Surtavel"));
    setMinimumWidth(px(kMinWindowTwips));
    m_paintThrottle = new PaintThrottle(this, [] { return link::BusyGate::isBusy(); });

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setObjectName(QStringLiteral("imgSplitter"));
    m_splitter->setChildrenCollapsible(false);

    auto *left = new QWidget(m_splitter);
    left->setObjectName(QStringLiteral("picMDI"));
    left->setMinimumWidth(px(kMinTreeTwips));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(2);
    cboIndicator = new QComboBox(left);
    cboIndicator->setObjectName(QStringLiteral("cboIndicator"));
    // Pale yellow and bold, set by palette and font: a style sheet on the box would also paint its
    // list and leave the highlighted entry white on yellow.
    QPalette modelColours = cboIndicator->palette();
    modelColours.setColor(QPalette::Button, QColor(0xFF, 0xFF, 0xC0));
    modelColours.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xC0));
    cboIndicator->setPalette(modelColours);
    QFont modelFont = cboIndicator->font();
    modelFont.setBold(true);
    cboIndicator->setFont(modelFont);
    leftLayout->addWidget(cboIndicator);
    tvTreeView = new QTreeWidget(left);
    tvTreeView->setObjectName(QStringLiteral("tvTreeView"));
    tvTreeView->setHeaderHidden(true);
    // Long node texts are not cut off: the tree scrolls sideways instead.
    tvTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvTreeView->header()->setStretchLastSection(false);
    leftLayout->addWidget(tvTreeView, 1);

    auto *right = new QWidget(m_splitter);
    right->setMinimumWidth(px(kMinTreeTwips));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    lblTitle_1 = new QLabel(right);
    lblTitle_1->setObjectName(QStringLiteral("lblTitle_1"));
    lblTitle_1->setFrameShape(QFrame::Box);
    lblTitle_1->setStyleSheet(
        QStringLiteral("QLabel { background: #FFFFC0; color: #0000FF; font-size: 10pt; }"));
    lblTitle_1->setMinimumHeight(cboIndicator->sizeHint().height());
    rightLayout->addWidget(lblTitle_1);
    m_pages = new QMdiArea(right);
    m_pages->setObjectName(QStringLiteral("mdiPages"));
    rightLayout->addWidget(m_pages, 1);

    m_splitter->setStretchFactor(1, 1);
    outer->addWidget(m_splitter, 1);
    setCentralWidget(central);

    m_connection = new Connection(this);
    m_connection->identify = [] {
        const auto &identify = pageServices().identifyIndicator;
        return identify && identify();
    };
    buildMenus();
    buildToolbar();
    buildStatusBar();

    connect(cboIndicator, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            switchModel(cboIndicator->itemData(index).toInt());
    });
    connect(tvTreeView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { nodeClicked(item); });
    new TreeKeyWatcher(tvTreeView, [this](QTreeWidgetItem *item) {
        nodeClicked(item);
        tvTreeView->setFocus(); // the next arrow key moves on in the tree
    });
    connect(m_pages, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        // The area counts the window added last as the one to activate when the program becomes
        // active; a page built behind the page in front is hidden and stays behind it.
        if (window && window->isHidden()) {
            AreaPage *front = pageInFront();
            auto *frontWindow = front ? qobject_cast<QMdiSubWindow *>(front->parentWidget()) : nullptr;
            if (frontWindow && frontWindow != window && !frontWindow->isHidden()) {
                const QSignalBlocker quiet(m_pages);
                m_pages->setActiveSubWindow(frontWindow);
                return;
            }
        }
        if (window)
            if (auto *page = qobject_cast<AreaPage *>(window->widget()))
                activatePage(page);
    });

    // Load
    setUiHost(this);
    setPageHost(this);
    applyTexts();
    restorePlacement();
    int x = 2500;
    SizeControls(x);
    if (state().gbytReplication != 0) {
        menuItem(QStringLiteral("mnuReplikation"))->setVisible(true);
        menuItem(QStringLiteral("mnuTrenn3"))->setVisible(true);
        state().gstrReplicaPath =
            SettingsStore::value(key::ReplicationDB, QStringLiteral("C:\\Surtavel\\Surtavel_Replikat.mdb"));
    }
}

frmMainMDI::~frmMainMDI()
{
    setPageBuiltHook({});
    closeAllPages();
    if (pageHost() == this)
        setPageHost(nullptr);
    if (&uiHost() == this)
        setUiHost(nullptr);
}

// ------------------------------------------------------------------ layout

QAction *frmMainMDI::addMenuItem(QMenu *menu, const QString &name, int textId, const QString &fixedText)
{
    QAction *a = menu->addAction(fixedText.isEmpty() ? uiText(textId) : fixedText);
    a->setObjectName(name);
    if (textId)
        a->setProperty("textId", textId);
    return a;
}

void frmMainMDI::buildMenus()
{
    auto *bar = menuBar();

    QMenu *file = bar->addMenu(QString());
    file->setObjectName(QStringLiteral("mnuFile"));
    file->setProperty("textId", 3050);
    QMenu *external = file->addMenu(QString());
    external->setObjectName(QStringLiteral("mnuExDaten"));
    external->setProperty("textId", 3080);
    connect(addMenuItem(external, QStringLiteral("mnuExport"), 3110), &QAction::triggered, this, [this] {
        if (refusedWhileBusy())
            return;
        state().gblnExImImport = false;
        state().gbytExImMode = ExImExportFile;
        if (mainWindowServices().showExportImport)
            mainWindowServices().showExportImport(ExImExportFile);
        activateWindow();
    });
    external->addSeparator()->setObjectName(QStringLiteral("mnuTrenn1"));
    connect(addMenuItem(external, QStringLiteral("mnuImport"), 3120), &QAction::triggered, this, [this] {
        if (refusedWhileBusy())
            return;
        auto &s = mainWindowServices();
        state().gblnExImImport = true;
        state().gbytExImMode = ExImImportFile;
        const QString file = s.chooseImportFile ? s.chooseImportFile() : QString();
        if (file.isEmpty())
            return;
        state().gstrExImFile = file;
        const ShownConfiguration before = shownConfiguration();
        if (s.showExportImport)
            s.showExportImport(ExImImportFile);
        activateWindow();
        loadChosen(before);
    });
    file->addSeparator()->setObjectName(QStringLiteral("mnuTrenn2"));
    QMenu *replica = file->addMenu(QStringLiteral("Replikation"));
    replica->setObjectName(QStringLiteral("mnuReplikationMenu"));
    replica->menuAction()->setObjectName(QStringLiteral("mnuReplikation"));
    replica->menuAction()->setVisible(false);
    connect(addMenuItem(replica, QStringLiteral("mnuKonReplizieren"), 0,
                        QStringLiteral("Konfiguration(en) ins Replikat exportieren ...")),
            &QAction::triggered, this, [this] {
                if (refusedWhileBusy())
                    return;
                state().gblnExImImport = false;
                state().gbytExImMode = ExImExportReplica;
                if (mainWindowServices().showExportImport)
                    mainWindowServices().showExportImport(ExImExportReplica);
            });
    replica->addSeparator()->setObjectName(QStringLiteral("mnuR1"));
    connect(addMenuItem(replica, QStringLiteral("mnuReplikatKonImport"), 0,
                        QStringLiteral("Konfiguration(en) aus Replikat importieren ...")),
            &QAction::triggered, this, [this] {
                if (refusedWhileBusy())
                    return;
                state().gblnExImImport = true;
                state().gbytExImMode = ExImImportReplica;
                state().gstrExImFile = state().gstrReplicaPath;
                const ShownConfiguration before = shownConfiguration();
                if (mainWindowServices().showExportImport)
                    mainWindowServices().showExportImport(ExImImportReplica);
                loadChosen(before);
            });
    // Hidden in the design and never shown; kept so that the menu is complete.
    replica->addSeparator()->setObjectName(QStringLiteral("mnuR2"));
    addMenuItem(replica, QStringLiteral("mnuKonSynchronisieren"), 0,
                QStringLiteral("Replikat mit Server synchronisieren"));
    replica->addSeparator()->setObjectName(QStringLiteral("mnuR3"));
    connect(addMenuItem(replica, QStringLiteral("mnuReplikationsManager"), 0,
                        QStringLiteral("Replikations Manager...")),
            &QAction::triggered, this, [this] { showReplikationsManager(this); });
    for (const char *hidden : {"mnuR2", "mnuKonSynchronisieren", "mnuR3", "mnuReplikationsManager"})
        menuItem(QString::fromLatin1(hidden))->setVisible(false);
    QAction *sep3 = file->addSeparator();
    sep3->setObjectName(QStringLiteral("mnuTrenn3"));
    sep3->setVisible(false);
    connect(addMenuItem(file, QStringLiteral("mnuKonMerkmale"), 3090), &QAction::triggered, this, [this] {
        if (refusedWhileBusy())
            return;
        state().gblnInfoFromMenu = true;
        if (mainWindowServices().showFeatures)
            mainWindowServices().showFeatures();
        state().gblnInfoFromMenu = false;
    });
    file->addSeparator()->setObjectName(QStringLiteral("mnuTrenn4"));
    connect(addMenuItem(file, QStringLiteral("mnuCancel"), 3100), &QAction::triggered, this,
            [this] { requestLeave(); });

    QMenu *connection = bar->addMenu(QString());
    connection->setObjectName(QStringLiteral("mnuConnected"));
    connection->setProperty("textId", 3060);
    connect(addMenuItem(connection, QStringLiteral("mnuSettings"), 3130), &QAction::triggered, this, [this] {
        if (!refusedWhileBusy() && mainWindowServices().showConnectionSettings)
            mainWindowServices().showConnectionSettings();
    });
    connection->addSeparator()->setObjectName(QStringLiteral("mnuTrenn1001_1"));
    QAction *onOff = addMenuItem(connection, QStringLiteral("mnuComOnOff"), 3140);
    onOff->setCheckable(true);
    connect(onOff, &QAction::triggered, this, [this, onOff] {
        onOff->setChecked(state().gblnOnline); // the connection state decides the mark, not the click
        if (!refusedWhileBusy())
            m_connection->toggle();
    });
    connection->addSeparator()->setObjectName(QStringLiteral("mnuTrenn1001_2"));
    QAction *features = addMenuItem(connection, QStringLiteral("mnuIndicatorFeatures"), 3150);
    features->setEnabled(false);
    connect(features, &QAction::triggered, this, [this] {
        if (!refusedWhileBusy() && mainWindowServices().showDeviceProperties)
            mainWindowServices().showDeviceProperties();
    });

    QMenu *extras = bar->addMenu(QString());
    extras->setObjectName(QStringLiteral("mnuExtras"));
    extras->setProperty("textId", 3070);
    QAction *options = addMenuItem(extras, QStringLiteral("mnuOptions"), 3160);
    options->setVisible(false);
    connect(options, &QAction::triggered, this, [] {
        if (mainWindowServices().showOptions)
            mainWindowServices().showOptions();
    });
    QAction *optSep = extras->addSeparator();
    optSep->setObjectName(QStringLiteral("mnuTrenOPt"));
    optSep->setVisible(false);
    QMenu *languages = extras->addMenu(QString());
    languages->setObjectName(QStringLiteral("mnuSprachen"));
    languages->setProperty("textId", 3170);
    const QString otherNames[] = {QStringLiteral("Polski"), QStringLiteral("Le français"),
                                  QStringLiteral("Nederlands")};
    for (int i = 0; i < 5; ++i) {
        QAction *item =
            i < 2 ? addMenuItem(languages, QStringLiteral("mnuSprache_%1").arg(i), i == 0 ? 3180 : 3190)
                  : addMenuItem(languages, QStringLiteral("mnuSprache_%1").arg(i), 0, otherNames[i - 2]);
        item->setCheckable(true);
        if (i >= 2)
            item->setVisible(false);
        if (i >= 3)
            item->setEnabled(false);
        connect(item, &QAction::triggered, this, [this, i] { switchLanguage(i); });
        m_languageItems << item;
    }
    extras->addSeparator()->setObjectName(QStringLiteral("mnuTrennSp_1010_1"));
    connect(addMenuItem(extras, QStringLiteral("mnuCompressDB"), 3210), &QAction::triggered, this, [this] {
        if (refusedWhileBusy())
            return;
        const QString path = SettingsStore::value(key::DB_Path);
        state().gconDB.close();
        if (const DbFailure failure = CompressDB(path))
            showErrorBox(failure.number, failure.description, uiText(3210));
        try {
            state().gconDB = db::Database::open(path);
        } catch (const db::DbError &e) {
            showErrorBox(e.engineCode(),
                         textFor(QStringLiteral("Die Datenbank %1 kann nicht wieder geöffnet werden."),
                                 QStringLiteral("The database %1 cannot be opened again."))
                             .arg(QDir::toNativeSeparators(path)),
                         uiText(3210));
        }
    });
    QAction *rtfSep = extras->addSeparator();
    rtfSep->setObjectName(QStringLiteral("mnuTrennSp"));
    QAction *rtf = addMenuItem(extras, QStringLiteral("mnuRTFEditor"), 0, QStringLiteral("RTF-Editor"));
    connect(rtf, &QAction::triggered, this, [this] {
        if (!refusedWhileBusy() && mainWindowServices().showDescriptionEditor)
            mainWindowServices().showDescriptionEditor();
    });

    QMenu *help = bar->addMenu(QStringLiteral("?"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(addMenuItem(help, QStringLiteral("mnuAbout"), 3220), &QAction::triggered, this, [] {
        if (mainWindowServices().showAbout)
            mainWindowServices().showAbout();
    });
    help->addSeparator()->setObjectName(QStringLiteral("mnuTrenn1040"));
}

QList<QStyle::StandardPixmap> frmMainMDI::toolbarIcons()
{
    QList<QStyle::StandardPixmap> icons;
    for (const ToolbarKey &key : kToolbarKeys)
        icons << key.icon;
    return icons;
}

void frmMainMDI::buildToolbar()
{
    tbToolbar = addToolBar(QStringLiteral("tbToolbar"));
    tbToolbar->setObjectName(QStringLiteral("tbToolbar"));
    tbToolbar->setMovable(false);
    int next = 0;
    for (int position = 1; position <= 24; ++position) {
        if (next < int(std::size(kToolbarKeys)) && kToolbarKeys[next].position == position) {
            const QString key = QString::fromUtf8(kToolbarKeys[next].key);
            QAction *a = tbToolbar->addAction(style()->standardIcon(kToolbarKeys[next].icon), key);
            a->setObjectName(key);
            a->setProperty("tipId", kToolbarKeys[next].tip);
            ++next;
        } else if (position == 4) {
            // The connection light sits between "CLOSE" and "Connected".
            picOnOff = new QLabel(tbToolbar);
            picOnOff->setObjectName(QStringLiteral("picOnOff"));
            picOnOff->setFixedSize(12, 28);
            tbToolbar->addWidget(picOnOff);
        } else if (position % 2 == 1) {
            tbToolbar->addSeparator();
        }
    }
    setOnlineLight(false);
    for (QAction *a : tbToolbar->actions())
        if (!a->objectName().isEmpty() && !a->isSeparator())
            connect(a, &QAction::triggered, this, [this, key = a->objectName()] { toolbarClicked(key); });
}

void frmMainMDI::buildStatusBar()
{
    m_panelStatus = new QLabel(QStringLiteral("Status"), this);
    m_panelStatus->setObjectName(QStringLiteral("Status"));
    m_panelStatus->setMinimumWidth(120);
    statusBar()->addWidget(m_panelStatus, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(14);
    ProgressBar1->setVisible(false);
    statusBar()->addWidget(ProgressBar1, 2);
    m_progressPacer = new ProgressPacer(ProgressBar1, [] { return link::BusyGate::isBusy(); });
    m_panelSettings = new QLabel(QStringLiteral("Com: 9600,8,n,1"), this);
    m_panelSettings->setObjectName(QStringLiteral("Settings"));
    m_panelSettings->setToolTip(QStringLiteral("Einstellungen des Kommunikationsanschlusses"));
    statusBar()->addPermanentWidget(m_panelSettings);
    m_panelConnectTime = new QLabel(QStringLiteral("Offline"), this);
    m_panelConnectTime->setObjectName(QStringLiteral("ConnectTime"));
    m_panelConnectTime->setToolTip(QStringLiteral("Verbindungs Status"));
    statusBar()->addPermanentWidget(m_panelConnectTime);
}

QAction *frmMainMDI::menuItem(const QString &objectName) const
{
    if (objectName.isEmpty())
        return findChild<QAction *>(objectName);
    return m_menuItems.find(objectName);
}

QAction *frmMainMDI::toolbarKey(const QString &key) const
{
    for (QAction *a : tbToolbar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

void frmMainMDI::setOnlineLight(bool online)
{
    picOnOff->setStyleSheet(online ? QStringLiteral("background: #00C000; border: 1px solid gray;")
                                   : QStringLiteral("background: #FF0000; border: 1px solid gray;"));
}

void frmMainMDI::setPanelText(const QString &panelKey, const QString &text)
{
    if (auto *panel = statusBar()->findChild<QLabel *>(panelKey))
        panel->setText(text);
}

QString frmMainMDI::panelText(const QString &panelKey) const
{
    auto *panel = statusBar()->findChild<QLabel *>(panelKey);
    return panel ? panel->text() : QString();
}

frmMainMDI::ShownConfiguration frmMainMDI::shownConfiguration() const
{
    const SharedState &s = state();
    return {s.gstrFabrikNr, s.gstrKonfigDatum, s.glngKonfigFirmware, s.gblnFreshFromDevice, mainCaption()};
}

void frmMainMDI::loadChosen(const ShownConfiguration &before)
{
    SharedState &s = state();
    // The load dialog, or the import dialog for the first configuration it copied, chose one.
    if (s.gblnLoadChosen)
        AllLoad([&] {
            s.gstrFabrikNr = before.fabrikNr;
            s.gstrKonfigDatum = before.date;
            s.glngKonfigFirmware = before.firmware;
            s.gblnFreshFromDevice = before.freshFromDevice;
            setMainCaption(before.caption);
        });
    s.gblnLoadChosen = false;
}

void frmMainMDI::applyTexts()
{
    applyQtTranslations(state().gintLanguageNr);
    ApplyLanguage(this, state().gintLanguageNr);
    // Menus keep their numbers and are translated again; the toolbar tips were consumed at the first
    // application, as in every window of the program.
    for (QMenu *menu : findChildren<QMenu *>()) {
        bool ok = false;
        const int id = menu->property("textId").toInt(&ok);
        if (ok && id > 0)
            menu->setTitle(uiText(id));
    }
    for (int i = 0; i < m_languageItems.size(); ++i)
        m_languageItems[i]->setChecked(i == state().gintLanguageNr);
}

void frmMainMDI::SizeControls(int &xTwips)
{
    if (xTwips < kMinTreeTwips)
        xTwips = kMinTreeTwips;
    const int widthTwips = twipsFromPixels(width());
    if (!isMinimized() && xTwips > widthTwips - kMinTreeTwips)
        xTwips = qMax(kMinTreeTwips, widthTwips - kMinTreeTwips);
    const int total = qMax(m_splitter->width(), width());
    m_splitter->setSizes({px(xTwips), qMax(1, total - px(xTwips))});
}

int frmMainMDI::treeWidthTwips() const
{
    return twipsFromPixels(m_splitter->sizes().value(0));
}

// ------------------------------------------------------------------ placement

void frmMainMDI::restorePlacement()
{
    if (settingNumber(key::WindowState, 2) != 0) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    const int left = settingNumber(key::MainLeft, 1000);
    const int top = settingNumber(key::MainTop, 1000);
    const int w = settingNumber(key::MainWidth, 6500);
    const int h = settingNumber(key::MainHeight, 6500);
    resize(qMax(px(w), minimumWidth()), px(h));
    move(px(left), px(top));
}

void frmMainMDI::savePlacement()
{
    if (isMinimized())
        return;
    SettingsStore::setValue(key::WindowState, QString::number(isMaximized() ? 2 : 0));
    const QRect g = isMaximized() ? normalGeometry() : geometry();
    const QPoint pos = isMaximized() ? g.topLeft() : this->pos();
    SettingsStore::setValue(key::MainLeft, QString::number(twipsFromPixels(pos.x())));
    SettingsStore::setValue(key::MainTop, QString::number(twipsFromPixels(pos.y())));
    SettingsStore::setValue(key::MainWidth, QString::number(twipsFromPixels(g.width())));
    SettingsStore::setValue(key::MainHeight, QString::number(twipsFromPixels(g.height())));
}

// ------------------------------------------------------------------ UiHost

void frmMainMDI::setProgressRange(int minimum, int maximum)
{
    m_progressPacer->setRange(minimum, maximum);
}

void frmMainMDI::setProgressValue(int value)
{
    m_progressPacer->setValue(value);
}

int frmMainMDI::progressValue() const
{
    return qMax(m_progressPacer->value(), m_progressPacer->minimum());
}

int frmMainMDI::progressMaximum() const
{
    return m_progressPacer->maximum();
}

void frmMainMDI::setProgressVisible(bool visible)
{
    m_progressPacer->flush();
    // A transfer shorter than the pacer's and the window's pace (a page of a few values in a
    // read-all) would take its bar away before the bar was ever painted past its start: the bar is
    // painted as far as it came before it goes.
    if (!visible && ProgressBar1->isVisible() && m_progressPacer->value() > m_progressPacer->minimum())
        m_paintThrottle->paintMarked();
    ProgressBar1->setVisible(visible);
}

void frmMainMDI::setStatusText(const QString &text)
{
    m_panelStatus->setText(text);
}

QString frmMainMDI::statusText() const
{
    return m_panelStatus->text();
}

MsgAnswer frmMainMDI::messageBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title,
                                 std::optional<MsgAnswer> defaultButton)
{
    m_progressPacer->flush();
    m_paintThrottle->flush();
    if (m_messageHost)
        return m_messageHost->messageBox(text, buttons, icon, title, defaultButton);
    return showMessageBox(this, text, buttons, icon, title, defaultButton);
}

int frmMainMDI::choiceBox(const QString &text, const QStringList &buttons, int defaultIndex, MsgIcon icon,
                          const QString &title)
{
    m_progressPacer->flush();
    m_paintThrottle->flush();
    if (m_messageHost)
        return m_messageHost->choiceBox(text, buttons, defaultIndex, icon, title);
    return showChoiceBox(this, text, buttons, defaultIndex, icon, title);
}

void frmMainMDI::setBusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

void frmMainMDI::setMainCaption(const QString &caption)
{
    setWindowTitle(caption);
}

QString frmMainMDI::mainCaption() const
{
    return windowTitle();
}

void frmMainMDI::setTitleText(const QString &text)
{
    lblTitle_1->setText(text);
}

QString frmMainMDI::titleText() const
{
    return lblTitle_1->text();
}

// ------------------------------------------------------------------ tree, model, language

bool frmMainMDI::refusedWhileBusy() const
{
    // Menus, tree, model box and close wait while a transfer, connect, tree build or save runs.
    return link::BusyGate::isBusy();
}

AreaPage *frmMainMDI::activePage() const
{
    QMdiSubWindow *window = m_pages->activeSubWindow();
    return window ? qobject_cast<AreaPage *>(window->widget()) : nullptr;
}

void frmMainMDI::buildTree()
{
    link::BusyGate::Hold hold;
    if (!hold)
        return;
    // The model's address rows are read whole before a page or the line needs one: the line takes them
    // from memory. Rows that cannot be read now are read by the connect, which says so.
    link::readAddressRows(state().gconDB, state().gintIndicatorID);
    BuildConfigTree();
    showStartPage();
    // New pages start in the state of the line: buttons off while offline. The pages not built yet
    // take it as they are built.
    setPageBuiltHook([](AreaPage *page) { Connection::applyLineState(page, state().gblnOnline); });
    m_connection->pConnectState(state().gblnOnline, true);
    // Once the window is up the other pages are built behind it, one per pass of the event loop.
    if (isVisible())
        buildRemainingPagesLater();
}

void frmMainMDI::showStartPage()
{
    // By its class: also when no tree row names the start page.
    ShowPageByClass(QStringLiteral("frmStart"));
    setTitleText(QStringLiteral("  "));
}

void frmMainMDI::nodeClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // A refused move puts the selection back on the page that stays in front.
    if (refusedWhileBusy()) {
        activatePage(activePage());
        return;
    }
    if (AreaPage *page = activePage(); page && page->All_Validate()) {
        activatePage(page);
        return;
    }
    // A page that did not come to the front (its box said why) leaves the tree and the title on the
    // page that is shown; on no node when the tree has none of it (a start page without its row).
    if (LoadFrmChild(item->data(0, Qt::UserRole).toString(), item->text(0)) != 0) {
        AreaPage *shown = pageInFront();
        activatePage(shown);
        constexpr int NodeIndexRole = Qt::UserRole + 1;
        if (tvTreeView->currentItem() == item &&
            (!shown || item->data(0, NodeIndexRole).toInt() != shown->nodeIndex())) {
            tvTreeView->setCurrentItem(nullptr);
            tvTreeView->clearSelection();
            setTitleText(QStringLiteral("  "));
        }
        return;
    }
    setTitleText(QStringLiteral("  ") + item->text(0));
}

bool frmMainMDI::SaveWorkingCopy(const QString &failureNote, QString *failure)
{
    // The save takes the values every page loaded.
    ensurePagesBuilt();
    SharedState &s = state();
    const QString rememberedKey = composeRememberedKey(s.gstrFabrikNr, QDateTime::currentDateTime());
    const QString konfigDatum = std::exchange(s.gstrKonfigDatum, QStringLiteral("2001/12/31 12:00:00"));
    ConfigSaveRequest request;
    request.fabrikNr = RowWorkingCopy;
    request.saveDate = QStringLiteral("2001/12/31 12:00:00");
    request.creationDate = request.saveDate;
    request.platinenNr = QStringLiteral("000000");
    request.bearbeiter = QStringLiteral("strUser");
    request.vorgang = QStringLiteral("Vorgang1");
    request.mode = SaveOverwrite;
    request.progressMaximum = treeNodeCount();
    request.failureNote = failureNote;
    request.failureShown = !failure;
    if (const ConfigSaveResult saved = Config_Save(request); !saved) {
        // Nothing was kept: the current configuration stays what it was, its key included.
        s.gstrKonfigDatum = konfigDatum;
        if (failure)
            *failure = saved.message;
        return false;
    }
    // The configuration the model was left with comes back when it is chosen again.
    SettingsStore::setValue(konfigIdKey(s.gintIndicatorID), rememberedKey);
    return true;
}

// A switch rebuilds every page from the working copy it saves: when that save fails, or the tree
// cannot be read, the switch stops and the pages keep what they show.
bool frmMainMDI::workingCopyKeptForSwitch()
{
    const QString stopped =
        textFor(QStringLiteral("Die Seiten behalten ihre Werte; es wurde nicht umgeschaltet."),
                QStringLiteral("The pages keep their values; nothing was switched."));
    if (!SaveWorkingCopy(stopped))
        return false;
    const QString why = areaTreeUnreadable();
    if (why.isEmpty())
        return true;
    messageBox(why + QStringLiteral("\r\n") + stopped, MsgButtons::Ok, MsgIcon::Critical, QString());
    return false;
}

bool frmMainMDI::leavingDecided()
{
    QString failure;
    if (SaveWorkingCopy(QString(), &failure))
        return true;
    // As a switch that cannot keep the working copy stops and keeps the pages: here the technician
    // may still leave, knowing what is lost. Enter stays.
    const QString question =
        failure + QStringLiteral("\r\n\r\n") +
        textFor(QStringLiteral("Was seit dem letzten Speichern gelesen und eingegeben wurde, kann nicht als "
                               "Arbeitskopie behalten werden.\r\n"
                               "Im Programm bleiben: Die Seiten behalten ihre Werte und können später "
                               "gespeichert werden.\r\n"
                               "Beenden: Diese Werte gehen verloren."),
                QStringLiteral("What was read and typed since the last save cannot be kept as the working "
                               "copy.\r\n"
                               "Stay: the pages keep their values and can be saved later.\r\n"
                               "Leave: these values are lost."));
    const QStringList buttons = {
        textFor(QStringLiteral("Im Programm bleiben"), QStringLiteral("Stay")),
        textFor(QStringLiteral("Beenden ohne Speichern"), QStringLiteral("Leave without saving"))};
    return choiceBox(question, buttons, StayWithThePages, MsgIcon::Warning,
                     textFor(QStringLiteral("Programm beenden"), QStringLiteral("Leave the program"))) ==
           LeaveWithoutWorkingCopy;
}

void frmMainMDI::switchModel(int model)
{
    if (!state().gblnTreeReady || refusedWhileBusy() || model < 1 || model > 4)
        return;
    setEnabled(false);
    if (!workingCopyKeptForSwitch()) {
        cboIndicator->setCurrentIndex(cboIndicator->findData(state().gintIndicatorID));
        setEnabled(true);
        return;
    }
    state().gintIndicatorID = model;
    cboIndicator->clear();
    buildTree();
    setStatusText(QStringLiteral("Status:"));
    setEnabled(true);
}

void frmMainMDI::switchLanguage(int language)
{
    if (refusedWhileBusy() || !workingCopyKeptForSwitch()) {
        applyTexts(); // puts the check mark back where it belongs
        return;
    }
    state().gintLanguageNr = language;
    buildTree();
    applyTexts();
    // The new pages come online; the areas the indicator cannot serve are greyed again.
    if (state().gblnOnline)
        m_connection->greyUnavailableAreas();
}

// ------------------------------------------------------------------ activate, leave

void frmMainMDI::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    buildRemainingPagesLater();
    Form_Activate();
}

void frmMainMDI::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QMainWindow::changeEvent(event);
}

void frmMainMDI::Form_Activate()
{
    const SharedState &s = state();
    // The panel names the settings the next connect will use; while the line is open it keeps
    // naming the line in use.
    const link::Link *line = link::activeLink();
    if (!line || !line->isOpen()) {
        setPanelText(QStringLiteral("Settings"),
                     s.gintComPort != 0 ? QStringLiteral(" Com") + QString::number(s.gintComPort) +
                                              QStringLiteral(": ") + s.gstrComSettings + QLatin1Char(' ')
                                        : s.gstrComSettings.section(QLatin1Char(':'), 0, 0));
    }
    for (int i = 0; i < m_languageItems.size(); ++i)
        m_languageItems[i]->setChecked(i == s.gintLanguageNr);
    menuItem(QStringLiteral("mnuRTFEditor"))->setVisible(s.gblnShowRTFEditor);
    menuItem(QStringLiteral("mnuTrennSp"))->setVisible(s.gblnShowRTFEditor);
}

void frmMainMDI::requestLeave()
{
    if (messageBox(QStringLiteral("Programm beenden?"), MsgButtons::YesNo, MsgIcon::Question, QString(),
                   MsgAnswer::Yes) != MsgAnswer::Yes)
        return;
    // Decided: from here on no field check of a page may show its box.
    state().gblnUnloading = true;
    close();
}

void frmMainMDI::closeEvent(QCloseEvent *event)
{
    if (link::BusyGate::isBusy()) {
        // A close while something runs waits for it; nothing is torn down under a running exchange.
        event->ignore();
        if (!m_closePending) {
            m_closePending = true;
            link::BusyGate::whenFree([this] {
                m_closePending = false;
                close();
            });
        }
        return;
    }
    // What the pages have loaded is kept as the working copy when the program ends. The line is
    // closed first, while the pages still stand: its closing commands meet what waits on it, and an
    // answer owed to no frame takes the values it disproves out of the pages before they are kept.
    ensurePagesBuilt();
    state().gblnUnloading = true;
    const bool wasOnline = state().gblnOnline;
    // What leaving marks (an answer in the closing wait, what waited for the store) is told once.
    const MarksToldTogether together;
    m_connection->closeForLeaving();
    if (!m_unloaded && !leavingDecided()) {
        // The technician stays, offline as after a disconnect, with the pages as they are.
        state().gblnUnloading = false;
        if (wasOnline)
            m_connection->pConnectState(false);
        event->ignore();
        return;
    }
    // The pages go before the working copy is kept from their arrays: what they held of the last
    // transfers' reach stays held there, so that End keeps it with the working copy.
    const HeldInArrays heldInArrays;
    closeAllPages();
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    event->accept();
}

void frmMainMDI::Form_Unload()
{
    m_connection->closeForLeaving();
    // The working copy was kept (or let go) before the pages closed. Beside it, what the last
    // transfers proved: the next start's connect takes it back when it meets an answer the indicator
    // still owed this run.
    keepReachForNextStart();
    savePlacement();
    SettingsStore::setValue(key::Indicator, QString::number(state().gintIndicatorID));
    SettingsStore::setValue(key::Languages, QString::number(state().gintLanguageNr));
    // Nothing of this run is within reach of an answer any more: a program started again finds one
    // waiting on the line as from a session of which it knows nothing.
    link::forgetAllTaken();
}

} // namespace sv
