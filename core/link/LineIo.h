// What the step-keeping and the transport do on the line itself: hand a frame to it, gather what
// comes, wait for quiet, and run one exchange as the line stands. Nothing here judges whether an
// answer belongs to its frame; that is the step keeper's business (StepKeeper.h).
#pragma once

#include "core/link/AnswerShape.h"

#include <QPointer>
#include <QString>

#include <functional>

namespace sv::link {

class Link;

namespace io {

// Seconds as whole milliseconds, scaled by the time-out scale; 0 for nothing or less.
qint64 toMs(double seconds);
// Milliseconds the protocol fixes (the 2 s the indicator may take for a question), scaled.
qint64 scaledMs(qint64 ms);
// Every time-out and every wait for quiet shrinks by this factor: the random search of indicator
// faults runs a schedule in about a second. 1 in the program.
void setTimeOutScale(double scale);

// The line went away (peer closed, port gone) or was found closed: whatever waits ends at once.
bool lineGone(const QPointer<Link> &link);
bool serialLine();

// Everything the line has brought and nobody has looked at yet, in order.
QString takeArrived(Link *link);

enum class Gathered { Stopped, TimedOut, Lost };
// Waits up to ms for input, appending it to text, until stop holds for text.
Gathered gather(const QPointer<Link> &link, qint64 ms, QString &text,
                const std::function<bool(const QString &)> &stop);
// Waits until stop holds for text, or until the line has been without input for quietMs (counted
// anew with every input), no longer than boundMs in all. TimedOut: quiet (or the bound) came first.
Gathered gatherUntilQuiet(const QPointer<Link> &link, qint64 quietMs, qint64 boundMs, QString &text,
                          const std::function<bool(const QString &)> &stop);

// How the serial line hands a frame over: a character at a time, or whole (a value whose end is the
// line going quiet). The socket always takes the whole frame.
enum class Pieces { Characters, Whole };
// Hands the frame to the line; what arrives while it goes out is added to stray. boundMs: how long
// the socket may take to report the frame sent. False when the frame did not go out whole.
bool sendFrame(const QPointer<Link> &link, const QString &frame, QString &stray, qint64 boundMs,
               Pieces pieces = Pieces::Characters);
void logOut(const QString &frame);
void logIn(const QString &text);

// One exchange on the line as it stands: the frame out, its answer in until the mode finds it
// complete, the answer's shape read, or the time-out.
struct Collected {
    bool lost = false; // the line went, or the frame did not go out whole
    QString received;
    Reading reading;
    bool invalid = false;           // a read answer whose length field is no number
    bool strayWhileSending = false; // input came while the frame went out
    QString stray;                  // what came while the frame went out (not for a raw frame)

    // What the caller gets as the answer: an acknowledgement with stray bytes behind it is the
    // acknowledgement alone; anything else as it came.
    QString answerFor(Verdict verdict) const
    {
        return verdict == Verdict::AckWithStray ? reading.answer : received;
    }
};
Collected collect(const QPointer<Link> &link, int mode, AnswerKind kind, const QString &frame,
                  qint64 timeOutMs);

} // namespace io
} // namespace sv::link
