#include "pages/calibration/WFParameters.h"

#include "core/link/Validation.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ValueBinding.h"

#include <initializer_list>

namespace sv::wf {

namespace {

using link::DtNone;
using link::DtPlain;

NumericInput digits(int maxLength, bool decimals = false)
{
    return {.enabled = true, .allowDecimal = decimals, .allowNegative = false, .maxLength = maxLength};
}

// A read or write of each address, in the given order, on the page's one tab.
std::vector<TransferStep> plan(const PageDefinition &d, StepOp op, std::initializer_list<const char *> ids)
{
    std::vector<TransferStep> steps;
    for (const char *id : ids) {
        const QString addressId = QString::fromLatin1(id);
        const ParamDefinition *p = d.paramForAddress(addressId);
        steps.push_back({.op = op, .addressId = addressId, .column = p ? p->column : -1, .picture = 0});
    }
    return steps;
}

PageDefinition base(const char *form, const char *table, const char *array, const char *command,
                    const char *commandCaption)
{
    PageDefinition d;
    d.form = QString::fromLatin1(form);
    d.areaTable = QString::fromLatin1(table);
    d.valueArray = QString::fromLatin1(array);
    d.updateCommands = {{QString::fromLatin1(command), QString::fromUtf8(commandCaption), 2.0}};
    d.policy = PagePolicy::weighingFunction();
    return d;
}

PageDefinition buildTaring()
{
    PageDefinition d =
        base("frmTarieren", "tblKon_Tarieren", "gvarKonTarieren", "B1", "Tarieren Aktualisierung");
    d.params = {
        {.column = 5,
         .addressId = QStringLiteral("50"),
         .valueControl = QStringLiteral("cboAnzahlTaraSpeicher"),
         .stateControl = QStringLiteral("lblAnzahlTaraSpeicher")},
        {.column = 6, .addressId = QStringLiteral("51"), .valueControl = QStringLiteral("chkAutoLoeschen")},
        {.column = 7,
         .addressId = QStringLiteral("52"),
         .valueControl = QStringLiteral("chkAtotaraAktivieren")},
    };
    return d;
}

PageDefinition buildTotalising()
{
    PageDefinition d =
        base("frmSummieren", "tblKon_Summieren", "gvarKonSummieren", "B11", "Summieren Aktualisierung");
    // The write passes on what the value array holds, not what the controls show.
    d.policy.writeFrom = WriteSource::Array;
    d.params = {
        {.column = 5,
         .addressId = QStringLiteral("53"),
         .valueControl = QStringLiteral("chkAutoZwischenSummenDruck")},
        {.column = 6, .addressId = QStringLiteral("54"), .valueControl = QStringLiteral("chkAutoLoeschen")},
        // The stored tare-memory setting is never range-tested when it is loaded.
        {.column = 7,
         .addressId = QStringLiteral("55"),
         .valueControl = QStringLiteral("chkTaraSpeicher"),
         .types = {.all = DtPlain, .load = DtNone}},
        {.column = 8,
         .addressId = QStringLiteral("56"),
         .valueControl = QStringLiteral("cboAnzModus"),
         .stateControl = QStringLiteral("lblAnzModus")},
    };
    return d;
}

PageDefinition buildGeneral()
{
    PageDefinition d =
        base("frmAllgemein", "tblKon_Allgemein", "gvarKonAllgemein", "B18", "Allgemein-Aktualisierung");
    d.params = {
        {.column = 5,
         .addressId = QStringLiteral("1"),
         .valueControl = QStringLiteral("txtGwert"),
         .stateControl = QStringLiteral("fraGwert"),
         .numeric = digits(7, true)},
        // Shown only: the user cannot type into it, and only the reset writes it.
        {.column = GeneralCounterColumn,
         .addressId = QStringLiteral("132"),
         .valueControl = QStringLiteral("txtZaehler"),
         .stateControl = QStringLiteral("lblZaehler"),
         .validates = false},
        // Loaded by its absolute value (a stored True is -1); the page makes the binding.
        {.column = GeneralTiltColumn,
         .addressId = QStringLiteral("131"),
         .valueControl = QStringLiteral("chkNeigungsschalter"),
         .bind = Bind::Custom,
         .validates = false},
    };
    d.readPlan = plan(d, StepOp::Read, {"1", "132", "131"});
    d.writePlan = plan(d, StepOp::Write, {"1", "131"});
    return d;
}

PageDefinition buildAnimal()
{
    PageDefinition d = base("frmTier", "tblKon_Tier", "gvarKonTier", "B2", "Tier-Programm Aktualisierung");
    d.params = {
        {.column = 5,
         .addressId = QStringLiteral("167"),
         .valueControl = QStringLiteral("txtTierPr"),
         .stateControl = QStringLiteral("lblDauerTrPr"),
         .numeric = digits(6)},
        // Written as the array holds it while that is off or on; see the write plan for the rest.
        {.column = AnimalActiveColumn,
         .addressId = QStringLiteral("166"),
         .valueControl = QStringLiteral("chkTierAktiv"),
         .writeFrom = WriteSource::Array},
        // The name of a command block: never range-tested, and its leaving is the page's own step.
        {.column = AnimalTicketColumn,
         .addressId = QStringLiteral("168"),
         .valueControl = QStringLiteral("txtMakroTier"),
         .stateControl = QStringLiteral("lblMakroTier"),
         .types = {.all = DtNone},
         .bind = Bind::Custom,
         .numeric = digits(6),
         .validates = false},
        {.column = 8,
         .addressId = QStringLiteral("181"),
         .valueControl = QStringLiteral("txtAnzDauerTier"),
         .stateControl = QStringLiteral("lblAnzDauerTier"),
         .numeric = digits(2)},
    };
    d.readPlan = plan(d, StepOp::Read, {"166", "167", "168", "181"});
    d.writePlan = plan(d, StepOp::Write, {"166", "167", "168", "181"});
    // A state the box shows grey (an answer 2, a value it cannot show) is unknown: it goes as Null,
    // so nothing is sent and the protocol says why, as a grey box on the other pages; sent as it is,
    // it would meet the limits 0..1 with a warning box at every write.
    d.writePlan.front().value = [](AreaPage &page) {
        const QVariant held = page.column(AnimalActiveColumn);
        const auto state = wholeNumber(held);
        return state && (*state == 0 || *state == 1) ? held : QVariant();
    };
    return d;
}

} // namespace

const PageDefinition &taringDefinition()
{
    static const PageDefinition d = buildTaring();
    return d;
}

const PageDefinition &totalisingDefinition()
{
    static const PageDefinition d = buildTotalising();
    return d;
}

const PageDefinition &generalDefinition()
{
    static const PageDefinition d = buildGeneral();
    return d;
}

const PageDefinition &animalDefinition()
{
    static const PageDefinition d = buildAnimal();
    return d;
}

} // namespace sv::wf
