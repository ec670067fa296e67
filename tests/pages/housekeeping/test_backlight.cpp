// The backlight page against the simulator of every model that has it, over both lines: the frames
// of a read and a write, what an answer the box cannot show leaves, the click, the load.
#include "core/Texts.h"
#include "pages/housekeeping/frmLicht.h"
#include "tests/pages/AreaPageFixture.h"
#include "ui/ControlMarks.h"

#include <QCheckBox>

#include <gtest/gtest.h>

using namespace sv;

namespace {

class Backlight : public ::testing::TestWithParam<test::ModelLine>, public test::AreaPageFixture<frmLicht> {
protected:
    void SetUp() override { setUpPage(std::get<0>(GetParam()), std::get<1>(GetParam())); }
    void TearDown() override { tearDownPage(); }
    QCheckBox *box() const { return w<QCheckBox>("chkLicht"); }
};

} // namespace

TEST_P(Backlight, ReadsAndWritesItsValueThenB9)
{
    sim->setValue(QStringLiteral("165"), QStringLiteral("0"));
    page->KonfigRead();
    EXPECT_EQ(sim->framesIn(), QStringList{test::readFrame("165")});
    EXPECT_FALSE(box()->isChecked());
    EXPECT_EQ(column(5).toString(), QStringLiteral("0"));
    EXPECT_PROGRESS_MAXIMUM(host, 2);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();

    box()->click();
    EXPECT_EQ(column(5).toInt(), 1);
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), test::writeFrames("165", QStringLiteral("1")) << QStringLiteral("<KB09>"));
    EXPECT_PROGRESS_MAXIMUM(host, 3);
    EXPECT_EQ(sim->value(QStringLiteral("165")), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Models, Backlight,
                         ::testing::Combine(::testing::Values(1, 2, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         test::modelLineName);

namespace {

class BacklightAnswers : public ::testing::Test, public test::AreaPageFixture<frmLicht> {
protected:
    void SetUp() override { setUpPage(1, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_F(BacklightAnswers, WhatTheBoxCannotShowLeavesNullAndAWriteSendsOnlyB9)
{
    struct Case {
        const char *answer; // nullptr: no answer at all
        Qt::CheckState shown;
        const char *kept; // nullptr: Null
        bool red;
    } cases[] = {
        {"1", Qt::Checked, "1", false},
        {"2", Qt::PartiallyChecked, "2", true}, // above the maximum of 1, still shown
        {"5", Qt::Unchecked, nullptr, true},
        {"x", Qt::Unchecked, nullptr, true},
        {nullptr, Qt::Unchecked, nullptr, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "no answer");
        sim->config().faults.clear();
        if (c.answer)
            sim->setValue(QStringLiteral("165"), QLatin1String(c.answer));
        else
            spoilRead("165");
        page->KonfigRead();
        EXPECT_EQ(w<QCheckBox>("chkLicht")->checkState(), c.shown);
        EXPECT_EQ(column(5).isNull(), c.kept == nullptr);
        if (c.kept) {
            EXPECT_EQ(column(5).toString(), QLatin1String(c.kept));
        }
        EXPECT_EQ(foreColor(w("chkLicht")) == colorFromBgr(255), c.red);
        EXPECT_EQ(page->protocolText().isEmpty(), !c.red);
    }
    // After the failed read nothing is sent for the value; B9 still goes (the line regains step first
    // with the tests' own probe, which the simulator keeps out of this list).
    sim->config().faults.clear();
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), (QStringList{QStringLiteral("<KB09>")}));
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Null")));
}

TEST_F(BacklightAnswers, LoadShowsTheStoredValueAndValuesFromCodeAreNoEdits)
{
    setRow(QStringLiteral("konLicht = 0"));
    state().gblnOriginal = true;
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_FALSE(w<QCheckBox>("chkLicht")->isChecked());
    EXPECT_EQ(column(5).toInt(), 0);
    EXPECT_TRUE(state().gblnOriginal);

    setRow(QStringLiteral("konLicht = NULL"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_TRUE(column(5).isNull());
    EXPECT_EQ(foreColor(w("chkLicht")), colorFromBgr(255));
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Null")));
    EXPECT_EQ(page->values().size(), 7); // one element more than the table has columns
}
