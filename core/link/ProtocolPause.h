// The waits the indicator's protocol asks of us: the pause before each area of a read-all or write-all,
// the passes of the wait for a value's acknowledgement, a settle time after a command, the pauses of the
// identification, the text pages' pause per entry. They all go through here so that their total is
// known, and a measurement can tell them apart from the time the program spends itself.
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

namespace sv::link {

// What a wait is for, where a count of one kind is wanted apart from the rest.
enum class PauseKind {
    General,
    TextEntry, // a text page's pause after each entry it takes from a read or each empty cell it writes
};

// Sleeps ms milliseconds (the event loop does not run).
void protocolPause(int ms, PauseKind kind = PauseKind::General);

// The text pages' pause of 100 ms after each entry or variable taken from a read, each empty
// print-text cell written and each block of a sealed command-block write. Ten of them in a row (a
// page of stored variables built behind the window) would freeze the window for a second, so the
// pause lets the window paint and its timers run, while it holds the busy gate (menus, tree,
// toolbars and close wait, as during a transfer) and takes no input from the user: nothing can
// start or change under the page that pauses.
void textEntryPause();

// Counts a protocol wait that keeps the event loop running instead of sleeping, from its
// construction to its end.
class ProtocolWait {
public:
    ProtocolWait() { m_clock.start(); }
    ~ProtocolWait();
    ProtocolWait(const ProtocolWait &) = delete;
    ProtocolWait &operator=(const ProtocolWait &) = delete;

private:
    QElapsedTimer m_clock;
};

// Microseconds spent in protocol waits since the program started.
qint64 protocolPauseTotalUs();
// How many pauses of the kind have been made since the program started.
qint64 protocolPauseCount(PauseKind kind);

} // namespace sv::link
