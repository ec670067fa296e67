// Editing the command blocks: New, Delete and the incomplete-block question of the name list, the
// name and the editor into the block table and the images, the sealed copy beneath a block, the
// editor's limit from the memory budget, and the load of stored images.
#include "core/Texts.h"
#include "tests/OneWidth.h"
#include "tests/pages/variables_blocks/CommandBlocksFixture.h"
#include "ui/ControlMarks.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

class BlocksEditing : public ::testing::Test, public test::CommandBlocksPageBase {
protected:
    void SetUp() override { setUpPage(1, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
    void newBlock(const QString &name, const QString &content)
    {
        click("cmdNewMakro");
        QTest::keyClicks(nameBox(), name);
        QTest::keyClicks(editor(), content);
    }
};

} // namespace

TEST_F(BlocksEditing, TheEditorsAndTheProtocolLineUpTheirColumnsWithAnyUsualFontSet)
{
    for (const char *name : {"txtMakroDaten", "txtMakroDatenK", "txtMakroDatenG", "rtbProtokoll"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(test::advancesAlike(w(name)->font()));
    }
}

TEST_F(BlocksEditing, NewBlocksGoIntoTheTableAndTheImageOnlyWhenComplete)
{
    EXPECT_FALSE(nameBox()->isEnabled()); // an empty list: nothing to edit
    click("cmdNewMakro");
    EXPECT_EQ(names()->count(), 1);
    QTest::keyClicks(nameBox(), QStringLiteral("12a"));
    EXPECT_EQ(nameBox()->text(), QStringLiteral("12"));
    EXPECT_EQ(column(5).toString(), QStringLiteral("000200")); // no content yet
    // New while the shown block is incomplete adds nothing.
    click("cmdNewMakro");
    EXPECT_EQ(names()->count(), 1);
    QTest::keyClicks(editor(), QStringLiteral("A B"));
    EXPECT_EQ(entries(names()), QStringList{"12"});
    EXPECT_EQ(column(5).toString(), images::buildBlockImage({test::pageBlock("12", "A" + test::kDot + "B")}));

    newBlock(QStringLiteral("7"), QStringLiteral("X"));
    EXPECT_EQ(entries(names()), (QStringList{"12", "7"}));
    EXPECT_EQ(column(5).toString().mid(4, 2), QStringLiteral("02"));
}

TEST_F(BlocksEditing, AnIncompleteBlockAsksBeforeAnotherIsShown)
{
    newBlock(QStringLiteral("12"), QStringLiteral("A"));
    click("cmdNewMakro");
    QTest::keyClicks(nameBox(), QStringLiteral("7"));
    // Retry (the default) keeps the new block selected.
    names()->setCurrentRow(0);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().startsWith(QStringLiteral("Der neu angelegte Befehlsblock")));
    EXPECT_EQ(names()->currentRow(), 1);
    // Cancel deletes it and shows the block clicked.
    host.choices = {1};
    names()->setCurrentRow(0);
    EXPECT_EQ(entries(names()), QStringList{"12"});
    EXPECT_EQ(nameBox()->text(), QStringLiteral("12"));
}

// An entry the indicator keeps without a name is no block the user left unfinished: it stays in the
// image, choosing another asks nothing, and New adds beside it. Once the user changes it, it is the
// user's block, and without a name it leaves the image and asks as any other.
TEST_F(BlocksEditing, AnEntryOfTheIndicatorsOwnFormStaysUntilTheUserChangesIt)
{
    const images::BlockRow nameless{QStringLiteral("0"), images::paddedName(QString()), QStringLiteral("C"),
                                    true};
    loadBlocks({test::pageBlock("12", "A"), nameless});
    EXPECT_EQ(entries(names()), (QStringList{"12", ""}));
    EXPECT_EQ(column(5).toString().mid(4, 2), QStringLiteral("02"));
    names()->setCurrentRow(1);
    names()->setCurrentRow(0);
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('\n')).toStdString();

    names()->setCurrentRow(1);
    click("cmdNewMakro");
    EXPECT_EQ(names()->count(), 3);
    click("cmdDelete");
    EXPECT_EQ(names()->currentRow(), 1);

    QTest::keyClicks(editor(), QStringLiteral("X"));
    EXPECT_EQ(column(5).toString(), images::buildBlockImage({test::pageBlock("12", "A")}));
    names()->setCurrentRow(0);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().startsWith(QStringLiteral("Der neu angelegte Befehlsblock")));
}

TEST_F(BlocksEditing, ANameWithASealedCopyShowsItAndDeleteTakesTheCopyAlong)
{
    loadBlocks({test::pageBlock("12", "A", "1"), test::pageBlock("7", "X"), test::pageBlock("8", "Y")},
               {{QString(), "7     ", "old"}});
    names()->setCurrentRow(1);
    EXPECT_FALSE(w<QLabel>("lblVersiegelung")->isHidden());
    EXPECT_EQ(w<MiddleDotEdit>("txtCopyMakro")->text(), QStringLiteral("old"));

    // Renamed to a name without a copy: unmarked and unsealed; back: sealed again.
    names()->setCurrentRow(2);
    nameBox()->selectAll();
    QTest::keyClicks(nameBox(), QStringLiteral("7"));
    EXPECT_EQ(page->blocks()[2].flag, QStringLiteral("1"));
    QTest::keyClick(nameBox(), Qt::Key_Backspace);
    QTest::keyClicks(nameBox(), QStringLiteral("9"));
    EXPECT_EQ(page->blocks()[2].flag, QStringLiteral("0"));
    EXPECT_TRUE(w<QLabel>("lblVersiegelung")->isHidden());

    // Deleting a block with a copy removes the copy; the entry before is selected.
    names()->setCurrentRow(1);
    click("cmdDelete");
    EXPECT_EQ(entries(names()), (QStringList{"12", "9"}));
    EXPECT_EQ(names()->currentRow(), 0);
    EXPECT_TRUE(page->sealedCopies().empty());
    EXPECT_EQ(column(6).toString(), QStringLiteral("000200"));
    // Deleting the first selects the new first.
    click("cmdDelete");
    EXPECT_EQ(entries(names()), QStringList{"9"});
    EXPECT_EQ(names()->currentRow(), 0);
}

TEST_F(BlocksEditing, TheBudgetLimitsTheEditorAndNewWhileThePageIsActive)
{
    loadBlocks({test::pageBlock("1", "AAAA")});
    page->onActivated();
    // The text and 3000 less the block's share (length 17 - 2 + 1 block).
    EXPECT_EQ(editor()->maxLength(), 4 + 3000 - 16);
    EXPECT_TRUE(w<QPushButton>("cmdNewMakro")->isEnabled());
    for (int i = 2; i <= 10; ++i)
        newBlock(QString::number(i), QStringLiteral("x"));
    EXPECT_FALSE(w<QPushButton>("cmdNewMakro")->isEnabled());
}

TEST_F(BlocksEditing, PastTheImageLimitTheEditorStillShrinks)
{
    // Mended: past 3000 characters every key was dropped, Backspace included.
    loadBlocks({test::pageBlock("1", QString(2995, QLatin1Char('a')))});
    editor()->moveCursor(QTextCursor::End);
    QTest::keyClick(editor(), Qt::Key_B);
    EXPECT_EQ(editor()->length(), 2995);
    QTest::keyClick(editor(), Qt::Key_Backspace);
    EXPECT_EQ(editor()->length(), 2994);
    EXPECT_EQ(page->blocks()[0].content.size(), 2994);
}

TEST_F(BlocksEditing, StoredImagesLoadIntoTheTablesAndASealProtectedRowMarksThePage)
{
    loadWorkingCopy(QStringLiteral("tblKon_Makros"), QStringLiteral("konMakros = ?, konCopyMakros = ?"),
                    QStringLiteral("000200"), QStringLiteral("000200"));
    EXPECT_EQ(names()->count(), 0);
    EXPECT_FALSE(editor()->isEnabled());

    state().gconDB.run(QStringLiteral("UPDATE tblAdressen SET Eichsiegelschutz = -1 WHERE ID = '48'"));
    loadWorkingCopy(QStringLiteral("tblKon_Makros"), QStringLiteral("konMakros = ?"),
                    QStringLiteral("0016010010012    A B"));
    EXPECT_EQ(entries(names()), QStringList{"12"});
    // Blanks in the stored content come back as dots in the rebuilt image.
    EXPECT_EQ(column(5).toString(), QStringLiteral("0016010010012    A") + test::kDot + QStringLiteral("B"));
    EXPECT_TRUE(isSealMarked(editor()));
    EXPECT_TRUE(isSealMarked(names()));

    // With the seal closed the own WRITE says first that protected data stay in the indicator.
    state().gblnSealClosed = true;
    sim->config().sealClosed = true;
    page->runToolbarKey(QStringLiteral("WRITE"));
    ASSERT_FALSE(host.messages.isEmpty());
    EXPECT_EQ(host.messages.first(), ExpandText(uiText(200)));
}

// A Quintor keeps no sealed copies and no load checks them, but a stored image of them is taken apart
// whole as any image: an edit rebuilds it from the copies it holds (it became "no sealed copies"
// before), and one out of form stays unknown, as stored, through the edit.
TEST(QuintorCopies, AStoredImageIsTakenApartWholeAndNeverRebuiltFromAnEmptyTable)
{
    struct Case {
        const char *name;
        QString copies;
        bool known;
    };
    const QString one = QStringLiteral("0013010007") + QStringLiteral("12    A");
    const Case cases[] = {{"OneCopy", one, true},
                          {"None", QStringLiteral("000200"), true},
                          {"CopyCutShort", QStringLiteral("0013010009") + QStringLiteral("12    A"), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::CommandBlocksPageBase base;
        base.setUpPage(3, test::Line::Tcp);
        base.loadWorkingCopy(QStringLiteral("tblKon_Makros"),
                             QStringLiteral("konMakros = ?, konCopyMakros = ?"),
                             QStringLiteral("0016010010012    A B"), c.copies);
        EXPECT_EQ(base.page->knows(6), c.known);
        // An edit of the block rebuilds the images.
        base.editor()->setFocus();
        QTest::keyClicks(base.editor(), QStringLiteral("X"));
        EXPECT_EQ(base.page->knows(6), c.known);
        if (c.known)
            EXPECT_EQ(images::parseBlockImage(base.column(6).toString(), true).rows,
                      images::parseBlockImage(c.copies, true).rows);
        else
            EXPECT_EQ(base.column(6).toString(), c.copies);
        base.tearDownPage();
    }
}

// A name with a letter (the indicator's, or a stored configuration's) is no name the box lets a user
// type, but it is shown as it is; typing after it still stops at the name's six characters, so the
// image never carries a longer name.
TEST_F(BlocksEditing, TypingAfterANameWithALetterStopsAtSixCharacters)
{
    enum Source { Read, Load };
    struct Case {
        const char *how;
        Source source;
        bool overAll; // the whole name selected first
        const char *typed;
        const char *name;
    } cases[] = {
        {"read, typed on", Read, false, "23456789", "1A2345"},
        {"loaded, typed on", Load, false, "23456789", "1A2345"},
        {"loaded, typed over", Load, true, "98765432", "987654"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        if (c.source == Read) {
            sim->setValue(QStringLiteral("48"), test::deviceMemory({test::deviceBlock("0", "1A", "X")}));
            page->KonfigRead();
        } else {
            loadBlocks({test::pageBlock("1A", "X")});
        }
        ASSERT_EQ(nameBox()->text(), QStringLiteral("1A"));
        QTest::keyClick(nameBox(), Qt::Key_End);
        if (c.overAll)
            QTest::keyClick(nameBox(), Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(nameBox(), QString::fromLatin1(c.typed));
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(nameBox()->text(), name);
        EXPECT_EQ(entries(names()), QStringList{name});
        EXPECT_EQ(column(5).toString(), images::buildBlockImage({test::pageBlock(name, "X")}));
    }
}
