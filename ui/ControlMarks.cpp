#include "ui/ControlMarks.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace sv {

namespace {
// Text roles differ by kind: labels and buttons paint with WindowText/ButtonText, edits with Text.
// Only the enabled look takes the colour: a disabled control keeps the style's disabled text, so that
// a marked control still looks as disabled as it is.
void setTextRole(QWidget *widget, const QColor &color)
{
    const QPalette current = widget->palette();
    QPalette pal = current;
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            pal.setColor(group, role, color);
    // A widget that holds these colours as its own already keeps them: every load and transfer marks
    // every control, and setting a palette resolves it against the parent's first.
    if (pal == current && pal.resolveMask() == current.resolveMask())
        return;
    widget->setPalette(pal);
}
} // namespace

QColor colorFromBgr(int bgr)
{
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

void setForeColor(QWidget *widget, int bgr)
{
    if (widget)
        setTextRole(widget, colorFromBgr(bgr));
}

void setStrikeOut(QWidget *widget, bool on)
{
    if (!widget)
        return;
    QFont f = widget->font();
    f.setStrikeOut(on);
    widget->setFont(f);
}

void markSealProtected(QWidget *widget)
{
    if (!widget)
        return;
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, Qt::yellow);
    pal.setColor(QPalette::Button, Qt::yellow);
    pal.setColor(QPalette::Window, Qt::yellow);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
    widget->setProperty("sealMarked", true);
}

QColor foreColor(const QWidget *widget)
{
    // The mark lives in the enabled look; a disabled control paints the style's disabled text.
    return widget ? widget->palette().color(QPalette::Active, QPalette::WindowText) : QColor();
}

bool isStrikeOut(const QWidget *widget)
{
    return widget && widget->font().strikeOut();
}

bool isSealMarked(const QWidget *widget)
{
    return widget && widget->property("sealMarked").toBool();
}

} // namespace sv
