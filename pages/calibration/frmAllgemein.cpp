#include "pages/calibration/frmAllgemein.h"
#include "pages/calibration/WFParameters.h"

#include "core/SharedState.h"
#include "core/link/Link.h"
#include "core/link/ParameterAccess.h"
#include "core/link/ProtocolPause.h"
#include "pages/common/PageAction.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace sv {

namespace {

constexpr int kQuintor = 3;
constexpr int kSarvent = 4;

// The tilt switch: a load checks the stored value's absolute value (a stored True is -1) and ticks
// the box for any value but zero; a read shows the answer as the box's state (2 grey).
class TiltSwitchBinding final : public CheckBinding {
public:
    using CheckBinding::CheckBinding;
    std::optional<QVariant> toShown(const QVariant &stored) const override
    {
        if (link::isNullValue(stored))
            return QVariant(); // the check reports the missing value
        const auto n = link::parseLocalNumber(link::valueText(stored));
        if (!n)
            return std::nullopt;
        return std::fabs(*n);
    }
    QVariant fromShown(const QVariant &shown) const override
    {
        if (link::isNullValue(shown))
            return {};
        const auto n = link::parseLocalNumber(link::valueText(shown));
        return n ? QVariant(*n != 0.0 ? 1 : 0) : QVariant();
    }
};

} // namespace

frmAllgemein::frmAllgemein(QWidget *parent) : AreaPage(wf::generalDefinition(), parent)
{
    auto *outer = new QVBoxLayout(addAreaTab(230));

    auto *gravity = layout::frame("fraGwert", 240);
    auto *gravityRow = new QHBoxLayout(gravity);
    gravityRow->addWidget(layout::textBox("txtGwert"));
    gravityRow->addStretch(1);
    outer->addWidget(gravity);

    auto *counter = layout::frame("fraZaehler", 250);
    auto *counterGrid = new QGridLayout(counter);
    // Shown only: the counter changes by a read, a load or the reset, never by typing.
    counterGrid->addWidget(layout::textBox("txtZaehler", false), 0, 0);
    counterGrid->addWidget(layout::label("lblZaehler", 260), 0, 1);
    counterGrid->setColumnStretch(2, 1);
    QPushButton *reset = layout::button("cmdResetCounter", 270);
    reset->setProperty("tipId", 4350);
    counterGrid->addWidget(reset, 0, 3);
    connect(reset, &QPushButton::clicked, this, &frmAllgemein::resetOverloadCounter);
    outer->addWidget(counter);

    auto *tilt = layout::frame("fraNeigungsschalter");
    auto *tiltLayout = new QVBoxLayout(tilt);
    // Tristate: a switch whose state is unknown shows grey and is not written, rather than going
    // out as "off".
    QCheckBox *tiltBox = layout::checkBox("chkNeigungsschalter", 280);
    tiltBox->setTristate(true);
    tiltLayout->addWidget(tiltBox);
    outer->addWidget(tilt);
    outer->addStretch(1);
}

void frmAllgemein::preparePage()
{
    const int model = state().gintIndicatorID;
    if (model == kQuintor || model == kSarvent)
        control<QWidget>("fraNeigungsschalter")->hide();
    updateResetButton(true);
}

void frmAllgemein::onActivated()
{
    AreaPage::onActivated();
    updateResetButton(true);
}

void frmAllgemein::connectionChanged(bool online)
{
    AreaPage::connectionChanged(online);
    updateResetButton(online);
}

void frmAllgemein::updateResetButton(bool online)
{
    const link::Link *line = link::activeLink();
    control<QPushButton>("cmdResetCounter")->setEnabled(online && link::onSerialLine() && line->isOpen());
}

std::unique_ptr<ValueBinding> frmAllgemein::makeBinding(const ParamDefinition &param)
{
    if (param.column == wf::GeneralTiltColumn)
        if (auto *box = control<QCheckBox>("chkNeigungsschalter"))
            return std::make_unique<TiltSwitchBinding>(box);
    return AreaPage::makeBinding(param);
}

void frmAllgemein::readStep(const TransferStep &step)
{
    AreaPage::readStep(step);
    // The tilt switch keeps what its box shows: Null for grey (an unknown state), else 0 or 1.
    if (step.column == wf::GeneralTiltColumn)
        if (const ParamDefinition *p = definition().paramForColumn(step.column))
            if (ValueBinding *b = binding(*p))
                storeColumn(step.column, b->value());
}

void frmAllgemein::resetOverloadCounter()
{
    // Over TCP/IP and offline the button is off; a click that still arrives does nothing.
    if (!link::onSerialLine())
        return;
    // The read-back is the read's own step of the counter: a read-back without value leaves the box
    // as it was and the column Null, and one the line withdraws leaves the box and the column as a
    // failed read of the counter does.
    const auto readBack = std::find_if(readPlan().begin(), readPlan().end(), [](const TransferStep &step) {
        return step.column == wf::GeneralCounterColumn;
    });
    runPageAction([&] {
        // A button takes no colours: the write marks no control.
        access(link::OpWrite, QStringLiteral("132"), QStringLiteral("0"),
               control<QPushButton>("cmdResetCounter")->text(), nullptr, 2.0, link::DtPlain);
        link::protocolPause(ResetSettleMs);
        if (readBack != readPlan().end())
            runOwnStep(*readBack);
    });
}

void registerGeneralPage()
{
    registerPage(QStringLiteral("frmAllgemein"), [] { return new frmAllgemein; });
}

} // namespace sv
