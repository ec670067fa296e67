// An indicator that answers one frame late, during the read and the write of the weighing range page
// (model 2) over both lines: the answer carries no address, yet no value is ever taken from another
// parameter's answer and the indicator never takes a frame for a value. The late answer shows the
// line out of step, and every value taken since the line last proved its step is withdrawn with its
// block; everything else equals an undisturbed run, in the program and in the indicator.
#include "core/ConfigDatabase.h"
#include "core/link/ParameterAccess.h"
#include "tests/pages/weighing_range/WBFixture.h"

#include <QMap>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// The page's time-out for each parameter.
constexpr int kTimeOutMs = 2000;

enum class Late {
    ReadAnswer,  // the answer to the read of ID 8
    Declaration, // the acknowledgement "<KS&>" of the declaration of ID 8
    ValueAck,    // the acknowledgement "<KS>" of the value of ID 5 ("3000", the only such value)
};

struct LateCase {
    Late late;
    int afterTimeOutMs;
    test::Line line;
};

std::string lateCaseName(const ::testing::TestParamInfo<LateCase> &info)
{
    const char *late = info.param.late == Late::ReadAnswer    ? "ReadAnswer"
                       : info.param.late == Late::Declaration ? "Declaration"
                                                              : "ValueAck";
    return std::string(late) + std::to_string(info.param.afterTimeOutMs) + "msLate" +
           (info.param.line == test::Line::Tcp ? "Tcp" : "Pty");
}

// The frames whose answers the identification fixes: the factory number, type, firmware, board.
const QStringList &knownFrames()
{
    static const QStringList frames = {"<KL0002>", "<KB42>", "<KB44>", "<KB43>"};
    return frames;
}

int protocolBlocks(const QString &protocol)
{
    return int(protocol.count(link::protocolRule()));
}

class WbLateAnswer : public ::testing::TestWithParam<LateCase>, public test::WbPageBase {
protected:
    void SetUp() override
    {
        setUpPage(2, GetParam().line);
        // The line regains and proves its step with what the identification leaves.
        if (sim)
            test::setKnownAnswersOf(*sim);
    }
    void TearDown() override { tearDownPage(); }

    sim::Fault lateFault() const
    {
        const LateCase &c = GetParam();
        const QString match = c.late == Late::ReadAnswer    ? QStringLiteral("<KL0008>")
                              : c.late == Late::Declaration ? QStringLiteral("<KS0008")
                                                            : QStringLiteral("3000");
        return sim::Fault{sim::Fault::Late, match, kTimeOutMs + c.afterTimeOutMs, {}, 1};
    }
    void clearProtocol() { page->rtbProtokoll->clear(); }

    // The parameters a write declares, by their IDs (the address is the ID in four digits).
    QStringList declaredIds() const
    {
        QStringList ids;
        for (const QString &frame : sim->framesIn())
            if (frame.startsWith(QLatin1String("<KS")) && frame.size() == 12)
                ids << QString::number(frame.mid(3, 4).toInt());
        return ids;
    }
};

class WbLateRead : public WbLateAnswer {};
class WbLateWrite : public WbLateAnswer {};

TEST_P(WbLateRead, TakesNoValueFromAnotherParametersAnswer)
{
    page->KonfigRead();
    ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    const ValueArray undisturbed = page->values();
    const QStringList framesUndisturbed = sim->framesIn();

    // Every column Null before the late read: a column that failed stays Null.
    state().gstrFabrikNr = QStringLiteral("999999");
    state().gstrKonfigDatum = QStringLiteral("01.01.2020 10:00:00");
    page->LoadKonfig(LkCurrent);
    clearProtocol();
    sim->clearLog();
    sim->addFault(lateFault());
    page->KonfigRead();

    const ValueArray &read = page->values();
    ASSERT_EQ(read.size(), undisturbed.size());
    QList<int> failed;
    for (int c = 0; c < read.size(); ++c) {
        if (read[c] == undisturbed[c])
            continue;
        failed << c;
        EXPECT_TRUE(read[c].isNull()) << "column " << c << " holds " << read[c].toString().toStdString()
                                      << " instead of " << undisturbed[c].toString().toStdString();
    }
    EXPECT_GE(failed.size(), 1); // the late parameter, and what was taken before it since the last proof
    EXPECT_TRUE(read[int(page->definition().paramForAddress(QStringLiteral("8"))->column)].isNull());
    // One block for each value: its failed read, or its withdrawal.
    EXPECT_EQ(protocolBlocks(page->protocolText()), failed.size()) << page->protocolText().toStdString();
    // Every parameter was asked once, in its order; after the late one the line regained step with
    // frames whose answers the identification fixed, and it proved its step at the end.
    QStringList asked = sim->framesIn();
    QStringList plan = framesUndisturbed;
    const qsizetype before = asked.size();
    asked.removeIf([&](const QString &f) { return knownFrames().contains(f); });
    plan.removeIf([&](const QString &f) { return knownFrames().contains(f); });
    EXPECT_GT(before, asked.size() + 1);
    EXPECT_EQ(asked, plan);
    EXPECT_TRUE(knownFrames().contains(framesUndisturbed.last()));
}

TEST_P(WbLateWrite, NeverLetsTheIndicatorTakeAFrameForAValue)
{
    const QString untouched = QStringLiteral("untouched");
    page->LoadKonfig(LkDefaults);
    page->KonfigWrite();
    ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    const QStringList ids = declaredIds();
    ASSERT_GT(ids.size(), 30);
    QMap<QString, QString> undisturbed;
    for (const QString &id : ids)
        undisturbed[id] = sim->value(id);
    const ValueArray columnsUndisturbed = page->values();

    // The indicator's values before the late write: a parameter it did not take keeps this.
    for (const QString &id : ids)
        sim->setValue(id, untouched);
    clearProtocol();
    sim->clearLog();
    sim->addFault(lateFault());
    page->KonfigWrite();

    int differing = 0;
    for (const QString &id : ids) {
        if (sim->value(id) == undisturbed[id])
            continue;
        ++differing;
        EXPECT_EQ(sim->value(id), untouched) << "ID " << id.toStdString();
    }
    const int blocks = protocolBlocks(page->protocolText());
    EXPECT_LE(differing, blocks) << page->protocolText().toStdString();
    EXPECT_EQ(page->values(), columnsUndisturbed);
    // A declaration acknowledged within three of its time-outs is waited for: its value follows,
    // and the indicator holds it.
    if (GetParam().late == Late::Declaration && GetParam().afterTimeOutMs < 2 * kTimeOutMs) {
        EXPECT_EQ(sim->value(QStringLiteral("8")), undisturbed[QStringLiteral("8")]);
        EXPECT_EQ(blocks, 0) << page->protocolText().toStdString();
    }
    // The update command, then the proof of step.
    const QStringList in = sim->framesIn();
    EXPECT_TRUE(in.contains(QStringLiteral("<KB19>")));
    EXPECT_TRUE(knownFrames().contains(in.last())) << in.last().toStdString();
}

std::vector<LateCase> lateCases(std::initializer_list<Late> lates)
{
    std::vector<LateCase> cases;
    for (const Late late : lates)
        for (const int ms : {300, 1000, 4000})
            for (const test::Line line : {test::Line::Tcp, test::Line::Pty})
                cases.push_back({late, ms, line});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(WeighingRange, WbLateRead, ::testing::ValuesIn(lateCases({Late::ReadAnswer})),
                         lateCaseName);
INSTANTIATE_TEST_SUITE_P(WeighingRange, WbLateWrite,
                         ::testing::ValuesIn(lateCases({Late::Declaration, Late::ValueAck})), lateCaseName);

} // namespace
