#include "mainwindow/ProgramRun.h"

#include "core/SettingsKeys.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/UiHost.h"
#include "mainwindow/Pictures.h"
#include "mainwindow/ProgramServices.h"
#include "mainwindow/TextPages.h"
#include "mainwindow/frmLoadIndicator.h"
#include "mainwindow/frmMainMDI.h"
#include "pages/common/PageFrame.h"
#include "ui/FixedPitchFont.h"
#include "ui/FontConfiguration.h"
#include "ui/MessageBoxUiHost.h"
#include "ui/SharedIcons.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>

#include <exception>
#include <future>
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

// What the first windows need of the fonts, made on a worker while the interface thread builds them:
// building the font database is the largest single cost before any text can show, and the chooser's
// start picture, the protocol's fixed-pitch font and the start page's picture of the model the chooser
// offers need nothing else (another model's picture is drawn when it is chosen). Each result is kept,
// guarded, where its user looks for it; the interface thread waits for it only if the worker is still at it.
// Meanwhile the interface thread decodes the toolbars' pictures.
std::future<void> prepareFontsAhead()
{
    const int dpi = pictureDpi();
    const int offeredModel = readSetting(key::Indicator).trimmed().toInt();
    // A platform theme makes its fonts when first asked, without a lock: asked here first, on this
    // thread, the worker finds them made.
    QGuiApplication::font();
    QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return std::async(std::launch::async, [dpi, offeredModel] {
        waitForFontConfiguration();
        startImage(frmLoadIndicator::pictureSize(), dpi);
        fixedPitchFont();
        if (offeredModel >= 1 && offeredModel <= 4)
            modelImage(offeredModel, TextPage::pictureSize(), dpi);
    });
}

} // namespace

int runProgram(const ProgramRunHooks &hooks)
{
    QApplication::setOrganizationName(QStringLiteral("Zerlo"));
    QApplication::setApplicationName(QStringLiteral("Surtavel"));
    installSharedIconStyle();
    // Waited for when this function ends, before the application object it uses goes.
    const std::future<void> fontsAhead = prepareFontsAhead();
    beginOpeningLiveDatabase();

    MessageBoxUiHost startHost;
    setUiHost(&startHost);
    registerProgramParts();
    prepareStandardIcons(frmMainMDI::toolbarIcons() + PageFrame::toolbarIcons());
    // The chooser's lettering builds the font database from the configuration being read; read twice at
    // once (a slow machine could get there first) it would cost twice.
    waitForFontConfiguration();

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
