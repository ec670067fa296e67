// Whether the indicator's schedule went as the test meant it, judged from what actually happened on
// the line: the simulator logs when each answer left and how long after its frame it was meant to
// leave (tools/simulator/FrameLog.h), and SentBytes notes when the program handed each byte of its
// frames to the line. An answer meant to come within the time-out that left later than the time-out
// after its frame had gone was late as far as the program could tell: on a busy machine the
// simulator, or the program's read of the frame, can lose the margin before the program is judged.
// A test asserts what must hold under any timing always, and an exact outcome (this call succeeds,
// these frames and no other) only for a run whose schedule went as meant.
#pragma once

#include "core/link/Link.h"
#include "core/link/SerialLink.h"
#include "core/link/TcpLink.h"
#include "tools/simulator/FrameLog.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>

#include <iostream>
#include <string>
#include <utility>

namespace sv::test {

// The moments the program's line handed its bytes on (the device's bytesWritten). The program starts
// the clock of an answer once its frame's last byte has gone, so no earlier than the moment noted
// for that byte. The bytes are counted as the simulator counts the frames it takes from that line:
// watch the line before its first frame, or tell how many bytes the simulator has taken from it
// already (bytesTaken) while nothing is on the way.
class SentBytes {
public:
    SentBytes() = default;
    SentBytes(const SentBytes &) = delete;
    SentBytes &operator=(const SentBytes &) = delete;
    ~SentBytes()
    {
        QObject::disconnect(m_connection);
        QObject::disconnect(m_inConnection);
    }

    void watch(link::Link *line, qint64 alreadyOnLine = 0)
    {
        QObject::disconnect(m_connection);
        QObject::disconnect(m_inConnection);
        m_marks.clear();
        m_takenIn.clear();
        m_total = alreadyOnLine;
        QIODevice *device = nullptr;
        if (auto *tcp = qobject_cast<link::TcpLink *>(line))
            device = &tcp->socket();
        else if (auto *serial = qobject_cast<link::SerialLink *>(line))
            device = &serial->port();
        if (!device)
            return;
        m_connection = QObject::connect(device, &QIODevice::bytesWritten, [this](qint64 bytes) {
            m_total += bytes;
            m_marks.push_back({m_total, sim::monotonicUs()});
        });
        m_inConnection = QObject::connect(device, &QIODevice::readyRead,
                                          [this] { m_takenIn.push_back(sim::monotonicUs()); });
    }
    // When the first `count` bytes had gone (monotonic µs); -1 when they have not.
    qint64 sentAtUs(qint64 count) const
    {
        for (const auto &[total, atUs] : m_marks)
            if (total >= count)
                return atUs;
        return -1;
    }
    // The first moment at or after `atUs` at which the program's line took bytes in from the system
    // (monotonic µs); -1 when it has not since. Bytes the simulator began to hand to the line after
    // `atUs` can have reached the program no earlier.
    qint64 takenInAtUs(qint64 atUs) const
    {
        for (const qint64 at : m_takenIn)
            if (at >= atUs)
                return at;
        return -1;
    }

private:
    QList<std::pair<qint64, qint64>> m_marks; // bytes so far, when
    QList<qint64> m_takenIn;                  // when the line took bytes in
    qint64 m_total = 0;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_inConnection;
};

// The events of a log file the simulator program wrote (--log).
inline QList<sim::LogEvent> readSimulatorLog(const QString &path)
{
    QList<sim::LogEvent> events;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return events;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (const auto e = sim::parseLogLine(QString::fromUtf8(line)))
            events << *e;
    return events;
}

// The bytes of every frame the simulator has taken (dropped ones too).
inline qint64 bytesTaken(const QList<sim::LogEvent> &events)
{
    qint64 bytes = 0;
    for (const sim::LogEvent &e : events)
        if (e.kind != sim::LogEvent::Out)
            bytes += e.text.size();
    return bytes;
}

// The number of the last frame the simulator took (0: none yet).
inline int lastFrameNumber(const QList<sim::LogEvent> &events)
{
    for (auto it = events.crbegin(); it != events.crend(); ++it)
        if (it->kind != sim::LogEvent::Out)
            return it->frame;
    return 0;
}

// The text of the frame with that number.
inline QString frameText(const QList<sim::LogEvent> &events, int frame)
{
    for (const sim::LogEvent &e : events)
        if (e.kind != sim::LogEvent::Out && e.frame == frame)
            return e.text;
    return {};
}

struct PlayedSchedule {
    // The answers meant to come within the time-out that came later, as "what, meant, took".
    QStringList departures;
    bool asMeant() const { return departures.isEmpty(); }
    std::string text() const { return departures.join(QStringLiteral("; ")).toStdString(); }
};

// The time an answer has, as the program sees it.
struct Deadline {
    int timeOutMs;
    // How long after the time-out the program still takes an answer that has come by then: its last
    // look at the line after the time-out. 0 but for the simulator inside the test's own process, which
    // can answer only while the program runs its event loop: on the serial line the program looks for
    // a value's acknowledgement only every 101 ms (a wait the protocol prescribes, sleeping) and once
    // more after its time-out, so an acknowledgement due during its last wait leaves with that look.
    int graceMs = 0;
    // The answer must also have reached the program in time, not only have left the simulator: on a
    // busy machine the simulator can hand an answer to the line in time while the program, held up
    // itself, last looked at the line before it came and next only after its time-out.
    bool byArrival = false;
};

// Judges every answer to the frames numbered from firstFrame on that the simulator meant to send
// within the time-out of its frame: it was in time when it had been handed to the line before the
// program's clock, started when the frame's last byte had gone, reached the deadline. Answers owed
// from before firstFrame that come after it are no part of the schedule either. The events must run
// from the first frame the line carried (the byte count starts there).
inline PlayedSchedule judgeSchedule(const QList<sim::LogEvent> &events, const SentBytes &sent,
                                    Deadline deadline, int firstFrame = 1)
{
    const int timeOutMs = deadline.timeOutMs;
    // The program measures in whole milliseconds: a millisecond short of the time-out is the last
    // moment this side of it.
    constexpr double kResolutionMs = 1.0;
    PlayedSchedule played;
    QHash<int, qint64> frameEnds; // frame number -> bytes on the line up to its end
    qint64 bytes = 0;
    bool begun = false;
    // When the simulator logged its last event: it logs an answer once handed to the line, so the
    // program may have it before that moment, but not before the event before it.
    qint64 lastEventUs = 0;
    for (const sim::LogEvent &e : events) {
        const qint64 beforeUs = std::exchange(lastEventUs, e.atUs);
        if (e.kind != sim::LogEvent::Out) {
            bytes += e.text.size();
            frameEnds.insert(e.frame, bytes);
            begun = begun || e.frame >= firstFrame;
            continue;
        }
        if (begun && e.frame < firstFrame) {
            // Something owed from before: this run met what the last one left.
            played.departures << QStringLiteral("%1 answered %2 only during the next run")
                                     .arg(sim::printable(frameText(events, e.frame)), sim::printable(e.text));
            continue;
        }
        // An answer meant to wait for a late one before it leaves with it: it belongs to that one's
        // lateness, and the program, which waits while answers are still coming, takes it as such.
        if (e.frame < firstFrame || e.meantMs < 0 || e.meantMs >= timeOutMs || e.behind ||
            !frameEnds.contains(e.frame))
            continue;
        const qint64 sentUs = sent.sentAtUs(frameEnds.value(e.frame));
        const qint64 cameUs = deadline.byArrival ? sent.takenInAtUs(beforeUs) : e.atUs;
        const double tookMs = sentUs < 0 || cameUs < 0 ? -1 : double(cameUs - sentUs) / 1000.0;
        if (sentUs < 0 || cameUs < 0 || tookMs > timeOutMs + deadline.graceMs - kResolutionMs)
            played.departures << QStringLiteral(
                                     "%1 answered %2, meant %3 ms after its frame, %4 %5 ms after it")
                                     .arg(sim::printable(frameText(events, e.frame)), sim::printable(e.text))
                                     .arg(e.meantMs)
                                     .arg(deadline.byArrival ? QStringLiteral("reached the program")
                                                             : QStringLiteral("left"))
                                     .arg(tookMs, 0, 'f', 1);
    }
    return played;
}

// Says in the test's output that a run's exact outcome was not judged, and why: its schedule did not
// go as meant. What holds under any timing has been asserted all the same.
inline void noteNotJudged(const std::string &what, const PlayedSchedule &played)
{
    std::cout << "[ NOT JUDGED ] the exact outcome of " << what
              << ": the schedule did not go as meant on this machine: " << played.text() << std::endl;
}

} // namespace sv::test
