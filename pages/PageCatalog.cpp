#include "pages/PageCatalog.h"

#include "pages/auto_output/frmAutoAusgabe.h"
#include "pages/auto_output/frmAutoAusgabeOld.h"
#include "pages/io/frmAnalogAusgang.h"
#include "pages/io/frmDigitalIO.h"
#include "pages/weighing_range/frmWBEinstellungen.h"

namespace sv {

void registerAreaPages()
{
    registerWeighingRangePage();
    registerDigitalIOPage();
    registerAnalogOutputPage();
    registerAutoOutputPage();
    registerSingleAutoOutputPage();
}

} // namespace sv
