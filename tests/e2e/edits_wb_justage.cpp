#include "tests/e2e/PageEdits.h"

namespace {

// The weight of the second calibration point; it stays second in the write sorted by AD value.
const sv::test::AddPageEdits wbJustageEdits{
    {.form = QStringLiteral("frmWBJustage"),
     .control = QStringLiteral("txtGewichtswert_1"),
     .value = QStringLiteral("2000"),
     .addressId = QStringLiteral("25"),
     .sent = QStringLiteral("2000")},
};

} // namespace
