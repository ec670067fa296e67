#include "tests/e2e/PageEdits.h"

#include <QLocale>

namespace {

// The g value is typed with the decimal separator of the machine the scenario runs on (the key
// filter takes only that one); the indicator always receives a point.
QString typedGravity()
{
    return QStringLiteral("9") + QLocale().decimalPoint() + QStringLiteral("79");
}

const sv::test::AddPageEdits weighingFunctionsEdits{
    {.form = QStringLiteral("frmTarieren"),
     .control = QStringLiteral("cboAnzahlTaraSpeicher"),
     .value = QStringLiteral("1"), // the entry "2": two tare memories
     .addressId = QStringLiteral("50"),
     .sent = QStringLiteral("1")},
    {.form = QStringLiteral("frmSummieren"),
     .control = QStringLiteral("cboAnzModus"),
     .value = QStringLiteral("2"),
     .addressId = QStringLiteral("56"),
     .sent = QStringLiteral("2")},
    {.form = QStringLiteral("frmAllgemein"),
     .control = QStringLiteral("txtGwert"),
     .value = typedGravity(),
     .addressId = QStringLiteral("1"),
     .sent = QStringLiteral("9.79")},
    {.form = QStringLiteral("frmTier"),
     .control = QStringLiteral("chkTierAktiv"),
     .value = QStringLiteral("1"),
     .addressId = QStringLiteral("166"),
     .sent = QStringLiteral("1")},
};

} // namespace
