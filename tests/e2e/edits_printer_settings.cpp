/*
 * Registers one list choice: the entry whose item data is 1, wherever it stands in the list.
 */
#include "tests/e2e/PageEdits.h"

namespace {

const sv::test::AddPageEdits printerSettingsEdits{
    {.form = QStringLiteral("frmDruckEinstellungen"),
     .control = QStringLiteral("cboDezZeichen"),
     .value = QStringLiteral("1"),
     .addressId = QStringLiteral("63"),
     .sent = QStringLiteral("1")},
};

} // namespace
