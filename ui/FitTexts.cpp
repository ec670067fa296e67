/*
 * Widens controls placed by fixed positions until their texts fit, then passes the extra width
 * outwards. fitTextControls first widens labels and buttons using textWidthNeeded, then the
 * containers around them from the inside out, and finally shifts or stretches what stood at the
 * right margin and enlarges the area itself. Widgets managed by a layout are left to that layout.
 */
#include "ui/FitTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

#include <algorithm>
#include <map>

namespace sv {

namespace {

// Room kept between a frame's border and what it holds.
constexpr int FrameMargin = 8;
// Room a push button keeps on either side of its text.
constexpr int ButtonPadding = 6;

// True for a widget whose parent has no layout, so that nothing else would undo a resize.
bool placedByPosition(const QWidget *w)
{
    return w->parentWidget() && !w->parentWidget()->layout() && !w->isWindow();
}

QList<QWidget *> childWidgets(QWidget *parent)
{
    return parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

int depthBelow(const QWidget *w, const QWidget *top)
{
    int depth = 0;
    for (const QWidget *p = w; p && p != top; p = p->parentWidget())
        ++depth;
    return depth;
}

// A QLabel is a QFrame too and has to be excluded. The class name is compared exactly, so a
// subclass of QWidget does not count as a plain panel.
bool isContainer(const QWidget *w)
{
    return (qobject_cast<const QGroupBox *>(w) || qobject_cast<const QFrame *>(w) ||
            QLatin1String(w->metaObject()->className()) == QLatin1String("QWidget")) &&
           !qobject_cast<const QLabel *>(w);
}

} // namespace

// Returns 0 when the control makes no demand: no text, a wrapping or rich-text label, or another
// kind of control. Callers only ever widen, so 0 changes nothing.
int textWidthNeeded(const QWidget *control)
{
    if (auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
            return 0;
        const QFontMetrics fm(label->font());
        int width = 0;
        // The widest line decides. The ampersand marks a shortcut key and takes up no room, so it
        // is not measured.
        for (const QString &line : label->text().split(QLatin1Char('\n')))
            width = std::max(width, fm.horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
        const QMargins frame = label->contentsMargins();
        // An indent that is not set is negative and must not reduce the width.
        return width + 2 * label->margin() + std::max(0, label->indent()) + frame.left() + frame.right();
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(control)) {
        if (button->text().isEmpty())
            return 0;
        if (qobject_cast<const QCheckBox *>(control) || qobject_cast<const QRadioButton *>(control))
            return button->sizeHint().width();
        const QFontMetrics fm(button->font());
        // A text 50 wide with an icon 16 wide needs 50 + 12 + 20 = 82.
        return fm.horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) + 2 * ButtonPadding +
               (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
    }
    return 0;
}

void fitTextControls(QWidget *area)
{
    if (!area || area->layout())
        return;
    const QList<QWidget *> top = childWidgets(area);
    // Where the window's right margin was: what ended there before keeps ending there.
    std::map<QWidget *, int> rightBefore;
    int marginBefore = 0;
    for (QWidget *w : top) {
        rightBefore[w] = w->geometry().right();
        // Collapsed widgets have no visible edge and do not define the margin.
        if (w->width() > 0 && w->height() > 0)
            marginBefore = std::max(marginBefore, w->geometry().right());
    }

    // Texts first, then the frames around them, innermost first.
    QList<QWidget *> all = area->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!placedByPosition(w))
            continue;
        const int needed = textWidthNeeded(w);
        if (needed > w->width())
            w->resize(needed, w->height());
    }
    // Deeper widgets come first, so an outer frame measures inner frames that already have their
    // final width.
    std::stable_sort(all.begin(), all.end(),
                     [area](QWidget *a, QWidget *b) { return depthBelow(a, area) > depthBelow(b, area); });
    for (QWidget *w : all) {
        // A container collapsed on purpose (a panel that opens later) stays collapsed.
        if (!placedByPosition(w) || w->layout() || !isContainer(w) || w->width() == 0 || w->height() == 0)
            continue;
        int needed = 0;
        for (QWidget *child : childWidgets(w))
            if (!child->isWindow())
                needed = std::max(needed, child->geometry().right() + 1 + FrameMargin);
        if (needed > w->width())
            w->resize(needed, w->height());
    }

    int marginAfter = marginBefore;
    for (QWidget *w : top)
        if (w->width() > 0 && w->height() > 0)
            marginAfter = std::max(marginAfter, w->geometry().right());
    const int grow = marginAfter - marginBefore;
    if (grow <= 0)
        return;
    for (QWidget *w : top) {
        // Only what ended exactly at the old margin follows it. With the margin moving from 299 to
        // 319, a frame at x 10 becomes 310 wide, while a button 80 wide moves to x 240.
        if (w->isWindow() || rightBefore[w] != marginBefore)
            continue;
        if (isContainer(w))
            w->resize(marginAfter - w->x() + 1, w->height());
        else
            w->move(marginAfter - w->width() + 1, w->y());
    }
    if (area->isWindow()) {
        // Equal limits mean a fixed width, which a plain resize could not exceed; both limits have
        // to move together.
        const bool fixed = area->minimumWidth() == area->maximumWidth();
        const int width = area->width() + grow;
        if (fixed)
            area->setFixedWidth(width);
        else {
            // Raising the minimum keeps the user from shrinking the window below the width its
            // texts need.
            area->setMinimumWidth(std::max(area->minimumWidth(), width));
            area->resize(width, area->height());
        }
    } else {
        area->resize(area->width() + grow, area->height());
    }
}

} // namespace sv
