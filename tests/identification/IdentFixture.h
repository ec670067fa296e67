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
#include "tests/link/SimulatorLine.h"
#include "tools/simulator/Simulator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sv::test {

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
        ASSERT_TRUE(dir.isValid());
        dbPath = prepareProgramSide(dir, host);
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
        joinSimulator(line, config, sim, linkObject);
    }

    void tearDownLink() { leaveSimulator(sim, linkObject); }

    QTemporaryDir dir;
    QString dbPath;
    HeadlessUiHost host;
    std::unique_ptr<sim::Simulator> sim;
    std::unique_ptr<link::Link> linkObject;
};

} // namespace sv::test
