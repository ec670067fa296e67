// The totalising page against the simulator: its list of display modes from tblKonstanten, its load
// in the three modes with Null, out-of-range and seal-protected values (the tare-memory setting never
// range-tested), and its write, which passes on the value array rather than the controls.
#include "tests/pages/calibration/WFFixture.h"
#include "ui/ControlMarks.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

class TotalisingLoad : public ::testing::TestWithParam<int>, public test::wf::WfPageBase {
protected:
    void SetUp() override { setUpPage(test::wf::maker<frmSummieren>(), 4, test::Line::Pty); }
    void TearDown() override { tearDownPage(); }
};

class Totalising : public ::testing::Test, public test::wf::WfPageBase {
protected:
    void SetUp() override { setUpPage(test::wf::maker<frmSummieren>(), 2, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_P(TotalisingLoad, NullOutOfRangeAndSealProtectedValues)
{
    const int mode = GetParam();
    setSeal("54", true);
    storeRow(mode, {{5, QVariant()}, {6, 1}, {7, 7}, {8, 9}});
    page->LoadKonfig(mode);

    const QString protocol = page->protocolText();
    // "53" without a value: its null block, red, grey (it is not taken for "off"), Null kept.
    EXPECT_TRUE(protocol.contains(QStringLiteral("Parameter:\tAuto. Zwischensummendruck\nWert:\t\tNull")))
        << protocol.toStdString();
    EXPECT_EQ(check("chkAutoZwischenSummenDruck")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(foreColor(check("chkAutoZwischenSummenDruck")), QColor(Qt::red));
    EXPECT_TRUE(column(5).isNull());
    // "54" seal-protected: the box turns yellow, the page holds seal data.
    EXPECT_EQ(check("chkAutoLoeschen")->checkState(), Qt::Checked);
    EXPECT_TRUE(isSealMarked(check("chkAutoLoeschen")));
    EXPECT_TRUE(page->sealData());
    // "55" is never range-tested when it is loaded: no red, no line; the column keeps 7.
    EXPECT_FALSE(protocol.contains(QStringLiteral("Taraspeicher verwenden")));
    EXPECT_EQ(foreColor(check("chkTaraSpeicher")), QColor(Qt::black));
    EXPECT_EQ(column(7).toInt(), 7);
    // "56" matches no display mode and lies outside the limits: no entry, red label, 9 kept.
    EXPECT_TRUE(protocol.contains(QStringLiteral("Parameter:\tAnzeigemodus\nWert:\t\t9")));
    EXPECT_EQ(list("cboAnzModus")->currentIndex(), -1);
    EXPECT_EQ(foreColor(w("lblAnzModus")), QColor(Qt::red));
    EXPECT_EQ(column(8).toInt(), 9);
    EXPECT_FALSE(isSealMarked(list("cboAnzModus")));

    // The write passes the array on: Null is not sent, 7 and 9 are refused by the limits (with the
    // warning box), the protected setting goes while the seal is open.
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS00540001>", "1", "<KB11>"}));
    EXPECT_EQ(host.messages.size(), 2);
    const QString written = page->protocolText();
    EXPECT_TRUE(written.contains(QStringLiteral("Wert:\t\t7"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("Wert:\t\t9")));
    EXPECT_TRUE(written.contains(QStringLiteral("Wert:\t\tNull")));
}

INSTANTIATE_TEST_SUITE_P(Modes, TotalisingLoad, ::testing::Values(LkDefaults, LkWorkingCopy, LkCurrent),
                         [](const auto &info) { return test::wf::modeName(info.param); });

TEST_F(Totalising, DisplayModesComeFromTheConstantsOfModelAndLanguage)
{
    struct Case {
        int model;
        int language;
        QStringList shown;
    };
    const Case cases[] = {
        {2, 0, {"Gesamtsumme=0", "Anzahl der Posten=1", "Summe und Anzahl=2"}},
        {4, 1, {"Grand total=0", "Number of items=1", "Total and number of items=2"}},
        {4, 2, {"Grand total=0", "Number of items=1", "Total and number of items=2"}}, // Polish: English
    };
    for (const auto &c : cases) {
        state().gintIndicatorID = c.model;
        state().gintLanguageNr = c.language;
        recreatePage();
        EXPECT_EQ(test::listEntries(list("cboAnzModus")), c.shown) << c.model << " " << c.language;
        EXPECT_EQ(list("cboAnzModus")->currentData().toInt(), 0); // the working copy's mode
    }

    // No modes for the model is no error: the box stays empty, yet "56" is read and written back.
    state().gintIndicatorID = 2;
    state().gintLanguageNr = 0;
    state().gconDB.run(QStringLiteral("DELETE FROM tblKonstanten WHERE FormName = 'frmSummieren'"));
    recreatePage();
    EXPECT_EQ(list("cboAnzModus")->count(), 0);
    sim->setValue(QStringLiteral("56"), QStringLiteral("1"));
    page->KonfigRead();
    EXPECT_EQ(column(8).toString(), QStringLiteral("1"));
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_TRUE(sim->framesIn().contains(QStringLiteral("<KS00560001>")));
    EXPECT_EQ(sim->value(QStringLiteral("56")), QStringLiteral("1"));
}

TEST_F(Totalising, TheWritePassesOnTheArrayNotTheControls)
{
    sim->setValue(QStringLiteral("53"), QStringLiteral("1"));
    sim->setValue(QStringLiteral("56"), QStringLiteral("5")); // out of range: shown nowhere, kept, red
    failRead("55");
    page->KonfigRead();
    EXPECT_EQ(list("cboAnzModus")->currentIndex(), -1);
    EXPECT_EQ(foreColor(w("lblAnzModus")), QColor(Qt::red));
    EXPECT_TRUE(column(7).isNull());
    EXPECT_EQ(check("chkTaraSpeicher")->checkState(), Qt::PartiallyChecked);

    // Controls changed by code are no edits and change nothing that is sent.
    check("chkAutoZwischenSummenDruck")->setCheckState(Qt::Unchecked);
    list("cboAnzModus")->setCurrentIndex(1);
    sim->clearLog();
    host.messages.clear();
    page->KonfigWrite();
    // "55" had no value; "56" is refused again by the write's check.
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS00530001>", "1", "<KS00540001>", "0", "<KB11>"}));
    EXPECT_EQ(host.messages.size(), 1);

    // A user's click changes only its own element, and that is what goes next.
    state().gblnOriginal = true;
    check("chkAutoLoeschen")->click();
    EXPECT_FALSE(state().gblnOriginal);
    EXPECT_EQ(column(6).toInt(), 1);
    EXPECT_EQ(column(5).toString(), QStringLiteral("1"));
    choose("cboAnzModus", 2);
    EXPECT_EQ(column(8).toLongLong(), 2);
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(),
              (QStringList{"<KS00530001>", "1", "<KS00540001>", "1", "<KS00560001>", "2", "<KB11>"}));
}

TEST_F(Totalising, LeavingAControlChecksItsValue)
{
    // Only two modes are allowed on this indicator; the list offers three.
    state().gconDB.run(QStringLiteral("UPDATE tblAdressen SET Max = '1' WHERE ID = '56'"));
    struct Case {
        const char *control;
        const char *colourControl;
        std::function<void()> set;
        const char *warning; // nullptr: valid
    };
    const Case cases[] = {
        {"cboAnzModus", "lblAnzModus", [&] { choose("cboAnzModus", 2); }, "Anzeigemodus = 2"},
        {"cboAnzModus", "lblAnzModus", [&] { choose("cboAnzModus", 1); }, nullptr},
        // A list without a selection has no mode: it is checked as no value.
        {"cboAnzModus", "lblAnzModus", [&] { list("cboAnzModus")->setCurrentIndex(-1); }, "Anzeigemodus = "},
        // Grey (a value unknown) is checked as cleared: no box, no red.
        {"chkTaraSpeicher", "chkTaraSpeicher",
         [&] { check("chkTaraSpeicher")->setCheckState(Qt::PartiallyChecked); }, nullptr},
        {"chkTaraSpeicher", "chkTaraSpeicher", [&] { check("chkTaraSpeicher")->click(); }, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        c.set();
        host.messages.clear();
        leave(w(c.control));
        EXPECT_EQ(foreColor(w(c.colourControl)), c.warning ? QColor(Qt::red) : QColor(Qt::black));
        ASSERT_EQ(host.messages.size(), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_TRUE(host.messages.first().contains(QString::fromUtf8(c.warning)))
                << host.messages.first().toStdString();
        }
    }
}
