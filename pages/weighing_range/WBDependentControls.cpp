// The dependent controls of the weighing range page and its field handlers: the filter fields by
// scale type or filter number, the range frames by the number of ranges, the drag indicator, and
// what each user edit stores in gvarKonWBEinstellungen. Only user-only signals (activated, clicked,
// textEdited) and focus changes reach these handlers, so values set by load, read or reset are no
// edits.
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

using namespace wb;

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

int checkValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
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
    auto plusOneTenth = [](QLineEdit *from, QLineEdit *to) {
        // A maximum that is no number leaves the next one as it is.
        if (const auto n = link::parseLocalNumber(from->text()))
            to->setText(link::numberText(*n + 0.1));
    };
    switch (ranges) {
    case 1:
        max2->setText(QStringLiteral("0"));
        max3->setText(QStringLiteral("0"));
        break;
    case 2:
        plusOneTenth(max1, max2);
        max3->setText(QStringLiteral("0"));
        break;
    case 3:
        plusOneTenth(max1, max2);
        plusOneTenth(max2, max3);
        break;
    default:
        return;
    }
    storeColumn(8, max2->text());
    storeColumn(9, max3->text());
}

void frmWBEinstellungen::onListChosen(QComboBox *box)
{
    MarkModified();
    const QString name = box->objectName();
    const QVariant data = box->currentIndex() >= 0 ? QVariant(box->currentData().toInt()) : QVariant();
    auto clearMark = [this](const char *label) { setForeColor(control<QWidget>(label), link::ColorBlack); };
    if (name == QLatin1String("cboAnzahlBereiche")) {
        storeColumn(6, data);
        clearMark("lblAnzahlBereiche");
        prefillMaxima(data.isNull() ? 0 : data.toInt());
        UpdateDependentControls();
    } else if (name == QLatin1String("cboGewichtsEinheit")) {
        storeColumn(5, data);
        unitIntoRangeLabels();
        clearMark("lblGewichtsEinheit");
    } else if (name == QLatin1String("cboWaagenTypF")) {
        storeColumn(32, data);
        clearMark("lblWaagenTypF");
        FilterControl();
    } else if (name == QLatin1String("cboFilterNr")) {
        if (state().gintIndicatorID == kQuintor)
            FilterControl();
        storeColumn(33, data);
        clearMark("lblFilterNr");
    } else if (name == QLatin1String("cboWandelZeit")) {
        storeColumn(25, data);
        clearMark("lblWandelZeit");
    }
}

void frmWBEinstellungen::onOptionClicked(bool multipleScale)
{
    MarkModified();
    storeColumn(13, multipleScale ? 1 : 0);
    for (const char *name : {"fraMehrbereich", "optMehrBereich", "optMehrTeilung"})
        setForeColor(control<QWidget>(name), link::ColorBlack);
}

void frmWBEinstellungen::onCheckClicked(QCheckBox *box)
{
    MarkModified();
    const QString name = box->objectName();
    const bool on = isChecked(box);
    auto enable = [this](std::initializer_list<const char *> names, bool state) {
        for (const char *n : names)
            control<QWidget>(n)->setEnabled(state);
    };
    if (name == QLatin1String("chkEinschaltNullStelle"))
        enable({"txtUnGrenzeE", "lblUnGrenzeE", "txtObGrenzeE", "lblObGrenzeE"}, on);
    else if (name == QLatin1String("chkNullNachlauf"))
        enable({"txtNullNachlaufGeschwindigkeit", "lblNullNachlaufGeschwindigkeit", "chkNettoNachlauf"}, on);
    else if (name == QLatin1String("chkPrZeitF"))
        enable({"txtPruefZeitF", "txtToleranzF", "lblPruefZeitF", "lblToleranzF"}, on);
    else if (name == QLatin1String("chkSchleppZeiger"))
        UpdateDependentControls();
    else if (name == QLatin1String("chkwertHalten"))
        enable({"txtTimeSchleppZeiger", "lblTimeSchlZeiger"}, on);
    if (const WbParam *p = parameterByControl(name))
        storeColumn(p->column, checkValue(box));
    setForeColor(box, link::ColorBlack);
}

void frmWBEinstellungen::onTextEdited(QLineEdit *edit)
{
    const WbParam *p = parameterByControl(edit->objectName());
    if (!p)
        return;
    MarkModified();
    switch (p->edit) {
    case Edit::ZeroLimit: {
        // The box shows a percentage; the indicator keeps the fraction, negative for a lower limit.
        const auto n = link::parseLocalNumber(edit->text());
        const double factor = p->show == Show::Times100 ? 0.01 : -0.01;
        storeColumn(p->column, n ? QVariant(*n * factor == 0.0 ? 0.0 : *n * factor) : QVariant());
        break;
    }
    case Edit::TestTime: {
        // The zeroing and taring test times follow the print test time, on every model.
        const QString text = edit->text();
        storeColumn(p->column, text);
        control<QLineEdit>("txtPruefZeitN")->setText(text);
        storeColumn(45, text);
        control<QLineEdit>("txtPruefZeitT")->setText(text);
        storeColumn(47, text);
        break;
    }
    default:
        storeColumn(p->column, edit->text());
        break;
    }
}

void frmWBEinstellungen::validateBox(QLineEdit *edit)
{
    const WbParam *p = parameterByControl(edit->objectName());
    if (!p || p->edit == Edit::Display || p->edit == Edit::None)
        return;
    accessParam(link::OpValidate, *p, edit->text(), link::DtPlain);
}

void frmWBEinstellungen::wireFieldHandlers()
{
    const bool quintor = state().gintIndicatorID == kQuintor;
    for (const WbParam &p : parameters()) {
        QWidget *w = valueOf(p);
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            connect(edit, &QLineEdit::textEdited, this, [this, edit] { onTextEdited(edit); });
            if (p.edit == Edit::Display)
                continue; // disabled for good: never focused, typed into or checked
            edit->installEventFilter(this);
            installNumericKeyFilter(edit, p.decimals, false, quintor ? p.maxLengthQuintor : p.maxLength);
        } else if (auto *box = qobject_cast<QComboBox *>(w)) {
            connect(box, &QComboBox::activated, this, [this, box] { onListChosen(box); });
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            connect(check, &QCheckBox::clicked, this, [this, check] { onCheckClicked(check); });
            if (p.column == 24)
                check->installEventFilter(this); // its value is taken again whenever the focus leaves it
        }
    }
    for (const auto &[name, multipleScale] :
         {std::pair{"optMehrBereich", false}, std::pair{"optMehrTeilung", true}}) {
        auto *opt = control<QRadioButton>(name);
        connect(opt, &QRadioButton::clicked, this, [this, multipleScale] { onOptionClicked(multipleScale); });
    }
}

bool frmWBEinstellungen::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return AreaPage::eventFilter(watched, event);
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
        if (type == QEvent::FocusIn) {
            // Queued, so that the click that brought the focus does not undo the selection.
            QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                   !state().gblnBusy) {
            // Leaving the box for another control checks it; the focus moves on either way.
            validateBox(edit);
        }
    } else if (auto *check = qobject_cast<QCheckBox *>(watched); check && type == QEvent::FocusOut) {
        storeColumn(24, checkValue(check));
    }
    return false;
}

} // namespace sv
