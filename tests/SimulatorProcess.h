// The simulator program (surtavel-sim) as a separate process with its control channel: the
// indicator as a technician would run it, its faults set by the same commands the README names, its
// values and command answers read back with "dump", its frames from its log file. Its deadlines are
// a child process's on a busy machine.
#pragma once

#include "tests/TestSupport.h"
#include "tests/link/SimulatorLine.h"

#include <QFile>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace sv::test {

class SimulatorProcess {
public:
    ~SimulatorProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(kChildDeadlineMs))
                m_process.kill();
            m_process.waitForFinished(kChildDeadlineMs);
        }
    }
    // Where it listens: a TCP port or a pseudo-terminal's path.
    QString start(Line line, const QStringList &arguments, const QString &logPath)
    {
        m_logPath = logPath;
        QStringList args = {"--control", "--quiet", "--log", logPath};
        args << arguments << (line == Line::Tcp ? QStringList{"--tcp", "0"} : QStringList{"--pty"});
        m_process.start(QStringLiteral(SURTAVEL_RUNTIME_DIR "/surtavel-sim"), args);
        if (!m_process.waitForStarted(kChildDeadlineMs))
            return {};
        return where(linesUntil([](const QString &l) {
            return l.startsWith(QLatin1String("TCP port: ")) || l.startsWith(QLatin1String("PTY: "));
        }));
    }
    // Runs one control command; what it printed before its "ok".
    QStringList command(const QString &text)
    {
        m_process.write(text.toUtf8() + '\n');
        QStringList lines = linesUntil([](const QString &l) {
            return l == QLatin1String("ok") || l.startsWith(QLatin1String("error"));
        });
        EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("ok")) << text.toStdString();
        lines.removeLast();
        return lines;
    }
    // A fresh pseudo-terminal, after a dropped line closed the last one.
    QString newPty() { return where(command(QStringLiteral("pty"))); }
    // Ends the simulator as a technician closes it (its standard input closed): its line goes with it.
    void end()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kChildDeadlineMs))
            m_process.kill();
        m_process.waitForFinished(kChildDeadlineMs);
    }

    struct State {
        std::map<QString, QString> values;  // by parameter
        std::map<QString, QString> answers; // by command
        bool converterOn = true;
        // Every value the indicator took, in order: the parameter (or the lower-case command) and
        // the characters it kept. What it made of the bytes, not the order its log shows them in.
        std::vector<std::pair<QString, QString>> taken;
        QStringList takenFor(const QString &id) const
        {
            QStringList values;
            for (const auto &[key, value] : taken)
                if (key == id)
                    values << value;
            return values;
        }
    };
    State state()
    {
        State s;
        for (const QString &l : command(QStringLiteral("dump"))) {
            const QString kind = l.section(QLatin1Char(' '), 0, 0);
            const QString key = l.section(QLatin1Char(' '), 1, 1);
            const QString text = QUrl::fromPercentEncoding(l.section(QLatin1Char(' '), 2).toUtf8());
            if (kind == QLatin1String("value"))
                s.values[key] = text;
            else if (kind == QLatin1String("answer"))
                s.answers[key] = text;
            else if (kind == QLatin1String("converter"))
                s.converterOn = key == QLatin1String("on");
            else if (kind == QLatin1String("took"))
                s.taken.emplace_back(key, text);
        }
        return s;
    }
    // The frames the simulator took in since the log held `from` lines.
    QStringList framesIn(qsizetype from = 0) const
    {
        QStringList frames;
        const QStringList lines = logLines();
        for (qsizetype i = from; i < lines.size(); ++i)
            if (const qsizetype at = lines[i].indexOf(QLatin1String(" in: ")); at >= 0)
                frames << lines[i].mid(at + 5);
        return frames;
    }
    QStringList logLines() const
    {
        QFile f(m_logPath);
        return f.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   : QStringList();
    }

private:
    static QString where(const QStringList &lines)
    {
        for (const QString &l : lines)
            if (l.startsWith(QLatin1String("TCP port: ")) || l.startsWith(QLatin1String("PTY: ")))
                return l.section(QLatin1String(": "), 1);
        return {};
    }
    QStringList linesUntil(const std::function<bool(const QString &)> &last)
    {
        QStringList lines;
        for (;;) {
            while (m_process.canReadLine()) {
                lines << QString::fromUtf8(m_process.readLine()).trimmed();
                if (last(lines.last()))
                    return lines;
            }
            if (!m_process.waitForReadyRead(kChildDeadlineMs)) {
                ADD_FAILURE() << "the simulator fell silent: "
                              << m_process.readAllStandardError().toStdString();
                return lines << QString();
            }
        }
    }
    QProcess m_process;
    QString m_logPath;
};

} // namespace sv::test
