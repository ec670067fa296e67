// The print texts' memory image: building an area from the text table, reading the indicator's
// answer and a stored image back into it, the value one entry's write sends, and that an area not in
// its whole form gives nothing.
#include "core/images/PrintTextImage.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace sv::images;

namespace {

// The visible sign that takes the place of a blank in the table and in stored images; the
// indicator itself sends and receives real blanks.
const QString kMiddleDot = QString(QChar(0xB7));

// One entry of the text table: type is 0 or 1, kind runs from 0 to 10.
struct Cell {
    int area, type, kind;
    QString content;
};

PrintTexts tableOf(const std::vector<Cell> &cells)
{
    PrintTexts t;
    for (const auto &c : cells)
        t.setCell(c.area, c.type, c.kind, c.content);
    return t;
}

struct BuildCase {
    const char *name;
    std::vector<Cell> cells;
    int area;
    QString image;
};

class BuildImage : public ::testing::TestWithParam<BuildCase> {};

// Builds the image, then parses it into an empty table. Comparing every type and kind of the area,
// not just the filled ones, also catches a text that lands in the wrong cell.
TEST_P(BuildImage, GivesTheStoredImageAndReadsBackToTheSameCells)
{
    const BuildCase &c = GetParam();
    const PrintTexts table = tableOf(c.cells);
    EXPECT_EQ(buildAreaImage(table, c.area), c.image);

    PrintTexts back;
    const PrintParse parse = parseStoredImage(c.image, back, c.area);
    EXPECT_TRUE(parse.complete);
    EXPECT_EQ(parse.entries, table.entryCount(c.area));
    for (int type : {0, 1})
        for (int kind = 0; kind <= 10; ++kind)
            EXPECT_EQ(back.cell(c.area, type, kind), table.cell(c.area, type, kind)) << type << "/" << kind;
}

// An image is a four-digit length of all that follows, a two-digit count, then per entry a
// four-digit length and a body of type (one digit), kind (two digits) and text. "0012010006103ABC"
// reads as 12 characters, 1 entry, 6 characters, type 1, kind 03, "ABC". The suite's lambda turns
// each name into a test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildImage,
    ::testing::Values(
        BuildCase{"Empty", {}, 1, QStringLiteral("000200")},
        BuildCase{"OneHeaderText", {{1, 1, 3, QStringLiteral("ABC")}}, 1, QStringLiteral("0012010006103ABC")},
        // the entry type orders before the kind
        BuildCase{"NameBeforeText",
                  {{1, 1, 0, QStringLiteral("AB")}, {1, 0, 5, QStringLiteral("123")}},
                  1,
                  QStringLiteral("00210200060051230005100AB")},
        BuildCase{"KindTenAndZero",
                  {{2, 0, 10, QStringLiteral("7")}, {2, 1, 0, QStringLiteral("X")}},
                  2,
                  QStringLiteral("0018020004010700041"
                                 "00X")},
        // blanks are kept as middle dots; a line break counts two characters
        BuildCase{"DotsAndLineBreaks",
                  {{2, 1, 4, QStringLiteral("A") + kMiddleDot + QStringLiteral("B\r\nC")}},
                  2,
                  QStringLiteral("0015010009104A") + kMiddleDot + QStringLiteral("B\r\nC")},
        // only the requested area goes into the image
        BuildCase{"OtherAreaLeftOut",
                  {{1, 1, 1, QStringLiteral("H")}, {2, 1, 1, QStringLiteral("F")}},
                  2,
                  QStringLiteral("0010010004101F")}),
    [](const auto &info) { return std::string(info.param.name); });

// The indicator's answer has no leading total length, the stored image has one (0012). Both
// parsers must still end in the same cell, with the blank turned into a dot.
TEST(PrintTextImage, AnAnswerWithRealBlanksAndAStoredImageWithDotsFillTheSameCells)
{
    PrintTexts fromDevice, fromStore;
    const PrintParse read = parseAreaAnswer(QStringLiteral("010006103A B"), fromDevice, 1);
    parseStoredImage(QStringLiteral("0012010006103A") + kMiddleDot + QStringLiteral("B"), fromStore, 1);
    EXPECT_EQ(read.entries, 1);
    EXPECT_EQ(fromDevice.cell(1, 1, 3), QStringLiteral("A") + kMiddleDot + QStringLiteral("B"));
    EXPECT_EQ(fromStore.cell(1, 1, 3), fromDevice.cell(1, 1, 3));
}

TEST(PrintTextImage, OnlyTheCountOfNoneIsAnEmptyMemory)
{
    PrintTexts t;
    const PrintParse p = parseAreaAnswer(QStringLiteral("00"), t, 2);
    EXPECT_TRUE(p.complete);
    EXPECT_EQ(p.entries, 0);
    EXPECT_EQ(t.entryCount(2), 0);
    EXPECT_TRUE(parseStoredImage(QStringLiteral("000200"), t, 2).complete);
    // A stored image without its length field is none the program wrote.
    for (const char *stored : {"", "00", "0000", "000300X"}) {
        // In "000300X" the length 3 is right for "00X", but text behind a count of none still
        // spoils the form.
        SCOPED_TRACE(stored);
        EXPECT_FALSE(parseStoredImage(QString::fromLatin1(stored), t, 2).complete);
    }
}

// The body alone, without count or length: type, two-digit kind, text. Kind 10 with "123" under
// type 0 gives "010123", and a line break goes out unchanged.
TEST(PrintTextImage, TheWriteValueOfAnEntryHasBlanksAgain)
{
    EXPECT_EQ(entryBody(1, 3, QStringLiteral("A") + kMiddleDot + QStringLiteral("B")),
              QStringLiteral("103A B"));
    EXPECT_EQ(entryBody(0, 10, QStringLiteral("123")), QStringLiteral("010123"));
    EXPECT_EQ(entryBody(1, 0, QStringLiteral("x\r\ny")), QStringLiteral("100x\r\ny"));
}

struct MalformedCase {
    const char *name;
    QString answer;
    QString rest; // where the form broke
};

class MalformedAnswer : public ::testing::TestWithParam<MalformedCase> {};

// Parsing is all or nothing. Several answers start with a sound entry for kind 1, so a parser that
// stored entries as it went would leave two entries here instead of the old one.
TEST_P(MalformedAnswer, TakesNothingAndLeavesTheTableAsItWas)
{
    const MalformedCase &c = GetParam();
    PrintTexts t;
    t.setCell(1, 1, 5, QStringLiteral("old"));
    const PrintParse p = parseAreaAnswer(c.answer, t, 1);
    EXPECT_FALSE(p.complete);
    EXPECT_EQ(p.entries, 0);
    EXPECT_EQ(t.entryCount(1), 1);
    EXPECT_EQ(t.cell(1, 1, 5), QStringLiteral("old"));
    EXPECT_EQ(p.rest, c.rest);
}

// The rest starts at the length field of the entry that broke the form, even if its type or kind
// is at fault. "0009101B" claims 9 characters where 4 follow, and "0002101B" claims fewer than the
// 3 of type and kind. With 3 counted and 1 present nothing is left, so the rest is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedAnswer,
    ::testing::Values(
        MalformedCase{"Nothing", QString(), QString()},
        MalformedCase{"OneDigit", QStringLiteral("0"), QStringLiteral("0")},
        MalformedCase{"CountNotANumber", QStringLiteral("x10004101A"), QStringLiteral("x10004101A")},
        MalformedCase{"NoneWithTextBehind", QStringLiteral("00X;Y"), QStringLiteral("X;Y")},
        MalformedCase{"NoneWithAnEntryBehind", QStringLiteral("000004101A"), QStringLiteral("0004101A")},
        MalformedCase{"MoreEntriesThanCounted", QStringLiteral("010004101A0004101B"),
                      QStringLiteral("0004101B")},
        MalformedCase{"MoreCountedThanPresent", QStringLiteral("030004101A"), QString()},
        MalformedCase{"LengthNotANumber", QStringLiteral("020004101A00x4101B"), QStringLiteral("00x4101B")},
        MalformedCase{"LengthPastTheEnd", QStringLiteral("020004101A0009101B"), QStringLiteral("0009101B")},
        MalformedCase{"LengthBelowTheHead", QStringLiteral("020004101A0002101B"), QStringLiteral("0002101B")},
        MalformedCase{"TypeAboveOne", QStringLiteral("020004101A0004201B"), QStringLiteral("0004201B")},
        MalformedCase{"KindAboveTen", QStringLiteral("020004101A0004111B"), QStringLiteral("0004111B")}),
    [](const auto &info) { return std::string(info.param.name); });

// The first four characters are the length field and do not count themselves: 9999 characters
// behind them still fit, 10000 would need a fifth digit.
TEST(PrintTextImage, TheLengthFieldHoldsAtMostFourDigits)
{
    EXPECT_TRUE(fitsLengthField(QStringLiteral("9999") + QString(9999, QLatin1Char('x'))));
    EXPECT_FALSE(fitsLengthField(QStringLiteral("9999") + QString(10000, QLatin1Char('x'))));
}

} // namespace
