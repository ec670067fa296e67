// The indicator's text memories whole, and the page keeping what it knew, as table rows: the real
// program and its pages against the simulator program (surtavel-sim with its control channel), over
// TCP and the pseudo-terminal. A record out of its own form leaves the memory unknown (from the line
// and from a stored image); a write's own read of the sealed copies is what the page keeps of them; a
// memory whose pieces did not all go in as sent is written again whole, or named; a lost line or a
// stray refusal in a write costs the page none of its entries, and the lost line's message names the
// memories it left cleared. Costs are judged by the time the program slept, not the wall clock.
#include "core/images/CommandBlockImage.h"
#include "core/images/ImageText.h"
#include "core/images/VariablesImage.h"
#include "pages/common/MiddleDotEdit.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/RowsOnBothLines.h"

#include <QAbstractButton>
#include <QListWidget>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace memories_whole {

const QString kTwoVariables = QStringLiteral("002") + variableRecord(1, QStringLiteral("Art.1")) +
                              variableRecord(2, QStringLiteral("Kunde"));
const QString kTwoBlocks = QStringLiteral("02") + commandBlock(QStringLiteral("12"), QStringLiteral("A B")) +
                           commandBlock(QStringLiteral("7"), QStringLiteral("C"));

// The frames the indicator took in from the log line `from` on.
QStringList framesSince(IndicatorRun &r, qsizetype from)
{
    return r.indicator.framesIn(from);
}

bool anyStartsWith(const QStringList &frames, const QString &head)
{
    return std::any_of(frames.begin(), frames.end(), [&](const QString &f) { return f.startsWith(head); });
}

QString held(IndicatorRun &r, const QString &id)
{
    const auto values = r.indicator.state().values;
    return values.count(id) ? values.at(id) : QString();
}

// Connects again after a lost line: over the serial line to the simulator's fresh terminal.
bool reconnect(IndicatorRun &r, Line line)
{
    if (line == Line::Pty)
        r.program->useIndicatorAt(r.indicator.newPty());
    return r.program->connect();
}

// The blocks of an image, as the page takes them apart.
images::BlockTable blocksOf(const QString &image, bool copies)
{
    return images::parseBlockImage(image, copies).rows;
}

// ------------------------------------------------------------------ records out of their form

// Answers to the variables' read whose count and lengths agree, but one record of which is no
// variable: no number, a number that is no number, a record of length zero.
struct MalformedRecord {
    const char *name;
    const char *content; // what the read's answer holds past its length field
};
const MalformedRecord kMalformedRecords[] = {
    {"RecordWithoutItsNumber", "0010002AB"},
    {"NumberNotDigits", "0010006ABC;XY"},
    {"RecordOfLengthZero", "0010000"},
};

enum class Source { Line, StoredImage };

struct MalformedCase {
    int record;
    Source source;
    Line line;
};

std::vector<MalformedCase> malformedCases()
{
    std::vector<MalformedCase> cases;
    for (int i = 0; i < int(std::size(kMalformedRecords)); ++i)
        for (Source source : {Source::Line, Source::StoredImage})
            for (Line line : {Line::Tcp, Line::Pty})
                cases.push_back({i, source, line});
    return cases;
}

class RecordOutOfForm : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RecordOutOfForm, LeavesTheVariablesUnknownAndTheIndicatorsStanding)
{
    // Mended: the page took the record as a variable, and the write cleared the indicator's two and
    // wrote the garbage in their place.
    const MalformedCase &c = GetParam();
    const QString content = QString::fromLatin1(kMalformedRecords[c.record].content);
    IndicatorRun r(1, "frmVariablen", c.line, {});
    ASSERT_TRUE(r.ready());
    r.set(QStringLiteral("45"), kTwoVariables);
    if (c.source == Source::Line) {
        r.fault(QStringLiteral("reply <KL0045>#1=<KL%1%2>")
                    .arg(content.size(), 4, 10, QLatin1Char('0'))
                    .arg(content));
        r.run(Op::Read);
    } else {
        // A configuration saved from a good read, its image then out of form in the store.
        r.run(Op::Read);
        r.run(Op::Save);
        state().gconDB.run(QStringLiteral("UPDATE tblKon_Variablen SET konVariablen = ? WHERE Fabrik_Nr = ?"),
                           images::digits(content.size(), 4) + content, QStringLiteral("123456"));
        r.run(Op::Load);
    }
    ASSERT_TRUE(state().gblnOnline);
    EXPECT_TRUE(link::isNullValue(r.page()->values().value(5)) || !r.page()->knows(5));
    EXPECT_EQ(r.page()->findChild<QListWidget *>(QStringLiteral("lstVariablen"))->count(), 0);
    EXPECT_TRUE(r.said().contains(QStringLiteral("felerhaft"))) << r.said().toStdString();

    const qsizetype from = r.indicator.logLines().size();
    r.run(Op::Write);
    SCOPED_TRACE("frames: " + framesSince(r, from).join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(held(r, QStringLiteral("45")), kTwoVariables);
    EXPECT_FALSE(anyStartsWith(framesSince(r, from), QStringLiteral("<KS0046")));
    EXPECT_FALSE(anyStartsWith(framesSince(r, from), QStringLiteral("<KS0045")));
    EXPECT_FALSE(r.page()->protocolText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rows, RecordOutOfForm, ::testing::ValuesIn(malformedCases()),
                         [](const ::testing::TestParamInfo<MalformedCase> &info) {
                             const MalformedCase &c = info.param;
                             return std::string(kMalformedRecords[c.record].name) +
                                    (c.source == Source::Line ? "Read" : "Stored") +
                                    (c.line == Line::Tcp ? "Tcp" : "Pty");
                         });

// ------------------------------------------------------------------ a piece's declaration answered wrongly

// The indicator answers the declaration of an entry written after the memory's clear (a command
// block's after the deletes, or a delete's) with a wrong answer, once or every time.
struct WrongAnswerRow {
    const char *name;
    int model;
    const char *form;
    const char *memory;    // the memory whose entry it is
    const char *entry;     // how the entry's declaration begins
    const char *reply;     // what the indicator answers it
    double timeOutSeconds; // the declaration's time-out
    // Every declaration of the memory's entries, also when the memory is written again: the two
    // entries' four declarations take the wrong answer.
    bool everyTime = false;
    int wrongAnswers() const { return everyTime ? 4 : 1; }
};

const WrongAnswerRow kWrongAnswerRows[] = {
    {"HeaderTextAcknowledgement", 1, "frmKopfFusstexte", "41", "<KS0041", "<KS>", 15},
    {"FooterTextRefusal", 1, "frmKopfFusstexte", "43", "<KS0043", "<KS?>", 15},
    {"VariableAcknowledgement", 1, "frmVariablen", "45", "<KS0045", "<KS>", 15},
    {"VariableRefusal", 1, "frmVariablen", "45", "<KS0045", "<KS?>", 15},
    {"CommandBlockAcknowledgement", 1, "frmMakros", "48", "<KS0048", "<KS>", 25},
    {"CommandBlockDeleteAcknowledgement", 1, "frmMakros", "48", "<KS0049", "<KS>", 15},
    {"VariableAcknowledgementEveryTime", 1, "frmVariablen", "45", "<KS0045", "<KS>", 15, true},
};

// The memories of the row's page, each holding entries.
void seedMemories(IndicatorRun &r)
{
    r.set(QStringLiteral("41"), QStringLiteral("01") + memoryEntry(QStringLiteral("103Kopf")));
    r.set(QStringLiteral("43"), QStringLiteral("01") + memoryEntry(QStringLiteral("101Fuss")));
    r.set(QStringLiteral("45"), kTwoVariables);
    r.set(QStringLiteral("48"), kTwoBlocks);
}

class WrongAnswerToAPiece : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(WrongAnswerToAPiece, CostsOneTimeOutAndLeavesTheMemoryWholeOrNamed)
{
    // Mended: the memory ended without the entry and nothing named it but "Unzulässiger Wert"; a "<KS>"
    // cost three time-outs (45 s for a text memory, 75 s for a command block, twice over).
    const WrongAnswerRow &row = kWrongAnswerRows[GetParam().row];
    IndicatorRun r(row.model, row.form, GetParam().line, {});
    ASSERT_TRUE(r.ready());
    seedMemories(r);
    const QString memory = QString::fromLatin1(row.memory);
    // A slowed run: the row that meets the wrong answer every time waits for it four times.
    if (row.everyTime)
        link::setTimeOutScale(0.1);
    const double timeOutMs = row.timeOutSeconds * 1000 * (row.everyTime ? 0.1 : 1);
    r.run(Op::Read);
    // What an undisturbed write leaves in the indicator, and what it costs.
    SleepClock undisturbed;
    r.run(Op::Write);
    const qint64 undisturbedMs = undisturbed.sleptMs();
    const QString written = held(r, memory);
    ASSERT_FALSE(r.said().contains(QStringLiteral("Unzulässig"))) << r.said().toStdString();

    const qsizetype from = r.indicator.logLines().size();
    r.fault(QStringLiteral("reply %1%2=%3")
                .arg(QLatin1String(row.entry), row.everyTime ? QString() : QStringLiteral("#1"),
                     QLatin1String(row.reply)));
    SleepClock disturbed;
    r.run(Op::Write);
    const qint64 disturbedMs = disturbed.sleptMs();
    r.indicator.command(QStringLiteral("faults clear"));
    const QString said = r.said();
    SCOPED_TRACE(said.toStdString());
    SCOPED_TRACE("frames: " + framesSince(r, from).join(QLatin1Char(' ')).toStdString());
    EXPECT_TRUE(state().gblnOnline);
    // One time-out and a question for each wrong answer, and at most one whole write more: never the
    // three time-outs a declaration without any answer may take.
    EXPECT_LT(disturbedMs - undisturbedMs, row.wrongAnswers() * timeOutMs * 1.5 + undisturbedMs);
    const QString now = held(r, memory);
    if (QLatin1String(row.entry) == QLatin1String("<KS0049")) {
        // A delete the indicator did not take leaves its block beside the page's: named by the delete.
        EXPECT_TRUE(now == written || said.contains(QStringLiteral("Befehlsblock löschen")))
            << printableFrame(now).toStdString();
        return;
    }
    if (!row.everyTime) {
        // Written again whole: the memory holds the page's entries, and the block says so.
        EXPECT_EQ(printableFrame(now), printableFrame(written));
        EXPECT_TRUE(said.contains(QStringLiteral("noch einmal ganz geschrieben")));
        return;
    }
    // Not taken the second time either: the memory lacks them, and the block and the one message
    // name it as written in part, perhaps holding a piece of a frame.
    EXPECT_EQ(now, QStringLiteral("000"));
    EXPECT_TRUE(said.contains(QStringLiteral("Variable 1, Variable 2"))) << "the entries it lacks";
    EXPECT_TRUE(namesAFramePiece(said));
    EXPECT_FALSE(r.program->messages.messages.filter(QStringLiteral("Variablen")).isEmpty())
        << r.program->messages.messages.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, WrongAnswerToAPiece,
                         ::testing::ValuesIn(rowsOnBothLines(std::size(kWrongAnswerRows))),
                         rowOnLineName(kWrongAnswerRows));

// ------------------------------------------------------------------ what a failure costs

struct LineRow {
    const char *name;
    int model;
    const char *form;
    QStringList arguments;
    std::function<void(IndicatorRun &, Line)> body;
};

// The command blocks page has read 12 and 7; the indicator has lost 7 meanwhile, and the line drops
// at 7's declaration or its value: the page keeps both blocks, reads nothing back on the dead line,
// names the memory in its block and in the lost line's message, and a write again restores both.
void blocksLineDropped(IndicatorRun &r, Line line, const QString &fault)
{
    r.set(QStringLiteral("48"), kTwoBlocks);
    r.run(Op::Read);
    const QVariant image = r.page()->values().value(5);
    ASSERT_EQ(blocksOf(image.toString(), false).size(), 2u);
    r.set(QStringLiteral("48"),
          QStringLiteral("01") + commandBlock(QStringLiteral("12"), QStringLiteral("A B")));
    r.fault(fault);
    r.run(Op::Write);
    const QString said = r.said();
    SCOPED_TRACE(said.toStdString());
    ASSERT_FALSE(state().gblnOnline);
    EXPECT_EQ(r.page()->values().value(5), image);
    EXPECT_TRUE(r.page()->knows(5));
    EXPECT_EQ(r.page()->findChild<QListWidget *>(QStringLiteral("lstMakroName"))->count(), 2);
    EXPECT_TRUE(said.contains(QStringLiteral("nachdem das Löschen dieses Speichers gesendet war")));
    const QStringList lost = r.program->messages.messages.filter(QStringLiteral("nicht aber diese Speicher"));
    ASSERT_EQ(lost.size(), 1) << r.program->messages.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lost.first().contains(QStringLiteral("Befehlsblöcke")));

    r.indicator.command(QStringLiteral("faults clear"));
    ASSERT_TRUE(reconnect(r, line));
    r.run(Op::Write);
    EXPECT_EQ(printableFrame(held(r, QStringLiteral("48"))), printableFrame(kTwoBlocks));
}

// A write that is stopped after a memory's clear by a lost line: the message names the memory.
void lineDroppedAfterTheClear(IndicatorRun &r, const QString &fault, const QStringList &memories)
{
    seedMemories(r);
    r.run(Op::Read);
    r.fault(fault);
    r.run(Op::Write);
    ASSERT_FALSE(state().gblnOnline);
    const QStringList lost = r.program->messages.messages.filter(QStringLiteral("nicht aber diese Speicher"));
    ASSERT_EQ(lost.size(), 1) << r.program->messages.messages.join(QLatin1Char('\n')).toStdString();
    for (const QString &memory : memories)
        EXPECT_TRUE(lost.first().contains(memory)) << lost.first().toStdString();
    EXPECT_FALSE(lost.first().contains(QStringLiteral("übertragen waren, sind unverändert.")));
}

// Seal open, block 12 sealed with its copy; READ; WRITE, whose read-back of the sealed copies fails
// (`fault`): the copies the page knew stay in its column, known (not Null, so a save keeps them); the
// page's block is the one the indicator holds now, and the protocol names the failed read.
void copiesReadBackFailed(IndicatorRun &r, const QString &fault)
{
    const QString blocks =
        QStringLiteral("01") + commandBlock(QStringLiteral("12"), QStringLiteral("A B"), true);
    r.set(QStringLiteral("48"), blocks);
    r.set(QStringLiteral("113"),
          QStringLiteral("01") +
              memoryEntry(QStringLiteral("12") + QString(4, QChar(0)) + QStringLiteral("A B")));
    r.run(Op::Read);
    ASSERT_TRUE(r.page()->knows(6));
    const QVariant copies = r.page()->values().value(6);
    ASSERT_EQ(blocksOf(copies.toString(), true).size(), 1u);
    const qsizetype from = r.indicator.logLines().size();
    r.fault(fault);
    r.run(Op::Write);
    const QString said = r.said();
    SCOPED_TRACE(said.toStdString());
    ASSERT_TRUE(state().gblnOnline);
    // The read-back ran: the blocks went in and were read, the copies' read failed.
    const QStringList frames = framesSince(r, from);
    ASSERT_TRUE(frames.contains(QStringLiteral("<KB14>")));
    ASSERT_EQ(frames.filter(QStringLiteral("<KL0113>")).size(), 1)
        << frames.join(QLatin1Char(' ')).toStdString();
    const images::BlockTable written =
        blocksOf(images::storedFromAnswer(held(r, QStringLiteral("48"))), false);
    ASSERT_EQ(written.size(), 1u);
    // The page keeps the blocks it wrote, or holds what the read-back proved: block 12 either way.
    EXPECT_TRUE(r.page()->knows(5));
    const images::BlockTable shown = blocksOf(r.page()->values().value(5).toString(), false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().name.trimmed(), written.front().name.trimmed());
    EXPECT_EQ(shown.front().content, written.front().content);
    EXPECT_EQ(r.page()->findChild<QListWidget *>(QStringLiteral("lstMakroName"))->count(), 1);
    EXPECT_EQ(r.page()->values().value(6), copies);
    EXPECT_TRUE(r.page()->knows(6));
    EXPECT_TRUE(said.contains(QStringLiteral("Parameter-Lesen"))) << said.toStdString();
}

const LineRow kLineRows[] = {
    {"CommandBlocksLineDroppedAtTheLastDeclaration",
     1,
     "frmMakros",
     {},
     [](IndicatorRun &r, Line line) { blocksLineDropped(r, line, QStringLiteral("drop <KS00480007>#1")); }},
    {"CommandBlocksLineDroppedAtTheLastValue",
     1,
     "frmMakros",
     {},
     [](IndicatorRun &r, Line line) { blocksLineDropped(r, line, QStringLiteral("drop 7#1")); }},
    {"VariablesLineDroppedAtTheFirstVariable",
     1,
     "frmVariablen",
     {},
     [](IndicatorRun &r, Line) {
         lineDroppedAfterTheClear(r, QStringLiteral("drop <KS0045#1"), {QStringLiteral("Variablen")});
     }},
    {"PrintTextsLineDroppedAtTheFirstHeaderText",
     1,
     "frmKopfFusstexte",
     {},
     [](IndicatorRun &r, Line) {
         lineDroppedAfterTheClear(r, QStringLiteral("drop <KS0041#1"),
                                  {QStringLiteral("Kopftexte"), QStringLiteral("Fusstexte")});
     }},
    // The clear's acknowledgement with a refusal behind it, owed to no frame, takes back the read the
    // variables came from: the page keeps them, the user's new one too, and a write again brings all
    // three into the indicator. The refusal takes back the read's identification too, and with it
    // every answer the line proves its step by: the memory's count asked after the clear cannot be
    // proven, so the page does not say the memory holds its entries still (a count nothing proves
    // may be an earlier read's answer come late), but that whether it is cleared is not known, and
    // the message names the memory as perhaps having lost entries.
    {"VariablesClearAnsweredWithAStrayRefusal",
     1,
     "frmVariablen",
     {},
     [](IndicatorRun &r, Line) {
         r.set(QStringLiteral("45"), kTwoVariables);
         r.run(Op::Read);
         r.page()->findChild<QAbstractButton *>(QStringLiteral("cmdNeu"))->click();
         const QVariant image = r.page()->values().value(5);
         ASSERT_EQ(images::splitStoredVariables(image.toString()).records.size(), 3);
         r.fault(QStringLiteral("reply <KS00460000>#1=<KS><KS?>"));
         r.run(Op::Write);
         SCOPED_TRACE(r.said().toStdString());
         ASSERT_TRUE(state().gblnOnline);
         EXPECT_EQ(r.page()->values().value(5), image);
         EXPECT_TRUE(r.page()->knows(5));
         EXPECT_EQ(r.page()->findChild<QListWidget *>(QStringLiteral("lstVariablen"))->count(), 3);
         // The indicator did not clear: it holds its two; the block says the clear is not known.
         EXPECT_EQ(held(r, QStringLiteral("45")), kTwoVariables);
         EXPECT_TRUE(r.said().contains(QStringLiteral("ob er gelöscht ist, ist nicht bekannt")));
         EXPECT_FALSE(r.said().contains(QStringLiteral("nicht gelöscht")));
         const QStringList lost = r.program->messages.messages.filter(QStringLiteral("womöglich Einträge"));
         ASSERT_EQ(lost.size(), 1) << r.program->messages.messages.join(QLatin1Char('\n')).toStdString();
         EXPECT_TRUE(lost.first().contains(QStringLiteral("Variablen")));
         r.run(Op::Write);
         const images::VariablesSplit now = images::splitVariables(held(r, QStringLiteral("45")));
         EXPECT_EQ(now.records.size(), 3);
         EXPECT_EQ(now.image, images::splitStoredVariables(image.toString()).image);
     }},
    // Seal closed, block 12 sealed with its copy; the copies' read refused in the READ; the user types
    // into 12, whose change the indicator refuses: the conflict picture shows, and the page keeps the
    // copies the write read itself (never "no sealed copies"), and a save stores them.
    {"SealedCopiesReadByTheWriteAfterARefusedRead",
     1,
     "frmMakros",
     {"--seal", "closed", "--refuse-block", "12"},
     [](IndicatorRun &r, Line) {
         const QString copies =
             QStringLiteral("01") +
             memoryEntry(QStringLiteral("12") + QString(4, QChar(0)) + QStringLiteral("A B"));
         r.set(QStringLiteral("48"),
               QStringLiteral("01") + commandBlock(QStringLiteral("12"), QStringLiteral("A B"), true));
         r.set(QStringLiteral("113"), copies);
         r.fault(QStringLiteral("refuse <KL0113>#1"));
         r.run(Op::Read);
         ASSERT_FALSE(r.page()->knows(6));
         auto *editor = r.page()->findChild<MiddleDotEdit *>(QStringLiteral("txtMakroDaten"));
         ASSERT_TRUE(editor && editor->isEnabled());
         editor->setFocus();
         QTest::keyClicks(editor, QStringLiteral("X"));
         r.run(Op::Write);
         SCOPED_TRACE(r.said().toStdString());
         ASSERT_TRUE(state().gblnOnline);
         const images::BlockTable indicators = blocksOf(images::storedFromAnswer(copies), true);
         ASSERT_EQ(indicators.size(), 1u);
         EXPECT_TRUE(r.page()->knows(6));
         const QString column = r.page()->values().value(6).toString();
         EXPECT_EQ(blocksOf(column, true), indicators) << column.toStdString();
         r.run(Op::Save);
         const QString stored = state()
                                    .gconDB
                                    .scalar(QStringLiteral("SELECT konCopyMakros FROM tblKon_Makros WHERE "
                                                           "Fabrik_Nr = ? ORDER BY konDate DESC"),
                                            QStringLiteral("123456"))
                                    .toString();
         EXPECT_EQ(blocksOf(stored, true), indicators) << stored.toStdString();
     }},
    {"CommandBlocksCopiesReadBackRefused",
     1,
     "frmMakros",
     {},
     [](IndicatorRun &r, Line) { copiesReadBackFailed(r, QStringLiteral("refuse <KL0113>#1")); }},
    {"CommandBlocksCopiesReadBackWithStrayBytes",
     1,
     "frmMakros",
     {},
     [](IndicatorRun &r, Line) { copiesReadBackFailed(r, QStringLiteral("stray <KL0113>#1=XY")); }},
    // The write's read-back proved the blocks; the next write's first answer comes with another
    // answer in its middle, owed to no frame, which takes back the read-back's reads: the page keeps
    // the blocks it wrote (not Null), and that write brings both back into the indicator, which has
    // lost 7 meanwhile.
    {"CommandBlocksReadBackTakenBackByALaterAnswer",
     1,
     "frmMakros",
     {},
     [](IndicatorRun &r, Line) {
         r.set(QStringLiteral("48"), kTwoBlocks);
         r.run(Op::Read);
         const QVariant image = r.page()->values().value(5);
         ASSERT_EQ(blocksOf(image.toString(), false).size(), 2u);
         r.run(Op::Write);
         ASSERT_TRUE(state().gblnOnline);
         ASSERT_EQ(r.page()->values().value(5), image);
         r.set(QStringLiteral("48"),
               QStringLiteral("01") + commandBlock(QStringLiteral("12"), QStringLiteral("A B")));
         const qsizetype from = r.indicator.logLines().size();
         r.fault(QStringLiteral("split-with 3:<KB43>#1=<KL0006123456>"));
         r.run(Op::Write);
         const QString said = r.said();
         SCOPED_TRACE(said.toStdString());
         SCOPED_TRACE("frames: " + framesSince(r, from).join(QLatin1Char(' ')).toStdString());
         ASSERT_TRUE(state().gblnOnline);
         EXPECT_EQ(r.page()->values().value(5), image);
         EXPECT_TRUE(r.page()->knows(5));
         EXPECT_EQ(r.page()->findChild<QListWidget *>(QStringLiteral("lstMakroName"))->count(), 2);
         EXPECT_EQ(printableFrame(held(r, QStringLiteral("48"))), printableFrame(kTwoBlocks));
     }},
    // A read the indicator refuses ends at the refusal, a complete answer: not at its 20 s time-out.
    {"VariablesReadRefusedEndsAtTheRefusal",
     1,
     "frmVariablen",
     {},
     [](IndicatorRun &r, Line) {
         r.fault(QStringLiteral("refuse <KL0045>#1"));
         SleepClock slept;
         r.run(Op::Read);
         EXPECT_LT(slept.sleptMs(), 10000);
         EXPECT_FALSE(r.page()->knows(5));
     }},
};

class WhatAFailureCosts : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(WhatAFailureCosts, ThePageKeepsWhatItKnewAndTheMessageNamesTheMemory)
{
    const LineRow &row = kLineRows[GetParam().row];
    IndicatorRun r(row.model, row.form, GetParam().line, row.arguments);
    ASSERT_TRUE(r.ready());
    row.body(r, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Rows, WhatAFailureCosts, ::testing::ValuesIn(rowsOnBothLines(std::size(kLineRows))),
                         rowOnLineName(kLineRows));

} // namespace memories_whole
} // namespace sv::test
