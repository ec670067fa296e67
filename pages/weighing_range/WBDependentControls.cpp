// The dependent controls of the weighing range page and what its edits do beside storing their own
// column: the filter fields by scale type or filter number, the range frames by the number of ranges,
// the drag indicator, the unit in the range labels and the test times that follow each other.
#include "core/Helpers.h"
#include "core/link/ParameterAccess.h"
#include "pages/weighing_range/frmWBEinstellungen.h"
#include "ui/ControlMarks.h"
#include "ui/WidgetAdapters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <initializer_list>
#include <optional>

namespace sv {

namespace {

constexpr int kQuintor = 3;
constexpr int kScaleTypeNoFilter = 0;
constexpr int kScaleTypeOwnFilter = 5;
constexpr int kFilterNumberOwn = 10;

bool isChecked(const QCheckBox *box)
{
    // A grey box counts as not checked.
    return box && box->checkState() == Qt::Checked;
}

} // namespace

void frmWBEinstellungen::FilterControl()
{
    auto enable = [this](std::initializer_list<const char *> names, bool on) {
        for (const char *name : names)
            if (auto *w = control<QWidget>(name))
                w->setEnabled(on);
    };
    const auto filterFields = {"txtVorfilter", "txtMaxAnzF", "txtMinAnzF", "txtObGrF", "txtUnGrF",
                               "lblVorfilter", "lblMaxAnzF", "lblMinAnzF", "lblObGrF", "lblUnGrF"};
    const auto rateFields = {"txtPruefZeitF", "txtToleranzF", "lblPruefZeitF", "lblToleranzF"};
    const bool rateChecked = isChecked(control<QCheckBox>("chkPrZeitF"));

    if (state().gintIndicatorID == kQuintor) {
        int number = kFilterNumberOwn; // none chosen counts as the own filter
        auto *box = control<QComboBox>("cboFilterNr");
        if (box->currentIndex() >= 0) {
            number = box->currentData().toInt();
            storeColumn(33, number);
        }
        const bool own = number == kFilterNumberOwn;
        enable(filterFields, own);
        enable({"chkPrZeitF"}, own);
        enable(rateFields, own && rateChecked);
        return;
    }

    enable({"cboWaagenTypF", "lblWaagenTypF"}, true);
    int type = kScaleTypeNoFilter; // none chosen counts as no filter
    auto *box = control<QComboBox>("cboWaagenTypF");
    if (box->currentIndex() >= 0) {
        type = box->currentData().toInt();
        storeColumn(32, type);
    }
    const bool own = type == kScaleTypeOwnFilter;
    enable({"lblWaagenTypF"}, type != kScaleTypeNoFilter);
    enable({"cboFilterNr", "lblFilterNr"}, type != kScaleTypeNoFilter && !own);
    enable(filterFields, own);
    enable({"chkPrZeitF"}, own);
    enable(rateFields, own && rateChecked);
}

void frmWBEinstellungen::UpdateDependentControls()
{
    // A maximum that is no number (a pasted minus sign) stops the rule here.
    auto maximum = [this](const char *name) -> std::optional<double> {
        const QString text = control<QLineEdit>(name)->text();
        if (text.isEmpty())
            return 0.0;
        return link::parseLocalNumber(text);
    };
    const auto max2 = maximum("txtMaxB2");
    const auto max3 = maximum("txtMaxB3");
    if (!max2 || !max3)
        return;

    auto *range2 = control<QWidget>("fraBereich2");
    auto *range3 = control<QWidget>("fraBereich3");
    auto *mode = control<QWidget>("fraMehrbereich");
    auto *ranges = control<QComboBox>("cboAnzahlBereiche");
    range2->show();
    range3->show();
    mode->show();

    if (state().gintIndicatorID == kQuintor) {
        SelectItemByData(0, control<QComboBox>("cboGewichtsEinheit"));
        unitIntoRangeLabels();
        // The number of ranges follows from the maxima: while one of them is not known, neither is
        // the number (an empty box would count as 0), and the list shows none.
        if (!knows(8) || !knows(9)) {
            ranges->setCurrentIndex(-1);
            return;
        }
        // The derived 3 is no entry of this model's list: the list then shows no selection.
        const int derived = *max2 == 0.0 ? 1 : (*max3 == 0.0 ? 2 : 3);
        SelectItemByData(derived, ranges);
        range2->setVisible(derived >= 2);
        range3->setVisible(derived == 3);
        mode->setVisible(derived == 3);
        return;
    }

    switch (ranges->currentIndex()) {
    case 0:
        mode->hide();
        range2->hide();
        range3->hide();
        break;
    case 1:
        range3->hide();
        break;
    default:
        break;
    }
    auto *drag = control<QCheckBox>("chkSchleppZeiger");
    auto *hold = control<QCheckBox>("chkwertHalten");
    const bool dragOn = isChecked(drag);
    control<QWidget>("chkMaxWert")->setEnabled(dragOn);
    hold->setEnabled(dragOn);
    const bool timeOn = dragOn && isChecked(hold);
    control<QWidget>("txtTimeSchleppZeiger")->setEnabled(timeOn);
    control<QWidget>("lblTimeSchlZeiger")->setEnabled(timeOn);
}

void frmWBEinstellungen::prefillMaxima(int ranges)
{
    auto *max1 = control<QLineEdit>("txtMaxB1");
    auto *max2 = control<QLineEdit>("txtMaxB2");
    auto *max3 = control<QLineEdit>("txtMaxB3");
    // What a box shows is what its column keeps from now on.
    auto set = [this](QLineEdit *box, int column, const QString &text) {
        box->setText(text);
        storeColumn(column, text);
    };
    auto plusOneTenth = [&set](QLineEdit *from, QLineEdit *to, int column) {
        // A maximum that is no number (or not known: an empty box) leaves the next one as it is, its
        // column too: an unknown maximum never becomes the empty text.
        if (const auto n = link::parseLocalNumber(from->text()))
            set(to, column, link::numberText(*n + 0.1));
    };
    switch (ranges) {
    case 1:
        set(max2, 8, QStringLiteral("0"));
        set(max3, 9, QStringLiteral("0"));
        break;
    case 2:
        plusOneTenth(max1, max2, 8);
        set(max3, 9, QStringLiteral("0"));
        break;
    case 3:
        plusOneTenth(max1, max2, 8);
        plusOneTenth(max2, max3, 9);
        break;
    default:
        return;
    }
}

void frmWBEinstellungen::afterUserEdit(const ParamDefinition &param)
{
    const int model = state().gintIndicatorID;
    auto clearMark = [this](const char *name) { setForeColor(control<QWidget>(name), link::ColorBlack); };
    auto enable = [this](std::initializer_list<const char *> names, bool on) {
        for (const char *n : names)
            control<QWidget>(n)->setEnabled(on);
    };
    auto ticked = [this, &param] { return isChecked(findChild<QCheckBox *>(param.valueControl)); };
    switch (param.column) {
    case 5: // unit
        unitIntoRangeLabels();
        clearMark("lblGewichtsEinheit");
        break;
    case 6: // number of ranges
        clearMark("lblAnzahlBereiche");
        prefillMaxima(column(6).isNull() ? 0 : column(6).toInt());
        UpdateDependentControls();
        break;
    case 13: // range mode
        for (const char *name : {"fraMehrbereich", "optMehrBereich", "optMehrTeilung"})
            clearMark(name);
        break;
    case 14: { // the zeroing and taring test times follow the print test time, on every model
        const QString text = column(14).toString();
        control<QLineEdit>("txtPruefZeitN")->setText(text);
        storeColumn(45, text);
        control<QLineEdit>("txtPruefZeitT")->setText(text);
        storeColumn(47, text);
        break;
    }
    case 16:
        enable({"txtUnGrenzeE", "lblUnGrenzeE", "txtObGrenzeE", "lblObGrenzeE"}, ticked());
        break;
    case 21:
        enable({"txtNullNachlaufGeschwindigkeit", "lblNullNachlaufGeschwindigkeit", "chkNettoNachlauf"},
               ticked());
        break;
    case 25:
        clearMark("lblWandelZeit");
        break;
    case 32:
        clearMark("lblWaagenTypF");
        FilterControl();
        break;
    case 33:
        if (model == kQuintor)
            FilterControl();
        clearMark("lblFilterNr");
        break;
    case 38:
        enable({"txtPruefZeitF", "txtToleranzF", "lblPruefZeitF", "lblToleranzF"}, ticked());
        break;
    case 41:
        UpdateDependentControls();
        break;
    case 43:
        enable({"txtTimeSchleppZeiger", "lblTimeSchlZeiger"}, ticked());
        break;
    default:
        break;
    }
    // A check box's own caption turns black when it is clicked.
    if (auto *box = findChild<QCheckBox *>(param.valueControl))
        setForeColor(box, link::ColorBlack);
}

bool frmWBEinstellungen::eventFilter(QObject *watched, QEvent *event)
{
    // Passing through the box of an auto zeroing the page does not know gives it no value: the box
    // shows no value then, and a click would have stored one.
    if (event->type() == QEvent::FocusOut && watched == control<QCheckBox>("chkAutoNull") && knows(24)) {
        const auto *box = control<QCheckBox>("chkAutoNull");
        storeColumn(24, box->checkState() == Qt::Checked ? 1 : (box->checkState() == Qt::Unchecked ? 0 : 2));
    }
    return AreaPage::eventFilter(watched, event);
}

} // namespace sv
