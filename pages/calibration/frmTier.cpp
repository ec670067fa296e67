#include "pages/calibration/frmTier.h"
#include "pages/calibration/WFParameters.h"

#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/PageAction.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "ui/ControlMarks.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace sv {

namespace {

// The fields that follow the switch, in the order they are switched.
const char *const kAnimalFields[] = {"txtTierPr",       "lblDauerTrPr",    "txtMakroTier",
                                     "lblAnzDauerTier", "txtAnzDauerTier", "lblMakroTier"};

} // namespace

frmTier::frmTier(QWidget *parent) : AreaPage(wf::animalDefinition(), parent)
{
    auto *outer = new QVBoxLayout(addAreaTab(1960));
    // The switch serves as the title of the frame it stands over. Tristate, as the other switches: a
    // switch whose read failed or that was stored without a value shows grey, never "off".
    QCheckBox *active = layout::checkBox("chkTierAktiv", 2000);
    active->setTristate(true);
    outer->addWidget(active);
    auto *frame = layout::frame("fraTierPr");
    auto *grid = new QGridLayout(frame);
    // Disabled until the first load with a row has set them by the switch.
    const std::pair<const char *, const char *> rows[] = {{"txtTierPr", "lblDauerTrPr"},
                                                          {"txtAnzDauerTier", "lblAnzDauerTier"},
                                                          {"txtMakroTier", "lblMakroTier"}};
    int textId = 1970;
    for (const auto &[box, caption] : rows) {
        layout::addRow(grid, layout::textBox(box, false), layout::label(caption, textId));
        textId += 10;
    }
    grid->setColumnStretch(1, 1);
    outer->addWidget(frame);
    outer->addStretch(1);
}

std::unique_ptr<ValueBinding> frmTier::makeBinding(const ParamDefinition &param)
{
    // The special ticket: a text box. None stored is not known: the load names it, and the write
    // leaves the indicator's own (writeStep).
    if (param.column == wf::AnimalTicketColumn)
        if (auto *box = control<QLineEdit>("txtMakroTier"))
            return std::make_unique<TextBinding>(box);
    return AreaPage::makeBinding(param);
}

void frmTier::EnableAnimalFields()
{
    const bool on = control<QCheckBox>("chkTierAktiv")->checkState() != Qt::Unchecked;
    for (const char *name : kAnimalFields)
        control<QWidget>(name)->setEnabled(on);
}

void frmTier::afterLoad(bool rowFound)
{
    m_ticketFromRead = false;
    if (rowFound)
        EnableAnimalFields();
}

void frmTier::afterRead()
{
    m_ticketFromRead = true;
    EnableAnimalFields();
}

bool frmTier::beforeWrite()
{
    rtfBeschreibung->setFocus();
    return true;
}

void frmTier::writeStep(const TransferStep &step)
{
    if (step.column != wf::AnimalTicketColumn || !link::isNullValue(column(step.column))) {
        AreaPage::writeStep(step);
        return;
    }
    // A special ticket the page does not know (a stored row without one, a read that failed or was
    // withdrawn) is not written, and the block says so and why: the empty box stands for no value,
    // not for an invalid one.
    const ParamDefinition *p = paramOfStep(step);
    QWidget *mark = stepMark(p, step);
    auto line = [](int text) { return ExpandText(uiText(text)); };
    const QString why =
        m_ticketFromRead
            ? textFor(QStringLiteral("Beschreibung:\tWert unbekannt (nicht gelesen); nicht geschrieben, das "
                                     "Gerät behält seinen Wert."),
                      QStringLiteral("Description:\tValue unknown (not read); not written, the indicator "
                                     "keeps its own value."))
            : textFor(QStringLiteral("Beschreibung:\tWert unbekannt (in der geladenen Konfiguration nicht "
                                     "gespeichert); nicht geschrieben, das Gerät behält seinen Wert."),
                      QStringLiteral("Description:\tValue unknown (not stored in the loaded configuration); "
                                     "not written, the indicator keeps its own value."));
    appendProtocol(protocolBlock(
        {line(4070), line(3990) + stepCaption(p, step), line(4000) + QStringLiteral("Null"), why}));
    state().gvarStatus = link::StNullValue;
    if (mark)
        setForeColor(mark, link::ColorRed);
}

void frmTier::afterUserEdit(const ParamDefinition &param)
{
    // An edit takes back the red of an earlier failure.
    setForeColor(stateWidget(param), link::ColorBlack);
    if (param.column == wf::AnimalActiveColumn)
        EnableAnimalFields();
}

bool frmTier::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = AreaPage::eventFilter(watched, event);
    // Leaving the special ticket is never a range test: its label turns black and its column takes
    // the text.
    if (event->type() != QEvent::FocusOut || state().gblnBusy || state().gblnUnloading)
        return handled;
    auto *ticket = control<QLineEdit>("txtMakroTier");
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    // A ticket the page does not know stays unknown, its label red, when the user only passes through
    // its empty box: every edit has stored its text already, so an unknown value with an empty box is
    // one the user never touched, and a write would clear the indicator's ticket with it.
    if (watched == ticket && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        (!link::isNullValue(column(wf::AnimalTicketColumn)) || !ticket->text().isEmpty())) {
        setForeColor(control<QWidget>("lblMakroTier"), link::ColorBlack);
        storeColumn(wf::AnimalTicketColumn, ticket->text());
    }
    return handled;
}

void registerAnimalPage()
{
    registerPage(QStringLiteral("frmTier"), [] { return new frmTier; });
}

} // namespace sv
