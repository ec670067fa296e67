/*
 * Tests the input helpers on real widgets, with keys, pastes and clipboard contents as a user
 * would produce them. Two rules run through the text box tests: a text set by the program is kept
 * whole, while a change by the user is checked before it is taken. The decimal separator comes
 * from the default locale, which belongs to the process, so the tests that depend on it set it
 * first and put the C locale back at the end. The last test covers selecting an entry by the data
 * stored with it.
 */
#include "tests/TestSupport.h"
#include "ui/TypingLimit.h"
#include "ui/WidgetAdapters.h"

#include <QApplication>
#include <QClipboard>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace sv;

namespace {

// Keys are judged one at a time and a refused one is dropped, so the rest of the input still
// arrives: under de_DE, 12a,5,. ends as 12,5 because the letter and the two later separators fall
// out.
TEST(NumericKeyFilterOnALineEdit, TypedKeysAreFiltered)
{
    struct Case {
        const char *locale;
        bool allowDecimal, allowNegative;
        // Counts digits alone: with a limit of 3, -1,23 passes whole, while with 6 the seventh
        // digit of 1234567 is dropped.
        int maxLength;
        const char *typed, *expected;
    } cases[] = {
        // A separator of the other kind is typed as the locale's (mended: it used to be dropped).
        {"de_DE", true, false, 6, "12a,5,.", "12,5"},    {"en_US", true, false, 6, "12a,5.", "12.5"},
        {"de_DE", true, false, 6, "12.5", "12,5"},       {"de_DE", false, false, 6, "1234567", "123456"},
        {"de_DE", false, true, 6, "-123456", "-123456"}, {"de_DE", false, true, 6, "1-2", "12"},
        {"de_DE", true, true, 3, "-1,23", "-1,23"},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        QLineEdit edit;
        installNumericKeyFilter(&edit, c.allowDecimal, c.allowNegative, c.maxLength);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected)) << c.typed;
    }
    QLocale::setDefault(QLocale::c());
}

TEST(NumericKeyFilterOnALineEdit, EnterAndEditingKeysStillWork)
{
    QLineEdit edit;
    installNumericKeyFilter(&edit, false, false, 6);
    QSignalSpy entered(&edit, &QLineEdit::returnPressed);
    // 123 loses its 3 to Backspace; Left then puts the cursor behind the 1, and Delete takes the
    // 2, which leaves 1.
    QTest::keyClicks(&edit, QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    EXPECT_EQ(entered.count(), 1);
}

// A number box keeps the editing keys of every text box: select all, copy, cut, paste, undo. What a
// paste brings passes the key filter as typing it would, or is refused whole (never cut, never
// altered: a separator of the other kind, which a key would turn into the locale's, refuses it).
TEST(NumericKeyFilterOnALineEdit, EditingKeysWorkAndAPastePassesTheFilterAsTyping)
{
    enum Key { SelectAll, Copy, Cut, Paste, PasteSlot, Undo, End, Home };
    struct Gesture {
        Key key;
        const char *typed = ""; // typed after the key
    };
    struct Case {
        const char *name;
        const char *set;       // the program's text
        const char *clipboard; // before the gestures
        std::vector<Gesture> gestures;
        // A paste is refused as a whole: 567 behind 1234 would make seven digits against a limit
        // of 6, so the text stays 1234 and is not filled up to six.
        const char *expected;
        // Null where the case does not check the clipboard; given for the copy and the cut.
        const char *clipboardAfter = nullptr;
    } cases[] = {
        {"select all and type", "0", "", {{SelectAll, "2"}}, "2"},
        {"select all and type a sign", "5", "", {{SelectAll, "-3"}}, "-3"},
        {"copy and paste", "12", "", {{SelectAll}, {Copy}, {End}, {Paste}}, "1212", "12"},
        {"cut", "123", "", {{SelectAll}, {Cut}}, "", "123"},
        {"undo after typing over all", "0", "", {{SelectAll, "2"}, {Undo}}, "0"},
        {"a paste of digits", "12", "34", {{End}, {Paste}}, "1234"},
        {"a paste with a letter", "12", "3a4", {{End}, {Paste}}, "12"},
        {"a paste with a letter, from the menu", "12", "3a4", {{End}, {PasteSlot}}, "12"},
        {"a paste of a decimal number", "", "-1,5", {{Paste}}, "-1,5"},
        {"a paste of a second separator", "1,5", ",2", {{End}, {Paste}}, "1,5"},
        {"a paste of the other separator", "", "1.5", {{Paste}}, ""},
        {"a paste of a sign behind a digit", "12", "-", {{End}, {Paste}}, "12"},
        {"a paste of a sign in front", "12", "-", {{Home}, {Paste}}, "-12"},
        {"a paste over all with a sign", "12", "-7", {{SelectAll}, {Paste}}, "-7"},
        {"a paste past the limit", "1234", "567", {{End}, {Paste}}, "1234"},
        {"a paste of a line break", "1", "2\n3", {{End}, {Paste}}, "1"},
    };
    // The comma is the separator here, so 1.5 on the clipboard is refused while -1,5 is taken.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        installNumericKeyFilter(&edit, true, true, 6);
        edit.setText(QString::fromLatin1(c.set));
        QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        // The order of the gestures matters: copy and paste needs End between the two, or the
        // paste would replace the selected 12 and leave 12 instead of 1212.
        for (const Gesture &g : c.gestures) {
            switch (g.key) {
            case SelectAll:
                QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
                break;
            case Copy:
                QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
                break;
            case Cut:
                QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
                break;
            case Paste:
                QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
                break;
            case PasteSlot:
                // No key event comes with this one, so a filter that looked at keys alone would
                // let 3a4 through.
                edit.paste();
                break;
            case Undo:
                QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
                break;
            case End:
                QTest::keyClick(&edit, Qt::Key_End);
                break;
            case Home:
                QTest::keyClick(&edit, Qt::Key_Home);
                break;
            }
            QTest::keyClicks(&edit, QString::fromLatin1(g.typed));
        }
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected));
        if (c.clipboardAfter) {
            EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.clipboardAfter));
        }
    }
    QLocale::setDefault(QLocale::c());
}

// The limit holds for what the user types or pastes, never for a text the program sets: a value read
// or loaded is shown whole (and so written whole), and the user can shorten it but not widen it.
TEST(TypingLimitOnALineEdit, RefusesWhatTheUserAddsAndKeepsWhatTheProgramSets)
{
    enum Gesture { Type, TypeAtEnd, TypeAtHome, TypeOverAll, Paste, Backspace };
    struct Case {
        const char *name;
        bool numeric;           // a numeric box of 1 digit, else a box of 3 characters
        const char *typedFirst; // typed into the empty box before the program sets its text
        const char *set;        // the program's text
        Gesture gesture;
        const char *input;
        const char *expected;
    } cases[] = {
        {"a read value after typing", true, "7", "2,5", Type, "", "2,5"},
        {"a longer number", true, "7", "1234,56", Type, "", "1234,56"},
        {"a longer text", false, "abc", "12;AB;CD", Type, "", "12;AB;CD"},
        {"typing in a full box", false, "", "abc", TypeAtEnd, "d", "abc"},
        {"typing over an overlong text", false, "", "abcdef", TypeAtEnd, "g", "abcdef"},
        {"shortening an overlong text", false, "", "abcdef", Backspace, "", "abcde"},
        {"mending an overlong text", false, "", "abcdef", TypeOverAll, "xy", "xy"},
        {"typing at the start of a full box", false, "", "abc", TypeAtHome, "x", "abc"},
        {"typing at the start with room", false, "", "ab", TypeAtHome, "x", "xab"},
        {"a paste that fits", false, "", "a", Paste, "bc", "abc"},
        {"a paste that does not fit", false, "", "a", Paste, "bcd", "a"},
        {"sign and separator not counted", true, "", "", Type, "-1,", "-1,"},
        {"a second digit", true, "", "-1,", TypeAtEnd, "2", "-1,"},
    };
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        // The two boxes count differently: the numeric one allows 1 digit and leaves sign and
        // separator out, so -1, still fits and a 2 behind it does not; the other allows 3
        // characters of whatever kind.
        if (c.numeric)
            installNumericKeyFilter(&edit, true, true, 1);
        else
            setTypingLimit(&edit, 3);
        // Typing beforehand gives the box an accepted text of the user's, which must not come back
        // when the program sets a longer one: 7 is typed, then 1234,56 is set and kept.
        QTest::keyClicks(&edit, QString::fromLatin1(c.typedFirst));
        if (*c.set)
            edit.setText(QString::fromLatin1(c.set));
        EXPECT_EQ(edit.text(), QString::fromLatin1(*c.set ? c.set : c.typedFirst));
        switch (c.gesture) {
        case Type:
            QTest::keyClicks(&edit, QString::fromLatin1(c.input));
            break;
        case TypeAtEnd:
            QTest::keyClick(&edit, Qt::Key_End);
            QTest::keyClicks(&edit, QString::fromLatin1(c.input));
            break;
        case TypeAtHome:
            QTest::keyClick(&edit, Qt::Key_Home);
            QTest::keyClicks(&edit, QString::fromLatin1(c.input));
            break;
        case TypeOverAll:
            // The first key replaces the selection, so abcdef becomes x and then xy, both within
            // the limit.
            QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(&edit, QString::fromLatin1(c.input));
            break;
        case Paste:
            QApplication::clipboard()->setText(QString::fromLatin1(c.input));
            QTest::keyClick(&edit, Qt::Key_End);
            // A paste is one change: a with bc makes abc and fits, a with bcd would make four
            // characters and is refused whole.
            edit.paste();
            break;
        case Backspace:
            QTest::keyClick(&edit, Qt::Key_End);
            // abcdef becomes abcde, which is still over the limit, but a change that shortens is
            // let through.
            QTest::keyClick(&edit, Qt::Key_Backspace);
            break;
        }
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected));
        // QLineEdit cuts a text to its maximum length, so a lowered maximum would shorten what the
        // program sets.
        EXPECT_EQ(edit.maxLength(), 32767) << "the box's own maximum is never lowered";
    }
    QLocale::setDefault(QLocale::c());
}

// Over a box's own validator (a block name of digits) the limit still judges every change of the
// user's on its own: a text the program set that the other validator calls invalid (a name with a
// letter from the indicator) lets the box take any change, and the limit must stop it all the same.
TEST(TypingLimitOnALineEdit, HoldsWhateverTheOtherValidatorSaysOfTheProgramsText)
{
    enum Gesture { TypeAtEnd, PasteAtEnd, TypeOverAll, Backspace };
    struct Case {
        const char *name;
        const char *set; // the program's text
        Gesture gesture;
        const char *input;
        const char *expected;
    } cases[] = {
        {"typing after an invalid text", "1A", TypeAtEnd, "23456789", "1A2345"},
        {"a paste after an invalid text", "1A", PasteAtEnd, "23456789", "1A"},
        {"a paste that fits", "1A", PasteAtEnd, "2345", "1A2345"},
        {"typing after an overlong invalid text", "1234567", TypeAtEnd, "8", "1234567"},
        {"mending an invalid text", "1A", Backspace, "", "1"},
        {"typing over an invalid text", "1A", TypeOverAll, "98765432", "987654"},
        {"the other validator still refuses on a valid text", "12", TypeAtEnd, "A3", "123"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        // Put in before the limit, so the limit has to work over a validator that is already
        // there. Its pattern accepts up to six digits, which makes 1A invalid from the start.
        edit.setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), &edit));
        setTypingLimit(&edit, 6);
        edit.setText(QString::fromLatin1(c.set));
        QTest::keyClick(&edit, Qt::Key_End);
        switch (c.gesture) {
        case TypeAtEnd:
            // Key by key, 1A takes 2345 and is then full with six characters. With 12 in the box
            // the digit pattern refuses the A and the 3 still comes in.
            QTest::keyClicks(&edit, QString::fromLatin1(c.input));
            break;
        case PasteAtEnd:
            QApplication::clipboard()->setText(QString::fromLatin1(c.input));
            // Eight characters behind 1A would make ten, so none of them is taken; 2345 makes
            // exactly six and goes in.
            edit.paste();
            break;
        case TypeOverAll:
            QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
            // The 9 replaces the selected 1A, and the digits after it are taken until six stand
            // there, 987654.
            QTest::keyClicks(&edit, QString::fromLatin1(c.input));
            break;
        case Backspace:
            QTest::keyClick(&edit, Qt::Key_Backspace);
            break;
        }
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected));
    }
}

TEST(SelectItemByDataOnWidgets, ComboAndList)
{
    QComboBox combo;
    for (int data : {7, 3, 5, 3})
        combo.addItem(QString::number(data), data);
    // 3 stands at index 1 and at index 3; the search settles on the last match.
    SelectItemByData(3, &combo);
    EXPECT_EQ(combo.currentIndex(), 3);
    // Data that no entry has clears the selection instead of leaving the old one.
    SelectItemByData(9, &combo);
    EXPECT_EQ(combo.currentIndex(), -1);

    QListWidget list;
    for (int data : {4, 8}) {
        auto *item = new QListWidgetItem(QString::number(data), &list);
        // addItem stores a combo entry's data in this same role; a list item needs it set by hand.
        item->setData(Qt::UserRole, data);
    }
    SelectItemByData(8, &list);
    EXPECT_EQ(list.currentRow(), 1);
    SelectItemByData(1, &list);
    EXPECT_EQ(list.currentRow(), -1);
}

} // namespace
