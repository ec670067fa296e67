#include "mainwindow/Pictures.h"

#include "core/ConfigDatabase.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>

namespace sv {

namespace {

// The chooser's picture is 2050 twips high; its lettering (22 and 10 points) is the measure.
constexpr double kReferenceHeight = 2050 / 15;

} // namespace

QPixmap drawnPicture(const QSize &size, const QString &title, const QString &subtitle)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    gradient.setColorAt(1, QColor(0x5c, 0x8d, 0xc4));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(Qt::white);

    const double scale = size.height() / kReferenceHeight;
    QFont font = painter.font();
    font.setBold(true);
    // A title alone (a small mark) fills the picture; with a line below it keeps the chooser's measure.
    if (subtitle.isEmpty())
        font.setPixelSize(qMax(4, size.height() * 3 / 5));
    else
        font.setPointSizeF(qMax(4.0, 22.0 * scale));
    // A long title must not run out of a narrow picture.
    while (QFontInfo(font).pixelSize() > 4 &&
           QFontMetrics(font).horizontalAdvance(title) > size.width() * 9 / 10)
        font.setPixelSize(QFontInfo(font).pixelSize() - 1);
    painter.setFont(font);
    const QRect titleRect =
        subtitle.isEmpty() ? pixmap.rect() : pixmap.rect().adjusted(0, 0, 0, -size.height() / 4);
    painter.drawText(titleRect, Qt::AlignCenter, title);
    if (!subtitle.isEmpty()) {
        font.setPointSizeF(qMax(4.0, 10.0 * scale));
        font.setBold(false);
        painter.setFont(font);
        painter.drawText(pixmap.rect().adjusted(0, size.height() / 3, 0, 0), Qt::AlignCenter, subtitle);
    }
    return pixmap;
}

QPixmap startPicture(const QSize &size)
{
    return drawnPicture(size, QStringLiteral("Surtavel"), QStringLiteral("Zerlo"));
}

QPixmap modelPicture(int model, const QSize &size)
{
    const QString name = modelName(model);
    if (name.isEmpty())
        return startPicture(size);
    // Every start and group page shows the pictures of all four models at one size: each is drawn once
    // and shared (the lettering follows the application's font, so that is part of the key).
    static QHash<QString, QPixmap> drawn;
    const QString key = QStringLiteral("%1|%2x%3|%4")
                            .arg(model)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(QGuiApplication::font().key());
    auto found = drawn.constFind(key);
    if (found != drawn.constEnd())
        return *found;
    const QPixmap picture = drawnPicture(size, name, QStringLiteral("Zerlo"));
    drawn.insert(key, picture);
    return picture;
}

} // namespace sv
