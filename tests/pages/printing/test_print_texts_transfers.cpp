// Reading and writing the header and footer texts against the simulator of every model over both
// lines: both memories read whole into the text table, the clears and one write per entry in their
// order, the memory check before the page's own WRITE, and what a bad, missing or refused answer
// leaves behind.
#include "core/Texts.h"
#include "core/link/ProtocolPause.h"
#include "tests/pages/printing/PrintTextsFixture.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

class PrintTextsTransfer : public ::testing::TestWithParam<std::tuple<int, test::Line>>,
                           public test::PrintTextsPageBase {
protected:
    static qint64 entryPauses() { return link::protocolPauseCount(link::PauseKind::TextEntry); }
    void SetUp() override { setUpPage(model(), std::get<1>(GetParam())); }
    void TearDown() override { tearDownPage(); }
    int model() const { return std::get<0>(GetParam()); }
};

// The header memory: the text "A B" of kind 3 and the block name 123 of kind 10, as the indicator
// keeps them (real blanks, in the order they were written).
const QString kHeaderAnswer = QStringLiteral("020006103A B0006010123");

} // namespace

TEST_P(PrintTextsTransfer, ReadTakesBothMemoriesWholeAndTheWriteSendsEveryEntryOnItsOwn)
{
    sim->setValue(QStringLiteral("41"), kHeaderAnswer);
    page->tbsBereich->setCurrentIndex(2);
    qint64 pauses = entryPauses();
    page->KonfigRead();
    // The indicator is given 100 ms after each entry read.
    EXPECT_EQ(entryPauses() - pauses, 2);

    EXPECT_EQ(sim->framesIn(), (QStringList{"<KL0041>", "<KL0043>"}));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    // The images as read, each led by its length; the table with middle dots.
    EXPECT_EQ(column(5).toString(), QStringLiteral("0022") + kHeaderAnswer);
    EXPECT_EQ(column(6).toString(), QStringLiteral("000200"));
    EXPECT_EQ(cell(1, 1, 3), QStringLiteral("A") + test::kDot + QStringLiteral("B"));
    EXPECT_EQ(cell(1, 0, 10), QStringLiteral("123"));
    EXPECT_PROGRESS_MAXIMUM(host, 6); // 4 and one per entry
    EXPECT_PROGRESS_VALUE(host, 6);
    EXPECT_EQ(page->tbsBereich->currentIndex(), 2);
    EXPECT_EQ(w<QListWidget>("lstKuF_Texte")->count(), 2);

    // Written back by a write-all: both memories cleared, then the names before the texts, then B12.
    sim->clearLog();
    pauses = entryPauses();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS00420000>", "<KS00440000>", "<KS00410006>", "010123",
                                            "<KS00410006>", "103A B", "<KB12>"}));
    // And 100 ms for each of the 42 empty cells written.
    EXPECT_EQ(entryPauses() - pauses, 42);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(sim->value(QStringLiteral("41")), QStringLiteral("020006010123000610"
                                                               "3A B"));
    EXPECT_EQ(sim->value(QStringLiteral("43")), QStringLiteral("00"));
    EXPECT_EQ(page->tbsBereich->currentIndex(), 2);
    EXPECT_FALSE(host.progressVisible());
    EXPECT_EQ(host.statusText(), QStringLiteral("Status:"));
}

TEST_P(PrintTextsTransfer, AFailedReadLeavesItsAreaEmptyAndNullAndTheOtherIsStillRead)
{
    sim->setValue(QStringLiteral("43"), QStringLiteral("010004100F"));
    sim->addFault(sim::Fault(sim::Fault::Refuse, QStringLiteral("<KL0041>")));
    page->KonfigRead();
    EXPECT_TRUE(column(5).isNull());
    EXPECT_EQ(cell(2, 1, 0), QStringLiteral("F"));
    EXPECT_TRUE(page->protocolText().contains(uiText(1170))) << page->protocolText().toStdString();

    // A write-all after it makes no check: it clears and writes the memory the page knows. Mended: it
    // cleared the header memory as well, whose entries the page had never read; it stays as it is.
    sim->setValue(QStringLiteral("41"), QStringLiteral("010007103Kopf"));
    sim->clearLog();
    sim->config().faults.clear();
    page->KonfigWrite();
    const QStringList frames = sim->framesIn();
    EXPECT_EQ(frames, (QStringList{"<KS00440000>", "<KS00430004>", "100F", "<KB12>"}));
    EXPECT_EQ(sim->value(QStringLiteral("41")), QStringLiteral("010007103Kopf"));
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Der Inhalt wurde nicht gelesen")))
        << page->protocolText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, PrintTextsTransfer,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         test::modelLineName);

// Single cases on one model and the TCP line.
class PrintTextsCase : public ::testing::Test, public test::PrintTextsPageBase {
protected:
    void TearDown() override { tearDownPage(); }
};

TEST_F(PrintTextsCase, TheOwnWriteIsRefusedBeforeAnythingIsClearedWhenTheTextsDoNotFit)
{
    setUpPage(1, test::Line::Tcp);
    // 2950 bytes of command blocks and 3 of variables in the indicator; the page's 60 characters of
    // header text need 68 of the 50 left.
    sim->setValue(QStringLiteral("48"), QStringLiteral("01") + QString(2949, QLatin1Char('x')));
    sim->setValue(QStringLiteral("45"), QStringLiteral("000"));
    loadWorkingCopy(QStringLiteral("0069010063101") + QString(60, QLatin1Char('T')),
                    QStringLiteral("000200"));
    page->appendProtocol(QStringLiteral("earlier"));
    page->runToolbarKey(QStringLiteral("WRITE"));

    EXPECT_EQ(sim->framesIn(), (QStringList{"<KL0048>", "<KL0045>"}));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().startsWith(QStringLiteral("Zu wenig Geräte-Speicher!: ")));
    EXPECT_TRUE(host.messages.first().contains(QStringLiteral("Speicherbedarf:\t0068 Bytes")));
    EXPECT_EQ(page->protocolText(), QStringLiteral("earlier"));
    EXPECT_FALSE(host.progressVisible());
    EXPECT_EQ(host.statusText(), QStringLiteral("Status:"));
    EXPECT_FALSE(host.busyCursor);

    // A write-all makes no check: the clears and the entry go out, and the indicator itself refuses
    // what it cannot hold.
    sim->clearLog();
    host.messages.clear();
    page->KonfigWrite();
    const QStringList frames = sim->framesIn();
    EXPECT_EQ(frames.first(), QStringLiteral("<KS00420000>"));
    EXPECT_TRUE(frames.contains(QStringLiteral("<KS00410063>")));
    EXPECT_EQ(frames.last(), QStringLiteral("<KB12>"));
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("<KS?>")));
}

TEST_F(PrintTextsCase, OnQuintorANullImageBlocksOnlyItsOwnArea)
{
    // Mended: the check cannot reckon with a Null image and refused the whole write; now the area the
    // page does not know is neither cleared nor written, and the other one goes.
    setUpPage(3, test::Line::Tcp);
    loadWorkingCopy(QVariant(), QStringLiteral("0010010004101F"));
    page->runToolbarKey(QStringLiteral("WRITE"));

    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS00440000>", "<KS00430004>", "101F", "<KB12>"}));
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();
    const QString protocol = page->protocolText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Parameter:\t") + uiText(1170))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Wert:\t\tNull")));
    EXPECT_EQ(sim->value(QStringLiteral("43")), QStringLiteral("010004101F"));
}

TEST_F(PrintTextsCase, AMalformedAnswerLeavesItsAreaUnknownAndTheOtherAreaStands)
{
    setUpPage(2, test::Line::Tcp);
    // The second header entry has the entry type 2.
    const QString header = QStringLiteral("020004101A0004201B");
    sim->setValue(QStringLiteral("41"), header);
    sim->setValue(QStringLiteral("43"), QStringLiteral("010004100F"));
    page->KonfigRead();
    // Mended: the entries before the fault stood as the whole area, and a write replaced the
    // indicator's area with them. The area is unknown; the protocol names it and what was not taken.
    EXPECT_EQ(cell(1, 1, 1), QString());
    EXPECT_EQ(cell(2, 1, 0), QStringLiteral("F"));
    EXPECT_TRUE(column(5).isNull());
    EXPECT_EQ(page->protocolText(), QStringLiteral("Vorgang:      Parameter-Split\n"
                                                   "Parameter:    Kopftexte\n"
                                                   "Wert:         0004201B\n"
                                                   "Beschreibung: Die String-Struktur ist felerhaft\n") +
                                        QString(59, QLatin1Char('-')) + QStringLiteral("\n"));
    // The overview and the memory figures follow the read: the unknown area takes no share.
    EXPECT_EQ(w<QListWidget>("lstKuF_Texte")->count(), 1);
    EXPECT_EQ(areaMemory()[0].toInt(), 10 - 2 + 1);
}
