// What every device test starts from: the program side in a temporary folder (fresh shared state, a
// scripted window host, settings store and logs there, a copy of the template opened as the
// program's database) and an indicator simulator joined to it over TCP on loopback or over a
// pseudo-terminal as the active link.
#pragma once

#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "core/db/Database.h"
#include "core/link/Link.h"
#include "core/link/LogFiles.h"
#include "core/link/SerialLink.h"
#include "core/link/TcpLink.h"
#include "tests/TestSupport.h"
#include "tools/simulator/Simulator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace sv::test {

enum class Line { Tcp, Pty };

// Test names of the line parameter and of the model-and-line pair.
inline std::string lineName(const ::testing::TestParamInfo<Line> &info)
{
    return info.param == Line::Tcp ? "Tcp" : "Pty";
}
// Both lines, for ::testing::Combine with a table of rows.
inline auto bothLines()
{
    return ::testing::Values(Line::Tcp, Line::Pty);
}
using ModelLine = std::tuple<int, Line>;
inline std::string modelLineName(const ::testing::TestParamInfo<ModelLine> &info)
{
    return "Model" + std::to_string(std::get<0>(info.param)) +
           (std::get<1>(info.param) == Line::Tcp ? "Tcp" : "Pty");
}

// Fresh shared state and a copy of the template in the folder; returns the copy's path. The caller
// adds its own address rows before it opens the copy as the program's database.
inline QString prepareProgramSide(QTemporaryDir &dir, HeadlessUiHost &host)
{
    resetSharedState();
    setUiHost(&host);
    SettingsStore::setLocation(dir.path());
    link::setLogFolder(dir.path());
    return copyTemplate(dir);
}

// Joins a program-side line of the chosen kind to a simulator where it listens (its TCP port or its
// pseudo-terminal's path) as the active link.
inline void joinLine(Line line, const QString &where, std::unique_ptr<link::Link> &linkObject)
{
    if (line == Line::Tcp) {
        auto tcp = std::make_unique<link::TcpLink>();
        ASSERT_TRUE(tcp->connectTo(QStringLiteral("127.000.000.001"), quint16(where.toUInt())));
        linkObject = std::move(tcp);
        state().gintComPort = 0;
    } else {
        auto serial = std::make_unique<link::SerialLink>();
        ASSERT_TRUE(serial->openDevice(where, QStringLiteral("9600,N,8,1"), 0))
            << where.toStdString() << ": " << serial->errorText().toStdString();
        linkObject = std::move(serial);
        state().gintComPort = 1;
    }
    link::setActiveLink(linkObject.get());
}

// Where the in-process simulator listens on the chosen line: its TCP port or a new pseudo-terminal.
inline QString listenOn(Line line, sim::Simulator &sim)
{
    if (line == Line::Tcp) {
        const quint16 port = sim.listenTcp();
        return port == 0 ? QString() : QString::number(port);
    }
    return sim.openPty();
}

// Starts the simulator and joins a program-side line of the chosen kind to it as the active link.
inline void joinSimulator(Line line, const sim::Config &config, std::unique_ptr<sim::Simulator> &sim,
                          std::unique_ptr<link::Link> &linkObject)
{
    sim = std::make_unique<sim::Simulator>(config);
    QString error;
    ASSERT_TRUE(sim->load(&error)) << error.toStdString();
    const QString where = listenOn(line, *sim);
    ASSERT_FALSE(where.isEmpty());
    joinLine(line, where, linkObject);
    // Let the simulator take the connection before the first frame.
    QCoreApplication::processEvents();
}

// A new line to the same simulator after the old one was lost (a cable plugged in again): the
// simulator keeps what it holds and takes the new connection.
inline void rejoinSimulator(Line line, sim::Simulator &sim, std::unique_ptr<link::Link> &linkObject)
{
    link::setActiveLink(nullptr);
    linkObject.reset();
    const QString where = listenOn(line, sim);
    ASSERT_FALSE(where.isEmpty());
    joinLine(line, where, linkObject);
    QCoreApplication::processEvents();
}

// Undoes the program side: line, database, logs and window host.
inline void leaveProgramSide(std::unique_ptr<link::Link> &linkObject)
{
    link::setActiveLink(nullptr);
    linkObject.reset();
    state().gconDB.close();
    link::setLogFolder(QString());
    setUiHost(nullptr);
}

// Undoes both: the program side and the simulator.
inline void leaveSimulator(std::unique_ptr<sim::Simulator> &sim, std::unique_ptr<link::Link> &linkObject)
{
    leaveProgramSide(linkObject);
    sim.reset();
}

} // namespace sv::test
