// The page frame end to end: a small page of three parameters loads from the database in its three
// modes, reads and writes against the simulator, and keeps protocol, marks and the skip rule.
#include "core/ConfigDatabase.h"
#include "core/Texts.h"
#include "pages/common/AreaPage.h"
#include "pages/common/PageHost.h"
#include "tests/link/LinkFixture.h"
#include "tests/pages/PageTestSupport.h"
#include "ui/ControlMarks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// Parameters 900 (text, 0..100), 901 (list, seal-protected) and 903 (check box, 100..200 so that a
// plain 0/1 is out of range) on a table of the test's own, ended by the update command B90.
PageDefinition testSpec()
{
    PageDefinition definition;
    definition.form = QStringLiteral("frmTestPage");
    definition.areaTable = QStringLiteral("tblKon_Probe");
    definition.valueArray = QStringLiteral("gvarKonProbe");
    definition.updateCommands = {{QStringLiteral("B90"), QStringLiteral("Probe Aktualisierung"), 2.0}};
    // The index into gintSkipArea under which this page can be left out; the skip test sets the
    // same entry 3.
    definition.skipArea = 3;
    definition.policy = PagePolicy::weighingFunction(); // written from the controls
    // Builds one parameter. The tab is given from 1 but stored from 0, and the label named as
    // state control is the one that turns red for a bad value.
    auto param = [](int column, const char *id, const char *control, const char *label, int tab) {
        ParamDefinition p;
        p.column = column;
        p.addressId = QString::fromLatin1(id);
        p.valueControl = QString::fromLatin1(control);
        p.stateControl = QString::fromLatin1(label);
        p.picture = tab - 1;
        return p;
    };
    // Columns 0 to 4 are the row's key and reserve fields, so the page's own values start at 5.
    // The check box has no label of its own, hence the empty name; its marks go on the check box
    // itself.
    definition.params = {param(5, "900", "txtWert", "lblWert", 1), param(6, "901", "cboListe", "lblListe", 1),
                         param(7, "903", "chkSchalter", "", 2)};
    return definition;
}

// Supplies the widgets for the definition above. The two are tied together only by object names,
// so a renamed widget has to be renamed in testSpec() too.
class TestPage : public AreaPage {
public:
    TestPage() : AreaPage(testSpec())
    {
        // The two area tabs get the indexes 0 and 1 in the order of these calls; the protocol tab
        // is 2.
        auto *first = new QFormLayout(addAreaTab(1240));
        auto *lblWert = new QLabel(QStringLiteral("Wert"));
        lblWert->setObjectName(QStringLiteral("lblWert"));
        txtWert = new QLineEdit;
        txtWert->setObjectName(QStringLiteral("txtWert"));
        first->addRow(lblWert, txtWert);
        auto *lblListe = new QLabel(QStringLiteral("Liste"));
        lblListe->setObjectName(QStringLiteral("lblListe"));
        cboListe = new QComboBox;
        cboListe->setObjectName(QStringLiteral("cboListe"));
        first->addRow(lblListe, cboListe);
        auto *second = new QFormLayout(addAreaTab(500));
        chkSchalter = new QCheckBox(QStringLiteral("Schalter"));
        chkSchalter->setObjectName(QStringLiteral("chkSchalter"));
        second->addRow(chkSchalter);
        setWindowTitle(QStringLiteral("Testseite"));
    }
    // Plain pointers for the tests' convenience. The widgets belong to the page through Qt's
    // parents and die with it.
    QLineEdit *txtWert;
    QComboBox *cboListe;
    QCheckBox *chkSchalter;
    QLabel *label(const char *name) { return findChild<QLabel *>(QLatin1String(name)); }

protected:
    void preparePage() override
    {
        // The number is the entry's data and the text is only for show: loading, reading and
        // writing use 10, 20 or 30. The entries must be there before a value can be selected,
        // otherwise the load would find nothing to match.
        for (int v : {10, 20, 30})
            cboListe->addItem(QStringLiteral("Eintrag %1").arg(v), v);
    }
};

// Sets up link, database rows and page for each test, once over each kind of line. The defaults
// and the working copy get different values, so a load from the wrong row shows at once.
class AreaPageTest : public ::testing::TestWithParam<test::Line>, public test::LinkFixture {
protected:
    void SetUp() override
    {
        setUpLink(GetParam());
        test::createProbeTable(state().gconDB,
                               {QStringLiteral("konWert TEXT"), QStringLiteral("konListe INTEGER"),
                                QStringLiteral("konSchalter INTEGER")});
        // The rows have to be filled before the page is initialized, because that already loads
        // the working copy. All values lie in range, so the tests start with a clean protocol.
        setRow(RowFactoryDefault, SqlDateFormat(RowSpecialDate()), QStringLiteral("11"), 10, 150);
        setRow(RowWorkingCopy, SqlDateFormat(RowSpecialDate()), QStringLiteral("22"), 20, 160);
        ASSERT_TRUE(sim->load());
        state().gintIndicatorID = 1;
        page = std::make_unique<TestPage>();
        page->initialize();
        // The tests compare whole lists of frames, so anything sent during the set-up is dropped
        // here.
        sim->clearLog();
    }
    void TearDown() override
    {
        // The page goes first, while the link and the database it works with are still there.
        page.reset();
        tearDownLink();
    }
    void setRow(const QString &fabrik, const QString &date, const QVariant &wert, const QVariant &liste,
                const QVariant &schalter)
    {
        // An UPDATE, so it changes nothing if the row does not exist yet. The values are bound by
        // position: the three columns first, then the key.
        state().gconDB.run(
            QStringLiteral("UPDATE tblKon_Probe SET konWert = ?, konListe = ?, konSchalter = ? "
                           "WHERE Fabrik_Nr = ? AND konDate = ? AND IndicatorID = 1"),
            wert, liste, schalter, fabrik, date);
    }
    std::unique_ptr<TestPage> page;
};

} // namespace

TEST_P(AreaPageTest, LoadsEachModeIntoControlsAndTheValueArray)
{
    // Creation loaded the working copy.
    EXPECT_EQ(page->txtWert->text(), QStringLiteral("22"));
    EXPECT_EQ(page->cboListe->currentData().toInt(), 20);
    // The extra element makes the array one longer than the table has columns: indexes 0 to 8,
    // with the parameters in 5, 6 and 7.
    EXPECT_EQ(page->values().size(), 9); // 8 columns and one more
    EXPECT_EQ(page->values().at(5).toString(), QStringLiteral("22"));

    page->LoadKonfig(LkDefaults);
    EXPECT_EQ(page->txtWert->text(), QStringLiteral("11"));
    EXPECT_EQ(page->cboListe->currentData().toInt(), 10);

    // The current configuration: a stored row under its own key.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 15, 16));
    // The row gets values found in neither of the other two, so 33 and 30 below can only come from
    // it.
    state().gconDB.run(
        QStringLiteral(
            "INSERT INTO tblKon_Probe (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve, konWert, "
            "konListe, konSchalter) VALUES (?, 1, ?, ?, 0, ?, ?, ?)"),
        KonfigId(1, QStringLiteral("000777"), when), QStringLiteral("000777"), SqlDateFormat(when),
        QStringLiteral("33"), 30, 170);
    // The current configuration is looked up by factory number and date from the shared state. The
    // date is held there in the regional form, while the row stores it in the SQL form, so the
    // load has to convert it.
    state().gstrFabrikNr = QStringLiteral("000777");
    state().gstrKonfigDatum = regionalDateText(when);
    page->LoadKonfig(LkCurrent);
    EXPECT_EQ(page->txtWert->text(), QStringLiteral("33"));
    EXPECT_EQ(page->cboListe->currentData().toInt(), 30);
    // Out of range on load (170 > 200? no: the check box shows 0/1, the stored 170 is in 100..200).
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_TRUE(sim->framesIn().isEmpty()); // a load never talks to the indicator
}

TEST_P(AreaPageTest, LoadMarksSealProtectedValuesAndReportsBadOnes)
{
    // 901 is seal-protected: its control turns yellow and the page notes seal data.
    EXPECT_TRUE(isSealMarked(page->cboListe));
    EXPECT_FALSE(isSealMarked(page->txtWert));
    EXPECT_TRUE(page->sealData());

    // A Null and an out-of-range value: both still loaded, each with its block and a red label.
    setRow(RowWorkingCopy, SqlDateFormat(RowSpecialDate()), QVariant(), 20, 999);
    page->LoadKonfig(LkWorkingCopy);
    const QString protocol = page->protocolText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Parameter:\tWert"))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Wert:\t\tNull")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Wert:\t\t999")));
    EXPECT_EQ(foreColor(page->label("lblWert")), QColor(Qt::red));
    // Without a label to colour, the check box itself turns red.
    EXPECT_EQ(foreColor(page->chkSchalter), QColor(Qt::red));
    EXPECT_EQ(foreColor(page->label("lblListe")), QColor(Qt::black));
    // A value out of range is reported but not replaced: the array keeps 999, and the missing one
    // stays null.
    EXPECT_EQ(page->values().at(7).toInt(), 999);
    EXPECT_TRUE(page->values().at(5).isNull());
}

TEST_P(AreaPageTest, MissingRowNamesThisPageAndEmptiesEverythingInRed)
{
    host.answers.clear();
    // No row has this number, so the load must report it and must not leave the earlier values
    // standing.
    state().gstrFabrikNr = QStringLiteral("999999");
    state().gstrKonfigDatum = QStringLiteral("01.01.2020 10:00:00");
    page->LoadKonfig(LkCurrent);
    const QString expected =
        ExpandText(uiText(130)) + QStringLiteral("  Testseite\n") + ExpandText(uiText(140));
    // The texts use \r\n, but the protocol gives back \n, so the expected text is brought to the
    // same form first.
    EXPECT_EQ(page->protocolText(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(page->txtWert->text().isEmpty());
    // Index -1 means that no entry is selected. Showing the first entry instead would look like a
    // loaded value.
    EXPECT_EQ(page->cboListe->currentIndex(), -1);
    EXPECT_EQ(foreColor(page->label("lblWert")), QColor(Qt::red));
    EXPECT_FALSE(page->sealData());
    for (const auto &v : page->values())
        EXPECT_TRUE(v.isNull());
}

TEST_P(AreaPageTest, ReadAsksEveryParameterInOrderAndRestoresTheTab)
{
    // These differ from the loaded 22 and 20, so the checks below cannot pass on leftovers from
    // the load.
    sim->setValue(QStringLiteral("900"), QStringLiteral("42"));
    sim->setValue(QStringLiteral("901"), QStringLiteral("30"));
    sim->setValue(QStringLiteral("903"), QStringLiteral("1")); // out of 100..200: shown, stored, red
    page->tbsBereich->setCurrentIndex(2);                      // the protocol tab
    page->KonfigRead();
    // One request for each parameter, in the order of the definition and not of the tabs or
    // controls.
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KL0900>", "<KL0901>", "<KL0903>"}));
    EXPECT_EQ(page->txtWert->text(), QStringLiteral("42"));
    EXPECT_EQ(page->cboListe->currentData().toInt(), 30);
    EXPECT_TRUE(page->chkSchalter->isChecked());
    EXPECT_EQ(page->values().at(6).toString(), QStringLiteral("30"));
    EXPECT_EQ(foreColor(page->chkSchalter), QColor(Qt::red));
    EXPECT_TRUE(page->protocolText().contains(ExpandText(uiText(3980))));
    EXPECT_EQ(page->tbsBereich->currentIndex(), 2);
    EXPECT_EQ(host.statusText(), QStringLiteral("Status:"));
    EXPECT_PROGRESS_VALUE(host, 4);
}

TEST_P(AreaPageTest, WriteSendsTwoPhaseFramesThenTheUpdateCommand)
{
    page->txtWert->setText(QStringLiteral("12,5"));
    // Index 2 is the third entry, whose data is 30; that number is sent, not the index or the
    // text.
    page->cboListe->setCurrentIndex(2);
    page->chkSchalter->setCheckState(Qt::PartiallyChecked); // grey: not written
    page->KonfigWrite();
    // Each value takes two frames: the first names the address and the length, the second carries
    // the text. "12,5" goes out as "12.5", four characters, hence 0004 after 0900; "30" has two,
    // hence 0002 after 0901.
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS09000004>", "12.5", "<KS09010002>", "30", "<KB90>"}));
    EXPECT_EQ(sim->value(QStringLiteral("900")), QStringLiteral("12.5"));
    // The grey check box is Null: its null block, nothing sent.
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Wert:\t\tNull")));
}

TEST_P(AreaPageTest, SealClosedSkipsProtectedParametersAfterTheNotice)
{
    state().gblnSealClosed = true;
    host.messages.clear();
    // Goes through the toolbar key and not through KonfigWrite, because the notice about the seal
    // belongs to the user's own command.
    page->runToolbarKey(QStringLiteral("WRITE"));
    // The notice comes once; the check box's 1 is also refused by its limits, with its own box.
    EXPECT_EQ(host.messages.count(ExpandText(uiText(200))), 1);
    ASSERT_FALSE(host.messages.isEmpty());
    EXPECT_EQ(host.messages.first(), ExpandText(uiText(200)));
    // Searches the joined frames for the start of the write frame, so the length that follows it
    // does not matter.
    EXPECT_FALSE(sim->framesIn().join(QLatin1Char(' ')).contains(QStringLiteral("<KS0901")));
    // Skipping one protected parameter does not stop the write: the update command still goes out
    // at the end.
    EXPECT_TRUE(sim->framesIn().contains(QStringLiteral("<KB90>")));
    EXPECT_FALSE(state().gblnBusy);
}

TEST_P(AreaPageTest, SealNotReadCountsAsClosedAndTheNoticeSaysSo)
{
    state().gblnSealClosed = true;
    // The seal counts as closed for the write, but its real state is unknown, and that difference
    // is what the notice must show.
    state().gblnSealKnown = false;
    host.messages.clear();
    page->runToolbarKey(QStringLiteral("WRITE"));
    ASSERT_FALSE(host.messages.isEmpty());
    const QString notice = host.messages.first();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("Der Zustand des EICHSIEGELS ließ sich nicht lesen")))
        << notice.toStdString();
    // What the closed seal means for the write stays; that the seal is closed is not claimed.
    EXPECT_TRUE(notice.endsWith(ExpandText(uiText(200)).split(QStringLiteral("\r\n\r\n")).last()));
    EXPECT_FALSE(notice.contains(QStringLiteral("EICHSIEGEL ist geschlossen")));
    EXPECT_FALSE(sim->framesIn().join(QLatin1Char(' ')).contains(QStringLiteral("<KS0901")));
}

TEST_P(AreaPageTest, SealNoticeFollowsTheAddressTableNotAnEarlierLoad)
{
    // A load that found no row leaves no seal data behind, yet the page still has a protected
    // parameter: the notice must come.
    state().gstrFabrikNr = QStringLiteral("999999");
    state().gstrKonfigDatum = QStringLiteral("01.01.2020 10:00:00");
    page->LoadKonfig(LkCurrent);
    // The starting point of the test: no seal data from the load. If this did not hold, the notice
    // below would prove nothing about the address table.
    ASSERT_FALSE(page->sealData());
    state().gblnSealClosed = true;
    host.messages.clear();
    page->runToolbarKey(QStringLiteral("WRITE"));
    EXPECT_EQ(host.messages.count(ExpandText(uiText(200))), 1);
}

TEST_P(AreaPageTest, RefusedUpdateCommandStaysInThisPagesProtocol)
{
    // Only the update command is refused, so the parameters before it are written as usual and the
    // entry in the protocol can be traced to B90.
    sim::Fault refuse;
    refuse.kind = sim::Fault::Refuse;
    refuse.match = QStringLiteral("<KB90>");
    sim->addFault(refuse);
    page->KonfigWrite();
    EXPECT_TRUE(page->protocolText().contains(ExpandText(uiText(4130))))
        << page->protocolText().toStdString();
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Probe Aktualisierung")));
}

TEST_P(AreaPageTest, SkipRuleLeavesTheWriteAllOutButNotTheOwnWrite)
{
    // A marker: a skipped write must leave the protocol untouched, so it must not even clear it.
    page->appendProtocol(QStringLiteral("earlier"));
    // Entry 3 is the skipArea of the definition above; with -1 the page is left out of a write of
    // all areas.
    state().gintSkipArea[3] = -1;
    page->KonfigWrite();
    EXPECT_TRUE(sim->framesIn().isEmpty());
    EXPECT_EQ(page->protocolText(), QStringLiteral("earlier"));

    page->runToolbarKey(QStringLiteral("WRITE")); // the page's own WRITE overrides the choice
    EXPECT_TRUE(sim->framesIn().contains(QStringLiteral("<KB90>")));
    // The override lasts for this one command. If the flag stayed set, the next write of all areas
    // would ignore the user's choice.
    EXPECT_EQ(state().gblnDirectWrite, 0);
}

TEST_P(AreaPageTest, UserEditsReachTheArrayButLoadingIsNoEdit)
{
    // Set by hand so that both halves can be seen: a load leaves it true, a key press makes it
    // false.
    state().gblnOriginal = true;
    page->LoadKonfig(LkDefaults);
    EXPECT_TRUE(state().gblnOriginal);
    page->txtWert->setFocus();
    // Real key events, since setting the text from code would not count as the user's edit.
    QTest::keyClicks(page->txtWert, QStringLiteral("7"));
    EXPECT_FALSE(state().gblnOriginal);
    EXPECT_EQ(page->values().at(5).toString(), page->txtWert->text());
    // Brings the check box to a known state, so the click that follows checks it and the array
    // gets 1.
    page->chkSchalter->setChecked(false);
    page->chkSchalter->click();
    EXPECT_EQ(page->values().at(7).toInt(), 1);
}

TEST_P(AreaPageTest, UndoAndStandardAskFirst)
{
    // A text that neither stored row holds, so it shows whether a load has replaced it.
    page->txtWert->setText(QStringLiteral("x"));
    host.answers = {MsgAnswer::Cancel};
    page->runToolbarKey(QStringLiteral("STANDARD"));
    EXPECT_EQ(page->txtWert->text(), QStringLiteral("x"));
    host.answers = {MsgAnswer::Ok};
    page->runToolbarKey(QStringLiteral("STANDARD"));
    // 11 comes from the defaults row, and the 22 after Undo from the working copy. Cancel must
    // load nothing at all.
    EXPECT_EQ(page->txtWert->text(), QStringLiteral("11"));
    host.answers = {MsgAnswer::Ok};
    page->runToolbarKey(QStringLiteral("Undo"));
    EXPECT_EQ(page->txtWert->text(), QStringLiteral("22"));
}

INSTANTIATE_TEST_SUITE_P(Lines, AreaPageTest, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);
