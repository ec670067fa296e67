// A check box shows a 2 the indicator or a stored configuration holds as grey. That grey is a value:
// a user who passes through the box with the Tab key leaves it as it was judged, grey, red (its
// limits are 0 and 1) and kept in the page's array, and its field check names the 2. Only a grey that
// stands for a value unknown checks as 0. A switch whose read failed or that was stored without a value
// shows grey on the taring, totalising and animal pages alike. The pages whose switches the indicator may
// answer with 2, over the simulator on both lines.
#include "pages/calibration/frmSummieren.h"
#include "pages/calibration/frmTarieren.h"
#include "pages/calibration/frmTier.h"
#include "pages/statistics/frmStatistik.h"
#include "tests/pages/AreaPageFixture.h"
#include "ui/ControlMarks.h"

#include <QCheckBox>
#include <QTest>

#include <functional>

using namespace sv;

namespace {

template <class Page> std::unique_ptr<AreaPage> make()
{
    return std::make_unique<Page>();
}

enum Source { Read, Load, FailedRead, NullLoad };

class GreyCheckBoxes : public ::testing::TestWithParam<test::Line>, public test::LinkFixture {
protected:
    void SetUp() override
    {
        setUpLink(GetParam(), 2); // Meridal: every one of these switches
        if (HasFatalFailure())
            return;
        test::setNumberLocale(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        tearDownLink();
    }
};

} // namespace

TEST_P(GreyCheckBoxes, AGreyThatHoldsATwoKeepsItWhenTheUserPassesThrough)
{
    struct Page {
        const char *name;
        std::function<std::unique_ptr<AreaPage>()> make;
        const char *box;
        const char *id;
        const char *tableColumn;
        int column;
        bool greyForUnknown; // a value the page does not know shows grey (else as the box was reset)
    };
    const Page pages[] = {
        {"taring", make<frmTarieren>, "chkAutoLoeschen", "51", "tarAutoLoeschen", 6, true},
        {"totalising", make<frmSummieren>, "chkAutoZwischenSummenDruck", "53", "sumAutoZwischensummenDruck",
         5, true},
        {"animal", make<frmTier>, "chkTierAktiv", "166", "tierAktiv", 6, true},
        {"statistics", make<frmStatistik>, "chkSummenTaste", "136", "konSummenTaste", 5, false},
    };
    struct Case {
        const char *how;
        Source source;
        bool holdsTwo;
    };
    const Case cases[] = {
        {"read 2", Read, true},
        {"loaded 2", Load, true},
        {"unknown after a failed read", FailedRead, false},
        {"unknown, stored without a value", NullLoad, false},
    };
    for (const Page &p : pages) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.how);
            std::unique_ptr<AreaPage> page = p.make();
            page->setWindowTitle(QStringLiteral("Seite"));
            page->initialize();
            test::showActive(page.get());
            auto *box = page->control<QCheckBox>(p.box);
            ASSERT_NE(box, nullptr);
            if (!c.holdsTwo && !p.greyForUnknown)
                continue;
            sim->config().faults.clear();
            switch (c.source) {
            case Read:
                sim->setValue(QString::fromLatin1(p.id), QStringLiteral("2"));
                page->KonfigRead();
                break;
            case Load:
                state().gconDB.run(
                    QStringLiteral("UPDATE %1 SET %2 = 2 WHERE Fabrik_Nr = ? AND IndicatorID = 2")
                        .arg(page->definition().areaTable, QString::fromLatin1(p.tableColumn)),
                    RowWorkingCopy);
                page->LoadKonfig(LkWorkingCopy);
                break;
            case FailedRead:
                sim->addFault({sim::Fault::Refuse, test::readFrame(p.id)});
                page->KonfigRead();
                break;
            case NullLoad:
                state().gconDB.run(
                    QStringLiteral("UPDATE %1 SET %2 = NULL WHERE Fabrik_Nr = ? AND IndicatorID = 2")
                        .arg(page->definition().areaTable, QString::fromLatin1(p.tableColumn)),
                    RowWorkingCopy);
                page->LoadKonfig(LkWorkingCopy);
                break;
            }
            ASSERT_EQ(box->checkState(), Qt::PartiallyChecked);
            ASSERT_EQ(foreColor(box), QColor(Qt::red)) << "out of its limits, or not read";
            const QVariant held = page->values().value(p.column);
            EXPECT_EQ(held, c.holdsTwo ? QVariant(QStringLiteral("2")) : QVariant())
                << held.toString().toStdString();

            // In with the Tab key (from the control before it) and out with it.
            box->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), box);
            host.messages.clear();
            QTest::keyClick(box, Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), box);

            EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
            EXPECT_EQ(page->values().value(p.column).toString(), held.toString());
            if (c.holdsTwo) {
                EXPECT_EQ(foreColor(box), QColor(Qt::red));
                EXPECT_EQ(host.messages.size(), 1);
                EXPECT_TRUE(host.messages.value(0).contains(QStringLiteral(" = 2")))
                    << host.messages.join(QLatin1Char('|')).toStdString();
            } else {
                // Nothing entered, so nothing checked: the value stays unknown, its box red.
                EXPECT_EQ(foreColor(box), QColor(Qt::red));
                EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();
            }
            page.reset();
            QApplication::processEvents();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, GreyCheckBoxes, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);
