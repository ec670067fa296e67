// The window of a dialog with a fixed border: a title, a close box where the dialog has one, and
// never a minimise or maximise button; its size is fixed. Every such dialog gets its flags here, so
// that none asks the platform for the buttons a sizeable window has.
#pragma once

#include <Qt>

class QDialog;

namespace sv {

enum class CloseBox { Shown, None };

// Qt::Dialog with the fixed-size hint and the title (and the close box), and nothing the platform
// adds by default: CustomizeWindowHint keeps minimise and maximise out.
Qt::WindowFlags fixedDialogFlags(CloseBox close = CloseBox::Shown);

// Gives dialog those flags and fixes its size: a dialog with a layout takes the size the layout
// asks for (and follows it when its contents change); one without keeps the fixed size it set.
void makeFixedDialog(QDialog *dialog, CloseBox close = CloseBox::Shown);

} // namespace sv
