// The font of every text whose columns must line up (the protocol, message boxes with protocol
// blocks, the script and command-block editors): one whose characters really all have one width.
// The system's fixed font is not always one - some desktops answer with a font that the font
// database does not call fixed pitch, or with a proportional one - so the candidates are measured.
#pragma once

#include <QFont>

namespace sv {

// The first of the system's fixed font, a few usual monospaced families and the typewriter style
// whose "i" and "W" have the same advance, at the system fixed font's size.
QFont fixedPitchFont();

// "i" and "W" advance alike.
bool hasOneWidth(const QFont &font);

} // namespace sv
