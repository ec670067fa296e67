// The weighing range page as each model builds it (tabs, lists, captions), its registration, and the
// template rows it depends on: an address row for every parameter and model, lists for its two
// database-driven boxes.
#include "core/Texts.h"
#include "pages/common/PageRegistry.h"
#include "tests/pages/weighing_range/WBFixture.h"

#include "pages/common/TabMap.h"
#include <QAction>

#include <QTabBar>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// The fixture has no SetUp of its own: each test first puts its model or language into the shared
// state and then builds the page itself.
class WbPage : public ::testing::Test, public test::WbOfflineBase {};

} // namespace

TEST_F(WbPage, EachModelKeepsItsTabsAndLists)
{
    // What one model must show: pictures holds the picture numbers in tab order, and the list
    // entries are written as "text=item data", so "40=2" is the entry 40 that stores 2.
    struct Row {
        int model;
        std::vector<int> pictures;
        QStringList ranges, conversion;
        int filterNumbers;
    };
    const QStringList three = {"1=1", "2=2", "3=3"};
    const QStringList fast = {"20=0", "40=2", "80=4", "160=6"};
    // A picture number is not a tab position. Model 3 lacks pictures 4 and 5, so its protocol
    // container, picture 6, sits at tab 4, while on model 2 it sits at tab 6.
    const Row rows[] = {
        {1, {0, 1, 2, 3, 4, 6}, three, fast, 8},
        {2, {0, 1, 2, 3, 4, 5, 6}, three, fast, 8},
        {3, {0, 1, 2, 3, 6}, {"1=1", "2=2"}, {"60=0", "80=1", "100=2", "200=3", "400=4"}, 10},
        {4, {0, 1, 2, 3, 4, 5, 6}, three, fast, 8},
    };
    for (const auto &r : rows) {
        // The previous model's page is destroyed before the next one is built, so the two never
        // overlap.
        page.reset();
        setUpPage(r.model);
        EXPECT_EQ(page->tabPictures(), r.pictures) << r.model;
        // The tab texts below are read by position, so a wrong count ends the test here.
        ASSERT_EQ(page->tbsBereich->count(), int(r.pictures.size()));
        EXPECT_EQ(page->tbsBereich->tabText(page->tbsBereich->count() - 1), uiText(100));
        // Pictures 0 to 3 exist on every model, so up to position 3 tab and picture agree and a
        // fixed index will do.
        EXPECT_EQ(page->tbsBereich->tabText(3), uiText(2560));
        // The protocol container is picture 6 on every model.
        EXPECT_EQ(page->tabs().picture(page->tabPictures().back())->objectName(),
                  QStringLiteral("picBereich_6"));
        EXPECT_EQ(test::listEntries(list("cboAnzahlBereiche")), r.ranges);
        EXPECT_EQ(test::listEntries(list("cboWandelZeit")), r.conversion);
        EXPECT_EQ(test::listEntries(list("cboGewichtsEinheit")), (QStringList{"kg=0", "g=1"}));
        EXPECT_EQ(list("cboFilterNr")->count(), r.filterNumbers);
        // An implication: model 3 must have the list enabled, the other models may have it either
        // way.
        EXPECT_TRUE(w("cboFilterNr")->isEnabled() || r.model != 3);
        const bool quintor = r.model == 3;
        EXPECT_EQ(list("cboWaagenTypF")->count(), quintor ? 0 : 6);
        EXPECT_EQ(w("Frame1")->isHidden(), quintor);
        EXPECT_EQ(w("fraRuheT")->isHidden(), quintor);
        EXPECT_FALSE(w("Frame4")->isHidden());
        if (quintor) {
            EXPECT_EQ(list("cboAnzahlBereiche")->palette().color(QPalette::Base), QColor(Qt::yellow));
        }
        // READ and WRITE wait for a connection.
        EXPECT_FALSE(page->toolbarButton(2)->isEnabled());
        EXPECT_FALSE(page->toolbarButton(4)->isEnabled());
        EXPECT_FALSE(page->All_Validate());
    }
}

TEST_F(WbPage, CaptionsComeFromTheTextTableInTheCurrentLanguage)
{
    // The language has to be set before setUpPage, because the captions are checked as the freshly
    // built page shows them.
    state().gintLanguageNr = 1;
    setUpPage(2);
    EXPECT_EQ(w<QGroupBox>("fraBereich3")->title(), QStringLiteral("Range 3"));
    EXPECT_EQ(w<QLabel>("lblMaxB1")->text(), QStringLiteral("Max, [kg]"));
    EXPECT_EQ(w<QLabel>("lblToleranzT")->text(), uiText(2910, 1));
    EXPECT_EQ(w<QCheckBox>("chkwertHalten")->text(), QStringLiteral("Display value for a set time"));
    EXPECT_EQ(page->tbsBereich->tabText(0), QStringLiteral("Scale range"));
    EXPECT_EQ(list("cboWaagenTypF")->itemText(5), QStringLiteral("User-defined"));
    EXPECT_EQ(page->toolbarButton(2)->toolTip(), uiText(150, 1));
}

TEST_F(WbPage, TheRegisteredPageIsCreatedWithItsWorkingCopy)
{
    // This page comes from the registry instead of setUpPage, so the model and the number format
    // are set by hand before it is created.
    state().gintIndicatorID = 1;
    test::useGermanNumbers();
    registerWeighingRangePage();
    std::unique_ptr<AreaPage> created(sv::createPage(QStringLiteral("frmWBEinstellungen")));
    ASSERT_NE(dynamic_cast<frmWBEinstellungen *>(created.get()), nullptr);
    // No LoadKonfig is called here: the value shows that creating the page already loaded the row.
    EXPECT_EQ(created->findChild<QLineEdit *>(QStringLiteral("txtMaxB1"))->text(), QStringLiteral("3000"));
    // Taken back so that the registration does not outlast this test.
    unregisterPage(QStringLiteral("frmWBEinstellungen"));
}

TEST_F(WbPage, EveryAddressThePageUsesHasARowForEveryModel)
{
    // Model 1's page only supplies the list of IDs, which is then checked against the rows of all
    // four models.
    setUpPage(1);
    QStringList ids;
    for (const auto &p : page->definition().params)
        ids << p.addressId;
    for (const auto &c : page->definition().updateCommands)
        ids << c.addressId;
    // Also keeps the loops below from passing on an empty or shortened list.
    ASSERT_EQ(ids.size(), 45);
    for (int model = 1; model <= 4; ++model) {
        for (const QString &id : ids) {
            auto st = state().gconDB.prepare(QStringLiteral(
                "SELECT Adresse, Min, Max, \"Default\" FROM tblAdressen WHERE ID = ? AND IndicatorID = ?"));
            st.bindAll(id, model);
            ASSERT_TRUE(st.next()) << "model " << model << " ID " << id.toStdString();
            const QString adresse = st.value(0).toString();
            // The row of this command holds a complete frame instead of a four-digit address, so
            // the address and limit checks do not apply.
            if (id == QLatin1String("B19")) {
                EXPECT_EQ(adresse, QStringLiteral("<KB19>"));
                continue;
            }
            // A setting the model lacks still needs its row, but with an empty address; its limits
            // are not checked.
            if (!test::wbHasAddress(model, id.toLatin1().constData())) {
                EXPECT_TRUE(adresse.isEmpty()) << "model " << model << " lacks ID " << id.toStdString();
                continue;
            }
            // The address is the ID padded with zeros to four digits: "5" becomes "0005".
            EXPECT_EQ(adresse, id.rightJustified(4, QLatin1Char('0')));
            bool okMin = false, okMax = false;
            // An empty or non-numeric text converts to 0, and 0 <= 0 would pass, so the ok flags
            // are checked too.
            const double min = st.value(1).toString().toDouble(&okMin);
            const double max = st.value(2).toString().toDouble(&okMax);
            EXPECT_TRUE(okMin && okMax && min <= max) << id.toStdString();
            // The limits apply to the percentage shown, not to the stored fraction: a lower limit
            // stored as -0.02 is checked as 2, so a negative minimum would be wrong here.
            if (id.toInt() >= 15 && id.toInt() <= 18) {
                EXPECT_GE(min, 0.0) << "zeroing limits are positive percentages";
            }
        }
    }
}
