// Files that cannot serve as one of the program's databases, one kind each: the start-up, the import
// of a transfer file and the import from a previous version's database must each name such a file
// once and never change it.
#pragma once

#include "core/db/Database.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sv::test {

enum class BadFile {
    Random,        // bytes that are no database at all
    ZeroedPage,    // the template with one page in the middle overwritten by zeros
    Truncated,     // the template cut off in the middle of a page
    Empty,         // a file of no bytes
    ForeignSchema, // a database with our key but another program's tables
    OtherPassword, // a database of our tables keyed with another password
};

inline std::string badFileName(BadFile kind)
{
    switch (kind) {
    case BadFile::Random:
        return "Random";
    case BadFile::ZeroedPage:
        return "ZeroedPage";
    case BadFile::Truncated:
        return "Truncated";
    case BadFile::Empty:
        return "Empty";
    case BadFile::ForeignSchema:
        return "ForeignSchema";
    case BadFile::OtherPassword:
        return "OtherPassword";
    }
    return "?";
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites one page in the middle of a database file with zeros.
inline void zeroPageInTheMiddle(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.seek(f.size() / 2 / 1024 * 1024);
    f.write(QByteArray(1024, '\0'));
}

inline QString makeBadFile(const QString &path, BadFile kind)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const auto templateCopy = [&path] {
        QFile::copy(templatePath(), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    };
    switch (kind) {
    case BadFile::Random: {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, 'x'));
        break;
    }
    case BadFile::ZeroedPage:
        templateCopy();
        zeroPageInTheMiddle(path);
        break;
    case BadFile::Truncated:
        templateCopy();
        QFile(path).resize(QFileInfo(path).size() / 2 + 100);
        break;
    case BadFile::Empty:
        QFile(path).open(QIODevice::WriteOnly);
        break;
    case BadFile::ForeignSchema: {
        auto db = db::Database::open(path, db::Database::OpenMode::CreateIfMissing);
        db.execScript(QStringLiteral("CREATE TABLE Kunden (Name TEXT); INSERT INTO Kunden VALUES ('x');"));
        break;
    }
    case BadFile::OtherPassword: {
        auto db = db::Database::open(path, db::Database::OpenMode::CreateIfMissing, "another one");
        db.execScript(
            QStringLiteral("CREATE TABLE tblSettings (x TEXT); INSERT INTO tblSettings VALUES ('x');"
                           "CREATE TABLE tblKonfigurationen (Konfig_ID TEXT);"));
        break;
    }
    }
    return path;
}

// Another program holding a sound database locked: a second connection to the same file inside an
// exclusive transaction, until release() or the end of the scope. Every read of the program's own
// connection then waits its busy time-out and fails.
class HeldLocked {
public:
    explicit HeldLocked(const QString &path) : m_holder(db::Database::open(path))
    {
        m_holder.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    HeldLocked(const HeldLocked &) = delete;
    HeldLocked &operator=(const HeldLocked &) = delete;
    ~HeldLocked() { release(); }
    void release()
    {
        if (!m_holder.isOpen())
            return;
        m_holder.execScript(QStringLiteral("ROLLBACK"));
        m_holder.close();
    }

private:
    db::Database m_holder;
};

} // namespace sv::test
