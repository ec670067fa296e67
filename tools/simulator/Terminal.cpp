#include "tools/simulator/Terminal.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <vector>

namespace sv::sim {

namespace {

// Serial libraries keep a lock file beside a port while they hold it open ("LCK..pts_7" for
// /dev/pts/7, in one of the usual lock folders) and release it only after the port is closed. The
// terminal's number is free again once its last descriptor is closed: a process paused between
// the two still locks a number the system may hand us next, and whoever opens our terminal then
// is refused. A lock whose owner has ended is stale; the opener removes it itself.
bool lockedByALiveProcess(const char *devicePath)
{
    QString name = QString::fromLocal8Bit(devicePath);
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    static const char *const folders[] = {"/var/lock",       "/run/lock", "/var/spool/locks",
                                          "/var/spool/uucp", "/tmp",      "/var/tmp"};
    for (const char *folder : folders) {
        QFile lock(QString::fromLatin1(folder) + QLatin1String("/LCK..") + name);
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const qint64 pid = QString::fromLatin1(lock.readLine().trimmed()).toLongLong(&ok);
        if (ok && pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
            return true;
    }
    return false;
}

// A new terminal pair: its master (non-blocking) and the serial side's path, or -1.
int openMaster(char (&name)[PATH_MAX])
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return -1;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return -1;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    return master;
}

} // namespace

int openTerminal(QString &path)
{
    // The pairs held while passing over a locked number make the system hand out the next one. A
    // few tries are enough; the last is taken whatever its lock says.
    constexpr int kTries = 8;
    char name[PATH_MAX] = {};
    std::vector<int> passedOver;
    int master = openMaster(name);
    while (master >= 0 && int(passedOver.size()) + 1 < kTries && lockedByALiveProcess(name)) {
        passedOver.push_back(master);
        master = openMaster(name);
    }
    for (const int fd : passedOver)
        ::close(fd);
    if (master >= 0)
        path = QString::fromLocal8Bit(name);
    return master;
}

} // namespace sv::sim
