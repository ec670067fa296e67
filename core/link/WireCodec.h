// Text on the indicator's wire: Windows-1252, one byte per character in both directions. Our own
// table for 0x80-0x9F, so the program does not depend on which codecs the system's Qt carries.
#pragma once

#include <QByteArray>
#include <QString>

namespace sv::link {

// A character with no Windows-1252 byte goes out as '?'; the parameter access refuses such a text
// before it comes this far (offWireCharacters), so a substitute never reaches the indicator.
QByteArray toWire(const QString &text);
// The characters of a text that have no Windows-1252 byte, each once, in the order they first
// appear (a character beyond the basic plane as its two halves together); empty when the whole text
// can go out as it is.
QString offWireCharacters(const QString &text);
// Every byte has a character; the five bytes Windows-1252 leaves undefined become U+0081, U+008D,
// U+008F, U+0090 and U+009D, so any byte sequence survives a round trip.
QString fromWire(const QByteArray &bytes);

} // namespace sv::link
