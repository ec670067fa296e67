/*
 * Describes for the two automatic output pages which column belongs to which address and controls,
 * and in which order values are read and written. Each page's table of rows becomes parameter
 * definitions through paramOf, and a few of them are then adjusted by index. The transfer plans
 * come last, because plan looks up columns among the parameters already added. Each definition is
 * built at its first request and handed out as a constant reference that stays valid until the
 * program ends.
 */
#include "pages/auto_output/AutoOutputParameters.h"

#include "core/link/Validation.h"

namespace sv::aa {

namespace {

enum Kind {
    State,        // a column the page shows through its view, not through a control of its own
    CommandBlock, // digits only, checked for nothing but being there
    Interval,     // a number of seconds, up to 8 characters
    Minimum,      // a weight, up to 6 characters
    Check,
    Port,
};

// A table line in short form. The control names must match the object names the page gives its
// widgets, odd spellings such as lblIntervaAAR included, because widgets are found by name.
struct Row {
    int column;
    const char *id;
    const char *valueControl;
    const char *stateControl;
    Kind kind;
};

// Starts from the defaults of ParamDefinition and changes what the kind needs; Check and Port rows
// get only their column, address and control names.
ParamDefinition paramOf(const Row &r)
{
    ParamDefinition p;
    p.column = r.column;
    p.addressId = QString::fromLatin1(r.id);
    p.valueControl = QString::fromLatin1(r.valueControl);
    p.stateControl = QString::fromLatin1(r.stateControl);
    switch (r.kind) {
    case State:
        p.bind = Bind::Custom;
        p.writeFrom = WriteSource::Array;
        break;
    case CommandBlock:
        p.bind = Bind::Custom; // the box with the output kind's options (aa::commandBlockBinding)
        p.types.all = link::DtNone;
        p.writeFrom = WriteSource::Array;
        p.validates = false;
        p.numeric = {.enabled = true, .allowDecimal = false, .allowNegative = false, .maxLength = 6};
        break;
    case Interval:
    case Minimum:
        p.numeric = {.enabled = true,
                     .allowDecimal = true,
                     .allowNegative = false,
                     .maxLength = r.kind == Interval ? 8 : 6};
        break;
    case Check:
    case Port:
        break;
    }
    return p;
}

PageDefinition common(const char *form)
{
    PageDefinition d;
    d.form = QString::fromLatin1(form);
    d.areaTable = QStringLiteral("tblKon_AutoAusgabe");
    d.valueArray = QStringLiteral("gvarKonAutoAusgabe");
    // State and command block rows set the array as their own source instead, because the page
    // composes their column values itself, such as 255 for permanent.
    d.policy.writeFrom = WriteSource::Control;
    return d;
}

// Dereferences the lookup at once, so each id in the order must already have its row in d.params.
// "107", for example, gives a step with column 7.
std::vector<TransferStep> plan(StepOp op, const PageDefinition &d, std::initializer_list<const char *> order)
{
    std::vector<TransferStep> steps;
    for (const char *id : order)
        steps.push_back({.op = op,
                         .addressId = QString::fromLatin1(id),
                         .column = d.paramForAddress(QString::fromLatin1(id))->column});
    return steps;
}

PageDefinition buildMain()
{
    PageDefinition d = common("frmAutoAusgabe");
    d.updateCommands = {{QStringLiteral("B5"), QStringLiteral("Auto.Ausgabe Aktualisierung"), 2.0}};
    // Row order matters: the code below addresses params by position, and index 3 is address 109.
    // A row inserted above it would move that setting to another parameter.
    const Row rows[] = {
        {UnstableColumn, "105", "", "fraUnruhe", State},
        {StableColumn, "106", "cboAnzAA", "fraRuhe", State},
        {CommandBlockColumn, "107", "txtBefehlsblockAAR", "optAusgabeAAR_1", CommandBlock},
        {9, "109", "txtMinAAR", "lblMinAAR", Minimum},
        {IntervalColumn, "110", "txtIntervalAAR", "lblIntervaAAR", Interval},
        {11, "111", "chkNettoAAR_1", "", Check},
        {12, "112", "chkNettoAAR_0", "", Check},
        {UnstableCommandBlockColumn, "193", "txtBefehlsblockAAU", "optAusgabeAAU_1", CommandBlock},
        {UnstableIntervalColumn, "194", "txtIntervalAAU", "lblIntervaAAU", Interval},
        {15, "195", "chkNettoAAU_1", "", Check},
        {16, "196", "chkNettoAAU_0", "", Check},
    };
    for (const auto &r : rows)
        d.params.push_back(paramOf(r));
    // Only the intervals are checked when the focus leaves them.
    d.params[3].validates = false;
    // Address 107 follows 112 here although its row is third, which puts it at index 6 of the
    // write plan, the step whose progress is changed below.
    const auto order = {"105", "106", "109", "110", "111", "112", "107", "193", "194", "195", "196"};
    d.readPlan = plan(StepOp::Read, d, order);
    d.writePlan = plan(StepOp::Write, d, order);
    // The write steps the bar twice before the stable command block: 14 steps in all.
    d.writePlan[6].progress = 2;
    d.readProgressMaximum = 9;
    d.writeProgressMaximum = 9;
    return d;
}

PageDefinition buildSingle()
{
    PageDefinition d = common("frmAutoAusgabeOld");
    // The row for 108 moves the later ones on by one compared with the main page, so 111 and 112
    // are params[6] and params[7].
    const Row rows[] = {
        {UnstableColumn, "105", "", "optType_AA_0", State},
        {StableColumn, "106", "cboCounter_AA", "optType_AA_1", State},
        {CommandBlockColumn, "107", "txtMacro_AA", "optMacroType_AA_1", CommandBlock},
        {PortColumn, "108", "cboCom_AA", "optMacroType_AA_0", Port},
        {9, "109", "txtMinWeight_AA", "lblMinWeight_AA", Minimum},
        {IntervalColumn, "110", "txtInterval_AA", "lblInterval_AA", Interval},
        {11, "111", "chkNetto_AA_1", "", Check},
        {12, "112", "chkNetto_AA_0", "", Check},
    };
    for (const auto &r : rows)
        d.params.push_back(paramOf(r));
    // The net conditions go from their columns, which their clicks keep in step.
    d.params[6].writeFrom = d.params[7].writeFrom = WriteSource::Array;
    const auto order = {"105", "106", "109", "110", "111", "112", "108", "107"};
    d.readPlan = plan(StepOp::Read, d, order);
    d.writePlan = plan(StepOp::Write, d, order);
    d.readProgressMaximum = 9;
    d.writeProgressMaximum = 9;
    return d;
}

} // namespace

const PageDefinition &mainDefinition()
{
    static const PageDefinition d = buildMain();
    return d;
}

const PageDefinition &singleDefinition()
{
    static const PageDefinition d = buildSingle();
    return d;
}

} // namespace sv::aa
