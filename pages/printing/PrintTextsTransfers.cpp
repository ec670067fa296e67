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
    // The element keeps the image as stored, also one that does not parse.
    storeColumn(column, stored);
    const QVariant checked =
        access(link::OpLoadCheck, memoryId(area), stored, areaCaption(area), nullptr, 2.0, link::DtNone);
    if (link::isNullValue(checked))
        return;
    const images::PrintParse parse = images::parseStoredImage(checked.toString(), m_texts, area);
    if (!parse.complete)
        appendProtocol(malformedImageBlock(areaCaption(area), parse.rest));
}

void frmKopfFusstexte::afterLoad(bool rowFound)
{
    if (!rowFound)
        return;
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
    if (link::isNullValue(v)) {
        storeColumn(columnOf(area), QVariant()); // the area stays without entries
        return;
    }
    const QString answer = v.toString();
    storeColumn(columnOf(area), images::digits(answer.size(), 4) + answer);
    if (answer.size() <= 2)
        return;
    if (const auto count = images::numberAt(answer, 0, 2))
        uiHost().setProgressRange(0, uiHost().progressMaximum() + *count);
    const images::PrintParse parse = images::parseAreaAnswer(answer, m_texts, area);
    // The indicator is given 100 ms after each entry taken from its memory.
    for (int i = 0; i < parse.entries; ++i) {
        StepProgress();
        link::textEntryPause();
    }
    if (!parse.complete)
        appendProtocol(malformedImageBlock(areaCaption(area), parse.rest));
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
    storeColumn(columnOf(area), QVariant());
    m_texts.clearArea(area);
    afterNewContent();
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
        return !link::isNullValue(image) && image.toString().size() > 2;
    };
    if (!ownWrite() || (!holdsEntries(5) && !holdsEntries(6)))
        return true;
    uiHost().setBusyCursor(true);
    beginPhase(uiText(110), 10);
    // An area the page does not know (Null) takes no memory in the reckoning: the write leaves it as
    // it is (Quintor's check could not reckon with it at all and refused every write).
    auto field = [this](int col, int from, int count, const char *empty) {
        const QVariant f = imageField(col, from, count);
        return link::isNullValue(f) ? QVariant(QString::fromLatin1(empty)) : f;
    };
    const bool fits = CheckDeviceMemory(0, field(5, 0, 4, "0002"), field(5, 4, 2, "00"),
                                        field(6, 0, 4, "0002"), field(6, 4, 2, "00"));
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
            appendProtocol(notReadBlock(areaCaption(area)));
        else
            sendClear(area);
        uiHost().setProgressValue(20);
    }
}

bool frmKopfFusstexte::sendClear(int area)
{
    return clearMemory(clearId(area), areaCaption(area), 20.0);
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
        memoryId(area), clearId(area), areaCaption(area), [this, area] { return sendClear(area); },
        [this, area] { sendEntries(area); });
}

void frmKopfFusstexte::sendEntries(int area)
{
    for (int type : {images::EntryBlockName, images::EntryText}) {
        for (int kind = 0; kind <= images::kLastDocumentKind; ++kind) {
            if (state().gblnLineLost)
                return;
            const QString cell = m_texts.cell(area, type, kind);
            if (cell.isEmpty()) {
                // An empty cell sends nothing; the indicator is given the pause of an entry all the same.
                StepProgress();
                link::textEntryPause();
                continue;
            }
            writeRecord(memoryId(area), images::entryBody(type, kind, cell), areaCaption(area), 15.0);
            StepProgress();
        }
    }
}

QVariant frmKopfFusstexte::textsShare()
{
    const QVariant a = imageField(5, 0, 4), b = imageField(5, 4, 2);
    const QVariant c = imageField(6, 0, 4), d = imageField(6, 4, 2);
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
