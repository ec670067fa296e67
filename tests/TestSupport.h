// Small helpers shared by the tests: where the built templates are, and a fresh copy of one in a
// temporary folder.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

// Readable failure output for Qt strings.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace sv::test {

inline QString resourcesDir()
{
    return QStringLiteral(SURTAVEL_RUNTIME_DIR "/Resources");
}
inline QString templatePath()
{
    return resourcesDir() + QStringLiteral("/Surtavel.mdb");
}
inline QString transferTemplatePath()
{
    return resourcesDir() + QStringLiteral("/Transfer_Surtavel.mdb");
}

// Copies a template into the folder under the given name and returns its path.
inline QString copyTemplate(const QTemporaryDir &dir, const QString &name = QStringLiteral("Surtavel.mdb"),
                            const QString &source = templatePath())
{
    const QString target = QDir(dir.path()).filePath(name);
    QFile::remove(target);
    QFile::copy(source, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// The time this thread slept since the clock started: the wall clock less what the thread ran and what
// it stood ready to run, waiting for a processor (the kernel's schedstat of the thread). A thread that
// waits for an answer, a timer or the line sleeps; on a busy machine it also waits for a processor,
// which is the machine's load, not the program's waiting. A test that says "the program does not wait
// for its time-out" measures this. Where the kernel does not tell, it is the wall clock.
class SleepClock {
public:
    SleepClock() { restart(); }
    void restart()
    {
        m_busyNs = busyNs();
        m_wall.start();
    }
    qint64 sleptMs() const { return m_wall.elapsed() - (busyNs() - m_busyNs) / 1000000; }

private:
    // Nanoseconds this thread has run and stood on a run queue.
    static qint64 busyNs()
    {
        QFile file(QStringLiteral("/proc/thread-self/schedstat"));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = file.readAll().simplified().split(' ');
        return fields.size() < 2 ? 0 : fields[0].toLongLong() + fields[1].toLongLong();
    }
    qint64 m_busyNs = 0;
    QElapsedTimer m_wall;
};

// How long a test waits for a child process (the simulator program) to start, to print what it was
// asked or to end, before it gives up on it: only a hang ends there. A busy machine takes seconds to
// start a program.
constexpr int kChildDeadlineMs = 60000;

// Lets the event loop run until `done` holds, and then once more, so work queued together with what
// was awaited runs too; false when it did not come. The deadline only ends a test that would hang:
// nothing here waits for a time.
template <typename Done> bool processEventsUntil(Done done, int deadlineMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > deadlineMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
    return true;
}

} // namespace sv::test

// The progress a transfer left on the window host. On the serial line every extra pass of the wait for
// a value's acknowledgement steps the bar and raises its maximum by one (a busy machine makes more of
// them), so there the expected figure is a lower bound.
#define EXPECT_PROGRESS_MAXIMUM(host, expected)                                                              \
    do {                                                                                                     \
        if (sv::state().gintComPort != 0)                                                                    \
            EXPECT_GE((host).progressMaximum(), (expected));                                                 \
        else                                                                                                 \
            EXPECT_EQ((host).progressMaximum(), (expected));                                                 \
    } while (0)
#define EXPECT_PROGRESS_VALUE(host, expected)                                                                \
    do {                                                                                                     \
        if (sv::state().gintComPort != 0)                                                                    \
            EXPECT_GE((host).progressValue(), (expected));                                                   \
        else                                                                                                 \
            EXPECT_EQ((host).progressValue(), (expected));                                                   \
    } while (0)
