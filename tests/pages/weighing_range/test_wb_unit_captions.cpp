// The range captions name the unit as the weighing range page knows it, after every read, withdrawal
// and load, against the simulator over both lines: "Max, [g]" while the unit is grams, "Max, []"
// while it is not known. They used to follow only a load and the user's choice: after a withdrawn
// unit a later read of "kg" left "Max, []", and a withdrawal or a failed read left "[kg]" beside an
// empty unit.
#include "tests/pages/weighing_range/WBFixture.h"

#include <gtest/gtest.h>

namespace sv::test {
namespace {

// The read of the unit, parameter 3.
const QString kUnitRead = QStringLiteral("<KL0003>");

class WbUnitCaptions : public ::testing::TestWithParam<Line>, public WbPageBase {
protected:
    void SetUp() override { setUpPage(2, GetParam()); }
    void TearDown() override { tearDownPage(); }

    // Stray bytes come behind the unit's answer: the line cannot prove the answer its own, and the
    // unit the read took is withdrawn.
    void withdrawUnitOfNextRead()
    {
        sim->addFault({sim::Fault::Stray, kUnitRead, 0, QStringLiteral("xy"), 1});
    }
    void expectCaptions(const char *unit, const char *when) const
    {
        SCOPED_TRACE(when);
        const QString u = QString::fromLatin1(unit);
        for (const char *name : {"lblMaxB1", "lblMaxB2", "lblMaxB3"})
            EXPECT_EQ(w<QLabel>(name)->text(), QStringLiteral("Max, [%1]").arg(u)) << name;
        for (const char *name : {"lblTeilungB1", "lblTeilungB2", "lblTeilungB3"})
            EXPECT_EQ(w<QLabel>(name)->text(), QStringLiteral("Teilung d, [%1]").arg(u)) << name;
    }
};

TEST_P(WbUnitCaptions, FollowAWithdrawnUnitAndTheReadThatBringsItAgain)
{
    sim->setValue(QStringLiteral("3"), QStringLiteral("1"));
    page->KonfigRead();
    expectCaptions("g", "read: grams");

    withdrawUnitOfNextRead();
    page->KonfigRead();
    ASSERT_TRUE(column(5).isNull()) << page->protocolText().toStdString();
    EXPECT_EQ(list("cboGewichtsEinheit")->currentIndex(), -1);
    expectCaptions("", "the unit withdrawn");

    sim->setValue(QStringLiteral("3"), QStringLiteral("0"));
    page->KonfigRead();
    expectCaptions("kg", "read again: kg");
}

TEST_P(WbUnitCaptions, FollowAReadThenALoadWithoutAUnit)
{
    sim->setValue(QStringLiteral("3"), QStringLiteral("0"));
    page->KonfigRead();
    expectCaptions("kg", "read: kg");

    updateWorkingCopy(QString::fromLatin1(areaTable), QStringLiteral("wbEinheit = NULL"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_EQ(list("cboGewichtsEinheit")->currentIndex(), -1);
    expectCaptions("", "a load without a unit");

    updateWorkingCopy(QString::fromLatin1(areaTable), QStringLiteral("wbEinheit = 1"));
    page->LoadKonfig(LkWorkingCopy);
    expectCaptions("g", "a load of grams");
}

TEST_P(WbUnitCaptions, FollowAFailedReadOfTheUnit)
{
    sim->setValue(QStringLiteral("3"), QStringLiteral("1"));
    page->KonfigRead();
    sim->addFault({sim::Fault::Refuse, kUnitRead, 0, {}, 1});
    page->KonfigRead();
    expectCaptions("", "the unit's read refused");
}

INSTANTIATE_TEST_SUITE_P(Lines, WbUnitCaptions, ::testing::Values(Line::Tcp, Line::Pty), lineName);

} // namespace
} // namespace sv::test
