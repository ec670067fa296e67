// Another program holds the program's database locked (a backup copying the file, a writer committing)
// while the technician connects, writes a page, reads or writes everything, disconnects or ends. The
// line never needs the database: every such step sends the frames it sends without the lock, its
// identification, password, update and closing commands included, and says what it says without it.
// End, whose working copy cannot be kept under the lock, asks: the technician stays with the pages as
// they are, or leaves without them. Rows through the real program and its main window against the
// simulator program, over TCP and the pseudo-terminal, with a real second process holding the lock.
#include "core/ProcessMemory.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/LockHolder.h"
#include "tests/search/RowsOnBothLines.h"
#include "tests/search/SearchProgram.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace locked_database {

// The converter's control bytes as the simulator logs them.
const QString kConverterOn = QStringLiteral("{2}");
const QString kConverterOff = QStringLiteral("{27}");

class LockRun : public IndicatorRun {
public:
    using IndicatorRun::IndicatorRun;
    QString told() const { return program->messages.messages.join(QLatin1Char('\n')); }
    qsizetype logged() const { return indicator.logLines().size(); }
};

// What a step did: the frames it sent and what it said, the program online or not after it.
struct Played {
    QStringList frames;
    QStringList messages;
    QStringList protocols;
    bool online = false;
    QStringList greyed; // the tree's nodes the connect greyed
};

// A step of the technician's and the frames it must send besides those it sends like them.
struct Row {
    const char *name;
    int model;
    const char *form;
    bool connectFirst;
    std::function<void(LockRun &)> before; // without the lock
    std::function<void(LockRun &)> step;   // under the lock
    QStringList mustSend;
};

void connect(LockRun &r)
{
    r.program->connect();
}
// The backlight's area asks for a newer firmware than the indicator's: the connect greys it.
void backlightForNewerFirmware(LockRun &r)
{
    state().gconDB.run(QStringLiteral("UPDATE tblLevel_3 SET Feld_5 = ? WHERE Level_3_ID = ?"),
                       QStringLiteral("V1.01.24"), 200119);
    r.program->window->buildTree();
    ensurePagesBuilt();
}
void readPage(LockRun &r)
{
    r.run(Op::Read);
}
void writePage(LockRun &r)
{
    r.run(Op::Write);
}
void readAll(LockRun &r)
{
    r.run(Op::ReadAll);
}
// The write-all of the areas the weighing range's update command, the converter's script and the
// clears of the text memories belong to; the others are left out by the area chooser's choice.
void writeAll(LockRun &r)
{
    r.run(Op::WriteAll);
}
void disconnect(LockRun &r)
{
    r.program->window->toolbarClicked(QStringLiteral("DISCONNECTED"));
    r.program->settle();
}
// End, and under the lock the choice to leave without the working copy.
void leave(LockRun &r)
{
    r.program->messages.choices = {frmMainMDI::LeaveWithoutWorkingCopy};
    r.program->window->close();
    r.program->settle();
    r.program->messages.choices.clear();
}

const Row kRows[] = {
    {"Connect",
     2,
     "frmWBEinstellungen",
     false,
     backlightForNewerFirmware,
     connect,
     {kConverterOff, "<KB40>", "<KB45123456>"}},
    {"PageWrite", 2, "frmWBEinstellungen", true, readPage, writePage, {"<KB19>"}},
    {"ReadAll", 2, "frmClock", true, {}, readAll, {"<KB48>", "<KB49>", "<KB55>"}},
    {"WriteAll", 2, "frmWBEinstellungen", true, readAll, writeAll, {"<KB19>", "<KB47>"}},
    {"Disconnect", 2, "frmWBEinstellungen", true, {}, disconnect, {"<KB41>", kConverterOn}},
    {"End", 2, "frmWBEinstellungen", true, {}, leave, {"<KB41>", kConverterOn}},
};

Played play(const Row &row, Line line, const char *lock)
{
    LockRun r(row.model, row.form, line, {}, row.connectFirst);
    Played played;
    if (!r.program->started() || (row.connectFirst && !r.ready())) {
        ADD_FAILURE() << "the program did not start or connect";
        return played;
    }
    if (row.before)
        row.before(r);
    const qsizetype from = r.logged();
    const qsizetype messagesFrom = r.program->messages.messages.size();
    const qsizetype protocolsFrom = r.program->protocols.size();
    {
        std::optional<LockHolder> holder;
        if (lock) {
            holder.emplace(lock);
            if (!holder->locked()) {
                ADD_FAILURE() << "the database could not be locked";
                return played;
            }
        }
        row.step(r);
    }
    played.frames = r.indicator.framesIn(from);
    played.messages = r.program->messages.messages.mid(messagesFrom);
    played.protocols = r.program->protocols.mid(protocolsFrom);
    played.online = state().gblnOnline;
    if (r.program->window->isVisible())
        for (QTreeWidgetItemIterator it(r.program->window->tvTreeView); *it; ++it)
            if (const QString key = (*it)->data(0, Qt::UserRole).toString(); isNodeGreyed(key))
                played.greyed << key;
    return played;
}

class UnderALock : public ::testing::TestWithParam<RowOnLine> {};

// The question End asks under the lock is the only difference: the step's frames, its messages, its
// protocol and the areas the connect greys are those of the same step without the lock.
TEST_P(UnderALock, EveryFrameGoesOutAsWithoutIt)
{
    const Row &row = kRows[GetParam().row];
    const Played plain = play(row, GetParam().line, nullptr);
    ASSERT_FALSE(HasFailure());
    for (const QString &frame : row.mustSend)
        ASSERT_TRUE(plain.frames.contains(frame))
            << printableFrame(frame).toStdString() << " is not among "
            << printableFrame(plain.frames.join(QLatin1Char(' '))).toStdString();
    const Played locked = play(row, GetParam().line, "exclusive");
    EXPECT_EQ(locked.frames, plain.frames);
    EXPECT_EQ(locked.online, plain.online);
    EXPECT_EQ(locked.greyed, plain.greyed);
    if (QString(QLatin1String(row.name)) == QLatin1String("Connect")) {
        EXPECT_TRUE(plain.greyed.contains(QStringLiteral("b200119"))) << plain.greyed.join(' ').toStdString();
    }
    EXPECT_EQ(locked.protocols, plain.protocols);
    QStringList messages = locked.messages;
    if (QString(QLatin1String(row.name)) == QLatin1String("End")) {
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.takeFirst().contains(QStringLiteral("Im Programm bleiben")));
    }
    EXPECT_EQ(messages, plain.messages);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnderALock, ::testing::ValuesIn(rowsOnBothLines(std::size(kRows))),
                         rowOnLineName(kRows));

// ------------------------------------------------------------------ rows never read

class ConnectUnderALock : public ::testing::TestWithParam<Line> {};

// A program that could never read the model's address rows (forgotten here as by a start whose read met
// the lock): the connect under the lock opens no line and says why, naming the database; once the lock
// is gone it connects.
TEST_P(ConnectUnderALock, WithoutTheRowsOpensNoLine)
{
    LockRun r(2, "frmWBEinstellungen", GetParam(), {}, false);
    ASSERT_TRUE(r.program->started());
    ProcessMemory::forgetAll();
    {
        LockHolder holder("exclusive");
        ASSERT_TRUE(holder.locked());
        EXPECT_FALSE(r.program->connect());
    }
    EXPECT_EQ(r.indicator.framesIn(), QStringList());
    const QString database = QDir::toNativeSeparators(SettingsStore::value(key::DB_Path));
    ASSERT_FALSE(r.program->messages.messages.isEmpty());
    EXPECT_TRUE(r.program->messages.messages.last().contains(database)) << r.told().toStdString();
    EXPECT_TRUE(
        r.program->messages.messages.last().contains(QStringLiteral("Es wurde keine Verbindung aufgebaut.")))
        << r.told().toStdString();
    EXPECT_TRUE(r.program->connect()) << r.told().toStdString();
    EXPECT_TRUE(r.indicator.framesIn().contains(QStringLiteral("<KB40>")));
}

INSTANTIATE_TEST_SUITE_P(Rows, ConnectUnderALock, ::testing::Values(Line::Tcp, Line::Pty), lineName);

// ------------------------------------------------------------------ End that cannot keep the working copy

// The indicator's weighing range read into the page (4500, not the 3000 the working copy of a fresh
// installation holds); End under the lock. The working copy cannot be kept: End asks, Enter stays.
struct LeaveRow {
    const char *name;
    const char *lock;
    bool leave; // the technician leaves without the working copy; otherwise Enter, and stays
};

const LeaveRow kLeaveRows[] = {
    {"StaysUnderAnExclusiveLock", "exclusive", false},
    {"StaysUnderAWriteLock", "write", false},
    {"LeavesUnderAWriteLock", "write", true},
};

class EndUnderALock : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(EndUnderALock, AsksWhetherToLeaveWithoutTheWorkingCopy)
{
    const LeaveRow &row = kLeaveRows[GetParam().row];
    LockRun r(2, "frmWBEinstellungen", GetParam().line, {});
    ASSERT_TRUE(r.ready());
    r.set(QStringLiteral("5"), QStringLiteral("4500"));
    r.run(Op::Read);
    AreaPage *page = r.page();
    const int column = page->definition().paramForAddress(QStringLiteral("5"))->column;
    ASSERT_EQ(page->column(column).toString(), QStringLiteral("4500"));
    const ValueArray shown = page->values();
    const qsizetype from = r.logged();
    const qsizetype asked = r.program->messages.choiceButtons.size();
    {
        LockHolder holder(row.lock);
        ASSERT_TRUE(holder.locked());
        if (row.leave)
            r.program->messages.choices = {frmMainMDI::LeaveWithoutWorkingCopy};
        r.program->window->close();
        r.program->settle();
        r.program->messages.choices.clear();
    }
    // Leaving meets the line as a disconnect does, before the question.
    EXPECT_EQ(r.indicator.framesIn(from), (QStringList{QStringLiteral("<KB41>"), kConverterOn}));
    ASSERT_EQ(r.program->messages.choiceButtons.size(), asked + 1) << r.told().toStdString();
    EXPECT_EQ(r.program->messages.choiceButtons.last(),
              (QStringList{QStringLiteral("Im Programm bleiben"), QStringLiteral("Beenden ohne Speichern")}));
    EXPECT_TRUE(r.program->messages.messages.last().contains(QStringLiteral("Es wurde nichts gespeichert.")))
        << r.told().toStdString();
    EXPECT_EQ(r.program->window->isVisible(), !row.leave);
    if (!row.leave) {
        // Stayed: the pages as they were, offline; once the lock is gone End keeps them.
        ASSERT_EQ(findPage(QStringLiteral("frmWBEinstellungen")), page);
        EXPECT_EQ(page->values(), shown);
        EXPECT_FALSE(state().gblnOnline);
        EXPECT_FALSE(page->toolbarButton(2)->isEnabled()) << "the page is still online";
        EXPECT_TRUE(r.program->window->toolbarKey(QStringLiteral("Connected"))->isEnabled());
    }
    r.program->restart();
    ASSERT_TRUE(r.program->started());
    EXPECT_EQ(r.program->messages.choiceButtons.size(), asked + 1) << "End asked again without a lock";
    const QString kept = r.page()->column(column).toString();
    if (row.leave)
        EXPECT_NE(kept, QStringLiteral("4500")) << "the working copy was kept under the lock";
    else
        EXPECT_EQ(kept, QStringLiteral("4500"));
}

INSTANTIATE_TEST_SUITE_P(Rows, EndUnderALock, ::testing::ValuesIn(rowsOnBothLines(std::size(kLeaveRows))),
                         rowOnLineName(kLeaveRows));

} // namespace locked_database
} // namespace sv::test
