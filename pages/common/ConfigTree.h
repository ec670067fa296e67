// Builds the area tree of the chosen model and language into the main window (model box, tree, pages)
// and brings a clicked node's page to the front. The pages are kept in tree order: read-all, write-all
// and load-all walk them in that order.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

namespace sv {

class AreaPage;

void BuildConfigTree();
int LoadFrmChild(const QString &nodeKey, const QString &nodeText);
bool ShowLoadedForm(const QString &form);
// Brings the page of a class to the front, creating it when none is open (the start page after
// every tree build, whether a tree row names it or not). False when the program has no such page.
bool ShowPageByClass(const QString &form);

// The open pages in the order the tree build created them.
QList<AreaPage *> openPages();
AreaPage *findPage(const QString &form);
// Unloads every page (before a rebuild and when the program ends).
void closeAllPages();

// How many nodes the area tree holds (the progress maximum of a save).
int treeNodeCount();

// Selects the page's tree node and sets the title label, as when the page becomes active; the page
// that was active before is told it has been left.
void activatePage(AreaPage *page);

} // namespace sv
