/*
 * Registers the new maximum that replaces the 1500 the scenario puts in the simulator.
 */
#include "tests/e2e/PageEdits.h"

namespace {

// The scenario also expects the frames <KS00050004> and 2500 literally, so change them together.
const sv::test::AddPageEdits weighingRangeEdits{
    {.form = QStringLiteral("frmWBEinstellungen"),
     .control = QStringLiteral("txtMaxB1"),
     .value = QStringLiteral("2500"),
     .addressId = QStringLiteral("5"),
     .sent = QStringLiteral("2500")},
};

} // namespace
