// What a dialog with a fixed border shows: a title (and a close box where it has one), no minimise
// or maximise button, and a size the user cannot change.
#pragma once

#include <QWidget>

#include <gtest/gtest.h>

namespace sv::test {

inline void expectFixedBorder(const QWidget &dialog, bool closeBox)
{
    SCOPED_TRACE(dialog.objectName().toStdString());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::MSWindowsFixedSizeDialogHint);
    // Without it the platform adds the buttons a window has by default.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), closeBox);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.size(), dialog.minimumSize());
}

} // namespace sv::test
