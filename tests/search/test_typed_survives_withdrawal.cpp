// What the user typed after a read survives when a later answer, owed to no frame, takes that read back.
// A plain value typed since is the user's: it stays known and a write sends it, while what the read
// alone gave goes unknown. A memory's image (command blocks, variables) edited since mixes the user's entries
// with entries of the read that no longer count: the page keeps it as it is and shows it, but does not know
// the memory, so a write neither deletes nor writes there and names it; a save keeps the image beside
// the Null column, and its load shows it again, still not known. Through the real program and its
// pages against the simulator program, over TCP and the pseudo-terminal.
#include "core/PartValues.h"
#include "core/images/CommandBlockImage.h"
#include "pages/common/MiddleDotEdit.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/RowsOnBothLines.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace typed_survives_withdrawal {

const QString kEntered = QStringLiteral("Sie haben den Wert danach selbst eingegeben");
const QString kImageKept = QStringLiteral("Die Seite behält die Einträge mit Ihren Änderungen");

int columnOf(AreaPage *page, const char *id)
{
    const ParamDefinition *p = page->definition().paramForAddress(QString::fromLatin1(id));
    return p ? p->column : -1;
}

QStringList framesOfWrite(IndicatorRun &r)
{
    const qsizetype before = r.indicator.framesIn().size();
    r.run(Op::Write);
    return r.indicator.framesIn(before);
}

bool anyStartsWith(const QStringList &frames, const QString &head)
{
    return std::any_of(frames.begin(), frames.end(), [&](const QString &f) { return f.startsWith(head); });
}

// Until the program has met the held-back answer and the page has said what it kept.
bool saysKept(IndicatorRun &r, const QString &words)
{
    return QTest::qWaitFor([&] { return r.page()->protocolText().contains(words); }, 15000);
}

// Battery page of model 2, the indicator answering 30 ms after each frame: 82's answer in 83's place,
// 83's own held back until the row releases it. The read takes 82's 5 for 83; the user types
// 12 into 83's box; then 83's own answer comes, owed to no frame, and takes the read back. 83 stays the
// user's 12 (known, black, written); 82, which only the read gave, is not known and not written.
void scalarTypedAfterTheRead(IndicatorRun &r)
{
    r.set(QStringLiteral("81"), QStringLiteral("1"));
    r.set(QStringLiteral("82"), QStringLiteral("5"));
    r.set(QStringLiteral("83"), QStringLiteral("7"));
    r.indicator.command(QStringLiteral("turnaround 30"));
    r.fault(QStringLiteral("ahead <KL0083>#1=") + readAnswer(QStringLiteral("5")));
    r.fault(QStringLiteral("held-until 0:<KL0083>#1=user"));
    r.run(Op::Read);
    const int standby = columnOf(r.page(), "82"), timer = columnOf(r.page(), "83");
    ASSERT_EQ(r.page()->column(timer).toString(), QStringLiteral("5"))
        << "82's answer did not stand in for 83's";
    r.program->typedInto = QStringLiteral("txtBatTimer");
    r.program->typed = QStringLiteral("12");
    r.run(Op::Type);
    ASSERT_EQ(r.program->typedInto, QStringLiteral("txtBatTimer")) << "the box took no typing";
    r.indicator.command(QStringLiteral("release user"));
    ASSERT_TRUE(saysKept(r, kEntered)) << r.said().toStdString();
    r.program->settle();
    AreaPage *page = r.page();
    SCOPED_TRACE(page->protocolText().toStdString());
    EXPECT_EQ(page->column(timer).toString(), QStringLiteral("12"));
    EXPECT_TRUE(page->knows(timer));
    EXPECT_EQ(page->findChild<QLineEdit *>(QStringLiteral("txtBatTimer"))->text(), QStringLiteral("12"));
    EXPECT_FALSE(page->knows(standby));
    EXPECT_EQ(page->unknownWhy(standby), Unknown::Withdrawn);

    // The indicator's 82 changed at its keys meanwhile: the write leaves it and sends the user's 83.
    r.indicator.command(QStringLiteral("faults clear"));
    r.indicator.command(QStringLiteral("turnaround 0"));
    r.set(QStringLiteral("82"), QStringLiteral("6"));
    const QStringList frames = framesOfWrite(r);
    SCOPED_TRACE("frames of the write: " + frames.join(QLatin1Char(' ')).toStdString());
    const auto held = r.indicator.state().values;
    EXPECT_EQ(held.at(QStringLiteral("83")), QStringLiteral("12"));
    EXPECT_EQ(held.at(QStringLiteral("82")), QStringLiteral("6"));
    EXPECT_TRUE(frames.contains(QStringLiteral("<KS00830002>"))) << "the typed value did not go out";
    EXPECT_FALSE(anyStartsWith(frames, QStringLiteral("<KS0082")));
}

// A blocks image of one block, the name six characters long (no NUL to carry over the control line).
const QString kStandIn = QStringLiteral("01") + commandBlock(QStringLiteral("123456"), QStringLiteral("Q"));
const QString kOwn = QStringLiteral("02") + commandBlock(QStringLiteral("12"), QStringLiteral("A B")) +
                     commandBlock(QStringLiteral("7"), QStringLiteral("C"));

images::BlockTable blocksIn(const QString &image)
{
    return images::parseBlockImage(image, false).rows;
}

// The image a page keeps beside its Null column, empty when none.
QString keptBeside(AreaPage *page, int column)
{
    const ValueKnowledge &known = std::as_const(*page).knowledge();
    return known.knowsPart(column, 0) ? known.partValue(column, 0) : QString();
}

// The blocks the page shows and keeps: one block, the user's content in it; the memory not known.
void expectEditedBlockKept(AreaPage *page)
{
    constexpr int kBlocks = 5;
    EXPECT_FALSE(page->knows(kBlocks));
    EXPECT_EQ(page->unknownWhy(kBlocks), Unknown::Withdrawn);
    EXPECT_TRUE(link::isNullValue(page->column(kBlocks))) << shown(page->column(kBlocks)).toStdString();
    const images::BlockTable kept = blocksIn(keptBeside(page, kBlocks));
    ASSERT_EQ(kept.size(), 1u) << keptBeside(page, kBlocks).toStdString();
    EXPECT_EQ(images::bareName(kept.front().name), QStringLiteral("123456"));
    EXPECT_EQ(kept.front().content, QStringLiteral("QX"));
    EXPECT_EQ(page->findChild<QListWidget *>(QStringLiteral("lstMakroName"))->count(), 1);
    EXPECT_EQ(page->findChild<MiddleDotEdit *>(QStringLiteral("txtMakroDaten"))->text(),
              QStringLiteral("QX"));
}

// Command blocks of model 1: another frame's answer (one block) stands in for the blocks' read, their own
// answer held back until the row releases it. The user types X at the end of the block; then the own
// answer comes and takes the read back. The page keeps the edited block, not known; the write deletes
// and writes nothing of the blocks and names them; its read-back leaves the user's block on the page; a
// save keeps it beside the Null column, and its load shows it again, not known.
void blockTypedAfterTheRead(IndicatorRun &r)
{
    r.set(QStringLiteral("48"), kOwn);
    r.fault(QStringLiteral("ahead <KL0048>#1=") + readAnswer(kStandIn));
    r.fault(QStringLiteral("held-until 0:<KL0048>#1=user"));
    r.run(Op::Read);
    ASSERT_EQ(blocksIn(r.page()->column(5).toString()).size(), 1u)
        << "the other answer did not stand in for the blocks' read";
    auto *editor = r.page()->findChild<MiddleDotEdit *>(QStringLiteral("txtMakroDaten"));
    ASSERT_TRUE(editor && editor->isEnabled());
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("X"));
    r.indicator.command(QStringLiteral("release user"));
    ASSERT_TRUE(saysKept(r, kImageKept)) << r.said().toStdString();
    r.program->settle();
    {
        SCOPED_TRACE(r.page()->protocolText().toStdString());
        expectEditedBlockKept(r.page());
    }

    r.indicator.command(QStringLiteral("faults clear"));
    const QStringList frames = framesOfWrite(r);
    SCOPED_TRACE("frames of the write: " + printableFrame(frames.join(QLatin1Char(' '))).toStdString());
    const QString said = r.page()->protocolText();
    SCOPED_TRACE(said.toStdString());
    // Nothing deleted, cleared or written there: the indicator keeps its own blocks.
    EXPECT_FALSE(anyStartsWith(frames, QStringLiteral("<KS0048")));
    EXPECT_FALSE(anyStartsWith(frames, QStringLiteral("<KS0049")));
    EXPECT_EQ(printableFrame(r.indicator.state().values.at(QStringLiteral("48"))), printableFrame(kOwn));
    EXPECT_TRUE(said.contains(QStringLiteral("weder gelöscht noch neu geschrieben")));
    expectEditedBlockKept(r.page());

    // The save keeps the user's image beside the Null column; its load shows it again, not known.
    r.run(Op::Save);
    const QString table = r.page()->definition().areaTable;
    const auto stored = storedRow(table, state().gstrFabrikNr, SqlDateFormat(state().gstrKonfigDatum));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(isNull(stored->value(5))) << shown(stored->value(5)).toStdString();
    const auto parts = storedParts(state().gconDB, stored->value(0).toString(), table);
    const auto column = parts.find(state().gconDB.columns(table).at(5).name);
    ASSERT_NE(column, parts.end());
    ASSERT_EQ(column->second.size(), 1u);
    ASSERT_TRUE(column->second.front().has_value());
    EXPECT_EQ(blocksIn(*column->second.front()).size(), 1u);
    r.run(Op::Load);
    SCOPED_TRACE(r.page()->protocolText().toStdString());
    expectEditedBlockKept(r.page());
    EXPECT_TRUE(r.page()->protocolText().contains(QStringLiteral("Die Konfiguration hält die Einträge")));
}

// Variables of model 1: another frame's "no variables" stands in for their read, their own answer held
// back until the row releases it. The user adds a variable; then the own answer comes and takes the read
// back. The page keeps the user's variable (its "none" beside it no longer counts), not known; the write
// neither clears nor writes the variables.
void variableAddedAfterTheRead(IndicatorRun &r)
{
    const QString own = QStringLiteral("002") + variableRecord(1, QStringLiteral("Art.1")) +
                        variableRecord(2, QStringLiteral("Kunde"));
    r.set(QStringLiteral("45"), own);
    r.fault(QStringLiteral("ahead <KL0045>#1=<KL0003000>"));
    r.fault(QStringLiteral("held-until 0:<KL0045>#1=user"));
    r.run(Op::Read);
    ASSERT_EQ(r.page()->column(5).toString(), QStringLiteral("000"))
        << "the other answer did not stand in for the variables' read";
    auto *add = r.page()->findChild<QPushButton *>(QStringLiteral("cmdNeu"));
    ASSERT_TRUE(add && add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    r.indicator.command(QStringLiteral("release user"));
    ASSERT_TRUE(saysKept(r, kImageKept)) << r.said().toStdString();
    r.program->settle();
    AreaPage *page = r.page();
    // The image as the page stores it: its length, then one variable, the user's.
    auto expectKept = [page] {
        EXPECT_FALSE(page->knows(5));
        EXPECT_TRUE(link::isNullValue(page->column(5))) << shown(page->column(5)).toStdString();
        EXPECT_TRUE(keptBeside(page, 5).mid(4).startsWith(QLatin1String("001")))
            << keptBeside(page, 5).toStdString();
        EXPECT_EQ(page->findChild<QListWidget *>(QStringLiteral("lstVariablen"))->count(), 1);
    };
    expectKept();
    r.indicator.command(QStringLiteral("faults clear"));
    const QStringList frames = framesOfWrite(r);
    SCOPED_TRACE("frames of the write: " + printableFrame(frames.join(QLatin1Char(' '))).toStdString());
    SCOPED_TRACE(page->protocolText().toStdString());
    EXPECT_FALSE(anyStartsWith(frames, QStringLiteral("<KS0045")));
    EXPECT_FALSE(anyStartsWith(frames, QStringLiteral("<KS0046")));
    EXPECT_EQ(printableFrame(r.indicator.state().values.at(QStringLiteral("45"))), printableFrame(own));
    expectKept();
}

// clang-format off
const IndicatorRow kRows[] = {
    {"BatteryTimerTypedAfterTheRead", 2, "frmBatteriebetrieb", {}, scalarTypedAfterTheRead},
    {"CommandBlockTypedAfterTheRead", 1, "frmMakros",          {}, blockTypedAfterTheRead},
    {"VariableAddedAfterTheRead",     1, "frmVariablen",       {}, variableAddedAfterTheRead},
};
// clang-format on

class TypedSurvivesWithdrawal : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(TypedSurvivesWithdrawal, KeptAndNeverWrittenFromTheWithdrawnRead)
{
    const IndicatorRow &row = kRows[GetParam().row];
    IndicatorRun r(row.model, row.form, GetParam().line, row.arguments);
    ASSERT_TRUE(r.ready());
    row.body(r);
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedSurvivesWithdrawal,
                         ::testing::ValuesIn(rowsOnBothLines(std::size(kRows))), rowOnLineName(kRows));

} // namespace typed_survives_withdrawal
} // namespace sv::test
