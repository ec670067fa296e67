// The real program on a temporary installation: settings store, system drive and program folder in a
// temporary folder, start-up run, main window open, and an indicator simulator on the live database's
// address table, reachable over TCP on loopback or over a pseudo-terminal.
#pragma once

#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "mainwindow/Connection.h"
#include "mainwindow/frmMainMDI.h"
#include "pages/common/ConfigTree.h"
#include "tests/Installation.h"
#include "tests/TestSupport.h"
#include "tests/link/SimulatorLine.h"
#include "tools/simulator/Simulator.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace sv::test {

class MainWindowFixture {
public:
    void startProgram(int model, int language = 0)
    {
        installation = std::make_unique<Installation>();
        ASSERT_EQ(InitApplication(), InitResult::Ok);
        state().gintIndicatorID = model;
        state().gintLanguageNr = language;
        openWindow();
    }
    void openWindow()
    {
        window = std::make_unique<frmMainMDI>();
        window->setMessageHost(&answers);
        window->buildTree();
        window->show();
    }
    // A simulator of the chosen model on the live database, and the connection settings that reach it.
    void startIndicator(Line line, sim::Config config = {})
    {
        config.model = state().gintIndicatorID;
        config.databasePath = SettingsStore::value(key::DB_Path);
        sim = std::make_unique<sim::Simulator>(config);
        QString error;
        ASSERT_TRUE(sim->load(&error)) << error.toStdString();
        if (line == Line::Tcp) {
            const quint16 port = sim->listenTcp();
            ASSERT_NE(port, 0);
            state().gintComPort = 0;
            state().gstrComSettings = QStringLiteral("127.000.000.001:%1").arg(port);
        } else {
            const QString path = sim->openPty();
            ASSERT_FALSE(path.isEmpty());
            state().gintComPort = 7;
            SettingsStore::setValue(comDeviceKey(7), path);
            state().gstrComSettings = QStringLiteral("9600,N,8,1");
            state().gintHandshaking = 0;
        }
    }
    void stopProgram()
    {
        window.reset();
        sim.reset();
        installation.reset();
    }
    Connection &connection() { return *window->connection(); }

    std::unique_ptr<Installation> installation;
    HeadlessUiHost answers;
    std::unique_ptr<frmMainMDI> window;
    std::unique_ptr<sim::Simulator> sim;
};

} // namespace sv::test
