// The digital I/O page without a line: its lists, the view of each output after a choice, a load or
// a read, what a user's choice, click or typing stores, and that a load is no edit.
#include "core/Texts.h"
#include "pages/io/DigitalIOView.h"
#include "pages/io/frmDigitalIO.h"
#include "tests/pages/io/PageOnLine.h"
#include "ui/ControlMarks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// Runs each test on a fresh page without a line, so every change comes from a simulated gesture or
// from a load out of the database.
class DigitalIOPage : public ::testing::Test, public test::PageOffline<frmDigitalIO> {
protected:
    // Model 2 shows both outputs; on model 1 the group of the second one is hidden.
    void SetUp() override { createPage(2, QStringLiteral("Digitale Ein-/Ausgänge")); }
    // Output counts from 0, like the suffix of the control names: 1 reads lblWert_1.
    QString valueCaption(int output) const
    {
        return w<QLabel>(QStringLiteral("lblWert_%1").arg(output).toLatin1().constData())->text();
    }
};

} // namespace

// Compares the two lists entry by entry, text and item data alike, so a different order fails too.
TEST_F(DigitalIOPage, BothInputsAndBothOutputsOfferTheSameListsInTheirOrder)
{
    for (const char *name :
         {"cboTaste", "cboFunktion", "cboSchaltverhalten", "cboWert", "cboBezug", "cboVerknuepfung"}) {
        QComboBox *first = list((QByteArray(name) + "_0").constData());
        QComboBox *second = list((QByteArray(name) + "_1").constData());
        // Two empty lists would pass the comparison below without checking anything.
        ASSERT_GT(first->count(), 0) << name;
        ASSERT_EQ(first->count(), second->count()) << name;
        for (int i = 0; i < first->count(); ++i) {
            EXPECT_EQ(first->itemText(i), second->itemText(i)) << name;
            EXPECT_EQ(first->itemData(i), second->itemData(i)) << name;
        }
    }
    EXPECT_EQ(list("cboFunktion_0")->itemData(0).toInt(), dio::FnNone);
    EXPECT_EQ(list("cboFunktion_0")->itemData(3).toInt(), dio::FnRange);
}

TEST_F(DigitalIOPage, ChoosingAFunctionShowsItsDetailSettingsMarksModifiedAndStoresTheCode)
{
    // Set before the choice, so that finding it false afterwards proves the choice cleared it.
    state().gblnOriginal = true;
    choose("cboFunktion_1", dio::FnRange);
    EXPECT_FALSE(state().gblnOriginal);
    // Output 1 starts at column 7 and output 2 eight further on, so the function of output 2 is
    // column 7 + 8 = 15.
    EXPECT_EQ(column(15).toLongLong(), dio::FnRange);
    EXPECT_TRUE(shown("txtWert_1") && shown("txtWertMax_1") && shown("lblWertMax_1"));
    EXPECT_EQ(valueCaption(1), QStringLiteral("Min"));
    EXPECT_FALSE(shown("cboWert_1"));
    // The other output keeps its own view.
    EXPECT_FALSE(shown("txtWert_0"));

    choose("cboFunktion_1", dio::FnList);
    EXPECT_TRUE(shown("cboWert_1"));
    EXPECT_FALSE(shown("txtWert_1") || shown("txtWertMax_1") || shown("chkAbsolut_1"));
    EXPECT_EQ(valueCaption(1), uiText(670));

    // The list function has hidden this box, but the keys go straight to the widget and the text
    // is still stored.
    type("txtWert_1", QStringLiteral("5"));
    // The range function comes in between to set the caption back to Min; straight from the list
    // function it would still be text 670.
    choose("cboFunktion_1", dio::FnRange);
    choose("cboFunktion_1", dio::FnNone);
    for (const char *name : {"lblSchaltverhalten_1", "cboSchaltverhalten_1", "lblWert_1", "txtWert_1",
                             "cboWert_1", "chkAbsolut_1", "cboBezug_1", "cboVerknuepfung_1"})
        EXPECT_FALSE(shown(name)) << name;
    EXPECT_EQ(valueCaption(1), QStringLiteral("Min"));     // no function leaves the caption as it was
    EXPECT_EQ(column(19).toString(), QStringLiteral("5")); // hiding changes no value
}

TEST_F(DigitalIOPage, EveryKindOfEditStoresItsValueAndMarksModified)
{
    // One gesture, the column it must reach and the value expected there: item data for a list,
    // the text for a box, 1 for a ticked check box.
    struct Edit {
        std::function<void()> act;
        int column;
        QVariant stored;
    };
    const Edit edits[] = {
        {[this] { choose("cboTaste_0", 2); }, 5, qint64(2)},
        {[this] { choose("cboVerknuepfung_1", 1); }, 21, qint64(1)},
        {[this] { type("txtWertMax_0", QStringLiteral("12")); }, 12, QStringLiteral("12")},
        {[this] { click("chkAbsolut_0"); }, 14, 1},
    };
    for (const auto &e : edits) {
        // Set again for each edit, or the first one would hide a later edit that fails to clear
        // it.
        state().gblnOriginal = true;
        e.act();
        EXPECT_FALSE(state().gblnOriginal) << e.column;
        EXPECT_EQ(column(e.column), e.stored) << e.column;
    }
}

TEST_F(DigitalIOPage, ALoadShowsTheViewOfTheStoredFunctionsAndIsNoEdit)
{
    state().gblnOriginal = true;
    w("cboFunktion_0")->setFocus(); // a control with the focus takes a load as no edit either
    // The two outputs get different functions, 2 with a plain value and 1 with a list value, so a
    // view applied to the wrong output shows up.
    loadWorkingCopy(QStringLiteral("tblKon_DigitalIO"),
                    QStringLiteral("konFunktion1 = 2, konWert1 = 40, konFunktion2 = 1, konWertListe2 = 3"));
    EXPECT_TRUE(state().gblnOriginal);
    EXPECT_TRUE(shown("txtWert_0") && shown("chkAbsolut_0"));
    EXPECT_EQ(valueCaption(0), uiText(670));
    EXPECT_TRUE(shown("cboWert_1"));
    EXPECT_EQ(list("cboWert_1")->currentData().toInt(), 3);
    EXPECT_EQ(column(11).toInt(), 40);

    // No stored row: red captions, no values, and the view of the last load stays.
    state().gstrFabrikNr = QStringLiteral("999999");
    state().gstrKonfigDatum = QStringLiteral("01.01.2020 10:00:00");
    page->LoadKonfig(LkCurrent);
    EXPECT_EQ(foreColor(w("lblFunktion_0")), QColor(Qt::red));
    EXPECT_TRUE(column(7).isNull());
    // The box is still visible from function 2 of the load before, although the function column is
    // now Null.
    EXPECT_TRUE(shown("txtWert_0"));
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Digitale Ein-/Ausgänge")));
}

TEST_F(DigitalIOPage, LeavingATypedValueChecksItAgainstItsOwnParameter)
{
    choose("cboFunktion_0", dio::FnRange);
    type("txtWert_0", QStringLiteral("1234567"));
    EXPECT_EQ(box("txtWert_0")->text(), QStringLiteral("123456")); // a seventh digit is refused
    type("txtWertMax_0", QStringLiteral("-5"));
    EXPECT_EQ(box("txtWertMax_0")->text(), QStringLiteral("5")); // no minus sign
    // 94's limits made narrower: the typed value lies outside them.
    state().gconDB.run(QStringLiteral("UPDATE tblAdressen SET Max = '1000' WHERE ID = '94'"));
    // Emptied so that the count below covers only what leaving the box reports: 123456 is above
    // the new maximum of 1000.
    ui.messages.clear();
    leave("txtWert_0");
    EXPECT_EQ(foreColor(w("lblWert_0")), QColor(Qt::red));
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(column(11).toString(), QStringLiteral("123456")); // the typed text stays
    // The 5 in this box is checked against a different address row, so the narrowed limit of 94
    // must not turn its caption red.
    leave("txtWertMax_0");
    EXPECT_EQ(foreColor(w("lblWertMax_0")), QColor(Qt::black));
}

TEST(DigitalIOTolva, OutputTwoIsHiddenButListedAndLoaded)
{
    test::PageOffline<frmDigitalIO> tolva;
    // The page has to exist before the load below, because createPage sets the model number that
    // picks the working-copy row.
    tolva.createPage(1, QStringLiteral("Digitale Ein-/Ausgänge"));
    EXPECT_FALSE(tolva.shown("fraAusgang_1"));
    EXPECT_TRUE(tolva.shown("fraAusgang_0"));
    tolva.loadWorkingCopy(QStringLiteral("tblKon_DigitalIO"), QStringLiteral("konFunktion2 = 3"));
    EXPECT_GT(tolva.list("cboFunktion_1")->count(), 0);
    EXPECT_EQ(tolva.list("cboFunktion_1")->currentData().toInt(), dio::FnRange);
    // True although the surrounding group is hidden: shown asks only whether the control itself
    // was hidden, so it reveals that the view ran for output 2.
    EXPECT_TRUE(tolva.shown("txtWertMax_1"));
}
