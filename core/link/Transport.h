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
// number shows the "Get_SendReceive" box and gives the empty text.
//
// An answer carries no address, so the transport keeps the line in step itself. After an exchange
// that ended without its answer the line is out of step: the answer may still come and would
// otherwise complete a later exchange. The next frame goes out only when the line has been quiet
// for the failed exchange's time-out; and while the line is out of step an answer is taken only
// when the line stays quiet for a moment after it. Input after a complete answer shows that it
// belonged to an earlier frame: the exchange fails (the empty answer), and the line settles again.
// One answer followed by quiet puts the line back in step. While it is in step nothing waits.
QString Get_SendReceive(int mode, const QString &frame, double timeOutSeconds, const QString &caption);

// One exchange as Get_SendReceive runs it, with whether its answer was complete and taken (false
// for a time-out, input after the answer, a failed or refused exchange, and always for GsrRaw).
struct Exchanged {
    QString answer;
    bool answered = false;
};
Exchanged exchangeFrame(int mode, const QString &frame, double timeOutSeconds);

// After a declaration whose acknowledgement was not taken: the indicator may still acknowledge it,
// and would then take whatever comes next as the value. Nothing goes out until the line has been
// quiet for three of the declaration's time-outs; true as soon as what the line has brought since
// the declaration ends with the acknowledgement (late, or behind an earlier frame's late answer):
// the indicator now waits for the declared value, and the caller sends it next. False when the
// line stayed quiet, or was lost.
bool awaitLateAcknowledgement(const QString &acknowledgement, double timeOutSeconds);

// The caller recognised as its answer what an exchange collected until its time-out (the
// lower-case acknowledgement "<Ks>", which no completion mode matches): nothing followed it for
// the rest of the time-out, so the line is in step.
void answerRecognised();

// The completion test of one mode, for one collected answer. lengthField carries the number read
// from characters 4-7 between passes of GsrLength. Invalid: a GsrLength answer whose length field
// is not a number (the exchange fails).
enum class Completion { Incomplete, Complete, Invalid };
Completion completionOf(int mode, const QString &frame, const QString &answer, int &lengthField);

} // namespace sv::link
