// The clock page: its values as plain functions in two locales, its read (the date and time are
// commands whose answers it keeps), its write of the switch alone, the two send buttons as device
// actions (refused while busy or offline, an invalid date never sent but named in a box), the
// buttons' online rule by model and clock card, the key masks and what a load shows.
#include "core/Texts.h"
#include "pages/housekeeping/ClockValues.h"
#include "pages/housekeeping/frmClock.h"
#include "tests/pages/AreaPageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;

// Every pair runs once under each default locale and must give the same answer both times, so
// neither the German nor the US setting may change the separators, the order of day and month, or
// the 24-hour form.
TEST(ClockValues, TheSetClockValueHasOneFixedFormInEveryLocale)
{
    // One-digit parts are accepted and padded: "5.3.2024" with "7:05" gives "05.03.2024 07:05". 29
    // February passes for the leap year 2024 and fails for 2023. An empty half refuses the whole
    // value.
    const struct {
        const char *date, *time;
        const char *value; // nullptr: not sent
    } cases[] = {
        {"05.03.2024", "14:07", "05.03.2024 14:07"},
        {"5.3.2024", "7:05", "05.03.2024 07:05"},
        {"31.12.2024", "23:59", "31.12.2024 23:59"},
        {"29.02.2024", "00:00", "29.02.2024 00:00"},
        {"29.02.2023", "12:00", nullptr}, // no such day
        {"31.04.2024", "12:00", nullptr},
        {"03/05/2024", "14:07", nullptr}, // the machine's form is not ours
        {"2024-03-05", "14:07", nullptr},
        {"05.03.24", "14:07", nullptr},
        {"05.03.2024", "24:00", nullptr},
        {"05.03.2024", "14:60", nullptr},
        {"05.03.2024", "2:07 PM", nullptr},
        {"", "14:07", nullptr},
        {"05.03.2024", "", nullptr},
    };
    for (const QLocale &locale :
         {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        // The default locale belongs to the whole process, so code that builds a plain QLocale
        // inside the functions under test picks this one up.
        QLocale::setDefault(locale);
        for (const auto &c : cases) {
            const auto value = clock::setClockValue(QLatin1String(c.date), QLatin1String(c.time));
            const std::string at = locale.name().toStdString() + " " + c.date + " " + c.time;
            // An assertion rather than an expectation: the dereference below needs a filled
            // optional, and this line ends the test first if it is not.
            ASSERT_EQ(value.has_value(), c.value != nullptr) << at;
            if (c.value) {
                EXPECT_EQ(*value, QLatin1String(c.value)) << at;
            }
        }
        EXPECT_EQ(clock::dateText(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
        EXPECT_EQ(clock::timeText(QTime(7, 5)), QStringLiteral("07:05"));
    }
    // Later tests in the same process would otherwise run under the US locale, the last one the
    // loop set.
    QLocale::setDefault(QLocale::c());
}

// The entry at index i is 31 - i, which makes 31 + 1 + 31 = 63 entries. The three checks around
// index 31 catch a doubled or missing zero where the sign changes.
TEST(ClockValues, CalibrationFactorsRunFromThirtyOneDownToMinusThirtyOne)
{
    const QStringList f = clock::calibrationFactors();
    ASSERT_EQ(f.size(), 63);
    EXPECT_EQ(f.first(), QStringLiteral("31"));
    EXPECT_EQ(f.at(30), QStringLiteral("1"));
    EXPECT_EQ(f.at(31), QStringLiteral("0"));
    EXPECT_EQ(f.at(32), QStringLiteral("-1"));
    EXPECT_EQ(f.last(), QStringLiteral("-31"));
}

namespace {

// The parameter is a pair, the indicator model first and the kind of line second, and SetUp hands
// both to the shared page fixture.
class Clock : public ::testing::TestWithParam<test::ModelLine>, public test::AreaPageFixture<frmClock> {
protected:
    void SetUp() override { setUpPage(std::get<0>(GetParam()), std::get<1>(GetParam())); }
    void TearDown() override { tearDownPage(); }
    QLineEdit *box(const char *name) const { return w<QLineEdit>(name); }
};

} // namespace

TEST_P(Clock, ReadKeepsTheDeviceDateAndTimeAndWriteSendsOnlyTheSwitch)
{
    // The simulator is given its values before the read: 84 comes back as the cleared check box,
    // 85 as the factor -7 in the combo box and in column 8.
    sim->setValue(QStringLiteral("84"), QStringLiteral("0"));
    sim->setValue(QStringLiteral("85"), QStringLiteral("-7"));
    // The indicator's own date, not the PC's (and the same on both sides of midnight).
    sim->setCommandData(QStringLiteral("B48"), QStringLiteral("12.12.2026"));
    page->KonfigRead();
    // The whole list is compared, so the order counts as well: the two commands for date and time
    // go first, then the two stored values.
    EXPECT_EQ(sim->framesIn(), (QStringList{QStringLiteral("<KB48>"), QStringLiteral("<KB49>"),
                                            test::readFrame("84"), test::readFrame("85")}));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(box("txtDate")->text(), QStringLiteral("12.12.2026"));
    EXPECT_EQ(column(5).toString(), QStringLiteral("12.12.2026"));
    // No time is preset in the simulator, so there is no fixed text to expect; the column and the
    // box only have to agree.
    EXPECT_EQ(column(6).toString(), box("txtTime")->text());
    EXPECT_FALSE(w<QCheckBox>("chkAutoWS")->isChecked());
    EXPECT_EQ(w<QComboBox>("cboKalibFaktor")->currentText(), QStringLiteral("-7"));
    EXPECT_EQ(column(8).toString(), QStringLiteral("-7"));
    EXPECT_PROGRESS_MAXIMUM(host, 5);
    EXPECT_PROGRESS_VALUE(host, 5);

    // Without this the frames of the read above would stand in front of those of the write.
    sim->clearLog();
    page->KonfigWrite();
    // The exact list also proves what is absent: no KB60 and no frame for 85, so an ordinary write
    // can change neither the indicator's clock nor its calibration factor.
    EXPECT_EQ(sim->framesIn(), test::writeFrames("84", QStringLiteral("0")) << QStringLiteral("<KB08>"));
    EXPECT_PROGRESS_MAXIMUM(host, 3);
}

TEST_P(Clock, TheSendButtonsSetTheIndicatorsClockAndFactor)
{
    // The clock card must be set before connectionChanged, which decides from it whether the
    // buttons are enabled. Model 1 without a card would keep both disabled, and click() on a
    // disabled button does nothing.
    state().gbytOptClock = 1;
    page->connectionChanged(true);
    box("txtDate")->setText(QStringLiteral("05.03.2024"));
    box("txtTime")->setText(QStringLiteral("14:07"));
    bool busyWhileSent = false; // the send holds the gate that keeps every other transfer off the line
    // The sink samples the busy flag while the simulator logs, which is the only view into the
    // middle of the send; after the click the flag is already down again. It holds a reference to
    // a local variable, so it is taken out straight after the click.
    sim->setLogSink([&busyWhileSent](const QString &) { busyWhileSent = state().gblnBusy; });
    w<QPushButton>("cmdDateSend")->click();
    sim->setLogSink({});
    EXPECT_TRUE(busyWhileSent);
    EXPECT_EQ(sim->framesIn(), QStringList{QStringLiteral("<KB6005.03.2024 14:07>")});
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_PROGRESS_MAXIMUM(host, 2);
    EXPECT_FALSE(state().gblnBusy);

    auto *factor = w<QComboBox>("cboKalibFaktor");
    factor->setCurrentIndex(factor->findText(QStringLiteral("12")));
    sim->clearLog();
    w<QPushButton>("cmdKalibSend")->click();
    // The factor travels alone under 85, the value that the page's ordinary write leaves out.
    EXPECT_EQ(sim->framesIn(), test::writeFrames("85", QStringLiteral("12")));
    EXPECT_EQ(sim->value(QStringLiteral("85")), QStringLiteral("12"));

    // The indicator's clock now tells the date set.
    sim->clearLog();
    page->KonfigRead();
    EXPECT_EQ(box("txtDate")->text(), QStringLiteral("05.03.2024"));
}

TEST_P(Clock, AnImpossibleDateOrTimeSendsNothingAndABoxSaysWhy)
{
    state().gbytOptClock = 1;
    page->connectionChanged(true);
    const QString notSent = QStringLiteral("Datum und Uhrzeit wurden nicht übertragen.");
    const QString badDate = QStringLiteral("Ungültiges Datum: '%1' (Datum [dd.mm.yyyy])");
    const QString badTime = QStringLiteral("Ungültige Uhrzeit: '%1' (Uhrzeit [hh:mm])");
    // Language 0 expects the German texts and 1 the English ones. With "01.03" and an empty time
    // both halves are wrong, so one box carries three lines: the date, the time, then the closing
    // sentence.
    const struct {
        int language;
        const char *date, *time;
        QStringList lines; // the box's text, line by line
    } cases[] = {
        {0, "32.13.2026", "14:07", {badDate.arg("32.13.2026"), notSent}},
        {0, "29.02.2026", "14:07", {badDate.arg("29.02.2026"), notSent}},
        {0, "05.03.2026", "24:00", {badTime.arg("24:00"), notSent}},
        {0, "01.03", "", {badDate.arg("01.03"), badTime.arg(""), notSent}},
        {1,
         "32.13.2026",
         "14:07",
         {"Invalid date: '32.13.2026' (Date [dd.mm.yyyy])", "Date and time were not sent."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        state().gintLanguageNr = c.language;
        box("txtDate")->setText(QLatin1String(c.date));
        box("txtTime")->setText(QLatin1String(c.time));
        // Taken after the boxes are filled, so that the comparison below measures the click alone
        // and not a change the filling may have made.
        const ValueArray before = page->values();
        // Gives the protocol something to lose; otherwise the check that it is empty would pass
        // even if the send never cleared it.
        page->appendProtocol(QStringLiteral("earlier\n"));
        sim->clearLog();
        // The host collects its boxes over the loop, and each case must find exactly one.
        host.messages.clear();
        host.defaults.clear();
        w<QPushButton>("cmdDateSend")->click();

        EXPECT_TRUE(sim->framesIn().isEmpty()) << sim->framesIn().join(QLatin1Char(' ')).toStdString();
        // The box with the description alone (no title of its own, OK only); the protocol tab is
        // emptied as every send empties it, and the page keeps its boxes and values.
        EXPECT_EQ(host.messages, QStringList{c.lines.join(QStringLiteral("\r\n"))});
        EXPECT_EQ(host.defaults, QList<MsgAnswer>{MsgAnswer::Ok});
        EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
        EXPECT_EQ(box("txtDate")->text(), QLatin1String(c.date));
        EXPECT_EQ(page->values(), before);
        EXPECT_FALSE(host.progressVisible());
        EXPECT_FALSE(state().gblnBusy);
    }
    // The language is shared state, and the last case left it at English.
    state().gintLanguageNr = 0;
}

// Four models over two lines make eight runs of each parameterised clock test.
INSTANTIATE_TEST_SUITE_P(Models, Clock,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         test::modelLineName);

namespace {

// For tests that need no sweep over models and lines: model 2 over TCP, with a test changing the
// model in the state where it matters.
class ClockPage : public ::testing::Test, public test::AreaPageFixture<frmClock> {
protected:
    void SetUp() override { setUpPage(2, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
    QLineEdit *box(const char *name) const { return w<QLineEdit>(name); }
    void setBoxes(const char *date, const char *time)
    {
        box("txtDate")->setText(QLatin1String(date));
        box("txtTime")->setText(QLatin1String(time));
    }
};

} // namespace

// Three obstacles in turn: a busy line, a refusal by the indicator and no link at all. The send
// methods are called directly, so the enabled state of the buttons plays no part.
TEST_F(ClockPage, ARefusedSendLeavesItsBlockAndSendsNothing)
{
    const QString busy = ExpandText(uiText(584));
    const QString offline = ExpandText(uiText(587));

    setBoxes("05.03.2024", "14:07");
    state().gblnBusy = true; // another transfer runs
    page->sendDateTime();
    page->sendCalibrationFactor();
    state().gblnBusy = false;
    EXPECT_TRUE(sim->framesIn().isEmpty());
    // Two refused calls leave two notices, so a send turned away as busy adds to the protocol
    // without emptying it first; otherwise the count would be 1.
    EXPECT_EQ(page->protocolText().count(busy), 2);
    EXPECT_FALSE(state().gblnBusy);

    // The indicator refuses the command: its block stays on the page.
    setBoxes("05.03.2024", "14:07");
    // Only the start of the frame is given, because the date and time follow the command number
    // inside the same brackets.
    sim->addFault({sim::Fault::Refuse, QStringLiteral("<KB60")});
    page->sendDateTime();
    EXPECT_EQ(sim->framesIn(), QStringList{QStringLiteral("<KB6005.03.2024 14:07>")});
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Geräte Datum/Uhrzeit setzen")));
    EXPECT_TRUE(page->protocolText().contains(ExpandText(uiText(4110)))); // the indicator's answer

    link::setActiveLink(nullptr);
    page->sendDateTime();
    EXPECT_TRUE(page->protocolText().contains(offline));
}

// With a clock card both buttons work on every model. Without one, model 1 loses both, model 3
// keeps only the date button, and models 2 and 4 keep both.
TEST_F(ClockPage, TheOnlineRuleFollowsModelAndClockCard)
{
    const struct {
        int model, card;
        bool date, factor;
    } cases[] = {
        {1, 1, true, true},   {2, 1, true, true}, {3, 1, true, true},  {4, 1, true, true},
        {1, 0, false, false}, {2, 0, true, true}, {3, 0, true, false}, {4, 0, true, true},
    };
    for (const auto &c : cases) {
        // Model and card change under a page that already exists, so the rule has to be worked out
        // afresh at each connectionChanged.
        state().gintIndicatorID = c.model;
        state().gbytOptClock = c.card;
        page->connectionChanged(true);
        EXPECT_EQ(w("cmdDateSend")->isEnabled(), c.date) << c.model << " card " << c.card;
        EXPECT_EQ(w("cmdKalibSend")->isEnabled(), c.factor) << c.model << " card " << c.card;
        page->connectionChanged(false);
        EXPECT_FALSE(w("cmdDateSend")->isEnabled() || w("cmdKalibSend")->isEnabled());
    }
}

TEST_F(ClockPage, TheMasksLetOnlyDigitsInAndAddTheSeparators)
{
    auto *date = box("txtDate");
    auto *time = box("txtTime");
    date->clear();
    // The digits that count are 31122024; the misplaced dot, the letter and the slash leave no
    // trace, and the 9 finds the date already full.
    QTest::keyClicks(date, QStringLiteral("311.2a2024/9"));
    EXPECT_EQ(date->text(), QStringLiteral("31.12.2024"));
    EXPECT_EQ(column(5).toString(), QStringLiteral("31.12.2024")); // a complete date reaches the array
    time->clear();
    QTest::keyClicks(time, QStringLiteral("07:059"));
    EXPECT_EQ(time->text(), QStringLiteral("07:05"));
    EXPECT_EQ(column(6).toString(), QStringLiteral("07:05"));

    // An incomplete date is kept from the array; a typed date is no transfer of its own.
    const QVariant kept = column(5);
    date->clear();
    QTest::keyClicks(date, QStringLiteral("0103"));
    EXPECT_EQ(date->text(), QStringLiteral("01.03"));
    EXPECT_EQ(column(5), kept);
    EXPECT_TRUE(sim->framesIn().isEmpty());
}

TEST_F(ClockPage, ALoadShowsThePcsDateAndTimeAndInsertingTheSystemTimeChangesNoColumn)
{
    // The stored date and time are plainly old, so showing them instead of the PC's would be
    // noticed; the factor 5 is the one value here that must come from the row.
    setRow(QStringLiteral("konDatum = '01.01.2001', konUhrzeit = '01:01', konKalibFaktor = 5"));
    // The PC's date when the load ran (a load across midnight may show either day).
    const QString dayBefore = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    page->LoadKonfig(LkWorkingCopy);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_TRUE(box("txtDate")->text() == today || box("txtDate")->text() == dayBefore)
        << box("txtDate")->text().toStdString();
    EXPECT_EQ(column(5).toString(), box("txtDate")->text());
    EXPECT_EQ(column(6).toString(), box("txtTime")->text());
    EXPECT_EQ(w<QComboBox>("cboKalibFaktor")->currentText(), QStringLiteral("5"));
    EXPECT_TRUE(page->protocolText().isEmpty());

    // A marker no clock could produce: if the button wrote to the array, it would be gone.
    page->values()[5] = QStringLiteral("kept");
    // Raised by hand because an edit would lower it; it must survive the button, which therefore
    // does not count as an edit.
    state().gblnOriginal = true;
    box("txtDate")->clear();
    w<QPushButton>("cmdSysDate")->click();
    EXPECT_EQ(box("txtDate")->text(), today);
    EXPECT_EQ(column(5).toString(), QStringLiteral("kept"));
    EXPECT_TRUE(state().gblnOriginal);
}

TEST_F(ClockPage, AnUnacknowledgedDateLeavesTheBoxEmptyAndTheReadGoesOn)
{
    sim->addFault({sim::Fault::Refuse, QStringLiteral("<KB48>")});
    page->KonfigRead();
    EXPECT_TRUE(box("txtDate")->text().isEmpty());
    EXPECT_TRUE(column(5).isNull());
    // All four requests still go out, so the refused first one does not stop the time, the switch
    // or the factor from being read.
    EXPECT_EQ(sim->framesIn().size(), 4);
    // Deliberately unlike a silent read: the refusal is in the page's protocol, so a read-all does
    // not report success over it.
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Geräte Datum")));
}
