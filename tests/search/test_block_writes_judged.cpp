// The command blocks as the indicator keeps them, written by the real program and its command blocks
// page against the simulator program (surtavel-sim with its control channel), over TCP and the
// pseudo-terminal: an entry without a name or without content stays on the page, in a save and in
// the indicator; under a closed seal a block whose declaration or value was not acknowledged is no
// written block (written again whole, or named with the entries the indicator lacks, the page keeping
// its blocks); an answer that takes back the read the page's blocks came from, in the middle of a
// sealed write, deletes nothing of the indicator's.
#include "core/images/CommandBlockImage.h"
#include "pages/common/MiddleDotEdit.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/RowsOnBothLines.h"

#include <QListWidget>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace block_writes_judged {

QStringList listed(IndicatorRun &r)
{
    QStringList names;
    const auto *list = r.page()->findChild<QListWidget *>(QStringLiteral("lstMakroName"));
    for (int i = 0; list && i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

QString heldBlocks(IndicatorRun &r)
{
    const auto values = r.indicator.state().values;
    return values.count(QStringLiteral("48")) ? values.at(QStringLiteral("48")) : QString();
}

// The entries of an answer of the blocks' memory (without their order): what the indicator holds, as
// the page takes it apart.
QStringList entriesOf(const QString &answer)
{
    QStringList entries;
    for (const images::BlockRow &row : images::parseBlockImage(images::storedFromAnswer(answer), false).rows)
        entries << row.name + QLatin1Char('|') + row.content;
    entries.sort();
    return entries;
}

QStringList entriesOfImage(const QVariant &image)
{
    QStringList entries;
    for (const images::BlockRow &row : images::parseBlockImage(image.toString(), false).rows)
        entries << row.name + QLatin1Char('|') + row.content;
    entries.sort();
    return entries;
}

// The values the write deleted, in order (the frame after each delete's declaration).
QStringList deletesIn(const QStringList &frames)
{
    QStringList deleted;
    for (qsizetype i = 0; i + 1 < frames.size(); ++i)
        if (frames[i].startsWith(QLatin1String("<KS0049")))
            deleted << frames[i + 1];
    return deleted;
}

QString savedBlocks()
{
    return state()
        .gconDB
        .scalar(
            QStringLiteral("SELECT konMakros FROM tblKon_Makros WHERE Fabrik_Nr = ? ORDER BY konDate DESC"),
            QStringLiteral("123456"))
        .toString();
}

const QString kTwelve = commandBlock(QStringLiteral("12"), QStringLiteral("A B"));

// ------------------------------------------------------------------ an entry of the indicator's own form

// Entries in the memory's form that no block of the page could be: no name (six NULs), no content,
// neither.
struct OwnFormEntry {
    const char *name;
    QString entry;
    QString deleted; // what its delete would send
};
const OwnFormEntry kOwnFormEntries[] = {
    {"BlockWithoutAName", commandBlock(QString(), QStringLiteral("C")), QString(6, QChar(0))},
    {"BlockWithoutContent", commandBlock(QStringLiteral("7"), QString()),
     QStringLiteral("7") + QString(5, QChar(0))},
    {"BlockWithNeither", commandBlock(QString(), QString()), QString(6, QChar(0))},
};

class EntryOfTheIndicatorsOwnForm : public ::testing::TestWithParam<RowOnLine> {};

// Mended: the page's image left such an entry out, a save stored one block, and a write with no edit
// deleted it by its name and never wrote it back. The page keeps it as read (in its list, its image
// and a save), the write leaves the indicator's where it is, and a configuration holding it writes it
// as read where the indicator has lost it.
TEST_P(EntryOfTheIndicatorsOwnForm, IsKeptByAReadWriteAndASave)
{
    const OwnFormEntry &row = kOwnFormEntries[GetParam().row];
    IndicatorRun r(1, "frmMakros", GetParam().line, {});
    ASSERT_TRUE(r.ready());
    const QString memory = QStringLiteral("02") + kTwelve + row.entry;
    r.set(QStringLiteral("48"), memory);
    r.run(Op::Read);
    ASSERT_TRUE(r.page()->knows(5));
    EXPECT_EQ(listed(r).size(), 2);
    EXPECT_EQ(entriesOfImage(r.page()->values().value(5)), entriesOf(memory));
    r.run(Op::Save);
    EXPECT_EQ(entriesOfImage(savedBlocks()), entriesOf(memory)) << savedBlocks().toStdString();

    // A write with no edit: the indicator keeps both, the other one never deleted.
    const qsizetype from = r.indicator.logLines().size();
    r.run(Op::Write);
    const QStringList frames = r.indicator.framesIn(from);
    SCOPED_TRACE(r.said().toStdString());
    SCOPED_TRACE("frames: " + printableFrame(frames.join(QLatin1Char(' '))).toStdString());
    ASSERT_TRUE(state().gblnOnline);
    EXPECT_FALSE(deletesIn(frames).contains(row.deleted));
    EXPECT_EQ(entriesOf(heldBlocks(r)), entriesOf(memory));
    EXPECT_TRUE(frames.contains(QStringLiteral("<KB14>")));
    EXPECT_EQ(listed(r).size(), 2);
    EXPECT_EQ(entriesOfImage(r.page()->values().value(5)), entriesOf(memory));
    EXPECT_FALSE(r.said().contains(QStringLiteral("Unzulässig")));

    // The configuration saved after the READ, opened and written to an indicator that holds another
    // block 12 alone: the entry goes as it was read.
    r.set(QStringLiteral("48"),
          QStringLiteral("01") + commandBlock(QStringLiteral("12"), QStringLiteral("Z")));
    r.run(Op::Load);
    EXPECT_EQ(listed(r).size(), 2);
    r.run(Op::Write);
    SCOPED_TRACE(r.said().toStdString());
    EXPECT_EQ(entriesOf(heldBlocks(r)), entriesOf(memory));
    EXPECT_EQ(listed(r).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Rows, EntryOfTheIndicatorsOwnForm,
                         ::testing::ValuesIn(rowsOnBothLines(std::size(kOwnFormEntries))),
                         rowOnLineName(kOwnFormEntries));

// ------------------------------------------------------------------ the sealed write judges every piece

// Seal closed. The page read 12 "A B", 7 "C" and 9 "D"; the indicator has since come to hold 12 "Z"
// and 5 "Q", none of them sealed. A block's declaration is refused or left unanswered, or its value is
// left unanswered: once (the write again takes it), or every time.
struct SealedPieceRow {
    const char *name;
    int model;
    const char *fault;  // the simulator's fault
    const char *block;  // the block it hits, as the page names it
    bool every = false; // the fault meets every write of the block
};
const SealedPieceRow kSealedPieceRows[] = {
    {"DeclarationRefusedModel1", 1, "refuse <KS00480009>#1", "12"},
    {"DeclarationRefusedModel2", 2, "refuse <KS00480009>#1", "12"},
    {"DeclarationRefusedModel4", 4, "refuse <KS00480009>#1", "12"},
    {"DeclarationUnansweredModel2", 2, "silence <KS00480009>#1", "12"},
    {"ValueUnansweredModel4", 4, "silence 7#1", "7"},
    {"DeclarationRefusedEveryTime", 1, "refuse <KS00480009>", "12", true},
};

class SealedWriteOfAPiece : public ::testing::TestWithParam<RowOnLine> {};

// Mended: under the closed seal a declaration answered otherwise than by its acknowledgement, or a value
// never answered, counted as written: the write went on, sent B14 and read back, and the user's block
// was gone from the indicator and from the page, with one block that named no block.
TEST_P(SealedWriteOfAPiece, IsWrittenAgainWholeOrNamedAndThePageKeepsItsBlocks)
{
    const SealedPieceRow &row = kSealedPieceRows[GetParam().row];
    IndicatorRun r(row.model, "frmMakros", GetParam().line, {"--seal", "closed"});
    ASSERT_TRUE(r.ready());
    const QString pages = QStringLiteral("03") + kTwelve +
                          commandBlock(QStringLiteral("7"), QStringLiteral("C")) +
                          commandBlock(QStringLiteral("9"), QStringLiteral("D"));
    r.set(QStringLiteral("48"), pages);
    r.set(QStringLiteral("113"), QStringLiteral("00"));
    r.run(Op::Read);
    ASSERT_EQ(listed(r), (QStringList{"12", "7", "9"}));
    const QVariant image = r.page()->values().value(5);
    r.set(QStringLiteral("48"), QStringLiteral("02") +
                                    commandBlock(QStringLiteral("12"), QStringLiteral("Z")) +
                                    commandBlock(QStringLiteral("5"), QStringLiteral("Q")));
    // A refusal waits up to its time-out, a silence three of the declaration's (a value's, one): the
    // 25 s of a block's write scaled down.
    link::setTimeOutScale(0.1);
    r.fault(QString::fromLatin1(row.fault));
    const qsizetype from = r.indicator.logLines().size();
    r.run(Op::Write);
    const QStringList frames = r.indicator.framesIn(from);
    const QString said = r.said();
    SCOPED_TRACE(said.toStdString());
    SCOPED_TRACE("frames: " + printableFrame(frames.join(QLatin1Char(' '))).toStdString());
    ASSERT_TRUE(state().gblnOnline);
    const QString block = QString::fromLatin1(row.block);
    // The page keeps its blocks: read back from an indicator that holds them all, or its own.
    EXPECT_EQ(listed(r), (QStringList{"12", "7", "9"}));
    EXPECT_EQ(entriesOfImage(r.page()->values().value(5)), entriesOfImage(image));
    EXPECT_TRUE(r.page()->knows(5));
    // Only the indicator's unsealed blocks were deleted, each once in each pass.
    for (const QString &deleted : deletesIn(frames))
        EXPECT_TRUE(deleted.startsWith(QLatin1String("12")) || deleted.startsWith(QLatin1String("5")) ||
                    deleted.startsWith(QLatin1String("7")) || deleted.startsWith(QLatin1String("9")))
            << printableFrame(deleted).toStdString();
    if (!row.every) {
        // Written again whole: the indicator holds the page's blocks, and the block names the one it
        // did not take the first time.
        EXPECT_EQ(printableFrame(heldBlocks(r)), printableFrame(pages));
        EXPECT_TRUE(said.contains(QStringLiteral("noch einmal ganz geschrieben")));
        EXPECT_TRUE(said.contains(QStringLiteral("gesendet war (%1)").arg(block)));
        EXPECT_TRUE(frames.contains(QStringLiteral("<KB14>")));
        EXPECT_TRUE(r.program->messages.messages.mid(r.messagesFrom).isEmpty())
            << r.program->messages.messages.join(QLatin1Char('\n')).toStdString();
        return;
    }
    // Refused again: the indicator lacks the block, and the page's block says which, the page keeping
    // it to be written again.
    EXPECT_EQ(entriesOf(heldBlocks(r)),
              entriesOf(QStringLiteral("02") + commandBlock(QStringLiteral("7"), QStringLiteral("C")) +
                        commandBlock(QStringLiteral("9"), QStringLiteral("D"))));
    EXPECT_TRUE(said.contains(QStringLiteral("nicht angenommen: %1.").arg(block)));
    r.indicator.command(QStringLiteral("faults clear"));
    r.run(Op::Write);
    EXPECT_EQ(entriesOf(heldBlocks(r)), entriesOf(pages));
}

INSTANTIATE_TEST_SUITE_P(Rows, SealedWriteOfAPiece,
                         ::testing::ValuesIn(rowsOnBothLines(std::size(kSealedPieceRows))),
                         rowOnLineName(kSealedPieceRows));

// ------------------------------------------------------------------ a read taken back in the write

class ReadTakenBackInASealedWrite : public ::testing::TestWithParam<Line> {};

// Sarvent, seal closed: the READ took block 12 (its sealed copies' read refused), and the user typed
// into it. In the WRITE the sealed copies' answer comes twice, the copy where the proof's own was due
// (held back until B50): an answer owed to no frame, which takes back the read the page's blocks came
// from. Mended: the write went on with no blocks, deleted the indicator's 12, sent B14 and read back.
// Blocks the page does not know are never written in place of the indicator's: nothing is deleted,
// and the page says why; the user's typed block stays on the page (not known).
TEST_P(ReadTakenBackInASealedWrite, DeletesNothingOfTheIndicators)
{
    IndicatorRun r(4, "frmMakros", GetParam(), {"--seal", "closed"});
    ASSERT_TRUE(r.ready());
    r.set(QStringLiteral("48"),
          QStringLiteral("01") + commandBlock(QStringLiteral("12"), QStringLiteral("A B"), true));
    r.fault(QStringLiteral("refuse <KL0113>#1"));
    r.run(Op::Read);
    auto *editor = r.page()->findChild<MiddleDotEdit *>(QStringLiteral("txtMakroDaten"));
    ASSERT_TRUE(editor && editor->isEnabled());
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("Art7"));
    const QString held = QStringLiteral("01") + kTwelve;
    r.set(QStringLiteral("48"), held);
    r.indicator.command(QStringLiteral("turnaround 30"));
    r.fault(QStringLiteral("twice 2:<KL0113>#1"));
    const qsizetype from = r.indicator.logLines().size();
    r.run(Op::Write);
    const QStringList frames = r.indicator.framesIn(from);
    SCOPED_TRACE(r.said().toStdString());
    SCOPED_TRACE("frames: " + printableFrame(frames.join(QLatin1Char(' '))).toStdString());
    // The indicator holds its own block, or the user's written in its place; never neither.
    const QString typed =
        QStringLiteral("01") + commandBlock(QStringLiteral("12"), QStringLiteral("Art7A B"));
    const QString now = heldBlocks(r);
    EXPECT_TRUE(now == held || entriesOf(now) == entriesOf(typed)) << printableFrame(now).toStdString();
    if (now == held) {
        // Taken back before the deletes: nothing deleted, nothing activated, and the page says why.
        EXPECT_TRUE(deletesIn(frames).isEmpty());
        EXPECT_FALSE(frames.contains(QStringLiteral("<KB14>")));
        EXPECT_FALSE(r.page()->knows(5));
        EXPECT_FALSE(r.page()->protocolText().isEmpty());
        // The user's typed block is not lost: the page keeps it beside the Null column, not known.
        const ValueKnowledge &known = std::as_const(*r.page()).knowledge();
        ASSERT_TRUE(known.knowsPart(5, 0));
        EXPECT_EQ(entriesOfImage(known.partValue(5, 0)), entriesOf(typed));
    } else {
        // Taken back once the deletes had begun: the page kept the user's blocks and wrote them.
        EXPECT_EQ(entriesOfImage(r.page()->values().value(5)), entriesOf(typed));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadTakenBackInASealedWrite, ::testing::Values(Line::Tcp, Line::Pty),
                         [](const ::testing::TestParamInfo<Line> &info) {
                             return std::string(info.param == Line::Tcp ? "Tcp" : "Pty");
                         });

} // namespace block_writes_judged
} // namespace sv::test
