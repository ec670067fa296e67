// The guard of a text box whose text goes to the indicator: a character the wire (Windows-1252)
// cannot carry never gets in, whatever brings it - a key, a paste, a drop of text, an input method -
// while a text the program shows (a stored value the load check names) stays as it is and can be
// mended. A validator the box had keeps its say.
#include "pages/common/WireTextGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// Types each character as a key press that carries it (QTest::keyClicks knows Latin-1 only).
void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

TEST(WireTextGuard, ATextBoxRefusesWhatTheWireCannotCarryHoweverItComes)
{
    QLineEdit guarded;
    guardWireText(&guarded);
    EXPECT_TRUE(isWireTextGuarded(&guarded));
    QLineEdit free;
    EXPECT_FALSE(isWireTextGuarded(&free));
    for (QLineEdit *box : {&guarded, &free}) {
        const bool refuses = box == &guarded;
        SCOPED_TRACE(refuses ? "guarded" : "not guarded");
        QSignalSpy edited(box, &QLineEdit::textEdited);
        typeKeys(box, QStringLiteral("Wä€漢ö"));
        EXPECT_EQ(box->text(), refuses ? QStringLiteral("Wä€ö") : QStringLiteral("Wä€漢ö"));
        EXPECT_EQ(edited.count(), 4 + (refuses ? 0 : 1)) << "a refused key is no edit";

        // Pasted: the text that holds one is refused as a whole.
        box->clear();
        QApplication::clipboard()->setText(QStringLiteral("Wä€漢<x>ok"));
        box->paste();
        EXPECT_EQ(box->text(), refuses ? QString() : QStringLiteral("Wä€漢<x>ok"));
        box->clear();
        QApplication::clipboard()->setText(QStringLiteral("Wä€<x>ok"));
        box->paste();
        EXPECT_EQ(box->text(), QStringLiteral("Wä€<x>ok"));

        // Composed by an input method.
        box->clear();
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("漢"));
        QApplication::sendEvent(box, &composed);
        EXPECT_EQ(box->text(), refuses ? QString() : QStringLiteral("漢"));
    }
}

TEST(WireTextGuard, AStoredTextIsShownAndCanBeMendedButNotWidened)
{
    QLineEdit box;
    guardWireText(&box);
    box.setText(QStringLiteral("a漢b")); // the program shows a stored value as it is
    EXPECT_EQ(box.text(), QStringLiteral("a漢b"));
    box.end(false);
    typeKeys(&box, QStringLiteral("c"));
    EXPECT_EQ(box.text(), QStringLiteral("a漢bc")) << "an edit that adds nothing foreign passes";
    typeKeys(&box, QStringLiteral("Ω"));
    EXPECT_EQ(box.text(), QStringLiteral("a漢bc"));
    box.setCursorPosition(2);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("abc"));
    typeKeys(&box, QStringLiteral("漢"));
    EXPECT_EQ(box.text(), QStringLiteral("abc"));
}

TEST(WireTextGuard, TheBoxOwnValidatorKeepsItsSay)
{
    QLineEdit digits;
    digits.setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), &digits));
    guardWireText(&digits);
    typeKeys(&digits, QStringLiteral("1a2漢34"));
    EXPECT_EQ(digits.text(), QStringLiteral("123"));
}
