#include "pages/housekeeping/frmBatteriebetrieb.h"

#include "core/SharedState.h"
#include "core/link/Validation.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/housekeeping/BatteryRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <optional>

namespace sv {

namespace {

constexpr int kQuintor = 3;
const QString kSwitch = QStringLiteral("81");
const QString kStandby = QStringLiteral("82");

// Digits only, at most six: seconds.
const NumericInput kSeconds{.enabled = true, .maxLength = 6};

// "82" goes to and from the indicator on every model but the Quintor; the bar steps for it anyway.
TransferStep standbyStep(StepOp op)
{
    return {.op = op, .addressId = kStandby, .models = {1, 2, 4}, .progressWhenSkipped = true};
}

} // namespace

const PageDefinition &frmBatteriebetrieb::pageDefinition()
{
    static const PageDefinition d{
        .form = QStringLiteral("frmBatteriebetrieb"),
        .areaTable = QStringLiteral("tblKon_Batterie"),
        .valueArray = QStringLiteral("gvarKonBatterie"),
        .updateCommands = {{QStringLiteral("B7"), QStringLiteral("Batteriebetrieb-Aktualisierung")}},
        .policy = PagePolicy::area(),
        .params = {{.column = 5, .addressId = kSwitch, .valueControl = QStringLiteral("chkBatterie")},
                   {.column = 6,
                    .addressId = kStandby,
                    .valueControl = QStringLiteral("txtBatStandby"),
                    .stateControl = QStringLiteral("lblBatStandby"),
                    .numeric = kSeconds},
                   {.column = 7,
                    .addressId = QStringLiteral("83"),
                    .valueControl = QStringLiteral("txtBatTimer"),
                    .stateControl = QStringLiteral("lblBatTimer"),
                    .numeric = kSeconds}},
        .readPlan = {{.op = StepOp::Read, .addressId = kSwitch},
                     standbyStep(StepOp::Read),
                     {.op = StepOp::Read, .addressId = QStringLiteral("83")}},
        .writePlan = {{.op = StepOp::Write, .addressId = kSwitch},
                      standbyStep(StepOp::Write),
                      {.op = StepOp::Write, .addressId = QStringLiteral("83")}},
        .readProgressMaximum = 4,
        .writeProgressMaximum = 5,
    };
    return d;
}

frmBatteriebetrieb::frmBatteriebetrieb(QWidget *parent) : AreaPage(pageDefinition(), parent)
{
    const bool quintor = state().gintIndicatorID == kQuintor;
    auto *outer = new QVBoxLayout(addAreaTab(quintor ? 4450 : 460));
    auto *frame = layout::frame("Frame1");
    frame->setTitle(QStringLiteral("   "));
    auto *grid = new QGridLayout(frame);
    layout::addWide(grid, layout::checkBox("chkBatterie", quintor ? 4460 : 470));
    auto *standby = layout::textBox("txtBatStandby");
    auto *standbyLabel = layout::label("lblBatStandby", 480);
    layout::addRow(grid, standby, standbyLabel);
    layout::addRow(grid, layout::textBox("txtBatTimer"), layout::label("lblBatTimer", quintor ? 4470 : 490));
    grid->setColumnStretch(1, 1);
    if (quintor) {
        standbyLabel->hide();
        standby->hide();
    }
    outer->addWidget(frame);
    outer->addStretch(1);
}

void frmBatteriebetrieb::EnableBatteryTimes()
{
    const bool on = battery::timesEnabled(control<QCheckBox>("chkBatterie")->checkState());
    for (const char *name : {"txtBatStandby", "lblBatStandby", "txtBatTimer", "lblBatTimer"})
        control<QWidget>(name)->setEnabled(on);
}

void frmBatteriebetrieb::loadColumn(int column, const QVariant &stored)
{
    if (column == 6 && state().gintIndicatorID == kQuintor) {
        // The eco-mode page shows no standby time and never sends it: the hidden box and the
        // column take the stored value unchecked, so that the check reports nothing the user
        // cannot see (a configuration read from a Quintor holds Null here).
        storeColumn(6, stored);
        control<QLineEdit>("txtBatStandby")->setText(link::valueText(stored));
        return;
    }
    AreaPage::loadColumn(column, stored);
    if (column == 5) {
        storeColumn(5, battery::switchColumn(stored));
        EnableBatteryTimes();
    }
}

void frmBatteriebetrieb::readStep(const TransferStep &step)
{
    AreaPage::readStep(step);
    if (step.addressId == kSwitch) {
        storeColumn(5, battery::switchColumn(column(5)));
        EnableBatteryTimes();
    }
}

void frmBatteriebetrieb::dropWithdrawnValue(const TransferStep &step)
{
    AreaPage::dropWithdrawnValue(step);
    if (step.addressId == kSwitch) {
        storeColumn(5, battery::switchColumn(column(5)));
        EnableBatteryTimes();
    }
}

bool frmBatteriebetrieb::beforeWrite()
{
    // A time still being typed is checked before anything goes out.
    rtfBeschreibung->setFocus();
    return true;
}

bool frmBatteriebetrieb::eventFilter(QObject *watched, QEvent *event)
{
    // A write moves the focus off a time box to the description before anything goes out, and the
    // entry is checked then: the page's own WRITE does it before the transfer starts, a write-all
    // while it runs. So that both give the same warnings, that move runs the check also while busy
    // (a write-all passing to another page still does not).
    std::optional<QScopedValueRollback<bool>> notBusy;
    if (event->type() == QEvent::FocusOut && state().gblnBusy &&
        QApplication::focusWidget() == rtfBeschreibung &&
        (watched == control<QObject>("txtBatStandby") || watched == control<QObject>("txtBatTimer")))
        notBusy.emplace(state().gblnBusy, false);
    return AreaPage::eventFilter(watched, event);
}

void frmBatteriebetrieb::afterUserEdit(const ParamDefinition &param)
{
    if (param.addressId == kSwitch)
        EnableBatteryTimes();
}

void registerBatteryPage()
{
    registerPage(QStringLiteral("frmBatteriebetrieb"), [] { return new frmBatteriebetrieb; });
}

} // namespace sv
