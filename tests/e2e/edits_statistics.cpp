#include "tests/e2e/PageEdits.h"

namespace {

// The information and alibi memory pages are never written; the statistics page is the Meridal's.
const sv::test::AddPageEdits statisticsEdits{
    {.form = QStringLiteral("frmStatistik"),
     .control = QStringLiteral("chkAutoDelete"),
     .value = QStringLiteral("1"),
     .addressId = QStringLiteral("137"),
     .sent = QStringLiteral("1")},
};

} // namespace
