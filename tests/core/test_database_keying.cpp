// How files are keyed: every file the program makes carries the program's salt and opens with the
// password alone, through the engine itself; files keyed with the password by the engine (an older
// build's, the engine's own tools') keep opening, and stay openable with the password after the
// program wrote to them.
#include "core/ConfigDatabase.h"
#include "core/db/Database.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>

#include <gtest/gtest.h>

using namespace sv;
using db::Database;
using db::DbError;

namespace {

QByteArray firstBytes(const QString &path, int count = 16)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(count) : QByteArray();
}

// A connection of the engine alone, keyed with the given text as the engine takes it (a password, or
// "x'...'" raw key material): nothing of the program's database layer is involved.
class EngineConnection {
public:
    EngineConnection(const QString &path, const QByteArray &key)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr);
        sqlite3_key(m_db, key.constData(), int(key.size()));
    }
    ~EngineConnection() { sqlite3_close(m_db); }
    EngineConnection(const EngineConnection &) = delete;
    EngineConnection &operator=(const EngineConnection &) = delete;

    // True when the statements ran; the first column of the last row lands in result.
    bool run(const char *sql, QString *result = nullptr)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            return false;
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (result)
                *result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3 *m_db = nullptr;
};

// The value the table t of the file holds, read through the engine keyed with the password alone; an
// empty text when it cannot be read.
QString readWithPasswordAlone(const QString &path)
{
    EngineConnection engine(path, db::databasePassword());
    QString value;
    return engine.run("SELECT v FROM t ORDER BY rowid DESC LIMIT 1", &value) ? value : QString();
}

class DatabaseKeyingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

    // A file the engine keyed with the password from a salt of its own choosing, as an older build of
    // the program (or the engine's command-line tool) made it.
    QString passwordKeyedFile(const QString &name, const char *value)
    {
        const QString file = path(name);
        EngineConnection engine(file, db::databasePassword());
        EXPECT_TRUE(engine.run("CREATE TABLE t (v TEXT)"));
        EXPECT_TRUE(engine.run(QByteArray("INSERT INTO t VALUES ('") + value + "')"));
        return file;
    }
};

} // namespace

TEST_F(DatabaseKeyingTest, EveryWayTheProgramMakesAFileGivesTheSaltAndThePasswordAloneOpensIt)
{
    struct Case {
        const char *how;
        std::function<QString()> make; // returns the file made, holding t with the value "made"
    };
    const Case cases[] = {
        {"opened with create",
         [&] {
             const QString file = path(QStringLiteral("created.mdb"));
             auto d = Database::open(file, Database::OpenMode::CreateIfMissing);
             d.execScript(QStringLiteral("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('made')"));
             return file;
         }},
        {"attached with create (an export target)",
         [&] {
             const QString file = path(QStringLiteral("attached.mdb"));
             auto d = Database::open(path(QStringLiteral("host.mdb")), Database::OpenMode::CreateIfMissing);
             d.attach(file, QStringLiteral("target"), Database::AttachMode::Create);
             d.execScript(
                 QStringLiteral("CREATE TABLE target.t (v TEXT); INSERT INTO target.t VALUES ('made')"));
             return file;
         }},
        {"compacted from a file an older build made",
         [&] {
             const QString file = passwordKeyedFile(QStringLiteral("older.mdb"), "made");
             EXPECT_FALSE(CompressDB(file));
             return file;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        const QString file = c.make();
        EXPECT_EQ(firstBytes(file), db::programDatabaseSalt());
        EXPECT_EQ(readWithPasswordAlone(file), QStringLiteral("made"));
        EXPECT_EQ(Database::open(file).scalar(QStringLiteral("SELECT v FROM t")).toString(),
                  QStringLiteral("made"));
    }
}

TEST_F(DatabaseKeyingTest, TheShippedTemplatesCarryTheSaltAndOpenWithThePasswordAlone)
{
    for (const QString &file : {test::templatePath(), test::transferTemplatePath()}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(firstBytes(file), db::programDatabaseSalt());
        EngineConnection engine(file, db::databasePassword());
        QString tables;
        ASSERT_TRUE(
            engine.run("SELECT count(*) FROM sqlite_master WHERE name = 'tblKonfigurationen'", &tables));
        EXPECT_EQ(tables, QStringLiteral("1"));
    }
}

TEST_F(DatabaseKeyingTest, AFileKeyedWithThePasswordByTheEngineOpensAttachesAndStaysOpenableByPassword)
{
    const QString older = passwordKeyedFile(QStringLiteral("older.mdb"), "old");
    ASSERT_NE(firstBytes(older), db::programDatabaseSalt());
    const QByteArray salt = firstBytes(older);

    {
        auto d = Database::open(older);
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT v FROM t")).toString(), QStringLiteral("old"));
        d.run(QStringLiteral("INSERT INTO t VALUES (?)"), QStringLiteral("written by the program"));
    }
    {
        auto host = Database::open(path(QStringLiteral("host.mdb")), Database::OpenMode::CreateIfMissing);
        host.attach(older, QStringLiteral("older"));
        EXPECT_EQ(host.scalar(QStringLiteral("SELECT count(*) FROM older.t")).toInt(), 2);
        host.run(QStringLiteral("INSERT INTO older.t VALUES (?)"), QStringLiteral("through an attachment"));
    }
    // The file keeps its own salt, and the password alone still opens it.
    EXPECT_EQ(firstBytes(older), salt);
    EXPECT_EQ(readWithPasswordAlone(older), QStringLiteral("through an attachment"));
}

TEST_F(DatabaseKeyingTest, AFileWithTheSaltButAnotherKeyIsRefusedLikeAnyFileOfAnotherPassword)
{
    // The salt in place, the key derived from another password.
    const QString file = path(QStringLiteral("other.mdb"));
    {
        EngineConnection engine(file, QByteArrayLiteral("x'") + QByteArray(64, 'a') +
                                          db::programDatabaseSalt().toHex() + QByteArrayLiteral("'"));
        ASSERT_TRUE(engine.run("CREATE TABLE t (v TEXT)"));
    }
    ASSERT_EQ(firstBytes(file), db::programDatabaseSalt());
    try {
        Database::open(file);
        ADD_FAILURE() << "a file of another key was opened";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NotADatabase);
    }
    auto host = Database::open(path(QStringLiteral("host.mdb")), Database::OpenMode::CreateIfMissing);
    try {
        host.attach(file, QStringLiteral("other"));
        ADD_FAILURE() << "a file of another key was attached";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NotADatabase);
    }
}
