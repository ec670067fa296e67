#include "pages/common/ConfigTree.h"

#include "core/AreaTree.h"
#include "core/ConfigDatabase.h"
#include "core/Helpers.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "pages/common/AreaPage.h"
#include "pages/common/PageHost.h"
#include "pages/common/PageRegistry.h"

#include "core/link/BusyGate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace sv {

namespace {

// One page of the tree, in tree order. A page that is not in front is built after the window shows
// (one per pass of the event loop) or the moment anything asks for it; until then its slot keeps what
// the build needs.
struct PageSlot {
    QPointer<AreaPage> page;
    bool pending = false;
    QString form;
    QString title;
    QString description;
    int nodeIndex = 0;
};

QList<PageSlot> &pageSlots()
{
    static QList<PageSlot> list;
    return list;
}

QPointer<AreaPage> &inFrontPointer()
{
    static QPointer<AreaPage> page;
    return page;
}

bool building = false;
std::function<void()> &allBuiltHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void(AreaPage *)> &pageBuiltHook()
{
    static std::function<void(AreaPage *)> hook;
    return hook;
}

QTimer *deferredTimer()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
    }
    return timer;
}

constexpr int KeyRole = Qt::UserRole;
constexpr int IndexRole = Qt::UserRole + 1;

QTreeWidgetItem *itemByIndex(QTreeWidget *tree, int index)
{
    QTreeWidgetItemIterator it(tree);
    while (*it) {
        if ((*it)->data(0, IndexRole).toInt() == index)
            return *it;
        ++it;
    }
    return nullptr;
}

// Pages live borderless in the page area and cannot be closed by the user.
class PageWindow final : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;
    bool allowClose = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (allowClose)
            QMdiSubWindow::closeEvent(event);
        else
            event->ignore();
    }
};

// Puts a built page into a window of the page area, before the page is initialised: the controls
// then take the area's fonts and palette once, as they are marked, instead of being built elsewhere and
// passed through a change of parent afterwards, which cost more than building the page. The window
// stays hidden; showInPageArea brings it to its place once the page is ready.
PageWindow *placeInPageArea(AreaPage *page)
{
    PageHost *host = pageHost();
    if (!host || !host->pageArea())
        return nullptr;
    auto *window = new PageWindow;
    window->setWindowFlags(Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A page never shrinks below what its controls need (its window's layout holds it at its
    // minimum): in a small main window the page area scrolls instead of cutting the page off.
    QMdiArea *area = host->pageArea();
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every page window is maximized (frameless, the user cannot restore one) and only the one in
    // front shows. The area's own habit of restoring the window that was in front and maximizing the
    // next one would lay out two whole pages at every change of page, and each of the windows kept
    // maximized while hidden once: the windows keep their state instead.
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // Hidden until it is brought forward: added to an area on screen it would be shown at once and
    // take the front from the page there.
    window->hide();
    area->addSubWindow(window);
    window->setWidget(page);
    return window;
}

void showInPageArea(PageWindow *window)
{
    if (!window)
        return;
    window->showMaximized();
    window->hide();
}

// Creates a page of the class and puts it into the page area. The page has its node text as its
// title before it loads, so a load that finds no row names it. layOut shows the window maximized once
// and hides it again. A page built behind the page in front is not shown at all: showing it would make
// it the area's active window; it is maximized when it is first brought forward.
AreaPage *createPlacedPage(const QString &form, const QString &title, bool layOut)
{
    PageWindow *window = nullptr;
    AreaPage *page = createPage(form, [&window, &title](AreaPage *built) {
        built->setWindowTitle(title);
        window = placeInPageArea(built);
    });
    if (!page)
        return nullptr;
    if (layOut)
        showInPageArea(window);
    return page;
}

// Builds the page of a pending slot, as the tree build did before: created, placed, described.
void buildSlot(int index)
{
    PageSlot &slot = pageSlots()[index];
    if (!slot.pending)
        return;
    slot.pending = false;
    const QString form = slot.form;
    const QString title = slot.title;
    const QString description = slot.description;
    const int nodeIndex = slot.nodeIndex;
    AreaPage *page = createPlacedPage(form, title, false);
    // The list may have moved while the page loaded.
    if (index < pageSlots().size() && pageSlots()[index].form == form)
        pageSlots()[index].page = page;
    if (!page)
        return; // a form with no page class leaves its node without a page
    page->setDescription(description);
    page->setNodeIndex(nodeIndex);
    if (pageBuiltHook())
        pageBuiltHook()(page);
}

// The slot of a tree page of the class that is not built yet; -1 when there is none.
int pendingSlotOf(const QString &form)
{
    for (int i = 0; i < pageSlots().size(); ++i)
        if (pageSlots()[i].pending && pageSlots()[i].form.compare(form, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int firstPending()
{
    for (int i = 0; i < pageSlots().size(); ++i)
        if (pageSlots()[i].pending)
            return i;
    return -1;
}

// Builds the pending pages up to and including slot last (all of them for -1), in tree order, so
// what their loads record comes out in the same order as when the tree build made every page.
void buildPendingUpTo(int last)
{
    if (building)
        return;
    building = true;
    // A page's load may name itself in the status bar or set the progress range; in the tree build
    // that ended with the build's own status. A page built later leaves the status bar as it found it.
    UiHost &ui = uiHost();
    const QString status = ui.statusText();
    const int progressMaximum = ui.progressMaximum();
    const int progressValue = ui.progressValue();
    bool built = false;
    for (int i = firstPending(); i >= 0 && (last < 0 || i <= last); i = firstPending()) {
        buildSlot(i);
        built = true;
    }
    if (built) {
        ui.setStatusText(status);
        ui.setProgressRange(0, progressMaximum);
        ui.setProgressValue(progressValue);
    }
    building = false;
    if (built && firstPending() < 0 && allBuiltHook()) {
        // A copy runs: a hook may clear itself.
        const std::function<void()> hook = allBuiltHook();
        hook();
    }
}

// Adds a page made outside the tree order (a class no tree row names) after the tree's pages.
AreaPage *openPage(const QString &form)
{
    AreaPage *page = createPlacedPage(form, QString(), true);
    if (page) {
        PageSlot slot;
        slot.page = page;
        slot.form = form;
        pageSlots() << slot;
    }
    return page;
}

// One page per pass of the event loop. It waits while a transfer, connect or save holds the busy
// gate or a modal box is open: whoever needs the pages then builds them first.
void deferredStep()
{
    if (firstPending() < 0 || building)
        return;
    if (link::BusyGate::isBusy() || QApplication::activeModalWidget()) {
        deferredTimer()->start(20);
        return;
    }
    {
        // The page is built as the tree build built it: the window refuses its menus, tree and
        // keys meanwhile, should the load let events run.
        link::BusyGate::Hold hold;
        if (!hold) {
            deferredTimer()->start(20);
            return;
        }
        buildPendingUpTo(firstPending());
    }
    if (firstPending() >= 0)
        deferredTimer()->start(0);
}

// One step of the tree build; a failing query passes over this step only, and the build goes on
// with what the step would have set left as it was.
template <typename Step> void buildStep(Step step)
{
    try {
        step();
    } catch (const db::DbError &) {
    }
}

} // namespace

QList<AreaPage *> builtPages()
{
    QList<AreaPage *> result;
    for (const auto &slot : pageSlots())
        if (slot.page)
            result << slot.page.data();
    return result;
}

void ensurePagesBuilt()
{
    buildPendingUpTo(-1);
}

void buildRemainingPagesLater()
{
    if (firstPending() < 0)
        return;
    QTimer *timer = deferredTimer();
    timer->disconnect();
    QObject::connect(timer, &QTimer::timeout, timer, &deferredStep);
    timer->start(0);
}

bool pagesPending()
{
    return firstPending() >= 0;
}

int treePageCount()
{
    int count = 0;
    for (const auto &slot : pageSlots())
        if (slot.pending || slot.page)
            ++count;
    return count;
}

void setAllPagesBuiltHook(std::function<void()> hook)
{
    allBuiltHook() = std::move(hook);
}

void setPageBuiltHook(std::function<void(AreaPage *)> hook)
{
    pageBuiltHook() = std::move(hook);
}

QList<AreaPage *> openPages()
{
    ensurePagesBuilt();
    return builtPages();
}

AreaPage *findPage(const QString &form)
{
    for (AreaPage *p : builtPages())
        if (p->objectName().compare(form, Qt::CaseInsensitive) == 0)
            return p;
    if (const int slot = pendingSlotOf(form); slot >= 0) {
        buildPendingUpTo(slot);
        return pageSlots().value(slot).page.data();
    }
    return nullptr;
}

void closeAllPages()
{
    deferredTimer()->stop();
    for (auto &slot : pageSlots())
        slot.pending = false;
    for (AreaPage *page : builtPages()) {
        page->leaveTakenValues();
        if (auto *window = dynamic_cast<PageWindow *>(page->parentWidget())) {
            window->allowClose = true;
            window->close();
        } else {
            delete page;
        }
        QCoreApplication::processEvents();
    }
    pageSlots().clear();
}

namespace {

// A column fitted to its contents measures every row again on each pass of the event loop; while the
// tree fills, one pass per node, it is fitted once, when the last node is in.
class ColumnFitAfterFill {
public:
    explicit ColumnFitAfterFill(QTreeWidget *tree)
    {
        QHeaderView *header = tree ? tree->header() : nullptr;
        if (header && header->count() == 1 && header->sectionResizeMode(0) == QHeaderView::ResizeToContents) {
            m_header = header;
            m_header->setSectionResizeMode(QHeaderView::Interactive);
        }
    }
    ~ColumnFitAfterFill()
    {
        if (!m_header)
            return;
        m_header->setSectionResizeMode(QHeaderView::ResizeToContents);
        m_header->resizeSections(QHeaderView::ResizeToContents);
    }
    ColumnFitAfterFill(const ColumnFitAfterFill &) = delete;
    ColumnFitAfterFill &operator=(const ColumnFitAfterFill &) = delete;

private:
    QPointer<QHeaderView> m_header;
};

} // namespace

QString areaTreeUnreadable()
{
    SharedState &s = state();
    try {
        const db::ReadLock lock(s.gconDB);
        if (loadModelEntries(s.gconDB, s.gintLanguageNr).empty())
            throw db::DbError(db::DbError::Kind::Sql,
                              textFor(QStringLiteral("keine Modelle"), QStringLiteral("no models")));
        s.gconDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tblLevel_2"));
        return {};
    } catch (const db::DbError &e) {
        return textFor(QStringLiteral("Der Bereichsbaum kann nicht gelesen werden:\r\n%1"),
                       QStringLiteral("The area tree cannot be read:\r\n%1"))
            .arg(e.message());
    }
}

void BuildConfigTree()
{
    SharedState &s = state();
    PageHost *host = pageHost();
    UiHost &ui = uiHost();
    s.gblnTreeReady = false;
    ui.setBusyCursor(true);
    QTreeWidget *tree = host ? host->treeView() : nullptr;
    QComboBox *modelBox = host ? host->modelBox() : nullptr;
    if (tree)
        tree->clear();
    if (modelBox)
        modelBox->clear();
    ui.setStatusText(uiText(4140));
    ui.setProgressValue(0);
    ui.setProgressVisible(true);

    const int unloaded = treePageCount();
    closeAllPages();
    if (unloaded > 0)
        ui.setProgressRange(0, unloaded);

    s.gstrKonfigDatum = regionalDateText(RowSpecialDate());
    s.gstrFabrikNr = RowWorkingCopy;

    RememberedKey remembered;
    bool modelFound = false;
    buildStep([&] {
        s.glngKonfigFirmware = workingCopyFirmware(s.gconDB, s.gintIndicatorID, s.glngKonfigFirmware);
    });

    buildStep([&] {
        for (const auto &entry : loadModelEntries(s.gconDB, s.gintLanguageNr)) {
            QCoreApplication::processEvents();
            if (modelBox)
                modelBox->addItem(entry.name, entry.model);
            if (entry.model == s.gintIndicatorID) {
                modelFound = true;
                if (modelBox)
                    modelBox->setCurrentIndex(modelBox->findData(entry.model));
                const QString key = QStringLiteral("Konfig_ID") + QString::number(s.gintIndicatorID);
                remembered = splitRememberedKey(SettingsStore::value(
                    key, QStringLiteral("000000;") + regionalDateText(QDateTime::currentDateTime())));
                ui.setMainCaption(mainCaptionFor(remembered.fabrikNr, remembered.dateText));
            }
        }
    });
    if (modelBox) {
        modelBox->model()->sort(0);
        modelBox->setCurrentIndex(modelBox->findData(s.gintIndicatorID));
    }

    QHash<QString, QTreeWidgetItem *> items;
    const ColumnFitAfterFill fitOnce(tree);
    // Each level's query is a step of its own (loadAreaTree passes over a level that fails).
    for (const auto &node : loadAreaTree(s.gconDB, s.gintIndicatorID, s.gintLanguageNr)) {
        QCoreApplication::processEvents();
        QTreeWidgetItem *item = nullptr;
        if (tree) {
            QTreeWidgetItem *parent = items.value(node.parentKey);
            item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
            item->setText(0, node.text);
            item->setData(0, KeyRole, node.key);
            item->setData(0, IndexRole, node.index);
            item->setData(0, NodeFirmwareRole, node.firmware);
            item->setData(0, NodeFormRole, node.form);
            items.insert(node.key, item);
        }
        if (node.form.isEmpty())
            continue;
        if (node.level == 3 && host)
            host->setTitleText(QStringLiteral("  ") + node.text);
        // The page is built later (see buildSlot); only the one put in front is built now.
        PageSlot slot;
        slot.pending = isPageRegistered(node.form);
        slot.form = node.form;
        slot.title = node.text;
        slot.description = node.description;
        slot.nodeIndex = node.index;
        pageSlots() << slot;
        StepProgress(); // whether the page could be created or not
    }

    s.gstrKonfigDatum = modelFound ? remembered.dateText : QString();
    s.gstrFabrikNr = modelFound ? remembered.fabrikNr : QString();
    s.gblnTreeReady = true;
    ui.setStatusText(QStringLiteral("Status:"));
    ui.setProgressVisible(false);
    ui.setBusyCursor(false);
}

bool ShowLoadedForm(const QString &form)
{
    AreaPage *page = findPage(form);
    if (!page)
        return false;
    QWidget *window = page->parentWidget() ? page->parentWidget() : page;
    window->showMaximized();
    window->raise();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window); sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
        // The page in front covers the others: they wait hidden, so that a change of the window's
        // size lays out the one page that shows.
        for (QMdiSubWindow *other : sub->mdiArea()->subWindowList())
            if (other != sub && other->isVisible())
                other->hide();
    }
    page->rtfBeschreibung->setFocus();
    activatePage(page);
    return true;
}

bool ShowPageByClass(const QString &form)
{
    if (ShowLoadedForm(form))
        return true;
    // A tree page not built yet (asked for from inside the build of the pages before it) is never
    // made a second time.
    if (pendingSlotOf(form) >= 0)
        return false;
    return openPage(form) && ShowLoadedForm(form);
}

int LoadFrmChild(const QString &nodeKey, const QString &nodeText)
{
    static const QHash<QChar, int> levels = {
        {QLatin1Char('a'), 2}, {QLatin1Char('b'), 3}, {QLatin1Char('c'), 4}, {QLatin1Char('d'), 5}};
    if (nodeKey.isEmpty() || !levels.contains(nodeKey.at(0)))
        return 0;
    const int level = levels.value(nodeKey.at(0));
    // Number, line break, description, as every error box of the program, titled with the node the
    // user chose.
    int reported = 0;
    const auto report = [&](int number, const QString &description) {
        showErrorBox(number, description, nodeText);
        reported = number != 0 ? number : -1;
    };
    constexpr int NoCurrentRow = 3021; // the tree holds no row for the node
    constexpr int NoSuchClass = 424;   // the row names a page this program does not have
    try {
        auto st = state().gconDB.prepare(
            QStringLiteral("SELECT Feld_3 FROM tblLevel_%1 WHERE Feld_1 = ? AND Level_%1_ID = ?").arg(level));
        st.bindAll(nodeText, nodeKey.mid(1).toLongLong());
        if (!st.next()) {
            report(NoCurrentRow,
                   textFor(QStringLiteral("Die Bereichstabelle enthält keinen Knoten %1 \"%2\"."),
                           QStringLiteral("The area tree holds no node %1 \"%2\"."))
                       .arg(nodeKey, nodeText));
            return reported;
        }
        const QVariant form = st.value(0);
        if (!form.isValid() || form.isNull())
            return 0; // the node opens no page
        if (!ShowPageByClass(form.toString()))
            report(NoSuchClass, textFor(QStringLiteral("Die Seite %1 gibt es in diesem Programm nicht."),
                                        QStringLiteral("There is no page %1 in this program."))
                                    .arg(form.toString()));
    } catch (const db::DbError &e) {
        report(e.engineCode(), textFor(QStringLiteral("Der Bereichsbaum kann nicht gelesen werden."),
                                       QStringLiteral("The area tree cannot be read.")));
    }
    return reported;
}

int treeNodeCount()
{
    PageHost *host = pageHost();
    int nodes = 0;
    if (host && host->treeView())
        for (QTreeWidgetItemIterator it(host->treeView()); *it; ++it)
            ++nodes;
    return nodes;
}

AreaPage *pageInFront()
{
    return inFrontPointer().data();
}

void activatePage(AreaPage *page)
{
    if (!page)
        return;
    QPointer<AreaPage> &inFront = inFrontPointer();
    if (inFront && inFront != page)
        inFront->onDeactivated();
    inFront = page;
    PageHost *host = pageHost();
    if (host && host->treeView()) {
        if (QTreeWidgetItem *item = itemByIndex(host->treeView(), page->nodeIndex())) {
            host->treeView()->setCurrentItem(item);
            host->setTitleText(QStringLiteral("  ") + item->text(0));
        }
    }
    page->onActivated();
}

} // namespace sv
