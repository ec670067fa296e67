// The calibration page against the simulator program, through the real program and its main window.
// Its points only make sense together: a write that a withdrawal or a failure stops part-way
// activates none of them (no B20) and says so, and a value it sent is named by the answer withdrawn,
// whichever address the sort gave it.
#include "pages/calibration/frmADWert.h"
#include "pages/calibration/frmWBJustage.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/RowsOnBothLines.h"
#include "tests/search/SearchProgram.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace calibration_rows {

class CalibrationRun : public IndicatorRun {
public:
    using IndicatorRun::IndicatorRun;
    void command(const QString &text) { indicator.command(text); }
    QString held(const QString &id) { return indicator.state().values[id]; }
    // The frames the indicator took since its log held `from` lines.
    QString framesSince(qsizetype from) const { return indicator.framesIn(from).join(QLatin1Char(' ')); }
};

// A row: the calibration page of model 2, the simulator's arguments besides its model and database,
// and what it does.
struct CalibrationRow {
    const char *name;
    QStringList arguments;
    std::function<void(CalibrationRun &)> body;
};

// The wording of the message and the block that name the calibration as not written whole.
bool namesTheCalibrationIncomplete(const QString &text)
{
    return text.contains(QStringLiteral("Die Justage ist unvollständig geschrieben"));
}

// Points (weight/AD) (1/1) (7/12) (100/100), 4 and 5 not in use, 4's AD 0; the indicator writes 3's AD
// as "0100". It answers 150 ms after each frame, 27's frame first with 31's answer, which stands in
// for 27's; 27's own is held back. The page shows point 4 as (100/0), and the write sorts it first:
// 24 = 100, 29 = 0.
// Once 29's declaration is in, the held-back answer comes, ahead of the declaration's own: it reopens
// the read, every point among it.
// The write stops there and B20 does not go out; 24 is named as perhaps holding another parameter's
// value (the value read for 27 went there), and the page names the calibration as incomplete.
const std::map<QString, QString> kPointsHeld = {
    {"24", "1"},    {"29", "1"},        {"25", "7"}, {"30", "12"},       {"26", "100"},
    {"31", "0100"}, {"27", "10000000"}, {"32", "0"}, {"28", "10000000"}, {"33", "10000000"},
};

// The indicator holds kPointsHeld; the READ takes 31's answer for 27's, whose own is held until
// `heldUntil` ("<KS0029": that frame; "user": the row's release).
void readWith31sAnswerFor27(CalibrationRun &r, const QString &heldUntil)
{
    for (const auto &[id, value] : kPointsHeld)
        r.set(id, value);
    r.fault(QStringLiteral("ahead <KL0027>#1=") + readAnswer(QStringLiteral("0100")));
    r.fault(QStringLiteral("held-until 0:<KL0027>#1=") + heldUntil);
    r.run(Op::Read);
    const int weight4 = r.page()->definition().paramForAddress(QStringLiteral("27"))->column;
    ASSERT_EQ(r.page()->column(weight4).toString(), QStringLiteral("100")) << "31's answer did not stand in";
}

void heldBackReleasedInTheWrite(CalibrationRun &r)
{
    r.command(QStringLiteral("turnaround 150"));
    readWith31sAnswerFor27(r, QStringLiteral("<KS0029"));
    if (::testing::Test::HasFatalFailure())
        return;
    const qsizetype from = r.indicator.logLines().size();
    r.run(Op::Write);
    r.program->settle();
    const QString frames = r.framesSince(from);
    SCOPED_TRACE("frames: " + frames.toStdString());
    SCOPED_TRACE("said: " + r.said().toStdString());
    const qint64 answered = r.heldBackAnswerLeft(QStringLiteral("<KL0027>"), 0);
    ASSERT_GE(answered, 0) << "the held-back answer never left";
    ASSERT_TRUE(frames.contains(QStringLiteral("<KS00240003>"))) << "the write did not begin with point 4";
    EXPECT_FALSE(frames.contains(QStringLiteral("<KB20>")));
    // Nothing of the points after the answer: 26 to 28 and 31 to 33 keep the indicator's values.
    for (const char *id : {"26", "27", "28", "31", "32", "33"})
        EXPECT_FALSE(frames.contains(QStringLiteral("<KS00%1").arg(QLatin1String(id)))) << id;
    // 24 holds 100, the number read for 27: named as perhaps another parameter's, though the sort sent it
    // to 24 and wrote it without the indicator's leading zero.
    EXPECT_TRUE(r.ledger.otherValues.contains(QStringLiteral("24")))
        << r.held(QStringLiteral("24")).toStdString();
    r.expectRightOrNamed(kPointsHeld);
    r.expectBlocksTrue({QStringLiteral("frmWBJustage")});
    EXPECT_TRUE(namesTheCalibrationIncomplete(r.page()->protocolText()));
    EXPECT_TRUE(namesTheCalibrationIncomplete(r.program->messages.messages.join(QLatin1Char('\n'))));
}

// The same read; the write sends every point, the copy's 100 among them, and the four values, and only
// then, right before B20, the held-back answer reaches the program's side of the line: the command's
// own look at the line meets it and withdraws the read of 27. B20 is held back there, and the page
// names the calibration as incomplete, not as sent and in doubt.
void heldBackMetRightBeforeTheUpdate(CalibrationRun &r)
{
    readWith31sAnswerFor27(r, QStringLiteral("user"));
    if (::testing::Test::HasFatalFailure())
        return;
    const QString lastSent = r.writtenIds().last();
    bool held = false;
    r.ledger.afterEvent = [&](const link::TakenEvent &e) {
        if (held || e.kind != link::TakenEvent::Taken || e.process != 4070 || e.addressId != lastSent)
            return;
        r.command(QStringLiteral("release user"));
        held = programHolds(readAnswer(QStringLiteral("10000000")));
    };
    const qsizetype from = r.indicator.logLines().size();
    r.run(Op::Write);
    r.ledger.afterEvent = {};
    r.program->settle();
    const QString frames = r.framesSince(from);
    SCOPED_TRACE("frames: " + frames.toStdString());
    SCOPED_TRACE("said: " + r.said().toStdString());
    ASSERT_TRUE(held) << "the held-back answer did not reach the program after " << lastSent.toStdString();
    EXPECT_FALSE(frames.contains(QStringLiteral("<KB20>")));
    EXPECT_TRUE(namesTheCalibrationIncomplete(r.page()->protocolText()));
    EXPECT_TRUE(namesTheCalibrationIncomplete(r.program->messages.messages.join(QLatin1Char('\n'))));
    r.expectBlocksTrue({QStringLiteral("frmWBJustage")});
}

const CalibrationRow kRows[] = {
    {"HeldBackReleasedInTheWrite", {}, heldBackReleasedInTheWrite},
    {"HeldBackMetRightBeforeTheUpdate", {}, heldBackMetRightBeforeTheUpdate},
};

class WrittenWhole : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(WrittenWhole, OrNotActivated)
{
    const CalibrationRow &row = kRows[GetParam().row];
    CalibrationRun r(2, "frmWBJustage", GetParam().line, row.arguments);
    ASSERT_TRUE(r.ready());
    row.body(r);
}

INSTANTIATE_TEST_SUITE_P(Rows, WrittenWhole, ::testing::ValuesIn(rowsOnBothLines(std::size(kRows))),
                         rowOnLineName(kRows));

// ------------------------------------------------------------------ the AD capture carries only values

// Point 2's AD value captured over the serial line while the indicator's stream carries a command's
// answer, its text and "<KB>", glued to the next value ("500001;" "1<KB>" "500008;" "500015;" in
// turn). The answer is judged as one owed to no frame; the field it came in is no value: the window
// shows 500001 and 500015 only, never "1500008" nor "500008" behind the answer, and "Übernehmen" takes
// what it shows; the WRITE sends that for 30. Over TCP/IP the capture is not offered.
void answerGluedIntoTheCapturesStream(CalibrationRun &r)
{
    r.run(Op::Read);
    auto *button = r.page()->findChild<QPushButton *>(QStringLiteral("cmdADWerte_1"));
    ASSERT_TRUE(button && button->isEnabled());
    QStringList shown;
    QString takenOver;
    QPointer<frmADWert> window;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window) {
            window = qobject_cast<frmADWert *>(QApplication::activeModalWidget());
            if (window) // every text the window shows, as it shows it
                QObject::connect(window->txtADWert, &QLineEdit::textChanged,
                                 [&](const QString &text) { shown << text; });
            return;
        }
        // Several turns of the stream, the answer met in each.
        if (shown.size() < 6 || !takenOver.isEmpty())
            return;
        takenOver = window->txtADWert->text();
        QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    });
    poll.start(10);
    r.program->sweepDialogs = false;
    QTest::mouseClick(button, Qt::LeftButton);
    r.program->sweepDialogs = true;
    poll.stop();
    r.program->settle();
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    SCOPED_TRACE("shown: " + shown.join(QLatin1Char(' ')).toStdString());
    ASSERT_FALSE(takenOver.isEmpty()) << "nothing taken over";
    for (const QString &value : std::as_const(shown))
        EXPECT_TRUE(value == QLatin1String("500001") || value == QLatin1String("500015"))
            << value.toStdString();
    const int ad2 = r.page()->definition().paramForAddress(QStringLiteral("30"))->column;
    EXPECT_EQ(r.page()->column(ad2).toString(), takenOver);
    r.run(Op::Write);
    EXPECT_EQ(r.held(QStringLiteral("30")), takenOver);
}

const CalibrationRow kStreamRows[] = {
    {"AnswerGluedIntoTheCapturesStream",
     {"--ad-stream", "500001;|1<KB>|500008;|500015;"},
     answerGluedIntoTheCapturesStream},
};

// The capture reads the serial line only: its rows run over the pseudo-terminal.
class StreamValues : public ::testing::TestWithParam<int> {};

TEST_P(StreamValues, OnlyValuesAreShown)
{
    const CalibrationRow &row = kStreamRows[GetParam()];
    CalibrationRun r(2, "frmWBJustage", Line::Pty, row.arguments);
    ASSERT_TRUE(r.ready());
    row.body(r);
}

INSTANTIATE_TEST_SUITE_P(Rows, StreamValues, ::testing::Range(0, int(std::size(kStreamRows))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return kStreamRows[info.param].name;
                         });

} // namespace calibration_rows
} // namespace sv::test
