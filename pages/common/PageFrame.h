// The frame of every configuration page, without its parameters: the toolbar (READ, WRITE, OPEN,
// Undo, STANDARD) and what its keys do, the tab bar over the pictures (TabMap) with the protocol tab
// last, the description box, the node index, the transfer's status, progress and editing lock, and
// the parameter access on behalf of this page. AreaPage adds the load, read and write skeleton.
#pragma once

#include <QList>
#include <QStyle>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QTextBrowser;
class QTextEdit;
class QToolBar;

namespace sv {

class TabMap;

class PageFrame : public QWidget {
    Q_OBJECT
public:
    explicit PageFrame(QWidget *parent = nullptr);
    ~PageFrame() override;

    // The standard pictures of the page toolbar's keys.
    static QList<QStyle::StandardPixmap> toolbarIcons();

    // The contract the main window, the tree build and the toolbar call by name.
    virtual void KonfigRead() = 0;
    virtual void KonfigWrite() = 0;
    virtual void LoadKonfig(int mode) = 0;
    virtual bool All_Validate() { return false; }

    QString caption() const { return windowTitle(); }
    // What the main window's title label shows while this page is in front: two blanks and the
    // page's node text.
    QString titleText() const { return QStringLiteral("  ") + windowTitle(); }

    // Toolbar buttons by position 1..10 (2 READ, 4 WRITE, 8 OPEN, 9 Undo, 10 STANDARD; the rest are
    // separators).
    QAction *toolbarButton(int position) const;
    // What a click on a toolbar button with this key does.
    void runToolbarKey(const QString &key);

    QString protocolText() const;
    void appendProtocol(const QString &text);
    // Takes the last block equal to text out of the protocol again.
    void retractProtocol(const QString &text);
    // Empties the protocol box (a box that is empty already is left alone).
    void clearProtocol();
    void setDescription(const QString &html);
    void setNodeIndex(int index);
    int nodeIndex() const;

    TabMap &tabs() const { return *m_tabs; }
    // The picture of each tab position, in tab order.
    const std::vector<int> &tabPictures() const;
    // Brings the tab of a picture to the front; false when the model has no such tab.
    bool selectPicture(int picture);

    QToolBar *Toolbar1 = nullptr;
    QTabBar *tbsBereich = nullptr;
    QTextEdit *rtbProtokoll = nullptr;
    QTextBrowser *rtfBeschreibung = nullptr;
    QLabel *lblNodIndex = nullptr;

protected:
    // A picture with its own tab before the protocol tab; its container is picBereich_<n>.
    QWidget *addAreaTab(int textId);
    // The protocol picture and tab, always the last.
    void addProtocolTab();
    // A column left of the pictures that stays on every tab (a list of records); locked with the
    // pictures while a transfer runs.
    void addSidePanel(QWidget *panel);

    // What the READ and WRITE keys run after a successful identification (the write after the seal
    // notice); the frame holds the busy gate and gblnBusy around them.
    virtual void readFromToolbar() { KonfigRead(); }
    void showEvent(QShowEvent *event) override;
    virtual void writeFromToolbar() { KonfigWrite(); }
    // Whether a write would meet a seal-protected parameter (the seal notice before an own write).
    virtual bool needsSealNotice() const { return false; }
    // Whether a toolbar key first moves the focus to the description (which ends the entry of the
    // field that had it, with its check); the default.
    void setToolbarMovesFocus(bool moves) { m_toolbarMovesFocus = moves; }

    // The transfer frame: editing locked, hourglass, status text, progress bar 0..steps. The end
    // restores the tab (when >= 0) and all of that.
    void beginTransfer(int statusTextId, int steps);
    void endTransfer(int rememberedTab);
    void setEditingEnabled(bool enabled);

private:
    void buildFrame();

    QStackedWidget *m_pictures = nullptr;
    QScrollArea *m_pictureScroll = nullptr;
    TabMap *m_tabs = nullptr;
    QHBoxLayout *m_pictureRow = nullptr;
    QList<QWidget *> m_sidePanels;
    bool m_toolbarMovesFocus = true;
};

} // namespace sv
