#include "ui/SharedIcons.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

namespace sv {

QIcon sharedStandardIcon(QStyle::StandardPixmap which)
{
    static QHash<int, QIcon> icons;
    static QPointer<QStyle> madeBy;
    QStyle *style = QApplication::style();
    // Another style (or none left) draws other pictures: start over.
    if (madeBy != style) {
        icons.clear();
        madeBy = style;
    }
    auto found = icons.constFind(int(which));
    if (found != icons.constEnd())
        return *found;
    const QIcon icon = style ? style->standardIcon(which) : QIcon();
    icons.insert(int(which), icon);
    return icon;
}

} // namespace sv
