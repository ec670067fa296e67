// Answers the indicator owes no frame, as a technician meets them: one held back past its read's proof
// that comes only in a wait that looks at nothing (B0's, behind the converter script), a clear
// acknowledged twice or with a stray acknowledgement beside it, a declaration answered with the value's
// acknowledgement. Such an answer counts wherever it comes, and it reopens only what it can have stood
// for: an acknowledgement no read, a read's answer no acknowledgement. Played through the real pages
// against the simulator program, over both lines, at the pages' own time-outs; judged by what the
// indicator took, what the page knows and what its protocol says.
#include "pages/interfaces/SSTParameters.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/RowsOnBothLines.h"

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace extra_answers {

// The wording of a block that says the line was lost.
bool namesALostLine(const QString &text)
{
    return text.contains(QStringLiteral("Verbindung ging verloren")) ||
           text.contains(QStringLiteral("line was lost"));
}

// The interface page read with 38's answer in 39's place, 39's own held back until the write's second
// B0, the one that ends the converter script: it comes in that control byte's wait, after the write sent
// 39 from the copy. The write names what it sent of the read as perhaps another
// parameter's value; the indicator ends with its own values, or the parameter named.
void heldBackIntoTheScriptsB0(IndicatorRun &r)
{
    r.indicator.command(QStringLiteral("answer B47 1"));
    r.indicator.command(QStringLiteral("answer B55 A%20B"));
    const std::map<QString, QString> values = {{"38", "1"}, {"39", "0"}};
    for (const auto &[id, value] : values)
        r.set(id, value);
    r.run(Op::Read);
    const QStringList forms = {r.page()->objectName()};
    const ProgramState undisturbed = captureProgram(forms);
    r.fault(QStringLiteral("ahead <KL0039>#1=") + readAnswer(values.at(QStringLiteral("38"))));
    r.fault(QStringLiteral("held-until 100:<KL0039>#1=B0#2"));
    r.run(Op::Read);
    const ParamDefinition *p39 = r.page()->definition().paramForAddress(QStringLiteral("39"));
    ASSERT_NE(p39, nullptr);
    ASSERT_EQ(r.page()->values().value(p39->column).toString(), QStringLiteral("1"))
        << "38's answer did not stand in for 39's";
    r.run(Op::Write);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    SCOPED_TRACE("said: " + r.said().toStdString());
    // The held-back answer came in the wait of the B0 behind the script (a B0 of an identification may
    // follow it: one that a withdrawal of device data starts).
    const QStringList lines = r.indicator.logLines();
    bool cameInB0 = false;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        cameInB0 = cameInB0 || (lines[i].endsWith(QLatin1String(" in: {27}")) &&
                                lines[i + 1].endsWith(QLatin1String(" out: <KL00010>")));
    ASSERT_TRUE(cameInB0) << lines.join(QLatin1Char('\n')).toStdString();
    // 39 went out from the copy before the answer came: named, in its block and in one message.
    const auto held = r.indicator.state();
    if (held.values.at(QStringLiteral("39")) != QLatin1String("0")) {
        EXPECT_TRUE(r.ledger.otherValueNamed(QStringLiteral("39")));
    }
    r.expectRightOrNamed(values);
    r.expectNothingUnprovenStands(undisturbed, forms);
    r.expectBlocksTrue(forms);
}

// A text page read, then written with one clear's acknowledgement disturbed as `faults` make it (an
// undisturbed read and write before show what the indicator holds after the page's write). The extra
// acknowledgement reopens no read: the page still knows its memories, the clear proven by the
// memory's count gets its entries, every memory holds what the undisturbed write left, and no block
// says the line was lost.
void clearAcknowledgedOtherwise(IndicatorRun &r, const std::map<QString, QString> &memories,
                                const QStringList &faults)
{
    for (const auto &[id, image] : memories)
        r.set(id, image);
    r.run(Op::Read);
    r.run(Op::Write);
    const auto written = r.indicator.state();
    r.run(Op::Read);
    const QStringList forms = {r.page()->objectName()};
    const ProgramState read = captureProgram(forms);
    for (const QString &f : faults)
        r.fault(f);
    r.run(Op::Write);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    SCOPED_TRACE("said: " + r.said().toStdString());
    EXPECT_FALSE(state().gblnLineLost);
    EXPECT_FALSE(namesALostLine(r.said()));
    const auto held = r.indicator.state();
    for (const auto &[id, image] : memories) {
        EXPECT_EQ(printableFrame(held.values.at(id)), printableFrame(written.values.at(id)))
            << "memory " << id.toStdString();
        const ParamDefinition *p = r.page()->definition().paramForAddress(id);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(r.page()->knows(p->column)) << "memory " << id.toStdString() << " no longer known";
        EXPECT_TRUE(
            sameValue(r.page()->values().value(p->column), read.at(forms.first()).values.value(p->column)))
            << "memory " << id.toStdString();
    }
    EXPECT_TRUE(r.ledger.otherValues.isEmpty());
}

// The page read, every parameter it writes changed in the indicator, then written while the
// indicator answers one declaration with the value's acknowledgement where the declaration's is due.
// That acknowledgement reopens no read: the write goes on, every other parameter is written, and only
// that one is named; nothing is named as perhaps another parameter's value.
void declarationAnsweredWithTheValuesAcknowledgement(IndicatorRun &r, const QString &id)
{
    r.run(Op::Read);
    const QStringList written = r.writtenIds();
    ASSERT_TRUE(written.contains(id));
    const auto before = r.indicator.state();
    r.changeInIndicator(written);
    r.fault(QStringLiteral("reply <KS%1#1=<KS>").arg(id.toInt(), 4, 10, QLatin1Char('0')));
    r.run(Op::Write);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    SCOPED_TRACE("said: " + r.said().toStdString());
    const auto after = r.indicator.state();
    EXPECT_TRUE(r.ledger.failed.contains(id));
    for (const QString &w : written) {
        if (w == id || !before.values.count(w))
            continue;
        EXPECT_EQ(QString(after.values.at(w)).replace(QLatin1Char(','), QLatin1Char('.')),
                  QString(before.values.at(w)).replace(QLatin1Char(','), QLatin1Char('.')))
            << "parameter " << w.toStdString() << " not written";
    }
    EXPECT_TRUE(r.ledger.otherValues.isEmpty());
    EXPECT_FALSE(namesAnotherValue(r.said()));
}

// The page read and saved, the line closed, the saved configuration opened, connected again and
// written straight after that connect with these faults: the frames from the connect's end on.
QStringList writtenStraightAfterAConnect(IndicatorRun &r, const QStringList &faults)
{
    r.run(Op::Read);
    r.run(Op::Save);
    r.program->disconnect();
    r.run(Op::Load);
    if (!r.program->connect()) {
        ADD_FAILURE() << "the connect failed";
        return {};
    }
    const qsizetype from = r.indicator.logLines().size();
    for (const QString &fault : faults)
        r.fault(fault);
    r.run(Op::Write);
    return r.indicator.framesIn(from);
}

// Interfaces, model 1, B47 naming interface 1: the page read and saved, the line closed, the saved
// configuration opened, connected again and written straight after that connect, the write's first
// declaration refused twice, back to back. The second refusal is owed to no frame: it takes back what
// the connect's identification answered, and with it every answer the line proves its step by (the
// page's values came from the store and stay). The script's decision on B47 then rests on an answer
// nothing can prove: the script stays out, and the page says why (never that the connection is no
// interface 1); the write after the indicator has been identified again sends it.
void scriptDecidedWithNoKnownAnswerLeft(IndicatorRun &r)
{
    r.indicator.command(QStringLiteral("answer B47 1"));
    r.indicator.command(QStringLiteral("answer B55 A%20B"));
    const QStringList frames =
        writtenStraightAfterAConnect(r, {QStringLiteral("reply <KS01040001>#1=<KS?><KS?>")});
    const QString said = r.said();
    SCOPED_TRACE("frames: " + frames.join(QLatin1Char(' ')).toStdString());
    SCOPED_TRACE("said: " + said.toStdString());
    ASSERT_TRUE(state().gblnOnline);
    ASSERT_TRUE(frames.contains(QStringLiteral("<KB47>")));
    EXPECT_FALSE(std::any_of(frames.begin(), frames.end(),
                             [](const QString &f) { return f.startsWith(QLatin1String("<Ks58>")); }));
    EXPECT_TRUE(r.indicator.state().takenFor(QStringLiteral("B58")).isEmpty());
    EXPECT_FALSE(said.contains(sst::scriptOnlyOverInterface1()));
    EXPECT_TRUE(said.contains(QStringLiteral("Skript wurde nicht gesendet")));
    EXPECT_EQ(r.page()->column(sst::ScriptColumn).toString(), QStringLiteral("A B"));

    r.run(Op::Write);
    EXPECT_FALSE(r.indicator.state().takenFor(QStringLiteral("B58")).isEmpty());
}

// As before, the first declaration refused twice, and the next one then goes unanswered. Nothing is
// left to ask whether the indicator waits for that declaration's value, and any frame that went next
// could become it: the line is given up there, the message says why and names the parameter as one
// that may hold a piece of a frame, and no frame goes out behind the declaration.
void declarationUnansweredWithNoKnownAnswerLeft(IndicatorRun &r)
{
    const QStringList frames = writtenStraightAfterAConnect(
        r, {QStringLiteral("reply <KS00360001>#1=<KS?><KS?>"), QStringLiteral("silence <KS0037#1")});
    const QString said = r.said();
    SCOPED_TRACE("frames: " + frames.join(QLatin1Char(' ')).toStdString());
    SCOPED_TRACE("said: " + said.toStdString());
    const auto declarations = std::count_if(
        frames.begin(), frames.end(), [](const QString &f) { return f.startsWith(QLatin1String("<KS")); });
    ASSERT_EQ(declarations, 2);
    EXPECT_TRUE(frames.last().startsWith(QLatin1String("<KS"))) << "a frame went out behind the declaration";
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_TRUE(said.contains(QStringLiteral("keine Abfrage mit bekannter Antwort")));
    EXPECT_TRUE(said.contains(QStringLiteral("Teil eines Telegramms")));
}

const QString kHeader = QStringLiteral("01") + memoryEntry(QStringLiteral("103Kopf"));
const QString kFooter = QStringLiteral("01") + memoryEntry(QStringLiteral("101Fuss"));

const IndicatorRow kExtraAnswerRows[] = {
    // Interfaces, model 2: 39's own answer held back past the read's proof comes in the wait of the B0
    // that ends the converter script; the write sent 39 from the copy before it.
    {"InterfacesHeldBackIntoTheScriptsB0", 2, "frmSchnittstellen", {}, heldBackIntoTheScriptsB0},
    // Interfaces, model 1: a refusal behind the first declaration's own took every known answer
    // before the script's decision on B47.
    {"InterfacesScriptDecidedWithNoKnownAnswerLeft",
     1,
     "frmSchnittstellen",
     {},
     scriptDecidedWithNoKnownAnswerLeft},
    // The same, and the next declaration unanswered.
    {"InterfacesDeclarationUnansweredWithNoKnownAnswerLeft",
     1,
     "frmSchnittstellen",
     {},
     declarationUnansweredWithNoKnownAnswerLeft},
    // Header and footer texts: the header's clear acknowledged twice, back to back.
    {"PrintTextsClearAcknowledgedTwice",
     2,
     "frmKopfFusstexte",
     {},
     [](IndicatorRun &r) {
         clearAcknowledgedOtherwise(r, {{"41", kHeader}, {"43", kFooter}},
                                    {QStringLiteral("twice 0:<KS00420000>#1")});
     }},
    // The same with a stray declaration's acknowledgement behind the clear's own.
    {"PrintTextsClearWithAStrayDeclarationsAcknowledgement",
     2,
     "frmKopfFusstexte",
     {},
     [](IndicatorRun &r) {
         clearAcknowledgedOtherwise(r, {{"41", kHeader}, {"43", kFooter}},
                                    {QStringLiteral("stray <KS00420000>#1=<KS&>")});
     }},
    // The variables' clear acknowledged twice.
    {"VariablesClearAcknowledgedTwice",
     2,
     "frmVariablen",
     {},
     [](IndicatorRun &r) {
         clearAcknowledgedOtherwise(
             r, {{"45", QStringLiteral("001") + variableRecord(1, QStringLiteral("Art.1"))}},
             {QStringLiteral("twice 0:<KS00460000>#1")});
     }},
    // Weighing range, model 1: 8's declaration answered with <KS>.
    {"WeighingRangeDeclarationAnsweredWithTheValuesAcknowledgement",
     1,
     "frmWBEinstellungen",
     {},
     [](IndicatorRun &r) { declarationAnsweredWithTheValuesAcknowledgement(r, QStringLiteral("8")); }},
    // Interfaces, model 2, the script going out: 37's declaration answered with <KS>.
    {"InterfacesDeclarationAnsweredWithTheValuesAcknowledgement",
     2,
     "frmSchnittstellen",
     {},
     [](IndicatorRun &r) {
         r.indicator.command(QStringLiteral("answer B47 1"));
         r.indicator.command(QStringLiteral("answer B55 A%20B"));
         declarationAnsweredWithTheValuesAcknowledgement(r, QStringLiteral("37"));
         // The script went out after it.
         EXPECT_EQ(r.indicator.state().answers.at(QStringLiteral("B55")), QStringLiteral("A B"));
         EXPECT_FALSE(r.indicator.state().takenFor(QStringLiteral("B58")).isEmpty());
     }},
};

class ExtraAnswers : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(ExtraAnswers, ReopenOnlyWhatTheyCanHaveStoodFor)
{
    const IndicatorRow &row = kExtraAnswerRows[GetParam().row];
    IndicatorRun run(row.model, row.form, GetParam().line, row.arguments);
    ASSERT_TRUE(run.ready());
    row.body(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtraAnswers,
                         ::testing::ValuesIn(rowsOnBothLines(std::size(kExtraAnswerRows))),
                         rowOnLineName(kExtraAnswerRows));

} // namespace extra_answers
} // namespace sv::test
