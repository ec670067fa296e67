// What the program keeps in memory for as long as its process runs: the values taken from answers
// and where they went, the withdrawals not yet applied, what waits for the busy gate, the tallies a
// transfer read. A program started again is a new process and has none of it; what it must find
// again it finds in its files. The tests start the program again inside one process: forgetting the
// process's memory makes that start a new process in all but its address space.
//
// Each module that keeps such state enrols how it forgets it, once, with an object at namespace
// scope of its own file:
//     const ProcessMemory forgetsTrail(&forgetValueTrail);
// What is wiring rather than memory (listeners, services, the page factories) is not enrolled.
#pragma once

namespace sv {

class ProcessMemory {
public:
    using Forget = void (*)();
    explicit ProcessMemory(Forget forget);

    // Every enrolled module forgets what it keeps, as a process that ends loses it. Only while
    // nothing runs (no transfer, no save, no load).
    static void forgetAll();
};

} // namespace sv
