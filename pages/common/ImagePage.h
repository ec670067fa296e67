// The pages whose area table holds images of many records kept in the indicator's text memory (print
// texts, variables, command blocks). Beside the skeleton they share: the page's own WRITE told apart
// from a write-all, the page's share of the memory budget after edit, read, load and activation,
// transfer phases with their own status text and progress range, one write per record, a memory's
// clear and entries written whole (again, once) or named, and protocol blocks of the page's own in the
// standard form.
#pragma once

#include "pages/common/AreaPage.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace sv {

// A step of a page's own in its read or write plan, run on the page of its class.
template <class Page> TransferStep pageStep(std::function<void(Page &)> run)
{
    return {.op = StepOp::Custom, .progress = 0, .custom = [run](AreaPage &page) {
                run(static_cast<Page &>(page));
            }};
}

class ImagePage : public AreaPage {
    Q_OBJECT
public:
    using AreaPage::AreaPage;

    // A memory of the indicator the page clears and then writes entry by entry.
    struct ClearedMemory {
        QString memoryId; // the address that reads it and writes an entry ("45")
        QString clearId;  // the address that clears it ("46")
        // How many entries the memory's answer holds, when it is in the memory's whole form (the
        // count, and each entry in its own form); nothing otherwise.
        std::function<std::optional<int>(const QString &answer)> entriesIn;
        QString caption;
        int column = -1; // the page's column of its image
    };

    // The page's own WRITE is running (mblnOwnWrite); a write-all never sets it.
    bool ownWrite() const { return m_ownWrite; }
    // The page is the main window's active page (the one the budget may limit).
    bool isActivePage() const;

    void onActivated() override;
    // The write, and at its end the memories a lost line left cleared without all their entries.
    void KonfigWrite() override;
    // Leaving the page clears the status panel's text to "Status: ".
    void onDeactivated() override;

    // The standard form of a protocol block of the page's own: the German line heads padded to 14
    // characters, each line ending CR LF, then 59 dashes.
    static QString ownProtocolBlock(const QString &operation, const QString &parameter, const QString &value,
                                    const QString &description);
    // The block of an image that breaks its format: the parameter and the part that was not taken.
    static QString malformedImageBlock(const QString &parameter, const QString &rest);

protected:
    // Hands the page's current share of the text memory to the budget.
    virtual void reportMemoryShare() {}
    // The user changed the image in the column (an entry added, changed or deleted): from here until
    // the next read or load it holds the user's entries, which a withdrawal of that read leaves on
    // the page.
    void imageEdited(int column);

    // The page's memories that take one more entry with every write (variables, command blocks, a
    // print text area), by the address that writes an entry. When the indicator takes a frame of
    // ours as such a write's value, writing it again would only add a second entry: the page puts
    // the memory right itself (takeExtraEntry after the write).
    virtual bool appendsEntries(const QString &addressId) const
    {
        Q_UNUSED(addressId);
        return false;
    }
    bool frameTakenAsValue(const QString &addressId) override;
    // A column the page shows through its own lists and editors, not through a binding, holds a
    // memory's image.
    bool holdsMemory(int column) const override;
    // Forgets the clears an earlier write met.
    bool beforeWrite() override;

    // Clears a memory through its clear address (the declaration alone); true when the memory is
    // cleared. An acknowledgement that does not prove the clear (a refusal, which may be a copy of an
    // earlier one; none; one after the time-out or among stray answers) proves the line's step and
    // asks the memory's count: none, it is cleared; otherwise it still holds its entries, and the
    // page's written after them would stand there twice, so the page writes nothing into it in this
    // write (clearFailed) and one block says which of the two it is.
    bool clearMemory(const ClearedMemory &memory, double timeout);
    // The clear of this memory did not leave it known to be empty in the running write.
    bool clearFailed(const QString &clearId) const { return m_failedClears.contains(clearId); }
    // The blocks of a memory the indicator did not clear (it still holds so many entries), and of one
    // whose clear could not be proven either way.
    static QString notClearedBlock(const QString &caption, int entries);
    static QString clearUnknownBlock(const QString &caption);
    // From here the memory may hold none or only part of the page's entries (its clear, or the first
    // delete of the entries it holds, went out or goes out next) until memoryWritten: a line lost
    // before then leaves it named at the end of the write, as holding none or part of them.
    void memoryOpened(const ClearedMemory &memory);
    // Every entry of the page followed the memory's clear (or a block of the page names what became of
    // an entry).
    void memoryWritten(const QString &memoryId);
    // Sends the entries of a memory just cleared (sendEntries, through writeEntry). A line lost before
    // all went out leaves the memory holding only part of them: the write names it at its end. An
    // entry the indicator did not take as sent (its declaration or value not acknowledged, a frame of
    // ours taken in its place) leaves the memory written in pieces: it is written again whole from
    // its clear (clear), once, and named when that too ends otherwise: as lacking the entries that
    // are still missing, and as perhaps holding a piece of a frame where a declaration went without
    // its acknowledgement.
    void sendEntriesAfterClear(const ClearedMemory &memory, const std::function<bool()> &clear,
                               const std::function<void()> &sendEntries);
    // One entry of a memory written after its clear; entryName is how its block names it ("Variable
    // 3"). The answer, as writeRecord gives it.
    QVariant writeEntry(const ClearedMemory &memory, const QVariant &value, const QString &caption,
                        const QString &entryName, double timeout);
    // What the indicator made of one entry of a memory written after its clear (the answer of its
    // write): one it did not take as sent joins the pass's entries it lacks.
    void judgeEntry(const QString &memoryId, const QVariant &answer, const QString &entryName);
    // The memory's write has begun in the running write: its clear, or the first delete of its
    // entries, goes out next. The write goes out from the page's image, and so from the read that
    // image came from (memoryEmptying).
    void memoryWriteBegins(const ClearedMemory &memory);
    // The indicator's entries of the memory go: its clear, or a delete of one of them, goes out next.
    // Should the read the page's image came from be withdrawn (an answer owed to no frame reopens it,
    // now or later), the indicator may have lost entries the image did not show: the memory is
    // named as such in one message, once the page's write has ended. Until then the page keeps what
    // the write brings there: its entries, as not proven (red, a block, and every save marks them);
    // an image without entries (the disproved "none") is not known, never the memory's content.
    void memoryEmptying(const ClearedMemory &memory);
    // Whether the image in the column holds entries (what a write brings into its memory).
    virtual bool imageHoldsEntries(int column) const
    {
        Q_UNUSED(column);
        return false;
    }
    bool takesBackWrittenFrom(quint64 serial, const QString &block) override;
    void readBackBegins() override;
    void writtenValuesReplaced() override;
    // Whether the entries of a memory go on: not after a lost line, nor once the page no longer knows
    // the image they come from (an answer owed to no frame withdrew the read that gave it, while they
    // went out): the rest would be written from what no longer counts.
    bool entriesGoOn(const ClearedMemory &memory) const;
    // A memory whose content the page does not know (its image is Null: its read failed or was
    // withdrawn, or no stored row gave it one) takes no entry from the user: only a read, a load or the
    // standard values make it known, and until then a write leaves it as it is. True (after the
    // message that says so) when the image of column is Null.
    bool refusesUnknownMemory(int column, const QString &caption);
    static QString unknownMemoryText(const QString &caption);
    // Whether a write to addressId left a frame of ours in the memory since the last call; clears it.
    bool takeExtraEntry(const QString &addressId);
    // The block of a memory that holds an entry the page could not take out again.
    static QString extraEntryBlock(const QString &caption);
    // The block of a memory written after its clear that lacks entries of the page (the indicator did
    // not take them); writtenAgain: also not when it was written whole once more; mayHoldPiece: a
    // declaration went without its acknowledgement, so the memory may also hold a piece of a frame.
    static QString missingEntriesBlock(const QString &caption, const QStringList &missing, bool writtenAgain,
                                       bool mayHoldPiece);
    // The block of a memory written whole once more after a pass that left it in pieces (naming the
    // entries the indicator did not take as sent in that pass).
    static QString rewrittenWholeBlock(const QString &caption, const QStringList &notTaken = {});
    // The memory may hold a piece of a frame: the one message at the end of the transfer names it.
    static void announceMemoryPiece(const ClearedMemory &memory);
    // What one pass of a memory's entries left: a frame of ours taken as an extra entry, the entries
    // the indicator did not take as sent, and whether a declaration among them went without its
    // acknowledgement (the regain's frames may have gone into that entry).
    struct EntriesPass {
        bool extra = false;
        QStringList missing;
        bool unacknowledged = false;
        bool whole() const { return !extra && missing.isEmpty(); }
        // What two passes left between them.
        EntriesPass with(const EntriesPass &later) const
        {
            return {extra || later.extra, missing + later.missing, unacknowledged || later.unacknowledged};
        }
    };
    // A pass left pieces in the memory that may be frames of ours, and the line was lost before the
    // memory could be written whole again: its block and the lost line's message name it.
    void namePiecesOnLostLine(const ClearedMemory &memory, const EntriesPass &pass);
    // The pass of the memory's entries since the last call; forgets it.
    EntriesPass takeEntriesPass(const QString &memoryId);
    // The blocks (and the one message, for a piece of a frame) of a memory a pass left not whole;
    // writtenAgain: the pass was the memory's second, whole write.
    void nameUnwholeMemory(const ClearedMemory &memory, const EntriesPass &pass, bool writtenAgain);
    // UpdateFreeMemory with the four values as cut from the images (a Null part counts 0); the free
    // bytes, or Null.
    QVariant shareMemory(int kind, QVariant a, QVariant b, QVariant c, QVariant d);
    // A part of an image in the value array: Null when the element is Null.
    QVariant imageField(int column, int from, int count) const;

    // A phase of a transfer: its status text, a progress bar from 0 to the maximum.
    void beginPhase(const QString &status, int maximum);
    // One write of a record (data type DtNone, no control to mark); the answer.
    QVariant writeRecord(const QString &addressId, const QVariant &value, const QString &caption,
                         double timeout);

    void writeFromToolbar() override;

private:
    bool m_ownWrite = false;
    QSet<QString> m_extraEntries;
    QSet<QString> m_failedClears;
    // The memories whose clear went out in the running write and whose entries have not all followed
    // (memory -> caption).
    QMap<QString, QString> m_clearedUnwritten;
    // The memories written from the page's image, by the answer the image was read from: what a
    // withdrawal of that answer means for the indicator and for the page.
    struct WrittenFrom {
        int column = -1;
        QString memoryId;
        QString caption;
        // The page still shows what the write went out from (no load or read since).
        bool onPage = true;
        // A clear or a delete of the write may have taken entries out of the memory.
        bool emptied = false;
        bool withdrawn = false;
        bool named = false;
    };
    std::map<quint64, WrittenFrom> m_writtenFrom;
    // The memories whose write began in the running write: a rewrite of one sends the same image.
    std::set<int> m_writesBegun;
    WrittenFrom *writtenFromOnPage(int column);
    // The memory is named as perhaps having lost entries, once.
    void nameLostEntries(WrittenFrom &written);
    // The page's own write (with its read-back) runs: a memory is named at its end, when what every
    // clear did is known.
    bool m_writing = false;
    // The memories whose image held entries as the write left them, while its read-back runs (what
    // that read takes replaces the image's entries before it is proven).
    std::set<int> m_entriesLeftByWrite;
    // Per memory, the entries of the running pass the indicator did not take as sent, and whether a
    // declaration among them went without its acknowledgement.
    QMap<QString, QStringList> m_missingEntries;
    QSet<QString> m_unacknowledgedDeclarations;
};

} // namespace sv
