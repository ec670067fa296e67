// The two automatic output pages without a line: what the user's clicks, choices and typing store in
// the shared value array and show, that a load is never an edit (also on the control with the focus),
// the count above 10, and the unit of the minimum weight change.
#include "core/Texts.h"
#include "pages/auto_output/frmAutoAusgabe.h"
#include "pages/auto_output/frmAutoAusgabeOld.h"
#include "tests/pages/io/PageOnLine.h"
#include "ui/ControlMarks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace sv;

namespace {

template <class Page> class AutoOutputPage : public test::PageOffline<Page> {
public:
    bool checked(const char *name) const { return this->template w<QRadioButton>(name)->isChecked(); }
    bool enabled(const char *name) const { return this->w(name)->isEnabled(); }
    // A load with the focus on a control of the page, as when the user clicked it last.
    void loadWithFocusOn(const char *name, const QString &assignments)
    {
        this->page->show();
        QApplication::setActiveWindow(this->page.get());
        this->w(name)->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), this->w(name));
        state().gblnOriginal = true;
        this->loadWorkingCopy(QStringLiteral("tblKon_AutoAusgabe"), assignments);
        this->page->hide();
    }
    // Empties a box (no number) while it has the focus, then presses the toolbar's Undo and
    // answers Cancel: the messages and the focus show whether the entry was ended with its check.
    void undoWithTheFocusIn(const char *name)
    {
        this->page->show();
        QApplication::setActiveWindow(this->page.get());
        this->box(name)->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), this->box(name)) << name;
        this->type(name, QString());
        this->ui.messages.clear();
        this->ui.answers << MsgAnswer::Cancel;
        this->page->toolbarButton(9)->trigger();
    }
};

class MainPage : public ::testing::Test, public AutoOutputPage<frmAutoAusgabe> {
protected:
    void SetUp() override { createPage(2, QStringLiteral("Automatische Ausgabe")); }
};

} // namespace

TEST_F(MainPage, OnAndOffWriteBothStateColumnsAsTextAndShowTheSides)
{
    state().gblnOriginal = true;
    click("optStateAA_1");
    EXPECT_FALSE(state().gblnOriginal);
    EXPECT_EQ(column(5), QVariant(QStringLiteral("255")));
    EXPECT_EQ(column(6), QVariant(QStringLiteral("255")));
    EXPECT_TRUE(shown("fraRuhe") && shown("fraUnruhe"));
    EXPECT_TRUE(checked("optStateAAR_0") && checked("optStateAAU_0"));
    EXPECT_TRUE(shown("fraAusgabeAAU") && shown("fraSettingsAAU")); // on every model after "Ein"
    EXPECT_FALSE(shown("cboAnzAA") || shown("txtMinAAR"));

    click("optStateAA_0");
    EXPECT_EQ(column(5), QVariant(QStringLiteral("0")));
    EXPECT_EQ(column(6), QVariant(QStringLiteral("0")));
    EXPECT_FALSE(shown("fraRuhe") || shown("fraUnruhe"));
    EXPECT_TRUE(checked("optStateAAR_0")); // the options inside keep their choice
}

TEST_F(MainPage, TheSidesStatesWriteNumbersAndTheCountItsText)
{
    click("optStateAA_1");
    list("cboAnzAA")->setCurrentIndex(-1);
    click("optStateAAR_1"); // "Duplikate" without a count takes the first
    EXPECT_EQ(list("cboAnzAA")->currentText(), QStringLiteral("1"));
    EXPECT_EQ(column(6), QVariant(QStringLiteral("1")));
    EXPECT_FALSE(shown("txtIntervalAAR") || shown("lblIntervaAAR"));
    EXPECT_TRUE(shown("cboAnzAA") && shown("txtMinAAR"));
    choose("cboAnzAA", 3);
    EXPECT_EQ(column(6), QVariant(QStringLiteral("3")));
    EXPECT_TRUE(shown("txtIntervalAAR"));
    click("optStateAAR_0");
    EXPECT_EQ(column(6), QVariant(255));
    EXPECT_TRUE(shown("txtIntervalAAR"));
    EXPECT_FALSE(shown("cboAnzAA"));

    click("optStateAAU_1");
    EXPECT_EQ(column(5), QVariant(0));
    click("optStateAAU_0");
    EXPECT_EQ(column(5), QVariant(255));
    // A click shows the unstable side's settings on Quintor only.
    EXPECT_FALSE(shown("fraAusgabeAAU") || shown("fraSettingsAAU"));
}

TEST_F(MainPage, TheOutputKindStoresTheCommandBlockOrNothing)
{
    click("optStateAA_1");
    type("txtBefehlsblockAAR", QStringLiteral("1234567"));
    EXPECT_EQ(column(7), QVariant(QStringLiteral("123456"))); // digits only, at most six
    click("optAusgabeAAR_0");
    EXPECT_EQ(column(7), QVariant(QString()));
    EXPECT_FALSE(shown("txtBefehlsblockAAR"));
    EXPECT_TRUE(shown("cboSerSAAR")); // Meridal has two ports
    EXPECT_EQ(list("cboSerSAAR")->count(), 2);
    choose("cboSerSAAR", 1);
    EXPECT_EQ(column(8).toInt(), 1);
    click("optAusgabeAAR_1");
    EXPECT_EQ(column(7), QVariant(QStringLiteral("123456")));
    EXPECT_FALSE(shown("cboSerSAAR"));
    click("optAusgabeAAU_1");
    EXPECT_EQ(column(13), QVariant(QString()));
}

TEST_F(MainPage, AClearedIntervalStoresOneAndIsReportedWhenLeft)
{
    click("optStateAA_1");
    type("txtIntervalAAR", QStringLiteral("5"));
    EXPECT_EQ(column(10), QVariant(QStringLiteral("5")));
    type("txtIntervalAAR", QString());
    EXPECT_EQ(column(10), QVariant(QStringLiteral("1")));
    EXPECT_TRUE(box("txtIntervalAAR")->text().isEmpty());
    ui.messages.clear();
    leave("txtIntervalAAR");
    EXPECT_EQ(ui.messages.size(), 1); // the empty text is no number
    EXPECT_EQ(foreColor(w("lblIntervaAAR")), QColor(Qt::red));
    EXPECT_EQ(column(10), QVariant(QStringLiteral("1")));
    // The minimum weight change is not checked on leaving.
    type("txtMinAAR", QStringLiteral("9999999"));
    ui.messages.clear();
    leave("txtMinAAR");
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(MainPage, TheToolbarActsWithTheFocusWhereItIs)
{
    click("optStateAA_1");
    undoWithTheFocusIn("txtIntervalAAR");
    // Only the question: the box was not left, so it was not checked.
    EXPECT_EQ(ui.messages, QStringList{ExpandText(uiText(210))});
    EXPECT_EQ(QApplication::focusWidget(), box("txtIntervalAAR"));
    EXPECT_EQ(foreColor(w("lblIntervaAAR")), QColor(Qt::black));
}

TEST_F(MainPage, ALoadWithTheFocusOnEinLeavesTheValuesAsStored)
{
    loadWithFocusOn("optStateAA_1", QStringLiteral("konUnruhe = 0, konRuhe = 4, konMakroName = '7'"));
    EXPECT_TRUE(state().gblnOriginal);
    EXPECT_EQ(column(5).toInt(), 0);
    EXPECT_EQ(column(6).toInt(), 4);
    EXPECT_TRUE(checked("optStateAA_1") && checked("optStateAAU_1") && checked("optStateAAR_1"));
    EXPECT_EQ(list("cboAnzAA")->currentText(), QStringLiteral("4"));
    EXPECT_TRUE(checked("optAusgabeAAR_1"));
    EXPECT_FALSE(shown("fraAusgabeAAU"));
}

TEST_F(MainPage, AStoredOffOrPermanentStableSidePutsTheCountOnOne)
{
    for (const char *stable : {"0", "255"}) {
        loadWorkingCopy(QStringLiteral("tblKon_AutoAusgabe"), QStringLiteral("konUnruhe = 255, konRuhe = ?"),
                        {QString::fromLatin1(stable)});
        EXPECT_EQ(list("cboAnzAA")->currentText(), QStringLiteral("1")) << stable;
        EXPECT_TRUE(checked("optStateAA_1")) << stable;
    }
}

namespace {

class SinglePage : public ::testing::Test, public AutoOutputPage<frmAutoAusgabeOld> {
protected:
    void SetUp() override { createPage(3, QStringLiteral("Automatische Ausgabe")); }
    const char *const fields[14] = {
        "optType_AA_0",      "optType_AA_1",      "cboCounter_AA",  "lblCounter_AA", "txtMinWeight_AA",
        "lblMinWeight_AA",   "txtInterval_AA",    "lblInterval_AA", "chkNetto_AA_0", "chkNetto_AA_1",
        "optMacroType_AA_0", "optMacroType_AA_1", "cboCom_AA",      "txtMacro_AA"};
};

} // namespace

TEST_F(SinglePage, TheSwitchGoesFromOffToPermanentAndBackKeepingTheSettings)
{
    loadWorkingCopy(QStringLiteral("tblKon_AutoAusgabe"), QStringLiteral("konUnruhe = 0, konRuhe = 0"));
    for (const char *name : fields)
        EXPECT_FALSE(enabled(name)) << name;
    state().gblnOriginal = true;
    click("chktOnOff_AA");
    EXPECT_FALSE(state().gblnOriginal);
    EXPECT_EQ(column(5), QVariant(255));
    EXPECT_EQ(column(6), QVariant(255));
    EXPECT_TRUE(checked("optType_AA_0"));
    EXPECT_FALSE(enabled("cboCounter_AA") || enabled("txtMinWeight_AA"));
    EXPECT_TRUE(enabled("txtInterval_AA") && enabled("chkNetto_AA_1"));

    click("chkNetto_AA_1");
    type("txtInterval_AA", QStringLiteral("3"));
    click("chktOnOff_AA");
    EXPECT_EQ(column(5), QVariant(0));
    EXPECT_EQ(column(6), QVariant(0));
    for (const char *name : fields)
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_EQ(column(11).toInt(), 1);
    EXPECT_EQ(box("txtInterval_AA")->text(), QStringLiteral("3"));
}

TEST_F(SinglePage, AtStandstillASingleOutputNeedsNoInterval)
{
    loadWorkingCopy(QStringLiteral("tblKon_AutoAusgabe"), QStringLiteral("konUnruhe = 255, konRuhe = 255"));
    list("cboCounter_AA")->setCurrentIndex(0);
    click("optType_AA_1");
    EXPECT_EQ(column(5), QVariant(0));
    EXPECT_EQ(column(6), QVariant(QStringLiteral("1")));
    EXPECT_FALSE(enabled("txtInterval_AA") || enabled("lblInterval_AA"));
    EXPECT_TRUE(enabled("cboCounter_AA") && enabled("txtMinWeight_AA"));
    choose("cboCounter_AA", 2);
    EXPECT_EQ(column(6), QVariant(QStringLiteral("2")));
    EXPECT_TRUE(enabled("txtInterval_AA"));
    click("optType_AA_0");
    EXPECT_TRUE(enabled("txtInterval_AA"));

    // No count chosen (as after a permanent load): an empty count, and the interval open.
    list("cboCounter_AA")->setCurrentIndex(-1);
    click("optType_AA_1");
    EXPECT_EQ(column(6), QVariant(QString()));
    EXPECT_TRUE(enabled("txtInterval_AA"));
}

TEST_F(SinglePage, ACountAboveTenIsAddedOnceChosenAndMarked)
{
    for (int load = 0; load < 2; ++load)
        loadWorkingCopy(QStringLiteral("tblKon_AutoAusgabe"), QStringLiteral("konUnruhe = 0, konRuhe = 15"));
    QComboBox *count = list("cboCounter_AA");
    EXPECT_EQ(count->count(), 11);
    EXPECT_EQ(count->currentText(), QStringLiteral("15"));
    EXPECT_EQ(count->currentData().toInt(), 15);
    EXPECT_TRUE(checked("optType_AA_1"));
    EXPECT_EQ(foreColor(w("lblCounter_AA")), QColor(Qt::red));
    choose("cboCounter_AA", 5);
    EXPECT_EQ(foreColor(w("lblCounter_AA")), QColor(Qt::black));
    EXPECT_EQ(column(6), QVariant(QStringLiteral("5")));
}

TEST_F(SinglePage, MixedStatesAndMissingValuesShowTheSwitchOnWithoutAMode)
{
    loadWorkingCopy(QStringLiteral("tblKon_AutoAusgabe"), QStringLiteral("konUnruhe = 255, konRuhe = 3"));
    EXPECT_TRUE(w<QCheckBox>("chktOnOff_AA")->isChecked());
    EXPECT_FALSE(checked("optType_AA_0") || checked("optType_AA_1"));
    EXPECT_TRUE(enabled("cboCounter_AA") && enabled("txtInterval_AA"));

    // The unstable side without the stable one: it may be off, so the switch is grey and no mode is
    // chosen (mended: it showed "at standstill" without a count, a mode the page did not know), and
    // still the output kind (no box about it).
    ui.messages.clear();
    loadWorkingCopy(QStringLiteral("tblKon_AutoAusgabe"),
                    QStringLiteral("konUnruhe = 0, konRuhe = NULL, konMakroName = '4'"));
    EXPECT_EQ(w<QCheckBox>("chktOnOff_AA")->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(checked("optType_AA_0") || checked("optType_AA_1"));
    EXPECT_EQ(list("cboCounter_AA")->currentIndex(), -1);
    EXPECT_TRUE(checked("optMacroType_AA_1"));
    EXPECT_FALSE(enabled("cboCom_AA"));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(SinglePage, TheNetConditionsAndTheOutputKindAreEditsLikeAnyOther)
{
    loadWorkingCopy(QStringLiteral("tblKon_AutoAusgabe"), QStringLiteral("konUnruhe = 255, konRuhe = 255"));
    for (const auto &[box, col] : {std::pair{"chkNetto_AA_0", 12}, std::pair{"chkNetto_AA_1", 11}}) {
        state().gblnOriginal = true;
        click(box);
        EXPECT_FALSE(state().gblnOriginal) << box;
        EXPECT_EQ(column(col).toInt(), 1) << box;
    }
    click("optMacroType_AA_1"); // an empty number box: an empty command block
    EXPECT_EQ(column(7), QVariant(QString()));
    EXPECT_TRUE(enabled("txtMacro_AA"));
    EXPECT_FALSE(enabled("cboCom_AA"));
    type("txtMacro_AA", QStringLiteral("42"));
    EXPECT_EQ(column(7), QVariant(QStringLiteral("42")));
    click("optMacroType_AA_0");
    EXPECT_EQ(column(7), QVariant(QString()));
    EXPECT_EQ(box("txtMacro_AA")->text(), QStringLiteral("42")); // the box keeps its text
    EXPECT_EQ(list("cboCom_AA")->count(), 1);                    // Quintor: COM1 only
}

TEST_F(SinglePage, TheToolbarFirstEndsTheEntryWithItsCheck)
{
    loadWorkingCopy(QStringLiteral("tblKon_AutoAusgabe"), QStringLiteral("konUnruhe = 255, konRuhe = 255"));
    undoWithTheFocusIn("txtInterval_AA");
    // The focus went to the description first: the emptied box was checked and warned about.
    ASSERT_EQ(ui.messages.size(), 2) << ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ui.messages.last(), ExpandText(uiText(210)));
    EXPECT_EQ(QApplication::focusWidget(), page->rtfBeschreibung);
}

TEST_F(SinglePage, ALoadWithTheFocusOnTheSwitchLeavesTheValuesAsStored)
{
    loadWithFocusOn("chktOnOff_AA", QStringLiteral("konUnruhe = 0, konRuhe = 6, konSchnittstelle = 1"));
    EXPECT_TRUE(state().gblnOriginal);
    EXPECT_EQ(column(5).toInt(), 0);
    EXPECT_EQ(column(6).toInt(), 6);
    EXPECT_EQ(list("cboCounter_AA")->currentText(), QStringLiteral("6"));
    // One port on Quintor: shown as COM1, the stored 1 kept for the save.
    EXPECT_EQ(list("cboCom_AA")->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(column(8).toInt(), 1);
}

TEST(SingleAutoOutputUnit, TheMinimumWeightChangeFollowsTheWeighingRangeAtEachActivation)
{
    test::PageOffline<frmAutoAusgabeOld> single;
    single.createPage(2, QStringLiteral("Automatische Ausgabe"));
    auto *label = single.w<QLabel>("lblMinWeight_AA");
    ValueArray &wb = state().gvarKon(QStringLiteral("gvarKonWBEinstellungen"));
    wb = ValueArray(10);
    wb[5] = 1;
    single.page->onActivated();
    EXPECT_EQ(label->text(), uiText(2160) + QStringLiteral(" [g]"));
    wb[5] = QStringLiteral("0");
    single.page->onActivated();
    single.page->onActivated();
    EXPECT_EQ(label->text(), uiText(2160) + QStringLiteral(" [kg]"));
}
