/*
 * Registers a list choice and a check box edit for the scenario.
 */
#include "tests/e2e/PageEdits.h"

namespace {

// The 3 is matched against item data, not the row; the box is clicked only if still off.
const sv::test::AddPageEdits ioEdits{
    {.form = QStringLiteral("frmDigitalIO"),
     .control = QStringLiteral("cboTaste_0"),
     .value = QStringLiteral("3"),
     .addressId = QStringLiteral("100"),
     .sent = QStringLiteral("3")},
    {.form = QStringLiteral("frmAnalogAusgang"),
     .control = QStringLiteral("chkAbsolut"),
     .value = QStringLiteral("1"),
     .addressId = QStringLiteral("122"),
     .sent = QStringLiteral("1")},
};

} // namespace
