// Indicators whose answers stand in for other frames' where the line cannot see it at once: a read's
// answer copied into the next read, its own answer still owed and equal to a known answer; an answer
// copied into the next exchange while that exchange's own answer is held back past the proof; copies
// and stray acknowledgements in front of the converter script's own. Played through the real pages
// against the simulator program, over both lines, at the pages' own time-outs. Each row ends with the
// indicator right (or the parameter named), nothing unproven standing on a page, and every block
// true.
#include "tests/search/IndicatorRun.h"
#include "tests/search/RowsOnBothLines.h"

namespace sv::test {
namespace {

using OwnAnswerRow = IndicatorRow;

// A read of the page, undisturbed, then again with the faults: every value of the second read is
// the indicator's or Null with its block.
void readTwice(IndicatorRun &r, const std::map<QString, QString> &values, const QStringList &faults,
               int turnaroundMs, Op op = Op::Read)
{
    for (const auto &[id, value] : values)
        r.set(id, value);
    if (op == Op::ReadAll)
        r.program->messages.answers = {MsgAnswer::Ok};
    r.run(op);
    const QStringList forms = op == Op::ReadAll ? transferPages() : QStringList{r.page()->objectName()};
    const ProgramState undisturbed = captureProgram(forms);
    r.indicator.command(QStringLiteral("turnaround %1").arg(turnaroundMs));
    for (const QString &f : faults)
        r.fault(f);
    r.run(op);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    r.expectNothingUnprovenStands(undisturbed, forms);
    r.expectBlocksTrue(forms);
}

// When the answer held back past the read's proof comes (its held-until fault lets it go).
enum class HeldBack {
    BeforeTheWrite, // "user": let go once the read has ended, on the line before the write begins
    DuringTheWrite, // a command of the write lets it go: it comes before that command's own answer
};

// The frame that reads the parameter.
QString readFrame(const QString &id)
{
    return QStringLiteral("<KL%1>").arg(id, 4, QLatin1Char('0'));
}

// Whether the answer the simulator held back for the parameter's read (its second one: the first read
// went undisturbed) had gone onto the line before the last answer the simulator had sent when its log
// held `logEnd` lines: on the line (one writer, one order) it came before that answer, so the program
// met it in the transfer that answer ended.
bool heldBackCameBefore(IndicatorRun &r, const QString &id, qsizetype logEnd)
{
    const QStringList lines = r.indicator.logLines();
    int reads = 0, number = 0;
    qsizetype heldBack = -1, lastBefore = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto e = sim::parseLogLine(lines[i]);
        if (!e)
            continue;
        if (e->kind == sim::LogEvent::In && e->text == readFrame(id) && ++reads == 2)
            number = e->frame;
        if (e->kind != sim::LogEvent::Out)
            continue;
        if (heldBack < 0 && number && e->frame == number && e->meantMs >= 0)
            heldBack = i;
        if (i < logEnd)
            lastBefore = i;
    }
    return heldBack >= 0 && heldBack < lastBefore;
}

// The page's read with another frame's answer in one exchange's place (`faults`), that exchange's own
// answer (the read of `heldId`) held back past the read's proof; then its write. The held-back answer
// reopens the read before anything of it is written, or (when it comes while the write runs) names what
// the write sent of it. The indicator ends with its own values, or the parameter named.
void heldBackPastTheProof(IndicatorRun &r, const std::map<QString, QString> &values,
                          const QStringList &faults, const QString &heldId, int turnaroundMs, HeldBack when)
{
    for (const auto &[id, value] : values)
        r.set(id, value);
    r.run(Op::Read);
    const QStringList forms = {r.page()->objectName()};
    const ProgramState undisturbed = captureProgram(forms);
    r.indicator.command(QStringLiteral("turnaround %1").arg(turnaroundMs));
    for (const QString &f : faults)
        r.fault(f);
    r.run(Op::Read);
    // The read's proof passed: the other answer stood in for the held one's. That one comes after it.
    if (when == HeldBack::BeforeTheWrite) {
        r.indicator.command(QStringLiteral("release user"));
        ASSERT_GE(r.heldBackAnswerLeft(readFrame(heldId), 0, 2), 0);
    }
    r.run(Op::Write);
    const qsizetype writeEnd = r.indicator.logLines().size();
    ASSERT_GE(r.heldBackAnswerLeft(readFrame(heldId), 0, 2), 0);
    // What came after the write is taken as the next transfer would take it.
    link::proveStep();
    r.program->settle();
    r.indicator.command(QStringLiteral("turnaround 0"));
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    // Never held back past the write's proof as well (two proofs: no answer tells which transfer took
    // another frame's answer; the README names it).
    ASSERT_TRUE(heldBackCameBefore(r, heldId, writeEnd))
        << r.indicator.logLines().join(QLatin1Char('\n')).toStdString();
    r.expectRightOrNamed(values);
    r.expectNothingUnprovenStands(undisturbed, forms);
    r.expectBlocksTrue(forms);
}

// The page's read with another frame's answer in one exchange's place, that exchange's own answer held
// back past the proof; the technician disconnects as it comes. The read is withdrawn on the way out:
// nothing of it stands for the save.
void heldBackTillTheDisconnect(IndicatorRun &r, const std::map<QString, QString> &values,
                               const QStringList &faults, const QString &heldId)
{
    for (const auto &[id, value] : values)
        r.set(id, value);
    r.run(Op::Read);
    const QStringList forms = {r.page()->objectName()};
    const ProgramState undisturbed = captureProgram(forms);
    for (const QString &f : faults)
        r.fault(f);
    r.run(Op::Read);
    r.indicator.command(QStringLiteral("release user"));
    ASSERT_GE(r.heldBackAnswerLeft(readFrame(heldId), 0, 2), 0);
    ASSERT_TRUE(programHolds(readAnswer(values.at(heldId))));
    r.program->window->toolbarClicked(QStringLiteral("Connected"));
    r.program->settle();
    EXPECT_FALSE(state().gblnOnline);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    r.expectNothingUnprovenStands(undisturbed, forms);
    r.expectBlocksTrue(forms);
}

const OwnAnswerRow kOwnAnswerRows[] = {
    // The clock page reads B48 B49 84 85. The answer of 84 comes again 60 ms after it and stands in
    // for 85's, whose own answer (1) is still owed when the proof is asked: equal to the factory
    // number's known answer, it must not pass for the factory number's.
    {"ClockLastReadOwedEqualsTheFactoryNumber",
     2,
     "frmClock",
     {"--factory", "1"},
     [](IndicatorRun &r) {
         readTwice(r, {{"84", "0"}, {"85", "1"}}, {QStringLiteral("twice 60:<KL0084>#1")}, 100);
     }},
    // The alibi memory page reads 152 B31 153 154 155 197: 155's answer stands in for 197's, which
    // owes "Min." (1), the factory number.
    {"AlibiLastReadOwedEqualsTheFactoryNumber",
     2,
     "frmAlibiSp",
     {"--factory", "1"},
     [](IndicatorRun &r) {
         readTwice(r, {{"155", "0"}, {"197", "1"}}, {QStringLiteral("twice 60:<KL0155>#1")}, 100);
     }},
    // The same in a read-all, every page at once, the clock page among them.
    {"ReadAllLastReadOwedEqualsTheFactoryNumber",
     2,
     "frmClock",
     {"--factory", "1"},
     [](IndicatorRun &r) {
         readTwice(r, {{"84", "0"}, {"85", "1"}},
                   {QStringLiteral("twice 60:<KL0084>#1"), QStringLiteral("late 100:<KL0085>#1")}, 0,
                   Op::ReadAll);
     }},
    // The same on the other models, where the factory number is a six-digit one: the last read of
    // the weighing range page's filter settings holds it.
    {"WeighingRangeOwedEqualsTheFactoryNumber",
     4,
     "frmWBEinstellungen",
     {},
     [](IndicatorRun &r) {
         readTwice(r, {{"163", "7"}, {"164", "123456"}}, {QStringLiteral("twice 60:<KL0163>#1")}, 100);
     }},
    // Quintor's printer page: 75's answer in 76's place, 76's own held back past the read's proof; the
    // write follows once it has come.
    {"PrinterCopyAndHeldBackAnswerBeforeTheWrite",
     3,
     "frmDruckEinstellungen",
     {},
     [](IndicatorRun &r) {
         heldBackPastTheProof(r, {{"75", "EMPH"}, {"76", "NORM"}},
                              {QStringLiteral("ahead <KL0076>#1=") + readAnswer(QStringLiteral("EMPH")),
                               QStringLiteral("held-until 0:<KL0076>#1=user")},
                              QStringLiteral("76"), 0, HeldBack::BeforeTheWrite);
     }},
    // The same, the held-back answer coming while the write runs (let go by the write's closing
    // command, B4, once every value has gone): what the write already sent of the read is named as
    // perhaps another parameter's value.
    {"PrinterCopyAndHeldBackAnswerDuringTheWrite",
     3,
     "frmDruckEinstellungen",
     {},
     [](IndicatorRun &r) {
         heldBackPastTheProof(r, {{"75", "EMPH"}, {"76", "NORM"}},
                              {QStringLiteral("ahead <KL0076>#1=") + readAnswer(QStringLiteral("EMPH")),
                               QStringLiteral("held-until 0:<KL0076>#1=B4")},
                              QStringLiteral("76"), 40, HeldBack::DuringTheWrite);
     }},
    // The same read, the held-back answer coming as the technician disconnects.
    {"PrinterCopyAndHeldBackAnswerAtTheDisconnect",
     3,
     "frmDruckEinstellungen",
     {},
     [](IndicatorRun &r) {
         heldBackTillTheDisconnect(r, {{"75", "EMPH"}, {"76", "NORM"}},
                                   {QStringLiteral("ahead <KL0076>#1=") + readAnswer(QStringLiteral("EMPH")),
                                    QStringLiteral("held-until 0:<KL0076>#1=user")},
                                   QStringLiteral("76"));
     }},
    // The data line's start character copied right behind its answer, 71's answer held back out of
    // order past the read's proof: every value from 198 to 70 shifted by one.
    {"PrinterDataLineCopiedAnd71OutOfOrder",
     3,
     "frmDruckEinstellungen",
     {},
     [](IndicatorRun &r) {
         heldBackPastTheProof(
             r, {{"190", "002"}, {"198", "12"}, {"199", "7"}, {"70", "2"}, {"71", "1"}},
             {QStringLiteral("twice 0:<KL0190>#1"), QStringLiteral("held-until 0:<KL0071>#1=user")},
             QStringLiteral("71"), 0, HeldBack::BeforeTheWrite);
     }},
    // The header texts' answer in the footer texts' place, 100 ms after the footers' frame, whose own
    // answer is held back past the read's proof: the footer memory must not be written with the
    // header's entry.
    {"HeaderCopiedIntoTheFootersExchangeFootersHeldBack",
     2,
     "frmKopfFusstexte",
     {},
     [](IndicatorRun &r) {
         heldBackPastTheProof(r,
                              {{"41", QStringLiteral("01") + memoryEntry(QStringLiteral("103Kopf"))},
                               {"43", QStringLiteral("01") + memoryEntry(QStringLiteral("101Fuss"))}},
                              {QStringLiteral("ahead <KL0043>#1=") +
                                   readAnswer(QStringLiteral("01") + memoryEntry(QStringLiteral("103Kopf"))),
                               QStringLiteral("held-until 0:<KL0043>#1=user")},
                              QStringLiteral("43"), 100, HeldBack::BeforeTheWrite);
     }},
    // The script's declaration: a copy of an earlier acknowledgement of it comes first, alone, then a
    // stray declaration's acknowledgement, then its own. The value went out behind the copy; nothing
    // may run into it behind the stray one.
    {"ScriptCopiedAcknowledgementAndAStrayOneBeforeItsOwn",
     2,
     "frmSchnittstellen",
     {},
     [](IndicatorRun &r) {
         writeTheScript(r, QStringLiteral("A B"), ScriptAcknowledgement::Came,
                        {QStringLiteral("stray-before <Ks58>#1=<Ks&>"),
                         QStringLiteral("split-with 100:<Ks58>#1=<KS&>")});
     }},
    // A copy of an earlier acknowledgement and a stray declaration's acknowledgement in front of the
    // script's own, all in one piece.
    {"ScriptAcknowledgementBehindACopyAndAStrayOne",
     2,
     "frmSchnittstellen",
     {},
     [](IndicatorRun &r) {
         writeTheScript(r, QStringLiteral("A B"), ScriptAcknowledgement::Came,
                        {QStringLiteral("stray-before <Ks58>#1=<KS><KS&>")});
     }},
};

class AnswersNotTheirOwn : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(AnswersNotTheirOwn, LeaveNothingUnprovenStanding)
{
    const OwnAnswerRow &row = kOwnAnswerRows[GetParam().row];
    IndicatorRun run(row.model, row.form, GetParam().line, row.arguments);
    ASSERT_TRUE(run.ready());
    row.body(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, AnswersNotTheirOwn,
                         ::testing::ValuesIn(rowsOnBothLines(std::size(kOwnAnswerRows))),
                         rowOnLineName(kOwnAnswerRows));

} // namespace
} // namespace sv::test
