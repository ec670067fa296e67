// The address rows of the chosen model are in memory: a real second process that holds the database's
// exclusive lock keeps no frame off the line, also after the database changed since the rows were
// read. A look-up whose rows could never be read is its own status, naming the database, never the
// status of a parameter the model does not have. Against the simulator over TCP and a pseudo-terminal.
#include "core/ProcessMemory.h"
#include "core/link/AddressRows.h"
#include "core/link/BusyGate.h"
#include "tests/link/LinkFixture.h"
#include "tests/search/LockHolder.h"

#include <QCoreApplication>

using namespace sv;
using namespace sv::link;
using sv::test::LockHolder;

namespace {

class RowsInMemory : public sv::test::OverBothLines {};

// The rows read, then another program commits a change (the rows must be read again) and holds the
// file locked: the look-ups find the rows read before, and every frame goes out.
TEST_P(RowsInMemory, ALockedDatabaseKeepsNoFrameOffTheLine)
{
    ASSERT_EQ(readAddressRows(state().gconDB, 1), QString());
    {
        auto other = db::Database::open(dbPath);
        other.run(QStringLiteral("UPDATE tblAdressen SET Beschreibung = 'x' WHERE ID = '900'"));
    }
    LockHolder holder("exclusive", dbPath);
    ASSERT_TRUE(holder.locked());
    const struct {
        const char *id;
        int op;
        QVariant value;
        const char *frame;
    } cases[] = {{"B40", OpCommand, {}, "<KB40>"},
                 {"900", OpWrite, QStringLiteral("42"), "<KS09000002>"},
                 {"900", OpRead, {}, "<KL0900>"},
                 {"B41", OpCommand, {}, "<KB41>"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame);
        const qsizetype before = sim->framesIn().size();
        call(QString::fromLatin1(c.id), c.value, c.op);
        EXPECT_EQ(status(), StOk) << page.text.toStdString();
        EXPECT_EQ(sim->framesIn().value(before), QString::fromLatin1(c.frame));
    }
    EXPECT_EQ(sim->value(QStringLiteral("900")), QStringLiteral("42"));
}

// A program that never read the rows (the file was locked whenever they were to be read): the call
// sends nothing, names the database in its block and, once the transfer has ended, in one message.
// Once the lock is gone the same call goes out, and only a row that truly does not exist is missing.
TEST_P(RowsInMemory, RowsNeverReadAreNoMissingRow)
{
    ProcessMemory::forgetAll();
    LockHolder holder("exclusive", dbPath);
    ASSERT_TRUE(holder.locked());
    const qsizetype before = sim->framesIn().size();
    const int messages = int(host.messages.size());
    {
        BusyGate::Hold transfer;
        call(QStringLiteral("B40"), {}, OpCommand);
        EXPECT_EQ(status(), StDatabaseUnread);
        call(QStringLiteral("900"), QStringLiteral("42"), OpWrite);
        EXPECT_EQ(status(), StDatabaseUnread);
    }
    EXPECT_EQ(sim->framesIn().size(), before) << sim->framesIn().join(QLatin1Char(' ')).toStdString();
    const QString database = QDir::toNativeSeparators(dbPath);
    EXPECT_TRUE(page.text.contains(database)) << page.text.toStdString();
    EXPECT_TRUE(page.text.contains(QStringLiteral("Es wurde nichts gesendet."))) << page.text.toStdString();
    EXPECT_EQ(page.text.count(QStringLiteral("Parameter:\tCap")), 2);
    EXPECT_EQ(mark.color.value(-1), ColorRed);
    QCoreApplication::processEvents();
    ASSERT_EQ(host.messages.size(), messages + 1);
    EXPECT_TRUE(host.messages.last().contains(database)) << host.messages.last().toStdString();
    EXPECT_TRUE(host.messages.last().contains(QStringLiteral("\"Cap\"")))
        << host.messages.last().toStdString();

    holder.release();
    call(QStringLiteral("B98"), {}, OpCommand);
    EXPECT_EQ(status(), StNoAddressRow);
    call(QStringLiteral("B40"), {}, OpCommand);
    EXPECT_EQ(status(), StOk);
    EXPECT_EQ(sim->framesIn().mid(before), QStringList{QStringLiteral("<KB40>")});
}

// A database closed under the program: the rows read before stay in use and the command goes out;
// rows never read are unread, named, and nothing goes out.
TEST_P(RowsInMemory, AClosedDatabaseCostsNoRowReadBefore)
{
    ASSERT_EQ(readAddressRows(state().gconDB, 1), QString());
    state().gconDB.close();
    call(QStringLiteral("B44"), {}, OpCommand);
    EXPECT_EQ(status(), StOk);
    EXPECT_EQ(sim->framesIn(), QStringList{QStringLiteral("<KB44>")});

    ProcessMemory::forgetAll();
    call(QStringLiteral("B44"), {}, OpCommand);
    EXPECT_EQ(status(), StDatabaseUnread);
    EXPECT_EQ(sim->framesIn(), QStringList{QStringLiteral("<KB44>")});
    EXPECT_TRUE(page.text.contains(QDir::toNativeSeparators(dbPath))) << page.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Link, RowsInMemory, ::testing::Values(sv::test::Line::Tcp, sv::test::Line::Pty),
                         sv::test::lineName);

} // namespace
