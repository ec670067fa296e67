// The main toolbar's commands over the whole configuration: read-all, write-all, open and load-all,
// save; and the gathered protocol of the pages.
#include "core/AreaTree.h"
#include "core/ConfigDatabase.h"
#include "core/Helpers.h"
#include "core/Identification.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/ValueTrail.h"
#include "core/db/Database.h"
#include "core/link/BusyGate.h"
#include "core/link/ProtocolPause.h"
#include "mainwindow/Connection.h"
#include "mainwindow/frmMainMDI.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/PageHost.h"
#include "ui/PaintThrottle.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBrowser>
#include <QTreeWidget>

#include <optional>
#include <vector>

namespace sv {

namespace {

// The text-only pages take no part in the all-area operations.
bool isTextOnlyPage(const AreaPage *page)
{
    static const QStringList names = {QStringLiteral("frmStart"), QStringLiteral("frmAblaufe"),
                                      QStringLiteral("frmJustage"), QStringLiteral("frmGeraeteKonfig")};
    return names.contains(page->objectName());
}

void pause(int ms)
{
    link::protocolPause(ms);
    link::BusyGate::processEvents();
}

void gather(QString &protocol, AreaPage *page)
{
    const QString text = page->protocolText();
    if (!text.isEmpty())
        protocol += QStringLiteral("*** ") + page->caption() + QStringLiteral(" ***\r\n") + text +
                    QStringLiteral("\r\n");
}

} // namespace

void frmMainMDI::toolbarClicked(const QString &key)
{
    if (state().gblnBusy || refusedWhileBusy())
        return;
    if (AreaPage *page = activePage(); page && page->All_Validate())
        return;
    // Each key walks, saves, loads or identifies with every page as the tree build loaded it.
    ensurePagesBuilt();
    auto &services = mainWindowServices();
    if (key == QLatin1String("CLOSE")) {
        requestLeave();
    } else if (key == QLatin1String("DISCONNECTED")) {
        m_connection->toggle();
    } else if (key == QLatin1String("Connected")) {
        state().gstrDevicePassword.clear();
        m_connection->toggle();
    } else if (key == QLatin1String("PCIN")) {
        if (messageBox(uiText(3260), MsgButtons::OkCancel, MsgIcon::Information, QString()) != MsgAnswer::Ok)
            return;
        link::BusyGate::Hold hold;
        state().gblnBusy = true;
        const auto &identify = m_connection->identify;
        if (!identify || !identify()) {
            state().gblnBusy = false;
            return;
        }
        ReadAllAreas();
        SharedState &s = state();
        // Stopped by a lost line: what the pages hold is not the indicator's configuration, so it
        // is neither marked as read nor offered for saving. The lost line has its own message.
        if (s.gblnLineLost) {
            s.gblnBusy = false;
            return;
        }
        s.glngKonfigFirmware = s.glngFirmwareNr;
        s.gblnOriginal = true;
        s.gblnBusy = false;
        const QString now = regionalDateText(QDateTime::currentDateTime());
        setMainCaption(mainCaptionFor(s.gstrDeviceFabrikNr, now));
        s.gstrFabrikNr = s.gstrDeviceFabrikNr;
        s.gstrKonfigDatum = now;
        s.gblnFreshFromDevice = true;
        if (SettingsStore::value(key::AutoSaveKonfig, QStringLiteral("0")).toInt() == 1 &&
            services.showSaveDialog)
            services.showSaveDialog();
    } else if (key == QLatin1String("PCOUT")) {
        if (services.showAreaChooser)
            services.showAreaChooser();
        link::BusyGate::Hold hold;
        state().gblnBusy = true;
        // The question comes after the write's own identification, so that its seal notice says what
        // the write then does: a seal the connect could not read may read open now (and the protected
        // data go out), or closed.
        const auto &identify = m_connection->identify;
        if (identify && identify()) {
            QString question = uiText(3270);
            if (state().gblnSealClosed)
                question += QStringLiteral("\r\n\r\n") + sealNotice();
            if (messageBox(question, MsgButtons::OkCancel, MsgIcon::Information, QString()) == MsgAnswer::Ok)
                WriteAllAreas();
        }
        state().gblnBusy = false;
    } else if (key == QStringLiteral("Öffnen")) {
        SharedState &s = state();
        // A load that put nothing into the pages leaves the current configuration what it was.
        const ShownConfiguration before = shownConfiguration();
        if (services.showLoadDialog)
            services.showLoadDialog();
        activateWindow();
        if (s.gblnLoadChosen) {
            setMainCaption(mainCaptionFor(s.gstrFabrikNr, s.gstrKonfigDatum));
            s.gblnFreshFromDevice = false;
        }
        loadChosen(before);
    } else if (key == QLatin1String("SpeichernUnter")) {
        if (services.showSaveDialog)
            services.showSaveDialog();
    }
}

// Walks the pages in tree order. A lost line stops the walk at once: the pages not reached keep
// their values, and neither the gathered protocol nor the success box is shown (the lost line has
// its own message).
static void runOverPages(frmMainMDI *window, bool write)
{
    const SharedState &s = state();
    // The protocols are gathered at the end: a value taken on one page can be withdrawn while the
    // next one runs (the line found itself out of step), and its block belongs in that protocol.
    std::vector<AreaPage *> visited;
    for (AreaPage *page : openPages()) {
        pause(1);
        if (isTextOnlyPage(page))
            continue;
        pause(10);
        if (s.gblnLineLost)
            return;
        // A page the area chooser leaves out sends nothing and adds nothing to the protocol; its
        // write still runs, since it returns at once and the calibration page empties its
        // protocol tab first (an old protocol must not stand beside this write-all).
        if (write && page->skippedInWriteAll()) {
            page->KonfigWrite();
            continue;
        }
        // Device data the proofs put in doubt (or a later answer withdrew) are read again before the
        // next page relies on them: its seal, its option cards, its proofs' known answers.
        if (deviceDataInDoubt()) {
            const auto &identify = pageServices().identifyIndicator;
            if (identify && !identify())
                return;
        }
        ShowLoadedForm(page->objectName());
        page->rtfBeschreibung->setFocus();
        if (write)
            page->KonfigWrite();
        else
            page->KonfigRead();
        if (s.gblnLineLost)
            return;
        visited.push_back(page);
        link::BusyGate::processEvents();
    }
    QString protocol;
    for (AreaPage *page : visited)
        gather(protocol, page);
    // The tree shows its top level only.
    window->tvTreeView->collapseAll();
    window->showStartPage();
    if (!protocol.isEmpty()) {
        if (mainWindowServices().showProtocol)
            mainWindowServices().showProtocol(protocol);
    } else {
        window->messageBox(uiText(write ? 4190 : 4180), MsgButtons::Ok, MsgIcon::Information, QString());
    }
}

void frmMainMDI::ReadAllAreas()
{
    runOverPages(this, false);
}

void frmMainMDI::WriteAllAreas()
{
    runOverPages(this, true);
}

bool frmMainMDI::AllLoad(const std::function<void()> &nothingLoaded)
{
    ensurePagesBuilt();
    const PaintThrottle::Hold paced(m_paintThrottle);
    // What waits is applied before and after the pages read, and each page applies what is its own:
    // the user hears of it once.
    const MarksToldTogether together;
    setBusyCursor(true);
    int nodes = 0;
    for (QTreeWidgetItemIterator it(tvTreeView); *it; ++it)
        ++nodes;
    setProgressRange(0, nodes);
    setProgressValue(0);
    setProgressVisible(true);
    setStatusText(uiText(4140));
    QString protocol;
    const AreaPage *stoppedAt = nullptr;
    std::optional<db::DbError> failure;
    // A withdrawal the database could not take when it came is applied before the pages read it;
    // one that comes while they read waits for the end of the read (the pages honour it meanwhile).
    applyPendingWithdrawals();
    try {
        // Every page from one state of the file, which no other program changes meanwhile. A file
        // another program holds locked fails here once, before any page is touched; a page whose row
        // cannot be read stops the load there, with one box.
        const db::ReadLock oneState(state().gconDB);
        for (AreaPage *page : openPages()) {
            pause(1);
            if (isTextOnlyPage(page))
                continue;
            pause(10);
            StepProgress();
            stoppedAt = page;
            page->loadStored(LkCurrent);
            gather(protocol, page);
        }
        stoppedAt = nullptr;
    } catch (const db::DbError &e) {
        failure = e;
    }
    applyPendingWithdrawals();
    setProgressVisible(false);
    setStatusText(QStringLiteral("Status"));
    setBusyCursor(false);
    if (failure) {
        const AreaPage *first = nullptr;
        for (AreaPage *page : openPages())
            if (!first && !isTextOnlyPage(page))
                first = page;
        const bool nothing = !stoppedAt || stoppedAt == first;
        const QString outcome =
            nothing ? nothingLoadedText()
                    : textFor(QStringLiteral("Die Konfiguration wurde nur in die Seiten vor \"%1\" geladen; "
                                             "diese und die Seiten danach behalten, was sie zeigten.")
                                  .arg(stoppedAt->caption()),
                              QStringLiteral("The configuration went only into the pages before \"%1\"; it "
                                             "and the pages after it keep what they showed.")
                                  .arg(stoppedAt->caption()));
        if (nothing && nothingLoaded)
            nothingLoaded();
        showErrorBox(failure->engineCode(), failure->message() + QStringLiteral("\r\n") + outcome);
        return !nothing;
    }
    if (!protocol.isEmpty() && mainWindowServices().showProtocol)
        mainWindowServices().showProtocol(protocol);
    return true;
}

} // namespace sv
