/*
 * Builds the automatic output page on top of AreaPage and keeps its widgets in step with the
 * stored columns. One on/off pair stands above two similar frames, for the stable and the unstable
 * side. Loads, reads and clicks change the columns, and the widgets are then set from these.
 * Contorls_View takes the states from columns 5 and 6 but the output kinds from their radio
 * buttons, so showOutputKind has to run for both sides before it. Clicks that depend on a value
 * the page may not know are checked by refusesUnknownState.
 */
#include "pages/auto_output/frmAutoAusgabe.h"

#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/link/Validation.h"
#include "pages/auto_output/AutoOutputControls.h"
#include "pages/auto_output/AutoOutputParameters.h"
#include "pages/auto_output/AutoOutputView.h"
#include "pages/common/ListFiller.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "ui/WidgetAdapters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

using aa::hasSecondPort;

// One side's frame: state options, output kind and settings ("AAR" stable, "AAU" unstable).
QGroupBox *sideFrame(bool stable)
{
    // The suffix completes the object names: with "AAR", n("optState") + "_0" gives
    // "optStateAAR_0". The parameter table and the control lookups use the same names, so a stem
    // changed here has to change there too.
    const QByteArray s = stable ? "AAR" : "AAU";
    auto n = [&s](const char *name) { return QByteArray(name) + s; };
    auto *side = frame(stable ? "fraRuhe" : "fraUnruhe", stable ? 4400 : 4410);
    auto *lay = new QVBoxLayout(side);

    // State and output kind each get a frame of their own because Qt makes radio buttons exclusive
    // among the children of one parent. In a shared frame, choosing a state would clear the output
    // kind.
    auto *state = frame(n("fraState").constData());
    auto *stateGrid = new QGridLayout(state);
    stateGrid->addWidget(option((n("optState") + "_0").constData(), 4420), 0, 0);
    stateGrid->addWidget(option((n("optState") + "_1").constData(), stable ? 4430 : 4440), 1, 0);
    if (stable) {
        auto *count = layout::list("cboAnzAA");
        stateGrid->addWidget(count, 1, 1);
    }
    lay->addWidget(state);

    auto *kind = frame(n("fraAusgabe").constData());
    auto *kindGrid = new QGridLayout(kind);
    kindGrid->addWidget(option((n("optAusgabe") + "_0").constData(), 2200), 0, 0);
    kindGrid->addWidget(option((n("optAusgabe") + "_1").constData(), 2210), 1, 0);
    if (stable) {
        // Stays hidden until showPortList or onOutputKind finds both a second port and the
        // standard print ticket chosen.
        auto *ports = layout::list("cboSerSAAR");
        ports->hide();
        kindGrid->addWidget(ports, 0, 1);
    }
    kindGrid->addWidget(textBox(n("txtBefehlsblock").constData()), 1, 1);
    lay->addWidget(kind);

    auto *settings = frame(n("fraSettings").constData());
    auto *grid = new QGridLayout(settings);
    grid->addWidget(textBox(n("txtInterval").constData()), 0, 0);
    grid->addWidget(label(n("lblInterva").constData(), 2170), 0, 1);
    // The unstable side has no minimum weight; its row 1 stays empty, so the check boxes keep rows
    // 2 and 3 on both sides.
    if (stable) {
        grid->addWidget(textBox("txtMinAAR"), 1, 0);
        grid->addWidget(label("lblMinAAR", 2160), 1, 1);
    }
    // The suffixes run against the addresses: on the stable side _0 is 112 and _1 is 111, on the
    // unstable side 196 and 195.
    grid->addWidget(checkBox((n("chkNetto") + "_0").constData(), 2180), 2, 0, 1, 2);
    grid->addWidget(checkBox((n("chkNetto") + "_1").constData(), 2190), 3, 0, 1, 2);
    lay->addWidget(settings);
    lay->addStretch(1);
    return side;
}

} // namespace

frmAutoAusgabe::frmAutoAusgabe(QWidget *parent) : AreaPage(aa::mainDefinition(), parent)
{
    // The toolbar acts with the focus where it is: a box being typed in is not checked first.
    setToolbarMovesFocus(false);
    buildPictures();
}

void frmAutoAusgabe::buildPictures()
{
    auto *outer = new QVBoxLayout(addAreaTab(2110));
    auto *state = frame("fraStateAA", 2110);
    auto *stateRow = new QHBoxLayout(state);
    stateRow->addWidget(option("optStateAA_0", 4380));
    stateRow->addWidget(option("optStateAA_1", 4390));
    stateRow->addStretch(1);
    outer->addWidget(state);
    auto *sides = new QHBoxLayout;
    sides->addWidget(sideFrame(true));
    sides->addWidget(sideFrame(false));
    outer->addLayout(sides, 1);
}

void frmAutoAusgabe::preparePage()
{
    // The unit is appended to the label's present text, so this method may run only once per page.
    // A second run would double the unit and the entries of both lists.
    control<QLabel>("lblMinAAR")->setText(control<QLabel>("lblMinAAR")->text() + QStringLiteral(" [kg]"));
    auto *ports = control<QComboBox>("cboSerSAAR");
    // The item data 0 and 1 are the values column 8 takes, and showPortList selects by them.
    ports->addItem(QStringLiteral("Com1"), 0);
    if (hasSecondPort(state().gintIndicatorID))
        ports->addItem(QStringLiteral("Com2"), 1);
    // Entry n stands at index n - 1. mainView relies on this when it shows the interval for an
    // index above 0, that is from "2" on.
    auto *count = control<QComboBox>("cboAnzAA");
    for (int n = 1; n <= 10; ++n)
        count->addItem(QString::number(n), n);
    wireStateOptions();
}

void frmAutoAusgabe::wireStateOptions()
{
    // User-only signals: what a load, a read or the view selects is never taken for a choice.
    // A click on an option that makes a value with other controls (the on/off switch both sides, the
    // stable side's state its count, an output kind its command block) is refused while that value
    // is not known.
    auto onClick = [this](const char *name, std::function<void()> act, std::vector<int> parts = {}) {
        // The guard holds its own copy of the columns because it is called long after this method
        // has returned. With an empty list refusesUnknownState returns false, so such a click is
        // not refused.
        aa::onUserClick(*this, name, act, [this, parts] { return refusesUnknownState(parts); });
    };
    const std::vector<int> bothSides{aa::UnstableColumn, aa::StableColumn};
    onClick(
        "optStateAA_0", [this] { onOnOff(false); }, bothSides);
    onClick(
        "optStateAA_1", [this] { onOnOff(true); }, bothSides);
    onClick("optStateAAR_0", [this] { onStableState(true); }, {aa::StableColumn});
    onClick("optStateAAR_1", [this] { onStableState(false); }, {aa::StableColumn});
    // Names no column to check: the click replaces the whole of column 5 with 255 or 0 and needs
    // nothing of the old value.
    onClick("optStateAAU_0", [this] { onUnstableState(true); });
    onClick("optStateAAU_1", [this] { onUnstableState(false); });
    onClick("optAusgabeAAR_0", [this] { onOutputKind(true, false); }, {aa::CommandBlockColumn});
    onClick("optAusgabeAAR_1", [this] { onOutputKind(true, true); }, {aa::CommandBlockColumn});
    onClick("optAusgabeAAU_0", [this] { onOutputKind(false, false); }, {aa::UnstableCommandBlockColumn});
    onClick("optAusgabeAAU_1", [this] { onOutputKind(false, true); }, {aa::UnstableCommandBlockColumn});
    auto *ports = control<QComboBox>("cboSerSAAR");
    // The signal activated comes from the user's choice, not from the selection showPortList
    // makes. This path does not go through aa::onUserClick, so it marks the configuration modified
    // itself.
    connect(ports, &QComboBox::activated, this, [this, ports] {
        MarkModified();
        storeColumn(aa::PortColumn, ports->currentData().toLongLong());
    });
}

bool frmAutoAusgabe::refusesUnknownState(const std::vector<int> &columns)
{
    // Ends at the first column that refuses, so one click brings one refusal. If column 5 is known
    // and column 6 is not, a click on the on/off pair is refused in the second round.
    for (int c : columns) {
        const ParamDefinition *p = definition().paramForColumn(c);
        if (!p || !refusesUnknownPart(*p))
            continue;
        // The option the click chose goes back to what the page knows.
        if (c == aa::CommandBlockColumn || c == aa::UnstableCommandBlockColumn)
            showOutputKind(c == aa::CommandBlockColumn);
        else
            Contorls_View();
        return true;
    }
    return false;
}

std::unique_ptr<ValueBinding> frmAutoAusgabe::makeBinding(const ParamDefinition &param)
{
    // On this page columns 5, 6, 7 and 13 are custom; the other parameters keep the skeleton's own
    // binding.
    if (param.bind != Bind::Custom)
        return AreaPage::makeBinding(param);
    if (param.column == aa::CommandBlockColumn || param.column == aa::UnstableCommandBlockColumn) {
        const bool stable = param.column == aa::CommandBlockColumn;
        // The callback gives the binding a way to refresh this side's option pair. It captures the
        // side by value because the binding outlives this call.
        return aa::commandBlockBinding(
            control<QLineEdit>(stable ? "txtBefehlsblockAAR" : "txtBefehlsblockAAU"),
            [this, stable] { showOutputKind(stable); });
    }
    // The count shows the stable side's number of outputs.
    return param.column == aa::StableColumn
               ? aa::stateBinding(*this, param.column, control<QComboBox>("cboAnzAA"), true)
               : aa::stateBinding(*this, param.column);
}

void frmAutoAusgabe::loadColumn(int column, const QVariant &stored)
{
    switch (column) {
    case aa::PortColumn:
        // This page does not transfer the interface: it always loads as the first port.
        storeColumn(column, 0);
        return;
    case aa::CommandBlockColumn:
    case aa::UnstableCommandBlockColumn:
        // An empty command block is the standard print ticket; none stored is not known (and not
        // written), never the standard ticket.
        AreaPage::loadColumn(column, stored);
        // Has to follow the base call, since the option is chosen from what the column now holds
        // and not from the argument.
        showOutputKind(column == aa::CommandBlockColumn);
        return;
    default:
        AreaPage::loadColumn(column, stored);
        break;
    }
    // Neither 0 nor 255 has an entry among 1 to 10, so the list needs a position of its own for
    // them. A Null becomes an empty text here, matches neither and leaves the list alone.
    if (column == aa::StableColumn) {
        // Off or permanent: the list stands on its first count.
        const QString text = link::isNullValue(stored) ? QString() : link::valueText(stored);
        if (text == QLatin1String("0") || text == QLatin1String("255"))
            control<QComboBox>("cboAnzAA")->setCurrentIndex(0);
    }
}

void frmAutoAusgabe::afterLoad(bool rowFound)
{
    if (!rowFound)
        return;
    // Both calls read the output kind options, which loadColumn has set by now. Without a row
    // nothing is refreshed.
    Contorls_View();
    showPortList();
}

void frmAutoAusgabe::readStep(const TransferStep &step)
{
    // The base handles the answer first; the option pair is then set from the column. The
    // remaining widgets wait for afterRead.
    AreaPage::readStep(step);
    if (step.column == aa::CommandBlockColumn || step.column == aa::UnstableCommandBlockColumn)
        showOutputKind(step.column == aa::CommandBlockColumn);
}

void frmAutoAusgabe::dropWithdrawnValue(const TransferStep &step)
{
    // Dropping a value can change what the page knows, so the pair is set again and shows neither
    // option if the column is no longer known.
    AreaPage::dropWithdrawnValue(step);
    if (step.column == aa::CommandBlockColumn || step.column == aa::UnstableCommandBlockColumn)
        showOutputKind(step.column == aa::CommandBlockColumn);
}

void frmAutoAusgabe::afterRead()
{
    // The interface is not read here: the first port.
    storeColumn(aa::PortColumn, QStringLiteral("0"));
    // The view waits for the end of the read because it combines columns 5 and 6 with both output
    // kinds, whose steps 107 and 193 come later in the plan.
    Contorls_View();
    showPortList();
}

void frmAutoAusgabe::showOutputKind(bool stable)
{
    const int c = stable ? aa::CommandBlockColumn : aa::UnstableCommandBlockColumn;
    const QVariant v = column(c);
    const char *side = stable ? "optAusgabeAAR_%1" : "optAusgabeAAU_%1";
    auto *standard = findChild<QRadioButton *>(QString::fromLatin1(side).arg(0));
    auto *block = findChild<QRadioButton *>(QString::fromLatin1(side).arg(1));
    // Tested before the value itself, because the last line would turn a Null into the standard
    // print ticket. For a known column, a text such as "12" selects the command block and an empty
    // one the standard ticket.
    if (!knows(c)) {
        // Neither: the value is not known.
        resetValueControl(standard);
        resetValueControl(block);
        return;
    }
    (!link::isNullValue(v) && !link::valueText(v).isEmpty() ? block : standard)->setChecked(true);
}

void frmAutoAusgabe::showPortList()
{
    auto *ports = control<QComboBox>("cboSerSAAR");
    // A column that holds no whole number leaves the selection as it is.
    if (const auto port = wholeNumber(column(aa::PortColumn)))
        SelectItemByData(*port, ports);
    // With neither output kind chosen the first option is unchecked too, so the list is hidden
    // then as well.
    ports->setVisible(hasSecondPort(state().gintIndicatorID) &&
                      control<QRadioButton>("optAusgabeAAR_0")->isChecked());
}

void frmAutoAusgabe::setIntervalVisible(bool on)
{
    control<QWidget>("txtIntervalAAR")->setVisible(on);
    control<QWidget>("lblIntervaAAR")->setVisible(on);
}

void frmAutoAusgabe::Contorls_View()
{
    // The output kinds and the count come from the widgets, not from the columns, so these must be
    // up to date before the call.
    const auto view = aa::mainView(column(aa::UnstableColumn), column(aa::StableColumn),
                                   control<QRadioButton>("optAusgabeAAR_1")->isChecked(),
                                   control<QRadioButton>("optAusgabeAAU_1")->isChecked(),
                                   control<QComboBox>("cboAnzAA")->currentIndex());
    // An option pair whose choice the values do not decide shows neither.
    auto choose = [this](const char *name, const std::optional<bool> &first) {
        // Checking an option here does not count as a user's click, so showing the view stores
        // nothing.
        auto *yes = control<QRadioButton>((QByteArray(name) + "_0").constData());
        auto *no = control<QRadioButton>((QByteArray(name) + "_1").constData());
        if (!first) {
            resetValueControl(yes);
            resetValueControl(no);
        } else {
            (*first ? yes : no)->setChecked(true);
        }
    };
    // Inverted because option _0 is "Aus": switched on has to select option _1.
    choose("optStateAA", view.switchedOn ? std::optional<bool>(!*view.switchedOn) : std::nullopt);
    control<QWidget>("fraRuhe")->setVisible(view.on);
    control<QWidget>("fraUnruhe")->setVisible(view.on);
    // When output is off, the options and boxes inside the hidden frames keep their state until a
    // later view is on again.
    if (!view.on)
        return;
    // With 0 in column 5 and "3" in column 6, the unstable frames are hidden, "Duplikate" is
    // chosen and the count is shown. The interval shows too when the list stands on 3 (index 2);
    // on "1" (index 0) it is hidden.
    choose("optStateAAU", view.unstablePermanent);
    control<QWidget>("fraAusgabeAAU")->setVisible(view.unstableFrames);
    control<QWidget>("fraSettingsAAU")->setVisible(view.unstableFrames);
    // Decided only while the unstable side is permanent. Otherwise the frame around the box is
    // hidden and the box can stay as it was.
    if (view.unstableBlockBox)
        control<QWidget>("txtBefehlsblockAAU")->setVisible(*view.unstableBlockBox);
    control<QWidget>("txtBefehlsblockAAR")->setVisible(view.stableBlockBox);
    choose("optStateAAR", view.stablePermanent);
    for (const char *name : {"cboAnzAA", "txtMinAAR", "lblMinAAR"})
        control<QWidget>(name)->setVisible(view.countAndMinimum);
    setIntervalVisible(view.interval);
}

void frmAutoAusgabe::onOnOff(bool on)
{
    const QString value = on ? QStringLiteral("255") : QStringLiteral("0");
    // Both columns are stored before the view runs, since output counts as off only with 0 in
    // both. Switching on puts 255 in both, so a count such as "4" held before is replaced by
    // permanent output.
    storeColumn(aa::UnstableColumn, value);
    storeColumn(aa::StableColumn, value);
    Contorls_View();
}

void frmAutoAusgabe::onStableState(bool permanent)
{
    auto *count = control<QComboBox>("cboAnzAA");
    // Without a chosen entry the count would be stored as an empty text; moving to the first entry
    // stores "1".
    if (count->currentIndex() < 0)
        count->setCurrentIndex(0);
    storeColumn(aa::StableColumn, permanent ? QVariant(255) : QVariant(count->currentText()));
    // The widgets of this side are set directly. Contorls_View would also show the unstable frames
    // for a 255 in column 5, even on a model where a click leaves them hidden.
    setIntervalVisible(permanent || count->currentText() != QLatin1String("1"));
    for (const char *name : {"cboAnzAA", "txtMinAAR", "lblMinAAR"})
        control<QWidget>(name)->setVisible(!permanent);
}

void frmAutoAusgabe::onUnstableState(bool permanent)
{
    // The value is stored on every model; the model decides only about the frames below.
    storeColumn(aa::UnstableColumn, permanent ? 255 : 0);
    // A click shows the unstable side's output and settings on Quintor only; the view after a load
    // or a read shows them on every model.
    const bool frames = permanent && state().gintIndicatorID == aa::Quintor;
    control<QWidget>("fraAusgabeAAU")->setVisible(frames);
    control<QWidget>("fraSettingsAAU")->setVisible(frames);
}

void frmAutoAusgabe::onOutputKind(bool stable, bool commandBlock)
{
    auto *box = control<QLineEdit>(stable ? "txtBefehlsblockAAR" : "txtBefehlsblockAAU");
    // The standard ticket empties the column but not the box. If the box holds "12", going back to
    // the command block stores "12" again.
    storeColumn(stable ? aa::CommandBlockColumn : aa::UnstableCommandBlockColumn,
                commandBlock ? box->text() : QString());
    box->setVisible(commandBlock);
    // Only the stable side has a port list, and it takes turns with the command block box:
    // choosing one kind hides the other's control.
    if (stable)
        control<QWidget>("cboSerSAAR")->setVisible(hasSecondPort(state().gintIndicatorID) && !commandBlock);
}

void frmAutoAusgabe::afterUserEdit(const ParamDefinition &param)
{
    // Applies the fallback when the box was emptied: clearing txtIntervalAAR puts "1" into column
    // 10, while a filled box changes nothing here.
    auto emptyIsOne = [this, &param](const char *box) {
        if (control<QLineEdit>(box)->text().isEmpty())
            storeColumn(param.column, QStringLiteral("1"));
    };
    switch (param.column) {
    case aa::StableColumn:
        // "1" hides the interval, "2" to "10" show it. Permanent output needs no test because the
        // list is hidden then and cannot be edited.
        setIntervalVisible(control<QComboBox>("cboAnzAA")->currentText() != QLatin1String("1"));
        break;
    case aa::IntervalColumn:
        emptyIsOne("txtIntervalAAR"); // the box itself stays empty
        break;
    case aa::UnstableIntervalColumn:
        emptyIsOne("txtIntervalAAU");
        break;
    default:
        break;
    }
}

void registerAutoOutputPage()
{
    // Each call of the lambda makes a new page without a parent, so whoever calls it has to see to
    // its ownership. The name equals the form name in the page's definition.
    registerPage(QStringLiteral("frmAutoAusgabe"), [] { return new frmAutoAusgabe; });
}

} // namespace sv
