// An indicator simulator of a chosen model joined to the program side over TCP on loopback or over a
// pseudo-terminal, on a copy of the template with the memory areas' address rows the budget reads
// (41 header texts, 43 footer texts, 45 variables, 48 command blocks).
#pragma once

#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "core/db/Database.h"
#include "core/link/LogFiles.h"
#include "core/link/SerialLink.h"
#include "core/link/TcpLink.h"
#include "tests/TestSupport.h"
#include "tools/simulator/Simulator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sv::test {

enum class Line { Tcp, Pty };

inline const char *lineName(Line line)
{
    return line == Line::Tcp ? "Tcp" : "Pty";
}

// The control bytes as the simulator logs them.
inline const QString kConverterOff = QString(QChar(27));
inline const QString kConverterOn = QString(QChar(2));

class IdentFixture {
public:
    // configure adjusts the simulator's identification data and faults before it starts.
    void setUpLink(Line line, int model, const std::function<void(sim::Config &)> &configure = {})
    {
        resetSharedState();
        setUiHost(&host);
        ASSERT_TRUE(dir.isValid());
        SettingsStore::setLocation(dir.path());
        link::setLogFolder(dir.path());
        dbPath = copyTemplate(dir);
        {
            auto d = db::Database::open(dbPath);
            for (int m = 1; m <= 4; ++m) {
                for (const char *id : {"41", "43", "45", "48"})
                    d.run(
                        QStringLiteral(
                            "INSERT OR REPLACE INTO tblAdressen (ID, IndicatorID, Adresse, Eichsiegelschutz, "
                            "Beschreibung) VALUES (?, ?, ?, 0, '')"),
                        QString::fromLatin1(id), m, QStringLiteral("00") + QString::fromLatin1(id));
            }
        }
        SharedState &s = state();
        s.gintIndicatorID = model;
        s.gintLanguageNr = 0;
        s.gconDB = db::Database::open(dbPath);

        sim::Config config;
        config.model = model;
        config.databasePath = dbPath;
        if (configure)
            configure(config);
        sim = std::make_unique<sim::Simulator>(config);
        QString error;
        ASSERT_TRUE(sim->load(&error)) << error.toStdString();

        if (line == Line::Tcp) {
            const quint16 port = sim->listenTcp();
            ASSERT_NE(port, 0);
            auto tcp = std::make_unique<link::TcpLink>();
            ASSERT_TRUE(tcp->connectTo(QStringLiteral("127.000.000.001"), port));
            linkObject = std::move(tcp);
            s.gintComPort = 0;
        } else {
            const QString path = sim->openPty();
            ASSERT_FALSE(path.isEmpty());
            auto serial = std::make_unique<link::SerialLink>();
            ASSERT_TRUE(serial->openDevice(path, QStringLiteral("9600,N,8,1"), 0))
                << serial->errorText().toStdString();
            linkObject = std::move(serial);
            s.gintComPort = 1;
        }
        link::setActiveLink(linkObject.get());
        // Let the simulator take the connection before the first frame.
        QCoreApplication::processEvents();
    }

    void tearDownLink()
    {
        link::setActiveLink(nullptr);
        linkObject.reset();
        sim.reset();
        state().gconDB.close();
        link::setLogFolder(QString());
        setUiHost(nullptr);
    }

    QTemporaryDir dir;
    QString dbPath;
    HeadlessUiHost host;
    std::unique_ptr<sim::Simulator> sim;
    std::unique_ptr<link::Link> linkObject;
};

} // namespace sv::test
