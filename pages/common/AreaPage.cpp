#include "pages/common/AreaPage.h"

#include "core/ConfigDatabase.h"
#include "core/Helpers.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/ValueTrail.h"
#include "core/link/AddressRows.h"
#include "core/link/BusyGate.h"
#include "core/link/ParameterAccess.h"
#include "core/link/TakenValues.h"
#include "core/link/Transport.h"
#include "pages/common/PageAction.h"
#include "pages/common/PageHost.h"
#include "pages/common/TabMap.h"
#include "pages/common/WireTextGuard.h"
#include "ui/ApplyLanguage.h"
#include "ui/ControlMarks.h"
#include "ui/WidgetAdapters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidget>

#include <utility>

namespace sv {

namespace {

class WidgetControlMark final : public link::ControlMark {
public:
    explicit WidgetControlMark(QWidget *w) : m_widget(w) {}
    void setForeColor(int index, int bgr) override
    {
        if (index == -1)
            sv::setForeColor(m_widget, bgr);
    }
    void setStrikeOut(int index, bool on) override
    {
        if (index == -1)
            sv::setStrikeOut(m_widget, on);
    }

private:
    QWidget *m_widget;
};

} // namespace

// The page-side end of the parameter access: protocol lines go into this page's protocol box (a
// quiet step's nowhere), withdrawals back to the page.
class AreaPage::Sink final : public link::ProtocolSink {
public:
    Sink(AreaPage *page, bool quiet) : m_page(page), m_quiet(quiet) {}
    void appendProtocol(const QString &text) override
    {
        if (!m_quiet)
            m_page->appendProtocol(text);
    }
    void refresh() override
    {
        if (!m_quiet)
            m_page->update();
    }
    void retractProtocol(const QString &text) override
    {
        if (!m_quiet)
            m_page->retractProtocol(text);
    }
    void withdrawTaken(quint64 serial, const QString &block) override
    {
        m_page->withdrawTaken(serial, block);
    }
    bool frameTakenAsValue(const QString &addressId) override { return m_page->frameTakenAsValue(addressId); }
    HeldCells heldCells(quint64 serial) const override { return m_page->heldCells(serial); }

private:
    AreaPage *m_page;
    bool m_quiet;
};

bool TransferStep::forModel(int model) const
{
    return models.empty() || std::find(models.begin(), models.end(), model) != models.end();
}

AreaPage::AreaPage(PageDefinition definition, QWidget *parent)
    : PageFrame(parent), m_definition(std::move(definition)),
      m_protocolSink(std::make_unique<Sink>(this, false)), m_quietSink(std::make_unique<Sink>(this, true))
{
    setObjectName(m_definition.form);
    buildPlans();
    m_knowledge.setPartsListener([this] { publishParts(); });
}

AreaPage::~AreaPage()
{
    m_knowledge.setPartsListener({});
}

void AreaPage::leaveTakenValues()
{
    link::forgetTakenSink(m_protocolSink.get());
    link::forgetTakenSink(m_quietSink.get());
    // The page built in its place keeps the parts of its values from now on.
    m_knowledge.setPartsListener({});
}

void AreaPage::publishParts() const
{
    if (m_definition.areaTable.isEmpty())
        return;
    std::map<int, PartValues> &held = state().areaParts[m_definition.valueArray];
    held.clear();
    for (const auto &[column, parts] : m_knowledge.allParts()) {
        PartValues values;
        for (const ValueKnowledge::Part &p : parts)
            values.push_back(p.value);
        held[column] = std::move(values);
    }
}

const PartValues *AreaPage::loadedParts(int column) const
{
    const auto it = m_loadedParts.find(column);
    return it == m_loadedParts.end() ? nullptr : &it->second;
}

void AreaPage::buildPlans()
{
    m_readPlan = m_definition.readPlan;
    m_writePlan = m_definition.writePlan;
    if (!m_readPlan.empty() || !m_writePlan.empty())
        return;
    for (const auto &p : m_definition.params) {
        if (p.addressId.isEmpty())
            continue; // a stored-only column is shown and kept, never sent
        m_readPlan.push_back(
            {.op = StepOp::Read, .addressId = p.addressId, .column = p.column, .picture = p.picture});
        m_writePlan.push_back(
            {.op = StepOp::Write, .addressId = p.addressId, .column = p.column, .picture = p.picture});
    }
}

void AreaPage::initialize()
{
    addProtocolTab();
    tbsBereich->setCurrentIndex(0);

    ApplyLanguage(this, state().gintLanguageNr);
    preparePage();
    m_bindings.clear();
    for (const auto &p : m_definition.params)
        m_bindings.push_back(makeBinding(p));
    wireFieldHandlers();
    LoadKonfig(LkWorkingCopy);
}

std::unique_ptr<ValueBinding> AreaPage::makeBinding(const ParamDefinition &param)
{
    return makeStockBinding(param, this);
}

ValueBinding *AreaPage::binding(const ParamDefinition &param) const
{
    const auto index = size_t(&param - m_definition.params.data());
    return index < m_bindings.size() ? m_bindings[index].get() : nullptr;
}

ValueArray &AreaPage::values()
{
    return state().gvarKon(m_definition.valueArray);
}

QVariant AreaPage::column(int index) const
{
    const ValueArray &v = state().gvarKon(m_definition.valueArray);
    return index >= 0 && index < v.size() ? v.at(index) : QVariant();
}

void AreaPage::storeColumn(int index, const QVariant &value)
{
    // An array that a failed load never dimensioned has no element to store into.
    ValueArray &v = values();
    // The value the column holds already, stored again (a page rebuilding it from its own views),
    // changes nothing the page knows of it: the user's entry stays the user's.
    const bool again = index >= 0 && index < v.size() && knows(index) && v.at(index) == value;
    // A memory's image the page keeps after the read it came from was taken back stays beside the
    // array, which holds Null (not known): what the page stores into it (an edit, its views rebuilding
    // it) goes there, and only a read or a load makes the memory known again.
    if (!link::isNullValue(value) && keptAfterWithdrawal(index)) {
        m_knowledge.setPart(index, 0, 1, value.toString());
        return;
    }
    if (index >= 0 && index < v.size())
        v[index] = value;
    // A value is known; a Null keeps the reason it was given (NotRead when none).
    if (!link::isNullValue(value) && !again)
        m_knowledge.setKnown(index);
    // An edit of a value kept without proof keeps it so.
    if (m_knowledge.unproven(index))
        followUnproven();
}

bool AreaPage::knows(int index) const
{
    if (m_knowledge.heldUnknown(index))
        return false;
    // A Null is unknown when the page failed to learn it; one the user's own edit left (an incomplete
    // address) or one a gate left out (the indicator keeps nothing there) is not.
    return !link::isNullValue(column(index)) || m_gatedByRead.count(index) > 0 || !m_knowledge.reason(index);
}

void AreaPage::markUnknown(int index, Unknown why, bool keepValue)
{
    if (keepValue && !link::isNullValue(column(index))) {
        m_knowledge.setHeldUnknown(index, why);
    } else {
        storeColumn(index, QVariant());
        m_knowledge.setUnknown(index, why);
    }
    // A value made of parts is not known in any of them (its boxes would send what they show).
    m_knowledge.setEveryPartUnknown(index, why);
    followUnproven();
    showColumn(index, QVariant());
    // Its caption red, as a failed read leaves it, until a read or a load.
    if (const ParamDefinition *p = m_definition.paramForColumn(index))
        if (!p->valueControl.isEmpty() || !p->stateControl.isEmpty())
            if (QWidget *mark = stateWidget(*p))
                sv::setForeColor(mark, link::ColorRed);
}

void AreaPage::noteShownWhole(const ParamDefinition &param, int index)
{
    // A value made of several controls that they could not take is kept, but not known in them.
    if (ValueBinding *b = binding(param);
        b && b->composite() && !b->showsWhole() && !link::isNullValue(column(index)))
        m_knowledge.setHeldUnknown(index, Unknown::Unparsable);
}

void AreaPage::setColumn(int index, const QVariant &value)
{
    storeColumn(index, value);
    if (const ParamDefinition *p = m_definition.paramForColumn(index))
        if (ValueBinding *b = binding(*p))
            b->show(value);
}

QWidget *AreaPage::namedWidget(const QString &name) const
{
    if (name.isEmpty())
        return findChild<QWidget *>(name); // any control, as the search gives it
    return m_namedWidgets.find(name);
}

QWidget *AreaPage::valueWidget(const ParamDefinition &param) const
{
    return namedWidget(param.valueControl);
}

QWidget *AreaPage::stateWidget(const ParamDefinition &param) const
{
    return param.stateControl.isEmpty() ? valueWidget(param) : namedWidget(param.stateControl);
}

namespace {

// The text a control names itself by: a label's or button's text, a frame's title.
std::optional<QString> captionOfWidget(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (auto *group = qobject_cast<const QGroupBox *>(w))
        return group->title();
    return std::nullopt;
}

} // namespace

QString AreaPage::paramCaption(const ParamDefinition &param) const
{
    // A parameter that names no control (an image shown through a list) is named by its address,
    // unless its page names it.
    if (param.valueControl.isEmpty() && param.stateControl.isEmpty())
        return param.addressId;
    QString caption = captionOfWidget(stateWidget(param)).value_or(param.addressId);
    if (!param.captionPrefix.isEmpty())
        if (auto *frame = named<QGroupBox>(param.captionPrefix))
            caption = frame->title() + QLatin1Char(' ') + caption;
    return caption;
}

QWidget *AreaPage::stepMark(const ParamDefinition *param, const TransferStep &step) const
{
    if (!step.stateControl.isEmpty())
        return named<QWidget>(step.stateControl);
    return param ? stateWidget(*param) : nullptr;
}

QString AreaPage::stepCaption(const ParamDefinition *param, const TransferStep &step) const
{
    if (!step.caption.isEmpty())
        return step.caption;
    if (step.captionText > 0)
        return uiText(step.captionText);
    if (!step.stateControl.isEmpty())
        if (const auto caption = captionOfWidget(named<QWidget>(step.stateControl)))
            return *caption;
    return param ? paramCaption(*param) : step.caption;
}

QVariant AreaPage::access(int operation, const QString &addressId, const QVariant &value,
                          const QString &caption, QWidget *markControl, double timeout, int dataType,
                          bool protocol)
{
    WidgetControlMark mark(markControl);
    // A value asked for again replaces what the page took for it before: a withdrawal of the earlier
    // one concerns nothing the page still holds (it would only add a second block for one value).
    if (operation == link::OpRead || operation == link::OpCommand)
        std::erase_if(m_taken, [&](const Taken &t) { return t.read && t.addressId == addressId; });
    const quint64 takenBefore = link::takenSerial();
    QVariant result = link::Get_VLCSRE(state().gvarStatus, addressId, value, operation, caption,
                                       protocol ? m_protocolSink.get() : m_quietSink.get(),
                                       markControl ? &mark : nullptr, -1, timeout, dataType);
    if (link::takenSerial() != takenBefore) {
        // A withdrawal reaches back to the last point the line was known in step: a few values as a
        // rule, never more than a page's transfer.
        constexpr size_t kKept = 512;
        if (m_taken.size() == kKept)
            m_taken.pop_front();
        m_taken.push_back(Taken{link::takenSerial(), markControl, m_runningStep, addressId,
                                operation == link::OpRead || operation == link::OpCommand, m_readsRunning > 0,
                                m_readingBack});
    }
    return result;
}

QVariant AreaPage::readProven(const QString &addressId, const QString &caption, QWidget *markControl,
                              double timeout, int dataType)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QVariant answer =
            access(link::OpRead, addressId, QVariant(), caption, markControl, timeout, dataType);
        const quint64 taken = link::takenSerial();
        // A failed read says why in its block; a lost line says it once.
        if (link::isNullValue(answer) || state().gblnLineLost)
            return answer;
        if (link::proveStep() && link::withdrawnSerial() < taken)
            return answer;
        if (state().gblnLineLost)
            return {};
    }
    return {};
}

void AreaPage::withdrawTaken(quint64 serial, const QString &block)
{
    if (takesBackWrittenFrom(serial, block))
        return;
    const auto taken =
        std::find_if(m_taken.begin(), m_taken.end(), [serial](const Taken &t) { return t.serial == serial; });
    // A value the page has asked for again since (or never kept) is not shown anywhere any more.
    if (taken == m_taken.end())
        return;
    appendProtocol(block);
    // A value of the set the running write sends (its read, or its acknowledgement) is no longer
    // known to have gone out as the indicator's.
    if (m_wholeSet.watching()) {
        const ParamDefinition *p = m_definition.paramForAddress(taken->addressId);
        if ((p && inWholeSet(p->column)) || (taken->step && inWholeSet(taken->step->column)))
            m_wholeSet.withdrawn();
    }
    QWidget *mark = taken->mark;
    // A command's answer names no control to its access (its failure marks nothing); withdrawn, the
    // value it showed is marked as a read's is.
    if (!mark && taken->step && taken->step->op == StepOp::Command && taken->step->column >= 0)
        mark = stepMark(m_definition.paramForColumn(taken->step->column), *taken->step);
    // A read whose every value the user has entered since took nothing the page still shows.
    const bool allEntered = taken->read && taken->step && enteredOverRead(*taken->step).all;
    if (mark && !allEntered)
        sv::setForeColor(mark, link::ColorRed);
    if (!taken->read)
        return;
    if (m_answers.contains(taken->addressId) && !m_decidedAnswers.contains(taken->addressId)) {
        m_answers.insert(taken->addressId, QVariant());
        m_unprovenAnswers.insert(taken->addressId);
    }
    // Not while a step of the page runs (a write of it that met the sign goes on undisturbed).
    const bool readEnded = taken->inRead && m_readsRunning == 0 && !m_runningStep;
    if (keepWriteLeftOnWithdrawal(*taken)) {
        if (readEnded)
            afterRead();
        return;
    }
    if (taken->step)
        dropWithdrawnRead(*taken->step);
    // A read that has ended shaped the page from the value; it does again from what is left.
    if (readEnded)
        afterRead();
}

AreaPage::EnteredOverRead AreaPage::enteredOverRead(const TransferStep &step) const
{
    EnteredOverRead entered;
    if (step.part >= 0) {
        entered.all = m_knowledge.entered(step.column, step.part);
        return entered;
    }
    const std::vector<int> filled = filledColumns(step);
    for (int c : filled) {
        if (c < 5 || !m_knowledge.entered(c))
            continue;
        // A memory's image the user edited holds the user's entries beside the read's. (The text of a
        // memory in one box, the converter script, goes as any value of the read.)
        if (holdsMemory(c)) {
            if (editsImage(c))
                entered.images.push_back(c);
            continue;
        }
        // A value of several boxes or parts would keep the read's in those the user left.
        const ParamDefinition *p = m_definition.paramForColumn(c);
        const ValueBinding *b = p ? binding(*p) : nullptr;
        if (m_knowledge.hasParts(c) || (b && b->composite()))
            continue;
        entered.values.push_back(c);
    }
    entered.all = !filled.empty() && entered.values.size() == filled.size();
    return entered;
}

void AreaPage::dropWithdrawnRead(const TransferStep &step)
{
    const EnteredOverRead entered = enteredOverRead(step);
    // A part the user typed since is the user's: it stays, the column's other parts as they are.
    if (step.part >= 0 && entered.all) {
        const ParamDefinition *p = paramOfStep(step);
        appendProtocol(enteredKeptBlock(p ? stepCaption(p, step) : step.addressId,
                                        m_knowledge.partValue(step.column, step.part)));
        return;
    }
    std::vector<int> kept = entered.values;
    kept.insert(kept.end(), entered.images.begin(), entered.images.end());
    const ValueArray before = values();
    const ValueKnowledge::Snapshot known = m_knowledge.snapshot();
    if (!entered.all) {
        dropWithdrawnValue(step);
        for (int c : filledColumns(step))
            if (link::isNullValue(column(c)) && std::find(kept.begin(), kept.end(), c) == kept.end())
                m_knowledge.setUnknown(c, Unknown::Withdrawn);
    }
    // What the user entered since the read is not the read's any more.
    for (int c : kept) {
        if (c >= before.size())
            continue;
        values()[c] = before.at(c);
        m_knowledge.restore(c, known);
        const ParamDefinition *p = m_definition.paramForColumn(c);
        const QString caption = p ? paramCaption(*p) : step.addressId;
        if (std::find(entered.images.begin(), entered.images.end(), c) == entered.images.end()) {
            showColumn(c, before.at(c));
            appendProtocol(enteredKeptBlock(caption, link::valueText(before.at(c))));
            continue;
        }
        keepEditedImage(c, before.at(c).toString());
        appendProtocol(editedImageKeptBlock(caption));
    }
}

void AreaPage::keepEditedImage(int c, const QString &image)
{
    // The user's entries stand beside entries of a read that no longer counts: written, they would
    // put those on the indicator. The array holds Null (not known: a write neither clears nor writes
    // the memory, and every store holds it as not known); the image stays beside it, as the one part
    // of the column, where the page shows it and a save keeps it.
    storeColumn(c, QVariant());
    m_knowledge.setUnknown(c, Unknown::Withdrawn);
    m_knowledge.setPart(c, 0, 1, image);
    followUnproven();
    showColumn(c, image);
    if (const ParamDefinition *p = m_definition.paramForColumn(c))
        if (!p->valueControl.isEmpty() || !p->stateControl.isEmpty())
            if (QWidget *mark = stateWidget(*p))
                sv::setForeColor(mark, link::ColorRed);
}

bool AreaPage::keptAfterWithdrawal(int index) const
{
    return link::isNullValue(column(index)) && m_knowledge.reason(index) == Unknown::Withdrawn &&
           m_knowledge.knowsPart(index, 0) && editsImage(index);
}

bool AreaPage::editsImage(int column) const
{
    // A memory the page shows through its own lists and editors (no binding of one box).
    const ParamDefinition *p = m_definition.paramForColumn(column);
    return holdsMemory(column) && !(p && binding(*p));
}

void AreaPage::keepLoadedImages()
{
    for (const auto &[c, parts] : m_loadedParts) {
        if (!editsImage(c) || parts.size() != 1 || !parts.front())
            continue;
        keepEditedImage(c, *parts.front());
        const ParamDefinition *p = m_definition.paramForColumn(c);
        appendProtocol(editedImageLoadedBlock(p ? paramCaption(*p) : QString::number(c)));
    }
}

bool AreaPage::keepWriteLeftOnWithdrawal(const Taken &taken)
{
    // While the read-back runs, it keeps what the write left itself for every column it could not prove.
    if (!taken.readBack || !taken.step || m_readingBack)
        return false;
    for (int c : filledColumns(*taken.step)) {
        if (c >= m_leftByWrite.size() || c >= m_leftByReadBack.size() || column(c) != m_leftByReadBack.at(c))
            continue;
        keepWriteLeft(c, m_leftByWrite, m_leftByWriteKnown);
        const ParamDefinition *p = m_definition.paramForColumn(c);
        appendProtocol(ownProtocolBlock(
            QStringLiteral("Parameter-lesen"), p ? paramCaption(*p) : taken.addressId,
            link::isNullValue(column(c)) ? QStringLiteral("Null") : link::valueText(column(c)),
            {textFor(
                QStringLiteral("Das Zurücklesen nach dem Schreiben ist nicht bewiesen; die Seite behält, was "
                               "sie geschrieben hat. Dass das Gerät es hält, ist nicht bewiesen: lesen Sie "
                               "die Seite, oder schreiben Sie sie noch einmal."),
                QStringLiteral("The read after the write is not proven; the page keeps what it wrote. That "
                               "the indicator holds it is not proven: read the page, or write it again."))}));
    }
    return true;
}

void AreaPage::changeWriteLeft(int c, const std::function<void()> &change)
{
    const bool inRange = c >= 0 && c < m_leftByWrite.size() && c < values().size();
    if (!inRange || !m_readingBack) {
        change();
        if (inRange) {
            m_leftByWrite[c] = column(c);
            m_knowledge.keepIn(m_leftByWriteKnown, c);
        }
        return;
    }
    const QVariant read = column(c);
    ValueKnowledge::Snapshot readKnown = m_knowledge.snapshot();
    values()[c] = m_leftByWrite.at(c);
    m_knowledge.restore(c, m_leftByWriteKnown);
    change();
    m_leftByWrite[c] = column(c);
    m_knowledge.keepIn(m_leftByWriteKnown, c);
    values()[c] = read;
    m_knowledge.restore(c, readKnown);
    followUnproven();
    showColumn(c, read);
}

void AreaPage::keepWriteLeft(int c, const ValueArray &left, const ValueKnowledge::Snapshot &known)
{
    values()[c] = left.at(c);
    m_knowledge.restore(c, known);
    followUnproven();
    showColumn(c, left.at(c));
}

quint64 AreaPage::readSerialOf(int index) const
{
    for (auto it = m_taken.rbegin(); it != m_taken.rend(); ++it) {
        if (!it->read || !it->step || it->step->op != StepOp::Read)
            continue;
        const std::vector<int> columns = filledColumns(*it->step);
        if (std::find(columns.begin(), columns.end(), index) != columns.end())
            return it->serial;
    }
    return 0;
}

void AreaPage::holdUnproven(int index)
{
    m_knowledge.setUnproven(index);
    if (const ParamDefinition *p = m_definition.paramForColumn(index))
        if (!p->valueControl.isEmpty() || !p->stateControl.isEmpty())
            if (QWidget *mark = stateWidget(*p))
                sv::setForeColor(mark, link::ColorRed);
    followUnproven();
}

void AreaPage::followUnproven()
{
    std::vector<UnprovenCell> cells;
    for (int c : m_knowledge.unprovenColumns()) {
        if (!knows(c))
            continue;
        const ParamDefinition *p = m_definition.paramForColumn(c);
        cells.push_back({c, p ? paramCaption(*p) : QString::number(c), column(c)});
    }
    keepUnproven(m_definition.valueArray, cells);
}

link::ProtocolSink::HeldCells AreaPage::heldCells(quint64 serial) const
{
    const auto taken =
        std::find_if(m_taken.begin(), m_taken.end(), [serial](const Taken &t) { return t.serial == serial; });
    if (taken == m_taken.end() || !taken->read || !taken->step)
        return {};
    return {m_definition.valueArray, filledColumns(*taken->step)};
}

const TransferStep *AreaPage::readStepFilling(const QString &addressId, int column) const
{
    // This model's step: another model's may read the same parameter into the column whole, where
    // this one reads it as a part.
    for (const TransferStep &step : m_readPlan) {
        if (step.addressId != addressId || !step.forModel(state().gintIndicatorID))
            continue;
        const std::vector<int> columns = filledColumns(step);
        if (std::find(columns.begin(), columns.end(), column) != columns.end())
            return &step;
    }
    return nullptr;
}

void AreaPage::holdTrail(const std::vector<TrailedCell> &cells)
{
    for (const TrailedCell &cell : cells) {
        // A Null column holds nothing a withdrawal could reach, unless parts of it are known.
        if (link::isNullValue(column(cell.column)) && !m_knowledge.knowsAnyPart(cell.column))
            continue;
        const TransferStep *step = readStepFilling(cell.addressId, cell.column);
        const ParamDefinition *param = step ? paramOfStep(*step) : m_definition.paramForColumn(cell.column);
        if (cell.serial == 0 || !step) {
            // Withdrawn already, and the stored row could not be changed yet: not known here either.
            markUnknown(cell.column, Unknown::Withdrawn);
            appendProtocol(unknownValueBlock(param ? paramCaption(*param) : cell.addressId,
                                             Unknown::Withdrawn, holdsMemory(cell.column), kLoadProcess));
            continue;
        }
        // The value the page that saved it had taken: a later withdrawal reaches it here.
        m_taken.push_back(
            Taken{cell.serial, step ? stepMark(param, *step) : nullptr, step, cell.addressId, true, false});
        link::holdTaken(cell.serial, m_protocolSink.get());
    }
}

void AreaPage::markUnprovenColumns(const db::Statement &row, bool kept)
{
    const QString konfigId = row.value(0).toString();
    const QStringList unproven = unprovenColumns(state().gconDB, konfigId, m_definition.areaTable);
    for (int i = 5; i < row.columnCount(); ++i) {
        if (!unproven.contains(row.columnName(i)) ||
            (link::isNullValue(column(i)) && !m_knowledge.knowsAnyPart(i)))
            continue;
        const ParamDefinition *param = m_definition.paramForColumn(i);
        const QString caption = param ? paramCaption(*param) : row.columnName(i);
        if (kept) {
            // A value the load could not take apart stays as it is: unknown.
            if (!knows(i))
                continue;
            holdUnproven(i);
            appendProtocol(keptUnprovenBlock(caption, kLoadProcess));
            continue;
        }
        markUnknown(i, Unknown::NotProven);
        appendProtocol(unknownValueBlock(caption, Unknown::NotProven, holdsMemory(i), kLoadProcess));
    }
}

void AreaPage::dropWithdrawnValue(const TransferStep &step)
{
    // A part goes alone: the column's other parts stand as they are.
    if (step.part >= 0) {
        takePart(step, QVariant(), Unknown::Withdrawn);
        return;
    }
    for (int c : filledColumns(step)) {
        const ParamDefinition *p = m_definition.paramForColumn(c);
        if (!p) {
            storeColumn(c, QVariant());
        } else {
            // The controls as the read's reset left them, then the column as a failed read keeps it.
            if (ValueBinding *b = binding(*p))
                b->clear();
            storeColumn(c, showAnswer(*p, QVariant()));
        }
        // Unknown from here on, so that what a page does after this (its own views) sees it so; the
        // whole read withdrawn, no part of it is known either.
        if (link::isNullValue(column(c))) {
            m_knowledge.setUnknown(c, Unknown::Withdrawn);
            m_knowledge.setEveryPartUnknown(c, Unknown::Withdrawn);
        }
    }
}

QVariant AreaPage::lastAnswer(const QString &commandId) const
{
    // Decided on a proven answer only: the line proves its step first. An answer the proof withdrew,
    // or could not prove at all (no known answer was left to ask), decides as a failed one.
    if (!m_decidedAnswers.contains(commandId) && m_answers.contains(commandId) && !link::proveStep()) {
        if (!link::isNullValue(m_answers.value(commandId)))
            m_unprovenAnswers.insert(commandId);
        m_answers.insert(commandId, QVariant());
    }
    m_decidedAnswers.insert(commandId);
    return m_answers.value(commandId);
}

QString AreaPage::notReadBlock(const QString &caption, int column) const
{
    return unknownValueBlock(caption, m_knowledge.why(column), true);
}

QString AreaPage::notKnownBlock(const QString &caption, Unknown why) const
{
    return unknownValueBlock(caption, why, false);
}

bool AreaPage::refusesUnknown(int index, const QString &caption, bool memory)
{
    if (knows(index))
        return false;
    uiHost().messageBox(unknownValueText(caption, memory), MsgButtons::Ok, MsgIcon::Warning);
    return true;
}

bool AreaPage::refusesUnknownPart(const ParamDefinition &param)
{
    if (knows(param.column))
        return false;
    if (ValueBinding *b = binding(param))
        b->showUnknown();
    return refusesUnknown(param.column, paramCaption(param), false);
}

bool AreaPage::knowsSentValue(const TransferStep &step) const
{
    return step.part < 0 || m_knowledge.knowsPart(step.column, step.part);
}

const TransferStep *AreaPage::sendingStep(int column) const
{
    for (const TransferStep &step : m_writePlan)
        if (step.column == column &&
            (step.op == StepOp::Write || step.op == StepOp::CommandValue || step.op == StepOp::WriteLower))
            return &step;
    return nullptr;
}

const ParamDefinition *AreaPage::paramOfStep(const TransferStep &step) const
{
    if (const ParamDefinition *p = m_definition.paramForAddress(step.addressId))
        return p;
    return step.column >= 0 ? m_definition.paramForColumn(step.column) : nullptr;
}

// ------------------------------------------------------------------ reset

void AreaPage::ResetControls(int foreColor)
{
    const auto widgets = findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w == rtbProtokoll || w == rtfBeschreibung || w == lblNodIndex || w == tbsBereich)
            continue;
        // The value controls empty; they and the captions lose their marks.
        const bool marked = resetValueControl(w) || qobject_cast<QLabel *>(w) || qobject_cast<QGroupBox *>(w);
        if (marked) {
            setStrikeOut(w, false);
            setForeColor(w, foreColor);
        }
    }
    for (auto &v : values())
        v = QVariant();
}

// ------------------------------------------------------------------ load

AreaPage::RowKey AreaPage::rowKeyFor(int mode)
{
    if (mode == LkDefaults)
        return {RowFactoryDefault, SqlDateFormat(RowSpecialDate())};
    if (mode == LkWorkingCopy)
        return {RowWorkingCopy, SqlDateFormat(RowSpecialDate())};
    return {state().gstrFabrikNr, SqlDateFormat(state().gstrKonfigDatum)};
}

void AreaPage::LoadKonfig(int mode)
{
    try {
        loadStored(mode);
    } catch (const db::DbError &e) {
        showErrorBox(e.engineCode(), e.message() + QStringLiteral("\r\n") + nothingLoadedText());
    }
}

void AreaPage::loadStored(int mode)
{
    if (m_definition.areaTable.isEmpty()) {
        forgetForLoad();
        return;
    }

    // A withdrawal the database could not take when it came is applied before its rows are read
    // (and honoured below when it still cannot be).
    applyPendingWithdrawals(m_definition.areaTable);
    const RowKey key = rowKeyFor(mode);
    // The row is read before anything of the page changes: a row that cannot be read (the file
    // locked by another program) leaves the page as it was, its protocol and what it knows included.
    auto st = state().gconDB.prepare(
        QStringLiteral("SELECT * FROM %1 WHERE Fabrik_Nr = ? AND konDate = ? AND IndicatorID = ?")
            .arg(db::quotedIdentifier(m_definition.areaTable)));
    st.bindAll(key.fabrikNr, key.date, state().gintIndicatorID);
    const bool found = st.next();
    // The parts kept beside the row's Null columns, read before anything of the page changes too.
    std::map<int, PartValues> loadedParts;
    if (found) {
        const std::map<QString, PartValues> kept =
            storedParts(state().gconDB, st.value(0).toString(), m_definition.areaTable);
        for (int i = 5; i < st.columnCount() && !kept.empty(); ++i)
            if (const auto it = kept.find(st.columnName(i));
                it != kept.end() && link::isNullValue(st.value(i)))
                loadedParts[i] = it->second;
    }
    forgetForLoad();
    m_loadedParts = std::move(loadedParts);
    // Only this load reads them.
    struct Forget {
        std::map<int, PartValues> &parts;
        ~Forget() { parts.clear(); }
    } forget{m_loadedParts};
    try {
        // One element per column and one more, each unknown until the row gives it a value.
        values() = ValueArray(st.columnCount() + 1);
        m_knowledge.setAllUnknown(5, int(values().size()) - 1, Unknown::NotStored);
        if (!found) {
            // The page's own title names the area, also while another page is in front.
            appendProtocol(ExpandText(uiText(130)) + titleText() + QStringLiteral("\r\n") +
                           ExpandText(uiText(140)));
            ResetControls(255);
            afterLoad(false);
            update();
            return;
        }
        ResetControls(0);
        for (int i = 5; i < st.columnCount(); ++i)
            loadColumn(i, st.value(i));
        keepLoadedImages();
        // What went into the stored row from answers a later one disproved is not known here; what
        // a later answer may still disprove is held here, so that its withdrawal reaches this page.
        if (key.fabrikNr == RowWorkingCopy) {
            holdTrail(workingCopyCells(state().gintIndicatorID, m_definition.areaTable));
            markUnprovenColumns(st, true);
        } else {
            markUnprovenColumns(st);
            holdTrail(savedConfigurationCells(st.value(0).toString(), m_definition.areaTable));
        }
        afterLoad(true);
    } catch (const db::DbError &e) {
        // The row is read: what it gave stays, and the box says what failed after it.
        showErrorBox(e.engineCode(), e.message());
    }
    update();
}

void AreaPage::forgetForLoad()
{
    // The values the page took are replaced by the loaded ones: a withdrawal of one of them concerns
    // nothing the page holds any more.
    std::erase_if(m_taken, [](const Taken &t) { return t.read; });
    clearProtocol();
    m_gatedByRead.clear();
    m_knowledge.clear();
    followUnproven();
    writtenValuesReplaced();
    if (!m_definition.policy.sealDataLasts)
        mblnSealData = false;
}

void AreaPage::keepLoaded(int column, const QVariant &stored)
{
    // Every column is kept, also one no parameter shows, so a save never writes Null over it. A Null
    // is a value the configuration does not hold: unknown, never an empty text or a box's default.
    storeColumn(column, stored);
    if (link::isNullValue(stored))
        m_knowledge.setUnknown(column, Unknown::NotStored);
}

void AreaPage::loadColumn(int column, const QVariant &stored)
{
    keepLoaded(column, stored);
    if (const ParamDefinition *param = m_definition.paramForColumn(column)) {
        loadParam(*param, stored);
        noteShownWhole(*param, column);
    }
}

void AreaPage::loadParam(const ParamDefinition &param, const QVariant &stored)
{
    ValueBinding *b = binding(param);
    if (param.addressId.isEmpty()) {
        if (b)
            b->show(stored); // stored only: shown as it is, never checked against limits
        // A text the page sends without an address row of its own (the converter script) is named
        // like any other when the indicator could not receive it, or when the configuration holds
        // none: the write then leaves the indicator's own as it is.
        if (const TransferStep *step = sendingStep(param.column)) {
            QWidget *marked = stepMark(&param, *step);
            if (link::isNullValue(stored)) {
                appendProtocol(
                    unknownValueBlock(stepCaption(&param, *step), Unknown::NotStored, true, kLoadProcess));
                if (marked)
                    sv::setForeColor(marked, link::ColorRed);
            } else {
                WidgetControlMark mark(marked);
                link::refuseOffWireValue(state().gvarStatus, stored, link::OpLoadCheck,
                                         stepCaption(&param, *step), m_protocolSink.get(), &mark, -1);
            }
        }
        return;
    }
    const std::optional<QVariant> shown = b ? b->toShown(stored) : std::optional<QVariant>(stored);
    if (shown) {
        const QVariant checked = access(link::OpLoadCheck, param.addressId, *shown, paramCaption(param),
                                        stateWidget(param), 2.0, param.types.forLoad());
        if (b)
            markUnknownValue(param, stored, b->show(b->fromShown(checked)));
    }
    if (m_definition.policy.sealMarking && state().gblnAdrEichsiegelschutz) {
        for (QWidget *w : b ? b->widgets() : QList<QWidget *>{valueWidget(param)})
            markSealProtected(w);
        mblnSealData = true;
    }
}

void AreaPage::markUnknownValue(const ParamDefinition &param, const QVariant &value, bool shown)
{
    if (!m_definition.policy.markUnknownValues || link::isNullValue(value))
        return;
    ValueBinding *b = binding(param);
    if (!shown || !b || b->value().isNull())
        setForeColor(stateWidget(param), link::ColorRed);
}

// ------------------------------------------------------------------ read and write

bool AreaPage::stepRuns(const TransferStep &step) const
{
    return step.forModel(state().gintIndicatorID) && (!step.when || step.when(*this));
}

int AreaPage::readProgressMaximum() const
{
    if (m_definition.readProgressMaximum > 0)
        return m_definition.readProgressMaximum;
    int steps = 1;
    for (const auto &s : m_readPlan)
        steps += s.progress;
    return steps;
}

int AreaPage::writeProgressMaximum() const
{
    if (m_definition.writeProgressMaximum > 0)
        return m_definition.writeProgressMaximum;
    int steps = 1 + int(m_definition.updateCommands.size());
    for (const auto &s : m_writePlan)
        steps += s.progress;
    return steps;
}

std::vector<int> AreaPage::filledColumns(const TransferStep &step) const
{
    std::vector<int> columns;
    // A custom step that names a column fills it (a value the page sets itself).
    if (step.op == StepOp::Read ||
        ((step.op == StepOp::Command || step.op == StepOp::Custom) && step.column >= 0)) {
        const ParamDefinition *p = paramOfStep(step);
        columns.push_back(step.column >= 0 ? step.column : (p ? p->column : -1));
    }
    columns.insert(columns.end(), step.fills.begin(), step.fills.end());
    return columns;
}

void AreaPage::runPlan(const std::vector<TransferStep> &plan, bool write, PlanColumns &columns)
{
    for (const TransferStep &step : plan) {
        if (!stepRuns(step)) {
            // What the indicator was not asked for is unknown after the read, not what it was.
            for (int c : filledColumns(step))
                columns.gated.insert(c);
            if (step.progressWhenSkipped)
                for (int i = 0; i < step.progress; ++i)
                    StepProgress();
            continue;
        }
        if (step.picture >= 0)
            selectPicture(step.picture);
        // A step may run a whole transfer inside it (the read-back that ends a write).
        const TransferStep *outerStep = std::exchange(m_runningStep, &step);
        const bool ofSet = write && m_wholeSet.watching() && sendsWholeSet(step);
        if (ofSet)
            state().gvarStatus = QVariant(); // a step that sends nothing leaves it so
        if (write)
            writeStep(step);
        else
            readStep(step);
        m_runningStep = outerStep;
        if (ofSet)
            judgeWholeSetStep();
        // A line lost under the transfer ends it at once. What the step that met the loss was
        // reading is unknown; every step after it keeps what it held.
        if (state().gblnLineLost) {
            if (!write)
                for (int c : filledColumns(step))
                    columns.lost.insert(c);
            return;
        }
        for (int c : filledColumns(step))
            columns.touched.insert(c);
        // A set that is no longer whole takes nothing more: what has gone out is not activated.
        if (write && m_wholeSet.broken())
            return;
        for (int i = 0; i < step.progress; ++i)
            StepProgress();
    }
}

bool AreaPage::inWholeSet(int column) const
{
    const std::vector<int> &set = m_definition.wholeSet.columns;
    return column >= 0 && std::find(set.begin(), set.end(), column) != set.end();
}

bool AreaPage::sendsWholeSet(const TransferStep &step) const
{
    if (step.op != StepOp::Write && step.op != StepOp::CommandValue && step.op != StepOp::WriteLower)
        return false;
    const ParamDefinition *p = paramOfStep(step);
    return inWholeSet(step.column >= 0 ? step.column : (p ? p->column : -1));
}

void AreaPage::judgeWholeSetStep()
{
    const SharedState &s = state();
    if (s.gvarStatus.isNull() || s.gvarStatus.toInt() != link::StOk)
        m_wholeSet.stepDone(WholeSetWrite::Step::Failed);
    else if (s.gblnAdrEichsiegelschutz && s.gblnSealClosed)
        m_wholeSet.stepDone(WholeSetWrite::Step::Sealed);
    else
        m_wholeSet.stepDone(WholeSetWrite::Step::Sent);
}

void AreaPage::nameWholeSet()
{
    const WholeSet &set = m_definition.wholeSet;
    const bool lineLost = state().gblnLineLost;
    QString text;
    // A line lost before the update commands leaves the set part-way as a failure does.
    if (m_wholeSet.notActivated() || (lineLost && m_wholeSet.begun() && !m_wholeSet.updateGone()))
        text = set.notActivated ? set.notActivated() : QString();
    else if (m_wholeSet.inDoubt())
        text = set.inDoubt ? set.inDoubt() : QString();
    if (text.isEmpty())
        return;
    QStringList commands;
    for (const auto &cmd : m_definition.updateCommands)
        commands << cmd.caption;
    auto line = [](const char *head, const QString &rest) {
        return QString::fromLatin1(head).leftJustified(14, QLatin1Char(' ')) + rest;
    };
    appendProtocol(
        protocolBlock({line("Vorgang:", commands.join(QStringLiteral(", "))), line("Beschreibung:", text)}));
    // A lost line has its own message, which names what may have to be written again.
    if (!lineLost)
        link::BusyGate::whenFree([text] { uiHost().messageBox(text, MsgButtons::Ok, MsgIcon::Warning); });
}

void AreaPage::runOwnStep(const TransferStep &step)
{
    // Named the running step, so that a withdrawal of what it took finds the columns it fills.
    const TransferStep *outerStep = std::exchange(m_runningStep, &step);
    if (step.op == StepOp::Read || step.op == StepOp::Command)
        readStep(step);
    else
        writeStep(step);
    m_runningStep = outerStep;
}

void AreaPage::keepUntouched(const ValueArray &before, const ValueKnowledge::Snapshot &known,
                             const PlanColumns &columns)
{
    // The columns the read did not reach (no step reads them, or a line lost on the way) keep what
    // they held, in the array and in their controls, so a save never writes Null over them. A column
    // whose step a model, firmware or revision gate left out stays Null as the reset left it: the
    // indicator has no such value, and the earlier configuration's would be saved and written as its.
    ValueArray &v = values();
    for (int i = 5; i < v.size() && i < before.size(); ++i) {
        if (columns.touched.count(i) || columns.gated.count(i) || columns.lost.count(i))
            continue;
        v[i] = before.at(i);
        m_knowledge.restore(i, known);
        showColumn(i, before.at(i));
        // A line lost before the read reached the value: the read's reset took its caption's red and
        // its clear the block that named it, but a value not known before (withdrawn while the page
        // stood) is still not known.
        if (state().gblnLineLost && !knows(i) && !m_gatedByRead.count(i))
            if (const ParamDefinition *p = m_definition.paramForColumn(i)) {
                const Unknown why = m_knowledge.why(i);
                markUnknown(i, why, true);
                appendProtocol(unknownValueBlock(paramCaption(*p), why, holdsMemory(i), kReadProcess));
            }
    }
}

void AreaPage::showColumn(int index, const QVariant &value)
{
    if (const ParamDefinition *p = m_definition.paramForColumn(index))
        if (ValueBinding *b = binding(*p)) {
            if (link::isNullValue(value))
                b->showUnknown();
            else
                b->show(value);
        }
}

void AreaPage::markLostUnderRead(const PlanColumns &columns)
{
    for (int c : columns.lost) {
        const ParamDefinition *p = m_definition.paramForColumn(c);
        markUnknown(c, Unknown::LineLost);
        if (p)
            appendProtocol(
                unknownValueBlock(paramCaption(*p), Unknown::LineLost, holdsMemory(c), kReadProcess));
    }
}

QVariant AreaPage::readParam(const ParamDefinition &param, const TransferStep &step)
{
    const int dataType = step.dataType >= 0 ? step.dataType : param.types.forRead();
    const double timeout = step.timeout >= 0 ? step.timeout : param.timeout;
    const QVariant answer = storedFromDevice(
        param, access(link::OpRead, step.addressId.isEmpty() ? param.addressId : step.addressId, QVariant(),
                      stepCaption(&param, step), stepMark(&param, step), timeout, dataType, !step.quiet));
    const int column = step.column >= 0 ? step.column : param.column;
    storeColumn(column, showAnswer(param, answer));
    noteShownWhole(param, column);
    if (link::isNullValue(this->column(column)))
        m_knowledge.setUnknown(column, state().gblnLineLost        ? Unknown::LineLost
                                       : link::isNullValue(answer) ? Unknown::NotRead
                                                                   : Unknown::Unparsable);
    return answer;
}

QVariant AreaPage::showAnswer(const ParamDefinition &param, const QVariant &answer)
{
    ValueBinding *b = binding(param);
    const bool shown = b && b->show(answer);
    if (b)
        markUnknownValue(param, answer, shown);
    switch (m_definition.policy.refusedAnswer) {
    case RefusedAnswer::KeepAnswer:
        return answer;
    case RefusedAnswer::StoreNull:
        return shown ? answer : QVariant();
    case RefusedAnswer::ControlState:
        return b ? b->value() : QVariant();
    }
    return answer;
}

void AreaPage::takePart(const TransferStep &step, const QVariant &answer, Unknown why)
{
    if (link::isNullValue(answer))
        m_knowledge.setPartUnknown(step.column, step.part, step.parts, why);
    else
        m_knowledge.setPart(step.column, step.part, step.parts, link::valueText(answer));
    // The column holds the whole only while every part is known.
    const auto whole = m_knowledge.joined(step.column, kPartSeparator);
    storeColumn(step.column, whole ? QVariant(*whole) : QVariant());
    showPart(step.column, step.part);
}

void AreaPage::readStep(const TransferStep &step)
{
    switch (step.op) {
    case StepOp::Read:
        if (step.part >= 0) {
            const ParamDefinition *p = paramOfStep(step);
            const QVariant answer =
                access(link::OpRead, step.addressId, QVariant(), stepCaption(p, step), stepMark(p, step),
                       step.timeout >= 0 ? step.timeout : (p ? p->timeout : 2.0),
                       step.dataType >= 0 ? step.dataType : (p ? p->types.forRead() : link::DtNone));
            takePart(step, answer, state().gblnLineLost ? Unknown::LineLost : Unknown::NotRead);
        } else if (const ParamDefinition *p = paramOfStep(step)) {
            readParam(*p, step);
        }
        break;
    case StepOp::Command: {
        // A command whose answer a column keeps is named in the protocol as that column's parameter.
        const ParamDefinition *p = step.column >= 0 ? m_definition.paramForColumn(step.column) : nullptr;
        const QVariant answer = access(link::OpCommand, step.addressId, QVariant(), stepCaption(p, step),
                                       nullptr, step.timeout >= 0 ? step.timeout : 2.0,
                                       step.dataType >= 0 ? step.dataType : link::DtNone, !step.quiet);
        m_answers.insert(step.addressId, answer);
        // The answer is kept as the answer of a read is.
        if (step.column >= 0)
            storeColumn(step.column, p ? showAnswer(*p, answer) : answer);
        break;
    }
    case StepOp::Custom:
        if (step.custom)
            step.custom(*this);
        break;
    default:
        writeStep(step);
        break;
    }
}

QVariant AreaPage::writeValue(const ParamDefinition &param) const
{
    // What the page does not know (a failed or withdrawn read, a load without a value) is not sent,
    // whatever a control still shows: an edit of the user would have stored a value.
    // Nor a value kept as it came that the page could not take apart (composed from its controls,
    // it would be guesses).
    if (link::isNullValue(column(param.column)) || m_knowledge.heldUnknown(param.column))
        return {};
    ValueBinding *b = binding(param);
    WriteSource source = param.writeFrom;
    if (source == WriteSource::Policy) {
        const PagePolicy &policy = m_definition.policy;
        source = policy.writeFrom;
        if (policy.textFromControl && qobject_cast<QLineEdit *>(valueWidget(param)))
            source = WriteSource::Control;
    }
    if (source == WriteSource::Array)
        return column(param.column);
    return b ? b->value() : QVariant();
}

void AreaPage::writeStep(const TransferStep &step)
{
    const ParamDefinition *p = paramOfStep(step);
    const double timeout = step.timeout >= 0 ? step.timeout : (p ? p->timeout : 2.0);
    QString caption = stepCaption(p, step);
    if (caption.isEmpty() && !p)
        caption = step.addressId; // a step with neither caption nor parameter is named by its address
    QWidget *mark = step.quiet ? nullptr : stepMark(p, step);
    switch (step.op) {
    case StepOp::Write:
        if (p) {
            // An element the page does not know goes as Null (nothing is sent), also where the step
            // builds what it sends from the controls.
            const int valueColumn = step.column >= 0 ? step.column : p->column;
            if (!knowsSentValue(step)) {
                // A part of the element the page does not know: nothing is sent in its place, and the
                // block says why that part is not known.
                const auto why = step.part >= 0 ? m_knowledge.partWhy(valueColumn, step.part) : std::nullopt;
                appendProtocol(notKnownBlock(caption, why.value_or(m_knowledge.why(valueColumn))));
                if (mark)
                    sv::setForeColor(mark, link::ColorRed);
                break;
            }
            // A part the page knows goes out while the column (the whole) is still unknown.
            const bool unknown = step.part < 0 && (link::isNullValue(column(valueColumn)) ||
                                                   m_knowledge.heldUnknown(valueColumn));
            const QVariant value = unknown                    ? QVariant()
                                   : step.value               ? step.value(*this)
                                   : valueColumn != p->column ? column(valueColumn)
                                                              : deviceFromStored(*p, writeValue(*p));
            access(link::OpWrite, step.addressId, value, caption, mark, timeout,
                   step.dataType >= 0 ? step.dataType : p->types.forWrite(), !step.quiet);
        }
        break;
    case StepOp::Read:
        if (p)
            readParam(*p, step); // a read-back inside a write
        break;
    case StepOp::Command:
        readStep(step);
        break;
    case StepOp::CommandValue:
    case StepOp::WriteLower: {
        const int valueColumn = step.column >= 0 ? step.column : (p ? p->column : -1);
        const bool unknown = valueColumn >= 0 && !knows(valueColumn);
        if (unknown || !knowsSentValue(step)) {
            // A content the page does not know (the script whose read failed or was withdrawn) is not
            // sent in any form. One the indicator has no memory to read it from (a gate left its read
            // out) goes as the step builds it.
            appendProtocol(notReadBlock(caption, valueColumn));
            if (mark)
                sv::setForeColor(mark, link::ColorRed);
            m_answers.insert(step.addressId, QVariant());
            break;
        }
        const QVariant value = step.value ? step.value(*this) : column(valueColumn);
        m_answers.insert(step.addressId,
                         access(step.op == StepOp::CommandValue ? link::OpCommandValue : link::OpWriteLower,
                                step.addressId, value, caption, mark, timeout,
                                step.dataType >= 0 ? step.dataType : (p ? p->types.forWrite() : link::DtNone),
                                !step.quiet));
        break;
    }
    case StepOp::ControlByte:
        m_answers.insert(step.addressId,
                         access(link::OpControlByte, step.addressId, QVariant(), caption, mark, timeout,
                                step.dataType >= 0 ? step.dataType : link::DtNone, !step.quiet));
        break;
    case StepOp::Custom:
        if (step.custom)
            step.custom(*this);
        break;
    }
}

void AreaPage::KonfigRead()
{
    m_answers.clear();
    m_decidedAnswers.clear();
    m_unprovenAnswers.clear();
    // The read starts every value afresh: what an earlier one took is no longer shown anywhere.
    std::erase_if(m_taken, [](const Taken &t) { return t.read; });
    if (!m_readingBack)
        writtenValuesReplaced();
    const ValueArray before = values();
    const ValueKnowledge::Snapshot known = m_knowledge.snapshot();
    ResetControls(0);
    m_knowledge.clear();
    m_knowledge.setAllUnknown(5, int(values().size()) - 1, Unknown::NotRead);
    clearProtocol();
    beginTransfer(110, readProgressMaximum());
    // A transfer inside another (the read-back that ends a write) keeps the outer one's tab.
    const int outerTab = std::exchange(m_transferTab, tbsBereich->currentIndex());
    tbsBereich->setCurrentIndex(0);
    tbsBereich->repaint();
    StepProgress();
    PlanColumns columns;
    ++m_readsRunning;
    runPlan(m_readPlan, false, columns);
    // The values count once the line has proven its step after them; a failed proof withdraws them.
    link::proveStep();
    --m_readsRunning;
    keepUntouched(before, known, columns);
    markLostUnderRead(columns);
    // A column another model's step would have filled is no gated one where this model's step read
    // it (the joined data line beside Quintor's parts): its failure leaves it unknown.
    m_gatedByRead.clear();
    for (int c : columns.gated)
        if (!columns.touched.count(c) && !columns.lost.count(c))
            m_gatedByRead.insert(c);
    followUnproven();
    afterRead();
    endTransfer(std::exchange(m_transferTab, outerTab));
}

void AreaPage::readBack()
{
    // A read on a lost line would only take the page's values away; the lost line's block and message
    // name what the indicator may lack.
    if (state().gblnLineLost)
        return;
    // The read empties the protocol: a refused or unanswered write would leave no trace.
    const QString written = protocolText();
    // What the write left, unless a withdrawal during the read changes it (changeWriteLeft).
    m_leftByWrite = values();
    m_leftByWriteKnown = m_knowledge.snapshot();
    // A memory's image the user edited after a read that was taken back was not written: the read-back
    // does not take it from the page (the user reads it again, and then enters the changes again).
    std::set<int> editedImages;
    for (int i = 5; i < m_leftByWrite.size(); ++i)
        if (keptAfterWithdrawal(i))
            editedImages.insert(i);
    readBackBegins();
    m_readingBack = true;
    KonfigRead();
    m_readingBack = false;
    bool kept = false;
    ValueArray &v = values();
    for (int i = 5; i < v.size() && i < m_leftByWrite.size(); ++i) {
        if (editedImages.count(i)) {
            keepWriteLeft(i, m_leftByWrite, m_leftByWriteKnown);
            keepEditedImage(i, m_knowledge.partValue(i, 0));
            kept = true;
            continue;
        }
        if (knows(i))
            continue;
        keepWriteLeft(i, m_leftByWrite, m_leftByWriteKnown);
        // A value the page still knows is shown as known, unless it is kept without proof; one it does
        // not know keeps its caption red.
        if (const ParamDefinition *p = m_definition.paramForColumn(i))
            if (!p->valueControl.isEmpty() || !p->stateControl.isEmpty())
                if (QWidget *mark = stateWidget(*p))
                    sv::setForeColor(mark, knows(i) && !m_knowledge.unproven(i) ? link::ColorBlack
                                                                                : link::ColorRed);
        kept = true;
    }
    // A later answer owed to no frame may still withdraw what the read-back proved: the page then
    // keeps what the write left (so that a write again sends it), not Null.
    m_leftByReadBack = values();
    // The page's views follow what it kept.
    if (kept)
        afterRead();
    if (!written.isEmpty())
        rtbProtokoll->setPlainText(written + protocolText());
}

bool AreaPage::skippedInWriteAll() const
{
    return m_definition.skipArea > 0 && state().gintSkipArea[size_t(m_definition.skipArea)] != 0 &&
           !state().gblnDirectWrite;
}

void AreaPage::KonfigWrite()
{
    if (skippedInWriteAll()) {
        if (m_definition.skipClearsProtocol)
            rtbProtokoll->clear();
        return;
    }
    if (!precheckWrite())
        return;
    m_answers.clear();
    m_decidedAnswers.clear();
    m_unprovenAnswers.clear();
    // An earlier write's acknowledgements stand for nothing this write sends.
    std::erase_if(m_taken, [](const Taken &t) { return !t.read; });
    clearProtocol();
    beginTransfer(120, writeProgressMaximum());
    // A transfer inside another (the read-back that ends a write) keeps the outer one's tab.
    const int outerTab = std::exchange(m_transferTab, tbsBereich->currentIndex());
    tbsBereich->setCurrentIndex(0);
    tbsBereich->repaint();
    StepProgress();
    if (beforeWrite()) {
        PlanColumns columns;
        m_wholeSet.begin(!m_definition.wholeSet.columns.empty());
        runPlan(m_writePlan, true, columns);
        for (const auto &cmd : m_definition.updateCommands) {
            // A set not written whole is not activated.
            if (state().gblnLineLost || m_wholeSet.broken())
                break;
            // Nor when an answer waiting on the line as the command is about to go withdraws a value
            // of the set; one that comes once it is on its way puts the set in doubt.
            link::SendPermit permit([this] {
                if (m_wholeSet.broken())
                    return false;
                m_wholeSet.updateSent();
                return true;
            });
            access(link::OpCommand, cmd.addressId, QVariant(), cmd.caption, nullptr, cmd.timeout,
                   link::DtNone);
            StepProgress();
        }
        // The acknowledgements count once the line has proven its step after them.
        link::proveStep();
        nameWholeSet();
        m_wholeSet.end();
    }
    endTransfer(std::exchange(m_transferTab, outerTab));
}

bool AreaPage::needsSealNotice() const
{
    if (!m_definition.policy.sealMarking || m_definition.params.empty())
        return false;
    // Decided from the address table (its rows in memory, so a locked database does not change it),
    // not from whatever the last load left behind.
    for (const auto &p : m_definition.params) {
        const link::AddressLookup found =
            link::findAddressRow(state().gconDB, p.addressId, state().gintIndicatorID);
        // Unknown: warn rather than stay silent about a closed seal.
        if (found.result == link::AddressLookup::Unread)
            return true;
        if (found.result == link::AddressLookup::Found && found.row.sealProtected)
            return true;
    }
    return false;
}

void AreaPage::writeFromToolbar()
{
    const bool skippable = m_definition.skipArea > 0;
    if (skippable)
        state().gblnDirectWrite = -1;
    KonfigWrite();
    if (skippable)
        state().gblnDirectWrite = 0;
}

// ------------------------------------------------------------------ activation and connection

void AreaPage::onActivated()
{
    if (m_definition.policy.readOnly)
        if (QAction *write = toolbarButton(4))
            write->setEnabled(false);
}

void AreaPage::connectionChanged(bool online)
{
    if (online && m_definition.policy.readOnly)
        if (QAction *write = toolbarButton(4))
            write->setEnabled(false);
}

// ------------------------------------------------------------------ field handlers

void AreaPage::onUserEdit(const ParamDefinition &param)
{
    ValueBinding *b = binding(param);
    // One part of a value the page does not know would make a whole value of guesses: the click or
    // the typing is taken back, and the value stays unknown (and unwritten) until a read or a load.
    if (b && b->composite() && refusesUnknownPart(param))
        return;
    // Text typed into a memory's content the page does not know (the converter script) would stand
    // for the whole content and be written in place of the indicator's: refused as a new entry of
    // any memory is, the editor empty again.
    if (b && holdsMemory(param.column) && !knows(param.column)) {
        b->showUnknown();
        const TransferStep *sending = sendingStep(param.column);
        refusesUnknown(param.column, sending ? stepCaption(&param, *sending) : paramCaption(param), true);
        return;
    }
    MarkModified();
    if (b)
        storeColumn(param.column, b->value());
    // What the user entered is the user's, complete or not.
    m_knowledge.setKnown(param.column);
    m_knowledge.setEntered(param.column);
    afterUserEdit(param);
}

void AreaPage::validateParam(const ParamDefinition &param)
{
    ValueBinding *b = binding(param);
    access(link::OpValidate, param.addressId, b ? b->shownValue() : QVariant(), paramCaption(param),
           stateWidget(param), 2.0, param.types.forValidate());
}

bool AreaPage::passedThroughUnknown(const ParamDefinition &param, QWidget *w) const
{
    // An edit makes the value the user's (known, even when the user emptied the box): a value the page
    // does not know with nothing in its control is one the user only passed through.
    if (knows(param.column))
        return false;
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text().isEmpty();
    if (auto *editor = qobject_cast<QPlainTextEdit *>(w))
        return editor->toPlainText().isEmpty();
    if (auto *list = qobject_cast<QComboBox *>(w))
        return list->currentIndex() < 0;
    if (auto *box = qobject_cast<QCheckBox *>(w))
        return box->checkState() == Qt::PartiallyChecked;
    if (auto *option = qobject_cast<QRadioButton *>(w))
        return !option->isChecked();
    return false;
}

bool AreaPage::checksOnLeaving(const ParamDefinition &param, QWidget *w) const
{
    if (!param.validates || param.addressId.isEmpty())
        return false;
    if (m_definition.policy.fieldCheck == FieldCheck::EveryValueControl)
        return true;
    return qobject_cast<QLineEdit *>(w) != nullptr;
}

void AreaPage::wireFieldHandlers()
{
    m_paramOfWidget.clear();
    const int model = state().gintIndicatorID;
    for (size_t i = 0; i < m_definition.params.size(); ++i) {
        const ParamDefinition &param = m_definition.params[i];
        ValueBinding *b = m_bindings[i].get();
        if (!b)
            continue;
        b->onUserEdit(this, [this, &param] { onUserEdit(param); });
        // What goes to the indicator takes no character the wire cannot carry.
        const bool sent = !param.addressId.isEmpty() || sendingStep(param.column);
        for (QWidget *w : b->widgets()) {
            if (sent)
                guardWireText(w);
            auto *edit = qobject_cast<QLineEdit *>(w);
            if (checksOnLeaving(param, w) || edit) {
                m_paramOfWidget.insert(w, int(i));
                w->installEventFilter(this);
            }
            if (edit && param.numeric.enabled)
                installNumericKeyFilter(edit, param.numeric.allowDecimal, param.numeric.allowNegative,
                                        param.numeric.maxLengthFor(model));
        }
    }
}

bool AreaPage::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return PageFrame::eventFilter(watched, event);
    const auto it = m_paramOfWidget.constFind(watched);
    if (it == m_paramOfWidget.constEnd())
        return PageFrame::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    const ParamDefinition &param = m_definition.params[size_t(*it)];
    if (type == QEvent::FocusIn) {
        // Queued, so that the click that brought the focus does not undo the selection. A box that
        // keeps no selection drops the one the line edit makes itself when the Tab key brings it
        // the focus.
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            QMetaObject::invokeMethod(edit,
                                      param.selectsOnFocus ? &QLineEdit::selectAll : &QLineEdit::deselect,
                                      Qt::QueuedConnection);
        return false;
    }
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    if (state().gblnBusy || state().gblnUnloading)
        return false;
    // The focus going to the area tree or the model box is a change of page or model, not the
    // end of an entry: no check then.
    if (PageHost *host = pageHost()) {
        QWidget *next = QApplication::focusWidget();
        if (next && (next == host->treeView() || next == host->modelBox()))
            return false;
    }
    if (checksOnLeaving(param, widget) && !passedThroughUnknown(param, widget)) {
        m_leftControl = widget;
        fieldCheck(param);
        m_leftControl = nullptr;
    }
    return false;
}

} // namespace sv
