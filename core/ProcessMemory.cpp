#include "core/ProcessMemory.h"

#include <algorithm>
#include <vector>

namespace sv {

namespace {

// Filled by the enrolments while the program's objects are initialised: a list of its own that is
// made on first use, whatever order those come in.
std::vector<ProcessMemory::Forget> &enrolled()
{
    static std::vector<ProcessMemory::Forget> forgets;
    return forgets;
}

} // namespace

ProcessMemory::ProcessMemory(Forget forget)
{
    auto &forgets = enrolled();
    if (forget && std::find(forgets.begin(), forgets.end(), forget) == forgets.end())
        forgets.push_back(forget);
}

void ProcessMemory::forgetAll()
{
    for (Forget forget : enrolled())
        forget();
}

} // namespace sv
