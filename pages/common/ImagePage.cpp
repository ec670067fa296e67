#include "pages/common/ImagePage.h"

#include "core/MemoryBudget.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/images/ImageText.h"
#include "core/link/ParameterAccess.h"
#include "core/link/TakenValues.h"
#include "core/link/Validation.h"
#include "pages/common/PageAction.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace sv {

namespace {

// The page activated last, for pages that live outside a page area.
QPointer<ImagePage> g_lastActivated;

QString head(const char *text)
{
    return QString::fromUtf8(text).leftJustified(14, QLatin1Char(' '));
}

} // namespace

bool ImagePage::isActivePage() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
    }
    return g_lastActivated == this;
}

void ImagePage::onActivated()
{
    g_lastActivated = this;
    AreaPage::onActivated();
    reportMemoryShare();
}

void ImagePage::onDeactivated()
{
    AreaPage::onDeactivated();
    uiHost().setStatusText(QStringLiteral("Status: "));
}

QString ImagePage::ownProtocolBlock(const QString &operation, const QString &parameter, const QString &value,
                                    const QString &description)
{
    const QString crLf = QStringLiteral("\r\n");
    return head("Vorgang:") + operation + crLf + head("Parameter:") + parameter + crLf + head("Wert:") +
           value + crLf + head("Beschreibung:") + description + crLf + link::protocolRule() + crLf;
}

QString ImagePage::malformedImageBlock(const QString &parameter, const QString &rest)
{
    return ownProtocolBlock(QStringLiteral("Parameter-Split"), parameter, rest,
                            QStringLiteral("Die String-Struktur ist felerhaft"));
}

QVariant ImagePage::shareMemory(int kind, QVariant a, QVariant b, QVariant c, QVariant d)
{
    return UpdateFreeMemory(kind, a, b, c, d);
}

QVariant ImagePage::imageField(int column, int from, int count) const
{
    // A memory the page does not know takes no share: what its image holds is not known.
    const QVariant image = this->column(column);
    if (link::isNullValue(image) || !knows(column))
        return {};
    return image.toString().mid(from, count);
}

bool ImagePage::holdsMemory(int column) const
{
    const ParamDefinition *p = definition().paramForColumn(column);
    return p && !binding(*p);
}

bool ImagePage::frameTakenAsValue(const QString &addressId)
{
    if (!appendsEntries(addressId))
        return false;
    m_extraEntries.insert(addressId);
    return true;
}

bool ImagePage::takeExtraEntry(const QString &addressId)
{
    return m_extraEntries.remove(addressId);
}

QString ImagePage::extraEntryBlock(const QString &caption)
{
    return ownProtocolBlock(
        QStringLiteral("Parameter-schreiben"), caption, QString(),
        textFor(QStringLiteral("Das Gerät hat ein Telegramm als zusätzlichen Eintrag in diesen Speicher "
                               "übernommen; der Speicher muss noch einmal geschrieben werden."),
                QStringLiteral("The indicator took a frame as an extra entry into this memory; the memory "
                               "has to be written again.")));
}

// A protocol block that names a memory and says what became of it.
static QString memoryBlock(const QString &caption, const QString &description)
{
    auto line = [](int text) { return ExpandText(uiText(text)); };
    return protocolBlock({line(4070), line(3990) + caption, line(4000), description});
}

bool ImagePage::beforeWrite()
{
    m_failedClears.clear();
    m_clearedUnwritten.clear();
    return AreaPage::beforeWrite();
}

void ImagePage::KonfigWrite()
{
    m_clearedUnwritten.clear();
    AreaPage::KonfigWrite();
    // A memory whose clear went out and whose entries did not all follow may hold none or part of
    // them: named, each once, by what kept them: the line lost on the way (here or at another memory
    // of the page), or the page's image withdrawn before its entries went out (an answer owed to no
    // frame took back the read it came from).
    const bool lost = state().gblnLineLost;
    for (auto it = m_clearedUnwritten.cbegin(); it != m_clearedUnwritten.cend(); ++it) {
        link::noteFailed(it.key(), lost ? link::StLineLost : link::StNullValue);
        appendProtocol(memoryBlock(
            it.value(),
            lost ? textFor(
                       QStringLiteral("Beschreibung:\tDie Verbindung ging verloren, nachdem das Löschen "
                                      "dieses Speichers gesendet war: er hält keine oder nur einen Teil der "
                                      "Einträge der Seite und muss neu geschrieben werden."),
                       QStringLiteral("Description:\tThe line was lost after this memory's clear had gone "
                                      "out: it holds none or only part of the page's entries, and has to "
                                      "be written again."))
                 : textFor(
                       QStringLiteral("Beschreibung:\tDer Inhalt dieses Speichers wurde verworfen, nachdem "
                                      "sein Löschen gesendet war (eine Antwort ließ sich nachträglich nicht "
                                      "sicher zuordnen): er hält keine oder nur einen Teil der Einträge der "
                                      "Seite und muss gelesen und neu geschrieben werden."),
                       QStringLiteral("Description:\tThis memory's content was withdrawn after its clear "
                                      "had gone out (an answer could not be placed after all): it holds none "
                                      "or only part of the page's entries, and has to be read and written "
                                      "again."))));
    }
    m_clearedUnwritten.clear();
}

bool ImagePage::clearMemory(const ClearedMemory &memory, double timeout)
{
    // The access reports nothing itself: a clear that failed is named once, by what it means here.
    const QVariant answer = access(link::OpWrite, memory.clearId, QString(), memory.caption, nullptr, timeout,
                                   link::DtNone, false);
    // From here the memory may be empty until every entry of the page has followed.
    memoryOpened(memory);
    if (answer.toString() == QLatin1String("<KS>")) {
        m_failedClears.remove(memory.clearId);
        return true;
    }
    m_failedClears.insert(memory.clearId);
    if (state().gblnLineLost)
        return false;
    // No acknowledgement that proves the clear (a refusal, which may be a copy; none; a late one or
    // one among stray answers): the indicator may have cleared the memory or not. The line proves its
    // step, then the memory's count says which.
    const QVariant held = readProven(memory.memoryId, memory.caption, nullptr, timeout, link::DtNone);
    if (state().gblnLineLost)
        return false;
    // Only an answer in the memory's whole form tells how many entries it holds.
    const images::CountedEntries form =
        link::isNullValue(held) ? images::CountedEntries{}
                                : images::countedEntries(link::valueText(held), memory.countDigits);
    const auto count = form.whole ? std::optional<int>(int(form.entries.size())) : std::nullopt;
    if (count == 0) {
        m_failedClears.remove(memory.clearId);
        return true;
    }
    memoryWritten(memory.memoryId);
    appendProtocol(count ? notClearedBlock(memory.caption, *count) : clearUnknownBlock(memory.caption));
    return false;
}

QString ImagePage::notClearedBlock(const QString &caption, int entries)
{
    return memoryBlock(
        caption,
        textFor(
            QStringLiteral("Beschreibung:\tDas Gerät hat das Löschen nicht bestätigt, und der Speicher hält "
                           "noch %1 Einträge: er ist nicht gelöscht, und die Einträge der Seite wurden "
                           "nicht geschrieben.")
                .arg(entries),
            QStringLiteral("Description:\tThe indicator did not acknowledge the clear, and the memory still "
                           "holds %1 entries: it is not cleared, and the page's entries were not written.")
                .arg(entries)));
}

QString ImagePage::clearUnknownBlock(const QString &caption)
{
    return memoryBlock(
        caption,
        textFor(
            QStringLiteral("Beschreibung:\tDas Löschen ließ sich nicht beweisen, und der Inhalt des "
                           "Speichers ließ sich nicht erfragen: ob er gelöscht ist, ist nicht bekannt. Die "
                           "Einträge der Seite wurden nicht geschrieben; schreiben Sie die Seite noch "
                           "einmal."),
            QStringLiteral("Description:\tThe clear could not be proven, and the memory's content could not "
                           "be asked: whether it is cleared is not known. The page's entries were not "
                           "written; write the page again.")));
}

void ImagePage::memoryOpened(const ClearedMemory &memory)
{
    m_clearedUnwritten.insert(memory.memoryId, memory.caption);
}

void ImagePage::memoryWritten(const QString &memoryId)
{
    m_clearedUnwritten.remove(memoryId);
}

void ImagePage::sendEntriesAfterClear(const ClearedMemory &memory, const std::function<bool()> &clear,
                                      const std::function<void()> &sendEntries)
{
    sendEntries();
    // A line lost on the way leaves the memory named at the end of the write.
    if (state().gblnLineLost)
        return;
    memoryWritten(memory.memoryId);
    if (!entriesGoOn(memory)) {
        link::noteFailed(memory.memoryId, link::StNullValue);
        appendProtocol(memoryBlock(
            memory.caption,
            textFor(
                QStringLiteral("Beschreibung:\tDer Inhalt dieses Speichers wurde verworfen, während seine "
                               "Einträge geschrieben wurden (eine Antwort ließ sich nachträglich nicht "
                               "sicher zuordnen): er hält keine oder nur einen Teil der Einträge der Seite "
                               "und muss gelesen und neu geschrieben werden."),
                QStringLiteral("Description:\tThis memory's content was withdrawn while its entries were "
                               "written (an answer could not be placed after all): it holds none or only "
                               "part of the page's entries, and has to be read and written again."))));
        return;
    }
    if (!takeExtraEntry(memory.memoryId))
        return;
    if (clear())
        sendEntries();
    if (!state().gblnLineLost)
        memoryWritten(memory.memoryId);
    if (state().gblnLineLost || clearFailed(memory.clearId) || takeExtraEntry(memory.memoryId))
        appendProtocol(extraEntryBlock(memory.caption));
}

bool ImagePage::entriesGoOn(const ClearedMemory &memory) const
{
    return !state().gblnLineLost && (memory.column < 0 || knows(memory.column));
}

bool ImagePage::refusesUnknownMemory(int column, const QString &caption)
{
    return refusesUnknown(column, caption, true);
}

QString ImagePage::unknownMemoryText(const QString &caption)
{
    return unknownValueText(caption, true);
}

void ImagePage::beginPhase(const QString &status, int maximum)
{
    uiHost().setStatusText(status);
    uiHost().setProgressRange(0, maximum);
    uiHost().setProgressValue(0);
    uiHost().setProgressVisible(true);
}

QVariant ImagePage::writeRecord(const QString &addressId, const QVariant &value, const QString &caption,
                                double timeout)
{
    return access(link::OpWrite, addressId, value, caption, nullptr, timeout, link::DtNone);
}

void ImagePage::writeFromToolbar()
{
    m_ownWrite = true;
    AreaPage::writeFromToolbar();
    m_ownWrite = false;
}

} // namespace sv
