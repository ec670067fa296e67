// A memory a write emptied and filled again from a read that a later answer takes back. Another frame's
// answer stands in for the memory's read, its own answer held back past the write: when it comes, the
// write's clear (or its deletes) turns out to have gone out from another memory's content. The one
// message names the memory as perhaps having lost entries; the page keeps what the write brought there
// as not proven (red, a block, and a save marks it), and a "none" the answer disproved as not known.
// Rows through the real program and its main window against the simulator program, over TCP and the
// pseudo-terminal.
#include "core/ValueTrail.h"
#include "core/images/CommandBlockImage.h"
#include "core/images/VariablesImage.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/RowsOnBothLines.h"
#include "ui/ControlMarks.h"

#include <QListWidget>
#include <QTabBar>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace cleared_from_taken_back {

const QString kVariables = QStringLiteral("002") + variableRecord(1, QStringLiteral("Art.1")) +
                           variableRecord(2, QStringLiteral("Kunde"));
const QString kBlocks = QStringLiteral("02") + commandBlock(QStringLiteral("12"), QStringLiteral("A B")) +
                        commandBlock(QStringLiteral("7"), QStringLiteral("C"));
const QString kHeader = QStringLiteral("010006103A B");
const QString kFooter = QStringLiteral("010006001123");

class RowRun : public IndicatorRun {
public:
    using IndicatorRun::IndicatorRun;
    QString held(const QString &id) { return indicator.state().values[id]; }
    QStringList boxes() const { return program->messages.messages; }
    // The boxes that name the memory as perhaps having lost entries.
    QStringList lostEntriesBoxes(const QString &caption) const
    {
        QStringList found;
        for (const QString &box : boxes())
            if (box.contains(QStringLiteral("Einträge in")) && box.contains(QStringLiteral("verloren")) &&
                box.contains(caption))
                found << box;
        return found;
    }
    // Until the program has met the held-back answer: it named the memory.
    bool named(const QString &caption)
    {
        return QTest::qWaitFor([&] { return !lostEntriesBoxes(caption).isEmpty(); }, 15000);
    }
};

QString storedColumn(const QString &table, int column, const QString &fabrikNr, int model)
{
    const QString name = state().gconDB.columns(table).at(size_t(column)).name;
    return state()
        .gconDB
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Fabrik_Nr = ? AND IndicatorID = ? ORDER BY konDate "
                               "DESC LIMIT 1")
                    .arg(name, table),
                fabrikNr, model)
        .toString();
}

QStringList marksOf(const QString &table, const QString &fabrikNr, int model)
{
    const QString konfigId =
        state()
            .gconDB
            .scalar(QStringLiteral("SELECT Konfig_ID FROM tblKonfigurationen WHERE Fabrik_Nr = ? AND "
                                   "Indicator_ID = ? ORDER BY Datum_2 DESC LIMIT 1"),
                    fabrikNr, model)
            .toString();
    return unprovenColumns(state().gconDB, konfigId, table);
}

QString columnName(const QString &table, int column)
{
    return state().gconDB.columns(table).at(size_t(column)).name;
}

bool keptUnproven(const AreaPage *page, int column)
{
    return page->knowledge().unproven(column);
}

bool isRed(const QWidget *w)
{
    return w && foreColor(w) == colorFromBgr(link::ColorRed);
}

// The memory's read took another frame's "none"; the write emptied the memory and wrote nothing; the
// memory's own answer came after: the memory is named in the one message, and the page does not hold
// the disproved "none": it does not know the memory, or holds what a read after the answer proved.
void expectNoneNotKept(RowRun &r, const QString &id, const QString &empty, const QString &caption,
                       const char *list, const char *mark, const QString &table)
{
    constexpr int kColumn = 5;
    ASSERT_TRUE(r.named(caption)) << r.said().toStdString() << "\nframes: " << r.frames().toStdString();
    r.program->settle();
    const QString said = r.said();
    SCOPED_TRACE(said.toStdString());
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    // The write did empty the memory: the indicator lost its entries, and nothing can bring them back.
    EXPECT_EQ(printableFrame(r.held(id)), printableFrame(empty));
    // One box for the transfer.
    EXPECT_EQ(r.lostEntriesBoxes(caption).size(), 1);
    EXPECT_TRUE(said.contains(QStringLiteral("die Seite hielt keine Einträge für ihn")))
        << said.toStdString();
    EXPECT_EQ(r.page()->findChild<QListWidget *>(QString::fromLatin1(list))->count(), 0);
    const bool readAgain = r.page()->knows(kColumn) && r.ledger.lastReadStands(id);
    if (!readAgain) {
        EXPECT_FALSE(r.page()->knows(kColumn));
        EXPECT_TRUE(link::isNullValue(r.page()->column(kColumn)));
        EXPECT_TRUE(isRed(r.page()->named<QWidget>(QString::fromLatin1(mark))));
    }
    r.indicator.command(QStringLiteral("faults clear"));
    r.run(Op::Save);
    const QString stored = storedColumn(table, kColumn, r.program->plan().factoryNumber, 1);
    if (!readAgain) {
        EXPECT_TRUE(stored.isEmpty()) << stored.toStdString();
    }
}

// Row: the variables' read answered by another frame's "no variables" first, its own answer held until
// the write's update command. The write clears the variables and writes the display time the read also
// gave; the one message names both.
void variablesClearedFromAnotherFramesNone(RowRun &r)
{
    r.set(QStringLiteral("45"), kVariables);
    r.set(QStringLiteral("47"), QStringLiteral("1500"));
    r.fault(QStringLiteral("ahead <KL0045>#1=<KL0003000>"));
    r.fault(QStringLiteral("held-until 5:<KL0045>#1=B13"));
    r.run(Op::Read);
    ASSERT_EQ(r.page()->column(5).toString(), QStringLiteral("000")) << "the copy did not stand in";
    r.run(Op::Write);
    ASSERT_TRUE(r.frames().contains(QStringLiteral("<KS00460000>")));
    expectNoneNotKept(r, QStringLiteral("45"), QStringLiteral("000"), QStringLiteral("Variablen"),
                      "lstVariablen", "lblVariablen", QStringLiteral("tblKon_Variablen"));
    // One message names what the answer took back: the display time the write sent and the variables.
    const QStringList boxes = r.lostEntriesBoxes(QStringLiteral("Variablen"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(namesAnotherValue(boxes.first())) << boxes.first().toStdString();
    EXPECT_EQ(r.boxes().filter(QStringLiteral("Anzeigedauer")).size(), 1)
        << r.boxes().join(QStringLiteral("\n---\n")).toStdString();
}

// Row: the same for the command blocks: another frame's "no blocks" stands in for the read, whose own
// answer is held until the write's update command. The write reads the indicator's two blocks, deletes
// them and writes none.
void blocksDeletedFromAnotherFramesNone(RowRun &r)
{
    r.set(QStringLiteral("48"), kBlocks);
    r.fault(QStringLiteral("ahead <KL0048>#1=<KL000200>"));
    r.fault(QStringLiteral("held-until 5:<KL0048>#1=B14"));
    r.run(Op::Read);
    ASSERT_TRUE(images::parseBlockImage(r.page()->column(5).toString(), false).rows.empty())
        << "the copy did not stand in";
    r.run(Op::Write);
    ASSERT_EQ(r.frames().count(QStringLiteral("<KS00490006>")), 2);
    expectNoneNotKept(r, QStringLiteral("48"), QStringLiteral("00"), QStringLiteral("Befehlsblöcke"),
                      "lstMakroName", "fraMakroName", QStringLiteral("tblKon_Makros"));
}

// Row: the write brings the indicator's two blocks back; its read-back (the write's second read of the
// blocks, after its own before the deletes) takes another frame's "no blocks", its own answer held
// until the next write's update command. That write deletes the two blocks on the strength of the
// read-back's "none".
void blocksDeletedFromATakenBackReadBack(RowRun &r)
{
    r.set(QStringLiteral("48"), kBlocks);
    r.run(Op::Read);
    ASSERT_EQ(images::parseBlockImage(r.page()->column(5).toString(), false).rows.size(), 2u);
    r.fault(QStringLiteral("ahead <KL0048>@2#1=<KL000200>"));
    r.fault(QStringLiteral("held-until 5:<KL0048>@2#1=B14"));
    r.run(Op::Write);
    ASSERT_TRUE(images::parseBlockImage(r.page()->column(5).toString(), false).rows.empty())
        << "the copy did not stand in for the read-back's answer\nframes: " << r.frames().toStdString();
    ASSERT_EQ(printableFrame(r.held(QStringLiteral("48"))), printableFrame(kBlocks));
    const qsizetype from = r.indicator.logLines().size();
    r.run(Op::Write);
    ASSERT_EQ(r.indicator.framesIn(from).count(QStringLiteral("<KS00490006>")), 2);
    expectNoneNotKept(r, QStringLiteral("48"), QStringLiteral("00"), QStringLiteral("Befehlsblöcke"),
                      "lstMakroName", "fraMakroName", QStringLiteral("tblKon_Makros"));
}

// Row: the blocks read as another frame's "no blocks", their own answer held back until the write's
// read-back has asked for the blocks: it comes in the read-back's place, the blocks the write has just
// deleted. The read-back's own answer comes behind it and disproves it: the page does not keep the
// blocks that answer brought, as not proven or otherwise, since the write went out from "none".
// sealedCopiesRefused: the read-back's read of the sealed copies is refused, so that each answer from
// there on lands one exchange late and the refusal stands in for the next known answer's: the answer
// left over at the end is a command's, and the read it shifted from is still reached.
void blocksDeletedTheirOwnAnswerInTheReadBack(RowRun &r, bool sealedCopiesRefused)
{
    r.set(QStringLiteral("48"), kBlocks);
    r.fault(QStringLiteral("ahead <KL0048>#1=<KL000200>"));
    if (sealedCopiesRefused)
        r.fault(QStringLiteral("refuse <KL0113>@2#1"));
    // Released by the write's second read of the blocks (its first comes before its deletes), ahead of
    // that read's own answer.
    r.fault(QStringLiteral("held-until 0:<KL0048>#1=<KL0048>#2"));
    r.run(Op::Read);
    ASSERT_TRUE(images::parseBlockImage(r.page()->column(5).toString(), false).rows.empty())
        << "the copy did not stand in";
    const qsizetype from = r.indicator.logLines().size();
    r.run(Op::Write);
    ASSERT_EQ(r.frames().count(QStringLiteral("<KS00490006>")), 2);
    // The held answer is the first the read-back's exchange met (the write's second read of the
    // blocks).
    const QStringList log = r.indicator.logLines().mid(from);
    int reads = 0;
    const auto readBack = std::find_if(log.begin(), log.end(), [&reads](const QString &l) {
        return l.endsWith(QLatin1String("in: <KL0048>")) && ++reads == 2;
    });
    const auto answered = std::find_if(readBack, log.end(),
                                       [](const QString &l) { return l.contains(QLatin1String(" out: ")); });
    ASSERT_TRUE(answered != log.end() && answered->contains(QStringLiteral("A B")))
        << "the held answer did not come in the read-back's place\n"
        << log.join(QLatin1Char('\n')).toStdString();
    expectNoneNotKept(r, QStringLiteral("48"), QStringLiteral("00"), QStringLiteral("Befehlsblöcke"),
                      "lstMakroName", "fraMakroName", QStringLiteral("tblKon_Makros"));
    // Not kept without proof either: that would send the answer's blocks with the next write.
    EXPECT_FALSE(keptUnproven(r.page(), 5));
}

// What the technician does between the write and the save: nothing, or End and a start again (the
// pages built from the working copy).
enum class Between { Nothing, StartAgain };

// Row: print texts of model 2, the footer's frame answered first with the header's answer, the footer's
// own held until the write sends a clear (`releasedAt`), and sent once the clear is acknowledged: it
// comes while the program watches the line after the clear. The write
// clears both areas and writes the page's entries: the footer's are the header's text. Each area ends as the
// indicator held it (the answer came before its clear went out, so the page did not know it and left it), or
// the page keeps what it wrote there red and not proven, the one message names the area, and a save marks it.
void printTextsWrittenFromACopy(RowRun &r, const QString &releasedAt, bool footerWritten, Between between)
{
    r.set(QStringLiteral("41"), kHeader);
    r.set(QStringLiteral("43"), kFooter);
    r.fault(QStringLiteral("ahead <KL0043>#1=") + readAnswer(kHeader));
    r.fault(QStringLiteral("held-until 1:<KL0043>#1=") + releasedAt);
    r.run(Op::Read);
    ASSERT_EQ(r.page()->column(6), r.page()->column(5))
        << "the copy did not stand in for the footer's answer";
    r.run(Op::Write);
    const QString table = QStringLiteral("tblKon_KopfFusstexte");
    const QStringList captions = {QStringLiteral("Kopftexte"), QStringLiteral("Fusstexte")};
    const bool footerLost = r.held(QStringLiteral("43")) != kFooter;
    if (footerWritten) {
        ASSERT_TRUE(footerLost) << "the footer was not written";
    }
    ASSERT_TRUE(r.named(captions.at(footerLost ? 1 : 0)))
        << r.boxes().join(QStringLiteral("\n---\n")).toStdString();
    r.program->settle();
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    EXPECT_EQ(r.held(QStringLiteral("41")), kHeader);
    EXPECT_EQ(r.held(QStringLiteral("43")), footerLost ? kHeader : kFooter);
    // Cleared and written from a read the answer took back; met before the footer's clear, the answer
    // left the footer unknown, neither cleared nor written.
    QStringList written = {columnName(table, 5)};
    if (footerLost)
        written << columnName(table, 6);
    else
        EXPECT_FALSE(r.page()->knows(6));
    for (int column : {5, 6})
        if (written.contains(columnName(table, column))) {
            EXPECT_EQ(r.lostEntriesBoxes(captions.at(column - 5)).size(), 1)
                << r.boxes().join(QStringLiteral("\n---\n")).toStdString();
        }
    EXPECT_TRUE(r.said().contains(QStringLiteral("Die Seite behält ihre Einträge als nicht bewiesen")))
        << r.said().toStdString();
    r.indicator.command(QStringLiteral("faults clear"));
    if (between == Between::StartAgain) {
        r.run(Op::Restart);
        ASSERT_TRUE(r.page());
    }
    // The page keeps what the write brought there, red and not proven, also when built again from the
    // working copy.
    auto *tabs = r.page()->findChild<QTabBar *>();
    ASSERT_TRUE(tabs);
    for (int column : {5, 6}) {
        if (!written.contains(columnName(table, column)))
            continue;
        SCOPED_TRACE(captions.at(column - 5).toStdString());
        EXPECT_TRUE(r.page()->knows(column));
        EXPECT_EQ(r.page()->column(column).toString().mid(4), kHeader);
        EXPECT_TRUE(keptUnproven(r.page(), column));
        EXPECT_EQ(tabs->tabTextColor(column - 5), QColor(Qt::red));
    }
    r.run(Op::Save);
    const QStringList marks = marksOf(table, r.program->plan().factoryNumber, 2);
    for (const QString &name : written)
        EXPECT_TRUE(marks.contains(name)) << name.toStdString() << " saved unmarked";
    // A load of it shows them as not proven, and a write leaves them in the indicator as they are.
    r.run(Op::Load);
    for (int column : {5, 6})
        if (written.contains(columnName(table, column))) {
            EXPECT_FALSE(r.page()->knows(column));
            EXPECT_EQ(r.page()->unknownWhy(column), Unknown::NotProven);
        }
    // Read again: what the indicator holds is proven, and nothing is kept without proof any more.
    if (!state().gblnOnline) {
        ASSERT_TRUE(r.program->connect());
    }
    r.run(Op::Read);
    EXPECT_FALSE(keptUnproven(r.page(), 6));
    EXPECT_EQ(r.page()->column(6).toString().mid(4), r.held(QStringLiteral("43")));
}

// Row: print texts of a Quintor, the footer read as another frame's "none", its own answer held until the
// write's update command; the header's entry refused once, so that the write sends the header whole
// again (its clear, then its entry) after it has looked at the memory. The rewrite goes out from the
// image the first pass sent, which the withdrawn read gave: the page keeps it not proven, its tab red,
// and a save marks it.
void printTextsRewrittenFromAWithdrawnRead(RowRun &r)
{
    r.set(QStringLiteral("41"), kHeader);
    r.set(QStringLiteral("43"), kFooter);
    r.fault(QStringLiteral("ahead <KL0043>#1=<KL000200>"));
    r.fault(QStringLiteral("held-until 5:<KL0043>#1=B12"));
    // A copy of an acknowledgement ahead of the header clear's own: the write looks at the memory to
    // learn whether it is empty.
    r.fault(QStringLiteral("ahead <KS00420000>#1=<KS&>"));
    r.fault(QStringLiteral("refuse <KS00410006>#1"));
    r.run(Op::Read);
    const qsizetype from = r.indicator.logLines().size();
    r.run(Op::Write);
    ASSERT_TRUE(r.indicator.framesIn(from).contains(QStringLiteral("<KL0041>")))
        << "the write did not look at the header\nframes: " << r.frames().toStdString();
    ASSERT_EQ(r.frames().count(QStringLiteral("<KS00420000>")), 2)
        << "the header was not sent whole again\nframes: " << r.frames().toStdString();
    ASSERT_TRUE(r.named(QStringLiteral("Kopftexte")))
        << r.boxes().join(QStringLiteral("\n---\n")).toStdString();
    r.program->settle();
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    EXPECT_EQ(r.held(QStringLiteral("41")), kHeader);
    EXPECT_TRUE(r.page()->knows(5));
    EXPECT_TRUE(keptUnproven(r.page(), 5));
    auto *tabs = r.page()->findChild<QTabBar *>();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabTextColor(0), QColor(Qt::red));
    r.indicator.command(QStringLiteral("faults clear"));
    r.run(Op::Save);
    const QString table = QStringLiteral("tblKon_KopfFusstexte");
    EXPECT_TRUE(marksOf(table, r.program->plan().factoryNumber, 3).contains(columnName(table, 5)))
        << "the header saved unmarked";
}

struct Row {
    const char *name;
    int model;
    const char *form;
    std::function<void(RowRun &)> body;
};

const Row kRows[] = {
    {"VariablesClearedFromAnotherFramesNone", 1, "frmVariablen", variablesClearedFromAnotherFramesNone},
    {"BlocksDeletedFromAnotherFramesNone", 1, "frmMakros", blocksDeletedFromAnotherFramesNone},
    {"BlocksDeletedFromATakenBackReadBack", 1, "frmMakros", blocksDeletedFromATakenBackReadBack},
    {"BlocksDeletedTheirOwnAnswerInTheReadBack", 1, "frmMakros",
     [](RowRun &r) { blocksDeletedTheirOwnAnswerInTheReadBack(r, false); }},
    {"BlocksDeletedTheirOwnAnswerInTheReadBackSealedCopiesRefused", 1, "frmMakros",
     [](RowRun &r) { blocksDeletedTheirOwnAnswerInTheReadBack(r, true); }},
    {"PrintTextsReleasedAtTheHeadersClear", 2, "frmKopfFusstexte",
     [](RowRun &r) {
         printTextsWrittenFromACopy(r, QStringLiteral("<KS00420000>"), false, Between::Nothing);
     }},
    {"PrintTextsReleasedAtTheFootersClear", 2, "frmKopfFusstexte",
     [](RowRun &r) {
         printTextsWrittenFromACopy(r, QStringLiteral("<KS00440000>"), true, Between::Nothing);
     }},
    {"PrintTextsKeptNotProvenAcrossAStartAgain", 2, "frmKopfFusstexte",
     [](RowRun &r) {
         printTextsWrittenFromACopy(r, QStringLiteral("<KS00440000>"), true, Between::StartAgain);
     }},
    {"PrintTextsRewrittenFromAWithdrawnRead", 3, "frmKopfFusstexte", printTextsRewrittenFromAWithdrawnRead},
};

class ClearedFromATakenBackRead : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(ClearedFromATakenBackRead, NamesTheMemoryAndKeepsNothingUnproven)
{
    const Row &row = kRows[GetParam().row];
    RowRun r(row.model, row.form, GetParam().line, {});
    ASSERT_TRUE(r.ready());
    row.body(r);
}

INSTANTIATE_TEST_SUITE_P(Rows, ClearedFromATakenBackRead,
                         ::testing::ValuesIn(rowsOnBothLines(std::size(kRows))), rowOnLineName(kRows));

} // namespace cleared_from_taken_back
} // namespace sv::test
