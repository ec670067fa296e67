// The style's standard pictures, decoded once for the whole program. Every page brings a toolbar and a
// page window whose system menu carries pictures, and the main window's toolbar shows the same few
// again; each standardIcon() call of the stock style reads and decodes the picture files anew, which
// cost more at start-up than building the pages around them.
#pragma once

#include <QList>
#include <QStyle>

namespace sv {

// Puts the application's style behind a layer that keeps each standard picture it has made, so the
// pictures of every page's toolbar, the main window's and those Qt's own widgets ask for (a toolbar's
// extension button, a page window's system menu) are decoded once. Drawing is unchanged: everything else goes
// to the style as before. Call once, before the first window is built.
void installSharedIconStyle();

// Decodes the given standard pictures now, while the interface thread would otherwise wait (the
// fonts load on a worker as the program starts), instead of when the windows that show them are built.
void prepareStandardIcons(const QList<QStyle::StandardPixmap> &pictures);

} // namespace sv
