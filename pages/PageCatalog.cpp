#include "pages/PageCatalog.h"

#include "pages/calibration/frmWBJustage.h"
#include "pages/weighing_range/frmWBEinstellungen.h"

namespace sv {

void registerAreaPages()
{
    registerWeighingRangePage();
    registerCalibrationPage();
}

} // namespace sv
