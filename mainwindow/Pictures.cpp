#include "mainwindow/Pictures.h"

#include "core/ConfigDatabase.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <mutex>

namespace sv {

namespace {

// The chooser's picture is 2050 twips high; its lettering (22 and 10 points) is the measure.
constexpr double kReferenceHeight = 2050 / 15;

// The lettering follows the application's font, so that is part of a model picture's key.
QString modelPictureKey(int model, const QSize &size, int dpi)
{
    return QStringLiteral("%1|%2x%3|%4|%5")
        .arg(model)
        .arg(size.width())
        .arg(size.height())
        .arg(dpi)
        .arg(QGuiApplication::font().key());
}

} // namespace

int pictureDpi()
{
    // What a pixmap reports for the screen: its lettering in points must come out the same size.
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 100;
}

QImage drawnImage(const QSize &size, const QString &title, const QString &subtitle, int dpi)
{
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    gradient.setColorAt(1, QColor(0x5c, 0x8d, 0xc4));
    painter.fillRect(image.rect(), gradient);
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
           QFontMetrics(font, &image).horizontalAdvance(title) > size.width() * 9 / 10)
        font.setPixelSize(QFontInfo(font).pixelSize() - 1);
    painter.setFont(font);
    const QRect titleRect =
        subtitle.isEmpty() ? image.rect() : image.rect().adjusted(0, 0, 0, -size.height() / 4);
    painter.drawText(titleRect, Qt::AlignCenter, title);
    if (!subtitle.isEmpty()) {
        font.setPointSizeF(qMax(4.0, 10.0 * scale));
        font.setBold(false);
        painter.setFont(font);
        painter.drawText(image.rect().adjusted(0, size.height() / 3, 0, 0), Qt::AlignCenter, subtitle);
    }
    return image;
}

QPixmap drawnPicture(const QSize &size, const QString &title, const QString &subtitle)
{
    return QPixmap::fromImage(drawnImage(size, title, subtitle, pictureDpi()));
}

QImage startImage(const QSize &size, int dpi)
{
    static std::mutex mutex;
    static QImage drawn;
    static int drawnDpi = 0;
    // Held while drawing: a second caller waits for the picture instead of drawing it again.
    const std::lock_guard<std::mutex> lock(mutex);
    if (drawn.isNull() || drawn.size() != size || drawnDpi != dpi) {
        drawn = drawnImage(size, QStringLiteral("Surtavel"), QStringLiteral("Zerlo"), dpi);
        drawnDpi = dpi;
    }
    return drawn;
}

QPixmap startPicture(const QSize &size)
{
    return QPixmap::fromImage(startImage(size, pictureDpi()));
}

QImage modelImage(int model, const QSize &size, int dpi)
{
    // Every start and group page shows the pictures of all four models at one size: each is drawn once.
    static std::mutex mutex;
    static QHash<QString, QImage> drawn;
    const QString name = modelName(model);
    const QString key = modelPictureKey(model, size, dpi);
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = drawn.constFind(key);
    if (found != drawn.constEnd())
        return *found;
    const QImage image = drawnImage(size, name, QStringLiteral("Zerlo"), dpi);
    drawn.insert(key, image);
    return image;
}

QPixmap modelPicture(int model, const QSize &size)
{
    if (modelName(model).isEmpty())
        return startPicture(size);
    // The pixmaps are shared too (the interface thread's own copy of each image).
    static QHash<QString, QPixmap> shared;
    const int dpi = pictureDpi();
    const QString key = modelPictureKey(model, size, dpi);
    auto found = shared.constFind(key);
    if (found != shared.constEnd())
        return *found;
    const QPixmap picture = QPixmap::fromImage(modelImage(model, size, dpi));
    shared.insert(key, picture);
    return picture;
}

} // namespace sv
