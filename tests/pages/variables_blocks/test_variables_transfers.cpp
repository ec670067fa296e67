// Reading and writing the variables against the simulator of every model that has them, over both
// lines: the two reads, the clear and one write per variable in list order with the default value
// filled, the display time and B13; the memory check before the page's own WRITE; the skip rule.
#include "core/Texts.h"
#include "core/images/ImageText.h"
#include "core/link/ProtocolPause.h"
#include "tests/pages/variables_blocks/VariablesFixture.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

class VariablesTransfer : public ::testing::TestWithParam<std::tuple<int, test::Line>>,
                          public test::VariablesPageBase {
protected:
    void SetUp() override { setUpPage(std::get<0>(GetParam()), std::get<1>(GetParam())); }
    void TearDown() override { tearDownPage(); }
};

using test::declaration;

} // namespace

TEST_P(VariablesTransfer, ReadSplitsTheMemoryAndTheWriteSendsEachVariableOnItsOwn)
{
    // The indicator pads the first default value with NUL characters.
    const QString first =
        test::variableRecord(1, QStringLiteral("Art.1"), 2, QStringLiteral("12") + QString(4, QChar(0)));
    const QString second = test::variableRecord(2, QStringLiteral("Kunde"), 0);
    sim->setValue(QStringLiteral("45"), QStringLiteral("002") + first + second);
    sim->setValue(QStringLiteral("47"), QStringLiteral("1500"));
    page->tbsBereich->setCurrentIndex(1);
    page->KonfigRead();

    EXPECT_EQ(sim->framesIn(), (QStringList{"<KL0045>", "<KL0047>"}));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(entries(), (QStringList{"Variable 1", "Variable 2"}));
    const QString firstStored = test::variableRecord(1, QStringLiteral("Art.1"), 2, QStringLiteral("12"));
    EXPECT_EQ(image(), images::buildVariablesImage({firstStored, second}));
    EXPECT_EQ(column(6).toString(), QStringLiteral("1500"));
    EXPECT_EQ(box("txtAnzeigeDauer")->text(), QStringLiteral("1500"));
    EXPECT_EQ(box("txtVarName")->text(), QStringLiteral("Art.1"));
    EXPECT_EQ(page->tbsBereich->currentIndex(), 1);

    // Written back by a write-all: the clear, the variables in list order, the display time, B13.
    sim->clearLog();
    page->KonfigWrite();
    const QString value1 = images::variableWriteValue(firstStored);
    const QString value2 = images::variableWriteValue(second);
    EXPECT_TRUE(value1.contains(QStringLiteral("12") + QString(4, QChar(0))));
    EXPECT_TRUE(value2.startsWith(QStringLiteral("002Kunde;Artikel;\\013\\010;0;0;1;")));
    EXPECT_EQ(sim->framesIn(),
              (QStringList{"<KS00460000>", declaration("0045", value1), value1, declaration("0045", value2),
                           value2, "<KS00470004>", "1500", "<KB13>"}));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(sim->value(QStringLiteral("45")).left(3), QStringLiteral("002"));
    // The last variable written is the one shown.
    EXPECT_EQ(list()->currentRow(), 1);
    EXPECT_PROGRESS_MAXIMUM(host, 2 + 4);
}

TEST_P(VariablesTransfer, AnIndicatorWithoutVariablesKeepsItsShortAnswerUnsplit)
{
    // "000" holds no variables: nothing is split and the answer stays as read.
    page->KonfigRead();
    EXPECT_EQ(image(), QStringLiteral("000"));
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();

    // An empty list still clears the indicator and sends the display time and B13.
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS00460000>", "<KS00470004>", "2000", "<KB13>"}));
    EXPECT_PROGRESS_MAXIMUM(host, 4);
}

TEST_P(VariablesTransfer, TheReadShowsEachVariableOnTheBarAndPausesAfterEach)
{
    const QStringList records{test::variableRecord(1, QStringLiteral("A")),
                              test::variableRecord(2, QStringLiteral("B")),
                              test::variableRecord(3, QStringLiteral("C"))};
    sim->setValue(QStringLiteral("45"), QStringLiteral("003") + records.join(QString()));
    // What the window shows when the split has ended: the next frame is the display time's read.
    QString status;
    int maximum = -1, value = -1;
    bool visible = false;
    sim->setLogSink([&](const QString &line) {
        if (!line.contains(QLatin1String("<KL0047>")) || maximum >= 0)
            return;
        status = host.statusText();
        maximum = host.progressMaximum();
        value = host.progressValue();
        visible = host.progressVisible();
    });
    const qint64 pausedBefore = link::protocolPauseTotalUs();
    page->runToolbarKey(QStringLiteral("READ"));
    EXPECT_GE(link::protocolPauseTotalUs() - pausedBefore, 3 * 100'000);
    EXPECT_EQ(status, QStringLiteral("Status: Lesen..."));
    EXPECT_EQ(maximum, 3);
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(visible);
    EXPECT_EQ(entries(), (QStringList{"Variable 1", "Variable 2", "Variable 3"}));
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(image(), images::buildVariablesImage(records));
    EXPECT_EQ(host.statusText(), QStringLiteral("Status:"));
}

INSTANTIATE_TEST_SUITE_P(Models, VariablesTransfer,
                         ::testing::Combine(::testing::Values(1, 2, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         test::modelLineName);

class VariablesCase : public ::testing::Test, public test::VariablesPageBase {
protected:
    void SetUp() override { setUpPage(1, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
};

TEST_F(VariablesCase, AMalformedAnswerLeavesTheVariablesUnknownAndSaysSo)
{
    // Mended: the variables before the fault stood as the whole memory, and a write cleared the
    // indicator's and wrote only them.
    const QString first = test::variableRecord(1, QStringLiteral("A"));
    sim->setValue(QStringLiteral("45"), QStringLiteral("002") + first + QStringLiteral("00x9"));
    page->KonfigRead();
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(page->column(5).isNull());
    EXPECT_EQ(page->protocolText(), QStringLiteral("Vorgang:      Parameter-Split\nParameter:    Variable\n"
                                                   "Wert:         00x9\n"
                                                   "Beschreibung: Die String-Struktur ist felerhaft\n") +
                                        QString(59, QLatin1Char('-')) + QStringLiteral("\n"));
}

TEST_F(VariablesCase, MoreVariablesThanThePageHoldsAreShownInABoxTitledWithThePage)
{
    // The box was titled with a name of the program's insides.
    QString answer = QStringLiteral("011");
    for (int i = 1; i <= 11; ++i)
        answer += test::variableRecord(std::min(i, 10), QStringLiteral("V%1").arg(i));
    sim->setValue(QStringLiteral("45"), answer);
    page->KonfigRead();
    ASSERT_EQ(host.messages.size(), 1) << host.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(host.messages.first().startsWith(
        textFor(QStringLiteral("Variablen"), QStringLiteral("Variables")) + QStringLiteral(": 9\r\n")))
        << host.messages.first().toStdString();
    EXPECT_FALSE(page->knows(5));
}

TEST_F(VariablesCase, OnlyTheCountOfNoneIsAnEmptyMemoryAndIsKeptAsRead)
{
    loadImage(images::buildVariablesImage({test::variableRecord(1, QStringLiteral("A"))}));
    sim->setValue(QStringLiteral("45"), QStringLiteral("000"));
    page->KonfigRead();
    EXPECT_EQ(image(), QStringLiteral("000"));
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(page->protocolText().contains(QStringLiteral("Parameter-Split")))
        << page->protocolText().toStdString();
}

TEST_F(VariablesCase, AnAnswerThatIsNotTheCountWithItsRecordsLeavesTheVariablesUnknown)
{
    // Mended: an empty answer, one or two digits, or a count of none or of one with more behind it
    // were taken as the whole memory (no variables, or only the counted one), and a write cleared
    // the indicator's variables to that; "000X;Y" stopped the page's own write at a bare box.
    const QString record = test::variableRecord(1, QStringLiteral("A"));
    const QString second = test::variableRecord(2, QStringLiteral("B"));
    const std::pair<QString, QString> answers[] = {{QString(), QString()},
                                                   {QStringLiteral("0"), QStringLiteral("0")},
                                                   {QStringLiteral("00"), QStringLiteral("00")},
                                                   {QStringLiteral("000X;Y"), QStringLiteral("X;Y")},
                                                   {QStringLiteral("001") + record + second, second}};
    for (const auto &[answer, rest] : answers) {
        SCOPED_TRACE(answer.toStdString());
        loadImage(images::buildVariablesImage({record}));
        sim->setValue(QStringLiteral("45"), answer);
        page->KonfigRead();
        EXPECT_TRUE(page->column(5).isNull());
        EXPECT_EQ(list()->count(), 0);
        EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Parameter-Split\nParameter:    Variable\n"
                                                                 "Wert:         ") +
                                                  rest + QStringLiteral("\n")))
            << page->protocolText().toStdString();
    }
}

TEST_F(VariablesCase, AStoredImageThatIsNotWholeStaysAsStoredAndIsUnknown)
{
    const QString record = test::variableRecord(1, QStringLiteral("A"));
    const QString twoBehindOne =
        QStringLiteral("001") + record + test::variableRecord(2, QStringLiteral("B"));
    const QString stored[] = {QString(), QStringLiteral("00"), QStringLiteral("0006000X;Y"),
                              images::digits(twoBehindOne.size(), 4) + twoBehindOne};
    for (const QString &image : stored) {
        SCOPED_TRACE(image.toStdString());
        loadImage(image);
        EXPECT_EQ(page->column(5).toString(), image);
        EXPECT_FALSE(page->knows(5));
        EXPECT_EQ(list()->count(), 0);
        EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Parameter-Split")))
            << page->protocolText().toStdString();
    }
    // The program's own forms of no variables: the built image, and the read's "000" kept as read.
    for (const QString &image : {QStringLiteral("0003000"), QStringLiteral("000")}) {
        SCOPED_TRACE(image.toStdString());
        loadImage(image);
        EXPECT_TRUE(page->knows(5));
        EXPECT_FALSE(page->protocolText().contains(QStringLiteral("Parameter-Split")))
            << page->protocolText().toStdString();
    }
}

TEST_F(VariablesCase, TheLoadSaysLoadingAndPausesAfterEachVariable)
{
    const QStringList records{test::variableRecord(1, QStringLiteral("A")),
                              test::variableRecord(2, QStringLiteral("B"))};
    host.setStatusText(QStringLiteral("Status:"));
    const qint64 pausedBefore = link::protocolPauseTotalUs();
    loadImage(images::buildVariablesImage(records));
    EXPECT_GE(link::protocolPauseTotalUs() - pausedBefore, 2 * 100'000);
    // Two blanks after the colon; the load leaves the panel as the split set it.
    EXPECT_EQ(host.statusText(), QStringLiteral("Status:  Laden..."));
    EXPECT_FALSE(host.progressVisible());
    EXPECT_EQ(entries(), (QStringList{"Variable 1", "Variable 2"}));
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(box("txtVarName")->text(), QStringLiteral("A"));

    // An image without variables splits to nothing: no variable, so no pause.
    host.setStatusText(QStringLiteral("Status:"));
    const qint64 pausedAtEmpty = link::protocolPauseTotalUs();
    loadImage(QStringLiteral("0003000"));
    EXPECT_EQ(host.statusText(), QStringLiteral("Status:  Laden..."));
    EXPECT_LT(link::protocolPauseTotalUs() - pausedAtEmpty, 100'000);
}

TEST_F(VariablesCase, TheOwnWriteIsRefusedBeforeTheClearWhenTheVariablesDoNotFit)
{
    sim->setValue(QStringLiteral("48"), QStringLiteral("01") + QString(2990, QLatin1Char('x')));
    loadImage(images::buildVariablesImage({test::variableRecord(1, QStringLiteral("A"))}));
    page->appendProtocol(QStringLiteral("earlier"));
    page->runToolbarKey(QStringLiteral("WRITE"));
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KL0048>", "<KL0041>", "<KL0043>"}));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().startsWith(QStringLiteral("Zu wenig Geräte-Speicher!")));
    EXPECT_EQ(page->protocolText(), QStringLiteral("earlier"));

    // A write-all never checks.
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn().first(), QStringLiteral("<KS00460000>"));
}

TEST_F(VariablesCase, AWriteAllLeavesThePageOutWhenTheAreaChooserSaysSoButTheOwnWriteDoesNot)
{
    state().gintSkipArea[3] = 1;
    page->KonfigWrite();
    EXPECT_TRUE(sim->framesIn().isEmpty());
    page->runToolbarKey(QStringLiteral("WRITE"));
    EXPECT_EQ(sim->framesIn().last(), QStringLiteral("<KB13>"));
    EXPECT_EQ(state().gblnDirectWrite, 0);
}

TEST_F(VariablesCase, TheListAndTheControlsAreLockedWhileATransferRuns)
{
    loadImage(images::buildVariablesImage({test::variableRecord(1, QStringLiteral("A"))}));
    bool lockedOnEveryFrame = true;
    sim->setLogSink([&](const QString &) {
        lockedOnEveryFrame = lockedOnEveryFrame && !list()->isEnabled() && !box("txtVarName")->isEnabled();
    });
    page->KonfigWrite();
    EXPECT_TRUE(lockedOnEveryFrame);
    EXPECT_TRUE(list()->isEnabled());
}
