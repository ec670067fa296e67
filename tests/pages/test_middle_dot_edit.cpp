// The editor for texts the indicator keeps with blanks: a typed blank becomes a middle dot (a pasted
// one stays a blank), a line break is CR LF and counts two, the limit stops only what would make the
// text longer, and an editor whose text goes to the indicator refuses what the wire cannot carry.
#include "pages/common/MiddleDotEdit.h"
#include "pages/common/WireTextGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;

namespace {

const QString kDot = QString(QChar(0xB7));

// Types each character as a key press that carries it (QTest::keyClicks knows Latin-1 only).
void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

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
}

// A paste, a drop or a composed text that would pass the limit is refused whole, as a text box
// refuses it; cut to what fits, it would reach the indicator without a word.
TEST(MiddleDotEdit, WhatWouldPassTheLimitIsRefusedWholeHoweverItEnters)
{
    enum Entry { Paste, Compose };
    struct Case {
        const char *name;
        Entry entry;
        const char *text; // the program's text; the caret at its end
        bool selectAll;
        const char *entering;
        const char *expected;
    } cases[] = {
        {"a paste that fits, blanks kept", Paste, "ab", false, "c d", "abc d"},
        {"a paste up to the limit", Paste, "ab", false, "c de", "abc de"},
        {"a paste one past the limit", Paste, "ab", false, "c def", "ab"},
        {"a line break counts two", Paste, "ab", false, "c\r\nde", "ab"},
        {"a paste over an overlong text, shorter", Paste, "abcdefgh", true, "xyz", "xyz"},
        {"a paste over an overlong text, longer", Paste, "abcdefgh", true, "123456789", "abcdefgh"},
        {"composed, fits", Compose, "abcde", false, "f", "abcdef"},
        {"composed, one past the limit", Compose, "abcdef", false, "g", "abcdef"},
        {"composed, several past the limit", Compose, "abcd", false, "xyz", "abcd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MiddleDotEdit edit;
        edit.setMaxLength(6);
        edit.setText(QString::fromLatin1(c.text));
        edit.moveCursor(QTextCursor::End);
        if (c.selectAll)
            edit.selectAll();
        QSignalSpy edited(&edit, &MiddleDotEdit::textEdited);
        if (c.entry == Paste) {
            QApplication::clipboard()->setText(QString::fromLatin1(c.entering));
            edit.paste();
        } else {
            QInputMethodEvent composed;
            composed.setCommitString(QString::fromLatin1(c.entering));
            QApplication::sendEvent(&edit, &composed);
        }
        EXPECT_EQ(edit.toPlainText(), QString::fromLatin1(c.expected).replace(QLatin1String("\r\n"), "\n"));
        EXPECT_EQ(edited.isEmpty(), QString::fromLatin1(c.expected) == QString::fromLatin1(c.text));
    }
}

// Only a blank that comes with a key press shows as the dot; one that arrives without a key press
// (pasted, dropped) stays a blank in the box.
TEST(MiddleDotEdit, APastedBlankStaysABlank)
{
    MiddleDotEdit edit;
    QSignalSpy edited(&edit, &MiddleDotEdit::textEdited);
    QTest::keyClicks(&edit, QStringLiteral("a "));
    QApplication::clipboard()->setText(QStringLiteral("b c"));
    edit.paste();
    QTest::keyClicks(&edit, QStringLiteral(" d"));
    EXPECT_EQ(edit.toPlainText(),
              QStringLiteral("a") + kDot + QStringLiteral("b c") + kDot + QStringLiteral("d"));
    EXPECT_GT(edited.count(), 0);
}

// Typing, pasting and composing into a guarded editor: a character Windows-1252 has no byte for
// never gets in (a paste that holds one is refused whole); an unguarded editor (a remark kept only in
// the database) takes it.
TEST(MiddleDotEdit, AGuardedEditorRefusesWhatTheWireCannotCarry)
{
    MiddleDotEdit guarded;
    guardWireText(&guarded);
    MiddleDotEdit remark;
    remark.setBlanksAsDots(false);
    for (MiddleDotEdit *edit : {&guarded, &remark}) {
        const bool refuses = edit == &guarded;
        SCOPED_TRACE(refuses ? "guarded" : "remark");
        typeKeys(edit, QStringLiteral("Wä€漢"));
        EXPECT_EQ(edit->toPlainText(), refuses ? QStringLiteral("Wä€") : QStringLiteral("Wä€漢"));

        edit->setText(QStringLiteral("ok"));
        edit->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(QStringLiteral("Wä€漢<x>ok"));
        edit->paste();
        EXPECT_EQ(edit->toPlainText(), refuses ? QStringLiteral("ok") : QStringLiteral("okWä€漢<x>ok"));
        edit->insertPlainText(QStringLiteral("!")); // the program's own insert is no entry
        QApplication::clipboard()->setText(QStringLiteral("Wä€<x>"));
        edit->paste();
        EXPECT_TRUE(edit->toPlainText().endsWith(QStringLiteral("!Wä€<x>")));

        edit->setText(QString());
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("漢"));
        QApplication::sendEvent(edit, &composed);
        EXPECT_EQ(edit->toPlainText(), refuses ? QString() : QStringLiteral("漢"));
    }

    // A stored text that holds one is shown as it is (the load check names it) and can be mended.
    guarded.setText(QStringLiteral("a漢b"));
    guarded.moveCursor(QTextCursor::End);
    QTest::keyClick(&guarded, Qt::Key_Left);
    QTest::keyClick(&guarded, Qt::Key_Backspace);
    EXPECT_EQ(guarded.text(), QStringLiteral("ab"));
}
