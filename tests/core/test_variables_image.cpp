// The variables' memory image: records and image built from fields, the split of parameter 45's
// value with its failures, the escape counting, and the value one write of a variable sends.
#include "core/images/VariablesImage.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace sv::images;

namespace {

const QString kFields = QStringLiteral("Art.1;Artikel;\\013\\010;2;0;1;;1;6;2;;6;0;0;0");
const QString kRecord = QStringLiteral("0047001") + kFields;

// A record of kFields with the fields given by index replaced, its length and number in form.
QString recordWith(std::initializer_list<std::pair<int, const char *>> replaced)
{
    QStringList fields = kFields.split(QLatin1Char(';'));
    for (const auto &[index, value] : replaced)
        fields[index] = QString::fromLatin1(value);
    return buildRecord(1, fields);
}

QString nul(int n)
{
    return QString(n, QChar(0));
}

TEST(VariablesImage, TheWorkedExampleBuildsRecordAndImage)
{
    EXPECT_EQ(buildRecord(1, kFields.split(QLatin1Char(';'))), kRecord);
    EXPECT_EQ(buildVariablesImage({kRecord}), QStringLiteral("0054001") + kRecord);
    EXPECT_EQ(buildVariablesImage({}), emptyVariablesImage());
    EXPECT_EQ(emptyVariablesImage(), QStringLiteral("0003000"));
    EXPECT_EQ(recordFields(kRecord), kFields.split(QLatin1Char(';')));
    EXPECT_EQ(renumbered(kRecord, 7), QStringLiteral("0047007") + kFields);
    // A semicolon can never reach a record.
    EXPECT_EQ(buildRecord(2, {QStringLiteral("A;B"), QStringLiteral("C")}), QStringLiteral("0007002AB;C"));
}

struct SplitCase {
    const char *name;
    QString text;
    int records;
    VariablesSplit::Stop stop;
    QString rest;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, TakesTheRecordsOnlyInTheirWholeForm)
{
    const SplitCase &c = GetParam();
    const VariablesSplit s = splitVariables(c.text);
    EXPECT_EQ(s.records.size(), c.records);
    EXPECT_EQ(s.stop, c.stop);
    EXPECT_EQ(s.rest, c.rest);
    // List, records and image always agree.
    EXPECT_EQ(s.image, buildVariablesImage(s.records));
}

// Only the count with exactly the records it counts is the variables: any other text takes no record,
// and the rest names where the form broke.
INSTANTIATE_TEST_SUITE_P(
    Cases, Split,
    ::testing::Values(
        SplitCase{"Empty", QStringLiteral("000"), 0, VariablesSplit::Stop::None, {}},
        SplitCase{"One", QStringLiteral("001") + kRecord, 1, VariablesSplit::Stop::None, {}},
        SplitCase{"CountNotANumber", QStringLiteral("x01") + kRecord, 0, VariablesSplit::Stop::Malformed,
                  QStringLiteral("x01") + kRecord},
        SplitCase{"NothingAtAll", QString(), 0, VariablesSplit::Stop::Malformed, {}},
        SplitCase{"OneDigit", QStringLiteral("0"), 0, VariablesSplit::Stop::Malformed, QStringLiteral("0")},
        SplitCase{"TwoDigits", QStringLiteral("00"), 0, VariablesSplit::Stop::Malformed,
                  QStringLiteral("00")},
        SplitCase{"NoneWithTextBehind", QStringLiteral("000X;Y"), 0, VariablesSplit::Stop::Malformed,
                  QStringLiteral("X;Y")},
        SplitCase{"NoneWithARecordBehind", QStringLiteral("000") + kRecord, 0,
                  VariablesSplit::Stop::Malformed, kRecord},
        SplitCase{"MoreRecordsThanCounted", QStringLiteral("001") + kRecord + kRecord, 0,
                  VariablesSplit::Stop::Malformed, kRecord},
        SplitCase{
            "FewerThanCounted", QStringLiteral("002") + kRecord, 0, VariablesSplit::Stop::Malformed, {}},
        SplitCase{"LengthNotANumber", QStringLiteral("002") + kRecord + QStringLiteral("00x5"), 0,
                  VariablesSplit::Stop::Malformed, QStringLiteral("00x5")},
        SplitCase{"LengthPastTheEnd", QStringLiteral("002") + kRecord + QStringLiteral("0099002B"), 0,
                  VariablesSplit::Stop::Malformed, QStringLiteral("0099002B")},
        // A record out of its own form takes no record either, the good one before it included.
        SplitCase{"RecordWithoutItsNumber", QStringLiteral("0010002AB"), 0, VariablesSplit::Stop::Malformed,
                  QStringLiteral("0002AB")},
        SplitCase{"NumberNotDigits", QStringLiteral("0010006ABC;XY"), 0, VariablesSplit::Stop::Malformed,
                  QStringLiteral("0006ABC;XY")},
        SplitCase{"RecordOfLengthZero", QStringLiteral("0010000"), 0, VariablesSplit::Stop::Malformed,
                  QStringLiteral("0000")},
        SplitCase{"NumberZero", QStringLiteral("001") + QStringLiteral("0047000") + kFields, 0,
                  VariablesSplit::Stop::Malformed, QStringLiteral("0047000") + kFields},
        SplitCase{"NumberAboveTen", QStringLiteral("001") + QStringLiteral("0047011") + kFields, 0,
                  VariablesSplit::Stop::Malformed, QStringLiteral("0047011") + kFields},
        SplitCase{"FieldMissing",
                  QStringLiteral("002") + kRecord + QStringLiteral("0045002") + kFields.chopped(2), 0,
                  VariablesSplit::Stop::Malformed, QStringLiteral("0045002") + kFields.chopped(2)},
        // Fields wider than the page could have set: a stray character inside the input source, a
        // length of three digits, a switch that is no digit, an output format of four digits.
        SplitCase{"InputSourceOfTwoDigits", QStringLiteral("001") + recordWith({{3, "22"}}), 0,
                  VariablesSplit::Stop::Malformed, recordWith({{3, "22"}})},
        SplitCase{"LengthOfThreeDigits", QStringLiteral("001") + recordWith({{8, "100"}}), 0,
                  VariablesSplit::Stop::Malformed, recordWith({{8, "100"}})},
        SplitCase{"SwitchNoDigit", QStringLiteral("001") + recordWith({{14, "x"}}), 0,
                  VariablesSplit::Stop::Malformed, recordWith({{14, "x"}})},
        SplitCase{"FormatOfFourDigits", QStringLiteral("001") + recordWith({{11, "1234"}}), 0,
                  VariablesSplit::Stop::Malformed, recordWith({{11, "1234"}})},
        SplitCase{"NegativeFormatAndLongestLength",
                  QStringLiteral("001") + recordWith({{8, "30"}, {11, "-12"}}),
                  1,
                  VariablesSplit::Stop::None,
                  {}},
        SplitCase{"FieldTooMany",
                  QStringLiteral("001") + QStringLiteral("0049001") + kFields + QStringLiteral(";0"), 0,
                  VariablesSplit::Stop::Malformed,
                  QStringLiteral("0049001") + kFields + QStringLiteral(";0")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VariablesImage, AStoredImageIsSplitPastItsLengthFieldAndTheReadsOwnNoneAsItStands)
{
    EXPECT_EQ(splitStoredVariables(QStringLiteral("0003000")).stop, VariablesSplit::Stop::None);
    EXPECT_EQ(splitStoredVariables(QStringLiteral("000")).stop, VariablesSplit::Stop::None);
    const VariablesSplit one = splitStoredVariables(buildVariablesImage({kRecord}));
    EXPECT_EQ(one.stop, VariablesSplit::Stop::None);
    EXPECT_EQ(one.records, QStringList{kRecord});
    // No other text of three characters or fewer is the program's own form of no variables.
    for (const char *stored : {"", "0", "00", "0000", "0004000X", "x0003000"}) {
        SCOPED_TRACE(stored);
        const VariablesSplit s = splitStoredVariables(QString::fromLatin1(stored));
        EXPECT_EQ(s.stop, VariablesSplit::Stop::Malformed);
        EXPECT_TRUE(s.records.isEmpty());
    }
}

TEST(VariablesImage, NulPaddingIsRemovedAndTheRecordLengthRecounted)
{
    const QString padded = QStringLiteral("0030001A;;;2;0;1;;1;2;2;") + nul(2) + QStringLiteral(";6;0;0;0");
    const VariablesSplit s = splitVariables(QStringLiteral("001") + padded);
    ASSERT_EQ(s.records.size(), 1);
    EXPECT_EQ(s.records.first(), QStringLiteral("0028001A;;;2;0;1;;1;2;2;;6;0;0;0"));
}

TEST(VariablesImage, ElevenRecordsGiveTheFirstTen)
{
    QString text = QStringLiteral("011");
    for (int i = 1; i <= 11; ++i)
        text += buildRecord(i, kFields.split(QLatin1Char(';')));
    const VariablesSplit s = splitVariables(text);
    EXPECT_EQ(s.records.size(), 10);
    EXPECT_EQ(s.stop, VariablesSplit::Stop::TooMany);
    EXPECT_EQ(s.rest, buildRecord(11, kFields.split(QLatin1Char(';'))));
    EXPECT_EQ(s.image.mid(4, 3), QStringLiteral("010"));
}

TEST(VariablesImage, EscapesCountAsTheIndicatorHoldsThem)
{
    const std::pair<const char *, int> cases[] = {{"\\013\\010", 2}, {"ABC", 3},    {"A\\1", 3}, {"\\01A", 4},
                                                  {"A\\", 2},        {"\\0123", 2}, {"", 0}};
    for (const auto &[text, length] : cases)
        EXPECT_EQ(effectiveLength(QString::fromLatin1(text)), length) << text;

    QString text = QStringLiteral("\\013");
    EXPECT_EQ(TakeLeft(text, 1), QStringLiteral("\\"));
    EXPECT_EQ(text, QStringLiteral("013"));
    EXPECT_EQ(TakeLeft(text, 9), QStringLiteral("013"));
    EXPECT_TRUE(text.isEmpty());
}

TEST(VariablesImage, TheDefaultValueAllowanceGrowsByThreePerEscape)
{
    EXPECT_EQ(defaultValueAllowance(QStringLiteral("\\013AB"), 3), 6);
    EXPECT_EQ(defaultValueAllowance(QStringLiteral("ABCD"), 3), 3);
    // fewer than three characters at the end still read as a number; a letter does not
    EXPECT_EQ(defaultValueAllowance(QStringLiteral("A\\12"), 2), 5);
    EXPECT_EQ(defaultValueAllowance(QStringLiteral("\\0x\\"), 2), 2);
}

TEST(VariablesImage, CuttingNeverSplitsAnEscape)
{
    EXPECT_EQ(cutToLength(QStringLiteral("ABCDEFGH"), 6), QStringLiteral("ABCDEF"));
    EXPECT_EQ(cutToLength(QStringLiteral("AB\\013"), 4), QStringLiteral("AB"));
    EXPECT_EQ(cutToLength(QStringLiteral("\\013\\010"), 5), QStringLiteral("\\013"));
    EXPECT_EQ(cutToLength(QStringLiteral("\\01A"), 3), QStringLiteral("\\01"));
    EXPECT_EQ(cutToLength(QStringLiteral("AB"), 6), QStringLiteral("AB"));
}

TEST(VariablesImage, TheWriteValueFillsTheDefaultAndSetsTheInputEnd)
{
    EXPECT_EQ(variableWriteValue(kRecord), QStringLiteral("001Art.1;Artikel;\\013\\010;2;0;1;;1;6;2;") +
                                               nul(6) + QStringLiteral(";6;0;0;0"));
    const std::tuple<const char *, QString> cases[] = {
        // maximum 6, default 12: four NULs
        {"0000001A;;;2;0;0;;1;6;2;12;6;0;0;0",
         QStringLiteral("001A;;;2;0;0;;1;6;2;12") + nul(4) + ";6;0;0;0"},
        // an escape counts one
        {"0000001A;;;2;0;0;;1;2;2;\\013;6;0;0;0",
         QStringLiteral("001A;;;2;0;0;;1;2;2;\\013") + nul(1) + ";6;0;0;0"},
        // input source 0 or 1: the input ends at the maximum length
        {"0000001A;;;0;0;0;;1;1;2;X;6;0;0;0", QStringLiteral("001A;;;0;0;1;;1;1;2;X;6;0;0;0")},
        // fewer fields: each followed by ";"
        {"0000003B;x;y", QStringLiteral("003B;x;y;")},
    };
    for (const auto &[record, value] : cases)
        EXPECT_EQ(variableWriteValue(QString::fromLatin1(record)), value) << record;
}

} // namespace
