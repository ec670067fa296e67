// The calibration page in the real window at the size the window opens with: the page area is narrow
// beside the tree and the description, and a layout would squeeze the point boxes to a few pixels (an
// AD value of 500000 read "0000"). The weight and AD boxes keep their designed widths at least, and
// grow with a value that needs more; the page area scrolls instead.
#include "core/ConfigDatabase.h"
#include "mainwindow/ProgramServices.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/PageHost.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "ui/Twips.h"

#include <QLineEdit>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;

namespace {

class CalibrationLayout : public ::testing::Test, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        registerProgramParts();
        startProgram(1);
    }
    void TearDown() override
    {
        stopProgram();
        mainWindowServices() = MainWindowServices{};
        pageServices() = PageServices{};
    }
};

// The narrowest a box can be and still show the text whole: the text, the box's frame on either side
// and the two pixels a line edit keeps between frame and text.
int textNeeds(const QLineEdit *box, const QString &text)
{
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    return box->fontMetrics().horizontalAdvance(text) + 2 * (frame + 2);
}

} // namespace

TEST_F(CalibrationLayout, PointBoxesKeepTheirDesignedWidthsAndWhatTheirValuesNeed)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QSize opened = window->size();
    ASSERT_TRUE(ShowLoadedForm(QStringLiteral("frmWBJustage")));
    AreaPage *page = findPage(QStringLiteral("frmWBJustage"));
    ASSERT_NE(page, nullptr);
    // Stored values as the indicator reads them; the third point is not in use.
    state().gconDB.run(
        QStringLiteral("UPDATE tblKon_WBJustage SET jusGewicht1 = 12345678901, jusAD1 = 500000, "
                       "jusGewicht2 = 3000, jusAD2 = 123456789012, jusGewicht3 = 10000000, "
                       "jusAD3 = 10000000 WHERE Fabrik_Nr = ? AND IndicatorID = 1"),
        RowWorkingCopy);
    page->LoadKonfig(LkWorkingCopy);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), opened) << "the window keeps its size; the page area scrolls";

    struct Box {
        const char *name;
        int designedTwips;
        const char *shown;
    } boxes[] = {
        {"txtGewichtswert_0", 975, "12345678901"}, {"txtADWert_0", 1095, "500000"},
        {"txtGewichtswert_1", 975, "3000"},        {"txtADWert_1", 1095, "123456789012"},
        {"txtGewichtswert_2", 975, "10000000"},    {"txtADWert_2", 1095, "10000000"},
    };
    for (const Box &b : boxes) {
        SCOPED_TRACE(b.name);
        auto *box = page->findChild<QLineEdit *>(QLatin1String(b.name));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->text(), QLatin1String(b.shown));
        EXPECT_GE(box->width(), px(b.designedTwips));
        EXPECT_GE(box->width(), textNeeds(box, box->text()));
    }

    // A value the user types that needs more widens its box as well.
    auto *ad = page->findChild<QLineEdit *>(QStringLiteral("txtADWert_0"));
    ad->setFocus();
    ad->selectAll();
    QTest::keyClicks(ad, QStringLiteral("98765432109876"));
    QApplication::processEvents();
    EXPECT_GE(ad->width(), textNeeds(ad, ad->text())) << ad->text().toStdString();
}
