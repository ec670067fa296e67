// The program's run once the application object exists: the model chooser, the start-up, the main
// window and the end. main() calls it; so does the start-up probe of the benchmarks, which drives the
// chooser through the hooks instead of a user.
#pragma once

#include <functional>

namespace sv {

class frmLoadIndicator;
class frmMainMDI;

// Where a caller that runs the program without a user steps in. The program itself leaves both empty.
struct ProgramRunHooks {
    // The chooser is built and is about to wait for the user.
    std::function<void(frmLoadIndicator &)> chooserReady;
    // The main window has just been shown, with the tree built and every page of the model created.
    std::function<void(frmMainMDI &)> mainWindowShown;
};

// Names the application (which decides where the settings live), runs the chooser and, after a
// successful start-up, the main window until the program ends. Returns the exit code.
int runProgram(const ProgramRunHooks &hooks = {});

} // namespace sv
