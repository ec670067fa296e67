// The weighing range page's own steps of load, read and write: what a few columns do beside being
// checked and shown, and the filter and range rules after the values have arrived.
#include "core/link/ParameterAccess.h"
#include "pages/weighing_range/WBParameters.h"
#include "pages/weighing_range/frmWBEinstellungen.h"
#include "ui/ControlMarks.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace sv {

namespace {

constexpr int kQuintor = 3;

} // namespace

void frmWBEinstellungen::unitIntoRangeLabels()
{
    // The unit as the page knows it now: the list's entry, or none ("[]") while it is not known.
    // Everything after the first comma is the unit of the last time; without a comma nothing stays.
    // A Quintor weighs in kg whatever it answers for the unit (its list is hidden and shows kg).
    const QString unit = state().gintIndicatorID == kQuintor
                             ? QStringLiteral("kg")
                             : control<QComboBox>("cboGewichtsEinheit")->currentText();
    auto withUnit = [this, &unit](const char *name) {
        auto *l = control<QLabel>(name);
        const QString text = l->text();
        const int comma = int(text.indexOf(QLatin1Char(',')));
        const QString head = comma < 0 ? QString() : text.left(comma + 1);
        l->setText(head + QStringLiteral(" [") + unit + QLatin1Char(']'));
        return l->text();
    };
    const QString max = withUnit("lblMaxB1");
    const QString division = withUnit("lblTeilungB1");
    control<QLabel>("lblMaxB2")->setText(max);
    control<QLabel>("lblMaxB3")->setText(max);
    control<QLabel>("lblTeilungB2")->setText(division);
    control<QLabel>("lblTeilungB3")->setText(division);
}

void frmWBEinstellungen::loadColumn(int column, const QVariant &stored)
{
    const bool quintor = state().gintIndicatorID == kQuintor;
    if (column > wb::LastColumn) {
        storeColumn(column, stored); // kept for the save, never shown
        return;
    }
    if (column == 32 && quintor) {
        // Quintor has no scale type: no check, nothing shown, and the element stays Null whatever
        // the row holds, so a save never carries a scale type this model does not have.
        return;
    }
    AreaPage::loadColumn(column, stored);

    switch (column) {
    case 5:
        unitIntoRangeLabels();
        if (quintor) {
            control<QWidget>("cboGewichtsEinheit")->hide();
            control<QWidget>("lblGewichtsEinheit")->hide();
        }
        break;
    case 13: {
        // The check only colours the frame; the stored value chooses the option, anything else
        // turns both options red.
        const QVariant mode = wholeNumber(stored) ? QVariant(*wholeNumber(stored)) : QVariant();
        if (mode.isNull() || (mode.toInt() != 0 && mode.toInt() != 1)) {
            setForeColor(control<QWidget>("optMehrBereich"), link::ColorRed);
            setForeColor(control<QWidget>("optMehrTeilung"), link::ColorRed);
        }
        break;
    }
    case 32:
        FilterControl();
        break;
    case 33:
        if (quintor) {
            control<QWidget>("cboWaagenTypF")->hide();
            control<QWidget>("lblWaagenTypF")->hide();
            control<QWidget>("lblFilterNr")->setEnabled(true);
            FilterControl();
        }
        break;
    default:
        break;
    }
}

void frmWBEinstellungen::afterLoad(bool rowFound)
{
    // The range captions name the unit the load left, also when it found no row.
    unitIntoRangeLabels();
    if (rowFound)
        UpdateDependentControls();
}

void frmWBEinstellungen::readStep(const TransferStep &step)
{
    AreaPage::readStep(step);
    if (step.column == 5)
        unitIntoRangeLabels(); // the unit as read, or none when its read failed
    if (step.addressId == QLatin1String("164"))
        FilterControl(); // after the last filter setting, before the conversion time
}

void frmWBEinstellungen::dropWithdrawnValue(const TransferStep &step)
{
    AreaPage::dropWithdrawnValue(step);
    // A withdrawn unit leaves the captions without one; the filter fields follow the filter settings
    // the read left.
    if (step.column == 5)
        unitIntoRangeLabels();
    FilterControl();
}

void frmWBEinstellungen::afterRead()
{
    // The captions follow the unit as the read left it (a line lost before it, or a withdrawal after
    // the read, included).
    unitIntoRangeLabels();
    UpdateDependentControls();
}

int frmWBEinstellungen::writeProgressMaximum() const
{
    return wb::writeProgressMaximum(state().gintIndicatorID);
}

} // namespace sv
