// The process's own memory figures as Linux keeps them in /proc/self/status.
#pragma once

#include <fstream>
#include <string>

namespace sv::bench {

// A field of /proc/self/status in megabytes: "VmRSS" resident now, "VmHWM" the peak so far; 0 when
// the field is missing.
inline double statusMb(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = field + ':';
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    return 0;
}

} // namespace sv::bench
