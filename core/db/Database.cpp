#include "core/db/Database.h"

#include "core/Texts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <atomic>

namespace sv::db {

QByteArray databasePassword()
{
    return QByteArrayLiteral("Quelmart_Dov31");
}

DbError::DbError(Kind kind, const QString &message, int engineCode)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_code(engineCode)
{
}

namespace {

std::atomic<int> keyingCount{0};

// Every file the program creates carries this salt in its first 16 bytes, where the engine keeps a
// file's salt. The engine derives a file's key from the password and that salt (PBKDF2-HMAC-SHA1,
// 64 000 rounds), some 26 ms of processor time on every open; for this salt the key is derived here
// ahead, and a file that carries it is keyed with it directly. The file is an ordinary keyed file:
// the password alone opens it, and a file with another salt (made by an older build, or by the
// engine's own tools) is keyed with the password as before.
constexpr char kProgramSaltHex[] = "829600beb4406a5101e0d6f0c88df3ca";
constexpr char kProgramKeyHex[] = "8a9852924f90ea8a29fbd3c707ccdb9c5a82587f7d532cd5900b4b4908ddc075";

// The result of a pragma that answers one text, on a connection that needs no key.
QByteArray pragmaText(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *st = nullptr;
    QByteArray text;
    if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        text = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return text;
}

// The key above holds only for an engine that derives keys as it was made: version 3 with its
// default of 64 000 rounds. With any other engine every file is keyed with the password, so that a
// file made there opens with the password too.
bool programKeyApplies()
{
    static const bool applies = [] {
        sqlite3 *probe = nullptr;
        bool ok = false;
        if (sqlite3_open_v2(":memory:", &probe, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            ok = pragmaText(probe, "PRAGMA cipher_version").startsWith("3.") &&
                 pragmaText(probe, "PRAGMA cipher_default_kdf_iter") == "64000";
        sqlite3_close(probe);
        return ok;
    }();
    return applies;
}

// What the engine is keyed with for the file at path: the pre-derived key with the program's salt
// for a new file or one that carries the salt, otherwise the key as given.
QByteArray engineKey(const QString &path, const QByteArray &key)
{
    if (key != databasePassword() || !programKeyApplies())
        return key;
    QFile file(path);
    bool carriesSalt = !file.exists() || file.size() == 0;
    if (!carriesSalt && file.open(QIODevice::ReadOnly))
        carriesSalt = file.read(16) == programDatabaseSalt();
    if (!carriesSalt)
        return key;
    return QByteArrayLiteral("x'") + kProgramKeyHex + kProgramSaltHex + '\'';
}

DbError::Kind kindFromCode(int rc, const QString &msg)
{
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DbError::Kind::NotADatabase;
    case SQLITE_CONSTRAINT:
        return DbError::Kind::Constraint;
    case SQLITE_FULL:
        return DbError::Kind::Full;
    case SQLITE_CANTOPEN:
        return DbError::Kind::Open;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError::Kind::Busy;
    default:
        break;
    }
    if (msg.startsWith(QLatin1String("no such table")))
        return DbError::Kind::MissingTable;
    return DbError::Kind::Sql;
}

DbError errorFrom(sqlite3 *db, int rc, const QString &context)
{
    const QString engineMsg =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const auto kind = kindFromCode(rc, engineMsg);
    QString text;
    switch (kind) {
    case DbError::Kind::NotADatabase:
        text = textFor(
            QStringLiteral("Die Datei ist keine Surtavel-Datenbank, ist beschädigt oder hat ein anderes "
                           "Passwort."),
            QStringLiteral("The file is not a Surtavel database, is damaged, or has another password."));
        break;
    case DbError::Kind::Full:
        text = textFor(QStringLiteral("Der Datenträger ist voll; es wurde nichts geschrieben."),
                       QStringLiteral("The disk is full; nothing was written."));
        break;
    case DbError::Kind::Busy:
        text = textFor(QStringLiteral("Die Datenbank ist von einem anderen Programm gesperrt."),
                       QStringLiteral("The database is locked by another program."));
        break;
    default:
        text = engineMsg;
        break;
    }
    if (!context.isEmpty())
        text += QStringLiteral(" (") + context + QLatin1Char(')');
    return DbError(kind, text, rc);
}

const QString kIsoFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

QByteArray programDatabaseSalt()
{
    return QByteArray::fromHex(kProgramSaltHex);
}

ColumnKind columnKindFromDeclaredType(const QString &declaredType)
{
    const QString t = declaredType.toUpper();
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return ColumnKind::Date;
    if (t.contains(QLatin1String("BOOL")) || t == QLatin1String("BIT") || t.contains(QLatin1String("YESNO")))
        return ColumnKind::Boolean;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) ||
        t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("MEMO")))
        return ColumnKind::Text;
    return ColumnKind::Number;
}

QString quotedIdentifier(const QString &name)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!valid.match(name).hasMatch())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Invalid name in SQL: %1").arg(name));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// ---------------------------------------------------------------- Statement

Statement::Statement(sqlite3 *db, sqlite3_stmt *stmt, QString sql)
    : m_db(db), m_stmt(stmt), m_sql(std::move(sql))
{
}

Statement::Statement(Statement &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_sql(std::move(other.m_sql))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_sql = std::move(other.m_sql);
    }
    return *this;
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw errorFrom(m_db, rc, QString());
}

Statement &Statement::bind(int position, const QVariant &value)
{
    if (!m_stmt)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Statement is not prepared"));
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, position, value.toBool() ? -1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::SChar:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
            break;
        case QMetaType::QDateTime: {
            const QByteArray text = value.toDateTime().toString(kIsoFormat).toUtf8();
            rc = sqlite3_bind_text(m_stmt, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    check(rc);
    return *this;
}

bool Statement::next()
{
    if (!m_stmt)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Statement is not prepared"));
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The step's own code is generic; reset yields the specific one (constraint, full, ...).
    const int detailed = sqlite3_reset(m_stmt);
    throw errorFrom(m_db, detailed != SQLITE_OK ? detailed : rc, QString());
}

void Statement::exec()
{
    while (next()) {
    }
}

void Statement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int column) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, column)) : QString();
}

QVariant Statement::value(int column) const
{
    if (!m_stmt)
        return {};
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return {};
    }
}

// ---------------------------------------------------------------- Database

Database::Database(Database &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_serial(std::exchange(other.m_serial, 0)),
      m_path(std::move(other.m_path)), m_cached(std::move(other.m_cached))
{
    other.m_cached.clear();
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_serial = std::exchange(other.m_serial, 0);
        m_path = std::move(other.m_path);
        m_cached = std::move(other.m_cached);
        other.m_cached.clear();
    }
    return *this;
}

Database::~Database()
{
    close();
}

void Database::close()
{
    // Kept statements first: a connection closes for good only when none is left.
    m_cached.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_serial = 0;
    }
}

Database Database::open(const QString &path, OpenMode mode, const QByteArray &key)
{
    const QFileInfo info(path);
    if (mode == OpenMode::ExistingOnly) {
        if (!info.exists() || info.isDir())
            throw DbError(DbError::Kind::Open,
                          QStringLiteral("The database file %1 does not exist.").arg(path));
        // The engine would treat an empty file as a new, empty database and hide the damage.
        if (info.size() == 0)
            throw DbError(DbError::Kind::NotADatabase,
                          QStringLiteral("The file %1 is empty: it is not a Surtavel database.").arg(path));
    }

    Database db;
    db.m_path = path;
    // CREATE is always allowed at engine level so that ATTACH can make export targets; a missing
    // main file was refused above.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db.m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        DbError err = errorFrom(db.m_db, rc, path);
        throw DbError(DbError::Kind::Open,
                      QStringLiteral("Cannot open the database %1: %2").arg(path, err.message()), rc);
    }
    // Before the first read: the key is proved by reading the catalogue, and a file that another
    // program holds locked for a moment must wait for it, not pass for a wrong password or damage.
    sqlite3_busy_timeout(db.m_db, BusyTimeoutMs);
    const QByteArray material = engineKey(path, key);
    rc = sqlite3_key(db.m_db, material.constData(), int(material.size()));
    ++keyingCount;
    if (rc != SQLITE_OK)
        throw errorFrom(db.m_db, rc, path);
    rc = sqlite3_exec(db.m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const auto err = errorFrom(db.m_db, rc, QString());
        throw DbError(err.kind(), QStringLiteral("%1: %2").arg(path, err.message()), rc);
    }
    sqlite3_extended_result_codes(db.m_db, 0);
    static std::atomic<quint64> opened{0};
    db.m_serial = ++opened;
    return db;
}

void Database::checkIntegrity(const QString &schema)
{
    QString verdict;
    try {
        auto st = prepare(QStringLiteral("PRAGMA %1.quick_check").arg(quotedIdentifier(schema)));
        verdict = st.next() ? st.value(0).toString() : QString();
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::NotADatabase)
            throw;
    }
    if (verdict != QLatin1String("ok"))
        throw errorFrom(nullptr, SQLITE_CORRUPT, schema == QLatin1String("main") ? m_path : fileOf(schema));
}

QString Database::fileOf(const QString &schema)
{
    auto st = prepare(QStringLiteral("PRAGMA database_list"));
    while (st.next())
        if (st.value(1).toString().compare(schema, Qt::CaseInsensitive) == 0)
            return st.value(2).toString();
    return {};
}

void Database::stopWhen(const std::atomic<bool> *stop)
{
    if (!m_db)
        return;
    if (!stop) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        return;
    }
    const auto asked = [](void *flag) {
        return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0;
    };
    sqlite3_progress_handler(m_db, 1000, asked, const_cast<std::atomic<bool> *>(stop));
}

int Database::keyings()
{
    return keyingCount.load();
}

void Database::execScript(const QString &sql)
{
    if (!m_db)
        throw DbError(DbError::Kind::Usage, QStringLiteral("The database is closed"));
    char *errmsg = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &errmsg);
    if (rc != SQLITE_OK) {
        const QString msg = errmsg ? QString::fromUtf8(errmsg) : QString();
        sqlite3_free(errmsg);
        const DbError::Kind kind = kindFromCode(rc, msg);
        // A file locked by another program, a full disk or a damaged file is worded as a statement's
        // failure is (a save's transaction begins here).
        if (kind == DbError::Kind::Busy || kind == DbError::Kind::Full || kind == DbError::Kind::NotADatabase)
            throw errorFrom(m_db, rc, QString());
        throw DbError(kind, msg, rc);
    }
}

Statement Database::prepare(const QString &sql)
{
    if (!m_db)
        throw DbError(DbError::Kind::Usage, QStringLiteral("The database is closed"));
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw errorFrom(m_db, rc, QString());
    }
    return Statement(m_db, stmt, sql);
}

Statement &Database::cached(const QString &sql)
{
    auto it = m_cached.find(sql);
    if (it == m_cached.end())
        it = m_cached.emplace(sql, prepare(sql)).first;
    it->second.reset();
    return it->second;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

Database::DataStamp Database::dataStamp() const
{
    DataStamp stamp{m_serial, m_db ? sqlite3_total_changes(m_db) : 0, {}};
    // The change counter's bytes as the file holds them, read past the engine's locks: a commit of
    // any connection rewrites the first page (encrypted anew), so they differ after one. A read
    // that meets a commit half done sees the state before it, as a reader just before would.
    sqlite3_file *file = nullptr;
    if (m_db && sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
        file->pMethods) {
        char bytes[16] = {};
        if (file->pMethods->xRead(file, bytes, int(sizeof bytes), 24) == SQLITE_OK)
            stamp.fileCounter = QByteArray(bytes, int(sizeof bytes));
    }
    return stamp;
}

bool Database::hasTable(const QString &table, const QString &schema)
{
    auto st = prepare(
        QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE")
            .arg(quotedIdentifier(schema)));
    st.bind(1, table);
    return st.next();
}

void Database::ensureTable(const QString &table, const QString &columnDefinitions, const QString &index,
                           const QString &indexed, const QString &schema)
{
    if (hasTable(table, schema))
        return;
    const QString qualified = quotedIdentifier(schema) + QLatin1Char('.');
    execScript(QStringLiteral("CREATE TABLE %1%2 (%3); CREATE INDEX %1%4 ON %2 (%5)")
                   .arg(qualified, table, columnDefinitions, index, indexed));
}

bool Database::hasColumn(const QString &table, const QString &column, const QString &schema)
{
    auto st = prepare(
        QStringLiteral("PRAGMA %1.table_info(%2)").arg(quotedIdentifier(schema), quotedIdentifier(table)));
    while (st.next())
        if (st.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList Database::tables(const QString &schema)
{
    auto st = prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT "
                                     "LIKE 'sqlite_%' ORDER BY name")
                          .arg(quotedIdentifier(schema)));
    QStringList names;
    while (st.next())
        names << st.value(0).toString();
    return names;
}

std::vector<ColumnInfo> Database::columns(const QString &table, const QString &schema)
{
    if (!hasTable(table, schema))
        throw DbError(DbError::Kind::MissingTable, QStringLiteral("no such table: %1").arg(table));
    auto st = prepare(
        QStringLiteral("PRAGMA %1.table_info(%2)").arg(quotedIdentifier(schema), quotedIdentifier(table)));
    std::vector<ColumnInfo> result;
    while (st.next()) {
        ColumnInfo c;
        c.name = st.value(1).toString();
        c.declaredType = st.value(2).toString();
        c.kind = columnKindFromDeclaredType(c.declaredType);
        result.push_back(c);
    }
    return result;
}

void Database::attach(const QString &path, const QString &alias, AttachMode mode, const QByteArray &key)
{
    const QFileInfo info(path);
    if (mode == AttachMode::ExistingOnly && (!info.exists() || info.isDir() || info.size() == 0))
        throw DbError(DbError::Kind::Open,
                      QStringLiteral("The database file %1 does not exist or is empty.").arg(path));
    auto st = prepare(QStringLiteral("ATTACH DATABASE ?1 AS %1 KEY ?2").arg(quotedIdentifier(alias)));
    st.bind(1, path);
    st.bind(2, QString::fromLatin1(engineKey(path, key)));
    ++keyingCount;
    st.exec();
    // Prove the key now, as open() does, so a foreign file fails here.
    try {
        prepare(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(quotedIdentifier(alias))).exec();
    } catch (const DbError &e) {
        try {
            detach(alias);
        } catch (const DbError &) {
        }
        throw DbError(e.kind(), QStringLiteral("%1: %2").arg(path, e.message()), e.engineCode());
    }
}

void Database::detach(const QString &alias)
{
    prepare(QStringLiteral("DETACH DATABASE %1").arg(quotedIdentifier(alias))).exec();
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.execScript(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_db.execScript(QStringLiteral("ROLLBACK"));
        } catch (const DbError &) {
            // Nothing more can be done; the engine rolls back on its own when the statement failed.
        }
    }
}

void Transaction::commit()
{
    m_db.execScript(QStringLiteral("COMMIT"));
    m_open = false;
}

NoBusyWait::NoBusyWait(Database &db) : m_db(db)
{
    if (m_db.handle())
        sqlite3_busy_timeout(m_db.handle(), 0);
}

NoBusyWait::~NoBusyWait()
{
    if (m_db.handle())
        sqlite3_busy_timeout(m_db.handle(), Database::BusyTimeoutMs);
}

ReadLock::ReadLock(Database &db) : m_db(db)
{
    if (!m_db.handle() || sqlite3_get_autocommit(m_db.handle()) == 0)
        return;
    m_db.execScript(QStringLiteral("BEGIN"));
    m_began = true;
    try {
        // A deferred transaction takes the lock at its first read.
        m_db.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master")).next();
    } catch (const DbError &e) {
        try {
            m_db.execScript(QStringLiteral("ROLLBACK"));
        } catch (const DbError &) {
        }
        m_began = false;
        throw DbError(e.kind(),
                      QStringLiteral("%1 (%2)").arg(e.message(), QDir::toNativeSeparators(m_db.path())),
                      e.engineCode());
    }
}

ReadLock::~ReadLock()
{
    if (!m_began)
        return;
    // Ends the read. The holder only reads under the lock, so a failing end loses nothing.
    try {
        m_db.execScript(QStringLiteral("COMMIT"));
    } catch (const DbError &) {
        try {
            m_db.execScript(QStringLiteral("ROLLBACK"));
        } catch (const DbError &) {
        }
    }
}

} // namespace sv::db
