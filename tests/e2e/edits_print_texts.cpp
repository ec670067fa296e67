#include "tests/e2e/PageEdits.h"

namespace {

// A header text for the first kind of the header list (kind 1), typed into the editor.
const sv::test::AddPageEdits printTextsEdits{
    {.form = QStringLiteral("frmKopfFusstexte"),
     .control = QStringLiteral("txtDatensatz"),
     .value = QStringLiteral("Kopf"),
     .addressId = QStringLiteral("41"),
     .sent = QStringLiteral("010007101Kopf")},
};

} // namespace
