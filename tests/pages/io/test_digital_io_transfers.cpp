// Reading and writing the digital I/O page against the simulator of each model that shows it, over
// both lines: the exact frames in their order, the tabs on the way, B10 on behalf of the page, the
// value parameter that is a list value or the Absolut flag by the function code, and an unexpected
// value in the middle of a read or a load.
#include "core/ConfigDatabase.h"
#include "core/ConfigSave.h"
#include "core/Texts.h"
#include "pages/io/DigitalIOView.h"
#include "pages/io/frmDigitalIO.h"
#include "tests/pages/WorkingCopySave.h"
#include "tests/pages/io/PageOnLine.h"
#include "ui/ControlMarks.h"

#include <QCheckBox>

#include <gtest/gtest.h>

using namespace sv;

namespace {

using DigitalIOFixture = test::PageOnLine<frmDigitalIO>;

// Inputs, then output 1's even and output 2's odd IDs, the value parameter in the middle.
const char *const kOrder[] = {"100", "101", "86", "88", "90", "92", "94", "96",
                              "98",  "87",  "89", "91", "93", "95", "97", "99"};

class DigitalIOTransfer : public ::testing::TestWithParam<std::tuple<int, test::Line>>,
                          public DigitalIOFixture {
protected:
    void SetUp() override
    {
        setUpPage(std::get<0>(GetParam()), std::get<1>(GetParam()), QStringLiteral("Digitale Ein-/Ausgänge"));
    }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_P(DigitalIOTransfer, ReadAsksBothInputsThenOutputByOutputAndEndsOnTheTabItStartedOn)
{
    page->tbsBereich->setCurrentIndex(page->tbsBereich->count() - 1); // the protocol tab
    recordTabs();
    page->KonfigRead();

    QStringList expected;
    for (const char *id : kOrder)
        expected << readFrame(id);
    // Output 2 is read on Tolva too, although the page does not show it there.
    EXPECT_EQ(sim->framesIn(), expected);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(tabsShown, (QList<int>{0, 1, 2}));
    EXPECT_PROGRESS_MAXIMUM(host, 26);
    EXPECT_PROGRESS_VALUE(host, 17);
    EXPECT_EQ(host.statusText(), QStringLiteral("Status:"));
    EXPECT_EQ(list("cboFunktion_1")->currentData().toInt(), 0);
    EXPECT_EQ(column(19).toString(), QStringLiteral("0"));
}

TEST_P(DigitalIOTransfer, WriteSendsTheControlsInTheReadOrderAndEndsWithB10)
{
    page->LoadKonfig(LkDefaults);
    choose("cboTaste_1", 4);
    choose("cboFunktion_1", dio::FnRange);
    type("txtWert_1", QStringLiteral("12,5"));
    type("txtWertMax_1", QStringLiteral("99"));
    click("chkAbsolut_1");
    sim->clearLog();
    page->KonfigWrite();

    const QMap<QString, QString> changed = {
        {"101", "4"}, {"87", "3"}, {"95", "12.5"}, {"97", "99"}, {"91", "1"}};
    QStringList expected;
    for (const char *id : kOrder)
        expected << writeFrames(id, changed.value(QString::fromLatin1(id), QStringLiteral("0")));
    expected << QStringLiteral("<KB10>");
    EXPECT_EQ(sim->framesIn(), expected);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_PROGRESS_MAXIMUM(host, 26);
    EXPECT_PROGRESS_VALUE(host, 18);
}

INSTANTIATE_TEST_SUITE_P(Models, DigitalIOTransfer,
                         ::testing::Combine(::testing::Values(1, 2),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         test::modelLineName);

namespace {

class DigitalIOCases : public ::testing::Test, public DigitalIOFixture {
protected:
    void SetUp() override { setUpPage(2, test::Line::Tcp, QStringLiteral("Digitale Ein-/Ausgänge")); }
    void TearDown() override { tearDownPage(); }
    // The value the last write sent for a parameter.
    QString sentFor(const char *id) const
    {
        const QString head =
            QStringLiteral("<KS") + QString::fromLatin1(id).rightJustified(4, QLatin1Char('0'));
        const QStringList frames = sim->framesIn();
        for (int i = 0; i < frames.size(); ++i)
            if (frames.at(i).startsWith(head))
                return frames.value(i + 1);
        return QStringLiteral("(not sent)");
    }
};

} // namespace

TEST_F(DigitalIOCases, TheFunctionCodeDecidesWhetherTheValueParameterIsTheListValueOrAbsolut)
{
    struct Row {
        const char *function; // the answer for 86; nullptr: no usable answer
        const char *value;    // the answer for 90
        QVariant listColumn, flagColumn;
        int listData; // item data selected in cboWert_0, -1 none
        bool flag;
        const char *sent; // what the next write sends for 90
    };
    const Row rows[] = {
        {"1", "3", QStringLiteral("3"), 0, 3, false, "3"},
        {"2", "1", 0, QStringLiteral("1"), 0, true, "1"},
        {"3", "1", 0, QStringLiteral("1"), 0, true, "1"},
        {"0", "0", 0, QStringLiteral("0"), 0, false, "0"},
        // No function: the answer is dropped, and the write has no list value to send. Mended: the
        // flag is unknown too (Null, not 0), or it would be saved and later written as the
        // indicator's under a function that uses it.
        {nullptr, "3", QVariant(), QVariant(), -1, false, "(not sent)"},
    };
    for (const auto &r : rows) {
        sim->config().faults.clear();
        if (r.function) {
            sim->setValue(QStringLiteral("86"), QString::fromLatin1(r.function));
        } else {
            sim->addFault(sim::Fault(sim::Fault::Refuse, QStringLiteral("<KL0086>")));
        }
        sim->setValue(QStringLiteral("90"), QString::fromLatin1(r.value));
        page->KonfigRead();
        const std::string at = std::string("function ") + (r.function ? r.function : "none");
        EXPECT_EQ(column(9), r.listColumn) << at;
        EXPECT_EQ(column(14), r.flagColumn) << at;
        EXPECT_EQ(list("cboWert_0")->currentIndex() < 0 ? -1 : list("cboWert_0")->currentData().toInt(),
                  r.listData)
            << at;
        // A flag the page does not know shows grey (mended: it showed "off", a value it did not know).
        const Qt::CheckState flagShown = w<QCheckBox>("chkAbsolut_0")->checkState();
        EXPECT_EQ(flagShown,
                  r.flagColumn.isNull() ? Qt::PartiallyChecked : (r.flag ? Qt::Checked : Qt::Unchecked))
            << at;

        sim->config().faults.clear();
        sim->clearLog();
        page->KonfigWrite();
        EXPECT_EQ(sentFor("90"), QString::fromLatin1(r.sent)) << at;
        EXPECT_EQ(sim->framesIn().last(), QStringLiteral("<KB10>")) << at;
    }
}

TEST_F(DigitalIOCases, AnEmptiedValueBoxIsRefusedByTheValueCheckAndTheWriteGoesOn)
{
    // The box's text goes out unchanged, also when empty; the parameter access judges it against
    // the address row's limits like any value, and an empty text is no number within them.
    page->LoadKonfig(LkDefaults);
    choose("cboFunktion_0", dio::FnRange);
    type("txtWert_0", QStringLiteral("12"));
    type("txtWert_0", QString());
    type("txtWertMax_1", QString());
    ASSERT_TRUE(box("txtWert_0")->text().isEmpty());
    sim->clearLog();
    page->KonfigWrite();

    EXPECT_EQ(sentFor("94"), QStringLiteral("(not sent)"));
    EXPECT_EQ(sentFor("97"), QStringLiteral("(not sent)"));
    EXPECT_FALSE(sim->framesIn().contains(QStringLiteral("<KS00940000>")));
    // Everything else goes, and B10 ends the write.
    EXPECT_EQ(sentFor("96"), QStringLiteral("0"));
    EXPECT_EQ(sentFor("95"), QStringLiteral("0"));
    EXPECT_EQ(sim->framesIn().last(), QStringLiteral("<KB10>"));
    // Each refusal shows the value check's box and leaves its block, with the caption red.
    ASSERT_EQ(host.messages.size(), 2);
    EXPECT_TRUE(host.messages.at(0).startsWith(uiText(4250) + QStringLiteral(": ")));
    EXPECT_TRUE(host.messages.at(0).contains(QStringLiteral("Min = 0"))) << host.messages.at(0).toStdString();
    EXPECT_EQ(page->protocolText().count(QString(59, QLatin1Char('-'))), 2)
        << page->protocolText().toStdString();
    EXPECT_EQ(foreColor(w("lblWert_0")), QColor(Qt::red));
    EXPECT_EQ(foreColor(w("lblWertMax_1")), QColor(Qt::red));
}

TEST_F(DigitalIOCases, AValueNoListEntryStandsForMarksItsCaptionAndTheReadGoesOn)
{
    // The reference 1 lies within the parameter's limits, but the list has no such entry.
    state().gconDB.run(QStringLiteral("DELETE FROM tblKonstanten WHERE FormName = 'frmDigitalIO' AND "
                                      "ControlName = 'cboBezug' AND WertID = 1"));
    page.reset();
    createPage(2, QStringLiteral("Digitale Ein-/Ausgänge"));
    sim->setValue(QStringLiteral("92"), QStringLiteral("1"));
    sim->setValue(QStringLiteral("86"), QStringLiteral("2"));
    sim->setValue(QStringLiteral("94"), QStringLiteral("17"));
    sim->setValue(QStringLiteral("98"), QStringLiteral("2"));
    sim->setValue(QStringLiteral("99"), QStringLiteral("1"));
    page->KonfigRead();

    EXPECT_EQ(sim->framesIn().size(), 16);
    EXPECT_EQ(list("cboBezug_0")->currentIndex(), -1);
    EXPECT_EQ(foreColor(w("lblBezug_0")), QColor(Qt::red));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(column(10).toString(), QStringLiteral("1"));
    // What came after it is all there, on the page and in the saved working copy.
    EXPECT_EQ(box("txtWert_0")->text(), QStringLiteral("17"));
    EXPECT_EQ(list("cboVerknuepfung_1")->currentData().toInt(), 1);
    EXPECT_TRUE(shown("txtWert_0")); // the view ran after the read

    ASSERT_TRUE(test::saveOverWorkingCopy().ok);
    auto st = state().gconDB.prepare(QStringLiteral(
        "SELECT konBezug1, konWert1, konVerknuepfung1, konVerknuepfung2, konAbsolut2 FROM tblKon_DigitalIO "
        "WHERE Fabrik_Nr = '@@@@@@' AND IndicatorID = 2"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(0).toInt(), 1);
    EXPECT_EQ(st.value(1).toDouble(), 17.0);
    EXPECT_EQ(st.value(2).toInt(), 2);
    EXPECT_EQ(st.value(3).toInt(), 1);
    EXPECT_FALSE(st.value(4).isNull());
}

TEST_F(DigitalIOCases, AStoredValueNoListEntryStandsForMarksItsCaptionAndTheLoadGoesOn)
{
    state().gconDB.run(QStringLiteral(
        "UPDATE tblKon_DigitalIO SET konFunktion1 = 9, konWert1 = 250, konAbsolut2 = 1 WHERE Fabrik_Nr = "
        "'Default' AND IndicatorID = 2"));
    page->LoadKonfig(LkDefaults);
    // 9 lies outside the limits as well: reported, shown as no choice, kept in its column.
    EXPECT_EQ(list("cboFunktion_0")->currentIndex(), -1);
    EXPECT_EQ(foreColor(w("lblFunktion_0")), QColor(Qt::red));
    EXPECT_EQ(column(7).toInt(), 9);
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Funktion")));
    EXPECT_EQ(box("txtWert_0")->text(), QStringLiteral("250"));
    EXPECT_TRUE(w<QCheckBox>("chkAbsolut_1")->isChecked());
    EXPECT_EQ(column(22).toInt(), 1);
}
