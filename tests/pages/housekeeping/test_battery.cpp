// The battery page against the simulator of every model over both lines: the frames of a read and
// a write (the Quintor without its standby time), the switch and the time fields, and the two
// mended faults: a switch nobody saw is never written as off, and a load starts from clean controls.
#include "core/Texts.h"
#include "pages/housekeeping/BatteryRules.h"
#include "pages/housekeeping/frmBatteriebetrieb.h"
#include "tests/pages/AreaPageFixture.h"
#include "ui/ControlMarks.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;

TEST(BatteryRules, SwitchColumnKeepsOnlyWhatTheBoxShowsAsOnOrOff)
{
    const struct {
        QVariant value;
        QVariant kept; // Null: nothing is written
    } cases[] = {
        {QStringLiteral("0"), 0},  {QStringLiteral("1"), 1},  {1, 1},
        {QStringLiteral("2"), {}}, // grey: undecided
        {QStringLiteral("5"), {}}, {QStringLiteral("x"), {}}, {QStringLiteral("0,5"), {}},
        {QVariant(), {}}, // a failed read: not 0, which would switch battery operation off
    };
    for (const auto &c : cases) {
        const QVariant kept = battery::switchColumn(c.value);
        EXPECT_EQ(kept.isNull(), c.kept.isNull()) << c.value.toString().toStdString();
        if (!c.kept.isNull()) {
            EXPECT_EQ(kept.toInt(), c.kept.toInt());
        }
    }
    EXPECT_FALSE(battery::timesEnabled(Qt::Unchecked));
    EXPECT_TRUE(battery::timesEnabled(Qt::Checked));
    EXPECT_TRUE(battery::timesEnabled(Qt::PartiallyChecked));
}

namespace {

class Battery : public ::testing::TestWithParam<test::ModelLine>,
                public test::AreaPageFixture<frmBatteriebetrieb> {
protected:
    void SetUp() override { setUpPage(model(), std::get<1>(GetParam())); }
    void TearDown() override { tearDownPage(); }
    int model() const { return std::get<0>(GetParam()); }
    bool quintor() const { return model() == 3; }
};

} // namespace

TEST_P(Battery, ReadsAndWritesTheStandbyTimeOnlyWhereTheModelHasIt)
{
    sim->setValue(QStringLiteral("82"), QStringLiteral("45"));
    sim->setValue(QStringLiteral("83"), QStringLiteral("600"));
    page->KonfigRead();
    QStringList reads{test::readFrame("81"), test::readFrame("82"), test::readFrame("83")};
    if (quintor())
        reads.removeAt(1);
    EXPECT_EQ(sim->framesIn(), reads);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_PROGRESS_MAXIMUM(host, 4);
    EXPECT_PROGRESS_VALUE(host, 4); // the left-out standby time steps the bar too
    EXPECT_EQ(column(5).toInt(), 1);
    EXPECT_EQ(w<QLineEdit>("txtBatTimer")->text(), QStringLiteral("600"));
    EXPECT_EQ(column(7).toString(), QStringLiteral("600"));
    // Quintor has no standby time: the working copy's 60 is not the indicator's, so it is left out.
    EXPECT_EQ(w<QLineEdit>("txtBatStandby")->text(), quintor() ? QString() : QStringLiteral("45"));
    EXPECT_EQ(column(6).isNull(), quintor());

    sim->clearLog();
    page->KonfigWrite();
    QStringList writes = test::writeFrames("81", QStringLiteral("1"));
    if (!quintor())
        writes << test::writeFrames("82", QStringLiteral("45"));
    writes << test::writeFrames("83", QStringLiteral("600")) << QStringLiteral("<KB07>");
    EXPECT_EQ(sim->framesIn(), writes);
    EXPECT_PROGRESS_MAXIMUM(host, 5);
    EXPECT_PROGRESS_VALUE(host, 5);
}

TEST_P(Battery, QuintorIsTheEcoModePage)
{
    const bool q = quintor();
    EXPECT_EQ(page->tbsBereich->tabText(0), uiText(q ? 4450 : 460));
    EXPECT_EQ(w<QCheckBox>("chkBatterie")->text(), uiText(q ? 4460 : 470));
    EXPECT_EQ(w<QLabel>("lblBatTimer")->text(), uiText(q ? 4470 : 490));
    EXPECT_EQ(w("txtBatStandby")->isHidden(), q);
    EXPECT_EQ(w("lblBatStandby")->isHidden(), q);
}

TEST_P(Battery, ALoadReportsNoParameterThePageDoesNotShow)
{
    // A configuration read from a Quintor holds Null for the standby time it has not; loading it
    // back must not report a field the eco-mode page does not show. Where the page shows it, the
    // missing value is reported and marked as for any other field.
    setRow(QStringLiteral("konStandbyZeit = NULL"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_EQ(page->protocolText().contains(uiText(480)), !quintor()) << page->protocolText().toStdString();
    EXPECT_EQ(foreColor(w("lblBatStandby")), colorFromBgr(quintor() ? 0 : 255));
    EXPECT_TRUE(column(6).isNull());

    // A stored time still reaches the column (and the hidden box) on every model.
    setRow(QStringLiteral("konStandbyZeit = 75"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(column(6).toString(), QStringLiteral("75"));
    EXPECT_EQ(w<QLineEdit>("txtBatStandby")->text(), QStringLiteral("75"));
}

INSTANTIATE_TEST_SUITE_P(Models, Battery,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         test::modelLineName);

namespace {

class BatterySwitch : public ::testing::Test, public test::AreaPageFixture<frmBatteriebetrieb> {
protected:
    void SetUp() override { setUpPage(2, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
    bool timesEnabled() const
    {
        for (const char *name : {"txtBatStandby", "lblBatStandby", "txtBatTimer", "lblBatTimer"})
            if (!w(name)->isEnabled())
                return false;
        return true;
    }
};

} // namespace

TEST_F(BatterySwitch, AnswersOfTheSwitchAndWhatTheNextWriteSends)
{
    struct Case {
        const char *answer; // nullptr: refused
        Qt::CheckState shown;
        bool timesOn;
        bool sent; // the next write sends "81"
    } cases[] = {
        {"1", Qt::Checked, true, true},
        {"0", Qt::Unchecked, false, true},
        {"2", Qt::PartiallyChecked, true, false}, // undecided: enabled, nothing sent
        {nullptr, Qt::Unchecked, false, false},   // mended: not written as off
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "refused");
        sim->config().faults.clear();
        if (c.answer)
            sim->setValue(QStringLiteral("81"), QLatin1String(c.answer));
        else
            spoilRead("81");
        page->KonfigRead();
        EXPECT_EQ(w<QCheckBox>("chkBatterie")->checkState(), c.shown);
        EXPECT_EQ(timesEnabled(), c.timesOn);
        sim->config().faults.clear();
        sim->clearLog();
        page->KonfigWrite();
        EXPECT_EQ(sim->framesIn().contains(QStringLiteral("<KS00810001>")), c.sent);
        EXPECT_TRUE(sim->framesIn().contains(QStringLiteral("<KB07>")));
    }
}

TEST_F(BatterySwitch, AClickSwitchesTheTimesAndTheyAreStillWritten)
{
    page->KonfigRead();
    state().gblnOriginal = true;
    w<QCheckBox>("chkBatterie")->click();
    EXPECT_FALSE(state().gblnOriginal);
    EXPECT_EQ(column(5).toInt(), 0);
    EXPECT_FALSE(timesEnabled());

    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), test::writeFrames("81", QStringLiteral("0"))
                                   << test::writeFrames("82", QStringLiteral("60"))
                                   << test::writeFrames("83", QStringLiteral("300"))
                                   << QStringLiteral("<KB07>"));
}

TEST_F(BatterySwitch, ATimeFieldTakesSixDigitsAndChecksItsLimitsOnLeaving)
{
    auto *timer = w<QLineEdit>("txtBatTimer");
    test::typeInto(timer, QStringLiteral("12-3,4567890"));
    EXPECT_EQ(timer->text(), QStringLiteral("123456"));
    EXPECT_EQ(column(7).toString(), QStringLiteral("123456"));

    state().gconDB.run(QStringLiteral("UPDATE tblAdressen SET Max = '500' WHERE ID = '83'"));
    timer->setText(QStringLiteral("501"));
    test::leaveField(timer);
    EXPECT_EQ(foreColor(w("lblBatTimer")), colorFromBgr(255));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().contains(uiText(490) + QStringLiteral(" = 501")));
    EXPECT_EQ(column(7).toString(), QStringLiteral("123456")); // the check changes no column
    timer->setText(QStringLiteral("90"));
    test::leaveField(timer);
    EXPECT_EQ(foreColor(w("lblBatTimer")), colorFromBgr(0));
}

TEST_F(BatterySwitch, ALoadStartsFromCleanControls)
{
    // Mended: the load of one configuration never shows what an earlier read or load left.
    sim->setValue(QStringLiteral("82"), QStringLiteral("45"));
    page->KonfigRead();
    ASSERT_EQ(w<QLineEdit>("txtBatStandby")->text(), QStringLiteral("45"));
    setRow(QStringLiteral("konStandbyZeit = NULL, konBatterie = 0"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_TRUE(w<QLineEdit>("txtBatStandby")->text().isEmpty());
    EXPECT_TRUE(column(6).isNull());
    EXPECT_EQ(foreColor(w("lblBatStandby")), colorFromBgr(255));
    EXPECT_EQ(column(5).toInt(), 0);
    EXPECT_FALSE(timesEnabled());

    // No stored row: red, cleared, every element Null; the times keep their state.
    state().gconDB.run(QStringLiteral("DELETE FROM tblKon_Batterie WHERE Fabrik_Nr = ?"), RowWorkingCopy);
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_EQ(foreColor(w("chkBatterie")), colorFromBgr(255));
    for (const QVariant &v : page->values())
        EXPECT_TRUE(v.isNull());
    EXPECT_FALSE(timesEnabled());
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Es sind keine Parameter vorhanden")));
}
