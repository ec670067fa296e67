// The editor for texts the indicator keeps with blanks: blanks typed or pasted become middle dots, a
// line break is CR LF and counts two, and the limit stops only what would make the text longer.
#include "pages/common/MiddleDotEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;

namespace {

const QString kDot = QString(QChar(0xB7));

} // namespace

TEST(MiddleDotEdit, BlanksBecomeDotsAndLineBreaksCountTwo)
{
    MiddleDotEdit edit;
    QSignalSpy edited(&edit, &MiddleDotEdit::textEdited);
    QTest::keyClicks(&edit, QStringLiteral("a b"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("a") + kDot + QStringLiteral("b\r\n"));
    EXPECT_EQ(edit.length(), 5);
    EXPECT_EQ(edit.caretPosition(), 5);
    EXPECT_GT(edited.count(), 0);

    // A text set by the program is no edit.
    edited.clear();
    edit.setText(QStringLiteral("x\r\ny"));
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(edit.text(), QStringLiteral("x\r\ny"));
}

TEST(MiddleDotEdit, TheLimitStopsGrowthButNeverAKeyThatShortens)
{
    MiddleDotEdit edit;
    edit.setMaxLength(4);
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    QTest::keyClick(&edit, Qt::Key_Return); // two more would pass the limit
    QTest::keyClicks(&edit, QStringLiteral("de"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcd"));

    // Above its limit (a text put there by the program) the text can still shrink.
    edit.setText(QStringLiteral("abcdefgh"));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("abcdefg"));
    QTest::keyClick(&edit, Qt::Key_X);
    EXPECT_EQ(edit.text(), QStringLiteral("abcdefg"));

    // A paste takes what fits, with dots for blanks.
    edit.setText(QStringLiteral("ab"));
    QTest::keyClick(&edit, Qt::Key_End);
    QApplication::clipboard()->setText(QStringLiteral("c d e"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("abc") + kDot);
}
