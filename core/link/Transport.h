// The frame transport: sends one frame over the active link and collects the indicator's answer
// until it is complete by the caller's completion mode or the time-out has passed. Synchronous: it
// lets events run while it waits. gintComPort picks the line (0 TCP/IP, otherwise serial).
//
// An answer carries no address: the step keeper (StepKeeper.h) is asked before and after every
// exchange, regains step after a sign of lost step and proves it at the end of every transfer.
#pragma once

#include "core/link/AnswerShape.h"
#include "core/link/StepKeeper.h"

#include <QList>
#include <QString>

#include <functional>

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
// number gives the empty text, and shows the "Get_SendReceive" box unless another frame's answer
// stands in it (a sign of lost step, not a garbled answer).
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
    // The frame did not go out: its permit, asked once the line had been looked at, held it back.
    bool heldBack = false;
};
Exchanged exchangeFrame(int mode, const QString &frame, double timeOutSeconds);

// While one lives, each frame an exchange would send is asked about once the line has been
// looked at right before it (what waited there judged, the step regained): an answer met there may
// have decided against the frame, such as a withdrawal that leaves a set of values the frame would
// activate no longer whole. A frame held back is not sent and its exchange reports it (heldBack).
class SendPermit {
public:
    explicit SendPermit(std::function<bool()> mayGo);
    ~SendPermit();
    SendPermit(const SendPermit &) = delete;
    SendPermit &operator=(const SendPermit &) = delete;
    // Asked by the exchange: false holds the frame back. Without a permit every frame goes.
    static bool allows();

private:
    std::function<bool()> m_mayGo;
    SendPermit *m_outer;
};

// A two-phase write: the declaration, then the value it announced. A declaration whose
// acknowledgement does not come as its answer is waited for; the value follows it at once when it
// comes. Otherwise the line regains step and learns whether the indicator took frames of ours as
// the value.
struct WriteExchange {
    QString declaration;
    QString acknowledgement; // "<KS&>" or "<Ks&>"
    QString value;
    int length = -1; // the declared length; -1: the value ends when the line goes quiet
    AnswerKind valueKind = AnswerKind::Value;
    double timeOutSeconds = 2;
    QString caption; // the parameter, as a message names it
};
struct WriteOutcome {
    Exchanged declared;
    DeclarationFate fate = DeclarationFate::NotTaken; // ValueSent: `value` holds its exchange
    Exchanged value;
    // LineLost: the indicator may keep a piece of a frame as the value.
    bool mayHoldFramePiece = false;
};
WriteOutcome exchangeWrite(const WriteExchange &write);

// The end of a transfer (a page's read or write, each page of a read-all or write-all, the
// identification, a page's device action): one exchange whose answer the line knows, unless the
// last exchange was one. Its known answer, first and whole, makes every value taken since the last
// proof count; anything else withdraws them. True when the values count (or there is nothing yet to
// prove them with); false when they were withdrawn, or the line was lost (which withdrew them).
bool proveStep();

// Before a value goes out (a write, a command with a value): what waits on the line is taken now and
// an out-of-step line regains step. An answer owed to no frame reopens what the last proof passed,
// so that a page's value resting on it is withdrawn before the value is sent. False when the line is
// lost (or step could not be regained, which loses it).
bool lineReadyForValue();

// Before a decision against the indicator on its last answer, where no frame may follow (a failed
// identification): true when nothing more comes while the line stays quiet for the time the
// indicator may take; false when something came, a sign of lost step (the values since the last
// proof are withdrawn).
bool lineStaysQuiet();

// Before frames whose answers nobody looks at (a disconnect's closing commands): what waits on the
// line is taken first, so that an answer owed to no frame still reopens what the last proof passed.
void meetWaitingAnswers();

// The line is watched between transfers: what arrives while nothing runs is judged once the event
// loop is back and the gate is free, so that an answer owed to no frame withdraws the values it
// disproves when it comes, not at the next transfer. The active line calls it as input arrives.
void lookAtLineBetweenTransfers();

// What the identification found that the indicator's identity fixes. Kept for the active line; a
// new line starts without.
void setKnownAnswers(const QList<KnownAnswer> &answers);
// The identification's answer of this known frame was withdrawn: it proves nothing any more.
void forgetKnownAnswer(const QString &frame);
// A known frame answered its proofs otherwise, twice alike, while the other known answers proved the
// line between: the answer the identification fixed for it was another frame's, and it proves
// nothing any more. The step keeper tells it; the identification hears it (the device datum is
// unknown until the indicator is identified again).
void knownAnswerDoubted(const QString &frame);
void setKnownAnswerDoubtListener(std::function<void(const QString &frame)> listener);

// While one lives, frames go out without regaining step first and their answers are not looked at
// (the closing commands of a disconnect).
class UnevaluatedAnswers {
public:
    UnevaluatedAnswers();
    ~UnevaluatedAnswers();
    UnevaluatedAnswers(const UnevaluatedAnswers &) = delete;
    UnevaluatedAnswers &operator=(const UnevaluatedAnswers &) = delete;
};

// What the AD value stream brought since the last look: the stream's own text. A whole answer among
// it is no value but an answer owed from before or to no frame, judged as in a raw frame's wait; a
// lone "<" stands in its place, so that the field it came in is known to hold no value.
QString takeStreamText();

// The answers owed to no frame that a new serial line's connect met (waiting on the line, or while its
// identification ran) while nothing of this program run was within reach (the program was started
// again), taken: the connect names them. Empty when there were none.
AnswersFromBefore takeAnswersFromBefore();
// The connect on the active line has ended: what the last line proved is beyond the answers of the
// next transfer on it.
void connectEnded();
// Called, once the gate is free, when answers from before (as takeAnswersFromBefore gives them) came
// after the connect had ended, before the next transfer: nobody took them at the connect's end.
void setAnswersFromBeforeListener(std::function<void()> listener);
// The step keeper's side: such answers came, and what they reach is being taken back.
void answersFromBeforeCameLate();

// While one lives the AD value stream runs: its values waiting before a raw frame are no sign.
class StreamRunning {
public:
    StreamRunning();
    ~StreamRunning();
    StreamRunning(const StreamRunning &) = delete;
    StreamRunning &operator=(const StreamRunning &) = delete;
};

// Tests only: every time-out and wait of the line shrinks by this factor.
void setTimeOutScale(double scale);

// The completion test of one mode, for one collected answer. lengthField carries the number read
// from characters 4-7 between passes of GsrLength. Invalid: a GsrLength answer whose length field
// is not a number (the exchange fails).
enum class Completion { Incomplete, Complete, Invalid };
Completion completionOf(int mode, const QString &frame, const QString &answer, int &lengthField);

} // namespace sv::link
