// The command blocks' images: the worked example both ways, the whole form every parse asks for,
// what a rebuild leaves out, the wire forms and the capacity report of a sealed write.
#include "core/images/CommandBlockImage.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace sv::images;

namespace {

const QString kDot = QString(QChar(0xB7));
const QString kName12 = QStringLiteral("12    ");

BlockRow block(const QString &name, const QString &content, const QString &flag = QStringLiteral("0"))
{
    return {flag, paddedName(name), content};
}

TEST(CommandBlockImage, TheWorkedExampleBothWays)
{
    const QString image = QStringLiteral("0014010008012    A");
    EXPECT_EQ(buildBlockImage({block(QStringLiteral("12"), QStringLiteral("A"))}), image);
    EXPECT_EQ(image.size(), 18);
    const BlockParse parse = parseBlockImage(image, false);
    ASSERT_TRUE(parse.complete);
    EXPECT_EQ(parse.rows, (BlockTable{{QStringLiteral("0"), kName12, QStringLiteral("A")}}));

    const QString copy = QStringLiteral("00130100071"
                                        "2    A");
    EXPECT_EQ(buildCopyImage({{QString(), kName12, QStringLiteral("A")}}), copy);
    const BlockParse copies = parseBlockImage(copy, true);
    EXPECT_EQ(copies.rows, (BlockTable{{QString(), kName12, QStringLiteral("A")}}));
}

TEST(CommandBlockImage, TheIndicatorsFormBecomesTheStoredFormAndBack)
{
    // Names padded with NULs, blanks in the content: stored with blanks, kept in the table as dots.
    const QString answer = QStringLiteral("010010012") + QString(4, QChar(0)) + QStringLiteral("A B");
    const QString stored = storedFromAnswer(answer);
    EXPECT_EQ(stored, QStringLiteral("0016010010012    A B"));
    const BlockParse parse = parseBlockImage(stored, false);
    ASSERT_EQ(parse.rows.size(), 1u);
    EXPECT_EQ(parse.rows[0].content, QStringLiteral("A") + kDot + QStringLiteral("B"));
    EXPECT_EQ(bareName(parse.rows[0].name), QStringLiteral("12"));
    // Rebuilt, the blanks come back as dots; the value sent has NULs and blanks again.
    EXPECT_EQ(buildBlockImage(parse.rows), QStringLiteral("0016010010012    A") + kDot + QStringLiteral("B"));
    EXPECT_EQ(blockValue(parse.rows[0]), QStringLiteral("12") + QString(4, QChar(0)) + QStringLiteral("A B"));
    EXPECT_EQ(deleteValue(parse.rows[0]), QStringLiteral("12") + QString(4, QChar(0)));
}

struct ParseCase {
    const char *name;
    QString image;
    size_t rows;
    bool complete;
    QString rest;
};

class ParseBlocks : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseBlocks, TakesOnlyTheWholeForm)
{
    const ParseCase &c = GetParam();
    const BlockParse p = parseBlockImage(c.image, false);
    EXPECT_EQ(p.rows.size(), c.rows);
    EXPECT_EQ(p.complete, c.complete);
    EXPECT_EQ(p.rest, c.rest);
}

// The count with exactly the blocks it counts, each at least its flag and name long: anything else
// takes no block (a part of the blocks, written or judged as the whole, would delete the others).
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseBlocks,
    ::testing::Values(
        ParseCase{"Empty", QStringLiteral("000200"), 0, true, {}},
        ParseCase{"Two", QStringLiteral("0026020008012    A0008013    B"), 2, true, {}},
        ParseCase{"HeadNotANumber", QStringLiteral("00x201"), 0, false, QStringLiteral("00x201")},
        ParseCase{"NothingAtAll", QString(), 0, false, QString()},
        ParseCase{"LengthFieldAlone", QStringLiteral("0000"), 0, false, QString()},
        ParseCase{"OneDigitOfCount", QStringLiteral("00010"), 0, false, QStringLiteral("0")},
        ParseCase{"TooShortForTheCount", QStringLiteral("001302") + QStringLiteral("0008012    "), 0, false,
                  QStringLiteral("0008012    ")},
        ParseCase{"CountZeroWithAnEntry", QStringLiteral("0014000008012    A"), 0, false,
                  QStringLiteral("0008012    A")},
        ParseCase{"CountZeroWithText", QStringLiteral("000500X;Y"), 0, false, QStringLiteral("X;Y")},
        ParseCase{"CountOneWithTwoEntries", QStringLiteral("0026010008012    A0008013    B"), 0, false,
                  QStringLiteral("0008013    B")},
        ParseCase{"SecondLengthNotANumber", QStringLiteral("0026020008012    A00x8013    B"), 0, false,
                  QStringLiteral("00x8013    B")},
        ParseCase{"LengthBelowTheHead", QStringLiteral("0026020008012    A0006013    B"), 0, false,
                  QStringLiteral("0006013    B")},
        ParseCase{"LengthPastTheEnd", QStringLiteral("0026020008012    A0099013    B"), 0, false,
                  QStringLiteral("0099013    B")},
        // A flag that is no digit: whether the block is sealed is not known, nor is it a block.
        ParseCase{"FlagNotADigit", QStringLiteral("0026020008012    A0008X13    B"), 0, false,
                  QStringLiteral("0008X13    B")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CommandBlockImage, ACopyNeedsItsNameButNoFlag)
{
    EXPECT_TRUE(parseBlockImage(QStringLiteral("0012010006"
                                               "1     "),
                                true)
                    .complete);
    const BlockParse shortCopy = parseBlockImage(QStringLiteral("0011010005"
                                                                "1    "),
                                                 true);
    EXPECT_FALSE(shortCopy.complete);
    EXPECT_TRUE(shortCopy.rows.empty());
}

TEST(CommandBlockImage, ARebuildLeavesOutWhatCannotBeSent)
{
    const BlockTable rows = {block(QString(), QStringLiteral("X")),                      // no name
                             block(QStringLiteral("7"), QString()),                      // no content
                             block(QStringLiteral("8"), QStringLiteral("Y"), QString()), // never flagged
                             block(QStringLiteral("9"), QStringLiteral("Z"), QStringLiteral("1"))};
    EXPECT_EQ(buildBlockImage(rows), QStringLiteral("0014010008"
                                                    "19     Z"));
    EXPECT_EQ(buildBlockImage({}), QStringLiteral("000200"));
    EXPECT_EQ(buildCopyImage({BlockRow{}}), QStringLiteral("000200"));
}

// The indicator keeps entries without a name or without content; taken from an image they stay in
// the images rebuilt from the table, as they came (a block the user left so is left out above).
TEST(CommandBlockImage, AnEntryOfTheIndicatorsOwnFormIsRebuiltAsRead)
{
    const QString nameless = QStringLiteral("0008") + QStringLiteral("0      C");
    const QString empty = QStringLiteral("0007") + QStringLiteral("07     ");
    const QString neither = QStringLiteral("0007") + QStringLiteral("0      ");
    const QString twelve = QStringLiteral("0010") + QStringLiteral("012    A") + kDot + QStringLiteral("B");
    for (const QString &entry : {nameless, empty, neither}) {
        SCOPED_TRACE(entry.toStdString());
        const QString answer = QStringLiteral("02") + twelve + entry;
        const QString image = QStringLiteral("%1").arg(answer.size(), 4, 10, QLatin1Char('0')) + answer;
        const BlockParse parse = parseBlockImage(image, false);
        ASSERT_TRUE(parse.complete);
        ASSERT_EQ(parse.rows.size(), 2u);
        EXPECT_FALSE(parse.rows[0].asRead);
        EXPECT_TRUE(parse.rows[1].asRead);
        EXPECT_TRUE(incompleteBlock(parse.rows[1]));
        EXPECT_EQ(buildBlockImage(parse.rows), image);
        // Changed by the user, it is a block like any other that cannot be sent.
        BlockTable edited = parse.rows;
        edited[1].asRead = false;
        EXPECT_EQ(parseBlockImage(buildBlockImage(edited), false).rows.size(), 1u);
    }
    // A sealed copy without content likewise.
    const QString copy = QStringLiteral("0012010006") + QStringLiteral("5     ");
    EXPECT_EQ(buildCopyImage(parseBlockImage(copy, true).rows), copy);
}

TEST(CommandBlockImage, TheCapacityReportListsBlocksBesideTheirCopies)
{
    BlockTable blocks;
    for (int i = 1; i <= 9; ++i)
        blocks.push_back(block(QString::number(i), QStringLiteral("x")));
    const BlockTable copies = {{QString(), QStringLiteral("50    "), QStringLiteral("a")},
                               {QString(), QStringLiteral("51    "), QStringLiteral("b")}};
    const CapacityReport report = capacityReport(blocks, copies);
    EXPECT_EQ(report.extraCopies, 2);
    const QStringList lines = report.text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("   \tzu übertragende\tversiegelte"));
    EXPECT_EQ(lines.value(6), QStringLiteral(" 1\t1     \t\t-     "));
    EXPECT_EQ(lines.value(15), QStringLiteral("10\t-     \t\t50    "));
    EXPECT_EQ(lines.value(16), QStringLiteral("11\t-     \t\t51    "));
    EXPECT_EQ(lines.value(17), QString(52, QLatin1Char('-')));
    EXPECT_EQ(lines.value(23),
              QStringLiteral("Die Anzahl der zu übertragenden Befehlsblöcke muss reduziert werden."));

    // A page block that replaces a copy is matched; the empty row of no copies counts nothing.
    blocks.push_back(block(QStringLiteral("50"), QStringLiteral("x")));
    EXPECT_EQ(capacityReport(blocks, copies).extraCopies, 1);
    EXPECT_EQ(capacityReport(blocks, {BlockRow{}}).extraCopies, 0);
}

} // namespace
