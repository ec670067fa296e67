// Loading the weighing range page from the database: the template's rows of every model, a row with
// missing, out-of-range and seal-protected values, and a key without a row.
#include "core/ConfigDatabase.h"
#include "core/Texts.h"
#include "tests/pages/weighing_range/WBFixture.h"
#include "ui/ControlMarks.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

class WbLoadModels : public ::testing::TestWithParam<int>, public test::WbOfflineBase {
protected:
    void SetUp() override { setUpPage(GetParam()); }
};

class WbLoad : public ::testing::Test, public test::WbOfflineBase {
protected:
    void SetUp() override { setUpPage(2); }
};

} // namespace

TEST_P(WbLoadModels, TemplateRowsLoadCleanlyInEveryMode)
{
    const int model = GetParam();
    for (int mode : {LkDefaults, LkWorkingCopy}) {
        page->LoadKonfig(mode);
        // The template's rows and limits agree: nothing to report.
        EXPECT_TRUE(page->protocolText().isEmpty()) << model << ": " << page->protocolText().toStdString();
        EXPECT_EQ(box("txtMaxB1")->text(), QStringLiteral("3000"));
        EXPECT_EQ(box("txtUnGrenzeE")->text(), QStringLiteral("2"));
        EXPECT_EQ(box("txtObGrenzeM")->text(), QStringLiteral("2"));
        EXPECT_DOUBLE_EQ(column(17).toDouble(), -0.02); // the array keeps the stored fraction
        EXPECT_EQ(box("txtNullNachlaufGeschwindigkeit")->text(), QStringLiteral("0,5"));
        EXPECT_EQ(list("cboWandelZeit")->currentData().toInt(), 2);
        EXPECT_EQ(list("cboFilterNr")->currentData().toInt(), 3);
        EXPECT_TRUE(w<QRadioButton>("optMehrBereich")->isChecked());
        EXPECT_EQ(w<QLabel>("lblMaxB2")->text(), QStringLiteral("Max, [kg]"));
        EXPECT_EQ(page->values().size(), 50);
        EXPECT_TRUE(column(0).isNull());
        // Seal-protected settings are marked, the others not.
        EXPECT_TRUE(isSealMarked(w("txtMaxB1")));
        EXPECT_TRUE(isSealMarked(w("optMehrTeilung")));
        EXPECT_FALSE(isSealMarked(w("txtVorfilter")));
        EXPECT_TRUE(page->sealData());
    }
    const bool quintor = model == 3;
    EXPECT_EQ(w("cboGewichtsEinheit")->isHidden(), quintor);
    EXPECT_EQ(w("cboWaagenTypF")->isHidden(), quintor);
    EXPECT_EQ(column(32).isNull(), quintor);
    if (quintor)
        EXPECT_TRUE(w("lblFilterNr")->isEnabled());
    else
        EXPECT_EQ(list("cboWaagenTypF")->currentData().toInt(), 1);
}

TEST_P(WbLoadModels, AStoredScaleTypeReachesItsElementOnlyWhereTheModelHasOne)
{
    // Quintor has no scale type: its element stays Null even when the row holds one, and the load
    // neither checks nor reports it.
    setWorkingCopy(QStringLiteral("wbWaagenTyp = 2"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    if (GetParam() == 3)
        EXPECT_TRUE(column(32).isNull());
    else
        EXPECT_EQ(column(32).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Models, WbLoadModels, ::testing::Values(1, 2, 3, 4));

TEST_F(WbLoad, MissingOutOfRangeAndSealProtectedValues)
{
    // 5 Max range 1 missing (seal-protected), 8 d range 1 out of 0.0001..100, 15 lower limit 50 %
    // (out of 0..20), range mode 2, unit g, 19 zero tracking missing (a check box, no range check).
    setWorkingCopy(QStringLiteral("wbMaxB1 = NULL, wbTeilungB1 = 500, wbUnGrenzeE = -0.5, wbMehrbereich = 2, "
                                  "wbEinheit = 1, wbNullNachlauf = NULL"));
    page->LoadKonfig(LkWorkingCopy);
    const QString protocol = page->protocolText();

    EXPECT_TRUE(box("txtMaxB1")->text().isEmpty());
    EXPECT_TRUE(column(7).isNull());
    EXPECT_EQ(foreColor(w("lblMaxB1")), QColor(Qt::red));
    EXPECT_TRUE(isSealMarked(w("txtMaxB1")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Bereich 1 Max, [g]"))) << protocol.toStdString();

    EXPECT_EQ(box("txtTeilungB1")->text(), QStringLiteral("500"));
    EXPECT_DOUBLE_EQ(column(10).toDouble(), 500.0);
    EXPECT_EQ(foreColor(w("lblTeilungB1")), QColor(Qt::red));

    EXPECT_EQ(box("txtUnGrenzeE")->text(), QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(column(17).toDouble(), -0.5);
    EXPECT_EQ(foreColor(w("lblUnGrenzeE")), QColor(Qt::red));
    EXPECT_TRUE(protocol.contains(QStringLiteral("\t\t50"))); // the percentage, as checked

    EXPECT_FALSE(w<QRadioButton>("optMehrBereich")->isChecked());
    EXPECT_FALSE(w<QRadioButton>("optMehrTeilung")->isChecked());
    EXPECT_EQ(foreColor(w("optMehrBereich")), QColor(Qt::red));
    EXPECT_EQ(column(13).toInt(), 2);

    EXPECT_EQ(check("chkNullNachlauf")->checkState(), Qt::Unchecked);
    EXPECT_EQ(foreColor(w("chkNullNachlauf")), QColor(Qt::red));

    // Only the labels of those settings turn red.
    EXPECT_EQ(foreColor(w("lblMaxB2")), QColor(Qt::black));
    EXPECT_EQ(foreColor(w("lblAnzahlBereiche")), QColor(Qt::black));
    EXPECT_EQ(list("cboGewichtsEinheit")->currentText(), QStringLiteral("g"));
    for (const char *l : {"lblMaxB1", "lblMaxB2", "lblMaxB3"})
        EXPECT_EQ(w<QLabel>(l)->text(), QStringLiteral("Max, [g]"));
    EXPECT_EQ(w<QLabel>("lblTeilungB3")->text(), QStringLiteral("Teilung d, [g]"));

    // A second load with kg replaces the unit, never adds a second one.
    setWorkingCopy(QStringLiteral("wbEinheit = 0"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_EQ(w<QLabel>("lblMaxB3")->text(), QStringLiteral("Max, [kg]"));
}

TEST_F(WbLoad, ARowWithoutAnEntryLeavesTheListEmptyAndTheArrayKeepsTheValue)
{
    setWorkingCopy(QStringLiteral("wbAnzahlBereiche = 4, wbWandelZeit = 5"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_EQ(list("cboAnzahlBereiche")->currentIndex(), -1);
    EXPECT_EQ(column(6).toInt(), 4);
    EXPECT_EQ(foreColor(w("lblAnzahlBereiche")), QColor(Qt::red)); // 4 is out of 1..3
    EXPECT_EQ(list("cboWandelZeit")->currentIndex(), -1);
    EXPECT_EQ(foreColor(w("lblWandelZeit")), QColor(Qt::black)); // no range check on this one
}

TEST_F(WbLoad, AKeyWithoutARowEmptiesEverythingInRedAndKeepsTheSealFlag)
{
    ASSERT_TRUE(page->sealData());
    state().gstrFabrikNr = QStringLiteral("999999");
    state().gstrKonfigDatum = QStringLiteral("01.01.2020 10:00:00");
    page->LoadKonfig(LkCurrent);
    const QString expected =
        ExpandText(uiText(130)) + QStringLiteral("  Wägebereich\r\n") + ExpandText(uiText(140));
    EXPECT_EQ(page->protocolText(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(box("txtMaxB1")->text().isEmpty());
    EXPECT_EQ(list("cboFilterNr")->currentIndex(), -1);
    EXPECT_EQ(list("cboFilterNr")->count(), 8); // the entries stay
    EXPECT_EQ(foreColor(w("lblMaxB1")), QColor(Qt::red));
    for (const auto &v : page->values())
        EXPECT_TRUE(v.isNull());
    // The seal flag and marks of the page are never taken back.
    EXPECT_TRUE(page->sealData());
    EXPECT_TRUE(isSealMarked(w("txtMaxB1")));
}

TEST_F(WbLoad, TheCurrentConfigurationLoadsByItsKeyInModeTwoAndAnyOther)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 15, 16));
    state().gconDB.run(
        QStringLiteral(
            "INSERT INTO tblKon_WBEinstellungen (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve, "
            "wbMaxB1, wbEinheit) VALUES (?, 2, '000777', ?, 0, 60, 0)"),
        KonfigId(2, QStringLiteral("000777"), when), SqlDateFormat(when));
    state().gstrFabrikNr = QStringLiteral("000777");
    state().gstrKonfigDatum = regionalDateText(when);
    for (int mode : {int(LkCurrent), 5}) {
        box("txtMaxB1")->clear();
        page->LoadKonfig(mode);
        EXPECT_EQ(box("txtMaxB1")->text(), QStringLiteral("60")) << mode;
        // The other settings of that row are Null: reported, not invented.
        EXPECT_TRUE(column(8).isNull());
        EXPECT_EQ(foreColor(w("lblMaxB2")), QColor(Qt::red));
    }
}
