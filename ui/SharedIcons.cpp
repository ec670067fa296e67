#include "ui/SharedIcons.h"

#include <QApplication>
#include <QHash>
#include <QProxyStyle>
#include <QStyleOption>

namespace sv {

namespace {

// The stock style's standard pictures, kept once made. The stock styles draw a standard picture from
// nothing but its number and the direction (arrows are mirrored right to left), so a request with a
// plain style option (a toolbar's extension button asks so) is kept by its direction as well; a request
// with a richer option goes to the style every time.
class SharedIconStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        if (option && option->type != QStyleOption::SO_Default)
            return QProxyStyle::standardIcon(which, option, widget);
        const bool rightToLeft =
            option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
        const int key = int(which) * 2 + (rightToLeft ? 1 : 0);
        auto found = m_icons.constFind(key);
        if (found != m_icons.constEnd())
            return *found;
        const QIcon icon = QProxyStyle::standardIcon(which, option, widget);
        m_icons.insert(key, icon);
        return icon;
    }

private:
    mutable QHash<int, QIcon> m_icons;
};

} // namespace

void prepareStandardIcons(const QList<QStyle::StandardPixmap> &pictures)
{
    QStyle *style = QApplication::style();
    for (const QStyle::StandardPixmap picture : pictures)
        style->standardIcon(picture);
}

void installSharedIconStyle()
{
    // The style in use becomes the base of the layer; the application owns the layer from here on.
    QApplication::setStyle(new SharedIconStyle(QApplication::style()->name()));
}

} // namespace sv
