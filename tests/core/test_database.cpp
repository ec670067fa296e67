/*
 * Exercises the SQLite-based database layer through real files: opening and keying, bound values,
 * column kinds, transactions, read locks, attached files, compaction, configuration keys, key
 * indexes and the stop flag. Tests of the fixture build their files in a temporary directory of
 * their own, usually through create(), which opens a connection and gives it the table t. Failures
 * are told apart by the kind a DbError carries, so most error cases check that kind rather than
 * the message. Where a file must be reopened, attached or replaced, an inner scope first ends the
 * connection that wrote it.
 */
#include "core/ConfigDatabase.h"
#include "core/StoreRevision.h"
#include "core/UiHost.h"
#include "core/db/Database.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sv;
using db::Database;
using db::DbError;

namespace {

// GoogleTest builds a new fixture object for each test, so each one gets an empty directory that
// is deleted with the object. File names such as a.mdb can therefore repeat between tests without
// clashing.
class DatabaseTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    Database create(const QString &name)
    {
        // The script has no IF NOT EXISTS, so create() can be called only once per name within a
        // test; a second call would fail on the existing table t.
        auto d = Database::open(path(name), Database::OpenMode::CreateIfMissing);
        d.execScript(QStringLiteral(
            "CREATE TABLE t (id INTEGER, name TEXT, at DATETIME, flag BOOLEAN, amount DOUBLE)"));
        return d;
    }
};

// Turns the exception of a refused open into a value that can be compared. If the open succeeds,
// the failure is recorded here and Usage is returned only because a value is needed; no caller
// expects Usage, so its comparison fails too.
DbError::Kind openKind(const QString &path, const QByteArray &key = db::databasePassword())
{
    try {
        Database::open(path, Database::OpenMode::ExistingOnly, key);
    } catch (const DbError &e) {
        return e.kind();
    }
    ADD_FAILURE() << "open succeeded: " << path.toStdString();
    return DbError::Kind::Usage;
}

} // namespace

TEST_F(DatabaseTest, FilesThatAreNotOurDatabaseAreRefusedWithAClearKind)
{
    {
        // Creating the table writes content under the default key, which gives the wrong password
        // below something to fail against.
        create(QStringLiteral("ours.mdb"));
    }
    QFile text(path(QStringLiteral("text.mdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a database at all, just some words that fill a page.\n");
    text.close();
    // SQLite by itself takes a file of zero length for a new, empty database, so this refusal has
    // to come from the ExistingOnly mode of the wrapper.
    QFile empty(path(QStringLiteral("empty.mdb")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    EXPECT_EQ(openKind(path(QStringLiteral("ours.mdb")), "wrong password"), DbError::Kind::NotADatabase);
    EXPECT_EQ(openKind(path(QStringLiteral("text.mdb"))), DbError::Kind::NotADatabase);
    EXPECT_EQ(openKind(path(QStringLiteral("empty.mdb"))), DbError::Kind::NotADatabase);
    EXPECT_EQ(openKind(path(QStringLiteral("missing.mdb"))), DbError::Kind::Open);
    EXPECT_EQ(openKind(dir.path()), DbError::Kind::Open);
    // A failed open must not have created or touched anything.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing.mdb"))));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("empty.mdb"))).size(), 0);
}

TEST_F(DatabaseTest, BoundValuesRoundTripByKindAndNeverBecomeSql)
{
    auto d = create(QStringLiteral("a.mdb"));
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    // Spliced into the statement text, the hostile string would close the VALUES list and drop t.
    // Bound as a parameter it is plain data and comes back character for character.
    d.run(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"), 1, hostile,
          QDateTime(QDate(2001, 12, 31), QTime(12, 0)), true, 12.5);
    // A null QVariant has to arrive as SQL NULL, not as empty text or zero; the isNull checks on
    // the second row depend on that.
    d.run(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"), 2, QVariant(), QVariant(), false,
          QVariant());

    auto st = d.prepare(QStringLiteral("SELECT id, name, at, flag, amount FROM t ORDER BY id"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(1).toString(), hostile);
    EXPECT_EQ(st.value(2).toString(), QStringLiteral("2001-12-31 12:00:00"));
    // True is stored as -1 and false as 0, so a query that tests flag = 1 would miss this row.
    EXPECT_EQ(st.value(3).toInt(), -1);
    EXPECT_DOUBLE_EQ(st.value(4).toDouble(), 12.5);
    ASSERT_TRUE(st.next());
    EXPECT_TRUE(st.value(1).isNull());
    EXPECT_TRUE(st.value(2).isNull());
    EXPECT_EQ(st.value(3).toInt(), 0);
    EXPECT_FALSE(st.next());
}

TEST_F(DatabaseTest, ColumnKindsComeFromTheDeclaredTypes)
{
    auto d = create(QStringLiteral("a.mdb"));
    const auto cols = d.columns(QStringLiteral("T")); // names are case-insensitive
    ASSERT_EQ(cols.size(), 5u);
    // Follows the column order in create(): INTEGER and DOUBLE both count as Number, DATETIME as
    // Date. The size assertion above keeps the loop within this array.
    const db::ColumnKind expected[] = {db::ColumnKind::Number, db::ColumnKind::Text, db::ColumnKind::Date,
                                       db::ColumnKind::Boolean, db::ColumnKind::Number};
    for (size_t i = 0; i < cols.size(); ++i)
        EXPECT_EQ(cols[i].kind, expected[i]) << cols[i].name.toStdString();

    try {
        d.columns(QStringLiteral("tblMissing"));
        FAIL() << "no error for a missing table";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::MissingTable);
    }
    try {
        // The missing table is already reported while the statement is prepared; no row has to be
        // fetched first.
        d.prepare(QStringLiteral("SELECT * FROM tblMissing"));
        FAIL() << "no error for a missing table";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::MissingTable);
    }
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
    auto d = create(QStringLiteral("a.mdb"));
    {
        // Leaving the scope without commit() undoes the insert in the destructor, so the count
        // below is back to 0. The second block can begin a new transaction on the same connection
        // only because this one has ended.
        db::Transaction tx(d);
        d.run(QStringLiteral("INSERT INTO t (id) VALUES (?)"), 1);
    }
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    {
        db::Transaction tx(d);
        d.run(QStringLiteral("INSERT INTO t (id) VALUES (?)"), 1);
        tx.commit();
    }
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

// A read lock keeps the file in one state for the reads under it: another program's change cannot be
// committed meanwhile, and is committed once the lock ends. A file another program holds locked fails
// with the busy kind and the file's name; the connection then holds no transaction.
TEST_F(DatabaseTest, AReadLockKeepsOneStateOfTheFileAndFailsOnAFileHeldLocked)
{
    auto reader = create(QStringLiteral("a.mdb"));
    auto other = Database::open(path(QStringLiteral("a.mdb")));
    {
        const db::ReadLock oneState(reader);
        // A plain BEGIN takes no lock yet, and the INSERT can go ahead beside a reader. Only
        // COMMIT needs the file to itself, which is why the busy error is expected there and not
        // earlier.
        other.execScript(QStringLiteral("BEGIN"));
        other.run(QStringLiteral("INSERT INTO t (id) VALUES (?)"), 1);
        try {
            other.execScript(QStringLiteral("COMMIT"));
            ADD_FAILURE() << "another connection committed under the read lock";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Busy);
        }
        EXPECT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    }
    // A COMMIT refused as busy leaves its transaction open, so repeating it is enough and the row
    // must not be inserted again.
    other.execScript(QStringLiteral("COMMIT"));
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);

    // EXCLUSIVE takes the full lock at once, so that even a reader is turned away.
    other.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        const db::ReadLock oneState(reader);
        ADD_FAILURE() << "a read lock on a file another connection holds locked";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Busy);
        EXPECT_TRUE(e.message().contains(QStringLiteral("a.mdb"))) << e.message().toStdString();
    }
    other.execScript(QStringLiteral("ROLLBACK"));
    db::Transaction tx(reader); // no transaction of the failed lock is left open
    tx.commit();
}

TEST_F(DatabaseTest, AttachReachesASecondKeyedFileAndRefusesAForeignOne)
{
    {
        auto other = create(QStringLiteral("other.mdb"));
        other.run(QStringLiteral("INSERT INTO t (id, name) VALUES (?, ?)"), 7, QStringLiteral("seven"));
    }
    auto d = create(QStringLiteral("main.mdb"));
    d.attach(path(QStringLiteral("other.mdb")), QStringLiteral("src"));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT name FROM src.t WHERE id = ?"), 7).toString(),
              QStringLiteral("seven"));
    // Frees the alias src. Otherwise the next attach could fail because the name is in use, and
    // not because of the key.
    d.detach(QStringLiteral("src"));

    {
        auto foreign =
            Database::open(path(QStringLiteral("foreign.mdb")), Database::OpenMode::CreateIfMissing, "other");
        foreign.execScript(QStringLiteral("CREATE TABLE x (a)"));
    }
    try {
        d.attach(path(QStringLiteral("foreign.mdb")), QStringLiteral("src"));
        FAIL() << "a file with another password was attached";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NotADatabase);
    }
    // The file itself was attached without trouble above, so only the alias, with its space and
    // comment signs, can be the reason for this error.
    EXPECT_THROW(d.attach(path(QStringLiteral("other.mdb")), QStringLiteral("bad alias; --")), DbError);
}

TEST_F(DatabaseTest, UniqueKeyViolationIsAConstraintError)
{
    auto d = create(QStringLiteral("a.mdb"));
    d.execScript(QStringLiteral("CREATE UNIQUE INDEX ix ON t (id)"));
    d.run(QStringLiteral("INSERT INTO t (id) VALUES (?)"), 1);
    try {
        d.run(QStringLiteral("INSERT INTO t (id) VALUES (?)"), 1);
        FAIL() << "duplicate accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Constraint);
    }
}

TEST_F(DatabaseTest, CompressDbReplacesTheFileInPlaceAndKeepsThePassword)
{
    const QString file = path(QStringLiteral("Surtavel.mdb"));
    {
        auto d = Database::open(file, Database::OpenMode::CreateIfMissing);
        d.execScript(QStringLiteral("CREATE TABLE t (id INTEGER, pad TEXT)"));
        // 400 rows of 500 characters make about 200,000 characters, of which the DELETE leaves 10
        // rows. SQLite keeps the freed pages in the file, so the size drops only through
        // compaction.
        for (int i = 0; i < 400; ++i)
            d.run(QStringLiteral("INSERT INTO t VALUES (?, ?)"), i, QString(500, QLatin1Char('x')));
        d.execScript(QStringLiteral("DELETE FROM t WHERE id >= 10"));
        // The copy keeps the store revision: its values stay in the units they were written in.
        setStoreRevision(d, 7);
    }
    // A stale copy of an earlier run must not stop the compaction.
    QFile stale(path(QStringLiteral("Surtavel_Compress.mdb")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();

    // The hourglass shows while the file is compacted and goes when it is done.
    struct CursorHost : HeadlessUiHost {
        // Keeps the calls in order, so the comparison with {true, false} also catches a cursor
        // that is set twice or never reset.
        QList<bool> busy;
        void setBusyCursor(bool on) override { busy << on; }
    } host;
    // The host is registered by pointer and lives on this stack, so it must be unregistered before
    // the test returns.
    setUiHost(&host);
    const qint64 before = QFileInfo(file).size();
    // DbFailure converts to true when something went wrong; false here means the compaction
    // succeeded.
    EXPECT_FALSE(CompressDB(file));
    setUiHost(nullptr);
    EXPECT_EQ(host.busy, (QList<bool>{true, false}));
    EXPECT_LT(QFileInfo(file).size(), before);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Surtavel_Compress.mdb"))));
    // Opening without an explicit key shows that the new file still has the default password.
    auto d = Database::open(file);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 10);
    EXPECT_EQ(storeRevisionOf(d), 7);
}

TEST_F(DatabaseTest, FailedCompressionLeavesTheOriginalUntouched)
{
    const QString file = path(QStringLiteral("broken.mdb"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'z'));
    f.close();
    const DbFailure failure = CompressDB(file);
    EXPECT_TRUE(failure);
    EXPECT_NE(failure.number, 0);
    EXPECT_EQ(QFileInfo(file).size(), 4096);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Surtavel_Compress.mdb"))));
}

TEST(ConfigKey, KonfigIdAndDateTexts)
{
    const QDateTime noon(QDate(2001, 12, 31), QTime(12, 0, 0));
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0, 0));
    // The id joins the model digit, the six-character number and the date text: 2, 123456 and
    // 31.12.2001 12:00:00 give the first id. Leading zeros stay, as in 000042, and RowWorkingCopy
    // fills the same six places with @. At midnight the time is left out, so the third id ends in
    // 05.03.2024.
    struct Case {
        int model;
        QString fabrik;
        QDateTime date;
        QString id;
    } cases[] = {
        {2, QStringLiteral("123456"), noon, QStringLiteral("212345631.12.2001 12:00:00")},
        {1, RowWorkingCopy, noon, QStringLiteral("1@@@@@@31.12.2001 12:00:00")},
        {3, QStringLiteral("000042"), midnight, QStringLiteral("300004205.03.2024")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KonfigId(c.model, c.fabrik, c.date), c.id);
        // The text without a time must parse back to midnight, or the third case would lose its
        // round trip.
        EXPECT_EQ(parseDateText(regionalDateText(c.date)), c.date);
    }
    EXPECT_EQ(SqlDateFormat(QStringLiteral("31.12.2001 12:00:00")), QStringLiteral("2001-12-31 12:00:00"));
    EXPECT_EQ(SqlDateFormat(QStringLiteral("2001/12/31 12:00:00")), QStringLiteral("2001-12-31 12:00:00"));
    EXPECT_EQ(modelName(3), QStringLiteral("Quintor"));
    // A number without a model gives a null or empty name, not an error.
    EXPECT_EQ(modelName(5), QString());
    EXPECT_EQ(modelName(0), QString());
}

namespace {

// The index a configuration's rows are found by, as the engine would use it for this table.
QString planFor(Database &d, const QString &schema, const QString &table)
{
    // Schema and table names cannot be bound as parameters, so they are quoted as identifiers. The
    // key may stay unbound because EXPLAIN QUERY PLAN only describes the query and does not run
    // it.
    auto st = d.prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1.%2 WHERE Konfig_ID = ?")
                            .arg(db::quotedIdentifier(schema), db::quotedIdentifier(table)));
    QString plan;
    // The last column holds the readable step, which names an INDEX when one is used and otherwise
    // reports a scan; callers search the joined text for that word.
    while (st.next())
        plan += st.value(st.columnCount() - 1).toString();
    return plan;
}

} // namespace

TEST_F(DatabaseTest, EveryAreaTableWithAKonfigIdGetsItsIndexOnce)
{
    auto d = Database::open(path(QStringLiteral("old.mdb")), Database::OpenMode::CreateIfMissing);
    // Tables of an older build, one this build does not know, and one without the key column.
    d.execScript(QStringLiteral("CREATE TABLE tblKon_Uhr (Konfig_ID TEXT, Fabrik_Nr TEXT);"
                                "CREATE TABLE tblKon_Unbekannt (Konfig_ID TEXT, x INTEGER);"
                                "CREATE TABLE tblKon_OhneSchluessel (x INTEGER);"
                                "CREATE TABLE tblKonfigurationen (Konfig_ID TEXT UNIQUE);"
                                "CREATE TABLE tblAdressen (Konfig_ID TEXT);"));
    d.attach(path(QStringLiteral("second.mdb")), QStringLiteral("second"), Database::AttachMode::Create);
    d.execScript(QStringLiteral("CREATE TABLE second.tblKon_Uhr (Konfig_ID TEXT)"));

    // The two are tblKon_Uhr and tblKon_Unbekannt. tblKon_OhneSchluessel has no Konfig_ID,
    // tblKonfigurationen already has an index through UNIQUE, and tblAdressen is left alone
    // although it has the column.
    EXPECT_EQ(ensureKonfigIdIndexes(d), 2);
    EXPECT_EQ(ensureKonfigIdIndexes(d), 0) << "a second run adds nothing";
    for (const char *table : {"tblKon_Uhr", "tblKon_Unbekannt"})
        EXPECT_TRUE(
            planFor(d, QStringLiteral("main"), QString::fromLatin1(table)).contains(QStringLiteral("INDEX")))
            << table;
    EXPECT_FALSE(
        planFor(d, QStringLiteral("main"), QStringLiteral("tblAdressen")).contains(QStringLiteral("INDEX")));
    EXPECT_FALSE(
        planFor(d, QStringLiteral("second"), QStringLiteral("tblKon_Uhr")).contains(QStringLiteral("INDEX")))
        << "only the schema asked for";
    EXPECT_EQ(ensureKonfigIdIndexes(d, QStringLiteral("second")), 1);
    EXPECT_TRUE(
        planFor(d, QStringLiteral("second"), QStringLiteral("tblKon_Uhr")).contains(QStringLiteral("INDEX")));
}

TEST(ShippedTemplates, IndexEveryAreaTableOnKonfigId)
{
    for (const QString &file : {test::templatePath(), test::transferTemplatePath()}) {
        SCOPED_TRACE(file.toStdString());
        auto d = Database::open(file);
        // A table missing from a template fails here as well, because preparing the plan query
        // throws for it.
        for (const auto &area : areaTables())
            EXPECT_TRUE(planFor(d, QStringLiteral("main"), area.table).contains(QStringLiteral("INDEX")))
                << area.table.toStdString();
    }
}

// A long statement of a connection that watches a stop flag ends with an error once the flag is set
// (the start-up's check ahead of the chooser ends so when its verdict is no longer wanted).
TEST_F(DatabaseTest, AStatementEndsOnceTheWatchedStopFlagIsSet)
{
    auto d = create(QStringLiteral("a.mdb"));
    // The recursion yields the numbers 1 to 100000, so the count is 100000 and the statement runs
    // long enough for the flag to be looked at on the way.
    const QString counting = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                            "WHERE i < 100000) SELECT count(*) FROM n");
    // The connection keeps only a pointer to the flag. As stop is declared after d it is destroyed
    // first, so the watch has to be ended before the test returns.
    std::atomic<bool> stop{false};
    d.stopWhen(&stop);
    EXPECT_EQ(d.scalar(counting).toInt(), 100000);
    stop = true;
    EXPECT_THROW(d.scalar(counting), DbError);
    d.stopWhen(nullptr);
    // The flag is still true at this point, so the full count can only come from the removed
    // watch.
    EXPECT_EQ(d.scalar(counting).toInt(), 100000) << "the watch has ended";
}
