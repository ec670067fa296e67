// The indicators by which something the program did not know once reached the indicator, the
// database or a box as if it were true, as table rows: the real program and its pages against the
// simulator program (surtavel-sim with its control channel), over TCP and the pseudo-terminal, at
// the pages' own time-outs. Each row ends with the indicator right or the parameter named in the
// protocol or the message, and nothing unproven standing on a page.
#include "core/images/VariablesImage.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/RowsOnBothLines.h"

#include <QCheckBox>
#include <QLineEdit>

namespace sv::test {
namespace {

using UnknownRow = IndicatorRow;

// A write of the weighing range page over values changed in the indicator, with the indicator's faults
// set after the page has read them.
void writeOverChangedValues(IndicatorRun &r, const QStringList &faults)
{
    r.run(Op::Read);
    const QStringList ids = r.writtenIds();
    const auto read = r.indicator.state().values;
    r.changeInIndicator(ids);
    for (const QString &f : faults)
        r.fault(f);
    r.run(Op::Write);
    std::map<QString, QString> wanted;
    for (const QString &id : ids)
        if (read.count(id))
            wanted[id] = read.at(id);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    r.expectRightOrNamed(wanted);
}

// A text memory the page has read, changed in the indicator; its clear is refused or unanswered: the
// memory ends as it was or as the page holds it, never the old entries with the new ones, and the
// protocol says so.
void clearFails(IndicatorRun &r, const QString &memory, const QString &pageImage, const QString &changed,
                const QString &fault)
{
    r.set(memory, pageImage);
    r.run(Op::Read);
    r.set(memory, changed);
    r.fault(fault);
    r.run(Op::Write);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    const auto after = r.indicator.state().values;
    const QString now = after.count(memory) ? after.at(memory) : QString();
    EXPECT_TRUE(now == changed || now == pageImage)
        << "memory " << memory.toStdString() << " holds \"" << printableFrame(now).toStdString() << "\"";
    if (now == changed) {
        EXPECT_FALSE(r.page()->protocolText().isEmpty());
    }
}

// The variables page does not know the indicator's variables (their read failed or was withdrawn);
// the user acts on the page, then writes it: the indicator keeps its variables, nothing clears them.
void variablesUnknown(IndicatorRun &r, const QString &fault,
                      const std::function<void(IndicatorRun &)> &userAction)
{
    const QString variables = QStringLiteral("002") + variableRecord(1, QStringLiteral("Art.1")) +
                              variableRecord(2, QStringLiteral("Kunde"));
    r.set(QStringLiteral("45"), variables);
    r.indicator.command(QStringLiteral("turnaround 60"));
    r.fault(fault);
    r.run(Op::Read);
    r.indicator.command(QStringLiteral("turnaround 0"));
    r.indicator.command(QStringLiteral("faults clear"));
    userAction(r);
    const qsizetype from = r.indicator.logLines().size();
    r.run(Op::Write);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    EXPECT_EQ(r.indicator.state().values.at(QStringLiteral("45")), variables);
    EXPECT_FALSE(r.indicator.framesIn(from).contains(QStringLiteral("<KS00460000>")));
    EXPECT_FALSE(r.page()->protocolText().isEmpty());
}

void clickAutoQuery(IndicatorRun &r)
{
    r.run(Op::AutoQuery);
}

void typeAName(IndicatorRun &r)
{
    r.program->typedInto = QStringLiteral("txtVarName");
    r.program->typed = QStringLiteral("Neu");
    r.run(Op::Type);
}

// Quintor's printer page: the data line (190, 198, 199) is not known after the read; its write, or a
// write-all, leaves the indicator's own.
void dataLineUnknown(IndicatorRun &r, const QString &fault, Op write)
{
    r.set(QStringLiteral("190"), QStringLiteral("002"));
    r.set(QStringLiteral("198"), QStringLiteral("12"));
    r.set(QStringLiteral("199"), QStringLiteral("7"));
    r.fault(fault);
    r.run(Op::Read);
    r.indicator.command(QStringLiteral("faults clear"));
    r.run(write);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    r.expectRightOrNamed({{"190", "002"}, {"198", "12"}, {"199", "7"}});
}

const UnknownRow kUnknownRows[] = {
    {"RefusalSentTwiceBeforeTheNextDeclaration",
     2,
     "frmWBEinstellungen",
     {"--turnaround", "250"},
     [](IndicatorRun &r) {
         writeOverChangedValues(r, {"refuse <KS0035#1", "twice 100:<KS0035#1"});
     }},
    {"DeclarationAcknowledgedOutOfOrderAfterThreeTimeOuts",
     2,
     "frmWBEinstellungen",
     {},
     [](IndicatorRun &r) { writeOverChangedValues(r, {"detached 7000:<KS0160#1"}); }},
    {"DeclarationAcknowledgementSplitAroundAnotherAnswer",
     2,
     "frmWBEinstellungen",
     {},
     [](IndicatorRun &r) { writeOverChangedValues(r, {"split-with 400:<KS0160#1=<KS>"}); }},
    {"ScriptDeclarationAcknowledgedOutOfOrderAfterThreeTimeOuts",
     2,
     "frmSchnittstellen",
     {},
     [](IndicatorRun &r) {
         writeTheScript(r, QStringLiteral("SKRIPT 1"), ScriptAcknowledgement::AfterTheTimeOuts,
                        {"detached 7000:<Ks58>#1"});
     }},
    {"DeclarationAcknowledgedAfterThreeTimeOutsEveryTime",
     2,
     "frmWBEinstellungen",
     {},
     [](IndicatorRun &r) { writeOverChangedValues(r, {"late 6500:<KS0008"}); }},
    {"CopiedAnswerEqualToTheFactoryNumbersKnownAnswer",
     2,
     "frmWBJustage",
     {"--factory", "777"},
     [](IndicatorRun &r) {
         r.set(QStringLiteral("129"), QStringLiteral("777"));
         r.program->messages.answers = {MsgAnswer::Ok};
         r.run(Op::ReadAll);
         const QStringList forms = transferPages();
         const ProgramState undisturbed = captureProgram(forms);
         r.indicator.command(QStringLiteral("turnaround 20"));
         r.fault(QStringLiteral("twice 10:<KL0024>"));
         r.run(Op::ReadAll);
         r.expectNothingUnprovenStands(undisturbed, forms);
     }},
    {"LineLostInAReadAfterACopiedAnswer",
     2,
     "frmWBEinstellungen",
     {},
     [](IndicatorRun &r) {
         r.run(Op::Read);
         const ProgramState undisturbed = captureProgram({QStringLiteral("frmWBEinstellungen")});
         r.indicator.command(QStringLiteral("turnaround 20"));
         r.fault(QStringLiteral("twice 10:<KL0008#1"));
         r.fault(QStringLiteral("drop <KL0160#1"));
         r.run(Op::Read);
         EXPECT_FALSE(state().gblnOnline);
         r.expectNothingUnprovenStands(undisturbed, {QStringLiteral("frmWBEinstellungen")});
         // Leaving the program keeps no unproven value in the working copy.
         r.program->window->SaveWorkingCopy();
         const auto row = storedRow(QStringLiteral("tblKon_WBEinstellungen"), RowWorkingCopy,
                                    SqlDateFormat(RowSpecialDate()));
         ASSERT_TRUE(row.has_value());
         for (const ParamDefinition &p : r.page()->definition().params) {
             const QVariant wanted =
                 undisturbed.at(QStringLiteral("frmWBEinstellungen")).values.value(p.column);
             EXPECT_TRUE(isNull(row->value(p.column)) || sameValue(row->value(p.column), wanted))
                 << "the working copy's column " << p.column << " holds "
                 << shown(row->value(p.column)).toStdString();
         }
     }},
    {"CopiedAnswerBeforeTheMemoryBudgetDecides",
     2,
     "frmVariablen",
     {},
     [](IndicatorRun &r) {
         QString variables = QStringLiteral("005");
         for (int i = 1; i <= 5; ++i)
             variables += variableRecord(i, QStringLiteral("Art.%1").arg(i));
         r.set(QStringLiteral("41"), QStringLiteral("00"));
         r.set(QStringLiteral("48"), QStringLiteral("00"));
         r.set(QStringLiteral("43"),
               QStringLiteral("01") + memoryEntry(QStringLiteral("101") + QString(2900, QLatin1Char('F'))));
         r.set(QStringLiteral("45"), variables);
         r.run(Op::Read);
         r.set(QStringLiteral("45"), QStringLiteral("000"));
         r.indicator.command(QStringLiteral("turnaround 20"));
         r.fault(QStringLiteral("twice 10:<KL0048>#1"));
         r.run(Op::Write);
         SCOPED_TRACE("frames: " + r.frames().toStdString());
         // Five variables do not fit beside the footer texts: nothing is cleared or written, or (the
         // budget's reads withdrawn) nothing is decided.
         EXPECT_EQ(r.indicator.state().values.at(QStringLiteral("45")), QStringLiteral("000"));
     }},
    {"ScriptDeclarationAcknowledgedTwice",
     2,
     "frmSchnittstellen",
     {},
     [](IndicatorRun &r) {
         writeTheScript(r, QStringLiteral("SKRIPT 1"), ScriptAcknowledgement::Came, {"twice 5:<Ks58>#1"});
     }},
    {"QuintorDataLineLengthFieldNoNumberThenWrite",
     3,
     "frmDruckEinstellungen",
     {},
     [](IndicatorRun &r) { dataLineUnknown(r, QStringLiteral("reply <KL0198>#1=<KLxx0102>"), Op::Write); }},
    {"QuintorDataLineWithdrawnThenWriteAll",
     3,
     "frmDruckEinstellungen",
     {},
     [](IndicatorRun &r) {
         r.program->messages.answers = {MsgAnswer::Ok};
         dataLineUnknown(r, QStringLiteral("stray <KL0073>#1=#y"), Op::WriteAll);
     }},
    {"HeaderTextsClearRefused",
     2,
     "frmKopfFusstexte",
     {},
     [](IndicatorRun &r) {
         clearFails(r, QStringLiteral("41"), QStringLiteral("01") + memoryEntry(QStringLiteral("103Kopf")),
                    QStringLiteral("01") + memoryEntry(QStringLiteral("1027")),
                    QStringLiteral("refuse <KS0042#1"));
     }},
    {"FooterTextsClearUnanswered",
     2,
     "frmKopfFusstexte",
     {},
     [](IndicatorRun &r) {
         clearFails(r, QStringLiteral("43"), QStringLiteral("01") + memoryEntry(QStringLiteral("101Fuss")),
                    QStringLiteral("01") + memoryEntry(QStringLiteral("1017")),
                    QStringLiteral("silence <KS0044#1"));
     }},
    {"VariablesClearRefused",
     2,
     "frmVariablen",
     {},
     [](IndicatorRun &r) {
         clearFails(r, QStringLiteral("45"),
                    QStringLiteral("001") + variableRecord(1, QStringLiteral("Art.1")),
                    QStringLiteral("001") + variableRecord(1, QStringLiteral("Kunde")),
                    QStringLiteral("refuse <KS0046#1"));
     }},
    {"VariablesReadFailedThenAutoQuery",
     2,
     "frmVariablen",
     {},
     [](IndicatorRun &r) { variablesUnknown(r, QStringLiteral("refuse <KL0045#1"), clickAutoQuery); }},
    {"VariablesWithdrawnThenANameTyped",
     2,
     "frmVariablen",
     {},
     [](IndicatorRun &r) { variablesUnknown(r, QStringLiteral("twice 10:<KL0045#1"), typeAName); }},
};

class NothingUnknownStands : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(NothingUnknownStands, EndsRightOrNamed)
{
    const UnknownRow &row = kUnknownRows[GetParam().row];
    IndicatorRun run(row.model, row.form, GetParam().line, row.arguments);
    ASSERT_TRUE(run.ready());
    row.body(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, NothingUnknownStands,
                         ::testing::ValuesIn(rowsOnBothLines(std::size(kUnknownRows))),
                         rowOnLineName(kUnknownRows));

} // namespace
} // namespace sv::test
