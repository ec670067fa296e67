#include "pages/PageCatalog.h"

#include "pages/io/frmAnalogAusgang.h"
#include "pages/io/frmDigitalIO.h"
#include "pages/weighing_range/frmWBEinstellungen.h"

namespace sv {

void registerAreaPages()
{
    registerWeighingRangePage();
    registerDigitalIOPage();
    registerAnalogOutputPage();
}

} // namespace sv
