/*
 * Connects hooks and registries to the pages and dialogs that serve them. The work is split by
 * what it needs: registerProgramParts takes no window, while installWindowServices stores lambdas
 * that capture the main window pointer. Installing them opens nothing; a dialog is opened only
 * when one of the stored lambdas is called.
 */
#include "mainwindow/ProgramServices.h"

#include "core/Identification.h"
#include "mainwindow/TextPages.h"
#include "mainwindow/frmAboutZerlo.h"
#include "mainwindow/frmComSettings.h"
#include "mainwindow/frmIndicatorFeatures.h"
#include "mainwindow/frmMainMDI.h"
#include "mainwindow/frmOptions.h"
#include "mainwindow/frmPasswort.h"
#include "mainwindow/frmProtocol.h"
#include "pages/PageCatalog.h"
#include "pages/common/PageHost.h"
#include "store/ConfigList.h"
#include "store/frmExportImport.h"
#include "store/frmKonfigBereich.h"
#include "store/frmKonfigInfo.h"
#include "store/frmKonfigurationLaden.h"
#include "store/frmKonfigurationSpeichern.h"
#include "store/frmRTFEditor.h"

namespace sv {

void registerProgramParts()
{
    registerTextPages();
    registerAreaPages();
    pageServices().identifyIndicator = [] { return IdentifyIndicator(); };
    installPasswordPrompt();
    installExchange();
    setConfigDetailsViewer(&showKonfigInfoForGrid);
}

// The lambdas hold the bare pointer and do not own the window, so none of them may be called once
// it is destroyed.
void installWindowServices(frmMainMDI *window)
{
    pageServices().showLoadDialog = [window] { showLoadDialog(window); };
    auto &s = mainWindowServices();
    s.showLoadDialog = [window] { showLoadDialog(window); };
    s.showSaveDialog = [window] { showSaveDialog(window); };
    s.showProtocol = [window](const QString &text) { showProtocolWindow(window, text); };
    s.showAbout = [window] { showAboutBox(window); };
    s.showOptions = [window] { showOptionsDialog(window); };
    s.showConnectionSettings = [window] { showConnectionSettings(window); };
    s.showDeviceProperties = [window] { showDeviceProperties(window); };
    s.showFeatures = [window] { showKonfigInfo(window); };
    s.showDescriptionEditor = [window] { showRTFEditor(window); };
    // The hook's int argument is dropped, so the export and import dialog opens the same way
    // whatever number the caller passes.
    s.showExportImport = [window](int) { showExportImport(window); };
    s.showAreaChooser = [window] { showAreaChooser(window); };
    s.chooseImportFile = [window] { return chooseImportFile(window); };
}

} // namespace sv
