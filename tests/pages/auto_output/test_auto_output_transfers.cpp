// Reading and writing both automatic output pages against the simulator of the models whose tree
// shows them, over both lines: the exact frames in their order, B5 after the main page's write and
// nothing after the single-setting page's, the count rule that stops a write and says so in the
// protocol, and the checks a load makes on behalf of the page.
#include "pages/auto_output/frmAutoAusgabe.h"
#include "pages/auto_output/frmAutoAusgabeOld.h"
#include "tests/pages/io/PageOnLine.h"
#include "ui/ControlMarks.h"

#include <QCheckBox>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace sv;

namespace {

struct Answer {
    const char *id;
    const char *value;
};

template <class Page> class AutoOutputLine : public test::PageOnLine<Page> {
public:
    void answer(std::initializer_list<Answer> answers)
    {
        for (const auto &a : answers)
            this->sim->setValue(QString::fromLatin1(a.id), QString::fromLatin1(a.value));
    }
    bool checked(const char *name) const { return this->template w<QRadioButton>(name)->isChecked(); }
};

const std::initializer_list<Answer> kMainAnswers = {
    {"105", "255"}, {"106", "3"}, {"109", "5"}, {"110", "2"}, {"111", "1"}, {"112", "0"},
    {"107", "12"},  {"193", ""},  {"194", "4"}, {"195", "0"}, {"196", "1"},
};

class MainTransfer : public ::testing::TestWithParam<std::tuple<int, test::Line>>,
                     public AutoOutputLine<frmAutoAusgabe> {
protected:
    void SetUp() override
    {
        setUpPage(std::get<0>(GetParam()), std::get<1>(GetParam()), QStringLiteral("Automatische Ausgabe"));
    }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_P(MainTransfer, ReadAndWriteWalkStableSideThenUnstableSideAndTheWriteEndsWithB5)
{
    answer(kMainAnswers);
    page->tbsBereich->setCurrentIndex(1);
    recordTabs();
    page->KonfigRead();

    QStringList reads, writes;
    for (const auto &a : kMainAnswers) {
        reads << readFrame(a.id);
        writes << writeFrames(a.id, QString::fromLatin1(a.value));
    }
    writes << QStringLiteral("<KB05>");
    EXPECT_EQ(sim->framesIn(), reads);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(tabsShown, (QList<int>{0, 1}));
    EXPECT_PROGRESS_MAXIMUM(host, 9);
    EXPECT_PROGRESS_VALUE(host, 9);
    // The interface is not this page's: the first port, whatever was there.
    EXPECT_EQ(column(8).toString(), QStringLiteral("0"));
    EXPECT_TRUE(checked("optStateAA_1"));
    EXPECT_TRUE(checked("optStateAAU_0") && checked("optStateAAR_1"));
    EXPECT_EQ(list("cboAnzAA")->currentText(), QStringLiteral("3"));
    EXPECT_TRUE(shown("txtIntervalAAR"));
    EXPECT_TRUE(checked("optAusgabeAAR_1") && checked("optAusgabeAAU_0"));
    EXPECT_EQ(box("txtBefehlsblockAAR")->text(), QStringLiteral("12"));

    sim->clearLog();
    page->KonfigWrite();
    // The empty command block of the unstable side goes as the declaration alone.
    EXPECT_EQ(sim->framesIn(), writes);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_PROGRESS_MAXIMUM(host, 9);
}

INSTANTIATE_TEST_SUITE_P(Models, MainTransfer,
                         ::testing::Combine(::testing::Values(1, 2, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         test::modelLineName);

namespace {

class SingleTransfer : public ::testing::TestWithParam<test::Line>, public AutoOutputLine<frmAutoAusgabeOld> {
protected:
    void SetUp() override { setUpPage(3, GetParam(), QStringLiteral("Automatische Ausgabe")); }
    void TearDown() override { tearDownPage(); }
};

const std::initializer_list<Answer> kSingleAnswers = {
    {"105", "0"}, {"106", "4"}, {"109", "5"}, {"110", "2"},
    {"111", "1"}, {"112", "0"}, {"108", "1"}, {"107", ""},
};

} // namespace

TEST_P(SingleTransfer, ReadAndWriteWalkTheirOrderWithTheFirstPortAndNoUpdateCommand)
{
    answer(kSingleAnswers);
    page->KonfigRead();
    QStringList reads, writes;
    for (const auto &a : kSingleAnswers) {
        reads << readFrame(a.id);
        // Quintor has one port: the first, whatever the indicator answered.
        writes << writeFrames(a.id, a.id == QLatin1String("108") ? QStringLiteral("0")
                                                                 : QString::fromLatin1(a.value));
    }
    EXPECT_EQ(sim->framesIn(), reads);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_PROGRESS_MAXIMUM(host, 9);
    EXPECT_PROGRESS_VALUE(host, 9);
    EXPECT_EQ(column(8), QVariant(0));
    EXPECT_EQ(list("cboCom_AA")->currentText(), QStringLiteral("COM1"));
    EXPECT_TRUE(w<QCheckBox>("chktOnOff_AA")->isChecked());
    EXPECT_TRUE(checked("optType_AA_1"));
    EXPECT_EQ(list("cboCounter_AA")->currentText(), QStringLiteral("4"));
    EXPECT_TRUE(checked("optMacroType_AA_0"));

    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), writes);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
}

TEST_P(SingleTransfer, TheCountRuleStopsTheWriteWithAWarningAndAProtocolBlock)
{
    struct Row {
        const char *unstable, *stable;
        qint64 firmware;
        bool refused;
    };
    const Row rows[] = {{"0", "11", 10129, true},
                        {"0", "11", 10128, false},
                        {"0", "10", 10129, false},
                        {"255", "20", 10200, false}};
    for (const auto &r : rows) {
        answer({{"105", r.unstable}, {"106", r.stable}});
        page->KonfigRead();
        state().glngFirmwareNr = r.firmware;
        sim->clearLog();
        host.messages.clear();
        page->tbsBereich->setCurrentIndex(1); // the protocol tab
        page->KonfigWrite();
        const std::string at = std::string(r.stable) + " at " + std::to_string(r.firmware);
        if (r.refused) {
            EXPECT_TRUE(sim->framesIn().isEmpty()) << at;
            // The tab with the count stays in front.
            EXPECT_EQ(page->tbsBereich->currentIndex(), 0) << at;
            ASSERT_EQ(host.messages.size(), 1) << at;
            EXPECT_TRUE(host.messages.first().startsWith(
                QStringLiteral("Achtung! Ab Version '1.01.29' ist der Max-Wert für Anzahl bei Ruhe '10'\r\n"
                               "Bitte korrigieren Sie den Wert")));
            // A deliberate difference: the refusal leaves a protocol block and a red count caption, so
            // that a write-all never reports success over a page that sent nothing.
            EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Anzahl"))) << at;
            EXPECT_TRUE(page->protocolText().contains(QStringLiteral("11"))) << at;
            EXPECT_EQ(foreColor(w("lblCounter_AA")), QColor(Qt::red)) << at;
        } else {
            EXPECT_EQ(page->tbsBereich->currentIndex(), 1) << at; // the earlier tab comes back
            EXPECT_EQ(sim->framesIn().size(), 15) << at;          // seven values and the empty command block
            EXPECT_TRUE(host.messages.isEmpty()) << at;
            EXPECT_TRUE(page->protocolText().isEmpty()) << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, SingleTransfer, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

namespace {

class MainCases : public ::testing::Test, public AutoOutputLine<frmAutoAusgabe> {
protected:
    void SetUp() override { setUpPage(2, test::Line::Tcp, QStringLiteral("Automatische Ausgabe")); }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_F(MainCases, ARowTheSingleSettingPageSavedReportsItsMissingUnstableSettingsHere)
{
    state().gconDB.run(QStringLiteral("UPDATE tblKon_AutoAusgabe SET konSchnittstelle = 1, "
                                      "konMakroName_Unruhe = NULL, konIntervall_Unruhe = "
                                      "NULL, konNettoG5d_Unruhe = NULL, konNettoG0_Unruhe = NULL WHERE "
                                      "Fabrik_Nr = 'Default' AND IndicatorID = 2"));
    page->LoadKonfig(LkDefaults);
    const QString protocol = page->protocolText();
    // All four are missing, 195 as well. Mended: no command block loaded as the standard print
    // ticket, which a write then sent over the indicator's own; it is not known now, and no output
    // kind is chosen.
    EXPECT_FALSE(checked("optAusgabeAAU_0") || checked("optAusgabeAAU_1"));
    EXPECT_EQ(protocol.count(QStringLiteral("\t\tNull")), 4) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("nur bei Netto größer 5 [d]"))) << protocol.toStdString();
    EXPECT_EQ(foreColor(w("chkNettoAAU_1")), QColor(Qt::red));
    EXPECT_EQ(column(8), QVariant(0));
}

TEST_F(MainCases, AGreyNetConditionIsNotSentAndB5StillIs)
{
    page->LoadKonfig(LkDefaults);
    w<QCheckBox>("chkNettoAAR_1")->setCheckState(Qt::PartiallyChecked);
    // Every other parameter refused as well: B5 goes all the same.
    sim->addFault(sim::Fault(sim::Fault::Refuse, QStringLiteral("<KS")));
    page->KonfigWrite();
    const QStringList frames = sim->framesIn();
    EXPECT_FALSE(frames.join(QLatin1Char(' ')).contains(QStringLiteral("<KS0111")));
    EXPECT_EQ(frames.last(), QStringLiteral("<KB05>"));
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("nur bei Netto größer 5 [d]")));
}
