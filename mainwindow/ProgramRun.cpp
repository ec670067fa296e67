#include "mainwindow/ProgramRun.h"

#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/UiHost.h"
#include "mainwindow/ProgramServices.h"
#include "mainwindow/frmLoadIndicator.h"
#include "mainwindow/frmMainMDI.h"
#include "ui/MessageBoxUiHost.h"
#include "ui/SharedIcons.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <memory>

namespace sv {

namespace {

// The main window loads (placement, menus), then the tree of the chosen model is built into it.
std::unique_ptr<frmMainMDI> createMainWindow()
{
    auto window = std::make_unique<frmMainMDI>();
    installWindowServices(window.get());
    window->buildTree();
    return window;
}

} // namespace

int runProgram(const ProgramRunHooks &hooks)
{
    QApplication::setOrganizationName(QStringLiteral("Zerlo"));
    QApplication::setApplicationName(QStringLiteral("Surtavel"));
    installSharedIconStyle();
    beginOpeningLiveDatabase();

    MessageBoxUiHost startHost;
    setUiHost(&startHost);
    registerProgramParts();

    std::unique_ptr<frmMainMDI> mainWindow;
    int exitCode = 1;
    try {
        InitResult started = InitResult::Failed;
        {
            // The chooser lives only until the main window is up.
            frmLoadIndicator chooser;
            chooser.setPrepareMainWindow([&mainWindow] { mainWindow = createMainWindow(); });
            chooser.setShowMainWindow([&mainWindow, &hooks] {
                mainWindow->show();
                if (hooks.mainWindowShown)
                    hooks.mainWindowShown(*mainWindow);
            });
            if (hooks.chooserReady)
                hooks.chooserReady(chooser);
            chooser.exec();
            started = chooser.startResult();
        }
        // A start-up that failed has reported why; it never goes on into a main window.
        if (started == InitResult::Ok && mainWindow)
            exitCode = QApplication::exec();
    } catch (const std::exception &error) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromUtf8(error.what()));
    }
    endOpeningLiveDatabase();
    mainWindow.reset();
    setUiHost(nullptr);
    state().gconDB.close();
    return exitCode;
}

} // namespace sv
