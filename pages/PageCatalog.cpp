/*
 * Gathers the page registrations in one place, so that the program's start needs a single call
 * instead of knowing each page. The includes supply the register functions, and
 * registerAreaPages() runs them one after another without checking a result.
 */
#include "pages/PageCatalog.h"

#include "pages/auto_output/frmAutoAusgabe.h"
#include "pages/auto_output/frmAutoAusgabeOld.h"
#include "pages/calibration/frmAllgemein.h"
#include "pages/calibration/frmSummieren.h"
#include "pages/calibration/frmTarieren.h"
#include "pages/calibration/frmTier.h"
#include "pages/calibration/frmWBJustage.h"
#include "pages/housekeeping/frmBatteriebetrieb.h"
#include "pages/housekeeping/frmClock.h"
#include "pages/housekeeping/frmLicht.h"
#include "pages/housekeeping/frmTastenSperre.h"
#include "pages/interfaces/frmSchnittstellen.h"
#include "pages/io/frmAnalogAusgang.h"
#include "pages/io/frmDigitalIO.h"
#include "pages/printing/frmDruckEinstellungen.h"
#include "pages/printing/frmKopfFusstexte.h"
#include "pages/statistics/frmAlibiSp.h"
#include "pages/statistics/frmInformation.h"
#include "pages/statistics/frmStatistik.h"
#include "pages/variables_blocks/frmMakros.h"
#include "pages/variables_blocks/frmVariablen.h"
#include "pages/weighing_range/frmWBEinstellungen.h"

namespace sv {

// Must run before anything looks a page up by its form name. A new page needs two entries here,
// its header above and its register call below; with the include alone the code still builds, but
// this function does not register the page.
void registerAreaPages()
{
    registerWeighingRangePage();
    registerPrintTextsPage();
    registerVariablesPage();
    registerCommandBlocksPage();
    registerTaringPage();
    registerTotalisingPage();
    registerGeneralPage();
    registerAnimalPage();
    registerCalibrationPage();
    registerDigitalIOPage();
    registerAnalogOutputPage();
    registerAutoOutputPage();
    registerSingleAutoOutputPage();
    registerBacklightPage();
    registerBatteryPage();
    registerClockPage();
    registerKeyLockPage();
    registerInformationPage();
    registerAlibiMemoryPage();
    registerStatisticsPage();
    registerInterfacesPage();
    registerPrinterSettingsPage();
}

} // namespace sv
