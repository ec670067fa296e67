// The print texts page's load, read and write steps: the two images into the text table, the two
// memories read whole, the memory check before the page's own WRITE, the clears and one write per
// entry, and the page's share of the memory budget.
#include "core/Helpers.h"
#include "core/MemoryBudget.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/images/ImageText.h"
#include "core/link/ParameterAccess.h"
#include "core/link/ProtocolPause.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/printing/frmKopfFusstexte.h"
#include "ui/ControlMarks.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTextBrowser>

namespace sv {

using images::PrintTexts;

namespace {

constexpr int kQuintor = 3;

int columnOf(int area)
{
    return area == images::AreaHeader ? 5 : 6;
}

QString memoryId(int area)
{
    return area == images::AreaHeader ? QStringLiteral("41") : QStringLiteral("43");
}

QString clearId(int area)
{
    return area == images::AreaHeader ? QStringLiteral("42") : QStringLiteral("44");
}

} // namespace

void frmKopfFusstexte::ResetControls(int foreColor)
{
    // The kind lists and the entry type stay as they are; the boxes and the overview empty.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w == rtbProtokoll || w == rtfBeschreibung || w == lblNodIndex || w == tbsBereich)
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (qobject_cast<QComboBox *>(w->parentWidget()))
                continue;
            edit->clear();
        } else if (auto *text = qobject_cast<MiddleDotEdit *>(w)) {
            text->setText(QString());
        } else if (auto *list = qobject_cast<QListWidget *>(w)) {
            list->clear();
            continue;
        } else if (!qobject_cast<QLabel *>(w) && !qobject_cast<QGroupBox *>(w)) {
            continue;
        }
        setStrikeOut(w, false);
        setForeColor(w, foreColor);
    }
    m_acceptedText.clear();
    m_acceptedName.clear();
    for (auto &v : values())
        v = QVariant();
    // Whatever fills the page next starts from an empty text table.
    m_texts.clear();
}

void frmKopfFusstexte::loadColumn(int column, const QVariant &stored)
{
    if (column != 5 && column != 6) {
        AreaPage::loadColumn(column, stored);
        return;
    }
    const int area = column == 5 ? images::AreaHeader : images::AreaFooter;
    keepLoaded(column, stored);
    const QVariant checked =
        access(link::OpLoadCheck, memoryId(area), stored, areaCaption(area), nullptr, 2.0, link::DtNone);
    if (link::isNullValue(checked))
        return;
    // An image that does not parse whole leaves its area unknown: written as it stands, it would
    // replace the indicator's entries with a part of them.
    const images::PrintParse parse = images::parseStoredImage(checked.toString(), m_texts, area);
    if (!parse.complete) {
        appendProtocol(malformedImageBlock(areaCaption(area), parse.rest));
        markUnknown(column, Unknown::Unparsable, true);
    }
}

void frmKopfFusstexte::afterLoad(bool rowFound)
{
    if (!rowFound) {
        markUnknownAreas();
        return;
    }
    selectFirstKinds();
    afterNewContent();
}

void frmKopfFusstexte::readStep(const TransferStep &step)
{
    if (step.addressId == QLatin1String("41"))
        readArea(images::AreaHeader);
    else if (step.addressId == QLatin1String("43"))
        readArea(images::AreaFooter);
    else
        AreaPage::readStep(step);
}

void frmKopfFusstexte::readArea(int area)
{
    if (area == images::AreaFooter) {
        selectTab(1);
        StepProgress(); // the header's first step is the transfer's opening one
    }
    const QVariant v =
        access(link::OpRead, memoryId(area), QVariant(), areaCaption(area), nullptr, 10.0, link::DtNone);
    StepProgress();
    // The area is known only when read whole and taken apart whole: otherwise it stays without
    // entries, unknown, and a write leaves the indicator's as they are.
    if (link::isNullValue(v)) {
        markUnknown(columnOf(area), state().gblnLineLost ? Unknown::LineLost : Unknown::NotRead);
        return;
    }
    const QString answer = v.toString();
    storeColumn(columnOf(area), images::digits(answer.size(), 4) + answer);
    const images::PrintParse parse = images::parseAreaAnswer(answer, m_texts, area);
    if (!parse.complete) {
        appendProtocol(malformedImageBlock(areaCaption(area), parse.rest));
        markUnknown(columnOf(area), Unknown::Unparsable);
        return;
    }
    uiHost().setProgressRange(0, uiHost().progressMaximum() + parse.entries);
    // The indicator is given 100 ms after each entry taken from its memory.
    for (int i = 0; i < parse.entries; ++i) {
        StepProgress();
        link::textEntryPause();
    }
}

void frmKopfFusstexte::dropWithdrawnValue(const TransferStep &step)
{
    const int area = step.addressId == QLatin1String("41")   ? images::AreaHeader
                     : step.addressId == QLatin1String("43") ? images::AreaFooter
                                                             : 0;
    if (!area) {
        AreaPage::dropWithdrawnValue(step);
        return;
    }
    // The entries taken from the withdrawn memory go with it, from the table and the overview.
    markUnknown(columnOf(area), Unknown::Withdrawn);
}

void frmKopfFusstexte::showColumn(int column, const QVariant &value)
{
    if (column != 5 && column != 6) {
        AreaPage::showColumn(column, value);
        return;
    }
    // The table holds the area's entries as its image has them; an unknown area none.
    const int area = column == 5 ? images::AreaHeader : images::AreaFooter;
    m_texts.clearArea(area);
    if (!link::isNullValue(value))
        images::parseStoredImage(value.toString(), m_texts, area);
    afterNewContent();
}

bool frmKopfFusstexte::imageHoldsEntries(int column) const
{
    return (column == 5 || column == 6) &&
           m_texts.entryCount(column == 5 ? images::AreaHeader : images::AreaFooter) > 0;
}

bool frmKopfFusstexte::appendsEntries(const QString &addressId) const
{
    return addressId == QLatin1String("41") || addressId == QLatin1String("43");
}

void frmKopfFusstexte::afterRead()
{
    selectFirstKinds();
    selectTab(transferTab());
    afterNewContent();
}

bool frmKopfFusstexte::precheckWrite()
{
    auto holdsEntries = [this](int col) {
        const QVariant image = column(col);
        return knows(col) && image.toString().size() > 2;
    };
    if (!ownWrite() || (!holdsEntries(5) && !holdsEntries(6)))
        return true;
    uiHost().setBusyCursor(true);
    beginPhase(uiText(110), 10);
    // An area the page does not know takes no memory in the reckoning: the write leaves it as it is
    // (Quintor's check could not reckon with it at all and refused every write).
    const bool fits =
        CheckDeviceMemory(0, areaField(5, 0, 4), areaField(5, 4, 2), areaField(6, 0, 4), areaField(6, 4, 2));
    if (!fits) {
        uiHost().setProgressVisible(false);
        uiHost().setStatusText(QStringLiteral("Status:"));
        uiHost().setBusyCursor(false);
        update();
    }
    return fits;
}

void frmKopfFusstexte::clearMemories()
{
    uiHost().setStatusText(uiText(4260));
    for (int area : {images::AreaHeader, images::AreaFooter}) {
        if (state().gblnLineLost)
            return;
        selectTab(area - 1);
        uiHost().setProgressRange(0, 20);
        uiHost().setProgressValue(0);
        // An area the page does not know is neither cleared nor written; the protocol says why.
        if (areaBlocked(area))
            appendProtocol(notReadBlock(areaCaption(area), columnOf(area)));
        else
            sendClear(area);
        uiHost().setProgressValue(20);
    }
}

ImagePage::ClearedMemory frmKopfFusstexte::areaMemory(int area) const
{
    const auto entriesIn = [area](const QString &answer) -> std::optional<int> {
        PrintTexts scratch;
        const images::PrintParse parse = images::parseAreaAnswer(answer, scratch, area);
        return parse.complete ? std::optional<int>(parse.entries) : std::nullopt;
    };
    return {memoryId(area), clearId(area), entriesIn, areaCaption(area), columnOf(area)};
}

bool frmKopfFusstexte::sendClear(int area)
{
    return clearMemory(areaMemory(area), 20.0);
}

void frmKopfFusstexte::writeArea(int area)
{
    selectTab(area - 1);
    uiHost().setStatusText(uiText(120));
    uiHost().setProgressRange(0, 20);
    uiHost().setProgressValue(0);
    // Unknown, or not cleared: the indicator's entries stay, and the page's would only follow them.
    if (areaBlocked(area) || clearFailed(clearId(area)))
        return;
    sendEntriesAfterClear(
        areaMemory(area), [this, area] { return sendClear(area); }, [this, area] { sendEntries(area); });
}

void frmKopfFusstexte::sendEntries(int area)
{
    for (int type : {images::EntryBlockName, images::EntryText}) {
        for (int kind = 0; kind <= images::kLastDocumentKind; ++kind) {
            if (!entriesGoOn(areaMemory(area)))
                return;
            const QString cell = m_texts.cell(area, type, kind);
            if (cell.isEmpty()) {
                // An empty cell sends nothing; the indicator is given the pause of an entry all the same.
                StepProgress();
                link::textEntryPause();
                continue;
            }
            const QString entry =
                (type == images::EntryText ? QStringLiteral("Text %1") : QStringLiteral("Befehlsblock %1"))
                    .arg(kind);
            writeEntry(areaMemory(area), images::entryBody(type, kind, cell), areaCaption(area), entry, 15.0);
            StepProgress();
        }
    }
}

QVariant frmKopfFusstexte::areaField(int col, int from, int count) const
{
    // An area the page does not know counts as one without entries: its length field and its count.
    const QVariant f = imageField(col, from, count);
    if (!link::isNullValue(f))
        return f;
    return from == 0 ? QStringLiteral("0002") : QStringLiteral("00");
}

QVariant frmKopfFusstexte::textsShare()
{
    const QVariant a = areaField(5, 0, 4), b = areaField(5, 4, 2);
    const QVariant c = areaField(6, 0, 4), d = areaField(6, 4, 2);
    if (state().gintIndicatorID != kQuintor)
        return shareMemory(0, a, b, c, d);
    // Quintor keeps each area in its own memory: the shown one is reckoned.
    const int area = shownArea();
    return area ? shareMemory(area - 1, a, b, c, d) : QVariant();
}

void frmKopfFusstexte::reportMemoryShare()
{
    textsShare();
}

} // namespace sv
