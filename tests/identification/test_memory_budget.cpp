// The memory budget: the check before a write against the sizes the simulated indicator reports,
// and the free bytes while editing with the command-block editor's limits.
#include "core/Identification.h"
#include "core/MemoryBudget.h"
#include "tests/identification/IdentFixture.h"

namespace sv::test {
namespace {

QString area(const char *count, int filler)
{
    return QString::fromLatin1(count) + QString(filler, QLatin1Char('x'));
}

QString warning(const char *capacity, const char *used, const char *free, const char *needed)
{
    return QStringLiteral("Zu wenig Geräte-Speicher!: Speicherkapazität:\t%1 Bytes\r\nBelegter Speicher:\t%2 "
                          "Bytes\r\nFreier Speicher:\t%3 Bytes\r\nSpeicherbedarf:\t%4 Bytes")
        .arg(QLatin1String(capacity), QLatin1String(used), QLatin1String(free), QLatin1String(needed));
}

struct CheckCase {
    const char *name;
    int model;
    int kind;
    // What the indicator holds: command blocks, variables, header texts, footer texts.
    QString blocks, variables, header, footer;
    QVariant size1, size2, size3, size4;
    bool fits;
    QString box;       // empty: none
    QStringList reads; // the frames sent
};

const QStringList kTextReads{"<KL0048>", "<KL0045>"};
const QStringList kVariableReads{"<KL0048>", "<KL0041>", "<KL0043>"};

class CheckMemory : public ::testing::TestWithParam<CheckCase>, public IdentFixture {
protected:
    void SetUp() override { setUpLink(Line::Tcp, GetParam().model); }
    void TearDown() override { tearDownLink(); }
};

TEST_P(CheckMemory, RefusesWhatDoesNotFit)
{
    const CheckCase &c = GetParam();
    sim->setValue("48", c.blocks);
    sim->setValue("45", c.variables);
    sim->setValue("41", c.header);
    sim->setValue("43", c.footer);

    EXPECT_EQ(CheckDeviceMemory(c.kind, c.size1, c.size2, c.size3, c.size4), c.fits);

    EXPECT_EQ(host.messages, c.box.isEmpty() ? QStringList{} : QStringList{c.box});
    EXPECT_EQ(sim->framesIn(), c.reads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckMemory,
    ::testing::Values(
        // used 3 + 120 + 5 + 300 = 428, needed 1998 + 10 (the empty footer does not count)
        CheckCase{"TextsFit", 1, 0, area("03", 120), area("005", 300), "", "", 2000, 10, 2, 0, true, "",
                  kTextReads},
        // used 295 + 1200 + 1005 = 2500, needed 6 x 10 + 530 + 10 = 600
        CheckCase{"VariablesDoNotFit", 1, 1, area("05", 290), "", area("10", 1190), area("05", 1000), 533, 10,
                  0, 0, false, warning("3000", "2500", "0500", "0600"), kVariableReads},
        // a command-block answer of two characters holds nothing; zero left over fits
        CheckCase{"ExactlyFull", 2, 0, "05", "", "", "", 3002, 0, 2, 0, true, "", kTextReads},
        CheckCase{"OneByteOver", 4, 0, "05", "", "", "", 3003, 0, 2, 0, false,
                  warning("3000", "0000", "3000", "3001"), kTextReads},
        // an indicator fuller than its memory: 99 + 3100 bytes of command blocks
        CheckCase{"AlreadyOverFull", 1, 0, area("99", 3100), "", "", "", 2, 0, 2, 0, false,
                  warning("3000", "3199", "-0199", "0000"), kTextReads},
        // Quintor: 500 bytes for both texts, nothing read from the indicator
        CheckCase{"QuintorTextsFit", 3, 0, "", "", "", "", 100, 5, 60, 2, true, "", {}},
        CheckCase{"QuintorTextsDoNotFit",
                  3,
                  0,
                  "",
                  "",
                  "",
                  "",
                  600,
                  0,
                  2,
                  0,
                  false,
                  warning("0500", "0000", "0500", "0598"),
                  {}},
        CheckCase{"QuintorVariablesAlwaysFit", 3, 1, "", "", "", "", 9999, 999, 0, 0, true, "", {}},
        CheckCase{"ImageLengthNotANumber", 1, 0, "", "", "", "", "ab", 0, 2, 0, false, "Type mismatch",
                  kTextReads},
        CheckCase{"AnswerCountNotANumber",
                  1,
                  1,
                  "x5yyyy",
                  "",
                  "",
                  "",
                  10,
                  1,
                  0,
                  0,
                  false,
                  "Type mismatch",
                  {"<KL0048>"}},
        CheckCase{"SizeBeyond16Bits", 2, 1, "", "", "", "", 40000, 1, 0, 0, false, "Overflow",
                  kVariableReads}),
    [](const auto &info) { return std::string(info.param.name); });

// A copy of the command blocks' answer puts the line one answer behind: the header texts' read takes
// the command blocks' small answer, and on those answers a nearly full memory would seem to have room.
// The budget decides only once the line has proven its step: the proof withdraws the reads, they are
// asked again, and the memory is found too full.
class CheckMemoryProven : public ::testing::TestWithParam<Line>, public IdentFixture {
protected:
    void SetUp() override
    {
        setUpLink(GetParam(), 1, [](sim::Config &c) { c.turnaroundMs = 5; });
        ASSERT_TRUE(IdentifyIndicator());
    }
    void TearDown() override { tearDownLink(); }
};

TEST_P(CheckMemoryProven, DecidesOnProvenAnswersOnly)
{
    sim->setValue("48", "05");
    sim->setValue("41", area("10", 2700));
    sim->setValue("43", "");
    sim->addFault(sim::Fault{sim::Fault::Twice, "<KL0048>", 2, {}, 1});
    sim->clearLog();

    // Needs 6 x 10 + 530 + 10 = 600 of the 3000 - 2710 = 290 left.
    EXPECT_FALSE(CheckDeviceMemory(1, 533, 10, 0, 0));
    EXPECT_EQ(host.messages, QStringList{warning("3000", "2710", "0290", "0600")});
    // Read twice, each time followed by a known-answer question of another kind. On a slow machine
    // the copy comes with the command blocks' own answer: the line sees it there and asks that read
    // again, and the header texts are read once, on a line in step.
    const QStringList frames = sim->framesIn();
    const bool caughtAtTheCopy =
        frames.mid(0, frames.indexOf(QStringLiteral("<KL0041>"))).count(QStringLiteral("<KL0048>")) > 1;
    EXPECT_EQ(frames.count(QStringLiteral("<KL0041>")), caughtAtTheCopy ? 1 : 2)
        << frames.join(' ').toStdString();
}

// Mended: a read of the memory in use that the indicator refuses counted 0, so a nearly full memory
// seemed to have room and the write cleared the indicator's entries to store only part of the new ones.
// Over a line such a read leaves the size unknown: a box, and nothing is written.
TEST_P(CheckMemoryProven, ARefusedReadDecidesNothing)
{
    sim->setValue("48", "05");
    sim->setValue("41", area("10", 2700));
    sim->addFault(sim::Fault{sim::Fault::Refuse, "<KL0041>", 0, {}, 2});
    sim->clearLog();

    EXPECT_FALSE(CheckDeviceMemory(1, 533, 10, 0, 0));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().contains(QStringLiteral("nicht beantwortet")))
        << host.messages.first().toStdString();
    // Asked once more after the line proved its step; refused again, the sizes after it are not asked.
    EXPECT_EQ(sim->framesIn().count(QStringLiteral("<KL0041>")), 2)
        << sim->framesIn().join(' ').toStdString();
    EXPECT_FALSE(sim->framesIn().contains(QStringLiteral("<KL0043>")));
}

INSTANTIATE_TEST_SUITE_P(Lines, CheckMemoryProven, ::testing::Values(Line::Tcp, Line::Pty),
                         [](const auto &info) { return std::string(lineName(info.param)); });

TEST(CheckMemoryOffline, FailedReadsCountNothing)
{
    // No line at all: every read fails and the page's own data are all that count.
    HeadlessUiHost host;
    setUiHost(&host);
    resetSharedState();
    state().gintIndicatorID = 1;
    EXPECT_TRUE(CheckDeviceMemory(0, 3002, 0, 2, 0));
    EXPECT_FALSE(CheckDeviceMemory(1, 3000, 1, 0, 0));
    EXPECT_EQ(host.messages.size(), 1);
    setUiHost(nullptr);
}

// The command-block page as the budget sees it.
struct FakeBlockPage : CommandBlockEditor {
    bool active = true;
    int length = 40;
    int names = 3;
    int maxLength = -1;
    int newEnabled = -1; // -1: not touched
    bool isActiveWindow() const override { return active; }
    int editorTextLength() const override { return length; }
    void setEditorMaxLength(int l) override { maxLength = l; }
    int blockNameCount() const override { return names; }
    void setNewBlockEnabled(bool e) override { newEnabled = e ? 1 : 0; }
};

class FreeMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        resetAreaMemory();
        setUiHost(&host);
        setCommandBlockEditor(&page);
    }
    void TearDown() override
    {
        setCommandBlockEditor(nullptr);
        setUiHost(nullptr);
    }
    QVariant update(int kind, QVariant s1, QVariant s2, QVariant s3 = 0, QVariant s4 = 0)
    {
        return UpdateFreeMemory(kind, s1, s2, s3, s4);
    }
    HeadlessUiHost host;
    FakeBlockPage page;
};

TEST_F(FreeMemory, SharedPoolCombinesWhatEachPageReportedLast)
{
    state().gintIndicatorID = 2;
    EXPECT_EQ(update(0, 100, 3, 50, 2).toInt(), 3000 - 151);
    EXPECT_EQ(update(1, 203, 10).toInt(), 3000 - 151 - 270);
    EXPECT_EQ(update(2, 502, 4).toInt(), 3000 - 151 - 270 - 504);
    // The texts page reports again: only its own share changes.
    EXPECT_EQ(update(0, 2, 0, 2, 0).toInt(), 3000 - 270 - 504);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(FreeMemory, QuintorCountsHeaderFooterAndBlocksApart)
{
    state().gintIndicatorID = 3;
    page.active = false;
    EXPECT_EQ(update(0, 100, 5).toInt(), 250 - 63);
    EXPECT_EQ(update(1, 0, 0, 60, 2).toInt(), 250 - 44);
    EXPECT_EQ(update(2, 500, 10).toInt(), 1800 - 388);
    EXPECT_TRUE(update(3, 500, 10).isNull());
    EXPECT_EQ(areaMemory()[0].toInt(), 44);
    state().gintIndicatorID = 5;
    EXPECT_TRUE(update(0, 100, 5).isNull());
}

TEST_F(FreeMemory, SizeThatIsNoNumberBecomesZeroForTheCaller)
{
    state().gintIndicatorID = 1;
    QVariant s1 = 102, s2 = 2, s3 = "abc", s4 = QVariant();
    EXPECT_EQ(UpdateFreeMemory(0, s1, s2, s3, s4).toInt(), 3000 - (100 + 2 - 2));
    EXPECT_EQ(s3, QVariant(0));
    EXPECT_EQ(s4, QVariant(0));
    EXPECT_EQ(s1, QVariant(102));
}

TEST_F(FreeMemory, VariablesBeyond16BitsReportTheOverflow)
{
    state().gintIndicatorID = 4;
    EXPECT_TRUE(update(1, 40000, 1).isNull());
    EXPECT_EQ(host.messages, QStringList{"6\r\nOverflow"});
}

// The new-block button: at most ten blocks, and a threshold of free bytes.
struct BlockCase {
    const char *name;
    int model;
    int names;
    int imageLength; // with no blocks counted: free = capacity - (imageLength - 2)
    int free;
    bool newEnabled;
};

class BlockEditor : public FreeMemory, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockEditor, IsLimitedToTheFreeBytes)
{
    const BlockCase &c = GetParam();
    state().gintIndicatorID = c.model;
    page.names = c.names;
    EXPECT_EQ(update(2, c.imageLength, 0).toInt(), c.free);
    EXPECT_EQ(page.newEnabled, c.newEnabled ? 1 : 0);
    // Never below what the editor holds, even when the memory is over-full.
    EXPECT_EQ(page.maxLength, page.length + std::max(c.free, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockEditor,
                         ::testing::Values(BlockCase{"TenBlocks", 4, 10, 1002, 2000, false},
                                           BlockCase{"NineBlocksNothingFree", 4, 9, 3002, 0, false},
                                           BlockCase{"NineBlocksOneFree", 4, 9, 3001, 1, true},
                                           BlockCase{"QuintorTwoFree", 3, 2, 1800, 2, false},
                                           BlockCase{"QuintorThreeFree", 3, 2, 1799, 3, true},
                                           BlockCase{"OverFull", 1, 2, 3012, -10, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FreeMemory, OtherPagesLeaveTheBlockEditorAlone)
{
    // The header/footer page is active; the command-block page is loaded behind it.
    state().gintIndicatorID = 1;
    page.active = false;
    update(0, 100, 2, 2, 0);
    EXPECT_EQ(page.maxLength, -1);
    EXPECT_EQ(page.newEnabled, -1);
    // Quintor's text kinds never touch it, active or not.
    state().gintIndicatorID = 3;
    page.active = true;
    update(0, 100, 2);
    EXPECT_EQ(page.newEnabled, -1);
}

} // namespace
} // namespace sv::test
