#include "pages/auto_output/frmAutoAusgabeOld.h"

#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/ParameterAccess.h"
#include "pages/auto_output/AutoOutputControls.h"
#include "pages/auto_output/AutoOutputParameters.h"
#include "pages/auto_output/AutoOutputView.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "ui/ControlMarks.h"
#include "ui/WidgetAdapters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

namespace sv {

namespace {

using layout::checkBox;
using layout::frame;
using layout::label;
using layout::option;
using layout::textBox;

// Every field the switch enables and disables.
const char *const kFields[] = {"optType_AA_0",    "optType_AA_1",    "cboCounter_AA",     "lblCounter_AA",
                               "txtMinWeight_AA", "lblMinWeight_AA", "txtInterval_AA",    "lblInterval_AA",
                               "chkNetto_AA_0",   "chkNetto_AA_1",   "optMacroType_AA_0", "optMacroType_AA_1",
                               "cboCom_AA",       "txtMacro_AA"};

using aa::hasSecondPort;

// A count as a number; nothing when it is none.
std::optional<double> countOf(const QVariant &v)
{
    return link::isNullValue(v) ? std::nullopt : link::parseLocalNumber(link::valueText(v));
}

} // namespace

frmAutoAusgabeOld::frmAutoAusgabeOld(QWidget *parent) : AreaPage(aa::singleDefinition(), parent)
{
    buildPictures();
}

void frmAutoAusgabeOld::buildPictures()
{
    auto *outer = new QVBoxLayout(addAreaTab(2110));
    auto *all = frame("fraAutoAusgabe");
    auto *lay = new QVBoxLayout(all);
    // Grey while the state is not known (never "off"); a click never lands on grey.
    QCheckBox *onOff = checkBox("chktOnOff_AA", 2120);
    greyWhenUnknown(onOff);
    lay->addWidget(onOff);

    auto *mode = frame("fraAutoOutParam_0");
    auto *modeGrid = new QGridLayout(mode);
    modeGrid->addWidget(option("optType_AA_0", 2130), 0, 0, 1, 4);
    modeGrid->addWidget(option("optType_AA_1", 2140), 1, 0, 1, 4);
    modeGrid->addWidget(layout::list("cboCounter_AA"), 2, 0);
    modeGrid->addWidget(label("lblCounter_AA", 2150), 2, 1);
    modeGrid->addWidget(textBox("txtMinWeight_AA"), 2, 2);
    modeGrid->addWidget(label("lblMinWeight_AA", 2160), 2, 3);
    lay->addWidget(mode);

    auto *settings = frame("fraAutoOutParam_1");
    auto *settingsGrid = new QGridLayout(settings);
    settingsGrid->addWidget(textBox("txtInterval_AA"), 0, 0);
    settingsGrid->addWidget(label("lblInterval_AA", 2170), 0, 1);
    settingsGrid->addWidget(checkBox("chkNetto_AA_0", 2180), 1, 0, 1, 2);
    settingsGrid->addWidget(checkBox("chkNetto_AA_1", 2190), 2, 0, 1, 2);
    lay->addWidget(settings);

    auto *kind = frame("fraAutoOutParam_2");
    auto *kindGrid = new QGridLayout(kind);
    kindGrid->addWidget(option("optMacroType_AA_0", 2200), 0, 0);
    kindGrid->addWidget(option("optMacroType_AA_1", 2210), 0, 1);
    kindGrid->addWidget(layout::list("cboCom_AA"), 1, 0);
    kindGrid->addWidget(textBox("txtMacro_AA"), 1, 1);
    lay->addWidget(kind);
    lay->addStretch(1);
    outer->addWidget(all);
}

void frmAutoAusgabeOld::preparePage()
{
    auto *count = control<QComboBox>("cboCounter_AA");
    for (int n = 1; n <= 10; ++n)
        count->addItem(QString::number(n), n);
    count->setCurrentIndex(0);
    auto *ports = control<QComboBox>("cboCom_AA");
    ports->addItem(QStringLiteral("COM1"), 0);
    if (hasSecondPort(state().gintIndicatorID))
        ports->addItem(QStringLiteral("COM2"), 1);
    showWeightUnit();
    wireOptions();
}

void frmAutoAusgabeOld::wireOptions()
{
    // User-only signals: what a load, a read or the view sets is never taken for a choice. The switch
    // and the mode set both sides, and an output kind makes the command block's value with its box:
    // while what they would change is not known, a click is refused.
    auto onClick = [this](const char *name, std::function<void()> act, std::vector<int> parts) {
        aa::onUserClick(*this, name, act, [this, parts] { return refusesUnknownState(parts); });
    };
    const std::vector<int> bothSides{aa::UnstableColumn, aa::StableColumn};
    auto *onOff = control<QCheckBox>("chktOnOff_AA");
    onClick(
        "chktOnOff_AA", [this, onOff] { onOnOff(onOff->isChecked()); }, bothSides);
    onClick(
        "optType_AA_0", [this] { onMode(true); }, bothSides);
    onClick(
        "optType_AA_1", [this] { onMode(false); }, bothSides);
    onClick("optMacroType_AA_0", [this] { onOutputKind(false); }, {aa::CommandBlockColumn});
    onClick("optMacroType_AA_1", [this] { onOutputKind(true); }, {aa::CommandBlockColumn});
}

bool frmAutoAusgabeOld::refusesUnknownState(const std::vector<int> &columns)
{
    for (int c : columns) {
        const ParamDefinition *p = definition().paramForColumn(c);
        if (!p || !refusesUnknownPart(*p))
            continue;
        // The switch and the options the click changed go back to what the page knows.
        Contorls_View();
        return true;
    }
    return false;
}

std::unique_ptr<ValueBinding> frmAutoAusgabeOld::makeBinding(const ParamDefinition &param)
{
    if (param.bind != Bind::Custom)
        return AreaPage::makeBinding(param);
    if (param.column == aa::CommandBlockColumn)
        return aa::commandBlockBinding(control<QLineEdit>("txtMacro_AA"), [this] { showOutputKind(); });
    // The count is chosen by the view, not by the stable side's value itself.
    return param.column == aa::StableColumn
               ? aa::stateBinding(*this, param.column, control<QComboBox>("cboCounter_AA"))
               : aa::stateBinding(*this, param.column);
}

void frmAutoAusgabeOld::loadColumn(int column, const QVariant &stored)
{
    const ParamDefinition *param = definition().paramForColumn(column);
    if (!param) {
        AreaPage::loadColumn(column, stored);
        return;
    }
    // The column keeps the stored value whatever its control makes of it.
    storeColumn(column, stored);
    switch (column) {
    case aa::StableColumn: {
        // Checked under the caption of the count, which is what the load marks.
        auto *caption = control<QLabel>("lblCounter_AA");
        access(link::OpLoadCheck, param->addressId, stored, caption->text(), caption, 2.0,
               param->types.forLoad());
        if (state().gblnAdrEichsiegelschutz) {
            markSealProtected(control<QWidget>("cboCounter_AA"));
            mblnSealData = true;
        }
        return;
    }
    case aa::CommandBlockColumn:
        // None stored is not known, never the standard print ticket: the load names it.
        loadParam(*param, stored);
        return;
    case aa::PortColumn:
        loadParam(*param, stored);
        // Tolva and Quintor have one port: it is always the one shown.
        if (!hasSecondPort(state().gintIndicatorID))
            binding(*param)->show(0);
        return;
    default:
        loadParam(*param, stored);
        return;
    }
}

void frmAutoAusgabeOld::afterLoad(bool rowFound)
{
    if (rowFound)
        Contorls_View();
}

void frmAutoAusgabeOld::readStep(const TransferStep &step)
{
    if (step.column != aa::PortColumn) {
        AreaPage::readStep(step);
        return;
    }
    // Tolva and Quintor take the first port whatever the indicator answers.
    const ParamDefinition &param = *definition().paramForColumn(aa::PortColumn);
    const QVariant answer = access(link::OpRead, step.addressId, QVariant(), paramCaption(param),
                                   stateWidget(param), param.timeout, param.types.forRead());
    const QVariant port = hasSecondPort(state().gintIndicatorID) ? answer : QVariant(0);
    storeColumn(aa::PortColumn, binding(param)->show(port) ? port : QVariant());
}

void frmAutoAusgabeOld::dropWithdrawnValue(const TransferStep &step)
{
    AreaPage::dropWithdrawnValue(step);
    // Tolva and Quintor take the first port whatever the indicator answered, or whether it did.
    if (step.column == aa::PortColumn && !hasSecondPort(state().gintIndicatorID))
        setColumn(aa::PortColumn, 0);
}

void frmAutoAusgabeOld::afterRead()
{
    Contorls_View();
}

bool frmAutoAusgabeOld::beforeWrite()
{
    const QVariant unstable = column(aa::UnstableColumn);
    const QVariant stable = column(aa::StableColumn);
    if (!aa::countRuleRefuses(unstable, stable, state().glngFirmwareNr))
        return true;
    uiHost().messageBox(
        QStringLiteral("Achtung! Ab Version '1.01.29' ist der Max-Wert für Anzahl bei Ruhe '10'\r\n"
                       "Bitte korrigieren Sie den Wert und übertragen Sie die Konfiguration "
                       "nochmal."),
        MsgButtons::Ok, MsgIcon::Warning);
    // Nothing is sent: the protocol says so, so that a write-all does not report success over it.
    const auto line = [](int text) { return ExpandText(uiText(text)); };
    appendProtocol(line(4070) + QStringLiteral("\r\n") + line(3990) +
                   control<QLabel>("lblCounter_AA")->text() + QStringLiteral("\r\n") + line(4000) +
                   link::valueText(stable) + QStringLiteral("\r\n") + line(4030) + QStringLiteral("10\r\n") +
                   line(4050) + QStringLiteral("\r\n") + link::protocolRule() + QStringLiteral("\r\n"));
    setForeColor(control<QWidget>("lblCounter_AA"), link::ColorRed);
    // The tab with the count stays in front, so the count to correct is what the user sees.
    returnToTab(-1);
    return false;
}

void frmAutoAusgabeOld::enableAll(bool on)
{
    for (const char *name : kFields)
        control<QWidget>(name)->setEnabled(on);
}

void frmAutoAusgabeOld::enableCountAndMinimum(bool on)
{
    control<QWidget>("cboCounter_AA")->setEnabled(on);
    control<QWidget>("txtMinWeight_AA")->setEnabled(on);
}

void frmAutoAusgabeOld::enableInterval(bool on)
{
    control<QWidget>("txtInterval_AA")->setEnabled(on);
    control<QWidget>("lblInterval_AA")->setEnabled(on);
}

void frmAutoAusgabeOld::Contorls_View()
{
    const auto view =
        aa::singleView(column(aa::UnstableColumn), column(aa::StableColumn), column(aa::CommandBlockColumn));
    auto *onOff = control<QCheckBox>("chktOnOff_AA");
    if (view.switchedOn)
        onOff->setCheckState(*view.switchedOn ? Qt::Checked : Qt::Unchecked);
    else
        showGrey({onOff});
    enableAll(view.on);
    if (!view.on)
        return;
    auto *count = control<QComboBox>("cboCounter_AA");
    switch (view.mode) {
    case aa::SingleView::Mode::Permanent:
        control<QRadioButton>("optType_AA_0")->setChecked(true);
        enableCountAndMinimum(false);
        break;
    case aa::SingleView::Mode::AtStandstill:
        control<QRadioButton>("optType_AA_1")->setChecked(true);
        if (view.extraCount) {
            // A count above 10 (from an older indicator or the other page): shown, and marked.
            if (count->findText(*view.extraCount) < 0)
                count->addItem(*view.extraCount, wholeNumber(*view.extraCount).value_or(0));
            setForeColor(control<QWidget>("lblCounter_AA"), link::ColorRed);
        }
        if (view.count)
            SelectItemByData(*view.count, count);
        break;
    case aa::SingleView::Mode::Unknown:
        // Neither mode: the state is not known.
        resetValueControl(control<QRadioButton>("optType_AA_0"));
        resetValueControl(control<QRadioButton>("optType_AA_1"));
        break;
    case aa::SingleView::Mode::Unchanged:
        break;
    }
    showOutputKind();
    if (view.commandBlock)
        control<QWidget>(*view.commandBlock ? "cboCom_AA" : "txtMacro_AA")->setEnabled(false);
}

void frmAutoAusgabeOld::showOutputKind()
{
    auto *standard = control<QRadioButton>("optMacroType_AA_0");
    auto *block = control<QRadioButton>("optMacroType_AA_1");
    const QVariant v = column(aa::CommandBlockColumn);
    if (!knows(aa::CommandBlockColumn)) {
        resetValueControl(standard);
        resetValueControl(block);
        return;
    }
    (!link::isNullValue(v) && !link::valueText(v).isEmpty() ? block : standard)->setChecked(true);
}

void frmAutoAusgabeOld::onOnOff(bool on)
{
    const int value = on ? 255 : 0;
    storeColumn(aa::UnstableColumn, value);
    storeColumn(aa::StableColumn, value);
    Contorls_View();
}

void frmAutoAusgabeOld::onMode(bool permanent)
{
    auto *count = control<QComboBox>("cboCounter_AA");
    storeColumn(aa::UnstableColumn, permanent ? 255 : 0);
    storeColumn(aa::StableColumn,
                permanent ? QVariant(255)
                          : QVariant(count->currentIndex() < 0 ? QString() : count->currentText()));
    enableCountAndMinimum(!permanent);
    // At standstill a single output needs no interval; no count chosen leaves it open.
    const auto n = countOf(column(aa::StableColumn));
    enableInterval(permanent || !n || *n > 1);
}

void frmAutoAusgabeOld::onOutputKind(bool commandBlock)
{
    storeColumn(aa::CommandBlockColumn, commandBlock ? control<QLineEdit>("txtMacro_AA")->text() : QString());
    control<QWidget>("txtMacro_AA")->setEnabled(commandBlock);
    control<QWidget>("cboCom_AA")->setEnabled(!commandBlock);
    setForeColor(control<QWidget>(commandBlock ? "optMacroType_AA_1" : "optMacroType_AA_0"),
                 link::ColorBlack);
}

void frmAutoAusgabeOld::afterUserEdit(const ParamDefinition &param)
{
    if (param.column == aa::StableColumn) {
        const auto n = countOf(column(aa::StableColumn));
        enableInterval(countOf(column(aa::UnstableColumn)) == 255.0 || (n && *n > 1));
        setForeColor(control<QWidget>("lblCounter_AA"), link::ColorBlack);
    }
    // A net condition's own caption turns black when it is clicked.
    if (auto *box = findChild<QCheckBox *>(param.valueControl))
        setForeColor(box, link::ColorBlack);
}

void frmAutoAusgabeOld::onActivated()
{
    AreaPage::onActivated();
    showWeightUnit();
}

void frmAutoAusgabeOld::showWeightUnit()
{
    // Rebuilt from its text each time, so the unit follows the weighing range page and never doubles.
    std::optional<QVariant> unit;
    const auto &arrays = state().areaValues;
    const auto it = arrays.find(QStringLiteral("gvarKonWBEinstellungen"));
    if (it != arrays.end() && it->second.size() > 5)
        unit = it->second.at(5);
    control<QLabel>("lblMinWeight_AA")
        ->setText(uiText(2160) + aa::weightUnitSuffix(state().gintIndicatorID, unit));
}

void registerSingleAutoOutputPage()
{
    registerPage(QStringLiteral("frmAutoAusgabeOld"), [] { return new frmAutoAusgabeOld; });
}

} // namespace sv
