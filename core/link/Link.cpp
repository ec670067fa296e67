#include "core/link/Link.h"

#include <QPointer>

namespace sv::link {

namespace {
QPointer<Link> g_active;
}

Link *activeLink()
{
    return g_active.data();
}

void setActiveLink(Link *link)
{
    g_active = link;
}

} // namespace sv::link
