// What the pages and the tree build need of the main window: its tree, model box, page area and
// title label, and the services of other windows (identification, load dialog). The main window
// installs itself; tests install a small host of their own.
#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QMdiArea;
class QTreeWidget;

namespace sv {

class PageHost {
public:
    virtual ~PageHost() = default;
    virtual QTreeWidget *treeView() = 0;                // tvTreeView
    virtual QComboBox *modelBox() = 0;                  // cboIndicator
    virtual QMdiArea *pageArea() = 0;                   // where the pages live
    virtual void setTitleText(const QString &text) = 0; // lblTitle(1)
    virtual QString titleText() const = 0;
};

PageHost *pageHost();
void setPageHost(PageHost *host);

// Services the page toolbar calls; each is replaced by its real window when that exists.
struct PageServices {
    std::function<bool()> identifyIndicator; // before every own read and write
    std::function<void()> showLoadDialog;    // OPEN: sets gblnLoadChosen and the current key
};
PageServices &pageServices();

} // namespace sv
