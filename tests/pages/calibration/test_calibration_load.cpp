// Loading the calibration page from the database in its three modes: the template's rows of every
// model, the number of points derived from the loaded weights, decimal separators, seal marks, a
// key without a row, and the column no parameter shows kept through load and save.
#include "core/ConfigDatabase.h"
#include "core/ConfigSave.h"
#include "core/Texts.h"
#include "tests/pages/calibration/WBJustageFixture.h"
#include "ui/ControlMarks.h"

#include <QTabBar>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// Puts rows into the database, loads them with LoadKonfig and compares three results: what the
// controls show, the value array behind them (values() and column()) and the text of the load
// protocol. The tests with a parameter run once for each of the models 1 to 4, the others on model
// 2. A test has to write its row, and for LkCurrent also the key in the shared state, before it
// calls LoadKonfig. Array elements 5 to 14 hold weight and AD value of points 1 to 5 in turn, so
// point 2 has its weight in 7.
class JustageLoadModels : public ::testing::TestWithParam<int>, public test::JustageOfflineBase {
protected:
    void SetUp() override { setUpPage(GetParam()); }
};

class JustageLoad : public ::testing::Test, public test::JustageOfflineBase {
protected:
    void SetUp() override { setUpPage(2); }
    // A row counts as enabled only when all four controls are. A true result therefore covers
    // weight, AD box, caption and unit label, while false says only that at least one of them is
    // off.
    bool rowEnabled(int i) const
    {
        return weight(i)->isEnabled() && ad(i)->isEnabled() &&
               w(QStringLiteral("lblGewichtswert_%1").arg(i))->isEnabled() &&
               w(QStringLiteral("lblEinheit_%1").arg(i))->isEnabled();
    }
    // One character per point with point 1 leftmost, so "11100" means points 1 to 3 are in use and
    // a failure shows the whole pattern at once.
    QString enabledRows() const
    {
        QString s;
        for (int i = 0; i < 5; ++i)
            s += rowEnabled(i) ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    // A stored configuration under the current key (gstrFabrikNr, gstrKonfigDatum), as a copy of the
    // working copy with the given weights of points 3 to 5.
    void storeCurrent(const QVariantList &weights345)
    {
        auto &db = state().gconDB;
        state().gstrFabrikNr = QStringLiteral("654321");
        state().gstrKonfigDatum = QStringLiteral("05.03.2024 14:15:16");
        // The state keeps the key's date as day-first text, while the row gets the form that
        // SqlDateFormat makes of it.
        const QString date = SqlDateFormat(state().gstrKonfigDatum);
        // Copying by way of a temporary table carries over every column without naming it. The AD
        // values and the characteristic values stay those of the working copy.
        db.run(QStringLiteral("CREATE TEMP TABLE row AS SELECT * FROM tblKon_WBJustage WHERE Fabrik_Nr = "
                              "'@@@@@@' AND IndicatorID = ?"),
               state().gintIndicatorID);
        // The key is replaced before the row goes back, so the insert adds a row beside the
        // working copy and leaves that one as it was. No WHERE is needed, as the temporary table
        // holds just the copied row.
        db.run(QStringLiteral("UPDATE row SET Fabrik_Nr = ?, konDate = ?, jusGewicht3 = ?, jusGewicht4 = ?, "
                              "jusGewicht5 = ?"),
               state().gstrFabrikNr, date, weights345.value(0), weights345.value(1), weights345.value(2));
        // SELECT * fills the columns by position, which fits because the temporary table took over
        // their order. Dropping the table lets a later call create it again.
        db.execScript(QStringLiteral("INSERT INTO tblKon_WBJustage SELECT * FROM row; DROP TABLE row"));
    }
};

} // namespace

TEST_P(JustageLoadModels, TemplateRowsLoadCleanlyWithTwoPoints)
{
    const int model = GetParam();
    // Both modes load into the same page, so the second load also has to cope with controls and a
    // value array that are already filled.
    for (int mode : {LkDefaults, LkWorkingCopy}) {
        page->LoadKonfig(mode);
        EXPECT_TRUE(page->protocolText().isEmpty()) << model << ": " << page->protocolText().toStdString();
        EXPECT_EQ(weight(1)->text(), QStringLiteral("3000"));
        EXPECT_EQ(ad(1)->text(), QStringLiteral("500000"));
        // Points 3 to 5 carry the marker 10000000 in weight and AD value alike, and that is why
        // the number of points below comes out as 2.
        for (int i = 2; i < 5; ++i) {
            EXPECT_EQ(weight(i)->text(), QStringLiteral("10000000")) << i;
            EXPECT_EQ(ad(i)->text(), QStringLiteral("10000000")) << i;
            EXPECT_FALSE(weight(i)->isEnabled()) << i;
        }
        EXPECT_EQ(points()->currentData().toInt(), 2);
        EXPECT_EQ(value(0)->text(), QStringLiteral("0"));
        EXPECT_EQ(page->values().size(), 21); // 20 columns and one more
        EXPECT_TRUE(isSealMarked(ad(0)));
        EXPECT_TRUE(page->sealData());
    }
    // Quintor shows no characteristic values: points and protocol only.
    const QStringList tabs =
        model == 3 ? QStringList{"Justage", "Protokoll"} : QStringList{"Justage", "Erweitert", "Protokoll"};
    QStringList shown;
    for (int t = 0; t < page->tbsBereich->count(); ++t)
        shown << page->tbsBereich->tabText(t);
    // The lists are compared whole, so a wrong order or an additional tab fails as well.
    EXPECT_EQ(shown, tabs);
    // The choices run from 2 to 5 points: the list index starts at 0, while the item data holds
    // the number itself, so index 0 carries 2.
    EXPECT_EQ(points()->count(), 4);
    EXPECT_EQ(points()->itemText(0), QStringLiteral("2 - Justagepunkte"));
    // Control names count from 0 and captions from 1, hence _4 belongs to the fifth point and _3
    // to the fourth characteristic value.
    EXPECT_EQ(w<QLabel>(QStringLiteral("lblGewichtswert_4"))->text(), QStringLiteral("5. Justagepunkt"));
    EXPECT_EQ(w<QLabel>(QStringLiteral("lblKennwert_3"))->text(), QStringLiteral("Kennwert 4"));
    EXPECT_EQ(adButton(0)->text(), QStringLiteral("AD-Wert ermitteln"));
}

INSTANTIATE_TEST_SUITE_P(Models, JustageLoadModels, ::testing::Values(1, 2, 3, 4));

TEST_F(JustageLoad, NumberOfPointsFollowsTheLoadedWeightsInEveryMode)
{
    // Only point 5 keeps the marker here; the weights 100 and 250 put points 3 and 4 into use,
    // which makes four.
    setWorkingCopy(QStringLiteral("jusGewicht3 = 100, jusAD3 = 1000, jusGewicht4 = 250, jusAD4 = 2000"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_EQ(points()->currentData().toInt(), 4);
    EXPECT_EQ(enabledRows(), QStringLiteral("11110"));

    // Follows the load with four points on purpose: rows 3 and 4 have to be switched off again,
    // which a first load could not show.
    page->LoadKonfig(LkDefaults);
    EXPECT_EQ(points()->currentData().toInt(), 2);
    EXPECT_EQ(enabledRows(), QStringLiteral("11000"));

    // Point 5 in use decides alone; point 3 or 4 may even be marked as not in use.
    storeCurrent({10000000, 10000000, 750});
    page->LoadKonfig(LkCurrent);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(points()->currentData().toInt(), 5);
    // The rows are enabled up to the number of points, so rows 3 and 4 are on although their
    // weights hold the marker.
    EXPECT_EQ(enabledRows(), QStringLiteral("11111"));
    EXPECT_EQ(weight(4)->text(), QStringLiteral("750"));
}

TEST_F(JustageLoad, StoredDecimalPointShowsLocallyWhileTheArrayKeepsTheStoredValue)
{
    setWorkingCopy(QStringLiteral("jusGewicht1 = '15.5', jusKennwert2 = '-0.25'"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_EQ(weight(0)->text(), QStringLiteral("15,5"));
    // Only the box takes the local separator. The array must not receive the shown text back, or
    // loading would already change 15.5 into 15,5.
    EXPECT_EQ(column(5).toString(), QStringLiteral("15.5"));
    EXPECT_EQ(value(1)->text(), QStringLiteral("-0,25"));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
}

TEST_F(JustageLoad, NullAndOutOfRangeValuesAreReportedAndTheRestLoads)
{
    setWorkingCopy(QStringLiteral("jusGewicht2 = NULL, jusAD1 = 123456789"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_EQ(weight(1)->text(), QString());
    // NULL stays null in the array and is not turned into 0 or an empty text.
    EXPECT_TRUE(column(7).isNull());
    EXPECT_EQ(ad(0)->text(), QStringLiteral("123456789")); // shown all the same
    EXPECT_EQ(foreColor(w(QStringLiteral("lblGewichtswert_1"))), QColor(Qt::red));
    const QString protocol = page->protocolText();
    // The protocol names a weight by the caption of its label and an AD value by the caption of
    // its button.
    EXPECT_TRUE(protocol.contains(QStringLiteral("2. Justagepunkt"))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("AD-Wert ermitteln"))) << protocol.toStdString();
    // The fourth characteristic value lies behind both faulty columns, so its 0 shows that the
    // load did not stop at them.
    EXPECT_EQ(value(3)->text(), QStringLiteral("0")); // what follows still loads
}

TEST_F(JustageLoad, KeyWithoutRowLeavesRowsAsTheyWereAndChoosesNoNumber)
{
    setWorkingCopy(QStringLiteral("jusGewicht3 = 100, jusAD3 = 1000"));
    page->LoadKonfig(LkWorkingCopy);
    // Three rows are needed as a starting point: with the usual two, rows left alone could not be
    // told from rows reset.
    ASSERT_EQ(enabledRows(), QStringLiteral("11100"));
    state().gstrFabrikNr = QStringLiteral("999999");
    state().gstrKonfigDatum = QStringLiteral("01.01.2020 10:00:00");
    page->LoadKonfig(LkCurrent);
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Es sind keine Parameter vorhanden")))
        << page->protocolText().toStdString();
    // No number is chosen, yet the list keeps its four entries, so the user can still pick one.
    EXPECT_EQ(points()->currentIndex(), -1);
    EXPECT_EQ(points()->count(), 4);
    EXPECT_EQ(enabledRows(), QStringLiteral("11100"));
    EXPECT_EQ(weight(2)->text(), QString());
    EXPECT_EQ(foreColor(w(QStringLiteral("lblGewichtswert_0"))), QColor(Qt::red));
    EXPECT_EQ(foreColor(w(QStringLiteral("lblKennwert_0"))), QColor(Qt::red));
    for (const QVariant &v : page->values())
        EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(page->sealData()); // a seal-protected load before is not forgotten
    // The absent row is reported in the protocol only, without a message box.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(JustageLoad, ColumnWithoutParameterIsKeptThroughLoadAndSave)
{
    setWorkingCopy(QStringLiteral("jusPosition = 42"));
    page->LoadKonfig(LkWorkingCopy);
    // Element 15 lies between the points and the characteristic values. No control shows it, so
    // the array alone carries the 42 from load to save.
    EXPECT_EQ(column(15).toInt(), 42);

    ConfigSaveRequest request;
    request.fabrikNr = QStringLiteral("123456");
    request.saveDate = QStringLiteral("05.03.2024 14:15:16");
    ASSERT_TRUE(Config_Save(request).ok);
    // Reads the saved row from the database, not from the page, under the number given in the
    // request and the model 2 of SetUp.
    EXPECT_EQ(state()
                  .gconDB
                  .scalar(QStringLiteral("SELECT jusPosition FROM tblKon_WBJustage WHERE Fabrik_Nr = ? AND "
                                         "IndicatorID = ?"),
                          QStringLiteral("123456"), 2)
                  .toInt(),
              42);
}

TEST_F(JustageLoad, TheRowsOutOfUseKeepTheDisabledLookThatTheLoadsMarksDoNotPaintOver)
{
    // Every load marks every control (black here); a disabled control still paints its text in the
    // style's disabled colour, and takes the mark again once it is enabled.
    page->LoadKonfig(LkWorkingCopy);
    ASSERT_EQ(enabledRows(), QStringLiteral("11000"));
    for (int i = 2; i < 5; ++i) {
        SCOPED_TRACE(i);
        QWidget *label = w(QStringLiteral("lblGewichtswert_%1").arg(i));
        // A line edit draws its text with the Text role and a label with WindowText, so each
        // control is paired with the role that counts for it.
        for (const auto &[control, role] :
             {std::pair<QWidget *, QPalette::ColorRole>{weight(i), QPalette::Text},
              {label, QPalette::WindowText}}) {
            EXPECT_FALSE(control->isEnabled());
            EXPECT_EQ(foreColor(control), QColor(Qt::black)) << "marked";
            // QApplication::palette gives the default palette for this kind of widget; an equal
            // colour shows that the mark left the disabled group alone.
            EXPECT_EQ(control->palette().color(QPalette::Disabled, role),
                      QApplication::palette(control).color(QPalette::Disabled, role));
        }
    }
    // The mark is set while the box is still disabled, so the red seen after choosePoints must
    // have been kept until then.
    setForeColor(weight(4), link::ColorRed);
    choosePoints(5);
    EXPECT_TRUE(weight(4)->isEnabled());
    EXPECT_EQ(weight(4)->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
}
