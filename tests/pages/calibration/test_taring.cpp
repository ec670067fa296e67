// The taring page against the simulator: its load in the three modes with Null, out-of-range and
// seal-protected values, the grey state of a setting whose value is unknown, the field checks and
// the edits.
#include "tests/pages/calibration/WFFixture.h"
#include "ui/ControlMarks.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

class TaringLoad : public ::testing::TestWithParam<int>, public test::wf::WfPageBase {
protected:
    void SetUp() override { setUpPage(test::wf::maker<frmTarieren>(), 2, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
};

class Taring : public ::testing::Test, public test::wf::WfPageBase {
protected:
    void SetUp() override { setUpPage(test::wf::maker<frmTarieren>(), 1, test::Line::Pty); }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_P(TaringLoad, NullOutOfRangeAndSealProtectedValues)
{
    const int mode = GetParam();
    setSeal("52", true);
    storeRow(mode, {{5, QVariant()}, {6, 5}, {7, 1}});
    page->LoadKonfig(mode);

    // "50" without a value: its null block, red label, no entry selected, Null kept.
    const QString protocol = page->protocolText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Parameter:\tAnzahl der Taraspeicher\nWert:\t\tNull")))
        << protocol.toStdString();
    EXPECT_EQ(list("cboAnzahlTaraSpeicher")->currentIndex(), -1);
    EXPECT_EQ(foreColor(w("lblAnzahlTaraSpeicher")), QColor(Qt::red));
    EXPECT_TRUE(column(5).isNull());
    // "51" out of range: logged and red; a check box cannot show 5, so it shows grey (mended: the
    // box is not taken for "off"), and the column keeps the stored 5.
    EXPECT_TRUE(protocol.contains(QStringLiteral("Parameter:\tAutomatisches Löschen\nWert:\t\t5")));
    EXPECT_EQ(check("chkAutoLoeschen")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(foreColor(check("chkAutoLoeschen")), QColor(Qt::red));
    EXPECT_EQ(column(6).toInt(), 5);
    // "52" seal-protected: the box itself turns yellow and the page holds seal data.
    EXPECT_EQ(check("chkAtotaraAktivieren")->checkState(), Qt::Checked);
    EXPECT_TRUE(isSealMarked(check("chkAtotaraAktivieren")));
    EXPECT_FALSE(isSealMarked(list("cboAnzahlTaraSpeicher")));
    EXPECT_TRUE(page->sealData());
    EXPECT_EQ(page->values().size(), 9); // eight columns and one more

    // The write sends neither the missing memory count nor the unknown clearing setting.
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS00520001>", "1", "<KB01>"}));
    EXPECT_EQ(page->protocolText().count(QStringLiteral("\t\tNull")), 2)
        << page->protocolText().toStdString();

    // With the seal closed the own WRITE warns first and leaves the protected setting out.
    sim->clearLog();
    host.messages.clear();
    state().gblnSealClosed = true;
    page->runToolbarKey(QStringLiteral("WRITE"));
    ASSERT_FALSE(host.messages.isEmpty());
    EXPECT_EQ(host.messages.first(), ExpandText(uiText(200)));
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB01>"}));
    EXPECT_FALSE(state().gblnBusy);
}

INSTANTIATE_TEST_SUITE_P(Modes, TaringLoad, ::testing::Values(LkDefaults, LkWorkingCopy, LkCurrent),
                         [](const auto &info) { return test::wf::modeName(info.param); });

TEST_F(Taring, AFailedReadShowsGreyAndIsNotWrittenAsOff)
{
    // Mended: the specified page leaves the box cleared and sends "off" with the next write, which
    // would switch the function off on the indicator.
    sim->setValue(QStringLiteral("51"), QStringLiteral("1"));
    failRead("51");
    sim->setValue(QStringLiteral("52"), QStringLiteral("0"));
    sim->setValue(QStringLiteral("50"), QStringLiteral("7")); // no entry: none selected, kept as read
    page->KonfigRead();
    EXPECT_EQ(check("chkAutoLoeschen")->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(column(6).isNull());
    EXPECT_EQ(check("chkAtotaraAktivieren")->checkState(), Qt::Unchecked);
    EXPECT_EQ(list("cboAnzahlTaraSpeicher")->currentIndex(), -1);
    EXPECT_EQ(column(5).toString(), QStringLiteral("7"));
    EXPECT_EQ(foreColor(w("lblAnzahlTaraSpeicher")), QColor(Qt::red));

    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS00520001>", "0", "<KB01>"}));
    EXPECT_EQ(sim->value(QStringLiteral("51")), QStringLiteral("1"));

    // A load without a row leaves every value unknown: the boxes grey, nothing but B1 sent.
    state().gstrFabrikNr = QStringLiteral("999999");
    page->LoadKonfig(LkCurrent);
    EXPECT_EQ(check("chkAtotaraAktivieren")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(foreColor(check("chkAtotaraAktivieren")), QColor(Qt::red));
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB01>"}));
}

TEST_F(Taring, LeavingAControlChecksItsValue)
{
    // The memory count allows only one memory on this indicator; the list still offers two.
    state().gconDB.run(QStringLiteral("UPDATE tblAdressen SET Max = '0' WHERE ID = '50'"));
    struct Case {
        const char *control;
        const char *colourControl;
        std::function<void()> set;
        bool valid;
        const char *shownInWarning;
    };
    const Case cases[] = {
        {"cboAnzahlTaraSpeicher", "lblAnzahlTaraSpeicher", [&] { choose("cboAnzahlTaraSpeicher", 1); }, false,
         "Anzahl der Taraspeicher = 1"},
        {"cboAnzahlTaraSpeicher", "lblAnzahlTaraSpeicher", [&] { choose("cboAnzahlTaraSpeicher", 0); }, true,
         nullptr},
        // Grey (a value unknown) is checked as cleared: no box, no red.
        {"chkAutoLoeschen", "chkAutoLoeschen",
         [&] { check("chkAutoLoeschen")->setCheckState(Qt::PartiallyChecked); }, true, nullptr},
        {"chkAutoLoeschen", "chkAutoLoeschen", [&] { check("chkAutoLoeschen")->click(); }, true, nullptr},
        {"chkAtotaraAktivieren", "chkAtotaraAktivieren", [&] { check("chkAtotaraAktivieren")->click(); },
         true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        setForeColor(w(c.colourControl), c.valid ? link::ColorRed : link::ColorBlack);
        c.set();
        host.messages.clear();
        leave(w(c.control));
        EXPECT_EQ(foreColor(w(c.colourControl)), c.valid ? QColor(Qt::black) : QColor(Qt::red));
        ASSERT_EQ(host.messages.size(), c.valid ? 0 : 1);
        if (!c.valid) {
            EXPECT_TRUE(host.messages.first().contains(QString::fromUtf8(c.shownInWarning)))
                << host.messages.first().toStdString();
        }
    }
}

TEST_F(Taring, ClicksAreEditsOfTheirOwnColumnAndLoadsAreNot)
{
    state().gblnOriginal = true;
    page->LoadKonfig(LkWorkingCopy);
    page->KonfigRead();
    EXPECT_TRUE(state().gblnOriginal);

    check("chkAtotaraAktivieren")->click();
    EXPECT_EQ(column(7).toInt(), 1);
    EXPECT_EQ(column(6).toString(), QStringLiteral("0")); // as read
    EXPECT_FALSE(state().gblnOriginal);
    check("chkAutoLoeschen")->click();
    EXPECT_EQ(column(6).toInt(), 1);
    EXPECT_EQ(column(7).toInt(), 1);
    choose("cboAnzahlTaraSpeicher", 1);
    EXPECT_EQ(column(5).toLongLong(), 1);
}
