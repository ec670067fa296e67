#include "pages/calibration/WBJustageParameters.h"

#include "core/Texts.h"
#include "core/link/Validation.h"
#include "pages/calibration/WBJustagePoints.h"
#include "pages/calibration/frmWBJustage.h"

namespace sv::cal {

namespace {

using link::DtPlain;
using link::DtZeroIfE7;

ParamDefinition param(int column, const QString &id, const char *value, const char *state, int index,
                      DataTypes types, int picture, NumericInput numeric)
{
    ParamDefinition p;
    p.column = column;
    p.addressId = id;
    p.valueControl = arrayName(value, index);
    p.stateControl = arrayName(state, index);
    p.types = types;
    p.picture = picture;
    p.numeric = numeric;
    return p;
}

frmWBJustage &page(AreaPage &p)
{
    return static_cast<frmWBJustage &>(p);
}

PageDefinition build()
{
    PageDefinition d;
    d.form = QStringLiteral("frmWBJustage");
    d.areaTable = QStringLiteral("tblKon_WBJustage");
    d.valueArray = QStringLiteral("gvarKonWBJustage");
    d.updateCommands = {{QStringLiteral("B20"), QStringLiteral("WB-Justage Aktualisierung"), 2.0}};
    // The points are measured pairs, sorted across the addresses by the write: B20 activates them
    // only when every one of them went out as sent, never new points beside old ones.
    for (int i = 0; i < PointCount; ++i)
        d.wholeSet.columns.insert(d.wholeSet.columns.end(), {weightColumn(i), adColumn(i)});
    d.wholeSet.notActivated = [] {
        return textFor(
            QStringLiteral("Die Justage ist unvollständig geschrieben: das Schreiben der Justagepunkte wurde "
                           "abgebrochen, und „WB-Justage Aktualisierung“ wurde nicht gesendet. Im "
                           "Gerät können einzelne Punkte schon neue Werte halten. Bitte die Justage neu "
                           "lesen und neu schreiben."),
            QStringLiteral("The calibration is written incompletely: writing the calibration points was "
                           "stopped, and \"WB-Justage Aktualisierung\" was not sent. Single points in the "
                           "indicator may already hold new values. Please read the calibration again and "
                           "write it again."));
    };
    d.wholeSet.inDoubt = [] {
        return textFor(
            QStringLiteral("„WB-Justage Aktualisierung“ wurde gesendet, doch ließ sich danach nicht "
                           "nachweisen, dass das Gerät jeden Justagepunkt hält, wie er gesendet wurde. Bitte "
                           "die Justage neu lesen, prüfen und neu schreiben."),
            QStringLiteral("\"WB-Justage Aktualisierung\" was sent, but afterwards it could not be proven "
                           "that the indicator holds every calibration point as it was sent. Please read the "
                           "calibration again, check it and write it again."));
    };
    d.policy = PagePolicy::weighingFunction();
    d.policy.sealDataLasts = true;
    d.skipArea = 1; // "Ohne Justage" leaves this page out of a write-all, like the weighing range
    // An earlier write's protocol does not stay to be gathered by a write-all that sent nothing here.
    d.skipClearsProtocol = true;

    const NumericInput weightKeys{
        .enabled = true, .allowDecimal = true, .allowNegative = false, .maxLength = 6};
    const NumericInput adKeys{.enabled = true, .allowDecimal = true, .allowNegative = true, .maxLength = 12};
    const NumericInput valueKeys{
        .enabled = true, .allowDecimal = true, .allowNegative = true, .maxLength = 17};
    for (int i = 0; i < PointCount; ++i) {
        d.params.push_back(param(weightColumn(i), weightAddress(i), "txtGewichtswert", "lblGewichtswert", i,
                                 {.all = DtPlain}, PicPoints, weightKeys));
        // Points 1 and 2 are always in use: they are loaded and read as plain values. Every AD
        // position is written with the marker counting as 0, since the sort may bring the marker
        // to any of them.
        const int loadRead = i < 2 ? DtPlain : DtZeroIfE7;
        d.params.push_back(param(adColumn(i), adAddress(i), "txtADWert", "cmdADWerte", i,
                                 {.all = DtPlain, .load = loadRead, .read = loadRead, .write = DtZeroIfE7},
                                 PicPoints, adKeys));
    }
    for (int k = 0; k < 4; ++k)
        d.params.push_back(param(16 + k, QString::number(126 + k), "txtKennwert", "lblKennwert", k,
                                 {.all = DtPlain}, PicValues, valueKeys));

    // Points first, each weight before its AD value; then the characteristic values on their own
    // tab (Quintor has none: its protocol tab is shown while they go).
    auto points = [](StepOp op) {
        std::vector<TransferStep> steps;
        for (int i = 0; i < PointCount; ++i) {
            steps.push_back({.op = op, .addressId = weightAddress(i), .column = weightColumn(i)});
            steps.push_back({.op = op, .addressId = adAddress(i), .column = adColumn(i)});
        }
        return steps;
    };
    const TransferStep valuesTab{
        .op = StepOp::Custom, .progress = 0, .custom = [](AreaPage &p) { page(p).showValuesTab(); }};
    auto values = [](StepOp op) {
        std::vector<TransferStep> steps;
        for (int k = 0; k < 4; ++k)
            steps.push_back({.op = op, .addressId = QString::number(126 + k), .column = 16 + k});
        return steps;
    };

    d.readPlan = points(StepOp::Read);
    d.readPlan.push_back({.op = StepOp::Custom, .progress = 0, .custom = [](AreaPage &p) {
                              page(p).ShowCalibrationPoints();
                          }});
    d.readPlan.push_back(valuesTab);
    for (auto &s : values(StepOp::Read))
        d.readPlan.push_back(s);

    d.writePlan = points(StepOp::Write);
    d.writePlan.push_back(valuesTab);
    for (auto &s : values(StepOp::Write))
        d.writePlan.push_back(s);
    // The opening step, ten points, four values and B20 make 16; the bar's maximum is 18.
    d.writeProgressMaximum = 18;
    return d;
}

} // namespace

int pointOfAddress(const QString &addressId, bool *isAd)
{
    bool ok = false;
    const int id = addressId.toInt(&ok);
    if (!ok || id < 24 || id > 33)
        return -1;
    if (isAd)
        *isAd = id >= 29;
    return id >= 29 ? id - 29 : id - 24;
}

QString arrayName(const char *family, int index)
{
    return QLatin1String(family) + QLatin1Char('_') + QString::number(index);
}

const PageDefinition &definition()
{
    static const PageDefinition d = build();
    return d;
}

} // namespace sv::cal
