// The real message box: Enter presses the default button the caller named, and a protocol block
// (tab-aligned lines) is shown in the fixed-pitch font.
#include "tests/FixedBorder.h"
#include "tests/OneWidth.h"
#include "tests/TestSupport.h"
#include "ui/MessageBoxUiHost.h"
#include "ui/QtTranslations.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace sv;

namespace {

// Runs `inspect` on the box once it is up, then presses `key` on it.
MsgAnswer answerWithKey(const QString &text, MsgButtons buttons, std::optional<MsgAnswer> defaultButton,
                        Qt::Key key, const std::function<void(QMessageBox *)> &inspect = {})
{
    bool seen = false;
    std::function<void()> poll;
    // Keeps asking every 5 ms until the active modal widget is a QMessageBox. Once one is found
    // the poll is not queued again, so no timer is left holding references to this frame.
    poll = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(5, poll);
            return;
        }
        seen = true;
        if (inspect)
            inspect(box);
        // The key goes to the box, not to a button, so the box itself decides which button Enter
        // presses. It comes after the inspection because the key closes the box.
        QTest::keyClick(box, key);
    };
    // Queued before the call below, which does not return until the box is answered; the poll
    // therefore runs in the box's own event loop.
    QTimer::singleShot(0, poll);
    const MsgAnswer answer =
        showMessageBox(nullptr, text, buttons, MsgIcon::Question, QStringLiteral("Frage"), defaultButton);
    // An answer that came back without a box having been up must not pass.
    EXPECT_TRUE(seen);
    return answer;
}

TEST(MessageBox, EnterPressesTheDefaultButton)
{
    const struct {
        const char *name;
        MsgButtons buttons;
        std::optional<MsgAnswer> defaultButton;
        MsgAnswer expected;
    } cases[] = {
        // "Datei existiert bereits": Enter must not replace the transfer file.
        {"YesNo, No named", MsgButtons::YesNo, MsgAnswer::No, MsgAnswer::No},
        {"YesNo, none named: the first", MsgButtons::YesNo, std::nullopt, MsgAnswer::Yes},
        {"YesNoCancel, No named", MsgButtons::YesNoCancel, MsgAnswer::No, MsgAnswer::No},
        {"OkCancel, none named: the first", MsgButtons::OkCancel, std::nullopt, MsgAnswer::Ok},
        {"OkCancel, Cancel named", MsgButtons::OkCancel, MsgAnswer::Cancel, MsgAnswer::Cancel},
        {"A default the box lacks: the first", MsgButtons::OkCancel, MsgAnswer::No, MsgAnswer::Ok},
    };
    // Each row is checked twice, on the real box and through defaultAnswer, so the two cannot
    // drift apart. With OkCancel and No named, both must give Ok.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answerWithKey(QStringLiteral("Wollen Sie?"), c.buttons, c.defaultButton, Qt::Key_Return),
                  c.expected);
        EXPECT_EQ(defaultAnswer(c.buttons, c.defaultButton), c.expected);
    }
}

TEST(MessageBox, HasAFixedBorderWithACloseBoxOnly)
{
    // One short text and one of 204 characters (17 times 12), so the border is checked on a small
    // and a large box.
    for (const QString &text :
         {QStringLiteral("Fertig."), QStringLiteral("Eine lange Zeile ").repeated(12)}) {
        bool seen = false;
        answerWithKey(text, MsgButtons::YesNo, MsgAnswer::No, Qt::Key_Return, [&seen](QMessageBox *box) {
            seen = true;
            test::expectFixedBorder(*box, true);
        });
        // The border check sits in the callback; this proves that it ran.
        EXPECT_TRUE(seen);
    }
}

TEST(MessageBox, ProtocolBlocksUseTheFixedPitchFont)
{
    for (const bool block : {true, false}) {
        // Starts false in each round, so the block's round passes only if the label was found and
        // its font measured.
        bool fixed = false;
        const QString text =
            block ? QStringLiteral("Vorgang:\tLesen\r\nWert:\t\t12") : QStringLiteral("Fertig.");
        answerWithKey(text, MsgButtons::Ok, std::nullopt, Qt::Key_Return, [&fixed](QMessageBox *box) {
            // The name Qt itself gives the label that holds a message box's text.
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
                fixed = test::advancesAlike(label->font());
        });
        EXPECT_EQ(fixed, block);
    }
}

} // namespace

namespace {

TEST(QtTexts, FollowTheInterfaceLanguage)
{
    // German: Qt's own buttons and dialogs speak it (the translations Debian ships with Qt).
    ASSERT_TRUE(applyQtTranslations(0)) << "qt6-translations-l10n is part of the set-up";
    QString yes;
    // The caption is copied while the box is up, as its buttons cannot be counted on afterwards.
    // Escape merely ends the box; the answer is not looked at.
    answerWithKey(QStringLiteral("Wollen Sie?"), MsgButtons::YesNo, MsgAnswer::No, Qt::Key_Escape,
                  [&yes](QMessageBox *box) { yes = box->button(QMessageBox::Yes)->text(); });
    // The ampersand marks the shortcut letter and depends on the style, so "&Ja" and "Ja" both
    // pass.
    EXPECT_EQ(yes.remove(QLatin1Char('&')), QStringLiteral("Ja"));
    // English and Polish: Qt's own English.
    for (const int language : {1, 2}) {
        // False means no translation is in use. Coming after the German part, this also shows that
        // switching back takes the German texts away.
        EXPECT_FALSE(applyQtTranslations(language));
        answerWithKey(QStringLiteral("Do you?"), MsgButtons::YesNo, MsgAnswer::No, Qt::Key_Escape,
                      [&yes](QMessageBox *box) { yes = box->button(QMessageBox::Yes)->text(); });
        EXPECT_EQ(yes.remove(QLatin1Char('&')), QStringLiteral("Yes"));
    }
}

} // namespace
