// A part the user typed into Quintor's data line while its other parts are not known (their read
// refused, or withdrawn by a later sign) costs the page nothing: it is kept, with the unknown parts
// marked, across a language switch and back, the program's end and a start again, and a save and its
// OPEN; the stored configuration holds the data line Null (as every reader takes it: not known) and the
// part beside it. The write then sends the typed part alone and names the parts it leaves out; the
// indicator keeps its own. Through the real program and its pages against the simulator program, over
// TCP and the pseudo-terminal.
#include "core/Texts.h"
#include "pages/printing/PrinterParameters.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/RowsOnBothLines.h"

#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace typed_part_kept {

enum class Way { Language, Restart, SaveAndOpen };
enum class NotKnown { Refused, Withdrawn };

struct Row {
    const char *name;
    NotKnown notKnown;
    Way way;
};

const Row kRows[] = {
    {"WithdrawnThenLanguageSwitchedAndBack", NotKnown::Withdrawn, Way::Language},
    {"WithdrawnThenEndAndStartAgain", NotKnown::Withdrawn, Way::Restart},
    {"WithdrawnThenSavedAndOpened", NotKnown::Withdrawn, Way::SaveAndOpen},
    {"RefusedThenLanguageSwitchedAndBack", NotKnown::Refused, Way::Language},
    {"RefusedThenEndAndStartAgain", NotKnown::Refused, Way::Restart},
    {"RefusedThenSavedAndOpened", NotKnown::Refused, Way::SaveAndOpen},
};

QString box(AreaPage *page, int n)
{
    auto *edit = page->findChild<QLineEdit *>(QStringLiteral("txtEDV_%1").arg(n));
    return edit ? edit->text() : QStringLiteral("(no box)");
}

QColor labelColour(AreaPage *page, int n)
{
    return foreColor(page->findChild<QLabel *>(QStringLiteral("lblEDV_%1").arg(n)));
}

class TypedPartKept : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(TypedPartKept, AcrossTheWayAndWrittenAlone)
{
    const Row &row = kRows[GetParam().row];
    const Line line = GetParam().line;
    IndicatorRun r(3, "frmDruckEinstellungen", line, {});
    ASSERT_TRUE(r.ready());
    // The data line on, its parts as the indicator holds them.
    r.set(QStringLiteral("192"), QStringLiteral("1"));
    r.set(QStringLiteral("190"), QStringLiteral("2"));
    r.set(QStringLiteral("198"), QStringLiteral("12"));
    r.set(QStringLiteral("199"), QStringLiteral("7"));
    if (row.notKnown == NotKnown::Refused) {
        for (const char *frame : {"<KL0190>", "<KL0198>", "<KL0199>"})
            r.fault(QStringLiteral("refuse %1#1").arg(QLatin1String(frame)));
    } else {
        // Stray bytes behind the last part's answer: what the read took since the last proof is
        // withdrawn, the data line whole.
        r.fault(QStringLiteral("stray <KL0199>#1=xy"));
    }
    r.run(Op::Read);
    const int column = dru::DataLineColumn;
    for (int n = 0; n < dru::DataLineParts; ++n)
        ASSERT_FALSE(std::as_const(*r.page()).knowledge().knowsPart(column, n))
            << "part " << n << " known after the read";

    r.program->typedInto = QStringLiteral("txtEDV_1");
    r.program->typed = QStringLiteral("55");
    r.run(Op::Type);
    ASSERT_EQ(r.program->typedInto, QStringLiteral("txtEDV_1")) << "the box took no typing";
    ASSERT_EQ(box(r.page(), 1), QStringLiteral("55"));

    switch (row.way) {
    case Way::Language:
        r.program->actAround(Around::Language);
        break;
    case Way::Restart:
        r.program->restart();
        ASSERT_TRUE(r.program->started());
        if (line == Line::Pty)
            r.program->useIndicatorAt(r.indicator.newPty());
        ASSERT_TRUE(r.program->connect());
        break;
    case Way::SaveAndOpen: {
        r.run(Op::Save);
        // Every reader of the area table takes the data line as not known.
        const auto stored = storedRow(QStringLiteral("tblKon_DruckerEinstellungen"), state().gstrFabrikNr,
                                      SqlDateFormat(state().gstrKonfigDatum));
        ASSERT_TRUE(stored.has_value());
        EXPECT_TRUE(isNull(stored->value(column))) << shown(stored->value(column)).toStdString();
        r.run(Op::Load);
        break;
    }
    }
    AreaPage *page = r.page();
    ASSERT_NE(page, nullptr);
    // The typed part is there, the unknown ones are empty and marked.
    EXPECT_EQ(box(page, 1), QStringLiteral("55"));
    EXPECT_EQ(box(page, 0), QString());
    EXPECT_EQ(box(page, 2), QString());
    EXPECT_TRUE(std::as_const(*page).knowledge().knowsPart(column, 1));
    EXPECT_FALSE(std::as_const(*page).knowledge().knowsPart(column, 0));
    EXPECT_FALSE(std::as_const(*page).knowledge().knowsPart(column, 2));
    EXPECT_EQ(labelColour(page, 0), QColor(Qt::red));
    EXPECT_EQ(labelColour(page, 2), QColor(Qt::red));
    EXPECT_TRUE(isNull(page->values().value(column))) << shown(page->values().value(column)).toStdString();
    // The load names each part it does not hold.
    auto blocksSaying = [page](const QString &words) {
        int count = 0;
        for (const QString &block : page->protocolText().split(link::protocolRule()))
            if (block.contains(uiText(4200)) && block.contains(words))
                ++count;
        return count;
    };
    EXPECT_EQ(blocksSaying(QStringLiteral("hält keinen Wert dafür")), 2)
        << page->protocolText().toStdString();

    // The indicator's own parts changed at its keys meanwhile: the write leaves them.
    r.set(QStringLiteral("190"), QStringLiteral("65"));
    r.set(QStringLiteral("199"), QStringLiteral("8"));
    const qsizetype framesBefore = r.indicator.framesIn().size();
    r.run(Op::Write);
    const QStringList frames = r.indicator.framesIn(framesBefore);
    SCOPED_TRACE("frames of the write: " + frames.join(QLatin1Char(' ')).toStdString() + "\n" +
                 r.said().toStdString());
    const auto held = r.indicator.state().values;
    EXPECT_EQ(held.at(QStringLiteral("198")), QStringLiteral("55"));
    EXPECT_EQ(held.at(QStringLiteral("190")), QStringLiteral("65"));
    EXPECT_EQ(held.at(QStringLiteral("199")), QStringLiteral("8"));
    EXPECT_TRUE(frames.contains(QStringLiteral("<KS01980002>"))) << "the typed part did not go out";
    for (const QString &frame : frames) {
        EXPECT_FALSE(frame.startsWith(QLatin1String("<KS0190"))) << frame.toStdString();
        EXPECT_FALSE(frame.startsWith(QLatin1String("<KS0199"))) << frame.toStdString();
    }
    // Each part left out has its block.
    EXPECT_EQ(blocksSaying(QStringLiteral("das Gerät behält seinen Wert")), 2)
        << page->protocolText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedPartKept, ::testing::ValuesIn(rowsOnBothLines(std::size(kRows))),
                         rowOnLineName(kRows));

} // namespace typed_part_kept
} // namespace sv::test
