#include "pages/common/PageAction.h"

#include "core/SharedState.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"

namespace sv {

bool lineIsOpen()
{
    link::Link *line = link::activeLink();
    return line && line->isOpen() && !state().gblnLineLost;
}

ActionOutcome runPageAction(const std::function<void()> &action)
{
    if (state().gblnBusy || link::BusyGate::isBusy())
        return ActionOutcome::Busy;
    if (!lineIsOpen())
        return ActionOutcome::Offline;
    link::BusyGate::Hold hold;
    if (!hold)
        return ActionOutcome::Busy;
    state().gblnBusy = true;
    action();
    state().gblnBusy = false;
    return ActionOutcome::Ran;
}

} // namespace sv
