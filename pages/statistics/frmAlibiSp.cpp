#include "pages/statistics/frmAlibiSp.h"

#include "core/ConfigSave.h"
#include "core/Identification.h"
#include "core/SharedState.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "ui/ControlMarks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sv {

namespace {

constexpr int kQuintor = 3;
constexpr int kOverwriteColumn = 9;
constexpr int kMaxMinColumn = 10;
const QString kOverwrite = QStringLiteral("155");
const QString kMaxMin = QStringLiteral("197");

// The overwrite switch is read from models 1, 2 and 4 up to firmware 10129.
bool hasOverwrite(int model, qint64 firmware)
{
    return model != kQuintor && firmware <= 10129;
}

// Max. or Min.: a value that names neither selects none and marks both, and the array keeps it.
class MaxMinBinding final : public OptionGroupBinding {
public:
    using OptionGroupBinding::OptionGroupBinding;
    bool show(const QVariant &stored) override
    {
        if (link::isNullValue(stored))
            return false;
        OptionGroupBinding::show(stored);
        if (value().isNull())
            for (QWidget *w : widgets())
                setForeColor(w, link::ColorRed);
        return true;
    }
};

// Only shown, never written: an answer or a stored value that a control cannot show is still kept
// in its column, so a save stores what the indicator said.
PagePolicy alibiPolicy()
{
    PagePolicy policy = PagePolicy::readOnlyDevice();
    policy.refusedAnswer = RefusedAnswer::KeepAnswer;
    return policy;
}

} // namespace

const PageDefinition &frmAlibiSp::pageDefinition()
{
    static const PageDefinition d{
        .form = QStringLiteral("frmAlibiSp"),
        .areaTable = QStringLiteral("tblKon_AlibiSpeicher"),
        .valueArray = QStringLiteral("gvarKonAlibiSpeicher"),
        .policy = alibiPolicy(),
        .params = {{.column = 5,
                    .addressId = QStringLiteral("152"),
                    .valueControl = QStringLiteral("chkAlibiSpAktiv"),
                    .stateControl = QStringLiteral("lblAlibiSpActiv")},
                   {.column = 6,
                    .addressId = QStringLiteral("B31"),
                    .valueControl = QStringLiteral("chkOptAlibiSp"),
                    .stateControl = QStringLiteral("lblOptAlibiSp"),
                    .types = {.all = link::DtNone}},
                   {.column = 7,
                    .addressId = QStringLiteral("153"),
                    .valueControl = QStringLiteral("txtMaxSpPlatz"),
                    .stateControl = QStringLiteral("lblMaxSpPlatz")},
                   {.column = 8,
                    .addressId = QStringLiteral("154"),
                    .valueControl = QStringLiteral("txtAufbewahrungszeit"),
                    .stateControl = QStringLiteral("lblAufbewahrungszeit")},
                   {.column = kOverwriteColumn,
                    .addressId = kOverwrite,
                    .valueControl = QStringLiteral("chkUeberschreiben"),
                    .stateControl = QStringLiteral("lblUeberschreiben")},
                   {.column = kMaxMinColumn,
                    .addressId = kMaxMin,
                    .valueControl = QStringLiteral("optSettings_AS_0"),
                    .bind = Bind::Custom,
                    .controls = {QStringLiteral("optSettings_AS_0"), QStringLiteral("optSettings_AS_1")},
                    .options = {0, 1}}},
        .readPlan = {{.op = StepOp::Read, .addressId = QStringLiteral("152")},
                     {.op = StepOp::Command, .addressId = QStringLiteral("B31"), .column = 6},
                     {.op = StepOp::Read, .addressId = QStringLiteral("153")},
                     {.op = StepOp::Read, .addressId = QStringLiteral("154")},
                     {.op = StepOp::Read,
                      .addressId = kOverwrite,
                      .when =
                          [](const AreaPage &) {
                              return hasOverwrite(state().gintIndicatorID, state().glngFirmwareNr);
                          },
                      .progressWhenSkipped = true},
                     {.op = StepOp::Read, .addressId = kMaxMin}},
        .readProgressMaximum = 5,
        .writeProgressMaximum = 3,
    };
    return d;
}

frmAlibiSp::frmAlibiSp(QWidget *parent) : AreaPage(pageDefinition(), parent)
{
    using namespace layout;
    auto *outer = new QVBoxLayout(addAreaTab(2010));
    // A disabled check box or text box with its label beside it.
    auto row = [](QGridLayout *grid, QWidget *field, QLabel *caption) {
        field->setEnabled(false);
        addRow(grid, field, caption);
    };
    // Tristate: a value the page does not know shows grey, never as "off".
    auto check = [](const char *name) {
        auto *box = new QCheckBox;
        box->setObjectName(QLatin1String(name));
        box->setTristate(true);
        return box;
    };

    auto *status = frame("fraAlibiSpStatus", 2020);
    auto *statusGrid = new QGridLayout(status);
    row(statusGrid, check("chkAlibiSpAktiv"), label("lblAlibiSpActiv", 2030));
    row(statusGrid, check("chkOptAlibiSp"), label("lblOptAlibiSp", 2040));
    statusGrid->setColumnStretch(1, 1);
    outer->addWidget(status);

    auto *settings = frame("Frame1", 2050);
    auto *grid = new QGridLayout(settings);
    row(grid, textBox("txtMaxSpPlatz"), label("lblMaxSpPlatz", 2060));
    row(grid, textBox("txtAufbewahrungszeit"), label("lblAufbewahrungszeit", 2070));
    row(grid, check("chkUeberschreiben"), label("lblUeberschreiben", 2080));
    for (auto [name, textId] : {std::pair{"optSettings_AS_0", 2090}, std::pair{"optSettings_AS_1", 2100}}) {
        auto *opt = option(name, textId);
        opt->setEnabled(false);
        layout::addWide(grid, opt);
    }
    grid->setColumnStretch(1, 1);
    outer->addWidget(settings);
    outer->addStretch(1);
}

std::unique_ptr<ValueBinding> frmAlibiSp::makeBinding(const ParamDefinition &param)
{
    if (param.addressId != kMaxMin)
        return AreaPage::makeBinding(param);
    return std::make_unique<MaxMinBinding>(QList<QRadioButton *>{control<QRadioButton>("optSettings_AS_0"),
                                                                 control<QRadioButton>("optSettings_AS_1")},
                                           param.options);
}

QString frmAlibiSp::paramCaption(const ParamDefinition &param) const
{
    if (param.addressId != kMaxMin)
        return AreaPage::paramCaption(param);
    // A read names Max./Min. by both options, a load by the first alone.
    const QString first = control<QRadioButton>("optSettings_AS_0")->text();
    if (m_loadingMaxMin)
        return first;
    return first + QLatin1Char('/') + control<QRadioButton>("optSettings_AS_1")->text();
}

void frmAlibiSp::hideOverwrite()
{
    control<QWidget>("chkUeberschreiben")->hide();
    control<QWidget>("lblUeberschreiben")->hide();
}

void frmAlibiSp::keepOnlyWhatTheStoreKeeps(int column)
{
    const QVariant held = this->column(column);
    if (link::isNullValue(held) || !link::isNullValue(boundValueForColumn(db::ColumnKind::Number, held)))
        return;
    markUnknown(column, Unknown::Unparsable);
}

void frmAlibiSp::readStep(const TransferStep &step)
{
    AreaPage::readStep(step);
    const ParamDefinition *p = paramOfStep(step);
    if (const int column = step.column >= 0 ? step.column : (p ? p->column : -1); column >= 0)
        keepOnlyWhatTheStoreKeeps(column);
}

void frmAlibiSp::loadColumn(int column, const QVariant &stored)
{
    loadOneColumn(column, stored);
    keepOnlyWhatTheStoreKeeps(column);
}

void frmAlibiSp::loadOneColumn(int column, const QVariant &stored)
{
    if (column == kMaxMinColumn) {
        m_loadingMaxMin = true;
        AreaPage::loadColumn(column, stored);
        m_loadingMaxMin = false;
        return;
    }
    if (column != kOverwriteColumn)
        return AreaPage::loadColumn(column, stored);
    // The Quintor has no overwrite switch: it always overwrites.
    if (state().gintIndicatorID == kQuintor) {
        storeColumn(column, 1);
        hideOverwrite();
        return;
    }
    AreaPage::loadColumn(column, stored);
    if (const auto n = wholeNumber(stored); n && *n == 1)
        hideOverwrite();
}

void frmAlibiSp::afterRead()
{
    // Where the switch is not read, the memory overwrites: a fact of the model, not an answer, so it
    // holds after a lost line too (else the column stood Null, unmarked, and a save stored it so). A
    // withdrawal while an identification runs shapes the page again before the firmware is known:
    // nothing is decided on it then.
    if (state().glngFirmwareNr == kFirmwareWhileIdentifying && state().gintIndicatorID != kQuintor)
        return;
    if (!hasOverwrite(state().gintIndicatorID, state().glngFirmwareNr))
        storeColumn(kOverwriteColumn, 1);
}

void frmAlibiSp::connectionChanged(bool online)
{
    AreaPage::connectionChanged(online);
    if (online && state().gintIndicatorID != kQuintor && state().glngFirmwareNr >= 10130)
        hideOverwrite();
}

void registerAlibiMemoryPage()
{
    registerPage(QStringLiteral("frmAlibiSp"), [] { return new frmAlibiSp; });
}

} // namespace sv
