/*
 * Builds the common frame of a page and carries out its toolbar keys. The constructor makes the
 * toolbar, tab bar, picture stack, description and protocol box in one go; a derived page then
 * adds its pictures with addAreaTab and closes with addProtocolTab, because the editing lock takes
 * the last picture for the protocol. A key runs through runToolbarKey, which tests the busy state,
 * identifies where needed and hands the work to the page's virtual methods. beginTransfer and
 * endTransfer bracket a transfer and have to be called as a pair.
 */
#include "pages/common/PageFrame.h"

#include "core/Helpers.h"
#include "core/Identification.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "pages/common/PageHost.h"
#include "pages/common/TabMap.h"
#include "ui/FixedPitchFont.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace sv {

namespace {

// The three tables share one index, and a nullptr key makes a separator. Index 1 gives READ with
// tip 150 and the left arrow, which toolbarButton counts as position 2.
const char *const kToolbarKeys[10] = {nullptr, "READ",  nullptr, "WRITE", nullptr,
                                      nullptr, nullptr, "OPEN",  "Undo",  "STANDARD"};
const int kToolbarTips[10] = {0, 150, 0, 160, 0, 0, 0, 170, 180, 190};
// The pictures of the keys; the tool tips name them.
const QStyle::StandardPixmap kToolbarIcons[10] = {
    QStyle::SP_CustomBase,    QStyle::SP_ArrowLeft,        QStyle::SP_CustomBase, QStyle::SP_ArrowRight,
    QStyle::SP_CustomBase,    QStyle::SP_CustomBase,       QStyle::SP_CustomBase, QStyle::SP_DialogOpenButton,
    QStyle::SP_BrowserReload, QStyle::SP_DialogResetButton};

} // namespace

// SP_CustomBase only fills the separator places, so the result is the five real pictures in
// toolbar order.
QList<QStyle::StandardPixmap> PageFrame::toolbarIcons()
{
    QList<QStyle::StandardPixmap> icons;
    for (const QStyle::StandardPixmap icon : kToolbarIcons)
        if (icon != QStyle::SP_CustomBase)
            icons << icon;
    return icons;
}

PageFrame::PageFrame(QWidget *parent) : QWidget(parent)
{
    buildFrame();
}

PageFrame::~PageFrame() = default;

void PageFrame::buildFrame()
{
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    // With the stretch of 2 given to the description below, spare width is shared 3 to 2 between
    // the pictures and the text.
    outer->addLayout(left, 3);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    for (int i = 0; i < 10; ++i) {
        if (!kToolbarKeys[i]) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(kToolbarKeys[i]);
        QAction *a = Toolbar1->addAction(style()->standardIcon(kToolbarIcons[i]), key);
        a->setObjectName(key);
        a->setProperty("tipId", kToolbarTips[i]);
        // The lambda holds its own copy of key, since the local one ends with this pass of the
        // loop. With this as context, the connection ends when the frame is destroyed.
        connect(a, &QAction::triggered, this, [this, key] { runToolbarKey(key); });
    }
    left->addWidget(Toolbar1);

    tbsBereich = new QTabBar(this);
    tbsBereich->setObjectName(QStringLiteral("tbsBereich"));
    tbsBereich->setExpanding(false);
    tbsBereich->setUsesScrollButtons(true);
    left->addWidget(tbsBereich);
    m_pictures = new QStackedWidget;
    m_pictures->setObjectName(QStringLiteral("stkBereich"));
    // A small window scrolls the page instead of squeezing its fields.
    m_pictureScroll = new QScrollArea(this);
    m_pictureScroll->setObjectName(QStringLiteral("scrBereich"));
    m_pictureScroll->setWidgetResizable(true);
    m_pictureScroll->setFrameShape(QFrame::StyledPanel);
    // The stack was made without a parent; the scroll area takes ownership of it here.
    m_pictureScroll->setWidget(m_pictures);
    m_pictureRow = new QHBoxLayout;
    m_pictureRow->addWidget(m_pictureScroll, 1);
    left->addLayout(m_pictureRow, 1);
    // Needs the tab bar and the stack, so it comes after both have been made.
    m_tabs = new TabMap(tbsBereich, m_pictures, this);

    rtfBeschreibung = new QTextBrowser(this);
    rtfBeschreibung->setObjectName(QStringLiteral("rtfBeschreibung"));
    rtfBeschreibung->setOpenExternalLinks(false);
    outer->addWidget(rtfBeschreibung, 2);

    lblNodIndex = new QLabel(this);
    lblNodIndex->setObjectName(QStringLiteral("lblNodIndex"));
    lblNodIndex->hide();

    // Has no parent yet: the layout in addProtocolTab gives it one. Its document exists from here
    // on, so text can be appended before the tab is added.
    rtbProtokoll = new QTextEdit;
    rtbProtokoll->setObjectName(QStringLiteral("rtbProtokoll"));
    rtbProtokoll->setReadOnly(true);
    rtbProtokoll->setLineWrapMode(QTextEdit::NoWrap);
    // The protocol lines up its columns with tabs: a fixed-pitch font with tab stops every 8 places.
    const QFont fixed = fixedPitchFont();
    rtbProtokoll->setFont(fixed);
    // The width is that of eight blanks in this font: at 7 pixels a blank, a tab stop every 56
    // pixels.
    rtbProtokoll->setTabStopDistance(QFontMetricsF(fixed).horizontalAdvance(QLatin1Char(' ')) * 8);
}

// The new picture is addressed as the last one: when two exist already, it gets index 2 and the
// tab is tied to that.
QWidget *PageFrame::addAreaTab(int textId)
{
    QWidget *picture = m_tabs->addPicture();
    m_tabs->addTab(textId, m_tabs->pictureCount() - 1);
    return picture;
}

void PageFrame::addProtocolTab()
{
    // Call this after the last addAreaTab. A picture added later would take the last place, and
    // setEditingEnabled would then lock the protocol and leave that picture open.
    auto *lay = new QVBoxLayout(addAreaTab(100));
    lay->addWidget(rtbProtokoll);
}

void PageFrame::addSidePanel(QWidget *panel)
{
    // The count of panels so far is the insert position, so panels stand in the order they were
    // added and the scroll area stays to their right. The list must grow only after the insert.
    m_pictureRow->insertWidget(int(m_sidePanels.size()), panel);
    m_sidePanels << panel;
}

void PageFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Beside a list, the record's fields keep the width they ask for: in a narrow window the list and
    // the description yield, instead of the fields scrolling out of sight behind the list.
    if (!m_sidePanels.isEmpty())
        m_pictureScroll->setMinimumWidth(m_pictures->sizeHint().width() + 2 * m_pictureScroll->frameWidth() +
                                         style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

const std::vector<int> &PageFrame::tabPictures() const
{
    return m_tabs->tabPictures();
}

bool PageFrame::selectPicture(int picture)
{
    return m_tabs->selectPicture(picture);
}

// Separators are actions too, so position 1 returns a separator and not nullptr; only a position
// outside the toolbar gives nullptr.
QAction *PageFrame::toolbarButton(int position) const
{
    const auto actions = Toolbar1->actions();
    return position >= 1 && position <= actions.size() ? actions.at(position - 1) : nullptr;
}

QString PageFrame::protocolText() const
{
    return rtbProtokoll->toPlainText();
}

void PageFrame::appendProtocol(const QString &text)
{
    // CR LF from the texts would show as double lines. Added at the end of the document, not set
    // anew: a page that protocols many values would otherwise lay out the whole text once per value.
    QTextCursor end(rtbProtokoll->document());
    end.movePosition(QTextCursor::End);
    // No line break is added here; the caller's text has to bring its own.
    end.insertText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void PageFrame::retractProtocol(const QString &text)
{
    // The document holds the text as appendProtocol left it; its plain text counts each line break as
    // one character, as the document's positions do.
    const QString shown = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const qsizetype at = rtbProtokoll->toPlainText().lastIndexOf(shown);
    // An empty text would be found at the very end, and one that is not there gives -1; both leave
    // the protocol as it is.
    if (shown.isEmpty() || at < 0)
        return;
    QTextCursor cut(rtbProtokoll->document());
    cut.setPosition(int(at));
    // KeepAnchor leaves the anchor at the start, which makes the selection. In "A", "B", "A", each
    // with a line break, retracting "A" and its break selects 4 to 6, the last block only.
    cut.setPosition(int(at + shown.size()), QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

void PageFrame::clearProtocol()
{
    if (!rtbProtokoll->document()->isEmpty())
        rtbProtokoll->clear();
}

void PageFrame::setDescription(const QString &html)
{
    rtfBeschreibung->setHtml(html);
}

void PageFrame::setNodeIndex(int index)
{
    lblNodIndex->setText(QString::number(index));
}

// The hidden label is the only store of the index. Before setNodeIndex its text is empty, the
// conversion fails and the result is 0, the same as for a stored 0.
int PageFrame::nodeIndex() const
{
    bool ok = false;
    const int index = lblNodIndex->text().toInt(&ok);
    return ok ? index : 0;
}

void PageFrame::setEditingEnabled(bool enabled)
{
    // What is being sent must not change under the transfer; the protocol stays readable.
    const int protocol = m_tabs->pictureCount() - 1;
    // With four pictures, 0 to 2 are switched and 3, the protocol, is left out. Without pictures
    // the bound is -1 and nothing runs.
    for (int i = 0; i < protocol; ++i)
        m_tabs->picture(i)->setEnabled(enabled);
    for (QWidget *panel : std::as_const(m_sidePanels))
        panel->setEnabled(enabled);
}

void PageFrame::beginTransfer(int statusTextId, int steps)
{
    setEditingEnabled(false);
    uiHost().setBusyCursor(true);
    uiHost().setStatusText(uiText(statusTextId));
    // Range and value are set before the bar is shown, so it does not appear with the state of an
    // earlier transfer.
    uiHost().setProgressRange(0, steps);
    uiHost().setProgressValue(0);
    uiHost().setProgressVisible(true);
}

void PageFrame::endTransfer(int rememberedTab)
{
    // A negative number keeps the present tab, and one past the end is ignored.
    if (rememberedTab >= 0 && rememberedTab < tbsBereich->count()) {
        tbsBereich->setCurrentIndex(rememberedTab);
        // Paints the tab bar at once instead of waiting for the event loop.
        tbsBereich->repaint();
    }
    uiHost().setProgressVisible(false);
    uiHost().setStatusText(QStringLiteral("Status:"));
    uiHost().setBusyCursor(false);
    setEditingEnabled(true);
    update();
}

void PageFrame::runToolbarKey(const QString &key)
{
    // Holds for every key: OPEN, Undo and STANDARD are ignored as well while something runs.
    if (state().gblnBusy || link::BusyGate::isBusy())
        return;
    if (m_toolbarMovesFocus)
        rtfBeschreibung->setFocus();
    if (key == QLatin1String("READ") || key == QLatin1String("WRITE")) {
        link::BusyGate::Hold hold;
        // Moving the focus may have run other code since the first test, so the hold itself is
        // tested too. It lasts to the end of this branch, past the reset of gblnBusy.
        if (!hold)
            return;
        state().gblnBusy = true;
        const auto &identify = pageServices().identifyIndicator;
        // Without an installed identification service the key goes on as if identified. A failed
        // identification skips the read or write but still reaches the reset of gblnBusy.
        if (!identify || identify()) {
            if (key == QLatin1String("READ")) {
                readFromToolbar();
            } else {
                // The notice has only an OK button and does not stop the write that follows.
                if (state().gblnSealClosed && needsSealNotice())
                    uiHost().messageBox(sealNotice(), MsgButtons::Ok, MsgIcon::Information);
                writeFromToolbar();
            }
        }
        state().gblnBusy = false;
    } else if (key == QLatin1String("OPEN")) {
        if (pageServices().showLoadDialog)
            pageServices().showLoadDialog();
        if (state().gblnLoadChosen)
            LoadKonfig(2);
        // Cleared after use, so that a choice made now cannot start a load when the dialog is
        // cancelled next time.
        state().gblnLoadChosen = false;
    } else if (key == QLatin1String("Undo") || key == QLatin1String("STANDARD")) {
        const bool undo = key == QLatin1String("Undo");
        // Undo asks with text 210 and loads with mode 1, STANDARD asks with 220 and loads with
        // mode 0. Any answer but Ok changes nothing.
        if (uiHost().messageBox(ExpandText(uiText(undo ? 210 : 220)), MsgButtons::OkCancel,
                                MsgIcon::Information) == MsgAnswer::Ok)
            LoadKonfig(undo ? 1 : 0);
    }
}

} // namespace sv
