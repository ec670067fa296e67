// The calibration page's own steps of load, read and write: the number of points after a load or a
// read, the points 3 to 5 read as numbers, and the write of the points sorted by AD value.
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/ParameterAccess.h"
#include "core/link/TakenValues.h"
#include "pages/calibration/WBJustageParameters.h"
#include "pages/calibration/frmWBJustage.h"

#include <QLineEdit>
#include <QTextBrowser>

#include <variant>

namespace sv {

void frmWBJustage::afterLoad(bool rowFound)
{
    // Without a row the rows stay as they were and no number is chosen.
    if (rowFound)
        ShowCalibrationPoints();
}

void frmWBJustage::readStep(const TransferStep &step)
{
    AreaPage::readStep(step);
    const int point = cal::pointOfAddress(step.addressId);
    if (step.op != StepOp::Read || point < 2)
        return;
    // Points 3 to 5 come as numbers: shown without grouping (10000000 stays "10000000") and kept as
    // numbers; an answer that is no number leaves the box empty and the element Null.
    const std::optional<double> number = link::parseLocalNumber(link::valueText(column(step.column)));
    if (const ParamDefinition *p = paramOfStep(step))
        if (auto *box = qobject_cast<QLineEdit *>(valueWidget(*p)))
            box->setText(number ? link::numberText(*number) : QString());
    if (number)
        storeColumn(step.column, *number);
    else if (!link::isNullValue(column(step.column)))
        markUnknown(step.column, Unknown::Unparsable); // an answer that is no number is not known
}

void frmWBJustage::afterRead()
{
    // The read derived the number of points before the characteristic values came. A weight that
    // the line withdrew after that (at the read's proof, or later) left its box empty: the number and
    // the rows follow, as after a read in which that weight failed (an empty weight counts as a
    // point in use).
    ShowCalibrationPoints();
}

bool frmWBJustage::beforeWrite()
{
    rtfBeschreibung->setFocus();
    // A value the page does not know counts as no number, whatever its box shows: a point in use
    // built from it would be a guess.
    auto known = [this](QLineEdit *box, int column) { return knows(column) ? box->text() : QString(); };
    std::array<cal::PointTexts, cal::PointCount> texts;
    for (int i = 0; i < cal::PointCount; ++i)
        texts[size_t(i)] = {known(weightBox(i), cal::weightColumn(i)), known(adBox(i), cal::adColumn(i))};
    const auto points = cal::pointsFromTexts(texts);
    if (const int *bad = std::get_if<int>(&points)) {
        // Nothing goes out: a calibration with a made-up point would weigh wrongly. The protocol
        // keeps the reason, so a write of all areas does not report success over it.
        const QString text = uiText(2525).arg(*bad);
        appendProtocol(text + QStringLiteral("\r\n") + link::protocolRule() + QStringLiteral("\r\n"));
        uiHost().messageBox(text, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    const cal::PointsTable &table = std::get<cal::PointsTable>(points);
    m_writeTable = cal::sortedForWrite(table);
    m_writeRows = cal::sortOrder(table);
    return true;
}

void frmWBJustage::writeStep(const TransferStep &step)
{
    bool isAd = false;
    const int position = cal::pointOfAddress(step.addressId, &isAd);
    const ParamDefinition *p = position >= 0 ? paramOfStep(step) : nullptr;
    if (step.op != StepOp::Write || !p) {
        AreaPage::writeStep(step);
        return;
    }
    // The sorted table goes out position by position; caption and marks follow the position.
    const cal::CalibrationPoint &point = m_writeTable[size_t(position)];
    // The value is the one read for the point's row: a later answer that takes that read back names
    // the parameter it went to.
    const int row = m_writeRows[size_t(position)];
    const link::SentValueReadFor readFor(isAd ? cal::adAddress(row) : cal::weightAddress(row));
    access(link::OpWrite, step.addressId, isAd ? point.ad : point.weight, paramCaption(*p), stateWidget(*p),
           p->timeout, p->types.forWrite());
}

} // namespace sv
