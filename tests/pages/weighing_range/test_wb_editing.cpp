// The dependent controls of the weighing range page and its field handlers: what a user's choice,
// click or typing stores and switches, and that values set from code are no edits.
#include "core/Texts.h"
#include "tests/pages/weighing_range/WBFixture.h"
#include "ui/ControlMarks.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// Works the page without a line: a test builds it for one model with setUpPage, acts on its
// controls and compares the stored column, the enabled or hidden state and the gblnOriginal flag
// with what it expects. The helpers choose and type and a button's click act as the user, so the
// page's handlers run. Values set with setCurrentIndex, setCheckState or setText run none, so such
// tests call FilterControl or UpdateDependentControls themselves before they look. Where a test
// goes through several models, the page is dropped and built anew for each.
class WbEdit : public ::testing::Test, public test::WbOfflineBase {
protected:
    void focusOut(QWidget *widget) { test::leaveField(widget); }
    void type(const char *name, const QString &text) { test::typeInto(box(name), text); }
    // Qt's isEnabled() is also false when a parent is disabled, so a field greyed through its
    // frame counts as disabled here too.
    bool enabled(const char *name) const { return w(name)->isEnabled(); }
};

} // namespace

// The two rows of type 5 differ only in the tick: without it the filter fields and the tick box
// are on but the rate fields stay off, with it they come on. Type 3 is ticked as well and still
// has no rate fields, so these need both the type and the tick.
TEST_F(WbEdit, ScaleTypeSwitchesTheFilterFieldsOnTolvaMeridalAndSarvent)
{
    struct Row {
        int scaleType; // -1: none chosen
        bool rateCheck;
        bool typeLabel, filterNumber, filterFields, rateBox, rateFields;
    };
    const Row rows[] = {
        {0, true, false, false, false, false, false},  {5, false, true, false, true, true, false},
        {5, true, true, false, true, true, true},      {3, true, true, true, false, false, false},
        {-1, true, false, false, false, false, false},
    };
    for (int model : {1, 2, 4}) {
        // The old page goes first; otherwise the next one would be built while the old one still
        // lives and the model number has already changed.
        page.reset();
        setUpPage(model);
        for (const auto &r : rows) {
            // Set from code, so nothing reacts yet; the tick has to stand before the choice below,
            // whose rule reads it.
            check("chkPrZeitF")->setCheckState(r.rateCheck ? Qt::Checked : Qt::Unchecked);
            if (r.scaleType < 0) {
                // 4 is a value no row chooses, so a rule that overwrote the column would be seen.
                // An empty choice is made from code, which is why FilterControl is called
                // directly.
                page->values()[32] = 4;
                list("cboWaagenTypF")->setCurrentIndex(-1);
                page->FilterControl();
                EXPECT_EQ(column(32).toInt(), 4) << "none chosen keeps the column";
            } else {
                choose("cboWaagenTypF", r.scaleType);
                EXPECT_EQ(column(32).toInt(), r.scaleType);
            }
            const std::string at = "model " + std::to_string(model) + " type " + std::to_string(r.scaleType);
            EXPECT_TRUE(enabled("cboWaagenTypF")) << at;
            EXPECT_EQ(enabled("lblWaagenTypF"), r.typeLabel) << at;
            EXPECT_EQ(enabled("cboFilterNr"), r.filterNumber) << at;
            EXPECT_EQ(enabled("lblFilterNr"), r.filterNumber) << at;
            for (const char *f : {"txtVorfilter", "lblVorfilter", "txtMaxAnzF", "lblMinAnzF", "txtUnGrF"})
                EXPECT_EQ(enabled(f), r.filterFields) << at << " " << f;
            EXPECT_EQ(enabled("chkPrZeitF"), r.rateBox) << at;
            for (const char *f : {"txtPruefZeitF", "lblToleranzF"})
                EXPECT_EQ(enabled(f), r.rateFields) << at << " " << f;
        }
    }
}

// Here the filter number decides, not the scale type. None chosen acts like number 10 and leaves
// the fields on, whereas an empty scale type on the other models turns them off. Number 3 turns
// the rate fields off in spite of the tick.
TEST_F(WbEdit, FilterNumberSwitchesTheFilterFieldsOnQuintor)
{
    setUpPage(3);
    struct Row {
        int number; // -1: none chosen
        bool rateCheck;
        bool filterFields, rateFields;
    };
    const Row rows[] = {
        {10, false, true, false}, {10, true, true, true}, {3, true, false, false}, {-1, true, true, true}};
    for (const auto &r : rows) {
        check("chkPrZeitF")->setCheckState(r.rateCheck ? Qt::Checked : Qt::Unchecked);
        if (r.number < 0) {
            list("cboFilterNr")->setCurrentIndex(-1);
            page->FilterControl();
        } else {
            choose("cboFilterNr", r.number);
            EXPECT_EQ(column(33).toInt(), r.number);
        }
        for (const char *f : {"txtVorfilter", "lblObGrF", "chkPrZeitF"})
            EXPECT_EQ(enabled(f), r.filterFields) << r.number << " " << f;
        EXPECT_EQ(enabled("txtToleranzF"), r.rateFields) << r.number;
    }
    EXPECT_TRUE(w("cboWaagenTypF")->isHidden());
}

// The rows run on one page and build on each other: from a first maximum of 3, two ranges give 3,1
// for the second, three ranges add 3,2 for the third, and going back to one range sets both to 0
// again, in the boxes and in columns 8 and 9.
TEST_F(WbEdit, NumberOfRangesPrefillsTheMaximaAndShowsTheRangeFrames)
{
    struct Row {
        int ranges;
        const char *max2, *max3;
        bool mode, range2, range3;
    };
    const Row rows[] = {{2, "3,1", "0", true, true, false},
                        {3, "3,1", "3,2", true, true, true},
                        {1, "0", "0", false, false, false}};
    for (int model : {1, 2, 4}) {
        page.reset();
        setUpPage(model);
        box("txtMaxB1")->setText(QStringLiteral("3"));
        for (const auto &r : rows) {
            // Set again for each row because the choice clears it; otherwise the check below would
            // prove nothing after the first row.
            state().gblnOriginal = true;
            choose("cboAnzahlBereiche", r.ranges);
            EXPECT_FALSE(state().gblnOriginal);
            EXPECT_EQ(column(6).toInt(), r.ranges);
            EXPECT_EQ(box("txtMaxB2")->text(), QString::fromLatin1(r.max2)) << model << " " << r.ranges;
            EXPECT_EQ(box("txtMaxB3")->text(), QString::fromLatin1(r.max3));
            EXPECT_EQ(column(8).toString(), QString::fromLatin1(r.max2));
            EXPECT_EQ(column(9).toString(), QString::fromLatin1(r.max3));
            // isHidden() tells whether the frame itself was hidden. isVisible() would also be
            // false for a shown frame as long as its window is not on the screen.
            EXPECT_EQ(!w("fraMehrbereich")->isHidden(), r.mode) << model << " " << r.ranges;
            EXPECT_EQ(!w("fraBereich2")->isHidden(), r.range2);
            EXPECT_EQ(!w("fraBereich3")->isHidden(), r.range3);
        }
    }
}

// A third maximum counts only behind a second one: "0" and "5" make one range, "5" and "0" two,
// "5" and "7" three. Empty boxes count as 0. The mode frame appears only with three ranges, while
// the other models show it from two.
TEST_F(WbEdit, QuintorDerivesTheNumberOfRangesFromTheMaxima)
{
    setUpPage(3);
    struct Row {
        const char *max2, *max3;
        int selected; // -1: no entry (the list holds only 1 and 2)
        bool range2, range3, mode;
    };
    const Row rows[] = {{"0", "5", 1, false, false, false},
                        {"", "", 1, false, false, false},
                        {"5", "0", 2, true, false, false},
                        {"5", "7", -1, true, true, true}};
    for (const auto &r : rows) {
        // Moved off the first entry before each row, so the check for kg below sees the rule put
        // it back.
        list("cboGewichtsEinheit")->setCurrentIndex(1);
        box("txtMaxB2")->setText(QString::fromLatin1(r.max2));
        box("txtMaxB3")->setText(QString::fromLatin1(r.max3));
        // The boxes were filled from code, which starts no handler, so the rule is run by hand.
        page->UpdateDependentControls();
        const QComboBox *ranges = list("cboAnzahlBereiche");
        // With nothing selected currentData() is invalid and toInt() would give 0, so the empty
        // selection is turned into -1 explicitly.
        EXPECT_EQ(ranges->currentIndex() < 0 ? -1 : ranges->currentData().toInt(), r.selected)
            << r.max2 << r.max3;
        EXPECT_EQ(!w("fraBereich2")->isHidden(), r.range2) << r.max2 << r.max3;
        EXPECT_EQ(!w("fraBereich3")->isHidden(), r.range3);
        EXPECT_EQ(!w("fraMehrbereich")->isHidden(), r.mode);
        EXPECT_EQ(list("cboGewichtsEinheit")->currentData().toInt(), 0); // always kg
        EXPECT_EQ(w<QLabel>("lblTeilungB2")->text(), QStringLiteral("Teilung d, [kg]"));
    }
}

// The fields form a chain: the drag indicator enables the two boxes below it, and the time needs
// the drag indicator and chkwertHalten together.
TEST_F(WbEdit, DragIndicatorFieldsFollowTheirCheckBoxes)
{
    setUpPage(2);
    check("chkSchleppZeiger")->click();
    EXPECT_EQ(column(41).toInt(), 1);
    EXPECT_TRUE(enabled("chkMaxWert"));
    EXPECT_TRUE(enabled("chkwertHalten"));
    EXPECT_FALSE(enabled("txtTimeSchleppZeiger"));
    // click() does nothing on a disabled button, so this step relies on the drag indicator having
    // been switched on first.
    check("chkwertHalten")->click();
    EXPECT_EQ(column(43).toInt(), 1);
    EXPECT_TRUE(enabled("txtTimeSchleppZeiger"));
    EXPECT_TRUE(enabled("lblTimeSchlZeiger"));
    // A grey drag indicator counts as off.
    check("chkSchleppZeiger")->setCheckState(Qt::PartiallyChecked);
    // chkwertHalten is still ticked at this point, so the time going grey shows that the drag
    // indicator overrules it.
    page->UpdateDependentControls();
    for (const char *f : {"chkMaxWert", "chkwertHalten", "txtTimeSchleppZeiger", "lblTimeSchlZeiger"})
        EXPECT_FALSE(enabled(f)) << f;
}

TEST_F(WbEdit, HeadingCheckBoxesSwitchTheirFieldsAndStoreTheirValue)
{
    setUpPage(1);
    // Coloured beforehand, so that the black found after the click is the click's doing.
    setForeColor(w("chkEinschaltNullStelle"), 255);
    check("chkEinschaltNullStelle")->click(); // was ticked by the working copy
    EXPECT_EQ(column(16).toInt(), 0);
    EXPECT_FALSE(enabled("txtUnGrenzeE"));
    EXPECT_FALSE(enabled("lblObGrenzeE"));
    EXPECT_EQ(foreColor(w("chkEinschaltNullStelle")), QColor(Qt::black));
    check("chkNullNachlauf")->click();
    EXPECT_FALSE(enabled("chkNettoNachlauf"));
    EXPECT_FALSE(enabled("txtNullNachlaufGeschwindigkeit"));
    EXPECT_EQ(column(21).toInt(), 0);

    // Auto zeroing is taken again when the focus leaves it, without marking an edit.
    state().gblnOriginal = true;
    check("chkAutoNull")->setCheckState(Qt::Checked);
    focusOut(check("chkAutoNull"));
    EXPECT_EQ(column(24).toInt(), 1);
    EXPECT_TRUE(state().gblnOriginal);

    // The colour is put on one button and the click goes to the other: choosing either way must
    // clear the mark of the pair.
    setForeColor(w("optMehrBereich"), 255);
    w<QRadioButton>("optMehrTeilung")->click();
    EXPECT_EQ(column(13).toInt(), 1);
    EXPECT_EQ(foreColor(w("optMehrBereich")), QColor(Qt::black));
}

// Qt sends activated, textEdited and clicked only for the user's actions, or for click(), but
// currentIndexChanged, textChanged and toggled for changes from code too. A handler moved to one
// of the latter would store values while the page fills its own controls, and this test would
// fail.
TEST_F(WbEdit, ValuesSetFromCodeAreNoEdits)
{
    setUpPage(2);
    state().gblnOriginal = true;
    // A copy, not a reference, so later changes to the page's values show up as a difference.
    const auto before = page->values();
    list("cboAnzahlBereiche")->setCurrentIndex(2);
    list("cboWaagenTypF")->setCurrentIndex(5);
    check("chkPrZeitF")->setCheckState(Qt::Checked);
    box("txtMaxB1")->setText(QStringLiteral("99"));
    box("txtUnGrenzeE")->setText(QStringLiteral("9"));
    w<QRadioButton>("optMehrTeilung")->setChecked(true);
    EXPECT_EQ(page->values(), before);
    EXPECT_TRUE(state().gblnOriginal);
    EXPECT_FALSE(enabled("txtVorfilter")); // no rule ran
}

TEST_F(WbEdit, UnitChoiceRewritesTheRangeLabels)
{
    setUpPage(4);
    choose("cboGewichtsEinheit", 1);
    EXPECT_EQ(column(5).toInt(), 1);
    EXPECT_EQ(w<QLabel>("lblMaxB3")->text(), QStringLiteral("Max, [g]"));
    // The second choice works on the text the first one left, so the part up to the comma must
    // survive each rewrite.
    choose("cboGewichtsEinheit", 0);
    EXPECT_EQ(w<QLabel>("lblTeilungB2")->text(), QStringLiteral("Teilung d, [kg]"));
    // A label without a comma keeps only the unit.
    w<QLabel>("lblMaxB1")->setText(QStringLiteral("Max"));
    choose("cboGewichtsEinheit", 1);
    EXPECT_EQ(w<QLabel>("lblMaxB1")->text(), QStringLiteral(" [g]"));
}

// Percentage boxes store a hundredth of what is typed, and the lower limits store it negative:
// "2,5" in txtUnGrenzeM becomes -0.025. An emptied percentage is stored as null, an emptied plain
// box as an empty string.
TEST_F(WbEdit, TypingStoresTextOrTheFractionOfAPercentage)
{
    setUpPage(2);
    struct Row {
        const char *box;
        const char *typed;
        int column;
        QVariant stored;
    };
    const Row rows[] = {
        {"txtObGrenzeE", "5", 18, 0.05},
        {"txtUnGrenzeE", "5", 17, -0.05},
        {"txtUnGrenzeM", "2,5", 19, -0.025},
        {"txtObGrenzeM", "", 20, QVariant()},
        {"txtMaxB1", "12,5", 7, QStringLiteral("12,5")},
        {"txtZaehlafloesung", "", 27, QStringLiteral("")},
        {"txtToleranz", "3", 15, QStringLiteral("3")},
    };
    for (const auto &r : rows) {
        state().gblnOriginal = true;
        type(r.box, QString::fromLatin1(r.typed));
        EXPECT_FALSE(state().gblnOriginal) << r.box;
        const QVariant v = column(r.column);
        // The expected value's type picks the comparison: fractions are compared with a rounding
        // tolerance, null by isNull(), and the rest, the empty string included, by type and text.
        if (r.stored.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(v.toDouble(), r.stored.toDouble()) << r.box;
        else if (r.stored.isNull())
            EXPECT_TRUE(v.isNull()) << r.box;
        else
            EXPECT_EQ(v, r.stored) << r.box;
    }
    // The tolerances of zeroing and taring do not follow.
    EXPECT_NE(column(46).toString(), QStringLiteral("3"));

    // The print test time carries the zeroing and taring test times with it (also on Quintor).
    type("txtPruefZeit", QStringLiteral("700"));
    for (int c : {14, 45, 47})
        EXPECT_EQ(column(c).toString(), QStringLiteral("700")) << c;
    EXPECT_EQ(box("txtPruefZeitN")->text(), QStringLiteral("700"));
    EXPECT_EQ(box("txtPruefZeitT")->text(), QStringLiteral("700"));
}

// The limits depend on the box and on the model: txtMaxB1 takes five digits on Quintor and six on
// model 2. The percentage box takes three digits or one decimal, so "12,55" ends as "12,5", and
// refuses a leading comma. txtVorfilter takes no comma, so "1,2" becomes "12". In "-4a.5" the
// minus and the letter are dropped.
TEST_F(WbEdit, KeyFilterKeepsEachBoxNumericAndShort)
{
    struct Row {
        int model;
        const char *box;
        const char *typed;
        const char *result;
    };
    // "-4a.5": the point typed under the German locale becomes its comma (it used to be dropped).
    const Row rows[] = {
        {3, "txtMaxB1", "1234567", "12345"},  {3, "txtMaxB3", "1234567", "123456"},
        {2, "txtMaxB1", "1234567", "123456"}, {3, "txtMaxAnzF", "1234", "12"},
        {2, "txtMaxAnzF", "1234", "123"},     {2, "txtVorfilter", "1,2", "12"},
        {2, "txtObGrenzeE", "1000", "100"},   {2, "txtObGrenzeE", "12,55", "12,5"},
        {2, "txtObGrenzeE", ",5", "5"},       {2, "txtMaxB2", "-4a.5", "4,5"},
    };
    // No row has model 0, so the first row is sure to build a page.
    int model = 0;
    for (const auto &r : rows) {
        if (r.model != model) {
            page.reset();
            setUpPage(r.model);
            model = r.model;
        }
        QLineEdit *e = box(r.box);
        e->setEnabled(true); // the filter fields start disabled
        e->clear();
        // Real key events are needed, because setText() would go past the filter on the keys.
        QTest::keyClicks(e, QString::fromLatin1(r.typed));
        EXPECT_EQ(e->text(), QString::fromLatin1(r.result)) << r.model << " " << r.box << " " << r.typed;
    }
}

TEST_F(WbEdit, LeavingABoxChecksItsValueAndTheFocusMovesOn)
{
    setUpPage(2);
    type("txtMaxB2", QString());
    focusOut(box("txtMaxB2"));
    EXPECT_EQ(foreColor(w("lblMaxB2")), QColor(Qt::red));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().startsWith(uiText(4250) + QStringLiteral(": Bereich 2 Max, [kg] = ")))
        << ui.messages.first().toStdString();
    EXPECT_EQ(column(8).toString(), QString()); // the value stays

    type("txtMaxB2", QStringLiteral("6"));
    focusOut(box("txtMaxB2"));
    EXPECT_EQ(foreColor(w("lblMaxB2")), QColor(Qt::black));
    // Still one message: a value in order clears the red label without a new box.
    EXPECT_EQ(ui.messages.size(), 1);

    // The percentage is checked as shown.
    type("txtObGrenzeE", QStringLiteral("25"));
    focusOut(box("txtObGrenzeE"));
    EXPECT_EQ(foreColor(w("lblObGrenzeE")), QColor(Qt::red));
    // The box is judged by the 25 it shows; the stored 0.25 is neither what is checked nor taken
    // back by the failed check.
    EXPECT_DOUBLE_EQ(column(18).toDouble(), 0.25);
    EXPECT_TRUE(page->protocolText().isEmpty()); // a field check writes no protocol

    // Entering a box selects its whole text, so the first key replaces it.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box("txtToleranz"), &in);
    // Lets a selection that the handler may have queued take place before it is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(box("txtToleranz")->selectedText(), box("txtToleranz")->text());
}
