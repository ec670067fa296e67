#include "pages/PageCatalog.h"

#include "pages/weighing_range/frmWBEinstellungen.h"

namespace sv {

void registerAreaPages()
{
    registerWeighingRangePage();
}

} // namespace sv
