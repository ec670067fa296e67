#include "pages/PageCatalog.h"

#include "pages/printing/frmKopfFusstexte.h"
#include "pages/variables_blocks/frmVariablen.h"
#include "pages/weighing_range/frmWBEinstellungen.h"

namespace sv {

void registerAreaPages()
{
    registerWeighingRangePage();
    registerPrintTextsPage();
    registerVariablesPage();
}

} // namespace sv
