// The frame transport: sends one frame over the active link and collects the indicator's answer
// until it is complete by the caller's completion mode or the time-out has passed. Synchronous: it
// lets events run while it waits. gintComPort picks the line (0 TCP/IP, otherwise serial).
#pragma once

#include <QString>

namespace sv::link {

enum CompletionMode : int {
    GsrCmdAck = 0, // the answer holds the frame's first three characters and ">" anywhere
    GsrLength = 1, // frame length + the number in characters 4-7 of the answer
    GsrEcho = 2,   // starts with the frame's first three characters and ends with ">"
    GsrKsAck = 3,  // starts with "<KS" and ends with ">"
    GsrRaw = 4,    // never: runs to the time-out and returns everything
};

// Returns the answer as collected (complete or not); the empty text when nothing came, when the
// frame was not sent, or when another exchange is running (refused, never interleaved). Without an
// active line, on a closed one, and as soon as the line is lost (gblnLineLost) it returns the empty
// text at once instead of waiting for its time-out. A GsrLength answer whose length field is not a
// number shows the "Get_SendReceive" box and gives the empty text. After an exchange that ended
// without its answer, input is thrown away until the line has been quiet for a moment before the
// next frame goes out: a late answer never completes a later exchange.
QString Get_SendReceive(int mode, const QString &frame, double timeOutSeconds, const QString &caption);

// The completion test of one mode, for one collected answer. lengthField carries the number read
// from characters 4-7 between passes of GsrLength. Invalid: a GsrLength answer whose length field
// is not a number (the exchange fails).
enum class Completion { Incomplete, Complete, Invalid };
Completion completionOf(int mode, const QString &frame, const QString &answer, int &lengthField);

} // namespace sv::link
