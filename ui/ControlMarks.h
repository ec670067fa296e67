// The marks the parameter access and the page frame put on controls: foreground colour (a 0x00BBGGRR
// number: 255 red, 0 black), struck-through text, and the yellow background of seal-protected values.
#pragma once

class QColor;
class QWidget;

namespace sv {

QColor colorFromBgr(int bgr);
void setForeColor(QWidget *widget, int bgr);
void setStrikeOut(QWidget *widget, bool on);
void markSealProtected(QWidget *widget);

// What tests and the pages read back.
QColor foreColor(const QWidget *widget);
bool isStrikeOut(const QWidget *widget);
bool isSealMarked(const QWidget *widget);

} // namespace sv
