#include "tests/e2e/PageEdits.h"

namespace {

// The template's defaults: backlight on, switch-off time 300 s, summer time on, no key locked.
const sv::test::AddPageEdits housekeepingEdits{
    {.form = QStringLiteral("frmLicht"),
     .control = QStringLiteral("chkLicht"),
     .value = QStringLiteral("0"),
     .addressId = QStringLiteral("165"),
     .sent = QStringLiteral("0")},
    {.form = QStringLiteral("frmBatteriebetrieb"),
     .control = QStringLiteral("txtBatTimer"),
     .value = QStringLiteral("120"),
     .addressId = QStringLiteral("83"),
     .sent = QStringLiteral("120")},
    {.form = QStringLiteral("frmClock"),
     .control = QStringLiteral("chkAutoWS"),
     .value = QStringLiteral("0"),
     .addressId = QStringLiteral("84"),
     .sent = QStringLiteral("0")},
    // The paper-roll key, on each model's own panel.
    {.form = QStringLiteral("frmTastenSperre"),
     .control = QStringLiteral("chkByt1T_0"),
     .value = QStringLiteral("1"),
     .addressId = QStringLiteral("135"),
     .sent = QStringLiteral("001000"),
     .models = {1}},
    {.form = QStringLiteral("frmTastenSperre"),
     .control = QStringLiteral("chkBitM_0"),
     .value = QStringLiteral("1"),
     .addressId = QStringLiteral("135"),
     .sent = QStringLiteral("001000"),
     .models = {2}},
    {.form = QStringLiteral("frmTastenSperre"),
     .control = QStringLiteral("chkByte1S_0"),
     .value = QStringLiteral("1"),
     .addressId = QStringLiteral("135"),
     .sent = QStringLiteral("001000"),
     .models = {4}},
};

} // namespace
