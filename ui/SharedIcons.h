// The style's standard pictures, decoded once for the whole program. Every page's toolbar and the main
// window's toolbar show the same few; each standardIcon() call reads and decodes the picture files anew,
// which cost more at start-up than building the pages around them.
#pragma once

#include <QIcon>
#include <QStyle>

namespace sv {

// The application style's picture; the same shared icon on every call while that style is in use.
QIcon sharedStandardIcon(QStyle::StandardPixmap which);

} // namespace sv
