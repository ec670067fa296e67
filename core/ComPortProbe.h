// Which serial port numbers the PC offers now. A port number reaches its device through the same
// mapping as the connect ("ComDevice" + number, else /dev/ttyS<number-1>); a number counts when its
// device is a serial port the system lists, or a setting maps it, and the device opens and drains.
#pragma once

#include <vector>

namespace sv {

// The highest port number the connection settings offer.
inline constexpr int MaxComPort = 246;

// Port numbers 1..MaxComPort that open, ascending. Each port is opened, its output discarded and
// closed again; a port that is missing, in use or does not drain is left out without a message.
std::vector<int> availableComPorts();

} // namespace sv
