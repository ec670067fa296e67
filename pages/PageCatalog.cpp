#include "pages/PageCatalog.h"

#include "pages/interfaces/frmSchnittstellen.h"
#include "pages/printing/frmDruckEinstellungen.h"
#include "pages/weighing_range/frmWBEinstellungen.h"

namespace sv {

void registerAreaPages()
{
    registerWeighingRangePage();
    registerInterfacesPage();
    registerPrinterSettingsPage();
}

} // namespace sv
