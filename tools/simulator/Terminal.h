#pragma once

#include <QString>

namespace sv::sim {

// Opens a new pseudo-terminal pair to stand in for a serial port: returns its master side
// (non-blocking) and sets `path` to the serial side's device, or returns -1. A number that a
// running process still locks as a serial port is passed over.
int openTerminal(QString &path);

} // namespace sv::sim
