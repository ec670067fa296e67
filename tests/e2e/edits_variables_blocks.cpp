#include "tests/e2e/PageEdits.h"

namespace {

const sv::test::AddPageEdits edits{
    {.form = QStringLiteral("frmVariablen"),
     .control = QStringLiteral("txtAnzeigeDauer"),
     .value = QStringLiteral("2500"),
     .addressId = QStringLiteral("47"),
     .sent = QStringLiteral("2500")},
};

} // namespace
