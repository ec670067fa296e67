// The one gate against re-entrancy. A transfer, an identification, a connect, a tree build or a
// save holds it for its whole run; every frame exchange holds it too. While the holder waits it lets
// events run (BusyGate::processEvents), and anything those events try to start - a second exchange,
// a second transfer - is refused instead of being interleaved with the running one. The window
// reads isBusy() to block its menus, tree, model box and toolbars, and defers a close with whenFree().
#pragma once

#include <QEventLoop>

#include <functional>

namespace sv::link {

class BusyGate {
public:
    // RAII holder. Nested holds from the holder's own code are fine (a page's read runs the
    // identification, which runs exchanges); a hold attempted from an event handler that runs
    // inside the holder's event pump is refused.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        bool acquired() const { return m_acquired; }
        explicit operator bool() const { return m_acquired; }

    private:
        bool m_acquired = false;
    };

    // Something holds the gate.
    static bool isBusy();
    // How many times the gate has been taken while it was free: each a run of its own (a page's
    // read or write, a read-all, a connect), whatever runs nested inside it.
    static quint64 runs();
    // A frame goes out to the line in the running run.
    static void frameSent();
    // While one lives, frames that go out do not make the run a transfer: the closing commands (B41,
    // B50) prove no value, so an answer in their waits still reaches what the last transfers proved.
    class ProvingNothing {
    public:
        ProvingNothing();
        ~ProvingNothing();
        ProvingNothing(const ProvingNothing &) = delete;
        ProvingNothing &operator=(const ProvingNothing &) = delete;
    };
    // The latest run that sent a frame: a transfer on the line. A run that sends nothing (a save, a
    // look at what arrived between transfers, a tree build) is none.
    static quint64 lastTransfer();
    // Code runs inside the event pump of a holder (an event handler during a wait).
    static bool inEventPump();
    // Processes pending events as QCoreApplication::processEvents does, marked as the holder's pump.
    static void processEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
    // Runs the action once the gate is free: at once when it is free now, otherwise queued after
    // the last holder has let go (never inside a holder's call stack).
    static void whenFree(std::function<void()> action);
};

} // namespace sv::link
