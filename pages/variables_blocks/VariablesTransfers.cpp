// The variables page's load, read and write steps: the image split into the list, the memory check
// before the page's own WRITE, the clear, one write per variable, and the page's share of the
// memory budget.
#include "core/Helpers.h"
#include "core/MemoryBudget.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/images/VariablesImage.h"
#include "core/link/ParameterAccess.h"
#include "core/link/ProtocolPause.h"
#include "pages/variables_blocks/frmVariablen.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

namespace sv {

using namespace images;

namespace {

constexpr int kQuintor = 3;
const QString kClearId = QStringLiteral("46");

ImagePage::ClearedMemory variablesMemory()
{
    const auto entriesIn = [](const QString &answer) -> std::optional<int> {
        const VariablesSplit split = splitVariables(answer);
        return split.stop == VariablesSplit::Stop::None ? std::optional<int>(int(split.records.size()))
                                                        : std::nullopt;
    };
    return {QStringLiteral("45"), kClearId, entriesIn, QStringLiteral("Variablen"), 5};
}

} // namespace

void frmVariablen::ResetControls(int foreColor)
{
    AreaPage::ResetControls(foreColor);
    m_list->setRecords({});
}

bool frmVariablen::takeSplit(const VariablesSplit &split)
{
    if (state().gblnBusy) {
        uiHost().setBusyCursor(true);
        uiHost().setStatusText(QStringLiteral("Status: Lesen..."));
        uiHost().setProgressValue(0);
        uiHost().setProgressVisible(true);
    } else {
        uiHost().setStatusText(QStringLiteral("Status:  Laden..."));
    }
    uiHost().setProgressRange(0, int(split.records.size()));
    // One variable after the other, each selected as it is taken and given its pause.
    m_list->setRecords({});
    for (const QString &r : split.records) {
        if (state().gblnBusy)
            StepProgress();
        m_list->append({r});
        link::textEntryPause();
    }
    if (m_list->count() > 0)
        m_list->select(0);
    // A text that is not the count with exactly its records is nothing the page could take for the
    // indicator's variables: the block names what broke the form.
    if (split.stop == VariablesSplit::Stop::Malformed) {
        appendProtocol(malformedImageBlock(QStringLiteral("Variable"), split.rest));
    } else if (split.stop == VariablesSplit::Stop::TooMany) {
        uiHost().messageBox(QStringLiteral("9\r\nSubscript out of range"), MsgButtons::Ok,
                            MsgIcon::Information,
                            textFor(QStringLiteral("Variablen"), QStringLiteral("Variables")));
    }
    m_cmdNeu->setEnabled(m_list->count() < kMaxVariables);
    if (split.stop != VariablesSplit::Stop::None)
        return false;
    // The image stands for exactly the variables taken; a count of none leaves the value as it came
    // ("000" as read, or the stored image).
    if (!split.records.isEmpty())
        storeColumn(5, split.image);
    reportMemoryShare();
    return true;
}

void frmVariablen::showColumn(int column, const QVariant &value)
{
    if (column != 5) {
        AreaPage::showColumn(column, value);
        return;
    }
    // The list shows the image's variables; an unknown image none.
    std::vector<QStringList> records;
    if (!link::isNullValue(value))
        for (const QString &r : splitStoredVariables(GetText(value)).records)
            records.push_back({r});
    m_list->setRecords(std::move(records));
    if (m_list->count() > 0)
        m_list->select(0);
    m_cmdNeu->setEnabled(m_list->count() < kMaxVariables);
    VarAnz_Refresh();
    reportMemoryShare();
}

QString frmVariablen::paramCaption(const ParamDefinition &param) const
{
    return param.column == 5 ? QStringLiteral("Variablen") : AreaPage::paramCaption(param);
}

void frmVariablen::loadColumn(int column, const QVariant &stored)
{
    if (column != 5) {
        AreaPage::loadColumn(column, stored);
        return;
    }
    keepLoaded(5, stored);
    const QVariant checked = access(link::OpLoadCheck, QStringLiteral("45"), stored,
                                    QStringLiteral("Variablen"), nullptr, 2.0, link::DtNone);
    if (link::isNullValue(checked))
        return;
    // An image that cannot be taken apart whole leaves the variables unknown; it stays in its column
    // as stored, so a save keeps it.
    if (!takeSplit(splitStoredVariables(GetText(checked))))
        markUnknown(5, Unknown::Unparsable, true);
}

void frmVariablen::afterLoad(bool rowFound)
{
    if (!rowFound)
        return;
    fillLengthLists();
    VarAnz_Refresh();
}

void frmVariablen::readStep(const TransferStep &step)
{
    if (step.addressId != QLatin1String("45")) {
        AreaPage::readStep(step);
        return;
    }
    uiHost().setStatusText(QStringLiteral("Status: Lesen..."));
    const QVariant answer = access(link::OpRead, QStringLiteral("45"), QVariant(),
                                   QStringLiteral("Variablen lesen"), nullptr, 20.0, link::DtNone);
    // The variables are known only when read whole and taken apart whole: a failed read, or an answer
    // that is no count with its records, leaves them unknown (never empty).
    if (link::isNullValue(answer)) {
        markUnknown(5, state().gblnLineLost ? Unknown::LineLost : Unknown::NotRead);
        return;
    }
    storeColumn(5, answer);
    if (!takeSplit(splitVariables(GetText(answer))))
        markUnknown(5, Unknown::Unparsable);
}

void frmVariablen::dropWithdrawnValue(const TransferStep &step)
{
    AreaPage::dropWithdrawnValue(step);
    // The variables split from the withdrawn image go with it.
    if (step.addressId == QLatin1String("45"))
        markUnknown(5, Unknown::Withdrawn);
}

void frmVariablen::afterRead()
{
    tbsBereich->setCurrentIndex(transferTab());
    VarAnz_Refresh();
    reportMemoryShare();
}

bool frmVariablen::precheckWrite()
{
    const QVariant image = column(5);
    if (!ownWrite() || !knows(5) || image.toString().size() <= 5)
        return true;
    return CheckDeviceMemory(1, imageField(5, 0, 4), imageField(5, 4, 3), 0, 0);
}

bool frmVariablen::imageHoldsEntries(int column) const
{
    return column == 5 && m_list->count() > 0;
}

bool frmVariablen::appendsEntries(const QString &addressId) const
{
    return addressId == QLatin1String("45");
}

void frmVariablen::clearVariables()
{
    // Variables the page does not know (their read failed or was withdrawn) are neither cleared nor
    // written: the indicator keeps its own.
    if (!knows(5)) {
        appendProtocol(notReadBlock(QStringLiteral("Variablen"), 5));
        return;
    }
    sendClear();
}

bool frmVariablen::sendClear()
{
    beginPhase(uiText(4260), 450);
    return clearMemory(variablesMemory(), 45.0);
}

void frmVariablen::writeVariables()
{
    // Unknown, or not cleared: the indicator's variables stay, and the page's would only follow them.
    if (!knows(5) || clearFailed(kClearId))
        return;
    sendEntriesAfterClear(
        variablesMemory(), [this] { return sendClear(); }, [this] { sendVariables(); });
}

void frmVariablen::sendVariables()
{
    const int count = m_list->count();
    beginPhase(uiText(120), count + 4);
    if (count > 0)
        StepProgress();
    for (int i = 0; i < count; ++i) {
        if (!entriesGoOn(variablesMemory()))
            return;
        writeEntry(variablesMemory(), variableWriteValue(m_list->record(i).value(0)),
                   QStringLiteral("Variablen schreiben"), QStringLiteral("Variable %1").arg(i + 1), 15.0);
        StepProgress();
        m_list->select(i);
        VarAnz_Refresh();
    }
}

void frmVariablen::reportMemoryShare()
{
    // Quintor does not budget its variables; there the call would count them as footer texts.
    if (state().gintIndicatorID == kQuintor)
        return;
    shareMemory(1, imageField(5, 0, 4), imageField(5, 4, 3), 0, QStringLiteral("0 Bytes frei."));
}

} // namespace sv
