// Reading and writing the command blocks against the simulator over both lines: the two reads, the
// plain write (everything deleted, every page block written, B14, the read-back), the sealed write
// under a closed seal (only unsealed blocks deleted, sealed ones through the sealed address, the
// capacity report), conflicts with Next and Back, and refusals and silence that never pass as
// success.
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "core/link/ProtocolPause.h"
#include "tests/pages/WorkingCopySave.h"
#include "tests/pages/variables_blocks/CommandBlocksFixture.h"
#include "ui/ControlMarks.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sv;

namespace {

const QString kNul4 = QString(4, QChar(0));

class BlocksTransfer : public ::testing::TestWithParam<std::tuple<int, test::Line>>,
                       public test::CommandBlocksPageBase {
protected:
    void SetUp() override { setUpPage(model(), std::get<1>(GetParam())); }
    void TearDown() override { tearDownPage(); }
    int model() const { return std::get<0>(GetParam()); }
    QStringList readFrames() const
    {
        return model() == 3 ? QStringList{"<KL0048>"} : QStringList{"<KL0048>", "<KL0113>"};
    }
};

class BlocksLines : public ::testing::TestWithParam<test::Line>, public test::CommandBlocksPageBase {
protected:
    void SetUp() override { setUpPage(1, GetParam()); }
    void TearDown() override { tearDownPage(); }
};

using test::declaration;

} // namespace

TEST_P(BlocksTransfer, ThePlainWriteReplacesEveryBlockAndReadsThePageBack)
{
    sim->setValue(QStringLiteral("48"), test::deviceMemory({test::deviceBlock("0", "12", "A B"),
                                                            test::deviceBlock("1", "7", "X")}));
    sim->setValue(QStringLiteral("113"), test::deviceMemory({test::deviceCopy("7", "X")}));
    page->tbsBereich->setCurrentIndex(1);
    page->KonfigRead();

    EXPECT_EQ(sim->framesIn(), readFrames());
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(entries(names()), (QStringList{"12", "7"}));
    EXPECT_EQ(nameBox()->text(), QStringLiteral("12"));
    EXPECT_EQ(editor()->text(), QStringLiteral("A") + test::kDot + QStringLiteral("B"));
    // The images rebuilt from the tables: dots for the blanks of the content.
    EXPECT_EQ(column(5).toString(), images::buildBlockImage({test::pageBlock("12", "A" + test::kDot + "B"),
                                                             test::pageBlock("7", "X", "1")}));
    EXPECT_PROGRESS_MAXIMUM(host, model() == 3 ? 2 : 4);
    EXPECT_EQ(page->tbsBereich->currentIndex(), 1);

    sim->clearLog();
    page->KonfigWrite();
    const QString value12 = QStringLiteral("12") + kNul4 + QStringLiteral("A B");
    const QString value7 = QStringLiteral("7") + QString(5, QChar(0)) + QStringLiteral("X");
    EXPECT_EQ(sim->framesIn(), QStringList({"<KL0048>", "<KS00490006>", "12" + kNul4, "<KS00490006>",
                                            "7" + QString(5, QChar(0)), declaration("0048", value12), value12,
                                            declaration("0048", value7), value7, "<KB14>"}) +
                                   readFrames());
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(sim->value(QStringLiteral("48")),
              test::deviceMemory({test::deviceBlock("0", "12", "A B"), test::deviceBlock("0", "7", "X")}));
}

INSTANTIATE_TEST_SUITE_P(Models, BlocksTransfer,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         test::modelLineName);

TEST_P(BlocksLines, ASealedWriteTheIndicatorRefusesGoesToTheConflictsAndNextSendsItAgain)
{
    closeSeal();
    sim->setValue(QStringLiteral("48"),
                  test::deviceMemory({test::deviceBlock("1", "12", "A"), test::deviceBlock("0", "5", "Q")}));
    sim->setValue(QStringLiteral("113"), test::deviceMemory({test::deviceCopy("12", "A")}));
    sim->config().refusedBlocks = {QStringLiteral("12")};
    loadBlocks({test::pageBlock("12", "B", "1"), test::pageBlock("8", "C")}, {{QString(), "12    ", "A"}});
    sim->clearLog();
    page->KonfigWrite();

    // Only the unsealed block is deleted; the sealed one goes through the sealed address.
    const QString value12 = QStringLiteral("12") + kNul4 + QStringLiteral("B");
    const QString value8 = QStringLiteral("8") + QString(5, QChar(0)) + QStringLiteral("C");
    EXPECT_EQ(sim->framesIn(),
              (QStringList{"<KL0113>", "<KL0048>", "<KS00490006>", "5" + QString(5, QChar(0)),
                           declaration("0248", value12), value12, declaration("0048", value8), value8}));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().endsWith(QStringLiteral("  - Befehlsblock:  12    \r\n")));
    EXPECT_EQ(entries(conflicts()), QStringList{"12"});
    EXPECT_TRUE(page->inConflict());
    EXPECT_EQ(pictureInFront(), 1);
    EXPECT_EQ(page->tbsBereich->tabText(0), uiText(1330));
    EXPECT_EQ(w<MiddleDotEdit>("txtMakroDatenK")->text(), QStringLiteral("B"));
    // Neither option was on: the copy from the closing of the seal is shown.
    EXPECT_TRUE(w<QRadioButton>("optBeiSchlissung")->isChecked());
    EXPECT_EQ(w<MiddleDotEdit>("txtMakroDatenG")->text(), QStringLiteral("A"));
    // Mended: the refusal stays in the protocol, so a write-all never reports success over it.
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Die Änderung des versiegelten Befehlsblocks")));

    // Back leaves the conflict behind the editor; the first tab brings it back.
    click("cmdLast");
    EXPECT_EQ(pictureInFront(), 0);
    emit page->tbsBereich->tabBarClicked(0);
    EXPECT_EQ(pictureInFront(), 1);

    // The indicator takes it now: Next clears the conflicts, reads the page back, then sends B14.
    sim->config().refusedBlocks.clear();
    sim->clearLog();
    host.messages.clear();
    state().gblnOnline = true;
    click("cmdNext");
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KL0048>", declaration("0248", value12), value12, "<KL0048>",
                                            "<KL0113>", "<KB14>"}));
    EXPECT_EQ(conflicts()->count(), 0);
    EXPECT_FALSE(page->inConflict());
    EXPECT_EQ(pictureInFront(), 0);
    EXPECT_EQ(page->tbsBereich->tabText(0), uiText(1260));
    EXPECT_TRUE(host.messages.isEmpty());
}

// The sealed copies' answer comes again inside the read of the blocks: taken as the indicator's blocks,
// it would decide which blocks the write deletes. The line proves its step after each read the write
// decides on, and asks again what the proof withdrew: only the unsealed block goes.
TEST_P(BlocksLines, TheDeletesAreDecidedOnProvenReadsOnly)
{
    closeSeal();
    sim->setValue(QStringLiteral("48"),
                  test::deviceMemory({test::deviceBlock("1", "12", "A"), test::deviceBlock("0", "5", "Q")}));
    sim->setValue(QStringLiteral("113"), test::deviceMemory({test::deviceCopy("12", "A")}));
    loadBlocks({test::pageBlock("12", "A", "1"), test::pageBlock("8", "C")}, {{QString(), "12    ", "A"}});
    // The identification's known answers, of reads and commands: a read's copy cannot stand for all.
    test::setKnownAnswersOf(*sim);
    sim->config().turnaroundMs = 60;
    sim->addFault({sim::Fault::Twice, QStringLiteral("<KL0113>"), 10, {}, 1});
    sim->clearLog();
    page->KonfigWrite();
    SCOPED_TRACE("frames: " + sim->log().join(QLatin1Char(' ')).toStdString());

    const QStringList in = sim->framesIn();
    // A program slowed down by a busy machine may look at the line only once the copy has come too:
    // the sealed copies' own read then fails (its answer holds another's), and the write, which
    // cannot tell the sealed blocks, decides nothing and sends nothing.
    if (!in.contains(QStringLiteral("<KL0048>"))) {
        EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Parameter-Lesen")))
            << page->protocolText().toStdString();
        EXPECT_EQ(sim->value(QStringLiteral("48")),
                  test::deviceMemory({test::deviceBlock("1", "12", "A"), test::deviceBlock("0", "5", "Q")}));
        return;
    }
    QStringList deleted;
    for (qsizetype i = 0; i + 1 < in.size(); ++i)
        if (in[i].startsWith(QLatin1String("<KS0049")))
            deleted << in[i + 1];
    EXPECT_EQ(deleted, QStringList{"5" + QString(5, QChar(0))});
    EXPECT_EQ(sim->value(QStringLiteral("48")),
              test::deviceMemory({test::deviceBlock("1", "12", "A"), test::deviceBlock("0", "8", "C")}));
}

// The indicator acknowledges a block's declaration only after three of its time-outs, while the line
// regains step: it takes the regain's frame as that block. Read back, the frame's block would stand in
// the page in place of the user's, and writing again would never bring the user's back. Mended: a
// block whose declaration was not acknowledged is not written, under a closed seal as with it open:
// the blocks the deletes take (the frame's among them) are deleted and written again, once, and the
// indicator and the page end with the user's blocks; the protocol names the block it did not take.
// (It waits three 25 s time-outs of a block write.)
TEST_P(BlocksLines, ABlockTheIndicatorMadeOfAFrameIsWrittenAwayNotReadBackInPlaceOfTheUsers)
{
    closeSeal();
    // As the identification leaves the line: several known answers to regain step with.
    test::setKnownAnswersOf(*sim);
    sim->setValue(QStringLiteral("113"), test::deviceMemory({}));
    loadBlocks({test::pageBlock("12", "A"), test::pageBlock("7", "B")});
    const QString value12 = QStringLiteral("12") + kNul4 + QStringLiteral("A");
    sim->addFault(sim::Fault(sim::Fault::Late, declaration("0048", value12), 3 * 25000 + 400, {}, 1));
    page->KonfigWrite();
    const QString protocol = page->protocolText();
    SCOPED_TRACE(protocol.toStdString());
    SCOPED_TRACE("frames: " + sim->framesIn().join(QLatin1Char(' ')).toStdString());
    ASSERT_FALSE(state().gblnLineLost);
    EXPECT_EQ(sim->value(QStringLiteral("48")),
              test::deviceMemory({test::deviceBlock("0", "12", "A"), test::deviceBlock("0", "7", "B")}));
    EXPECT_EQ(entries(names()), (QStringList{"12", "7"}));
    EXPECT_TRUE(protocol.contains(QStringLiteral("noch einmal ganz geschrieben")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("gesendet war (12)")));
    EXPECT_FALSE(protocol.contains(QStringLiteral("hält ein Stück eines Telegramms")));
}

INSTANTIATE_TEST_SUITE_P(Lines, BlocksLines, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

namespace {

// Whether the indicator takes the block Next sends again, on either line.
class BlocksOfOneName : public ::testing::TestWithParam<std::tuple<test::Line, bool>>,
                        public test::CommandBlocksPageBase {
protected:
    void SetUp() override { setUpPage(1, std::get<0>(GetParam())); }
    void TearDown() override { tearDownPage(); }
    bool refusedAgain() const { return std::get<1>(GetParam()); }
    qsizetype sent(const QString &value) const { return sim->framesIn().count(value); }
    MiddleDotEdit *conflictEditor() const { return w<MiddleDotEdit>("txtMakroDatenK"); }
};

std::string oneNameCase(const ::testing::TestParamInfo<std::tuple<test::Line, bool>> &info)
{
    return std::string(std::get<0>(info.param) == test::Line::Tcp ? "Tcp" : "Pty") +
           (std::get<1>(info.param) ? "RefusedAgain" : "TakenAtNext");
}

} // namespace

// The page may hold two blocks of one name (the indicator keeps one of a name). Under a closed seal the
// user adds a block 12 beside the sealed 12; the indicator takes the sealed one unchanged and refuses the
// new one. The conflict stands for the refused block, not for the first of its name: the conflict
// picture shows and edits it, Next sends it and nothing else, and the write says which block of the
// name the indicator keeps. (Mended: the conflict picture showed and edited the first block of the
// name, Next sent that one again, called the conflict solved, and the refused block vanished unsent.)
TEST_P(BlocksOfOneName, TheConflictStandsForTheRefusedBlockAndNextSendsIt)
{
    closeSeal();
    sim->setValue(QStringLiteral("48"), test::deviceMemory({test::deviceBlock("1", "12", "A B")}));
    sim->setValue(QStringLiteral("113"), test::deviceMemory({test::deviceCopy("12", "A B")}));
    page->KonfigRead();
    ASSERT_EQ(entries(names()), QStringList{"12"});
    click("cmdNewMakro");
    QTest::keyClicks(nameBox(), QStringLiteral("12"));
    QTest::keyClicks(editor(), QStringLiteral("XY"));
    ASSERT_EQ(entries(names()), (QStringList{"12", "12"}));

    const QString valueAB = QStringLiteral("12") + kNul4 + QStringLiteral("A B");
    const QString valueXY = QStringLiteral("12") + kNul4 + QStringLiteral("XY");
    sim->addFault(sim::Fault(sim::Fault::Refuse, valueXY, 0, {}, 1));
    sim->clearLog();
    page->KonfigWrite();
    SCOPED_TRACE(page->protocolText().toStdString());
    EXPECT_EQ(sent(valueAB), 1);
    EXPECT_EQ(sent(valueXY), 1);
    EXPECT_EQ(sim->value(QStringLiteral("48")), test::deviceMemory({test::deviceBlock("1", "12", "A B")}));
    ASSERT_EQ(entries(conflicts()), QStringList{"12"});
    EXPECT_EQ(pictureInFront(), 1);
    EXPECT_EQ(conflictEditor()->text(), QStringLiteral("XY"));
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Es hält den 1. Befehlsblock der Liste")));

    // An edit on the conflict picture goes into the refused block; the first of the name stays.
    QTest::keyClick(conflictEditor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(conflictEditor(), QStringLiteral("Z"));
    ASSERT_EQ(page->blocks().size(), 2u);
    EXPECT_EQ(page->blocks()[0].content, QStringLiteral("A") + test::kDot + QStringLiteral("B"));
    EXPECT_EQ(page->blocks()[1].content, QStringLiteral("XYZ"));

    const QString valueXYZ = QStringLiteral("12") + kNul4 + QStringLiteral("XYZ");
    if (refusedAgain())
        sim->addFault(sim::Fault(sim::Fault::Refuse, valueXYZ, 0, {}, 1));
    sim->clearLog();
    click("cmdNext");
    EXPECT_EQ(sent(valueXYZ), 1);
    EXPECT_EQ(sent(valueAB), 0);
    if (refusedAgain()) {
        // The conflict still stands for the refused block; the indicator keeps its own.
        EXPECT_EQ(entries(conflicts()), QStringList{"12"});
        EXPECT_TRUE(page->inConflict());
        EXPECT_EQ(pictureInFront(), 1);
        EXPECT_EQ(conflictEditor()->text(), QStringLiteral("XYZ"));
        EXPECT_EQ(sim->value(QStringLiteral("48")),
                  test::deviceMemory({test::deviceBlock("1", "12", "A B")}));
        sim->clearLog();
        click("cmdNext");
        EXPECT_EQ(sent(valueXYZ), 1);
        EXPECT_EQ(sent(valueAB), 0);
    }
    // Taken: the indicator keeps the user's block, says the protocol, and the page reads back what the
    // indicator holds.
    EXPECT_EQ(sim->value(QStringLiteral("48")), test::deviceMemory({test::deviceBlock("1", "12", "XYZ")}));
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Es hält den 2. Befehlsblock der Liste")));
    EXPECT_FALSE(page->inConflict());
    EXPECT_EQ(conflicts()->count(), 0);
    EXPECT_EQ(pictureInFront(), 0);
    EXPECT_EQ(entries(names()), QStringList{"12"});
    EXPECT_EQ(editor()->text(), QStringLiteral("XYZ"));
}

INSTANTIATE_TEST_SUITE_P(Lines, BlocksOfOneName,
                         ::testing::Combine(::testing::Values(test::Line::Tcp, test::Line::Pty),
                                            ::testing::Bool()),
                         oneNameCase);

class BlocksCase : public ::testing::Test, public test::CommandBlocksPageBase {
protected:
    void SetUp() override { setUpPage(1, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
};

TEST_F(BlocksCase, AnUnconfirmedSealedWriteAndARefusedBlockWithoutARowAreBothKept)
{
    // Mended: a sealed write counted as accepted unless the indicator said "<KS?>" in so many words,
    // and a refused block with no row of its name in the indicator was dropped without a word.
    closeSeal();
    sim->setValue(QStringLiteral("48"), test::deviceMemory({test::deviceBlock("1", "12", "A")}));
    sim->setValue(QStringLiteral("113"), test::deviceMemory({test::deviceCopy("12", "A")}));
    sim->addFault(sim::Fault(sim::Fault::Reply, QStringLiteral("12"), 0, QStringLiteral("<KSx>")));
    sim->config().refusedBlocks = {QStringLiteral("9")};
    loadBlocks({test::pageBlock("12", "B", "1"), test::pageBlock("9", "N")});
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(entries(conflicts()), (QStringList{"12", "9"}));
    ASSERT_EQ(host.messages.size(), 1); // the refusal of 9 names the page's block
    EXPECT_TRUE(host.messages.first().endsWith(QStringLiteral("  - Befehlsblock:  9     \r\n")));
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("<KSx>")));
    EXPECT_FALSE(sim->framesIn().contains(QStringLiteral("<KB14>")));
}

TEST_F(BlocksCase, NextOfflineTriesEachConflictAndSaysWhyItStays)
{
    closeSeal();
    sim->setValue(QStringLiteral("48"), test::deviceMemory({test::deviceBlock("1", "12", "A")}));
    sim->setValue(QStringLiteral("113"), test::deviceMemory({test::deviceCopy("12", "A")}));
    sim->config().refusedBlocks = {QStringLiteral("12")};
    loadBlocks({test::pageBlock("12", "B", "1")});
    page->KonfigWrite();
    ASSERT_EQ(entries(conflicts()), QStringList{"12"});

    // While another transfer runs, Next does nothing at all.
    const QString before = page->protocolText();
    state().gblnBusy = true;
    click("cmdNext");
    state().gblnBusy = false;
    EXPECT_EQ(page->protocolText(), before);

    // Offline, as after a disconnect: no line to talk on.
    link::setActiveLink(nullptr);
    linkObject->close();
    state().gblnOnline = false;
    sim->clearLog();
    host.messages.clear();
    page->rtbProtokoll->clear();
    click("cmdNext");
    EXPECT_TRUE(sim->framesIn().isEmpty());
    // The read of the indicator's blocks and the sealed write each fail with their block, and the
    // block that nothing acknowledged stays among the conflicts.
    const QString protocol = page->protocolText();
    EXPECT_TRUE(protocol.contains(uiText(1330))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Die Änderung des versiegelten Befehlsblocks wurde nicht "
                                                 "bestätigt.")))
        << protocol.toStdString();
    EXPECT_EQ(entries(conflicts()), QStringList{"12"});
    EXPECT_TRUE(page->inConflict());
    EXPECT_EQ(pictureInFront(), 1);
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_FALSE(host.progressVisible());
    EXPECT_EQ(host.statusText(), QStringLiteral("Status:"));
    EXPECT_FALSE(state().gblnBusy);
}

TEST_F(BlocksCase, TheCapacityReportStopsASealedWriteBeforeAnythingIsDeleted)
{
    closeSeal();
    sim->setValue(QStringLiteral("113"),
                  test::deviceMemory({test::deviceCopy("50", "a"), test::deviceCopy("51", "b")}));
    images::BlockTable nine;
    for (int i = 1; i <= 9; ++i)
        nine.push_back(test::pageBlock(QString::number(i), QStringLiteral("x")));
    loadBlocks(nine);
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), QStringList{"<KL0113>"});
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().contains(QStringLiteral("11\t-     \t\t51    ")));
    EXPECT_FALSE(host.progressVisible());
}

// The sealed write gives the indicator 100 ms after each block: six blocks are more than half a
// second in which the window must paint and run its timers, behind the busy gate, as through the
// text pages' pauses (the same pause).
TEST_F(BlocksCase, TheSealedWritesPausesKeepTheWindowAliveBehindTheBusyGate)
{
    closeSeal();
    sim->setValue(QStringLiteral("113"), test::deviceMemory({}));
    images::BlockTable six;
    for (int i = 1; i <= 6; ++i)
        six.push_back(test::pageBlock(QString::number(i), QStringLiteral("x")));
    loadBlocks(six);
    const qint64 pausesBefore = link::protocolPauseCount(link::PauseKind::TextEntry);
    int ticks = 0;
    bool gateHeld = true;
    QTimer tick; // stands for the window's paints and timers
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        gateHeld = gateHeld && link::BusyGate::isBusy();
    });
    tick.start(10);
    page->KonfigWrite();
    tick.stop();
    EXPECT_EQ(link::protocolPauseCount(link::PauseKind::TextEntry) - pausesBefore, 6);
    EXPECT_EQ(sim->value(QStringLiteral("48")).left(2), QStringLiteral("06"));
    // Sleeping, the loop would run a tick only now and then, between two frames.
    EXPECT_GE(ticks, 25) << "the pauses blocked the event loop";
    EXPECT_TRUE(gateHeld) << "menus, tree, toolbars and close must wait while a pause lets events run";
    EXPECT_FALSE(link::BusyGate::isBusy());
}

TEST_F(BlocksCase, ARefusedPlainWriteSurvivesTheReadBack)
{
    // Mended: the read-back emptied the protocol and the write-all reported success.
    sim->config().refusedBlocks = {QStringLiteral("8")};
    loadBlocks({test::pageBlock("8", "C")});
    page->KonfigWrite();
    EXPECT_TRUE(sim->framesIn().contains(QStringLiteral("<KB14>")));
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("<KS?>"))) << page->protocolText().toStdString();
}

TEST_F(BlocksCase, WithTheSealClosedOnQuintorOnlyTheUpdateCommandGoes)
{
    tearDownPage();
    setUpPage(3, test::Line::Tcp);
    closeSeal();
    loadBlocks({test::pageBlock("8", "C")});
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), QStringList{"<KB14>"});
}

// A Quintor keeps no copies of sealed blocks: its read leaves them empty on purpose. A configuration
// read from it loads without a word of them (mended: the load named them a parameter without a value,
// and the load of every page opened the protocol window over it).
TEST_F(BlocksCase, AQuintorConfigurationLoadsWithoutAWordOfTheCopiesItsReadLeftEmpty)
{
    tearDownPage();
    setUpPage(3, test::Line::Tcp);
    sim->setValue(QStringLiteral("48"), test::deviceMemory({}));
    page->KonfigRead();
    EXPECT_EQ(sim->framesIn(), QStringList{"<KL0048>"});
    EXPECT_TRUE(column(6).isNull());
    const auto saved = test::saveOverWorkingCopy();
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();

    page->LoadKonfig(LkWorkingCopy);
    EXPECT_TRUE(column(6).isNull());
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
}

TEST_F(BlocksCase, CopiesWhoseReadFailedAfterTheBlocksStayUnknownThroughEdits)
{
    // Mended: a failed read of the sealed copies after a good read of the blocks was stored as "no
    // sealed copies" as soon as the page showed a block.
    sim->setValue(QStringLiteral("48"), test::deviceMemory({test::deviceBlock("1", "12", "A")}));
    sim->setValue(QStringLiteral("113"), test::deviceMemory({test::deviceCopy("12", "A")}));
    page->KonfigRead();
    ASSERT_FALSE(column(6).isNull());
    sim->addFault(sim::Fault(sim::Fault::Refuse, QStringLiteral("<KL0113>"), 0, {}, 1));
    page->KonfigRead();
    EXPECT_TRUE(column(6).isNull());
    EXPECT_EQ(entries(names()), QStringList{"12"});
    QTest::keyClicks(editor(), QStringLiteral("B"));
    EXPECT_TRUE(column(6).isNull());
    EXPECT_FALSE(column(5).isNull());
}

TEST_F(BlocksCase, TheSealNoticeIsRedAfterAReadAsAfterAnEdit)
{
    sim->setValue(QStringLiteral("48"), test::deviceMemory({test::deviceBlock("1", "12", "A")}));
    sim->setValue(QStringLiteral("113"), test::deviceMemory({test::deviceCopy("12", "A")}));
    page->KonfigRead();
    auto *notice = w<QLabel>("lblVersiegelung");
    ASSERT_FALSE(notice->isHidden());
    EXPECT_EQ(foreColor(notice), QColor(Qt::red));
}

TEST_F(BlocksCase, AWriteAllLeavesThePageOutWhenTheAreaChooserSaysSo)
{
    state().gintSkipArea[2] = 1;
    page->KonfigWrite();
    EXPECT_TRUE(sim->framesIn().isEmpty());
}

// A conflict stands for its block while the user works in the editor behind it: a block deleted before
// it moves it up with its row, a rename renames its entry, and a deleted conflicted block takes its
// entry along. Next then sends exactly the blocks still in conflict.
TEST_F(BlocksCase, AConflictFollowsItsBlockThroughDeletesAndRenames)
{
    closeSeal();
    sim->setValue(QStringLiteral("48"), test::deviceMemory({}));
    sim->setValue(QStringLiteral("113"), test::deviceMemory({}));
    sim->config().refusedBlocks = {QStringLiteral("8"), QStringLiteral("9")};
    loadBlocks({test::pageBlock("5", "P"), test::pageBlock("8", "Q"), test::pageBlock("9", "R")});
    page->KonfigWrite();
    ASSERT_EQ(entries(conflicts()), (QStringList{"8", "9"}));

    click("cmdLast");
    names()->setCurrentRow(0);
    click("cmdDelete");
    ASSERT_EQ(entries(names()), (QStringList{"8", "9"}));
    names()->setCurrentRow(0);
    QTest::keyClicks(nameBox(), QStringLiteral("1"));
    EXPECT_EQ(entries(conflicts()), (QStringList{"81", "9"}));
    emit page->tbsBereich->tabBarClicked(0);
    ASSERT_EQ(pictureInFront(), 1);
    conflicts()->setCurrentRow(1);
    EXPECT_EQ(w<MiddleDotEdit>("txtMakroDatenK")->text(), QStringLiteral("R"));
    conflicts()->setCurrentRow(0);
    EXPECT_EQ(w<MiddleDotEdit>("txtMakroDatenK")->text(), QStringLiteral("Q"));

    click("cmdLast");
    names()->setCurrentRow(0);
    click("cmdDelete");
    EXPECT_EQ(entries(conflicts()), QStringList{"9"});

    sim->config().refusedBlocks.clear();
    sim->clearLog();
    click("cmdNext");
    QStringList values;
    const QStringList in = sim->framesIn();
    for (qsizetype i = 0; i + 1 < in.size(); ++i)
        if (in[i].startsWith(QLatin1String("<KS0248")))
            values << in[i + 1];
    EXPECT_EQ(values, QStringList{"9" + QString(5, QChar(0)) + "R"});
    EXPECT_FALSE(page->inConflict());
}

namespace {

struct KeptBlockCase {
    const char *name;
    const char *firstAnswer;  // the indicator's answer to the first block of the name; "" as it comes
    const char *secondAnswer; // to the second
    const char *said;         // what the write says the indicator keeps
    const char *held;         // the block the indicator holds then; "" where the write says it is not known
};

class BlocksKeptOfOneName : public ::testing::TestWithParam<KeptBlockCase>,
                            public test::CommandBlocksPageBase {
protected:
    void SetUp() override { setUpPage(1, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
};

} // namespace

// Two blocks of one name under a closed seal: each write the indicator takes replaces the block of the
// name before it, a refused one changes nothing, and one it answers otherwise leaves open which it
// keeps. The write says which it is.
TEST_P(BlocksKeptOfOneName, TheWriteSaysWhichBlockOfTheNameTheIndicatorKeeps)
{
    const KeptBlockCase &c = GetParam();
    closeSeal();
    sim->setValue(QStringLiteral("48"), test::deviceMemory({test::deviceBlock("1", "12", "A")}));
    sim->setValue(QStringLiteral("113"), test::deviceMemory({test::deviceCopy("12", "A")}));
    loadBlocks({test::pageBlock("12", "B", "1"), test::pageBlock("12", "C", "1")},
               {{QString(), "12    ", "A"}});
    for (const auto &[content, reply] : {std::pair{"B", c.firstAnswer}, std::pair{"C", c.secondAnswer}})
        if (*reply)
            sim->addFault(sim::Fault(sim::Fault::Reply, QStringLiteral("12") + kNul4 + QLatin1String(content),
                                     0, QLatin1String(reply)));
    page->KonfigWrite();
    const QString protocol = page->protocolText();
    EXPECT_TRUE(protocol.contains(QString::fromUtf8(c.said))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Die Seite hält 2 Befehlsblöcke dieses Namens")));
    if (*c.held) {
        EXPECT_EQ(sim->value(QStringLiteral("48")),
                  test::deviceMemory({test::deviceBlock("1", "12", QLatin1String(c.held))}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BlocksKeptOfOneName,
    ::testing::Values(KeptBlockCase{"BothTaken", "", "", "Es hält den 2. Befehlsblock der Liste", "C"},
                      KeptBlockCase{"SecondRefused", "", "<KS?>", "Es hält den 1. Befehlsblock der Liste",
                                    "B"},
                      KeptBlockCase{"BothRefused", "<KS?>", "<KS?>", "hält seinen eigenen", "A"},
                      KeptBlockCase{"SecondUnconfirmed", "", "<KSx>", "hat es nicht bestätigt", ""},
                      KeptBlockCase{"FirstUnconfirmedSecondTaken", "<KSx>", "",
                                    "Es hält den 2. Befehlsblock der Liste", "C"}),
    [](const auto &info) { return std::string(info.param.name); });
