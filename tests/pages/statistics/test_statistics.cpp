// The statistics page: the tolerance limits as tables in two locales, the read and write against the
// simulator over both lines, and the page's own rules: what the sum key enables, the reference
// switch, the recomputed limits in the value array, and the prepackage lower bounds taken from the
// set point as it stands.
#include "core/Texts.h"
#include "pages/statistics/ToleranceLimits.h"
#include "pages/statistics/frmStatistik.h"
#include "tests/pages/AreaPageFixture.h"
#include "ui/ApplyLanguage.h"
#include "ui/ControlMarks.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;
using statistics::Box;
using statistics::Reference;

namespace {

// Each table runs once per locale, so a number text is read and shown once with a comma and once
// with a point as the decimal separator.
const QLocale kLocales[] = {QLocale(QLocale::German, QLocale::Germany),
                            QLocale(QLocale::English, QLocale::UnitedStates)};

// Numbers of the cases are written with a point; each locale shows them with its own separator.
QString local(const char *number)
{
    // The separator is taken from the shared state at the moment of the call, so
    // test::setNumberLocale has to run first. With a comma there, "143.25" becomes "143,25"; a
    // number without a point comes back as it is.
    return QString::fromLatin1(number).replace(QLatin1Char('.'), state().gstrDecSep[0]);
}

// For the tests of the plain functions, which need no page and no simulator. They still depend on
// process-wide settings, so the fixture's one duty is to put those back.
class LocaleTable : public ::testing::Test {
protected:
    // Runs even when a fatal ASSERT has left the test body early, so a comma separator from one
    // test cannot reach the next one.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        resetSharedState();
    }
};

// A refusal's line: the number after "=" in the locale's form.
QString line(const char *text)
{
    // The text is split at "=" because the word before it has a point of its own: "Min. = 143.25"
    // must become "Min. = 143,25", not "Min, = 143,25". Without "=" indexOf gives -1, at is 0, and
    // the whole text is treated as a number.
    const QString t = QString::fromLatin1(text);
    const qsizetype at = t.indexOf(QLatin1Char('=')) + 1;
    return t.left(at) + local(t.mid(at).toLatin1().constData());
}

} // namespace

// The step from the set point to the first limit depends on the range. By weight 50 gives 4.5 (9
// %), so 45.5 and 54.5, and twice that for the outer pair, 41 and 59; 150 gives 6.75 (4.5 %), 999
// a flat 15, 10000 gives 150 (1.5 %). From 10000.5 on, the rows expect inner and outer limits to
// be equal. By count the steps are whole pieces: 30 gives 1, 101 gives 2, 250 gives 3.
TEST_F(LocaleTable, LimitsByWeightAndByCount)
{
    const struct {
        Reference reference;
        const char *setPoint;
        const char *after;                  // the set point's text afterwards
        std::array<const char *, 4> limits; // TU-2, TU-1, TO-1, TO-2; nullptr: unchanged
        // Whether the limits may be edited: false in the rows where all four limits fall together
        // with the set point. In the two rows without limits it is not compared, as the loop moves
        // on before that check.
        bool enabled;
    } cases[] = {
        {Reference::Weight, "5", "5", {"4.1", "4.55", "5.45", "5.9"}, true},
        {Reference::Weight, "50", "50", {"41", "45.5", "54.5", "59"}, true},
        {Reference::Weight, "150", "150", {"136.5", "143.25", "156.75", "163.5"}, true},
        {Reference::Weight, "250", "250", {"232", "241", "259", "268"}, true},
        {Reference::Weight, "999", "999", {"969", "984", "1014", "1029"}, true},
        {Reference::Weight, "10000", "10000", {"9700", "9850", "10150", "10300"}, true},
        {Reference::Weight, "10000.5", "10000.5", {"9850.5", "9850.5", "10150.5", "10150.5"}, true},
        {Reference::Weight, "20000", "20000", {"19800", "19800", "20200", "20200"}, true},
        {Reference::Weight, "4.90", "4.90", {"4.90", "4.90", "4.90", "4.90"}, false}, // the text as typed
        {Reference::Weight, "-1", "-1", {nullptr}, true},
        {Reference::Count, "29", "29", {"29", "29", "29", "29"}, false},
        {Reference::Count, "30", "30", {"28", "29", "31", "32"}, true},
        {Reference::Count, "101", "101", {"97", "99", "103", "105"}, true},
        {Reference::Count, "250", "250", {"244", "247", "253", "256"}, true},
        {Reference::Count, "12.5", "12", {"12", "12", "12", "12"}, false}, // halves to even
        {Reference::Count, "13.5", "14", {"14", "14", "14", "14"}, false},
        {Reference::None, "250", "250", {nullptr}, true},
    };
    for (const QLocale &locale : kLocales) {
        // Has to come before the first call of local() in the round, which writes its numbers with
        // the separator chosen here.
        test::setNumberLocale(locale);
        for (const auto &c : cases) {
            const std::string at = locale.name().toStdString() + " " + c.setPoint;
            const auto r = statistics::recompute(local(c.setPoint), c.reference);
            // Fatal, since the lines below dereference the result.
            ASSERT_TRUE(r.has_value()) << at;
            EXPECT_EQ(r->setPoint, local(c.after)) << at;
            // A row given as {nullptr} has four null entries, so the first one stands for all. The
            // check is fatal because a mismatch would let the loop below compare against null
            // texts or skip real limits.
            ASSERT_EQ(r->limitsChanged, c.limits[0] != nullptr) << at;
            if (!r->limitsChanged)
                continue;
            // The limits come in rising order, TU-2 first and TO-2 last, the same order as in the
            // table's rows.
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(r->limits[i], local(c.limits[i])) << at << " limit " << i;
            EXPECT_EQ(r->enabled, c.enabled) << at;
        }
        // No number gives no result at all, unlike -1 above, which gives a result whose limits are
        // unchanged.
        EXPECT_FALSE(statistics::recompute(QStringLiteral("abc"), Reference::Weight).has_value());
    }
}

// Each box must lie between its neighbours in the order TU-2, TU-1, set point, TO-1, TO-2, with 0
// below the lowest and 999999 above the highest. The prepackage rules raise the minimum of the two
// lower limits: TU-1 at 240 lies between 232 and 250, yet it is refused with a minimum of 241, and
// the same numbers pass once prepackage is false.
TEST_F(LocaleTable, TheChecksOnLeavingABox)
{
    // Two null strings stand for "no bounds". The same value is expected further down from
    // lowerBounds when there is no reference.
    const std::array<QString, 2> none{};
    const struct {
        Box box;
        const char *sp, *to1, *to2, *tu1, *tu2;
        bool prepackage;
        // TU-1 comes first here, while the limits of recompute start with TU-2. A swap would still
        // compile, as both are plain strings.
        std::array<const char *, 2> bounds; // TU-1, TU-2 by the prepackage rules
        const char *minLine;                // nullptr: passes
        const char *maxLine;
    } cases[] = {
        {Box::TU1, "250", "259", "268", "240", "232", true, {"241", "232"}, "Min. = 241", "Max. = 250"},
        {Box::TU1, "250", "259", "268", "245", "232", true, {"241", "232"}, nullptr, nullptr},
        {Box::TU1, "250", "259", "268", "240", "232", false, {"241", "232"}, nullptr, nullptr},
        {Box::TU1, "250", "259", "268", "251", "232", false, {}, "Min. = 232", "Max. = 250"},
        {Box::TU2, "250", "259", "268", "241", "230", true, {"241", "232"}, "Min. =232", "Max. = 241"},
        {Box::TU2, "250", "259", "268", "241", "242", false, {}, "Min. = 0", "Max. = 241"},
        {Box::TU2, "250", "259", "268", "241", "241", false, {}, nullptr, nullptr}, // equal passes
        {Box::TO2, "250", "259", "258", "241", "232", false, {}, "Min. = 259", "Max. = 999999"},
        {Box::TO1, "250", "249.5", "268", "241", "232", false, {}, "Min. = 250", "Max. = 268"},
        {Box::TO1, "250", "270", "268", "241", "232", false, {}, "Min. = 250", "Max. = 268"},
        {Box::SetPoint, "260", "259", "268", "241", "232", false, {}, "Min. = 241", "Max. = 259"},
        {Box::SetPoint, "250", "259", "268", "241", "232", true, {"241", "232"}, nullptr, nullptr},
    };
    for (const QLocale &locale : kLocales) {
        test::setNumberLocale(locale);
        for (const auto &c : cases) {
            // Filled by position: set point, TO-1, TO-2, TU-1, TU-2. All five are strings, so the
            // compiler does not notice a wrong order.
            const statistics::LimitTexts texts{local(c.sp), local(c.to1), local(c.to2), local(c.tu1),
                                               local(c.tu2)};
            // A row with {} has two null pointers; they become null strings here, and the call
            // below then passes none instead.
            const std::array<QString, 2> bounds{c.bounds[0] ? local(c.bounds[0]) : QString(),
                                                c.bounds[1] ? local(c.bounds[1]) : QString()};
            const auto r = statistics::checkBox(c.box, texts, c.prepackage, c.bounds[0] ? bounds : none);
            const std::string at = locale.name().toStdString() + " box " + std::to_string(int(c.box)) + " " +
                                   c.tu1 + "/" + c.tu2;
            // A passing row has no lines to compare, so only the kind is checked.
            if (!c.minLine) {
                EXPECT_EQ(r.kind, statistics::CheckResult::Passed) << at;
                continue;
            }
            // Fatal, because the two lines say something only about a refusal.
            ASSERT_EQ(r.kind, statistics::CheckResult::Refused) << at;
            EXPECT_EQ(r.minLine, line(c.minLine)) << at;
            EXPECT_EQ(r.maxLine, line(c.maxLine)) << at;
        }
        // TO-1 holds a letter while the box being left is the set point, which is itself a proper
        // number. The neighbour it is compared with is enough to make the check end in NotANumber.
        const statistics::LimitTexts letters{QStringLiteral("250"), QStringLiteral("x"),
                                             QStringLiteral("268"), QStringLiteral("241"),
                                             QStringLiteral("232")};
        EXPECT_EQ(statistics::checkBox(Box::SetPoint, letters, false, none).kind,
                  statistics::CheckResult::NotANumber);
        // Without bounds (no reference, no number) the lowest limit is 0.
        EXPECT_EQ(statistics::lowerBounds(QStringLiteral("250"), Reference::None), none);
        // By weight 150 g has a step of 6.75 g: 150 - 6.75 = 143.25 for TU-1 and 150 - 13.5 =
        // 136.5 for TU-2.
        EXPECT_EQ(statistics::lowerBounds(local("150"), Reference::Weight),
                  (std::array<QString, 2>{local("143.25"), local("136.5")}));
    }
}

namespace {

// Runs the page against the simulator once for each kind of line, so the expected frames have to
// be the same over TCP and over the pseudo terminal.
class Statistics : public ::testing::TestWithParam<test::Line>, public test::AreaPageFixture<frmStatistik> {
protected:
    void SetUp() override { setUpPage(2, GetParam()); }
    void TearDown() override { tearDownPage(); }
};

// Builds the expected read frames in the order of the ids. The lists are compared as a whole, so a
// changed order fails as surely as a missing frame.
QStringList framesOf(std::initializer_list<const char *> ids)
{
    QStringList frames;
    for (const char *id : ids)
        frames << test::readFrame(id);
    return frames;
}

} // namespace

// The order of reading and the order of writing differ on purpose of the test: a read asks for 139
// last, after 150; a write leaves 139 out, sends 143 before 142 and ends with the update command.
TEST_P(Statistics, ReadsBothTabsAndWritesInItsOwnOrderThenB16)
{
    page->tbsBereich->setCurrentIndex(2);
    QList<int> tabs;
    // Connected after the tab has been chosen, so the list holds only the changes that the read
    // itself makes.
    QObject::connect(page->tbsBereich, &QTabBar::currentChanged, page.get(), [&](int i) { tabs << i; });
    sim->setValue(QStringLiteral("139"), QStringLiteral("1"));
    sim->setValue(QStringLiteral("149"), QStringLiteral("270"));
    page->KonfigRead();
    EXPECT_EQ(sim->framesIn(), framesOf({"136", "137", "138", "140", "141", "142", "143", "144", "145", "146",
                                         "147", "148", "149", "150", "139"}));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    // The read brings each of the two parameter tabs to the front and then returns to tab 2, where
    // it was started.
    EXPECT_EQ(tabs, (QList<int>{0, 1, 2}));
    EXPECT_PROGRESS_MAXIMUM(host, 20);
    EXPECT_PROGRESS_VALUE(host, 17);
    EXPECT_TRUE(w<QCheckBox>("chkStOnOff")->isChecked());
    EXPECT_EQ(w<QLineEdit>("txtTO2")->text(), QStringLiteral("270"));
    // In the value array the limits run downwards from column 14: TO-2, TO-1, the set point in 16,
    // TU-1, TU-2 in 18. Box and column are checked in pairs because a read has to fill both.
    EXPECT_EQ(column(14).toString(), QStringLiteral("270"));
    EXPECT_EQ(w<QLineEdit>("txtTO1")->text(), QStringLiteral("259"));
    EXPECT_EQ(column(15).toString(), QStringLiteral("259"));
    EXPECT_TRUE(w<QRadioButton>("optBezug_1")->isChecked());

    // Without this the list of frames would still begin with those of the read.
    sim->clearLog();
    page->KonfigWrite();
    QStringList writes;
    // Only the first entry names std::pair; the element type is deduced from it and the other
    // braces convert to it. The ids 141 and 143 are expected to be written with an empty text, so
    // an empty value is not the same as one left out.
    for (const auto &[id, value] : {std::pair{"136", "1"},
                                    {"137", "0"},
                                    {"138", "1"},
                                    {"140", "0"},
                                    {"141", ""},
                                    {"143", ""},
                                    {"142", "0"},
                                    {"144", "1"},
                                    {"145", "250"},
                                    {"146", "241"},
                                    {"147", "232"},
                                    {"148", "259"},
                                    {"149", "270"},
                                    {"150", "0"}})
        writes << test::writeFrames(id, QLatin1String(value));
    // The update command follows once, after the last parameter.
    writes << QStringLiteral("<KB16>");
    EXPECT_EQ(sim->framesIn(), writes);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_PROGRESS_MAXIMUM(host, 21);
    EXPECT_PROGRESS_VALUE(host, 16);
}

INSTANTIATE_TEST_SUITE_P(Lines, Statistics, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

namespace {

// For the page's own rules, which need a single line only. Each test gets a fresh page, and box()
// and type() keep the tests short.
class StatisticsPage : public ::testing::Test, public test::AreaPageFixture<frmStatistik> {
protected:
    void SetUp() override { setUpPage(2, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
    QLineEdit *box(const char *name) const { return w<QLineEdit>(name); }
    void type(const char *name, const QString &text) { test::typeInto(box(name), text); }
    // True only if all the named controls are enabled. A false result therefore says that at least
    // one is disabled, not that all of them are.
    bool settingsEnabled() const
    {
        for (const char *name :
             {"chkAutoDelete", "txtEndauswertung", "fraBezug", "txtTara", "txtSoll", "lblEinheit_5"})
            if (!w(name)->isEnabled())
                return false;
        return true;
    }
};

} // namespace

// TO (Toleranz oben) are the two limits above the set point, TU (unten) the two below: in English the
// upper ones read UT (upper tolerance), the lower ones LT (lower tolerance).
TEST_F(StatisticsPage, EachLimitIsCaptionedAsUpperOrLowerInEveryLanguage)
{
    const struct {
        const char *label;
        const char *german;
        const char *english;
        int side; // +1 above the set point, -1 below
    } rows[] = {{"lblTO2", "TO-2", "UT2", +1},
                {"lblTO1", "TO-1", "UT1", +1},
                {"lblTU1", "TU-1", "LT1", -1},
                {"lblTU2", "TU-2", "LT2", -1}};
    // The positions are used below, and Qt lays out the widgets only when the page is shown;
    // before that their coordinates mean nothing.
    page->resize(900, 700);
    page->show();
    // Mapped to the page because labels can sit in nested containers with coordinates of their
    // own. It is measured once, before the first change of language.
    const int setPoint = w("lblSoll")->mapTo(page.get(), QPoint()).y();
    for (const int language : {0, 1}) {
        ApplyLanguage(page.get(), language);
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(row.label) + (language == 0 ? " de" : " en"));
            EXPECT_EQ(w<QLabel>(row.label)->text(),
                      QString::fromLatin1(language == 0 ? row.german : row.english));
            const int y = w<QLabel>(row.label)->mapTo(page.get(), QPoint()).y();
            // The y coordinate grows downwards, so a smaller y is above the set point and counts
            // as +1.
            EXPECT_EQ(y < setPoint ? +1 : -1, row.side);
        }
    }
}

// The order of the answers matters. "2" sets the check box to grey, which keeps what was there
// before: after "1" the settings stay enabled, after "0" they stay disabled. That is why "2" comes
// twice with different results.
TEST_F(StatisticsPage, TheSumKeyEnablesTheSettings)
{
    for (const auto &[answer, enabled] :
         {std::pair{"0", false}, {"1", true}, {"2", true}, {"0", false}, {"2", false}}) {
        sim->setValue(QStringLiteral("136"), QLatin1String(answer));
        page->KonfigRead();
        EXPECT_EQ(settingsEnabled(), enabled) << answer; // grey changes nothing
        // The sum key itself must stay usable in each state, or the user could not switch the
        // settings on again.
        EXPECT_TRUE(w("chkSummenTaste")->isEnabled());
    }
    sim->setValue(QStringLiteral("136"), QStringLiteral("1"));
    // With the sum key on, the macro box still depends on a second switch, the printing of
    // samples, which is off after this read.
    sim->setValue(QStringLiteral("140"), QStringLiteral("0"));
    page->KonfigRead();
    EXPECT_FALSE(w("txtMakroProbeDr")->isEnabled());
    w<QCheckBox>("chkProbeDrucken")->click();
    EXPECT_TRUE(w("txtMakroProbeDr")->isEnabled());
    EXPECT_TRUE(w("lblMakroProbeDr")->isEnabled());
    // The key was on after the read, so the click switches it off. The settings go grey and column
    // 5 takes the 0 at once, without a save.
    w<QCheckBox>("chkSummenTaste")->click();
    EXPECT_FALSE(settingsEnabled());
    EXPECT_EQ(column(5).toInt(), 0);
}

TEST_F(StatisticsPage, ATypedSetPointRecomputesTheLimitsIntoBoxesAndArray)
{
    // Set to true first, so that the false below can only come from the typed entry.
    state().gblnOriginal = true;
    type("txtSoll", QStringLiteral("150"));
    EXPECT_FALSE(state().gblnOriginal);
    // For 150 g the step is 4.5 %, that is 6.75 g: 143,25 and 156,75 inside, 136,5 and 163,5
    // outside. The page shows them with a comma.
    const std::pair<const char *, const char *> shown[] = {
        {"txtTU2", "136,5"}, {"txtTU1", "143,25"}, {"txtTO1", "156,75"}, {"txtTO2", "163,5"}};
    for (const auto &[name, value] : shown)
        EXPECT_EQ(box(name)->text(), QLatin1String(value)) << name;
    // Mended: saved, shown and written limits agree.
    EXPECT_EQ(column(18).toString(), QStringLiteral("136,5"));
    // The limits were computed, not typed, so this shows that a computation stores its results in
    // the array as well as in the boxes.
    EXPECT_EQ(column(17).toString(), QStringLiteral("143,25"));
    EXPECT_EQ(column(15).toString(), QStringLiteral("156,75"));
    EXPECT_EQ(column(14).toString(), QStringLiteral("163,5"));
    EXPECT_EQ(column(16).toString(), QStringLiteral("150"));

    // Boxes and array hold "143,25", but the indicator must get a point, so the write has to
    // convert the text.
    page->KonfigWrite();
    EXPECT_EQ(sim->value(QStringLiteral("146")), QStringLiteral("143.25"));
    EXPECT_EQ(sim->value(QStringLiteral("149")), QStringLiteral("163.5"));

    // Below 5 g the limits take the set point and cannot be edited while the rules apply.
    type("txtSoll", QStringLiteral("4,9"));
    EXPECT_EQ(box("txtTU1")->text(), QStringLiteral("4,9"));
    EXPECT_FALSE(box("txtTU1")->isEnabled());
    w<QCheckBox>("chkFPVO")->click(); // off: no recomputation, the limits stay
    // The lock that came with 4,9 g stays as well: switching the rules off does not by itself
    // enable the box.
    EXPECT_FALSE(box("txtTU1")->isEnabled());
}

// Covers the change of reference in both directions, from weight to count and back.
TEST_F(StatisticsPage, CountingRoundsTheSetPointAndSwitchesTheUnits)
{
    box("txtSoll")->setText(QStringLiteral("12,5"));
    // Rounded on its own 13,5 would become 14. The 12 expected below therefore proves that the
    // limits are computed anew from the rounded set point; under 30 pieces they equal it.
    box("txtTO2")->setText(QStringLiteral("13,5"));
    w<QRadioButton>("optBezug_0")->click();
    // Column 12 holds the reference; 0 is by count.
    EXPECT_EQ(column(12).toInt(), 0);
    EXPECT_EQ(box("txtSoll")->text(), QStringLiteral("12"));
    EXPECT_EQ(box("txtTO2")->text(), QStringLiteral("12")); // recomputed after the rounding
    EXPECT_EQ(column(16).toString(), QStringLiteral("12"));
    // The set point and the four limits are counted in pieces now, so five unit labels change
    // together. The tare remains a weight and keeps its grams.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(w<QLabel>(QStringLiteral("lblEinheit_%1").arg(i).toLatin1().constData())->text(),
                  uiText(1810));
    EXPECT_EQ(w<QLabel>("lblEinheitTara")->text(), QStringLiteral("[g]"));

    w<QRadioButton>("optBezug_1")->click();
    EXPECT_EQ(w<QLabel>("lblEinheit_3")->text(), QStringLiteral("[g]"));
    EXPECT_EQ(box("txtTU1")->text(), QStringLiteral("10,92")); // 12 g less 9 %
    // The half lost in rounding to pieces does not come back: the set point stays 12, not 12,5.
    EXPECT_EQ(box("txtSoll")->text(), QStringLiteral("12"));
}

TEST_F(StatisticsPage, PrepackageBoundsFollowTheSetPointAsItStandsAfterALoad)
{
    // Mended: a computation for another configuration earlier never sets the bound.
    type("txtSoll", QStringLiteral("250")); // computed TU-1 241
    // Limits that fit 1000 g, where the step is 15 g. The load brings them in from the row, so no
    // set point is typed and no computation from typing precedes the check.
    setRow(QStringLiteral("konSollwert = 1000, konTU1 = 985, konTU2 = 970, konTO1 = 1015, konTO2 = 1030"));
    page->LoadKonfig(LkWorkingCopy);
    ASSERT_EQ(box("txtSoll")->text(), QStringLiteral("1000"));

    type("txtTU1", QStringLiteral("980")); // below 1000 - 15
    // Cleared between typing and leaving, so that the count below covers the check on leaving
    // alone.
    host.messages.clear();
    test::leaveField(box("txtTU1"));
    // Fatal, because first() must not be called on an empty list. With the older bound of 241 the
    // entry 980 would pass, as it lies between TU-2 at 970 and the set point at 1000; the refusal
    // shows that the bound is 1000 - 15 = 985.
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.first(), uiText(4250) + QStringLiteral("\r\n\r\nMin. = 985\r\nMax. = 1000"));
    EXPECT_EQ(column(17).toString(), QStringLiteral("980")); // typed numbers reach the array

    type("txtTU1", QStringLiteral("990"));
    host.messages.clear();
    // 990 lies between 985 and 1000, so leaving the box raises no message and the typed number
    // stays in the array.
    test::leaveField(box("txtTU1"));
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(column(17).toString(), QStringLiteral("990"));
}

// Two rules for an emptied box: a limit gets its stored number back on leaving, whereas the tare
// takes 0.
TEST_F(StatisticsPage, LeavingEmptyBoxesGivesThemTheirColumnsBack)
{
    type("txtTO2", QString());
    EXPECT_EQ(column(14).toString(), QStringLiteral("268")); // no number: the column keeps its value
    test::leaveField(box("txtTO2"));
    EXPECT_EQ(box("txtTO2")->text(), QStringLiteral("268"));

    type("txtTO2", QStringLiteral("258")); // below TO-1
    host.messages.clear();
    test::leaveField(box("txtTO2"));
    ASSERT_EQ(host.messages.size(), 1);
    // Nothing stands above TO-2, so its maximum is the fixed 999999. The minimum that refuses 258
    // is TO-1 at 259.
    EXPECT_TRUE(host.messages.first().endsWith(QStringLiteral("Max. = 999999")));
    EXPECT_EQ(foreColor(box("txtTO2")), colorFromBgr(0)); // an edit of TO-2 turns it black

    type("txtTara", QString());
    // The 0 is in the column as soon as the box is emptied; leaving the box then only shows it.
    EXPECT_EQ(column(13).toInt(), 0);
    test::leaveField(box("txtTara"));
    EXPECT_EQ(box("txtTara")->text(), QStringLiteral("0"));
}

// A tare the indicator sent that is no number is no box the user emptied: passing through it leaves it
// as it stands (named invalid by the box's check), and the write refuses it, never sending 0 over the
// indicator's. Mended: passing through stored 0 in its column, which a save kept and a write then sent.
TEST_F(StatisticsPage, PassingThroughATareThatIsNoNumberLeavesItTheIndicators)
{
    setRow(QStringLiteral("konSummenTaste = 1"));
    // The page from the set-up has loaded the earlier row. A new one is needed to start with the
    // sum key on, which enables the tare box.
    createPage();
    sim->setValue(QStringLiteral("150"), QStringLiteral("x5"));
    page->KonfigRead();
    ASSERT_EQ(box("txtTara")->text(), QStringLiteral("x5"));
    ASSERT_EQ(column(13).toString(), QStringLiteral("x5"));
    // Changed after the read, so the indicator's value differs from the box. If the write sent
    // anything for 150, this 3 would be gone at the end.
    sim->setValue(QStringLiteral("150"), QStringLiteral("3"));
    host.messages.clear();
    test::leaveField(box("txtTara"));
    EXPECT_EQ(box("txtTara")->text(), QStringLiteral("x5"));
    EXPECT_EQ(column(13).toString(), QStringLiteral("x5"));
    EXPECT_EQ(host.messages.size(), 1) << "the check names the tare invalid";
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->value(QStringLiteral("150")), QStringLiteral("3"));
    // Checks the frames as well as the value, so even an attempt to write that left the 3 in place
    // would fail the test.
    EXPECT_TRUE(sim->framesIn().filter(QStringLiteral("<KS0150")).isEmpty())
        << sim->framesIn().join(QLatin1Char(' ')).toStdString();
}

// The tare and a limit the stored configuration does not hold, beside a sum key that enables their
// boxes: passing through the empty boxes is no entry. Neither takes a value (the tare once took 0,
// the rule for a box the user empties), no box says the empty one is invalid, and a write sends
// neither.
TEST_F(StatisticsPage, PassingThroughTheEmptyBoxesOfUnknownValuesGivesThemNone)
{
    setRow(QStringLiteral("konSummenTaste = 1, konTara = NULL, konTO2 = NULL"));
    createPage();
    // Leaving a disabled box would prove nothing, so the test stops here if the sum key has not
    // enabled it.
    ASSERT_TRUE(box("txtTara")->isEnabled());
    host.messages.clear();
    for (const char *name : {"txtTara", "txtTO2"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(box(name)->text().isEmpty());
        test::leaveField(box(name));
        EXPECT_TRUE(box(name)->text().isEmpty());
    }
    // Column 13 is the tare and 14 is TO-2. The stored value must still be null and the page must
    // still count it as unknown; a 0 or an empty text would pass for an entry.
    for (int c : {13, 14}) {
        EXPECT_TRUE(link::isNullValue(column(c))) << c << " " << column(c).toString().toStdString();
        EXPECT_FALSE(page->knows(c)) << c;
    }
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();
    // Known values in the simulator, so that a 0 or an empty text sent by the write would show.
    sim->setValue(QStringLiteral("150"), QStringLiteral("3"));
    sim->setValue(QStringLiteral("149"), QStringLiteral("270"));
    page->KonfigWrite();
    EXPECT_EQ(sim->value(QStringLiteral("150")), QStringLiteral("3"));
    EXPECT_EQ(sim->value(QStringLiteral("149")), QStringLiteral("270"));
}
