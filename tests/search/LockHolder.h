// Another program that holds the program's database (or another file of ours, the replica) locked
// while the object lives (tests/fault/lock_holder): write (it writes itself, others still read) or
// exclusive (no one reads).
#pragma once

#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "tests/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

namespace sv::test {

class LockHolder {
public:
    // database: the file it locks (empty: the program's database).
    explicit LockHolder(const char *mode, const QString &database = {})
    {
        m_process.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/lock_holder"),
            {QString::fromLatin1(mode), database.isEmpty() ? SettingsStore::value(key::DB_Path) : database});
        m_locked = m_process.waitForStarted(kChildDeadlineMs) &&
                   QTest::qWaitFor(
                       [this] {
                           m_process.waitForReadyRead(50);
                           return m_process.readAllStandardOutput().contains("locked");
                       },
                       kChildDeadlineMs);
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;
    bool locked() const { return m_locked; }
    // The other program lets go and ends.
    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kChildDeadlineMs)) {
            m_process.kill();
            m_process.waitForFinished(kChildDeadlineMs);
        }
        m_locked = false;
    }

private:
    QProcess m_process;
    bool m_locked = false;
};

} // namespace sv::test
