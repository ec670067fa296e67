// Reading and writing the weighing range page against the simulator of every model, over both lines:
// the exact frames in their order, the tabs shown on the way, the update command on behalf of the
// page, and what a bad or missing answer leaves behind.
#include "core/ConfigSave.h"
#include "core/Texts.h"
#include "pages/weighing_range/WBParameters.h"
#include "tests/pages/weighing_range/WBFixture.h"
#include "ui/ControlMarks.h"

#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;

namespace {

QString adr(const char *id)
{
    return QString::fromLatin1(id).rightJustified(4, QLatin1Char('0'));
}

QStringList readFrames(int model)
{
    QStringList frames;
    for (const char *id : wb::readOrder()) {
        if (!test::wbHasAddress(model, id))
            continue; // a setting the model lacks has no address: no traffic
        frames << QStringLiteral("<KL%1>").arg(adr(id));
    }
    return frames;
}

// The write of the template's default row: declaration and value of each write, the read-backs of
// the zeroing and taring standstill settings, then B19.
QStringList writeFrames(int model)
{
    const std::pair<const char *, const char *> rows[] = {
        {"3", "0"},       {"5", "3000"},    {"6", "0"},       {"7", "0"},       {"8", "1"},
        {"9", "0"},       {"10", "0"},      {"11", "0"},      {"34", "2"},      {"156", "1"},
        {"35", "2"},      {"158", "20"},    {"159", "5"},     {"160", "5"},     {"161", "5"},
        {"162", "0"},     {"163", "1"},     {"164", "10"},    {"157", "3"},     {"14", "1"},
        {"15", "-0.02"},  {"16", "0.02"},   {"17", "-0.02"},  {"18", "0.02"},   {"19", "1"},
        {"20", "0.5"},    {"21", "0"},      {"22", "0"},      {"12", "500"},    {"13", "1"},
        {"174", nullptr}, {"176", nullptr}, {"175", nullptr}, {"177", nullptr}, {"169", "0"},
        {"170", "0"},     {"171", "0"},     {"172", "5"},     {"115", "100"},   {"116", "10"},
        {"117", "100"},
    };
    QStringList frames;
    for (const auto &[id, value] : rows) {
        if (!test::wbHasAddress(model, id))
            continue;
        if (!value) {
            frames << QStringLiteral("<KL%1>").arg(adr(id));
            continue;
        }
        const QString v = QString::fromLatin1(value);
        frames << QStringLiteral("<KS%1%2>").arg(adr(id)).arg(v.size(), 4, 10, QLatin1Char('0')) << v;
    }
    frames << QStringLiteral("<KB19>");
    return frames;
}

class WbTransfer : public ::testing::TestWithParam<std::tuple<int, test::Line>>, public test::WbPageBase {
protected:
    void SetUp() override { setUpPage(model(), std::get<1>(GetParam())); }
    void TearDown() override { tearDownPage(); }
    int model() const { return std::get<0>(GetParam()); }

    // The picture index of every tab brought to the front, in order.
    void recordTabs()
    {
        QObject::connect(page->tbsBereich, &QTabBar::currentChanged, page.get(),
                         [this](int index) { m_tabs << page->tabPictures().at(size_t(index)); });
    }
    QList<int> m_tabs;
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, test::Line>> &info)
{
    return "Model" + std::to_string(std::get<0>(info.param)) +
           (std::get<1>(info.param) == test::Line::Tcp ? "Tcp" : "Pty");
}

} // namespace

TEST_P(WbTransfer, ReadAsksEveryParameterInItsOrderTabByTab)
{
    page->tbsBereich->setCurrentIndex(page->tbsBereich->count() - 1); // the protocol tab
    recordTabs();
    page->KonfigRead();

    EXPECT_EQ(sim->framesIn(), readFrames(model()));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    // Tabs of groups the model does not show are never brought to the front; the protocol tab is
    // in front again at the end.
    const QList<int> expected = model() == 1   ? QList<int>{0, 1, 2, 3, 4, 6}
                                : model() == 3 ? QList<int>{0, 1, 2, 3, 6}
                                               : QList<int>{0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(m_tabs, expected);
    EXPECT_EQ(host.progressMaximum(), 45);
    EXPECT_EQ(host.progressValue(), 45);
    EXPECT_EQ(host.statusText(), QStringLiteral("Status:"));

    // Answers as received (decimal separator made local), the percentages shown, not stored.
    EXPECT_EQ(column(17).toString(), QStringLiteral("-0,02"));
    EXPECT_EQ(box("txtUnGrenzeE")->text(), QStringLiteral("2"));
    EXPECT_EQ(box("txtObGrenzeM")->text(), QStringLiteral("2"));
    EXPECT_EQ(column(7).toString(), QStringLiteral("3000"));
    EXPECT_EQ(list("cboWandelZeit")->currentData().toInt(), 2);
    EXPECT_TRUE(w<QRadioButton>("optMehrBereich")->isChecked());
    EXPECT_EQ(column(32).isNull(), model() == 3);
}

TEST_P(WbTransfer, WriteSendsTheArrayInItsOrderAndEndsWithB19)
{
    page->LoadKonfig(LkDefaults);
    page->tbsBereich->setCurrentIndex(1);
    recordTabs();
    box("txtPruefZeitN")->setText(QStringLiteral("old"));
    sim->setValue(QStringLiteral("174"), QStringLiteral("750"));
    page->KonfigWrite();

    EXPECT_EQ(sim->framesIn(), writeFrames(model()));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(sim->value(QStringLiteral("15")), QStringLiteral("-0.02"));
    // The read-back lands in its box and column; the number of ranges (4) was never sent.
    EXPECT_EQ(box("txtPruefZeitN")->text(), QStringLiteral("750"));
    EXPECT_EQ(column(45).toString(), QStringLiteral("750"));
    EXPECT_FALSE(sim->framesIn().join(QLatin1Char(' ')).contains(QStringLiteral("<KS0004")));

    const QList<int> expected = model() == 1   ? QList<int>{0, 1, 2, 3, 4, 1}
                                : model() == 3 ? QList<int>{0, 1, 2, 3, 1}
                                               : QList<int>{0, 1, 2, 3, 4, 5, 1};
    EXPECT_EQ(m_tabs, expected);
    const int maximum = model() == 1 ? 37 : (model() == 3 ? 33 : 41);
    if (std::get<1>(GetParam()) == test::Line::Tcp) {
        EXPECT_EQ(host.progressMaximum(), maximum);
        EXPECT_EQ(host.progressValue(), maximum); // the bar stops full while the write goes on
    }
    EXPECT_FALSE(host.progressVisible());
}

INSTANTIATE_TEST_SUITE_P(Models, WbTransfer,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         caseName);

// Single cases on one model and the TCP line.
class WbTransferCases : public ::testing::Test, public test::WbPageBase {
protected:
    void SetUp() override { setUpPage(2, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
};

TEST_F(WbTransferCases, BadAnswersAreShownOrLeftOutAndTheReadGoesOn)
{
    sim->setValue(QStringLiteral("15"), QStringLiteral("-1"));  // 100 %: out of 0..20, still shown
    sim->setValue(QStringLiteral("16"), QStringLiteral("0.1")); // 10 %
    sim->setValue(QStringLiteral("11"), QStringLiteral("2"));   // neither option
    sim->setValue(QStringLiteral("14"), QStringLiteral("5"));   // no check state
    sim->setValue(QStringLiteral("4"), QStringLiteral("4"));    // no entry, out of 1..3
    sim::Fault shortAnswer;
    shortAnswer.kind = sim::Fault::Reply;
    shortAnswer.match = QStringLiteral("<KL0008>");
    shortAnswer.reply = QStringLiteral("<KLxxxx1>"); // no length field
    page->KonfigRead();

    EXPECT_EQ(box("txtUnGrenzeE")->text(), QStringLiteral("100"));
    EXPECT_EQ(column(17).toString(), QStringLiteral("-1"));
    EXPECT_EQ(foreColor(w("lblUnGrenzeE")), QColor(Qt::red));
    EXPECT_EQ(box("txtObGrenzeE")->text(), QStringLiteral("10"));
    EXPECT_EQ(foreColor(w("lblObGrenzeE")), QColor(Qt::black));

    EXPECT_FALSE(w<QRadioButton>("optMehrBereich")->isChecked());
    EXPECT_FALSE(w<QRadioButton>("optMehrTeilung")->isChecked());
    EXPECT_EQ(column(13).toString(), QStringLiteral("2"));

    EXPECT_EQ(check("chkEinschaltNullStelle")->checkState(), Qt::Unchecked);
    EXPECT_TRUE(column(16).isNull());

    EXPECT_EQ(list("cboAnzahlBereiche")->currentIndex(), -1);
    EXPECT_EQ(column(6).toString(), QStringLiteral("4"));
    EXPECT_EQ(foreColor(w("lblAnzahlBereiche")), QColor(Qt::red));

    // A short answer is a sign of lost step: it withdraws what was read before it (the line proves
    // its step only at the end of the read), and the reads after it still run.
    sim->addFault(shortAnswer);
    sim->clearLog();
    page->KonfigRead();
    // The short answer: empty box, Null column, red label.
    EXPECT_TRUE(box("txtTeilungB1")->text().isEmpty());
    EXPECT_TRUE(column(10).isNull());
    EXPECT_EQ(foreColor(w("lblTeilungB1")), QColor(Qt::red));
    EXPECT_TRUE(column(6).isNull());
    // Every read went out (the line regained step with the tests' own probe, which the simulator
    // keeps out of this list).
    EXPECT_EQ(sim->framesIn().size(), 44);
    EXPECT_EQ(sim->framesIn().last(), QStringLiteral("<KL0117>"));
    // The caption of a range value names the range frame before the label.
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Bereich 1 Teilung d, [kg]")))
        << page->protocolText().toStdString();
}

TEST_F(WbTransferCases, ReadBackWithoutAnswerKeepsTheBoxAndNullsTheColumn)
{
    box("txtToleranzN")->setText(QStringLiteral("7"));
    sim::Fault shortAnswer;
    shortAnswer.kind = sim::Fault::Reply;
    shortAnswer.match = QStringLiteral("<KL0176>");
    shortAnswer.reply = QStringLiteral("<KLxxxx1>"); // no length field
    sim->addFault(shortAnswer);
    page->KonfigWrite();
    EXPECT_EQ(box("txtToleranzN")->text(), QStringLiteral("7"));
    EXPECT_TRUE(column(46).isNull());
    EXPECT_TRUE(sim->framesIn().contains(QStringLiteral("<KB19>")));
}

TEST_F(WbTransferCases, NullColumnsAreNotSentButTheReadBacksAndB19Run)
{
    state().gstrFabrikNr = QStringLiteral("999999");
    state().gstrKonfigDatum = QStringLiteral("01.01.2020 10:00:00");
    page->LoadKonfig(LkCurrent); // no row: every column Null
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KL0174>", "<KL0176>", "<KL0175>", "<KL0177>", "<KB19>"}));
    EXPECT_EQ(page->protocolText().count(QStringLiteral("\t\tNull")), 37);
    EXPECT_EQ(foreColor(w("lblMaxB1")), QColor(Qt::red));
}

TEST_F(WbTransferCases, SkipRuleLeavesTheWriteAllOutButNotTheOwnWrite)
{
    page->appendProtocol(QStringLiteral("earlier"));
    state().gintSkipArea[1] = -1;
    page->KonfigWrite();
    EXPECT_TRUE(sim->framesIn().isEmpty());
    EXPECT_EQ(page->protocolText(), QStringLiteral("earlier"));
    EXPECT_FALSE(host.progressVisible());

    page->runToolbarKey(QStringLiteral("WRITE"));
    EXPECT_EQ(sim->framesIn().last(), QStringLiteral("<KB19>"));
    EXPECT_EQ(state().gblnDirectWrite, 0);
    state().gintSkipArea[1] = 0;
}

TEST_F(WbTransferCases, NumbersGoOnTheWireWithAPointFifteenDigitsAndNeverMinusZero)
{
    struct Case {
        const char *box;
        const char *typed;
        const char *id;
        const char *wire;
    };
    const Case cases[] = {
        {"txtUnGrenzeM", "2,5", "17", "-0.025"}, // the fraction, negative for a lower limit
        {"txtObGrenzeE", "1,1", "16", "0.011"},  // 1.1 x 0.01 is 0.011000000000000001 as a double
        {"txtUnGrenzeE", "0", "15", "0"},        // 0 x -0.01 is -0
        {"txtMaxB1", "12,5", "5", "12.5"},       // the text as typed, its comma made a point
        {"txtToleranz", "0,5", "13", "0.5"},
    };
    for (const auto &c : cases) {
        QLineEdit *edit = box(c.box);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        ASSERT_EQ(edit->text(), QString::fromLatin1(c.typed)) << c.box;
    }
    page->KonfigWrite();
    const QStringList frames = sim->framesIn();
    for (const auto &c : cases) {
        const QString head = QStringLiteral("<KS%1").arg(adr(c.id));
        const auto at =
            std::find_if(frames.begin(), frames.end(), [&](const QString &f) { return f.startsWith(head); });
        ASSERT_NE(at, frames.end()) << c.box;
        EXPECT_EQ(*(at + 1), QString::fromLatin1(c.wire)) << c.box;
        EXPECT_EQ(sim->value(QString::fromLatin1(c.id)), QString::fromLatin1(c.wire)) << c.box;
    }
}

TEST_F(WbTransferCases, RefusedB19LeavesItsBlockInThisPagesProtocol)
{
    // The indicator answers no acknowledgement: the command waits out its time-out once.
    sim::Fault refuse;
    refuse.kind = sim::Fault::Refuse;
    refuse.match = QStringLiteral("<KB19>");
    sim->addFault(refuse);
    page->KonfigWrite();
    const QString protocol = page->protocolText();
    EXPECT_TRUE(
        protocol.contains(ExpandText(uiText(4130)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))))
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("WB-Einstellungen Aktualisierung")));
    EXPECT_EQ(state().gvarStatus.toInt(), link::StCmdNak);
}

TEST_F(WbTransferCases, ReadEditSaveAndLoadAgainKeepsEveryValue)
{
    sim->setValue(QStringLiteral("5"), QStringLiteral("60.5"));
    sim->setValue(QStringLiteral("16"), QStringLiteral("0.035"));
    sim->setValue(QStringLiteral("156"), QStringLiteral("5"));
    page->KonfigRead();
    ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    QLineEdit *lower = box("txtUnGrenzeM");
    lower->selectAll();
    QTest::keyClicks(lower, QStringLiteral("2,5"));
    const QStringList shown = {box("txtMaxB1")->text(), box("txtObGrenzeE")->text(), lower->text(),
                               list("cboWaagenTypF")->currentText()};
    EXPECT_EQ(shown, (QStringList{"60,5", "3,5", "2,5", "Benutzerdefiniert"}));

    ConfigSaveRequest request;
    request.fabrikNr = QStringLiteral("123456");
    request.saveDate = QStringLiteral("05.03.2024 14:15:16");
    ASSERT_TRUE(Config_Save(request).ok);

    page->LoadKonfig(LkWorkingCopy);
    ASSERT_NE(box("txtMaxB1")->text(), shown.first());
    page->LoadKonfig(LkCurrent);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ((QStringList{box("txtMaxB1")->text(), box("txtObGrenzeE")->text(), lower->text(),
                           list("cboWaagenTypF")->currentText()}),
              shown);
    EXPECT_DOUBLE_EQ(column(19).toDouble(), -0.025);
    EXPECT_TRUE(w("txtVorfilter")->isEnabled()); // scale type 5 opens the filter fields
}
