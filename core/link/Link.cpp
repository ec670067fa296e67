#include "core/link/Link.h"

#include "core/SharedState.h"
#include "core/link/TakenValues.h"
#include "core/link/Transport.h"

#include <QPointer>

namespace sv::link {

namespace {
QPointer<Link> g_active;
// What arrives on the active line between transfers is looked at as it comes.
QMetaObject::Connection g_watch;
} // namespace

void Link::markLost()
{
    if (m_lost)
        return;
    m_lost = true;
    if (g_active == this) {
        state().gblnLineLost = true;
        // A lost line proves nothing: what it brought since it last proved its step may have been
        // another frame's answer, and no proof can follow any more.
        withdrawTakenValues();
    }
    emit lost();
}

void Link::markStepLost(const QString &framePieceIn, bool noKnownAnswerLeft)
{
    if (!m_lost) {
        m_stepLost = true;
        m_noKnownAnswerLeft = noKnownAnswerLeft;
        m_framePieceIn = framePieceIn;
    }
    markLost();
}

Link *activeLink()
{
    return g_active.data();
}

bool onSerialLine()
{
    const Link *line = g_active.data();
    return line && line->kind() == Link::Kind::Serial;
}

void setActiveLink(Link *link)
{
    QObject::disconnect(g_watch);
    g_active = link;
    if (link) {
        state().gblnLineLost = link->wasLost();
        g_watch = QObject::connect(link, &Link::dataArrived, &lookAtLineBetweenTransfers);
    }
}

} // namespace sv::link
