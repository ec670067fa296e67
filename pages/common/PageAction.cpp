#include "pages/common/PageAction.h"
#include "core/link/Transport.h"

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

ActionOutcome runPageAction(const std::function<void()> &action, LineRule rule)
{
    if (state().gblnBusy || link::BusyGate::isBusy())
        return ActionOutcome::Busy;
    if (rule == LineRule::OpenLine && !lineIsOpen())
        return ActionOutcome::Offline;
    link::BusyGate::Hold hold;
    if (!hold)
        return ActionOutcome::Busy;
    state().gblnBusy = true;
    // What waits on the line is looked at before the action takes values out of the page.
    link::meetWaitingAnswers();
    action();
    // What the action took from the indicator counts once the line has proven its step after it.
    link::proveStep();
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

QString ownProtocolBlock(const QString &process, const QString &parameter, const QString &value,
                         const QStringList &description)
{
    auto line = [](const char *head, const QString &text) {
        return QString::fromLatin1(head).leftJustified(14, QLatin1Char(' ')) + text;
    };
    QStringList lines{line("Vorgang:", process), line("Parameter:", parameter), line("Wert:", value)};
    for (qsizetype i = 0; i < description.size(); ++i)
        lines << line(i == 0 ? "Beschreibung:" : "", description.at(i));
    return protocolBlock(lines);
}

} // namespace sv
