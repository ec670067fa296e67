// Editing the header and footer texts: what the editor shows for a document kind, the entry type
// options, every keystroke into the text table and its area's image (refused when no kind is chosen
// or the memory is full), the overview, and the load of stored images.
#include "core/Texts.h"
#include "tests/pages/printing/PrintTextsFixture.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

using namespace sv;

namespace {

class PrintTextsEditing : public ::testing::Test, public test::PrintTextsPageBase {
protected:
    void SetUp() override { setUpPage(1, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
    QRadioButton *option(bool text) const
    {
        return w<QRadioButton>(text ? "optTextfolge" : "optBefehlsfolge");
    }
    QString position() const { return w<QLabel>("lblCursorPosition")->text(); }
};

} // namespace

TEST_F(PrintTextsEditing, EveryKeystrokeGoesIntoTheTableAndOnlyItsAreasImage)
{
    state().gblnOriginal = true;
    const QVariant footer = column(6);
    chooseKind(1, 3);
    typeText(QStringLiteral("A B"));
    EXPECT_EQ(editor()->text(), QStringLiteral("A") + test::kDot + QStringLiteral("B"));
    EXPECT_EQ(cell(1, 1, 3), QStringLiteral("A") + test::kDot + QStringLiteral("B"));
    EXPECT_EQ(column(5).toString(), QStringLiteral("0012010006103A") + test::kDot + QStringLiteral("B"));
    EXPECT_EQ(column(6), footer);
    EXPECT_FALSE(state().gblnOriginal);
    // The budget knows the texts' new share at once.
    EXPECT_EQ(areaMemory()[0].toInt(), (12 - 2 + 1) + (2 - 2 + 0));

    // Emptying the box removes the entry.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(editor(), Qt::Key_Backspace);
    EXPECT_EQ(column(5).toString(), QStringLiteral("000200"));
}

TEST_F(PrintTextsEditing, TheTypeOptionsSwitchTheBoxWithoutTouchingTheTableUntilTheUserTypes)
{
    chooseKind(1, 3);
    typeText(QStringLiteral("Kopf"));
    option(false)->click();
    EXPECT_TRUE(editor()->isHidden());
    EXPECT_FALSE(nameBox()->isHidden());
    EXPECT_TRUE(nameBox()->text().isEmpty());
    EXPECT_TRUE(editor()->text().isEmpty());
    EXPECT_EQ(position(), QStringLiteral("Pos:"));
    EXPECT_EQ(cell(1, 1, 3), QStringLiteral("Kopf"));

    // Back: the stored text shows again.
    option(true)->click();
    EXPECT_EQ(editor()->text(), QStringLiteral("Kopf"));

    // A digit typed as a name replaces the text in the table and the image; letters never pass.
    option(false)->click();
    QTest::keyClicks(nameBox(), QStringLiteral("1a2"));
    EXPECT_EQ(nameBox()->text(), QStringLiteral("12"));
    EXPECT_TRUE(cell(1, 1, 3).isEmpty());
    EXPECT_EQ(cell(1, 0, 3), QStringLiteral("12"));
    EXPECT_EQ(column(5).toString(), QStringLiteral("001101000500312"));

    // A kind without an entry empties both boxes and keeps the type; one with a name switches to it.
    chooseKind(1, 4);
    EXPECT_TRUE(nameBox()->text().isEmpty());
    EXPECT_TRUE(option(false)->isChecked());
    option(true)->click();
    chooseKind(1, 3);
    EXPECT_TRUE(option(false)->isChecked());
    EXPECT_EQ(nameBox()->text(), QStringLiteral("12"));
    EXPECT_TRUE(position().isEmpty());
}

TEST_F(PrintTextsEditing, AnEditWithoutAKindIsRefusedWithAMessage)
{
    // Mended: the keystroke went nowhere without a word.
    kinds(1)->setCurrentIndex(-1);
    typeText(QStringLiteral("X"));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(editor()->text().isEmpty());
    EXPECT_EQ(column(5).toString(), QStringLiteral("000200"));
}

TEST_F(PrintTextsEditing, TheCaretPositionCountsALineBreakTwice)
{
    chooseKind(2, 1);
    clickTab(1);
    QTest::keyClicks(editor(), QStringLiteral("ab"));
    QTest::keyClick(editor(), Qt::Key_Return);
    QTest::keyClick(editor(), Qt::Key_C);
    EXPECT_EQ(position(), QStringLiteral("Pos.: 5"));
    EXPECT_EQ(cell(2, 1, 1), QStringLiteral("ab\r\nc"));
    QTest::keyClick(editor(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(position(), QStringLiteral("Pos.: 0"));
}

TEST_F(PrintTextsEditing, TheOverviewListsEveryEntryButHeadersOfKindZero)
{
    // Footer name of kind 10 and text of kind 0; header text of kind 0 (which the header list lacks)
    // and of kind 2.
    loadWorkingCopy(QStringLiteral("0017020004100H0004102K"), QStringLiteral("0020020004100F0006010123"));
    clickTab(2);
    auto *list = w<QListWidget>("lstKuF_Texte");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), 112);
    EXPECT_EQ(list->item(1)->data(Qt::UserRole).toInt(), 210);
    EXPECT_EQ(list->item(2)->data(Qt::UserRole).toInt(), 2010);
    EXPECT_EQ(list->item(2)->text(),
              uiText(1180) + QStringLiteral("\t|\t") + uiText(1220) + QStringLiteral("\t|\t") +
                  kinds(2)->itemText(kinds(2)->findData(QVariant::fromValue<qint64>(10))));
    EXPECT_EQ(w<MiddleDotEdit>("txtAllViewKuF")->text(), QStringLiteral("K"));
    list->setCurrentRow(2);
    EXPECT_EQ(w<MiddleDotEdit>("txtAllViewKuF")->text(), QStringLiteral("123"));
    // The header of kind 0 is in the table and the image all the same.
    EXPECT_EQ(cell(1, 1, 0), QStringLiteral("H"));
}

TEST_F(PrintTextsEditing, StoredImagesWithBlanksOrDotsLoadAlikeAndABadOneStaysAsStoredButUnknown)
{
    loadWorkingCopy(QStringLiteral("0012010006103A B"), QStringLiteral("0012010006103A") + test::kDot + "B");
    EXPECT_EQ(cell(1, 1, 3), cell(2, 1, 3));
    EXPECT_EQ(cell(1, 1, 3), QStringLiteral("A") + test::kDot + QStringLiteral("B"));
    EXPECT_TRUE(page->protocolText().isEmpty());
    // Both lists stand on their first kind; the editor shows the header tab's.
    EXPECT_EQ(kinds(1)->currentIndex(), 0);
    EXPECT_EQ(kinds(2)->currentIndex(), 0);

    // Mended: a header image that does not parse stays in its element as stored (a save keeps it) and
    // the footer loads. Its entries before the fault are no whole area: the area is unknown, takes no
    // entry, and a write leaves the indicator's as they are.
    const QString bad = QStringLiteral("0013020004101A00x");
    loadWorkingCopy(bad, QStringLiteral("0010010004100F"));
    EXPECT_EQ(column(5).toString(), bad);
    EXPECT_EQ(cell(1, 1, 1), QString());
    EXPECT_EQ(cell(2, 1, 0), QStringLiteral("F"));
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Parameter:    Kopftexte")));

    // A Null column: the protocol says so, the table has nothing of it.
    loadWorkingCopy(QVariant(), QStringLiteral("000200"));
    EXPECT_TRUE(column(5).isNull());
    EXPECT_EQ(page->texts().entryCount(1), 0);
    EXPECT_TRUE(page->protocolText().contains(uiText(1170)));
}

// The texts go to the indicator in Windows-1252: a character it has no byte for is refused where it
// would enter the editor, and a stored image that holds one is named by the load check.
TEST_F(PrintTextsEditing, ACharacterTheIndicatorCannotReceiveIsRefusedAndNamedWhenStored)
{
    chooseKind(1, 3);
    typeText(QStringLiteral("A"));
    QTest::sendKeyEvent(QTest::Click, editor(), Qt::Key_unknown, QStringLiteral("漢"), Qt::NoModifier);
    QApplication::clipboard()->setText(QStringLiteral("B漢"));
    editor()->paste();
    typeText(QStringLiteral("C"));
    EXPECT_EQ(cell(1, 1, 3), QStringLiteral("AC"));

    loadWorkingCopy(QStringLiteral("0012010006103A漢B"), QStringLiteral("000200"));
    EXPECT_EQ(cell(1, 1, 3), QStringLiteral("A漢B")) << "shown as stored, to be mended";
    const QString protocol = page->protocolText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Vorgang:\tParameter-Laden"))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("nicht empfangen: 漢"))) << protocol.toStdString();
}

// A paste that would pass the editor's 3000 characters is refused whole and without a word, as a
// text box refuses it (cut to what fits, it would be a print text nobody pasted); one that fits is
// taken.
TEST_F(PrintTextsEditing, APasteThatWouldPassTheLimitIsRefusedWhole)
{
    chooseKind(1, 3);
    typeText(QStringLiteral("A"));
    host.messages.clear();
    QApplication::clipboard()->setText(QString(3000, QLatin1Char('x')));
    editor()->paste();
    EXPECT_EQ(editor()->text(), QStringLiteral("A"));
    EXPECT_EQ(cell(1, 1, 3), QStringLiteral("A"));
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();
    QApplication::clipboard()->setText(QStringLiteral("B C"));
    editor()->paste();
    EXPECT_EQ(cell(1, 1, 3), QStringLiteral("AB C"));
}

TEST_F(PrintTextsEditing, ALoadWithoutARowEmptiesTableAndArray)
{
    chooseKind(1, 2);
    typeText(QStringLiteral("x"));
    state().gstrFabrikNr = QStringLiteral("999999");
    state().gstrKonfigDatum = QStringLiteral("01.01.2020");
    page->LoadKonfig(LkCurrent);
    EXPECT_TRUE(
        page->protocolText().startsWith(ExpandText(uiText(130)).replace(QStringLiteral("\r\n"), "\n")));
    EXPECT_EQ(page->texts().entryCount(1), 0);
    for (const QVariant &v : page->values())
        EXPECT_TRUE(v.isNull());
}

TEST_F(PrintTextsEditing, AGrowingEditPastTheMemoryIsRefusedAndShorteningPasses)
{
    // Mended: nothing kept the texts of one area within the indicator's memory. Quintor keeps 250
    // characters per area.
    tearDownPage();
    setUpPage(3, test::Line::Tcp);
    loadWorkingCopy(QStringLiteral("0249010243101") + QString(240, QLatin1Char('T')),
                    QStringLiteral("000200"));
    chooseKind(1, 2);
    typeText(QStringLiteral("ABCDEFGHIJK"));
    EXPECT_EQ(cell(1, 1, 2), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(editor()->text(), QStringLiteral("ABCDEFGHIJ"));
    ASSERT_EQ(host.messages.size(), 1);
    QTest::keyClick(editor(), Qt::Key_Backspace);
    EXPECT_EQ(cell(1, 1, 2), QStringLiteral("ABCDEFGHI"));
    EXPECT_EQ(host.messages.size(), 1);
}

TEST_F(PrintTextsEditing, ActivationHandsTheTextsShareToTheBudget)
{
    loadWorkingCopy(QStringLiteral("0012010006103ABC"), QStringLiteral("0010010004100F"));
    resetAreaMemory();
    page->onActivated();
    EXPECT_EQ(areaMemory()[0].toInt(), (12 - 2 + 1) + (10 - 2 + 1));
    EXPECT_FALSE(page->All_Validate());
}
