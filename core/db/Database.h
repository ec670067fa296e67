// Thin RAII layer over the SQLCipher C API: keyed connection, prepared statements with bound
// values, transactions and the column catalogue of a table. Every failure becomes a DbError with a
// message a technician can act on; nothing here shows a window.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <atomic>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sv::db {

// The one password that protects every file of our schema (live, template, transfer, replica,
// backup and compacted copy).
QByteArray databasePassword();
// The salt of every file the program creates (the first 16 bytes of the file): a file that carries
// it is keyed without deriving the key from the password, and the password alone opens it all the same.
QByteArray programDatabaseSalt();

class DbError : public std::runtime_error {
public:
    enum class Kind {
        Open,         // the file could not be opened or created
        NotADatabase, // wrong password, a foreign or a damaged file
        MissingTable, // a table the statement names does not exist
        Constraint,   // a unique key or another constraint refused the change
        Full,         // the disk is full
        Busy,         // another connection or program holds the file locked past the busy time-out
        Sql,          // any other engine error
        Usage,        // the program used the layer wrongly (bad alias, statement after close)
    };
    DbError(Kind kind, const QString &message, int engineCode = 0);
    Kind kind() const { return m_kind; }
    int engineCode() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
    int m_code;
};

// How the program treats a column, from the type it was declared with.
enum class ColumnKind { Date, Boolean, Text, Number };

struct ColumnInfo {
    QString name;
    QString declaredType;
    ColumnKind kind = ColumnKind::Number;
};

ColumnKind columnKindFromDeclaredType(const QString &declaredType);

class Statement {
public:
    Statement() = default;
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    // 1-based position, as the engine counts. A null QVariant binds NULL; a bool binds -1 or 0;
    // a QDateTime binds our fixed ISO text.
    Statement &bind(int position, const QVariant &value);
    template <typename... Args> Statement &bindAll(const Args &...args)
    {
        int position = 1;
        (bind(position++, QVariant(args)), ...);
        return *this;
    }

    // Steps once; true while a row is available.
    bool next();
    // Runs the statement to its end, ignoring rows.
    void exec();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QVariant value(int column) const;

private:
    friend class Database;
    Statement(sqlite3 *db, sqlite3_stmt *stmt, QString sql);
    void check(int rc) const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
};

// Resets a kept statement (Database::cached) when the scope ends, however it ends: a stepped
// statement holds a read lock on the file, and a bound one would keep its values.
class ResetOnExit {
public:
    explicit ResetOnExit(Statement &st) : m_st(st) {}
    ~ResetOnExit() { m_st.reset(); }
    ResetOnExit(const ResetOnExit &) = delete;
    ResetOnExit &operator=(const ResetOnExit &) = delete;

private:
    Statement &m_st;
};

class Database {
public:
    enum class OpenMode { ExistingOnly, CreateIfMissing };

    Database() = default;
    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    ~Database();

    // How long a statement waits for a lock another connection or program holds on the file.
    static constexpr int BusyTimeoutMs = 2000;

    // Opens a keyed file and proves the key by reading the catalogue, so a wrong password or a
    // foreign file fails here and not at the first query. A file held locked past the busy time-out
    // fails with Kind::Busy.
    static Database open(const QString &path, OpenMode mode = OpenMode::ExistingOnly,
                         const QByteArray &key = databasePassword());

    // The engine's quick structural check of the whole file. Opening proves only the key and the
    // catalogue: a file with a damaged page opens and lists, and fails (or copies damage) later.
    // Throws a NotADatabase DbError naming the file when the check finds damage. `schema` checks
    // an attached file instead of the main one.
    void checkIntegrity(const QString &schema = QStringLiteral("main"));

    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    void close();

    // Runs one or more statements that take no values (schema scripts).
    void execScript(const QString &sql);
    Statement prepare(const QString &sql);
    // A statement prepared once and kept while this connection stays open, for a query that runs
    // very often. It is handed out reset, its values unbound; reset it again when done (a stepped
    // statement holds a read lock: ResetOnExit). close(), and another file moved into this object,
    // finalize it.
    Statement &cached(const QString &sql);

    template <typename... Args> void run(const QString &sql, const Args &...args)
    {
        auto st = prepare(sql);
        st.bindAll(args...);
        st.exec();
    }
    template <typename... Args> QVariant scalar(const QString &sql, const Args &...args)
    {
        auto st = prepare(sql);
        st.bindAll(args...);
        return st.next() ? st.value(0) : QVariant();
    }

    int changes() const;
    // What a cache of rows read on this connection compares to know it is still right: another
    // open (of any file), a row written on this connection or a commit of any other connection to
    // the file since gives another stamp. It costs one small read of the file, no transaction.
    struct DataStamp {
        quint64 connection = 0;
        qint64 changes = 0;
        QByteArray fileCounter;
        bool operator==(const DataStamp &) const = default;
    };
    DataStamp dataStamp() const;
    bool hasTable(const QString &table, const QString &schema = QStringLiteral("main"));
    // A table the program adds beside the template's (marks, parts of values), with the given column
    // definitions and the index `index` on `indexed`; nothing when it is there already.
    void ensureTable(const QString &table, const QString &columnDefinitions, const QString &index,
                     const QString &indexed, const QString &schema = QStringLiteral("main"));
    std::vector<ColumnInfo> columns(const QString &table, const QString &schema = QStringLiteral("main"));
    // Whether the table has the column (names compared without case); false when there is no table.
    bool hasColumn(const QString &table, const QString &column,
                   const QString &schema = QStringLiteral("main"));
    QStringList tables(const QString &schema = QStringLiteral("main"));

    // Reaches a second keyed file under an alias (letters, digits and '_' only); path and key are
    // bound values. With create set, a missing file is made (an export or compaction target).
    enum class AttachMode { ExistingOnly, Create };
    void attach(const QString &path, const QString &alias, AttachMode mode = AttachMode::ExistingOnly,
                const QByteArray &key = databasePassword());
    void detach(const QString &alias);
    // The file attached under `schema` ("main": this connection's own), empty when none is.
    QString fileOf(const QString &schema);

    // How often this process has keyed a file (opened or attached one): each costs a key
    // derivation, by far the largest part of an open, unless the file carries the program's salt.
    // Tests count with it that a file is keyed once.
    static int keyings();

    // From here on a running statement of this connection ends with an error as soon as *stop turns
    // true (the engine asks every thousand steps); nullptr ends the watch. stop must outlive it.
    void stopWhen(const std::atomic<bool> *stop);

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    quint64 m_serial = 0; // this open among all opens of the process
    QString m_path;
    std::map<QString, Statement> m_cached;
};

// Begins on construction, rolls back on destruction unless commit() ran.
class Transaction {
public:
    explicit Transaction(Database &db);
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    ~Transaction();
    void commit();

private:
    Database &m_db;
    bool m_open = true;
};

// For reads only. Holds the file's shared lock from construction to destruction: the reads in between
// see one state of the file, and no other connection or program commits a change meanwhile (its commit
// waits, or fails on its own busy time-out). A file another program holds locked fails here, after the
// busy time-out, with Kind::Busy and the file's name, before anything has been read. Inside a
// transaction the connection already holds the lock, and this does nothing.
class ReadLock {
public:
    explicit ReadLock(Database &db);
    ReadLock(const ReadLock &) = delete;
    ReadLock &operator=(const ReadLock &) = delete;
    ~ReadLock();

private:
    Database &m_db;
    bool m_began = false;
};

// While it lives, a statement of the connection that meets a lock another program holds fails at once
// (Kind::Busy) instead of waiting the busy time-out: for a read that has an answer of its own to fall
// back on and must not hold up what runs meanwhile.
class NoBusyWait {
public:
    explicit NoBusyWait(Database &db);
    NoBusyWait(const NoBusyWait &) = delete;
    NoBusyWait &operator=(const NoBusyWait &) = delete;
    ~NoBusyWait();

private:
    Database &m_db;
};

// Validates a schema or alias name that must stand in SQL text (identifiers cannot be bound).
QString quotedIdentifier(const QString &name);

} // namespace sv::db
