// Pictures drawn in code rather than shipped as files: the chooser's start picture, the model
// pictures of the start and group pages and the about box's pictures all come from one drawing.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace sv {

// The dots per inch a picture's lettering is measured in: the screen's, as a pixmap would have.
// Read it on the interface thread.
int pictureDpi();

// The program's picture at the given size: a blue gradient with a title and a smaller line below
// it; the lettering grows with the height. The image is safe to draw on any thread.
QImage drawnImage(const QSize &size, const QString &title, const QString &subtitle, int dpi);
QPixmap drawnPicture(const QSize &size, const QString &title, const QString &subtitle);

// The start picture of the model chooser. The image may be drawn ahead on a worker; the last size
// drawn is kept, so the chooser takes the one drawn ahead (waiting if the worker is still at it).
QImage startImage(const QSize &size, int dpi);
QPixmap startPicture(const QSize &size);

// The picture of a model (1 Tolva .. 4 Sarvent); a number outside gives the start picture. The
// images may be drawn ahead on a worker, like the start picture.
QImage modelImage(int model, const QSize &size, int dpi);
QPixmap modelPicture(int model, const QSize &size);

} // namespace sv
