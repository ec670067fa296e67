/*
 * Edits, checks, reads and writes the statistics settings: switches, command block numbers, the
 * reference, the tare, and a set point with four limits. Edits take two routes: afterUserEdit
 * reacts to switches and options, while the tare and limit boxes call taraEdited and limitEdited
 * directly through NumberBoxBinding. A new set point, a new reference or switching on the
 * prepackage rules leads to recalculateLimits, which updates boxes and stored columns together.
 * The field check then compares a limit box with its neighbours and falls back to the stored
 * column when the text is no number. The sum key decides which controls are enabled after a load,
 * a read or an edit.
 */
#include "pages/statistics/frmStatistik.h"

#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/statistics/ToleranceLimits.h"
#include "ui/ControlMarks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace sv {

namespace {

using statistics::Box;
using statistics::Reference;

// The tare's column. The code recognises the tare box by this column, but the limit boxes by their
// address id.
constexpr int kTara = 13;
// The ids that need special treatment in afterUserEdit and readStep. They have to match the
// literals in makeDefinition, or the reaction silently stops.
const QString kSumKey = QStringLiteral("136");
const QString kPrintEverySample = QStringLiteral("140");
const QString kPrepackageRules = QStringLiteral("144");
const QString kReference = QStringLiteral("138");
const QString kMemoryActive = QStringLiteral("139");

// A command block's number: digits only, at most six.
const NumericInput kBlockNumber{.enabled = true, .maxLength = 6};
// Grams or pieces: a decimal separator, no sign, at most six digits.
const NumericInput kAmount{.enabled = true, .allowDecimal = true, .maxLength = 6};

// The set point and the limits: read and written checked, loaded as stored.
const DataTypes kLimitTypes{.all = link::DtPlain, .load = link::DtNone};

// Ties a limit's address to its column, its controls and its role in the tolerance check.
// recalculateLimits repeats the column numbers 14 to 18 as literals, so a change here must be made
// there too.
struct LimitBox {
    const char *id;
    int column;
    const char *box;
    const char *label;
    Box which;
};
constexpr LimitBox kLimitBoxes[] = {
    {"149", 14, "txtTO2", "lblTO2", Box::TO2},        {"148", 15, "txtTO1", "lblTO1", Box::TO1},
    {"145", 16, "txtSoll", "lblSoll", Box::SetPoint}, {"146", 17, "txtTU1", "lblTU1", Box::TU1},
    {"147", 18, "txtTU2", "lblTU2", Box::TU2},
};

// Returns null for a parameter that is no limit. makeBinding and fieldCheck use that as their
// test; limitEdited and checkLimitBox use the result unchecked and may only be called with a limit
// parameter.
const LimitBox *limitBoxOf(const QString &id)
{
    for (const LimitBox &b : kLimitBoxes)
        if (id == QLatin1String(b.id))
            return &b;
    return nullptr;
}

// Sets no binding kind, so makeBinding leaves these boxes to the base page.
ParamDefinition check(int column, const char *id, const char *box)
{
    return {.column = column, .addressId = QString::fromLatin1(id), .valueControl = QString::fromLatin1(box)};
}

// Bind::Custom sends these parameters to makeBinding's own branches: the tare by its column, a
// limit by its id, and the rest to a plain text binding.
ParamDefinition text(int column, const char *id, const char *box, const char *label, DataTypes types,
                     NumericInput numeric)
{
    return {.column = column,
            .addressId = QString::fromLatin1(id),
            .valueControl = QString::fromLatin1(box),
            .stateControl = QString::fromLatin1(label),
            .types = types,
            .bind = Bind::Custom,
            .numeric = numeric};
}

PageDefinition makeDefinition()
{
    PagePolicy policy = PagePolicy::area(false);
    policy.fieldCheck = FieldCheck::EveryValueControl; // the check boxes and options check themselves too
    PageDefinition d{
        .form = QStringLiteral("frmStatistik"),
        .areaTable = QStringLiteral("tblKon_Statistik"),
        .valueArray = QStringLiteral("gvarKonStatistik"),
        .updateCommands = {{QStringLiteral("B16"), QStringLiteral("Statistik Aktualisierung")}},
        .policy = policy,
        .params = {check(5, "136", "chkSummenTaste"),
                   check(6, "137", "chkAutoDelete"),
                   check(7, "140", "chkProbeDrucken"),
                   text(8, "141", "txtMakroProbeDr", "lblMakroProbeDr", {.all = link::DtNone}, kBlockNumber),
                   text(9, "143", "txtEndauswertung", "lblEndauswertung", {.all = link::DtNone},
                        kBlockNumber),
                   check(10, "142", "chkAutoTara"),
                   check(11, "144", "chkFPVO"),
                   {.column = 12,
                    .addressId = kReference,
                    .valueControl = QStringLiteral("optBezug_0"),
                    .stateControl = QStringLiteral("fraBezug"),
                    .bind = Bind::Options,
                    .controls = {QStringLiteral("optBezug_0"), QStringLiteral("optBezug_1")},
                    .options = {0, 1},
                    .writeFrom = WriteSource::Control},
                   text(kTara, "150", "txtTara", "fraTara", {}, kAmount)},
        .readProgressMaximum = 20,
        .writeProgressMaximum = 21,
    };
    // Taken from the table, so that the definition and limitBoxOf cannot disagree about an id, a
    // column or a box.
    for (const LimitBox &b : kLimitBoxes)
        d.params.push_back(text(b.column, b.id, b.box, b.label, kLimitTypes, kAmount));
    for (const char *id :
         {"136", "137", "138", "140", "141", "142", "143", "144", "145", "146", "147", "148", "149", "150"})
        d.readPlan.push_back({.op = StepOp::Read, .addressId = QString::fromLatin1(id), .picture = 0});
    // The statistics memory, on the second tab, is only shown.
    d.readPlan.push_back({.op = StepOp::Read, .addressId = kMemoryActive, .picture = 1, .progress = 2});
    // The same fourteen ids as the first read loop, but with 143 ahead of 142. The id 139 is
    // missing because its value is only shown.
    for (const char *id :
         {"136", "137", "138", "140", "141", "143", "142", "144", "145", "146", "147", "148", "149", "150"})
        d.writePlan.push_back({.op = StepOp::Write, .addressId = QString::fromLatin1(id), .picture = 0});
    return d;
}

// A number box whose edits the page handles itself.
class NumberBoxBinding final : public TextBinding {
public:
    NumberBoxBinding(QLineEdit *edit, std::function<void()> onEdit)
        : TextBinding(edit), m_onEdit(std::move(onEdit))
    {
    }
    // The callback passed in is ignored and the page's own runs instead, so that one has to mark
    // the page modified and store the column itself. textEdited fires for typing but not for
    // setText, which lets recalculateLimits rewrite boxes without triggering itself again.
    void onUserEdit(QObject *context, std::function<void()>) const override
    {
        QObject::connect(m_edit, &QLineEdit::textEdited, context, m_onEdit);
    }

private:
    std::function<void()> m_onEdit;
};

// Uses the same parser as the code that later takes the number, so a text accepted here can also
// be converted there.
bool isNumber(const QString &text)
{
    return link::parseLocalNumber(text).has_value();
}

} // namespace

const PageDefinition &frmStatistik::pageDefinition()
{
    static const PageDefinition d = makeDefinition();
    return d;
}

frmStatistik::frmStatistik(QWidget *parent) : AreaPage(pageDefinition(), parent)
{
    using namespace layout;
    { // Statistik
        auto *outer = new QVBoxLayout(addAreaTab(1620));
        auto *all = frame("fraStatistik");
        auto *grid = new QGridLayout(all);
        addWide(grid, checkBox("chkSummenTaste", 1640));
        addWide(grid, checkBox("chkAutoDelete", 1650));
        auto *sample = frame("fraProbeDrucken");
        auto *sampleGrid = new QGridLayout(sample);
        addWide(sampleGrid, checkBox("chkProbeDrucken", 1660));
        addRow(sampleGrid, textBox("txtMakroProbeDr"), label("lblMakroProbeDr", 1670));
        sampleGrid->setColumnStretch(1, 1);
        addWide(grid, sample);
        auto *finalRow = new QGridLayout;
        addRow(finalRow, textBox("txtEndauswertung"), label("lblEndauswertung", 1680));
        finalRow->setColumnStretch(1, 1);
        // rowCount() appends the row below those already present, and the span of 2 covers the
        // field and the label column.
        grid->addLayout(finalRow, grid->rowCount(), 0, 1, 2);
        addWide(grid, checkBox("chkAutoTara", 1690));
        addWide(grid, checkBox("chkFPVO", 1700));

        auto *left = new QVBoxLayout;
        auto *reference = frame("fraBezug", 1710);
        auto *referenceLayout = new QVBoxLayout(reference);
        // The number in an option's name is its stored value, not its position: value 1 stands
        // above value 0.
        referenceLayout->addWidget(option("optBezug_1", 1720));
        referenceLayout->addWidget(option("optBezug_0", 1730));
        left->addWidget(reference);
        auto *tara = frame("fraTara", 1740);
        auto *taraRow = new QHBoxLayout(tara);
        taraRow->addWidget(textBox("txtTara"));
        auto *taraUnit = label("lblEinheitTara");
        taraUnit->setText(QStringLiteral("[g]"));
        taraRow->addWidget(taraUnit);
        left->addWidget(tara);
        left->addStretch(1);

        auto *limits = frame("fraGrenzWerte", 1750);
        auto *limitGrid = new QGridLayout(limits);
        // The order on screen also numbers the unit labels: lblEinheit_1 belongs to txtTO2,
        // lblEinheit_3 to txtSoll and lblEinheit_5 to txtTU2. referenceChosen and
        // EnableStatisticsControls address them by these numbers.
        const std::tuple<const char *, int, const char *> rows[] = {{"lblTO2", 1770, "txtTO2"},
                                                                    {"lblTO1", 1780, "txtTO1"},
                                                                    {"lblSoll", 1760, "txtSoll"},
                                                                    {"lblTU1", 1790, "txtTU1"},
                                                                    {"lblTU2", 1800, "txtTU2"}};
        int unit = 1;
        for (const auto &[lbl, textId, txt] : rows) {
            auto *caption = label(lbl, textId);
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (textId == 1760) { // the set point stands out
                QFont bold = caption->font();
                bold.setBold(true);
                caption->setFont(bold);
            }
            const int row = addRow(limitGrid, caption, textBox(txt));
            auto *unitLabel = label(QStringLiteral("lblEinheit_%1").arg(unit++).toLatin1().constData());
            unitLabel->setText(QStringLiteral("[g]"));
            limitGrid->addWidget(unitLabel, row, 2);
        }

        auto *bottom = new QHBoxLayout;
        bottom->addLayout(left);
        bottom->addWidget(limits, 1);
        grid->addLayout(bottom, grid->rowCount(), 0, 1, 2);
        outer->addWidget(all);
        outer->addStretch(1);
    }
    { // Gerätestatus
        auto *outer = new QVBoxLayout(addAreaTab(1630));
        auto *memory = frame("Frame2", 1840);
        auto *row = new QHBoxLayout(memory);
        // Disabled and absent from the parameter list; m_memoryActive fills it from the read step
        // for id 139.
        auto *active = new QCheckBox;
        active->setObjectName(QStringLiteral("chkStOnOff"));
        active->setEnabled(false);
        row->addWidget(active);
        row->addWidget(label("Label2", 1850), 1);
        outer->addWidget(memory);
        outer->addStretch(1);
    }
}

QLineEdit *frmStatistik::box(const char *name) const
{
    return control<QLineEdit>(name);
}

void frmStatistik::preparePage()
{
    // Must exist before the first read, because readStep and dropWithdrawnValue use it without a
    // null check.
    m_memoryActive = std::make_unique<CheckBinding>(control<QCheckBox>("chkStOnOff"));
}

std::unique_ptr<ValueBinding> frmStatistik::makeBinding(const ParamDefinition &param)
{
    if (param.bind != Bind::Custom)
        return AreaPage::makeBinding(param);
    auto *edit = findChild<QLineEdit *>(param.valueControl);
    if (param.column == kTara)
        return std::make_unique<NumberBoxBinding>(edit, [this] { taraEdited(); });
    // The lambda captures param by reference, so the definition it belongs to must outlive the
    // binding.
    if (limitBoxOf(param.addressId))
        return std::make_unique<NumberBoxBinding>(edit, [this, &param] { limitEdited(param); });
    // A command block's name: none stored is not known, and the load names it.
    return std::make_unique<TextBinding>(edit);
}

// Turns the three check states into 0, 1 and 2. The partial state needs its own number because
// EnableStatisticsControls treats it differently from on and off.
int frmStatistik::sumKeyValue() const
{
    switch (control<QCheckBox>("chkSummenTaste")->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// A sum key of 1 enables the listed controls and 0 greys them. Any other value, such as 2 for the
// partly checked box, leaves them as they are. The chkSummenTaste box is not in the list, so it
// stays usable for switching the rest back on.
void frmStatistik::EnableStatisticsControls(int sumKey)
{
    if (sumKey != 0 && sumKey != 1)
        return;
    const bool everySample = control<QCheckBox>("chkProbeDrucken")->isChecked();
    static const char *const kControls[] = {
        "chkAutoDelete",    "fraProbeDrucken",  "chkProbeDrucken", "txtMakroProbeDr", "lblMakroProbeDr",
        "txtEndauswertung", "lblEndauswertung", "chkAutoTara",     "chkFPVO",         "fraBezug",
        "optBezug_0",       "optBezug_1",       "fraTara",         "txtTara",         "lblEinheitTara",
        "fraGrenzWerte",    "lblTO2",           "txtTO2",          "lblEinheit_1",    "lblTO1",
        "txtTO1",           "lblEinheit_2",     "lblSoll",         "txtSoll",         "lblEinheit_3",
        "lblTU1",           "txtTU1",           "lblEinheit_4",    "lblTU2",          "txtTU2",
        "lblEinheit_5"};
    for (const char *name : kControls) {
        // These two also depend on the print switch: with a sum key of 1 and chkProbeDrucken
        // unchecked, they stay grey while the rest is enabled.
        const bool sampleBlock =
            qstrcmp(name, "txtMakroProbeDr") == 0 || qstrcmp(name, "lblMakroProbeDr") == 0;
        control<QWidget>(name)->setEnabled(sumKey == 1 && (!sampleBlock || everySample));
    }
}

// Reads the option buttons, not the stored column. With neither button set the answer is None,
// which callers pass on to the limit calculation as it is.
Reference frmStatistik::reference() const
{
    if (control<QRadioButton>("optBezug_1")->isChecked())
        return Reference::Weight;
    if (control<QRadioButton>("optBezug_0")->isChecked())
        return Reference::Count;
    return Reference::None;
}

void frmStatistik::afterLoad(bool rowFound)
{
    // Without a row no stored sum key was loaded, so the enabled states are left alone.
    if (rowFound)
        EnableStatisticsControls(sumKeyValue());
}

void frmStatistik::readStep(const TransferStep &step)
{
    // The id 139 has a read step but no parameter, so its answer is taken here and goes straight
    // to the check box.
    if (step.addressId != kMemoryActive)
        return AreaPage::readStep(step);
    // Shown only: no column keeps it.
    auto *active = control<QCheckBox>("chkStOnOff");
    m_memoryActive->show(
        access(link::OpRead, kMemoryActive, QVariant(), active->text(), active, 2.0, link::DtPlain));
}

// The base page handles the parameters. The memory flag is not among them, so without the extra
// clear its box would go on showing the withdrawn state.
void frmStatistik::dropWithdrawnValue(const TransferStep &step)
{
    AreaPage::dropWithdrawnValue(step);
    if (step.addressId == kMemoryActive)
        m_memoryActive->clear();
}

void frmStatistik::afterRead()
{
    // A read changes the switches without a user edit, so afterUserEdit cannot be relied on to
    // update the enabled states.
    EnableStatisticsControls(sumKeyValue());
}

// Covers the switches and options whose change affects other controls. The tare and the limits do
// not depend on it, as their bindings call the page directly.
void frmStatistik::afterUserEdit(const ParamDefinition &param)
{
    if (param.addressId == kSumKey) {
        EnableStatisticsControls(sumKeyValue());
    } else if (param.addressId == kPrintEverySample) {
        const bool on = control<QCheckBox>("chkProbeDrucken")->isChecked();
        control<QWidget>("txtMakroProbeDr")->setEnabled(on);
        control<QWidget>("lblMakroProbeDr")->setEnabled(on);
    } else if (param.addressId == kPrepackageRules) {
        if (control<QCheckBox>("chkFPVO")->isChecked())
            recalculateLimits();
    } else if (param.addressId == kReference) {
        // Takes the choice from the array, so column 12 must already hold the new value when this
        // runs.
        referenceChosen(column(12).toInt());
    }
}

void frmStatistik::referenceChosen(int chosen)
{
    // By count the set point and the limits become whole pieces; the tare stays in grams.
    const QString unit = chosen == 1 ? QStringLiteral("[g]") : uiText(1810);
    // Half-even rounding takes 2.5 to 2 and 3.5 to 4. A box without a number keeps its text. The
    // rounding comes before recalculateLimits, so the calculation starts from the whole set point.
    if (chosen == 0)
        for (const char *name : {"txtSoll", "txtTO2", "txtTO1", "txtTU1", "txtTU2"})
            if (const auto n = link::parseLocalNumber(box(name)->text()))
                box(name)->setText(statistics::limitText(statistics::roundHalfEven(*n)));
    // The temporary byte array lives until the end of the full statement, so the pointer from
    // constData stays valid for the lookup.
    for (int i = 1; i <= 5; ++i)
        control<QLabel>(QStringLiteral("lblEinheit_%1").arg(i).toLatin1().constData())->setText(unit);
    recalculateLimits();
}

// Derives the limits from the set point text and the reference, then brings boxes, enabled states
// and columns into line. It runs on each keystroke in txtSoll, so it has to cope with half-typed
// entries.
void frmStatistik::recalculateLimits()
{
    MarkModified();
    QLineEdit *setPoint = box("txtSoll");
    const auto r = statistics::recompute(setPoint->text(), reference());
    // Without a result the set point's column keeps its earlier value, which checkLimitBox can
    // later put back into the box.
    if (!r)
        return;
    // Written only if it differs: setText moves the cursor to the end, which would disturb someone
    // typing in the middle of the number.
    if (r->setPoint != setPoint->text())
        setPoint->setText(r->setPoint);
    if (r->limitsChanged) {
        // TU-2, TU-1, TO-1, TO-2; the array keeps what the boxes show, so saved, shown and written
        // limits agree.
        const std::pair<const char *, int> boxes[] = {
            {"txtTU2", 18}, {"txtTU1", 17}, {"txtTO1", 15}, {"txtTO2", 14}};
        // The pairs must stand in the order of r->limits: index 0 goes to txtTU2 and column 18,
        // index 3 to txtTO2 and column 14.
        for (size_t i = 0; i < 4; ++i) {
            box(boxes[i].first)->setText(r->limits[i]);
            box(boxes[i].first)->setEnabled(r->enabled);
            storeColumn(boxes[i].second, r->limits[i]);
        }
    }
    // Has to follow the loop above: with the rules off, the four limits are open for editing even
    // if the result has just disabled them.
    if (!control<QCheckBox>("chkFPVO")->isChecked())
        for (const char *name : {"txtTO1", "txtTO2", "txtTU1", "txtTU2"})
            box(name)->setEnabled(true);
    // Stored after any rewrite, so the column holds the text the box now shows.
    storeColumn(16, setPoint->text());
}

void frmStatistik::limitEdited(const ParamDefinition &param)
{
    const LimitBox *limit = limitBoxOf(param.addressId);
    // The other limits depend on the set point, so its edit takes the full recalculation, which
    // also marks the page modified and stores column 16.
    if (limit->which == Box::SetPoint)
        return recalculateLimits();
    MarkModified();
    QLineEdit *edit = box(limit->box);
    if (limit->which == Box::TO2)
        setForeColor(edit, link::ColorBlack);
    // A text that is no number is not stored. The column therefore keeps the last usable value,
    // which checkLimitBox restores.
    if (isNumber(edit->text()))
        storeColumn(param.column, edit->text());
}

// Stores on each edit. Clearing the box puts 0 into the column, and the field check then shows
// that 0 in the empty box.
void frmStatistik::taraEdited()
{
    MarkModified();
    const QString tara = box("txtTara")->text();
    storeColumn(kTara, isNumber(tara) ? QVariant(tara) : QVariant(0));
}

// Limit boxes go to checkLimitBox alone and skip the base check. The tare is repaired first, if it
// needs to be, and then passes through the base check like the remaining parameters.
void frmStatistik::fieldCheck(const ParamDefinition &param)
{
    if (limitBoxOf(param.addressId))
        return checkLimitBox(param);
    if (param.column == kTara && !isNumber(box("txtTara")->text())) {
        // Back to the value the array holds. One that is no number there is the indicator's or the
        // configuration's own (the user's empty box stores 0): it stays as it is, red from its check,
        // never 0.
        box("txtTara")->setText(link::valueText(column(kTara)));
        if (isNumber(box("txtTara")->text()))
            taraEdited();
    }
    AreaPage::fieldCheck(param);
}

void frmStatistik::checkLimitBox(const ParamDefinition &param)
{
    const LimitBox *limit = limitBoxOf(param.addressId);
    QLineEdit *edit = box(limit->box);
    if (!isNumber(edit->text())) {
        // Back to the value the array holds.
        const QVariant kept = column(param.column);
        // With no stored value to return to, the user gets the message, the text stays as typed
        // and the comparison is skipped.
        if (link::isNullValue(kept)) {
            uiHost().messageBox(ExpandText(uiText(4250)), MsgButtons::Ok, MsgIcon::Critical);
            return;
        }
        edit->setText(link::valueText(kept));
        // setText does not emit textEdited, so the edit handling is called by hand. For the set
        // point this recalculates the limits, and it must happen before the texts below are
        // collected, or the check would compare outdated boxes.
        limitEdited(param);
    }
    // Filled by position, so the order of the five texts must follow the declaration of
    // LimitTexts.
    const statistics::LimitTexts texts{box("txtSoll")->text(), box("txtTO1")->text(), box("txtTO2")->text(),
                                       box("txtTU1")->text(), box("txtTU2")->text()};
    // The lowest limits the prepackage rules allow follow the set point and reference as they are now.
    const auto result = statistics::checkBox(limit->which, texts, control<QCheckBox>("chkFPVO")->isChecked(),
                                             statistics::lowerBounds(texts.setPoint, reference()));
    switch (result.kind) {
    case statistics::CheckResult::Passed:
        // The set point is stored as a parsed number, the other limits as the text shown. The
        // dereference relies on checkBox passing only a set point that can be read as a number.
        if (limit->which == Box::SetPoint)
            storeColumn(param.column, *link::parseLocalNumber(edit->text()));
        else
            storeColumn(param.column, edit->text());
        break;
    // The message names the permitted range. The zero timer sets the focus once control is back in
    // the event loop, after the current event has been handled, and having the box as context
    // drops the call if the box is destroyed first.
    case statistics::CheckResult::Refused:
        uiHost().messageBox(uiText(4250) + QStringLiteral("\r\n\r\n") + result.minLine +
                                QStringLiteral("\r\n") + result.maxLine,
                            MsgButtons::Ok, MsgIcon::Critical);
        // The entry stays as typed and the focus with it.
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
        break;
    case statistics::CheckResult::NotANumber:
        uiHost().messageBox(ExpandText(uiText(4250)), MsgButtons::Ok, MsgIcon::Critical);
        break;
    }
}

void registerStatisticsPage()
{
    // The key equals the form name in the definition, and the new page has no parent until the
    // caller gives it one.
    registerPage(QStringLiteral("frmStatistik"), [] { return new frmStatistik; });
}

} // namespace sv
