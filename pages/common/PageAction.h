// A device action of a page outside its toolbar (setting the clock, resetting a counter, capturing
// AD values, the next conflict of a block write): refused while another transfer runs and, unless
// the action reports a missing line itself, while no line is open; while it runs it holds the busy
// gate and gblnBusy, so nothing else talks on the line.
#pragma once

#include <QStringList>

#include <functional>

namespace sv {

enum class ActionOutcome { Ran, Busy, Offline };

enum class LineRule {
    OpenLine, // refused without an open line
    AnyLine,  // runs offline too: each exchange then fails at once and the access reports it
};

// Runs the action when it may; says why not otherwise (the page decides what to show).
ActionOutcome runPageAction(const std::function<void()> &action, LineRule rule = LineRule::OpenLine);

// The active line is open.
bool lineIsOpen();

// A block in the form of the parameter access's protocol blocks: the lines, then the closing rule.
QString protocolBlock(const QStringList &lines);
// The same with the line heads "Vorgang:", "Parameter:", "Wert:" and "Beschreibung:" (German in
// every language) padded to 14 characters; further description lines are indented as far.
QString ownProtocolBlock(const QString &process, const QString &parameter, const QString &value,
                         const QStringList &description);

} // namespace sv
