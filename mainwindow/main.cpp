// The program's entry: the model chooser, then the main window. Nothing is read from the command
// line.
#include "core/ConfigDatabase.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "mainwindow/MessageBoxUiHost.h"
#include "mainwindow/frmLoadIndicator.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

#include <exception>
#include <memory>

namespace {

// Stands in for the main window until it exists: the chosen model and the caption.
std::unique_ptr<QMainWindow> createMainWindow()
{
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("frmMainMDI"));
    window->setWindowTitle(QStringLiteral("Zerlo-Surtavel"));
    auto *label = new QLabel(sv::modelName(sv::state().gintIndicatorID), window.get());
    label->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(label);
    window->resize(800, 600);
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

    std::unique_ptr<QMainWindow> mainWindow;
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
