// A device action of a page outside its toolbar (setting the clock, resetting a counter, capturing
// AD values, the next conflict of a block write): refused while another transfer runs or no line is
// open; while it runs it holds the busy gate and gblnBusy, so nothing else talks on the line.
#pragma once

#include <QStringList>

#include <functional>

namespace sv {

enum class ActionOutcome { Ran, Busy, Offline };

// Runs the action when it may; says why not otherwise (the page decides what to show).
ActionOutcome runPageAction(const std::function<void()> &action);

// The active line is open.
bool lineIsOpen();

// A block in the form of the parameter access's protocol blocks: the lines, then the closing rule.
QString protocolBlock(const QStringList &lines);

} // namespace sv
