// The analogue output page against the simulator of each model that shows it, over both lines: the
// frames of a read and a write with B15 last, what a write sends for an empty box, an unchosen group
// and a grey Absolut, a value no option button stands for, and the enabling rule of the reference
// point after a read, a load and the user's choice.
#include "pages/io/frmAnalogAusgang.h"
#include "tests/pages/io/PageOnLine.h"
#include "ui/ControlMarks.h"

#include <QCheckBox>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace sv;

namespace {

using AnalogFixture = test::PageOnLine<frmAnalogAusgang>;
const char *const kIds[] = {"118", "119", "120", "121", "122", "123", "124"};

class AnalogTransfer : public ::testing::TestWithParam<std::tuple<int, test::Line>>, public AnalogFixture {
protected:
    void SetUp() override
    {
        setUpPage(std::get<0>(GetParam()), std::get<1>(GetParam()), QStringLiteral("Analogausgang"));
    }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_P(AnalogTransfer, ReadAsksTheSevenParametersAndWriteSendsThemWithB15Last)
{
    const QString answers[] = {"1", "1", "1", "0", "1", "2.5", "7"};
    for (int i = 0; i < 7; ++i)
        sim->setValue(QString::fromLatin1(kIds[i]), answers[i]);
    page->tbsBereich->setCurrentIndex(1); // the protocol tab
    recordTabs();
    page->KonfigRead();

    QStringList reads;
    for (const char *id : kIds)
        reads << readFrame(id);
    EXPECT_EQ(sim->framesIn(), reads);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(tabsShown, (QList<int>{0, 1}));
    EXPECT_PROGRESS_MAXIMUM(host, 6);
    EXPECT_PROGRESS_VALUE(host, 6);
    // The answers as received, in their elements and on the page.
    // (a decimal point made the local comma)
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(column(5 + i).toString(), QString(answers[i]).replace('.', ',')) << kIds[i];
    EXPECT_TRUE(w<QRadioButton>("optBezugsPunkt_1")->isChecked());
    EXPECT_TRUE(w<QRadioButton>("optVerhalten_0")->isChecked());
    EXPECT_TRUE(w<QCheckBox>("chkAbsolut")->isChecked());
    EXPECT_EQ(box("txtSollwert")->text(), QStringLiteral("2,5"));
    EXPECT_TRUE(box("txtRampe")->isEnabled()); // the set point as reference point

    sim->clearLog();
    page->KonfigWrite();
    QStringList writes;
    for (int i = 0; i < 7; ++i)
        writes << writeFrames(kIds[i], answers[i]);
    writes << QStringLiteral("<KB15>");
    EXPECT_EQ(sim->framesIn(), writes);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_PROGRESS_MAXIMUM(host, 8);
    EXPECT_PROGRESS_VALUE(host, 8);
}

INSTANTIATE_TEST_SUITE_P(Models, AnalogTransfer,
                         ::testing::Combine(::testing::Values(1, 2, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         test::modelLineName);

namespace {

class AnalogCases : public ::testing::Test, public AnalogFixture {
protected:
    void SetUp() override { setUpPage(2, test::Line::Tcp, QStringLiteral("Analogausgang")); }
    void TearDown() override { tearDownPage(); }
    QRadioButton *option(const char *name) const { return w<QRadioButton>(name); }
};

} // namespace

TEST_F(AnalogCases, WhatAWriteSendsForAnEmptyBoxNoChoiceAndAGreyAbsolut)
{
    // A stored grey Absolut is no value; the load takes the flag from the box.
    state().gconDB.run(QStringLiteral("UPDATE tblKon_AnalogAusgang SET konAbsolut = 2, konBezugsPunkt = 1 "
                                      "WHERE Fabrik_Nr = 'Default' AND IndicatorID = 2"));
    page->LoadKonfig(LkDefaults);
    EXPECT_EQ(w<QCheckBox>("chkAbsolut")->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(column(9).isNull());
    type("txtSollwert", QString());
    EXPECT_EQ(column(10), QVariant(0));             // an empty box stands for 0
    QRadioButton *rising = option("optSteigung_0"); // no slope chosen
    rising->setAutoExclusive(false);
    rising->setChecked(false);
    rising->setAutoExclusive(true);
    page->KonfigWrite();

    const QStringList frames = sim->framesIn();
    EXPECT_FALSE(frames.join(QLatin1Char(' ')).contains(QStringLiteral("<KS0120")));
    EXPECT_FALSE(frames.join(QLatin1Char(' ')).contains(QStringLiteral("<KS0122")));
    const int setPoint = frames.indexOf(QStringLiteral("<KS01230001>"));
    ASSERT_GE(setPoint, 0) << frames.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(frames.value(setPoint + 1), QStringLiteral("0"));
    EXPECT_EQ(frames.last(), QStringLiteral("<KB15>"));
    EXPECT_EQ(page->protocolText().count(QStringLiteral("Null")), 2) << page->protocolText().toStdString();
}

TEST_F(AnalogCases, AValueNoOptionButtonStandsForMarksItsFrameAndTheReadGoesOn)
{
    // 5 lies within the reference point's limits here, but there is no fifth button.
    state().gconDB.run(QStringLiteral("UPDATE tblAdressen SET Max = '9' WHERE ID = '118'"));
    sim->setValue(QStringLiteral("118"), QStringLiteral("5"));
    sim->setValue(QStringLiteral("119"), QStringLiteral("2"));
    sim->setValue(QStringLiteral("124"), QStringLiteral("33"));
    page->KonfigRead();

    EXPECT_EQ(sim->framesIn().size(), 7);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_FALSE(option("optBezugsPunkt_0")->isChecked() || option("optBezugsPunkt_1")->isChecked());
    EXPECT_EQ(foreColor(w("fraBezugsPunkt")), QColor(Qt::red));
    EXPECT_EQ(column(5).toString(), QStringLiteral("5"));
    EXPECT_EQ(column(11).toString(), QStringLiteral("33"));
    // No reference point counts as the set point: the piece count stays, with set point and ramp.
    EXPECT_TRUE(option("optBezug_2")->isChecked());
    EXPECT_TRUE(option("optBezug_2")->isEnabled());
    EXPECT_TRUE(box("txtSollwert")->isEnabled());
}

TEST_F(AnalogCases, AStoredBehaviourIsOnlyCheckedForBeingThereAndAnUnknownOneGoesOn)
{
    state().gconDB.run(QStringLiteral("UPDATE tblKon_AnalogAusgang SET konVerhalten = 7, konSollwert = 12 "
                                      "WHERE Fabrik_Nr = 'Default' AND IndicatorID = 2"));
    page->LoadKonfig(LkDefaults);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(foreColor(w("fraVerhalten")), QColor(Qt::red));
    EXPECT_EQ(column(8).toInt(), 7);
    EXPECT_EQ(box("txtSollwert")->text(), QStringLiteral("12")); // the load went on

    state().gconDB.run(QStringLiteral("UPDATE tblKon_AnalogAusgang SET konVerhalten = NULL "
                                      "WHERE Fabrik_Nr = 'Default' AND IndicatorID = 2"));
    page->LoadKonfig(LkDefaults);
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Null")));
}

TEST_F(AnalogCases, MaxWithPieceCountEndsOnGrossAfterAReadWithoutAnEdit)
{
    sim->setValue(QStringLiteral("118"), QStringLiteral("0"));
    sim->setValue(QStringLiteral("119"), QStringLiteral("2"));
    sim->setValue(QStringLiteral("123"), QStringLiteral("40"));
    state().gblnOriginal = true;
    page->KonfigRead();
    EXPECT_TRUE(option("optBezug_0")->isChecked());
    EXPECT_EQ(column(6), QVariant(0));
    EXPECT_FALSE(option("optBezug_2")->isEnabled());
    EXPECT_FALSE(box("txtSollwert")->isEnabled() || w("frmRampe")->isEnabled());
    EXPECT_EQ(box("txtSollwert")->text(), QStringLiteral("40")); // kept while disabled
    EXPECT_TRUE(state().gblnOriginal);
    // The indicator keeps its piece count until the next write.
    EXPECT_EQ(sim->value(QStringLiteral("119")), QStringLiteral("2"));
}

namespace {

class AnalogPage : public ::testing::Test, public test::PageOffline<frmAnalogAusgang> {};

} // namespace

TEST_F(AnalogPage, TheReferencePointEnablesThePieceCountOnlyWhereTheModelCountsPieces)
{
    for (int model : {1, 2, 4}) {
        createPage(model, QStringLiteral("Analogausgang"));
        EXPECT_FALSE(w("optBezug_2")->isEnabled()) << model;
        state().gblnOriginal = true;
        click("optBezugsPunkt_1");
        EXPECT_FALSE(state().gblnOriginal);
        EXPECT_EQ(column(5).toInt(), 1);
        EXPECT_EQ(w("optBezug_2")->isEnabled(), model != 1) << model;
        EXPECT_TRUE(w("txtSollwert")->isEnabled() && w("fraSollWert")->isEnabled());
        EXPECT_TRUE(w("txtRampe")->isEnabled() && w("frmRampe")->isEnabled());
        if (model == 1)
            continue;
        click("optBezug_2");
        type("txtRampe", QStringLiteral("3"));
        click("optBezugsPunkt_0");
        EXPECT_TRUE(w<QRadioButton>("optBezug_0")->isChecked()) << model;
        EXPECT_EQ(column(6), QVariant(0));
        EXPECT_FALSE(w("optBezug_2")->isEnabled() || w("txtRampe")->isEnabled());
        EXPECT_EQ(box("txtRampe")->text(), QStringLiteral("3"));
        EXPECT_EQ(column(11).toString(), QStringLiteral("3"));
    }
}

TEST_F(AnalogPage, EmptyingTheSetPointStoresAndChecksZero)
{
    createPage(2, QStringLiteral("Analogausgang"));
    click("optBezugsPunkt_1");
    type("txtSollwert", QStringLiteral("17"));
    EXPECT_EQ(column(10).toString(), QStringLiteral("17"));
    type("txtSollwert", QString());
    EXPECT_EQ(column(10), QVariant(0));
    // 0 lies below this set point's limits: the check got 0, not an empty value.
    state().gconDB.run(QStringLiteral("UPDATE tblAdressen SET Min = '1' WHERE ID = '123'"));
    ui.messages.clear();
    leave("txtSollwert");
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().contains(QStringLiteral(" = 0"))) << ui.messages.first().toStdString();
    EXPECT_EQ(foreColor(w("fraSollWert")), QColor(Qt::red));
}
