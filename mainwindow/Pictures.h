// Pictures drawn in code rather than shipped as files: the chooser's start picture, the model
// pictures of the start and group pages and the about box's pictures all come from one drawing.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace sv {

// The program's picture at the given size: a blue gradient with a title and a smaller line below
// it; the lettering grows with the height.
QPixmap drawnPicture(const QSize &size, const QString &title, const QString &subtitle);

// The start picture of the model chooser.
QPixmap startPicture(const QSize &size);

// The picture of a model (1 Tolva .. 4 Sarvent); a number outside gives the start picture.
QPixmap modelPicture(int model, const QSize &size);

} // namespace sv
