/*
 * Builds the window flags of a fixed-size dialog and applies them, then pins the size either
 * through the dialog's layout or at its present size.
 */
#include "ui/FixedDialog.h"

#include <QDialog>
#include <QLayout>

namespace sv {

Qt::WindowFlags fixedDialogFlags(CloseBox close)
{
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (close == CloseBox::Shown)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

void makeFixedDialog(QDialog *dialog, CloseBox close)
{
    // Changing the flags hides a widget that is already showing, so this belongs before the dialog
    // is shown.
    dialog->setWindowFlags(fixedDialogFlags(close));
    dialog->setSizeGripEnabled(false);
    if (QLayout *layout = dialog->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
    else if (dialog->minimumSize() != dialog->maximumSize())
        dialog->setFixedSize(dialog->size());
}

} // namespace sv
