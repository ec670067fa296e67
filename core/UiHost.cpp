#include "core/UiHost.h"

namespace sv {

namespace {
HeadlessUiHost &fallback()
{
    static HeadlessUiHost host;
    return host;
}
UiHost *g_host = nullptr;
} // namespace

UiHost &uiHost()
{
    return g_host ? *g_host : fallback();
}

void setUiHost(UiHost *host)
{
    g_host = host;
}

} // namespace sv
