/*
 * Builds the analogue output page's parameter table and hands it out as one shared constant. Two
 * helpers shape the entries, one for option groups and one for typed numbers, while build() writes
 * the flag's entry out itself and adds the page-wide settings. The table is made at the first call
 * of definition() and stays the same afterwards.
 */
#include "pages/io/AnalogParameters.h"

#include "core/link/Validation.h"

namespace sv::ana {

namespace {

ParamDefinition options(int column, const char *id, const char *frame, const char *button, int buttons)
{
    ParamDefinition p;
    p.column = column;
    p.addressId = QString::fromLatin1(id);
    p.valueControl = QStringLiteral("%1_0").arg(QLatin1String(button));
    p.stateControl = QString::fromLatin1(frame);
    p.bind = Bind::Options;
    // Button names and values run in step from 0: "optBezug" with 3 buttons gives optBezug_0 to
    // optBezug_2 with the values 0 to 2.
    for (int i = 0; i < buttons; ++i) {
        p.controls.push_back(QStringLiteral("%1_%2").arg(QLatin1String(button)).arg(i));
        p.options.push_back(i);
    }
    return p;
}

ParamDefinition number(int column, const char *id, const char *box, const char *frame)
{
    ParamDefinition p;
    p.column = column;
    p.addressId = QString::fromLatin1(id);
    p.valueControl = QString::fromLatin1(box);
    p.stateControl = QString::fromLatin1(frame);
    // An empty box stands for 0 (the page's own binding).
    p.bind = Bind::Custom;
    p.numeric = {.enabled = true, .allowDecimal = true, .allowNegative = false, .maxLength = 6};
    return p;
}

PageDefinition build()
{
    PageDefinition d;
    d.form = QStringLiteral("frmAnalogAusgang");
    d.areaTable = QStringLiteral("tblKon_AnalogAusgang");
    d.valueArray = QStringLiteral("gvarKonAnalogAusgang");
    d.updateCommands = {{QStringLiteral("B15"), QStringLiteral("AnalogAusgang-Aktualisierung"), 2.0}};
    d.policy.writeFrom = WriteSource::Control;
    d.policy.markUnknownValues = true;
    // The order matters: the load check below is changed by position, so an entry put in ahead of
    // column 8 would shift that change to another parameter.
    d.params = {
        options(ReferencePointColumn, "118", "fraBezugsPunkt", "optBezugsPunkt", 2),
        options(ReferenceColumn, "119", "fraBezug", "optBezug", 3),
        options(7, "120", "fraSteigung", "optSteigung", 2),
        options(8, "121", "fraVerhalten", "optVerhalten", 2),
        {.column = AbsoluteColumn,
         .addressId = QStringLiteral("122"),
         .valueControl = QStringLiteral("chkAbsolut"),
         .writeFrom = WriteSource::Array},
        number(10, "123", "txtSollwert", "fraSollWert"),
        number(11, "124", "txtRampe", "frmRampe"),
    };
    // A stored behaviour is only checked for being there.
    d.params[3].types.load = link::DtNone;
    // Read and write go in column order; the bar's maxima are 6 (read) and 8 (write).
    d.readProgressMaximum = 6;
    d.writeProgressMaximum = 8;
    return d;
}

} // namespace

const PageDefinition &definition()
{
    static const PageDefinition d = build();
    return d;
}

} // namespace sv::ana
