/*
 * Routes messages to whichever host is installed and settles which button a box defaults to.
 * uiHost picks between the pointer setUiHost stores and a built-in headless host, so showErrorBox
 * works before a window exists.
 */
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

MsgAnswer defaultAnswer(MsgButtons buttons, std::optional<MsgAnswer> defaultButton)
{
    const auto has = [buttons](MsgAnswer answer) {
        switch (buttons) {
        case MsgButtons::Ok:
            return answer == MsgAnswer::Ok;
        case MsgButtons::OkCancel:
            return answer == MsgAnswer::Ok || answer == MsgAnswer::Cancel;
        case MsgButtons::YesNo:
            return answer == MsgAnswer::Yes || answer == MsgAnswer::No;
        case MsgButtons::YesNoCancel:
            return answer == MsgAnswer::Yes || answer == MsgAnswer::No || answer == MsgAnswer::Cancel;
        }
        return false;
    };
    // Cancel asked of a YesNo box is not among its buttons, so the answer is Yes; No would be
    // kept.
    if (defaultButton && has(*defaultButton))
        return *defaultButton;
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes
                                                                              : MsgAnswer::Ok;
}

UiHost &uiHost()
{
    return g_host ? *g_host : fallback();
}

void showErrorBox(int number, const QString &description, const QString &title)
{
    uiHost().messageBox(QString::number(number) + QStringLiteral("\r\n") + description, MsgButtons::Ok,
                        MsgIcon::None, title);
}

void setUiHost(UiHost *host)
{
    // Only the pointer is kept: the host must outlive its use here, and null brings the fallback
    // back.
    g_host = host;
}

} // namespace sv
