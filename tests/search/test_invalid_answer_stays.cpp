// An answer the read found invalid stays the indicator's: the printer page's start character that is no
// number (Quintor's own parameter, or the empty first field of the joined data line of the other
// models) is shown red as the indicator sent it, and its write is refused with its block and the
// range box, as a number out of range is. It is never taken for a box the user cleared, whose rule
// (the start character 0) would go out over the indicator's value. Through the real program and its
// pages against the simulator program, over TCP and the pseudo-terminal.
#include "core/Texts.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/RowsOnBothLines.h"

#include <QLabel>
#include <QLineEdit>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace invalid_answer_stays {

struct Row {
    const char *name;
    int model;
    const char *answer;             // the indicator's answer to the start character's read (190)
    const char *shown;              // what the start character's box shows of it
    const char *changed;            // 190 as the technician then sets it at the indicator's keys
    const char *typedBox = nullptr; // a box of the data line the user then types into, if any
    const char *typed = nullptr;
};

// clang-format off
const Row kRows[] = {
    {"QuintorStartCharacterOfLetters",  3, "<KL0003ABC>",    "ABC", "65"},
    {"QuintorStartCharacterEmpty",      3, "<KL0000>",       "",    "65"},
    {"QuintorStartCharacterOneBlank",   3, "<KL0001 >",      " ",   "65"},
    {"MeridalJoinedLineWithEmptyStart", 2, "<KL0006;12;34>", "",    "65;12;34"},
    // The user's block name makes the indicator's empty start character no entry of the user's.
    {"SarventEmptyStartThenABlockTyped", 4, "<KL0006;12;34>", "",   "65;12;34", "txtEDV_2", "9"},
};
// clang-format on

QString box(AreaPage *page, const char *name)
{
    auto *edit = page->findChild<QLineEdit *>(QLatin1String(name));
    return edit ? edit->text() : QStringLiteral("(no box)");
}

class InvalidAnswerStays : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(InvalidAnswerStays, ItsWriteIsRefusedNeverAZeroOverTheIndicators)
{
    const Row &row = kRows[GetParam().row];
    IndicatorRun r(row.model, "frmDruckEinstellungen", GetParam().line, {});
    ASSERT_TRUE(r.ready());
    const bool quintor = row.model == 3;
    // The data line on, its parts as the indicator holds them.
    r.set(QStringLiteral("192"), QStringLiteral("1"));
    if (quintor) {
        r.set(QStringLiteral("190"), QStringLiteral("2"));
        r.set(QStringLiteral("198"), QStringLiteral("12"));
        r.set(QStringLiteral("199"), QStringLiteral("7"));
    } else {
        r.set(QStringLiteral("190"), QStringLiteral("02;12;34"));
    }
    r.fault(QStringLiteral("reply <KL0190>#1=") + QLatin1String(row.answer));
    r.run(Op::Read);
    const QString invalid = ExpandText(uiText(4050));

    // The read shows what the indicator sent, red, and names it as an invalid value.
    EXPECT_EQ(box(r.page(), "txtEDV_0"), QLatin1String(row.shown));
    EXPECT_EQ(foreColor(r.page()->findChild<QLabel *>(QStringLiteral("lblEDV_0"))), QColor(Qt::red));
    EXPECT_TRUE(r.page()->protocolText().contains(invalid)) << r.page()->protocolText().toStdString();

    if (row.typedBox) {
        r.program->typedInto = QLatin1String(row.typedBox);
        r.program->typed = QLatin1String(row.typed);
        r.run(Op::Type);
        ASSERT_EQ(r.program->typedInto, QLatin1String(row.typedBox));
    }
    r.set(QStringLiteral("190"), QLatin1String(row.changed));
    const qsizetype framesBefore = r.indicator.framesIn().size();
    r.run(Op::Write);
    const QStringList frames = r.indicator.framesIn(framesBefore);
    SCOPED_TRACE("frames of the write: " + frames.join(QLatin1Char(' ')).toStdString() + "\n" +
                 r.said().toStdString());

    // Nothing goes out for the start character (no 0, no 00;12;34): the indicator keeps its value.
    for (const QString &frame : frames)
        EXPECT_FALSE(frame.startsWith(QLatin1String("<KS0190"))) << frame.toStdString();
    EXPECT_EQ(r.indicator.state().values.at(QStringLiteral("190")), QLatin1String(row.changed));
    // The write's block names the data line's invalid value, and the range box said so.
    const QString protocol = r.page()->protocolText();
    EXPECT_TRUE(protocol.contains(ExpandText(uiText(4070)))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(uiText(4200))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(invalid)) << protocol.toStdString();
    EXPECT_FALSE(r.program->messages.messages.mid(r.messagesFrom).filter(uiText(4250)).isEmpty())
        << "no box said the value is invalid";
    // The box still shows what the indicator sent.
    EXPECT_EQ(box(r.page(), "txtEDV_0"), QLatin1String(row.shown));
    if (quintor) {
        // The parts the read took whole go out as read.
        EXPECT_EQ(r.indicator.state().values.at(QStringLiteral("198")), QStringLiteral("12"));
        EXPECT_EQ(r.indicator.state().values.at(QStringLiteral("199")), QStringLiteral("7"));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, InvalidAnswerStays, ::testing::ValuesIn(rowsOnBothLines(std::size(kRows))),
                         rowOnLineName(kRows));

} // namespace invalid_answer_stays
} // namespace sv::test
