#include "tests/e2e/PageEdits.h"

namespace {

const sv::test::AddPageEdits autoOutputEdits{
    {.form = QStringLiteral("frmAutoAusgabe"),
     .control = QStringLiteral("chkNettoAAR_0"),
     .value = QStringLiteral("1"),
     .addressId = QStringLiteral("112"),
     .sent = QStringLiteral("1")},
    // Switching the single setting on makes it permanent: 255 for the unstable and the stable side.
    {.form = QStringLiteral("frmAutoAusgabeOld"),
     .control = QStringLiteral("chktOnOff_AA"),
     .value = QStringLiteral("1"),
     .addressId = QStringLiteral("105"),
     .sent = QStringLiteral("255")},
};

} // namespace
