/*
 * Registers one edit during static initialisation: 5001 typed into txtPortNr must reach parameter
 * 184 unchanged.
 */
#include "tests/e2e/PageEdits.h"

namespace {

const sv::test::AddPageEdits interfacesEdits{
    {.form = QStringLiteral("frmSchnittstellen"),
     .control = QStringLiteral("txtPortNr"),
     .value = QStringLiteral("5001"),
     .addressId = QStringLiteral("184"),
     .sent = QStringLiteral("5001")},
};

} // namespace
