#include "pages/PageCatalog.h"

#include "pages/calibration/frmAllgemein.h"
#include "pages/calibration/frmSummieren.h"
#include "pages/calibration/frmTarieren.h"
#include "pages/calibration/frmTier.h"
#include "pages/printing/frmKopfFusstexte.h"
#include "pages/variables_blocks/frmMakros.h"
#include "pages/variables_blocks/frmVariablen.h"
#include "pages/weighing_range/frmWBEinstellungen.h"

namespace sv {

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
}

} // namespace sv
