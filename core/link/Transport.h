// The frame transport: sends one frame over the active link and collects the indicator's answer
// until it is complete by the caller's completion mode or the time-out has passed. Synchronous: it
// lets events run while it waits. gintComPort picks the line (0 TCP/IP, otherwise serial).
//
// An answer carries no address, so the transport keeps the line in step: it takes an answer as its
// frame's only when nothing shows otherwise. Signs of lost step are an exchange that ends without
// its answer, input that waits before a frame goes out or comes while it is sent, input behind a
// complete answer, an answer of another kind than its frame's, and a copy of the last answer that
// comes much sooner than the indicator answers. After a sign, before the next frame, the line
// regains step with a frame whose answer it knows (KnownAnswer): whatever comes before that answer
// is thrown away; when no known answer comes after a few tries the line counts as lost. While the
// indicator answers in time none of this sends or waits for anything.
#pragma once

#include "core/link/AnswerShape.h"

#include <QList>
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
QString Get_SendReceive(int mode, const QString &frame, double timeOutSeconds, const QString &caption);

// One exchange as Get_SendReceive runs it, with what the collected text is.
struct Exchanged {
    // What the exchange collected; for an acknowledgement with stray bytes behind it, the
    // acknowledgement alone.
    QString answer;
    // Incomplete: no complete answer before the time-out (or the exchange failed).
    Verdict verdict = Verdict::Incomplete;
    // The answer belongs to the frame as far as the line can tell: a value may be taken from it.
    bool proven() const
    {
        return verdict == Verdict::Answer || verdict == Verdict::Refused || verdict == Verdict::AckWithStray;
    }
};
Exchanged exchangeFrame(int mode, const QString &frame, double timeOutSeconds);
// The value that follows a declaration the indicator acknowledged: it goes out at once, whatever the
// line holds, since the indicator takes the next characters as the value. Input that waited for it
// is thrown away and makes the line regain step before the next frame. kind: what the value is
// answered with (the lower-case acknowledgement after a lower-case declaration).
Exchanged exchangeValue(const QString &value, double timeOutSeconds, AnswerKind kind);

// A frame whose answer the indicator's identity fixes (its factory number, type, firmware, board):
// what the line regains step with. Kept for the active line; a new line starts without.
struct KnownAnswer {
    QString frame;
    QString answer; // what the collected input ends with once the indicator has answered the frame
};
void setKnownAnswers(const QList<KnownAnswer> &answers);

// A sign of lost step since the last call: the value taken from the answer before it may belong to
// another frame. Reading it clears it.
bool takeUnprovenSign();
// Counts the points at which the line is known to be in step: a regain, and a proven answer of
// another kind than the exchange before it had (a line running one answer behind its frames would
// have brought the earlier frame's kind). The values taken since the last such point may all stand
// one answer off when a sign comes.
quint64 stepAnchor();

// A declaration whose acknowledgement did not come as its answer: the indicator may still take it
// and then take whatever follows as the declared value.
struct PendingDeclaration {
    QString acknowledgement; // "<KS&>" or "<Ks&>"
    QString value;           // the value that was declared
    int length = -1;         // its declared length; -1: the value ends when the line goes quiet
    double timeOutSeconds = 2;
    QString received; // what the declaration's exchange collected
};
enum class DeclarationFate {
    NotTaken,   // the indicator answered what followed without taking it as the value
    ValueSent,  // the acknowledgement came before anything else went out: the value followed it
    FrameTaken, // the indicator took another frame as the value: the parameter has to be written again
    LineLost,   // the line was lost, or step could not be regained
};
struct DeclarationOutcome {
    DeclarationFate fate = DeclarationFate::NotTaken;
    Exchanged value; // ValueSent: the exchange of the value
};
// Regains step after the declaration and tells what became of it.
DeclarationOutcome settleDeclaration(const PendingDeclaration &pending);

// While one lives, frames go out without regaining step first: their answers are not looked at
// (the closing commands of a disconnect).
class UnevaluatedAnswers {
public:
    UnevaluatedAnswers();
    ~UnevaluatedAnswers();
    UnevaluatedAnswers(const UnevaluatedAnswers &) = delete;
    UnevaluatedAnswers &operator=(const UnevaluatedAnswers &) = delete;
};

// The completion test of one mode, for one collected answer. lengthField carries the number read
// from characters 4-7 between passes of GsrLength. Invalid: a GsrLength answer whose length field
// is not a number (the exchange fails).
enum class Completion { Incomplete, Complete, Invalid };
Completion completionOf(int mode, const QString &frame, const QString &answer, int &lengthField);

} // namespace sv::link
