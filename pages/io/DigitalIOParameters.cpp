#include "pages/io/DigitalIOParameters.h"

#include <array>

namespace sv::dio {

namespace {

constexpr int kInputs = 0;
constexpr int kOutputs = 1;

// One setting of output 0; output 1's is 8 columns and 1 ID further, its controls end in _1.
struct OutputRow {
    int column;
    int id;
    const char *valueControl; // without the index
    const char *stateControl; // with the index placeholder %1
    bool text;                // a typed value: key filter and field check
    bool fromArray;           // the write takes the column (the Absolut flag)
};

constexpr std::array<OutputRow, 8> kOutputRows = {{
    {7, 86, "cboFunktion", "lblFunktion_%1", false, false},
    {8, 88, "cboSchaltverhalten", "lblSchaltverhalten_%1", false, false},
    {9, 90, "cboWert", "lblWert_%1", false, false},
    {10, 92, "cboBezug", "lblBezug_%1", false, false},
    {11, 94, "txtWert", "lblWert_%1", true, false},
    {12, 96, "txtWertMax", "lblWertMax_%1", true, false},
    {13, 98, "cboVerknuepfung", "lblVerknüpfung_%1", false, false},
    {14, 90, "chkAbsolut", "chkAbsolut_%1", false, true},
}};

// The read and write order of an output: the Absolut flag travels with the list value.
constexpr std::array<int, 7> kOutputOrder = {86, 88, 90, 92, 94, 96, 98};

ParamDefinition outputParam(const OutputRow &r, int output)
{
    ParamDefinition p;
    p.column = r.column + 8 * output;
    p.addressId = QString::number(r.id + output);
    p.valueControl = QString::fromLatin1(r.valueControl) + QLatin1Char('_') + QString::number(output);
    // Output 2's function is named by its frame ("Ausgang 2").
    p.stateControl = r.id == 86 && output == 1 ? QStringLiteral("fraAusgang_1")
                                               : QString::fromUtf8(r.stateControl).arg(output);
    p.picture = kOutputs;
    p.writeFrom = r.fromArray ? WriteSource::Array : WriteSource::Control;
    if (r.text)
        p.numeric = {.enabled = true, .allowDecimal = true, .allowNegative = false, .maxLength = 6};
    return p;
}

PageDefinition build()
{
    PageDefinition d;
    d.form = QStringLiteral("frmDigitalIO");
    d.areaTable = QStringLiteral("tblKon_DigitalIO");
    d.valueArray = QStringLiteral("gvarKonDigitalIO");
    d.updateCommands = {{QStringLiteral("B10"), QStringLiteral("Digital-I/O Aktualisierung"), 2.0}};
    d.policy.writeFrom = WriteSource::Control;
    d.policy.markUnknownValues = true;
    for (int input = 0; input < 2; ++input) {
        ParamDefinition p;
        p.column = 5 + input;
        p.addressId = QString::number(100 + input);
        p.valueControl = QStringLiteral("cboTaste_%1").arg(input);
        p.stateControl = QStringLiteral("fraEingang%1").arg(input + 1);
        p.picture = kInputs;
        d.params.push_back(p);
    }
    for (int output = 0; output < 2; ++output)
        for (const auto &r : kOutputRows)
            d.params.push_back(outputParam(r, output));

    for (const auto op : {StepOp::Read, StepOp::Write}) {
        auto &plan = op == StepOp::Read ? d.readPlan : d.writePlan;
        for (int input = 0; input < 2; ++input)
            plan.push_back({.op = op,
                            .addressId = QString::number(100 + input),
                            .column = 5 + input,
                            .picture = kInputs});
        for (int output = 0; output < 2; ++output) {
            for (const int id : kOutputOrder) {
                TransferStep step{.op = op,
                                  .addressId = QString::number(id + output),
                                  .column = d.paramForAddress(QString::number(id + output))->column,
                                  .picture = kOutputs};
                if (id == 90)
                    step.fills = {absoluteColumn(output)};
                plan.push_back(step);
            }
        }
    }
    // The bar's maximum is 26 for both; a read steps 17 times, a write 18.
    d.readProgressMaximum = 26;
    d.writeProgressMaximum = 26;
    return d;
}

} // namespace

QString valueParameter(int output)
{
    return QString::number(90 + output);
}

const PageDefinition &definition()
{
    static const PageDefinition d = build();
    return d;
}

} // namespace sv::dio
