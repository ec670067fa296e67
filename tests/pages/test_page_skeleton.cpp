// The skeleton's three frame variants on a small page over the simulator: what a read keeps when a
// control refuses the answer, where a write takes its values from, which controls check themselves
// when the focus leaves them, and the read-only page. Beside it: columns no parameter shows, and
// stored-only parameters, keep their values through load, read and save, while a step its gate
// leaves out leaves its column Null.
#include "core/ConfigDatabase.h"
#include "core/ConfigSave.h"
#include "core/Texts.h"
#include "pages/common/AreaPage.h"
#include "pages/common/PageHost.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/weighing_range/frmWBEinstellungen.h"
#include "tests/link/LinkFixture.h"
#include "tests/pages/PageTestSupport.h"
#include "tests/pages/WorkingCopySave.h"
#include "ui/ControlMarks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// Columns 5..8 of tblKon_Probe: 912 text (0..100), 911 list (10/20/30), 910 check box (0..1), and a
// remark no parameter is sent for; column 9 is shown by no control at all.
PageDefinition probeDefinition(const PagePolicy &policy)
{
    PageDefinition d;
    d.form = QStringLiteral("frmProbe");
    d.areaTable = QStringLiteral("tblKon_Probe");
    d.valueArray = QStringLiteral("gvarKonProbe");
    d.updateCommands = {{QStringLiteral("B90"), QStringLiteral("Probe Aktualisierung"), 2.0}};
    d.policy = policy;
    d.params = {
        {.column = 5,
         .addressId = QStringLiteral("912"),
         .valueControl = QStringLiteral("txtZahl"),
         .stateControl = QStringLiteral("lblZahl")},
        {.column = 6,
         .addressId = QStringLiteral("911"),
         .valueControl = QStringLiteral("cboListe"),
         .stateControl = QStringLiteral("lblListe")},
        {.column = 7, .addressId = QStringLiteral("910"), .valueControl = QStringLiteral("chkSchalter")},
        {.column = 8, .valueControl = QStringLiteral("txtBemerkung")},
    };
    return d;
}

class ProbePage : public AreaPage {
public:
    explicit ProbePage(const PagePolicy &policy) : ProbePage(probeDefinition(policy)) {}
    explicit ProbePage(PageDefinition definition) : AreaPage(std::move(definition))
    {
        auto *grid = new QGridLayout(addAreaTab(1240));
        layout::addRow(grid, layout::label("lblZahl"), layout::textBox("txtZahl"));
        layout::addRow(grid, layout::label("lblListe"), layout::list("cboListe"));
        layout::addWide(grid, layout::checkBox("chkSchalter", 1240));
        layout::addRow(grid, layout::label("lblBemerkung"), layout::textBox("txtBemerkung"));
        setWindowTitle(QStringLiteral("Probe"));
    }
    QLineEdit *zahl() const { return control<QLineEdit>("txtZahl"); }
    QComboBox *liste() const { return control<QComboBox>("cboListe"); }
    QCheckBox *schalter() const { return control<QCheckBox>("chkSchalter"); }

protected:
    void preparePage() override
    {
        for (int v : {10, 20, 30})
            liste()->addItem(QString::number(v), v);
    }
};

enum class Variant { Generic, WeighingFunction, Area };

PagePolicy policyOf(Variant v)
{
    switch (v) {
    case Variant::WeighingFunction:
        return PagePolicy::weighingFunction();
    case Variant::Area:
        return PagePolicy::area();
    default:
        return PagePolicy{};
    }
}

class ProbeFixture : public test::LinkFixture {
public:
    void setUpProbe(test::Line line, const PagePolicy &policy)
    {
        setUpLink(line);
        if (::testing::Test::HasFatalFailure())
            return;
        auto &d = state().gconDB;
        test::createProbeTable(d, {QStringLiteral("konZahl TEXT"), QStringLiteral("konListe INTEGER"),
                                   QStringLiteral("konSchalter INTEGER"), QStringLiteral("konBemerkung TEXT"),
                                   QStringLiteral("konFrei TEXT")});
        for (const auto &[id, min, max] :
             {std::tuple{"910", "0", "1"}, std::tuple{"911", "10", "30"}, std::tuple{"912", "0", "100"}})
            d.run(QStringLiteral("INSERT INTO tblAdressen (ID, IndicatorID, Adresse, Min, Max, \"Default\", "
                                 "Eichsiegelschutz) VALUES (?, 1, ?, ?, ?, ?, 0)"),
                  QString::fromLatin1(id), QString::fromLatin1(id).rightJustified(4, QLatin1Char('0')),
                  QString::fromLatin1(min), QString::fromLatin1(max), QString::fromLatin1(min));
        d.run(QStringLiteral("UPDATE tblKon_Probe SET konZahl = '40', konListe = 20, konSchalter = 1, "
                             "konBemerkung = 'Waage 3', konFrei = 'frei' WHERE IndicatorID = 1"));
        ASSERT_TRUE(sim->load());
        page = std::make_unique<ProbePage>(policy);
        page->initialize();
        sim->clearLog();
    }
    void tearDownProbe()
    {
        page.reset();
        tearDownLink();
    }
    std::unique_ptr<ProbePage> page;
};

struct PolicyCase {
    Variant variant;
    test::Line line;
};

class PolicyTest : public ::testing::TestWithParam<PolicyCase>, public ProbeFixture {
protected:
    void SetUp() override { setUpProbe(GetParam().line, policyOf(GetParam().variant)); }
    void TearDown() override { tearDownProbe(); }
    Variant variant() const { return GetParam().variant; }
};

std::string policyName(const ::testing::TestParamInfo<PolicyCase> &info)
{
    const char *names[] = {"Generic", "WeighingFunction", "Area"};
    return std::string(names[int(info.param.variant)]) + (info.param.line == test::Line::Tcp ? "Tcp" : "Pty");
}

} // namespace

TEST_P(PolicyTest, ARefusedAnswerIsKeptAsThePolicySays)
{
    sim->setValue(QStringLiteral("912"), QStringLiteral("55"));
    sim->setValue(QStringLiteral("911"), QStringLiteral("abc")); // no list value
    sim->setValue(QStringLiteral("910"), QStringLiteral("7"));   // no check state
    page->KonfigRead();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KL0912>", "<KL0911>", "<KL0910>"}));
    EXPECT_EQ(page->column(5).toString(), QStringLiteral("55"));
    switch (variant()) {
    case Variant::WeighingFunction: // the answer as received
        EXPECT_EQ(page->column(6).toString(), QStringLiteral("abc"));
        EXPECT_EQ(page->column(7).toString(), QStringLiteral("7"));
        break;
    case Variant::Generic:
    case Variant::Area: // Null
        EXPECT_TRUE(page->column(6).isNull());
        EXPECT_TRUE(page->column(7).isNull());
        break;
    }
    // Either way the controls stay as the read's reset left them.
    EXPECT_EQ(page->liste()->currentIndex(), -1);
    EXPECT_FALSE(page->schalter()->isChecked());
}

TEST_P(PolicyTest, TheControlStatePolicyKeepsWhatTheBoxShows)
{
    PagePolicy battery = policyOf(variant());
    battery.refusedAnswer = RefusedAnswer::ControlState;
    page.reset();
    page = std::make_unique<ProbePage>(battery);
    page->initialize();
    sim->setValue(QStringLiteral("910"), QStringLiteral("7"));
    page->KonfigRead();
    EXPECT_EQ(page->column(7).toInt(), 0); // the box shows "off" after the reset
    EXPECT_FALSE(page->column(7).isNull());
}

TEST_P(PolicyTest, AWriteTakesItsValuesWhereThePolicySays)
{
    // The array holds the loaded 40 / 20 / 1; the controls now show something else.
    page->zahl()->setText(QStringLiteral("41"));
    page->liste()->setCurrentIndex(2);
    page->schalter()->setChecked(false);
    page->KonfigWrite();
    const QStringList frames = sim->framesIn();
    QStringList expected;
    switch (variant()) {
    case Variant::Generic: // every value from the array
        expected = {"<KS09120002>", "40", "<KS09110002>", "20", "<KS09100001>", "1", "<KB90>"};
        break;
    case Variant::WeighingFunction: // every value from its control
        expected = {"<KS09120002>", "41", "<KS09110002>", "30", "<KS09100001>", "0", "<KB90>"};
        break;
    case Variant::Area: // text boxes from their text, the rest from the array
        expected = {"<KS09120002>", "41", "<KS09110002>", "20", "<KS09100001>", "1", "<KB90>"};
        break;
    }
    EXPECT_EQ(frames, expected);
    // The remark has no address: stored and shown, never sent.
    EXPECT_FALSE(frames.join(QLatin1Char(' ')).contains(QStringLiteral("Waage")));
}

TEST_P(PolicyTest, LeavingAControlChecksItWhereThePolicySays)
{
    QApplication::setActiveWindow(page.get());
    page->show();
    // 0 is outside 10..30; a list can hold it when the page filled it so.
    page->liste()->addItem(QStringLiteral("0"), 0);
    page->liste()->setCurrentIndex(3);
    setForeColor(page->control<QWidget>("lblListe"), link::ColorBlack);
    host.messages.clear();
    page->liste()->setFocus();
    page->rtfBeschreibung->setFocus();
    QApplication::processEvents();
    const bool checked = variant() == Variant::WeighingFunction;
    EXPECT_EQ(foreColor(page->control<QWidget>("lblListe")) == QColor(Qt::red), checked);
    EXPECT_EQ(host.messages.size(), checked ? 1 : 0) << host.messages.join(QLatin1Char('|')).toStdString();

    // Text boxes check themselves on every variant.
    page->zahl()->setText(QStringLiteral("500"));
    page->zahl()->setFocus();
    page->rtfBeschreibung->setFocus();
    EXPECT_EQ(foreColor(page->control<QWidget>("lblZahl")), QColor(Qt::red));
    page->hide();
}

INSTANTIATE_TEST_SUITE_P(Variants, PolicyTest,
                         ::testing::Values(PolicyCase{Variant::Generic, test::Line::Tcp},
                                           PolicyCase{Variant::WeighingFunction, test::Line::Tcp},
                                           PolicyCase{Variant::Area, test::Line::Tcp},
                                           PolicyCase{Variant::Generic, test::Line::Pty},
                                           PolicyCase{Variant::WeighingFunction, test::Line::Pty},
                                           PolicyCase{Variant::Area, test::Line::Pty}),
                         policyName);

class SkeletonTest : public ::testing::Test, public ProbeFixture {
protected:
    void SetUp() override { setUpProbe(test::Line::Tcp, PagePolicy{}); }
    void TearDown() override { tearDownProbe(); }
};

TEST_F(SkeletonTest, AReadOnlyPageDisablesWriteWheneverItBecomesActive)
{
    page.reset();
    page = std::make_unique<ProbePage>(PagePolicy::readOnlyDevice());
    page->initialize();
    page->toolbarButton(4)->setEnabled(true);
    page->onActivated();
    EXPECT_FALSE(page->toolbarButton(4)->isEnabled());
    page->toolbarButton(4)->setEnabled(true);
    page->connectionChanged(true);
    EXPECT_FALSE(page->toolbarButton(4)->isEnabled());
}

TEST_F(SkeletonTest, ColumnsNoParameterSendsKeepTheirValuesThroughLoadReadAndSave)
{
    // Loaded: the remark is shown, the free column is only in the array.
    EXPECT_EQ(page->control<QLineEdit>("txtBemerkung")->text(), QStringLiteral("Waage 3"));
    EXPECT_EQ(page->column(9).toString(), QStringLiteral("frei"));

    // A read asks only what has an address; the others keep their values and controls.
    page->KonfigRead();
    EXPECT_EQ(sim->framesIn().size(), 3);
    EXPECT_EQ(page->column(8).toString(), QStringLiteral("Waage 3"));
    EXPECT_EQ(page->control<QLineEdit>("txtBemerkung")->text(), QStringLiteral("Waage 3"));
    EXPECT_EQ(page->column(9).toString(), QStringLiteral("frei"));

    // An edit of the remark reaches the array, and a load of another row brings its own.
    page->control<QLineEdit>("txtBemerkung")->setText(QString());
    QTest::keyClicks(page->control<QLineEdit>("txtBemerkung"), QStringLiteral("neu"));
    EXPECT_EQ(page->column(8).toString(), QStringLiteral("neu"));
    state().gconDB.run(
        QStringLiteral("UPDATE tblKon_Probe SET konFrei = 'anders' WHERE Fabrik_Nr = 'Default'"));
    page->LoadKonfig(LkDefaults);
    EXPECT_EQ(page->column(9).toString(), QStringLiteral("anders"));
}

TEST_F(SkeletonTest, AColumnOnlyTheTableHasSurvivesTheWorkingCopySave)
{
    // The weighing range table with one column more than its page knows (as an older database's
    // import leaves it): the working-copy save writes back what the load found.
    page.reset();
    auto &d = state().gconDB;
    d.execScript(QStringLiteral("ALTER TABLE tblKon_WBEinstellungen ADD COLUMN wbAlt TEXT"));
    d.run(QStringLiteral("UPDATE tblKon_WBEinstellungen SET wbAlt = 'alt' WHERE Fabrik_Nr = '@@@@@@'"));
    registerWeighingRangePage();
    auto wb = std::unique_ptr<AreaPage>(createPage(QStringLiteral("frmWBEinstellungen")));
    unregisterPage(QStringLiteral("frmWBEinstellungen"));
    ASSERT_TRUE(wb);
    const auto result = test::saveOverWorkingCopy();
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(
        d.scalar(QStringLiteral("SELECT wbAlt FROM tblKon_WBEinstellungen WHERE Fabrik_Nr = '@@@@@@' AND "
                                "IndicatorID = 1"))
            .toString(),
        QStringLiteral("alt"));
}

namespace {

// A page whose write asks first (as the memory check of the image pages does).
class CheckedProbePage : public ProbePage {
public:
    using ProbePage::ProbePage;
    bool allow = false;
    int tabSeen = -2;

protected:
    bool precheckWrite() override { return allow; }
    bool beforeWrite() override
    {
        tabSeen = transferTab();
        return true;
    }
};

} // namespace

TEST_F(SkeletonTest, APrecheckThatRefusesLeavesThePageAndTheStatusAsTheyWere)
{
    page.reset();
    CheckedProbePage checked{PagePolicy{}};
    checked.initialize();
    checked.appendProtocol(QStringLiteral("earlier lines"));
    host.setStatusText(QStringLiteral("Status: before"));
    checked.KonfigWrite();
    EXPECT_TRUE(sim->framesIn().isEmpty());
    EXPECT_EQ(checked.protocolText(), QStringLiteral("earlier lines"));
    EXPECT_EQ(host.statusText(), QStringLiteral("Status: before"));

    // Allowed, the write runs as ever; its steps know the tab it will come back to.
    checked.allow = true;
    checked.tbsBereich->setCurrentIndex(1);
    checked.KonfigWrite();
    EXPECT_EQ(sim->framesIn().last(), QStringLiteral("<KB90>"));
    EXPECT_EQ(checked.tabSeen, 1);
    EXPECT_TRUE(checked.protocolText().isEmpty());
    EXPECT_EQ(checked.tbsBereich->currentIndex(), 1);
}

TEST_F(SkeletonTest, NoFieldCheckWhenTheFocusGoesToTheTreeOrTheModelBoxOrTheProgramIsLeft)
{
    // The tree and the model box belong to the main window; a page host stands in for it.
    test::TestPageHost host;
    host.tree.setParent(page.get());
    host.models.setParent(page.get());
    setPageHost(&host);
    QApplication::setActiveWindow(page.get());
    page->show();
    auto *label = page->control<QWidget>("lblZahl");
    auto leaveTo = [&](QWidget *next) {
        setForeColor(label, link::ColorBlack);
        this->host.messages.clear();
        page->zahl()->setText(QStringLiteral("500")); // outside 0..100
        page->zahl()->setFocus();
        next->setFocus();
        QApplication::processEvents();
        return foreColor(label) == QColor(Qt::red);
    };
    EXPECT_FALSE(leaveTo(&host.tree));
    EXPECT_FALSE(leaveTo(&host.models));
    EXPECT_TRUE(this->host.messages.isEmpty());
    state().gblnUnloading = true;
    EXPECT_FALSE(leaveTo(page->rtfBeschreibung));
    state().gblnUnloading = false;
    EXPECT_TRUE(leaveTo(page->rtfBeschreibung)); // any other control: checked
    EXPECT_EQ(this->host.messages.size(), 1);
    page->hide();
    host.tree.setParent(nullptr);
    host.models.setParent(nullptr);
    setPageHost(nullptr);
}

class LostLineTest : public ::testing::TestWithParam<test::Line>, public ProbeFixture {
protected:
    void SetUp() override { setUpProbe(GetParam(), PagePolicy{}); }
    void TearDown() override { tearDownProbe(); }
};

TEST_P(LostLineTest, AReadStopsAtOnceWithdrawsWhatItReadAndWhatItDidNotReadKeepsItsValue)
{
    sim->setValue(QStringLiteral("912"), QStringLiteral("55"));
    sim->addFault(sim::Fault(sim::Fault::Drop, QStringLiteral("<KL0911>")));
    test::SleepClock clock;
    page->KonfigRead();
    EXPECT_LT(clock.sleptMs(), 1500); // not a time-out per parameter
    EXPECT_TRUE(state().gblnLineLost);
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KL0912>", "<KL0911>"}));
    // Read before the loss: a lost line proves nothing, so it goes as a failed read of it would (the
    // answer may have been another frame's). Met by the loss: unknown, as an unanswered read leaves
    // it, and named once. After it: what the load gave.
    EXPECT_TRUE(link::isNullValue(page->column(5)));
    EXPECT_EQ(page->protocolText().count(QStringLiteral("nicht sicher diesem Parameter zuordnen")), 1)
        << page->protocolText().toStdString();
    EXPECT_TRUE(link::isNullValue(page->column(6)));
    EXPECT_EQ(page->liste()->currentIndex(), -1);
    EXPECT_EQ(page->protocolText().count(QStringLiteral("die Verbindung ging während des Lesens verloren")),
              1)
        << page->protocolText().toStdString();
    EXPECT_EQ(page->column(7).toInt(), 1);
    EXPECT_TRUE(page->schalter()->isChecked());
    EXPECT_EQ(page->column(8).toString(), QStringLiteral("Waage 3"));
    // No protocol blocks for the parameters that were never asked; the connection says it once.
    EXPECT_FALSE(page->protocolText().contains(QStringLiteral("910")));
    EXPECT_FALSE(host.progressVisible());
}

TEST_P(LostLineTest, AStepItsGateLeftOutIsNullButWhatTheLossKeptFromTheReadStays)
{
    // The load gave 40 / 20 / ticked. The list's step is for another model and comes before the
    // loss; the check box's step comes after it.
    PageDefinition d = probeDefinition(PagePolicy{});
    d.readPlan = {{.op = StepOp::Read, .addressId = QStringLiteral("911"), .column = 6, .models = {2}},
                  {.op = StepOp::Read, .addressId = QStringLiteral("912"), .column = 5},
                  {.op = StepOp::Read, .addressId = QStringLiteral("910"), .column = 7}};
    page = std::make_unique<ProbePage>(d);
    page->initialize();
    sim->addFault(sim::Fault(sim::Fault::Drop, QStringLiteral("<KL0912>")));
    page->KonfigRead();
    EXPECT_TRUE(state().gblnLineLost);
    EXPECT_EQ(sim->framesIn(), QStringList{"<KL0912>"});
    EXPECT_TRUE(page->column(6).isNull());
    EXPECT_EQ(page->liste()->currentIndex(), -1);
    // The step met by the loss is unknown; the one after it keeps what the load gave.
    EXPECT_TRUE(page->column(5).isNull());
    EXPECT_EQ(page->column(7).toInt(), 1);
    EXPECT_TRUE(page->schalter()->isChecked());
}

TEST_P(LostLineTest, AWriteStopsAtOnceWithoutItsUpdateCommand)
{
    sim->addFault(sim::Fault(sim::Fault::Drop, QStringLiteral("<KS0911")));
    page->KonfigWrite();
    EXPECT_TRUE(state().gblnLineLost);
    const QStringList frames = sim->framesIn();
    EXPECT_FALSE(frames.contains(QStringLiteral("<KS09100001>")));
    EXPECT_FALSE(frames.contains(QStringLiteral("<KB90>")));
}

INSTANTIATE_TEST_SUITE_P(Lines, LostLineTest, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

TEST_F(SkeletonTest, AValueNoEntryStandsForMarksItsCaptionWhereThePolicySays)
{
    // 25 lies within 10..30, but the list has no such entry.
    for (const bool marks : {false, true}) {
        PagePolicy policy;
        policy.markUnknownValues = marks;
        page.reset();
        page = std::make_unique<ProbePage>(policy);
        page->initialize();
        sim->setValue(QStringLiteral("911"), QStringLiteral("25"));
        page->KonfigRead();
        EXPECT_EQ(page->column(6).toString(), QStringLiteral("25")) << marks;
        EXPECT_EQ(foreColor(page->control<QWidget>("lblListe")) == QColor(Qt::red), marks);
        EXPECT_TRUE(page->protocolText().isEmpty());

        state().gconDB.run(
            QStringLiteral("UPDATE tblKon_Probe SET konListe = 15 WHERE Fabrik_Nr = 'Default'"));
        page->LoadKonfig(LkDefaults);
        EXPECT_EQ(page->column(6).toInt(), 15);
        EXPECT_EQ(foreColor(page->control<QWidget>("lblListe")) == QColor(Qt::red), marks);
        // The columns after it are loaded all the same.
        EXPECT_EQ(page->column(7).toInt(), 1);
        EXPECT_EQ(page->column(8).toString(), QStringLiteral("Waage 3"));
    }
}

class GatedStepTest : public ::testing::TestWithParam<test::Line>, public ProbeFixture {
protected:
    void SetUp() override { setUpProbe(GetParam(), PagePolicy{}); }
    void TearDown() override { tearDownProbe(); }
};

TEST_P(GatedStepTest, AStepItsGateLeavesOutLeavesNullAndTheReadGoesOn)
{
    // The load gave 40 / 20 / ticked / "Waage 3" / "frei". The list's step is for another model and
    // the check box's step is closed by its gate: the indicator reported neither, so the earlier
    // configuration's values are not kept as its; the columns no step reads keep theirs.
    PageDefinition d = probeDefinition(PagePolicy{});
    d.readPlan = {
        {.op = StepOp::Read, .addressId = QStringLiteral("912"), .column = 5},
        {.op = StepOp::Read, .addressId = QStringLiteral("911"), .column = 6, .models = {2}},
        {.op = StepOp::Read, .addressId = QStringLiteral("910"), .column = 7, .when = [](const AreaPage &) {
             return false;
         }}};
    for (const char *id : {"912", "911", "910"})
        d.writePlan.push_back({.op = StepOp::Write, .addressId = QString::fromLatin1(id)});
    page = std::make_unique<ProbePage>(d);
    page->initialize();
    ASSERT_EQ(page->column(6).toInt(), 20);
    ASSERT_TRUE(page->schalter()->isChecked());
    sim->setValue(QStringLiteral("912"), QStringLiteral("55"));
    page->KonfigRead();
    EXPECT_EQ(sim->framesIn(), QStringList{"<KL0912>"});
    EXPECT_EQ(page->column(5).toString(), QStringLiteral("55"));
    EXPECT_TRUE(page->column(6).isNull());
    EXPECT_EQ(page->liste()->currentIndex(), -1);
    EXPECT_TRUE(page->column(7).isNull());
    EXPECT_FALSE(page->schalter()->isChecked());
    EXPECT_EQ(page->column(8).toString(), QStringLiteral("Waage 3"));
    EXPECT_EQ(page->control<QLineEdit>("txtBemerkung")->text(), QStringLiteral("Waage 3"));
    EXPECT_EQ(page->column(9).toString(), QStringLiteral("frei"));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();

    // Nothing of them is written: a Null element is not sent.
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS09120002>", "55", "<KB90>"}));
}

INSTANTIATE_TEST_SUITE_P(Lines, GatedStepTest, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

TEST_F(SkeletonTest, AReadStepThatFillsAFurtherColumnKeepsNoEarlierValueThere)
{
    // Column 9 (shown by no control) holds "frei" from the load; a read gives back what it does not
    // reach, unless a step says it fills it.
    for (const bool fills : {false, true}) {
        PageDefinition d = probeDefinition(PagePolicy{});
        d.readPlan = {{.op = StepOp::Read, .addressId = QStringLiteral("912"), .column = 5}};
        if (fills)
            d.readPlan.front().fills = {9};
        page.reset();
        auto probe = std::make_unique<AreaPage>(d);
        probe->initialize();
        EXPECT_EQ(probe->column(9).toString(), QStringLiteral("frei"));
        probe->KonfigRead();
        EXPECT_EQ(probe->column(9).isNull(), fills);
    }
}
