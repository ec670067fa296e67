// The simulator's frame log: every frame in, every answer out, with the moment it happened on the
// machine's monotonic clock, the number of the frame it belongs to and, for an answer, how long after
// its frame the simulator meant it to leave. A test sets these moments against the moments the
// program handed its frames to the line (the same clock in every process of the machine), so it can
// tell whether an answer meant to be in time was in time as the schedule actually happened.
#pragma once

#include <QString>

#include <optional>

namespace sv::sim {

// Microseconds on the monotonic clock (CLOCK_MONOTONIC, the clock QElapsedTimer uses): one time base
// for every process of the machine.
qint64 monotonicUs();

struct LogEvent {
    enum Kind {
        In,   // a frame came in whole
        Out,  // bytes went out: an answer, a piece of one, a copy, stray bytes, an AD stream piece
        Drop, // a frame that came while an answer was owed, dropped unread
    };
    Kind kind = In;
    QString text; // as on the line (control characters as they are)
    // In, Drop: the moment the simulator had the frame whole. Out: the moment the bytes had been
    // handed to the line.
    qint64 atUs = 0;
    // The frames are numbered from 1 as they come in (dropped ones too); an answer carries the number
    // of its frame, bytes that answer no frame (the AD stream) 0.
    int frame = 0;
    // An answer (or a piece of one): how long after its frame had come the simulator meant it to
    // leave (the turnaround, the faults' delays, the wait for the answers before it). -1 for
    // everything else, a copy of an answer among it.
    int meantMs = -1;
    // The answer was meant to wait for the answer before it (a late one): it leaves right behind it.
    bool behind = false;
};

// "21:05:17.001 812347.556 #12 +1800 out: <KL00011>": the wall-clock time, the monotonic clock in
// milliseconds, the frame's number, the meant delay (answers only; "+2300 behind" for an answer meant to
// wait for the one before it), the kind and the text with each control character as {code}.
QString logLine(const LogEvent &event);
// A line of that form back (control characters restored); nothing for any other line.
std::optional<LogEvent> parseLogLine(const QString &line);
// The text with each control character (and DEL) as {code}.
QString printable(const QString &text);

} // namespace sv::sim
