// The program's entry: the model chooser, then the main window. Nothing is read from the command
// line.
#include "core/ConfigDatabase.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "mainwindow/ProgramServices.h"
#include "mainwindow/frmLoadIndicator.h"
#include "mainwindow/frmMainMDI.h"
#include "ui/MessageBoxUiHost.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <memory>

namespace {

// The main window loads (placement, menus), then the tree of the chosen model is built into it.
std::unique_ptr<sv::frmMainMDI> createMainWindow()
{
    auto window = std::make_unique<sv::frmMainMDI>();
    sv::installWindowServices(window.get());
    window->buildTree();
    return window;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zerlo"));
    QApplication::setApplicationName(QStringLiteral("Surtavel"));

    sv::MessageBoxUiHost startHost;
    sv::setUiHost(&startHost);
    sv::registerProgramParts();

    std::unique_ptr<sv::frmMainMDI> mainWindow;
    int exitCode = 1;
    try {
        sv::InitResult started = sv::InitResult::Failed;
        {
            // The chooser lives only until the main window is up.
            sv::frmLoadIndicator chooser;
            chooser.setPrepareMainWindow([&mainWindow] { mainWindow = createMainWindow(); });
            chooser.setShowMainWindow([&mainWindow] { mainWindow->show(); });
            chooser.exec();
            started = chooser.startResult();
        }
        // A start-up that failed has reported why; it never goes on into a main window.
        if (started == sv::InitResult::Ok && mainWindow)
            exitCode = app.exec();
    } catch (const std::exception &error) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromUtf8(error.what()));
    }
    mainWindow.reset();
    sv::setUiHost(nullptr);
    sv::state().gconDB.close();
    return exitCode;
}
