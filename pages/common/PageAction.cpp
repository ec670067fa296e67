#include "pages/common/PageAction.h"

#include "core/SharedState.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "core/link/ParameterAccess.h"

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

QString protocolBlock(const QStringList &lines)
{
    const QString crLf = QStringLiteral("\r\n");
    QString text;
    for (const QString &line : lines)
        text += line + crLf;
    return text + link::protocolRule() + crLf;
}

} // namespace sv
