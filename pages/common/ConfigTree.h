// Builds the area tree of the chosen model and language into the main window (model box, tree, pages)
// and brings a clicked node's page to the front. The pages are kept in tree order: read-all, write-all
// and load-all walk them in that order.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <Qt>

#include <functional>

namespace sv {

class AreaPage;

void BuildConfigTree();
// Whether the tree build can read what it needs: empty when it can, otherwise why not (another
// program holds the database locked). A switch asks before it tears the pages down.
QString areaTreeUnreadable();
// Brings the page of a clicked tree node to the front. A node without a page does nothing; any other
// failure is shown in one box, titled with the node's text. Returns 0, or the number of the failure it
// showed (the page in front is then still the one before).
int LoadFrmChild(const QString &nodeKey, const QString &nodeText);
bool ShowLoadedForm(const QString &form);
// Brings the page of a class to the front, creating it when none is open (the start page after
// every tree build, whether a tree row names it or not). False when the program has no such page.
bool ShowPageByClass(const QString &form);

// The tree build makes the tree and leaves its pages to be built later: the page put in front is
// built at once, the others one per pass of the event loop once buildRemainingPagesLater has been
// called (when the main window shows), or all at once as soon as something asks for them. A page is
// built exactly as the tree build would have built it, in tree order.
void buildRemainingPagesLater();
// Builds every page of the tree not built yet, in tree order.
void ensurePagesBuilt();
bool pagesPending();
// The pages of the tree, built or not.
int treePageCount();
// Called once the last pending page of a tree has been built.
void setAllPagesBuiltHook(std::function<void()> hook);
// Called for every page built after the tree build, when it is ready.
void setPageBuiltHook(std::function<void(AreaPage *)> hook);
// The pages built so far, in tree order; builds nothing.
QList<AreaPage *> builtPages();

// The pages in tree order, every one of them built first.
QList<AreaPage *> openPages();
// The page of a class, built first (with the pages before it in the tree) when it is not built yet.
AreaPage *findPage(const QString &form);
// Unloads every page (before a rebuild and when the program ends).
void closeAllPages();

// How many nodes the area tree holds (the progress maximum of a save).
int treeNodeCount();

// What a tree node keeps of its row besides its key: the minimum firmware of its area (only the digits
// count) and the page it opens, so that the greying after a connect needs no database.
constexpr int NodeFirmwareRole = Qt::UserRole + 3;
constexpr int NodeFormRole = Qt::UserRole + 4;

// Selects the page's tree node and sets the title label, as when the page becomes active; the page
// that was active before is told it has been left.
void activatePage(AreaPage *page);
// The page activatePage was last given.
AreaPage *pageInFront();

} // namespace sv
