/*
 * Keeps one host pointer, not owned, and one services object made on first use.
 */
#include "pages/common/PageHost.h"

namespace sv {

namespace {
PageHost *g_host = nullptr;
} // namespace

PageHost *pageHost()
{
    return g_host;
}

void setPageHost(PageHost *host)
{
    g_host = host;
}

PageServices &pageServices()
{
    static PageServices services;
    return services;
}

} // namespace sv
