#include "pages/common/ImagePage.h"

#include "core/MemoryBudget.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/Link.h"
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
    m_missingEntries.clear();
    m_unacknowledgedDeclarations.clear();
    return AreaPage::beforeWrite();
}

void ImagePage::KonfigWrite()
{
    m_clearedUnwritten.clear();
    m_writesBegun.clear();
    m_writing = true;
    AreaPage::KonfigWrite();
    m_writing = false;
    for (auto &[serial, written] : m_writtenFrom)
        nameLostEntries(written);
    // A memory whose clear went out and whose entries did not all follow may hold none or part of
    // them: named, each once, by what kept them: the line lost on the way (here or at another memory
    // of the page), or the page's image withdrawn before its entries went out (an answer owed to no
    // frame took back the read it came from).
    const bool lost = state().gblnLineLost;
    for (auto it = m_clearedUnwritten.cbegin(); it != m_clearedUnwritten.cend(); ++it) {
        link::noteFailed(it.key(), lost ? link::StLineLost : link::StNullValue);
        // The lost line's one message names it too: it is no value left unchanged.
        if (link::Link *line = link::activeLink(); lost && line)
            line->noteMemoryCutShort(it.value());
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
    memoryWriteBegins(memory);
    const WrittenFrom *from = writtenFromOnPage(memory.column);
    const bool emptiedBefore = from && from->emptied;
    memoryEmptying(memory);
    // The access reports nothing itself: a clear that failed is named once, by what it means here.
    const QVariant answer = access(link::OpWrite, memory.clearId, QString(), memory.caption, nullptr, timeout,
                                   link::DtNone, false);
    if (state().gvarStatus.toInt() == link::StDatabaseUnread) {
        // Its address could not be read: the clear never went out, and the memory is as it was.
        appendProtocol(memoryBlock(
            memory.caption,
            textFor(
                QStringLiteral("Beschreibung:\tDas Löschen wurde nicht gesendet: die Adressen ließen sich "
                               "nicht aus der Datenbank lesen. Der Speicher ist unverändert; die Einträge "
                               "der Seite wurden nicht geschrieben."),
                QStringLiteral("Description:\tThe clear was not sent: the addresses could not be read "
                               "from the database. The memory is unchanged; the page's entries were not "
                               "written."))));
        return false;
    }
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
    const std::optional<int> count =
        link::isNullValue(held) ? std::nullopt : memory.entriesIn(link::valueText(held));
    if (count == 0) {
        m_failedClears.remove(memory.clearId);
        return true;
    }
    memoryWritten(memory.memoryId);
    // The memory holds its entries still: this clear took none of them.
    if (count)
        if (WrittenFrom *written = writtenFromOnPage(memory.column))
            written->emptied = emptiedBefore;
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

ImagePage::WrittenFrom *ImagePage::writtenFromOnPage(int column)
{
    for (auto &[serial, written] : m_writtenFrom)
        if (written.column == column && written.onPage)
            return &written;
    return nullptr;
}

void ImagePage::memoryWriteBegins(const ClearedMemory &memory)
{
    if (memory.column < 0)
        return;
    // A rewrite of the memory within the same write (whole again after a refusal) sends the image its
    // first pass sent, from the same read: the write's own look at the memory in between took the
    // place of that read in the page's record, not of the image.
    if (m_writing && !m_writesBegun.insert(memory.column).second)
        return;
    const quint64 serial = readSerialOf(memory.column);
    // The image came from that read (or, without one, from nothing an answer can take back).
    for (auto &[from, written] : m_writtenFrom)
        if (written.column == memory.column && from != serial)
            written.onPage = false;
    // What no withdrawal can concern any more is forgotten.
    std::erase_if(m_writtenFrom, [](const auto &entry) {
        return !entry.second.onPage && (!entry.second.emptied || entry.second.named);
    });
    if (serial == 0)
        return;
    WrittenFrom &written = m_writtenFrom[serial];
    written.column = memory.column;
    written.memoryId = memory.memoryId;
    written.caption = memory.caption;
    written.onPage = true;
}

void ImagePage::memoryEmptying(const ClearedMemory &memory)
{
    if (WrittenFrom *written = writtenFromOnPage(memory.column))
        written->emptied = true;
}

void ImagePage::nameLostEntries(WrittenFrom &written)
{
    if (!written.withdrawn || !written.emptied || written.named)
        return;
    written.named = true;
    link::nameLostEntries(written.memoryId, written.caption);
}

void ImagePage::imageEdited(int column)
{
    if (!link::isNullValue(this->column(column)))
        knowledge().setEntered(column);
}

bool ImagePage::takesBackWrittenFrom(quint64 serial, const QString &block)
{
    const auto it = m_writtenFrom.find(serial);
    if (it == m_writtenFrom.end())
        return false;
    WrittenFrom &written = it->second;
    written.withdrawn = true;
    // In the page's own write, once every clear has said what it did.
    if (!m_writing)
        nameLostEntries(written);
    // A load or a read has replaced the image since: the page holds nothing the answer gave.
    if (!written.onPage)
        return false;
    appendProtocol(block);
    const QString lost = written.emptied
                             ? textFor(QStringLiteral(" Was das Gerät vorher hielt, ist womöglich verloren."),
                                       QStringLiteral(" What the indicator held before may be lost."))
                             : QString();
    const int c = written.column;
    // The image the write went out from, not what its read-back may have taken meanwhile.
    bool holdsEntries = false;
    const bool readBackRuns = readingBack();
    changeWriteLeft(c, [this, c, readBackRuns, &holdsEntries] {
        holdsEntries = readBackRuns ? m_entriesLeftByWrite.count(c) > 0 : imageHoldsEntries(c);
        if (holdsEntries) {
            // The indicator holds them (or the write brings them there): the page keeps them, so that
            // a write again sends them, but not as the memory's own.
            holdUnproven(c);
            // Shown again with that mark.
            showColumn(c, column(c));
        } else {
            // No entries to keep: the "none" the write went out from is disproved, and what the
            // memory holds is not known.
            markUnknown(c, Unknown::Withdrawn);
        }
    });
    if (holdsEntries) {
        appendProtocol(memoryBlock(
            written.caption,
            textFor(QStringLiteral("Beschreibung:\tDie Antwort, aus der die Einträge dieses Speichers "
                                   "gelesen wurden, ließ sich nachträglich nicht sicher zuordnen, und sein "
                                   "Schreiben hatte schon begonnen. Die Seite behält ihre Einträge als nicht "
                                   "bewiesen.") +
                        lost + QStringLiteral(" Bitte den Speicher neu lesen und prüfen."),
                    QStringLiteral("Description:\tThe answer this memory's entries were read from could not "
                                   "be placed after all, and its write had begun already. The page keeps its "
                                   "entries as not proven.") +
                        lost + QStringLiteral(" Please read and check the memory again."))));
        return true;
    }
    appendProtocol(memoryBlock(
        written.caption,
        textFor(QStringLiteral("Beschreibung:\tDie Antwort, aus der dieser Speicher gelesen wurde, ließ "
                               "sich nachträglich nicht sicher zuordnen, und sein Schreiben hatte schon "
                               "begonnen; die Seite hielt keine Einträge für ihn. Was er hält, ist nicht "
                               "bekannt.") +
                    lost + QStringLiteral(" Bitte den Speicher neu lesen."),
                QStringLiteral("Description:\tThe answer this memory was read from could not be placed after "
                               "all, and its write had begun already; the page held no entries for it. What "
                               "it holds is not known.") +
                    lost + QStringLiteral(" Please read the memory again."))));
    return true;
}

void ImagePage::readBackBegins()
{
    m_entriesLeftByWrite.clear();
    for (const auto &[serial, written] : m_writtenFrom)
        if (written.onPage && imageHoldsEntries(written.column))
            m_entriesLeftByWrite.insert(written.column);
}

void ImagePage::writtenValuesReplaced()
{
    for (auto &[serial, written] : m_writtenFrom)
        written.onPage = false;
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
    takeEntriesPass(memory.memoryId);
    sendEntries();
    // A line lost on the way leaves the memory named at the end of the write.
    if (state().gblnLineLost) {
        namePiecesOnLostLine(memory, takeEntriesPass(memory.memoryId));
        return;
    }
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
    // Whole: every entry taken as sent, no frame of ours among them.
    const EntriesPass first = takeEntriesPass(memory.memoryId);
    if (first.whole())
        return;
    // Written in pieces that did not all go in as sent: once more, whole, from the clear.
    if (clear())
        sendEntries();
    if (!state().gblnLineLost)
        memoryWritten(memory.memoryId);
    const EntriesPass again = takeEntriesPass(memory.memoryId);
    if (state().gblnLineLost)
        namePiecesOnLostLine(memory, first.with(again));
    // Not written again (the line lost: its block and message name the memory; the clear failed: its
    // block says what the memory holds), the first pass's pieces stand.
    const bool rewritten = !state().gblnLineLost && !clearFailed(memory.clearId);
    if (rewritten && again.whole())
        appendProtocol(rewrittenWholeBlock(memory.caption, first.missing));
    else
        nameUnwholeMemory(memory, rewritten ? again : first, rewritten);
}

void ImagePage::namePiecesOnLostLine(const ClearedMemory &memory, const EntriesPass &pass)
{
    if (!pass.extra && !pass.unacknowledged)
        return;
    appendProtocol(memoryBlock(
        memory.caption,
        textFor(
            QStringLiteral("Beschreibung:\tEin Eintrag dieses Speichers ging nicht so hinein, wie er "
                           "gesendet war, und die Verbindung ging verloren, bevor der Speicher noch einmal "
                           "ganz geschrieben war: er hält womöglich einen Teil eines Telegramms und muss "
                           "neu geschrieben werden."),
            QStringLiteral("Description:\tAn entry of this memory did not go in as it was sent, and the "
                           "line was lost before the memory was written whole once more: it may hold a "
                           "piece of a frame, and has to be written again."))));
    link::noteFramePiece(memory.memoryId);
    // The lost line's one message names it as well.
    if (link::Link *line = link::activeLink())
        line->noteFramePieceIn(memory.caption);
}

QString ImagePage::rewrittenWholeBlock(const QString &caption, const QStringList &notTaken)
{
    const QString which = notTaken.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(notTaken.join(", "));
    return memoryBlock(
        caption,
        textFor(QStringLiteral("Beschreibung:\tDas Gerät hat nicht jeden Eintrag so angenommen, wie er "
                               "gesendet war%1; der Speicher wurde darum noch einmal ganz geschrieben und "
                               "hält die Einträge der Seite.")
                    .arg(which),
                QStringLiteral("Description:\tThe indicator did not take every entry as it was sent%1; the "
                               "memory was therefore written whole once more and holds the page's entries.")
                    .arg(which)));
}

ImagePage::EntriesPass ImagePage::takeEntriesPass(const QString &memoryId)
{
    EntriesPass pass;
    pass.extra = takeExtraEntry(memoryId);
    pass.missing = m_missingEntries.take(memoryId);
    pass.unacknowledged = m_unacknowledgedDeclarations.remove(memoryId);
    return pass;
}

void ImagePage::nameUnwholeMemory(const ClearedMemory &memory, const EntriesPass &pass, bool writtenAgain)
{
    if (pass.extra) {
        appendProtocol(extraEntryBlock(memory.caption));
        announceMemoryPiece(memory);
    }
    // A line lost on the way names the memory by its own block and message.
    if (pass.missing.isEmpty() || state().gblnLineLost)
        return;
    link::noteFailed(memory.memoryId, link::StValueNak);
    appendProtocol(missingEntriesBlock(memory.caption, pass.missing, writtenAgain, pass.unacknowledged));
    if (pass.unacknowledged)
        announceMemoryPiece(memory);
}

QVariant ImagePage::writeEntry(const ClearedMemory &memory, const QVariant &value, const QString &caption,
                               const QString &entryName, double timeout)
{
    const QVariant answer = writeRecord(memory.memoryId, value, caption, timeout);
    judgeEntry(memory.memoryId, answer, entryName);
    return answer;
}

void ImagePage::judgeEntry(const QString &memoryId, const QVariant &answer, const QString &entryName)
{
    if (state().gblnLineLost || answer.toString() == QLatin1String("<KS>"))
        return;
    m_missingEntries[memoryId] << entryName;
    // A declaration without its acknowledgement: the regain's frames may have gone into the entry.
    if (state().gvarStatus.toInt() == link::StDeclNak)
        m_unacknowledgedDeclarations.insert(memoryId);
}

QString ImagePage::missingEntriesBlock(const QString &caption, const QStringList &missing, bool writtenAgain,
                                       bool mayHoldPiece)
{
    const QString list = missing.join(QStringLiteral(", "));
    QString de = QStringLiteral("Beschreibung:\tDas Gerät hat diese Einträge nach dem Löschen des Speichers "
                                "nicht angenommen: %1.")
                     .arg(list);
    QString en =
        QStringLiteral("Description:\tThe indicator did not take these entries after the memory's clear: %1.")
            .arg(list);
    if (writtenAgain) {
        de += QStringLiteral(" Auch als der Speicher noch einmal ganz geschrieben wurde, nicht.");
        en += QStringLiteral(" Nor when the memory was written whole once more.");
    }
    if (mayHoldPiece) {
        de += QStringLiteral(" Der Speicher hält die Einträge der Seite ohne diese und womöglich einen Teil "
                             "eines Telegramms; er muss neu geschrieben werden.");
        en += QStringLiteral(" The memory holds the page's entries without these, and perhaps a piece of a "
                             "frame; it has to be written again.");
    } else {
        de += QStringLiteral(" Der Speicher hält die Einträge der Seite ohne diese und muss neu geschrieben "
                             "werden.");
        en += QStringLiteral(
            " The memory holds the page's entries without these, and has to be written again.");
    }
    return memoryBlock(caption, textFor(de, en));
}

void ImagePage::announceMemoryPiece(const ClearedMemory &memory)
{
    link::noteFramePiece(memory.memoryId);
    link::announceFramePiece(memory.caption);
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
