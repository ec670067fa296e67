// The command blocks page's load, read and write: the two images into the tables, the plain write
// (every block in the indicator deleted, every page block written), the sealed write under a closed
// seal (capacity report, only unsealed blocks deleted, sealed blocks through the sealed address,
// refusals onto the conflict picture), Next and Back of that picture, and the read-back that ends a
// write with the write's protocol kept.
#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/ParameterAccess.h"
#include "core/link/ProtocolPause.h"
#include "core/link/TakenValues.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/common/PageAction.h"
#include "pages/variables_blocks/frmMakros.h"
#include "ui/ControlMarks.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>

#include <algorithm>

namespace sv {

using namespace images;

namespace {

constexpr int kQuintor = 3;
const QString kRefused = QStringLiteral("<KS?>");
const QString kWriteCaption = QStringLiteral("Befehlsblock schreiben");
const QString kCopiesCaption = QStringLiteral("Befehlsblöcke-Copy");

std::optional<int> flagNumber(const QString &flag)
{
    bool ok = false;
    const int n = flag.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The indicator's block of the same name, all six characters compared.
const BlockRow *sameName(const BlockTable &table, const QString &name)
{
    for (const BlockRow &row : table)
        if (row.name == name)
            return &row;
    return nullptr;
}

// Which of the page's entries kept as read the indicator holds as they are: one for one, by name and
// content.
std::vector<bool> heldAsTheyAre(const BlockTable &page, const BlockTable &device)
{
    std::vector<bool> held(page.size(), false);
    std::vector<bool> matched(device.size(), false);
    for (size_t i = 0; i < page.size(); ++i) {
        if (!page[i].asRead)
            continue;
        for (size_t j = 0; j < device.size(); ++j) {
            if (!matched[j] && device[j].name == page[i].name && device[j].content == page[i].content) {
                held[i] = matched[j] = true;
                break;
            }
        }
    }
    return held;
}

QString lines(std::initializer_list<QString> texts)
{
    QString text;
    for (const QString &t : texts)
        text += t + QStringLiteral("\r\n");
    return text;
}

} // namespace

void frmMakros::ResetControls(int foreColor)
{
    AreaPage::ResetControls(foreColor);
    // The seal notice is a warning, red whatever the reset does to the other captions.
    setForeColor(m_lblVersiegelung, link::ColorRed);
    for (MiddleDotEdit *edit : findChildren<MiddleDotEdit *>()) {
        edit->setText(QString());
        setForeColor(edit, foreColor);
    }
    m_list->setRecords({});
    m_lstMakroK->clear();
    m_copies.clear();
    m_deviceBlocks.clear();
    m_deviceCopies.clear();
    m_conflict = false;
    m_shownRow = -1;
}

bool frmMakros::takeImage(int column, const QString &image, const QString &caption, bool loaded)
{
    const bool blocksColumn = column == 5;
    const BlockParse parse = parseBlockImage(image, !blocksColumn);
    // Blocks or copies are known only when taken apart whole: a part of them, written or judged as
    // the whole, would delete or replace the indicator's others.
    if (!parse.complete) {
        appendProtocol(malformedImageBlock(caption, parse.rest));
        markUnknown(column, Unknown::Unparsable, loaded);
        return false;
    }
    showImage(column, parse.rows);
    return true;
}

void frmMakros::showImage(int column, const BlockTable &rows)
{
    if (column == 5) {
        std::vector<QStringList> records;
        for (const BlockRow &r : rows)
            records.push_back(recordOf(r));
        m_list->setRecords(std::move(records));
    } else {
        m_copies = rows;
    }
}

void frmMakros::showColumn(int column, const QVariant &value)
{
    if (column != 5 && column != 6) {
        AreaPage::showColumn(column, value);
        return;
    }
    const bool copies = column == 6;
    showImage(column,
              link::isNullValue(value) ? BlockTable{} : parseBlockImage(value.toString(), copies).rows);
    ShowCurrentBlock(0);
}

QString frmMakros::paramCaption(const ParamDefinition &param) const
{
    if (param.column == 5)
        return firstTabCaption();
    return param.column == 6 ? kCopiesCaption : AreaPage::paramCaption(param);
}

void frmMakros::loadColumn(int column, const QVariant &stored)
{
    if (column != 5 && column != 6) {
        AreaPage::loadColumn(column, stored);
        return;
    }
    keepLoaded(column, stored);
    const bool blocksColumn = column == 5;
    // A Quintor keeps no copies of sealed blocks: its read leaves them empty on purpose, so they are
    // no parameter a load could find missing or out of its limits. What the configuration holds is
    // taken apart whole all the same: an edit rebuilds the image from those copies, never from an
    // empty table over a stored image, and an image out of form stays unknown, as stored.
    if (!blocksColumn && state().gintIndicatorID == kQuintor) {
        if (!link::isNullValue(stored))
            takeImage(column, stored.toString(), kCopiesCaption, true);
        return;
    }
    const QString caption = blocksColumn ? uiText(1260) : kCopiesCaption;
    const QVariant checked =
        access(link::OpLoadCheck, blocksColumn ? QStringLiteral("48") : QStringLiteral("113"), stored,
               caption, nullptr, 2.0, link::DtNone);
    const bool sealProtected = state().gblnAdrEichsiegelschutz;
    if (!link::isNullValue(checked))
        takeImage(column, checked.toString(), caption, true);
    if (blocksColumn && sealProtected) {
        for (QWidget *w : {static_cast<QWidget *>(m_txtMakroName), static_cast<QWidget *>(m_txtMakroDaten),
                           static_cast<QWidget *>(m_lstMakroName)})
            markSealProtected(w);
        mblnSealData = true;
    }
}

void frmMakros::afterLoad(bool rowFound)
{
    if (rowFound)
        ShowCurrentBlock(0);
}

QVariant frmMakros::readBlocks(const QString &addressId, QWidget *mark, bool decides)
{
    const QVariant answer =
        decides ? readProven(addressId, firstTabCaption(), mark, 5.0, link::DtNone)
                : access(link::OpRead, addressId, QVariant(), firstTabCaption(), mark, 5.0, link::DtNone);
    StepProgress();
    return link::isNullValue(answer) ? QVariant() : QVariant(storedFromAnswer(answer.toString()));
}

std::optional<BlockTable> frmMakros::readDeviceBlocks()
{
    const QVariant stored = readBlocks(QStringLiteral("48"), m_fraMakroEdit, true);
    if (link::isNullValue(stored))
        return std::nullopt;
    const BlockParse parse = parseBlockImage(stored.toString(), false);
    if (!parse.complete) {
        appendProtocol(malformedImageBlock(firstTabCaption(), parse.rest));
        return std::nullopt;
    }
    return parse.rows;
}

ImagePage::ClearedMemory frmMakros::blocksMemory() const
{
    const auto entriesIn = [](const QString &answer) -> std::optional<int> {
        const BlockParse parse = parseBlockImage(storedFromAnswer(answer), false);
        return parse.complete ? std::optional<int>(int(parse.rows.size())) : std::nullopt;
    };
    return {QStringLiteral("48"), QStringLiteral("49"), entriesIn, firstTabCaption(), 5};
}

void frmMakros::readStep(const TransferStep &step)
{
    const bool blocksStep = step.addressId == QLatin1String("48");
    if (!blocksStep && step.addressId != QLatin1String("113")) {
        AreaPage::readStep(step);
        return;
    }
    if (blocksStep) {
        showEditorPicture();
    } else {
        uiHost().setProgressRange(0, 4);
        StepProgress();
    }
    const int column = blocksStep ? 5 : 6;
    const QVariant stored = readBlocks(step.addressId, blocksStep ? m_fraMakroEdit : m_fraPC);
    if (link::isNullValue(stored)) {
        markUnknown(column, state().gblnLineLost ? Unknown::LineLost : Unknown::NotRead);
        return;
    }
    storeColumn(column, stored);
    takeImage(column, stored.toString(), blocksStep ? firstTabCaption() : kCopiesCaption, false);
}

void frmMakros::dropWithdrawnValue(const TransferStep &step)
{
    AreaPage::dropWithdrawnValue(step);
    // The blocks parsed from the withdrawn image go with it, and so does what the editor showed of
    // them (a block, its sealed copy and the seal notice).
    if (step.addressId == QLatin1String("48"))
        markUnknown(5, Unknown::Withdrawn);
    else if (step.addressId == QLatin1String("113"))
        markUnknown(6, Unknown::Withdrawn);
}

bool frmMakros::imageHoldsEntries(int column) const
{
    return column == 5 && m_list->count() > 0;
}

bool frmMakros::appendsEntries(const QString &addressId) const
{
    return addressId == QLatin1String("48") || addressId == QLatin1String("48_S");
}

void frmMakros::afterRead()
{
    ShowCurrentBlock(0);
}

// ------------------------------------------------------------------ write

void frmMakros::writeBlocks()
{
    if (state().gblnSealClosed && state().gintIndicatorID == kQuintor) {
        finishWrite(false); // nothing is transferred; the update command goes all the same
        return;
    }
    // Blocks the page does not know (their read failed or was withdrawn) are neither deleted nor
    // written: the indicator keeps its own.
    if (!knows(5)) {
        appendProtocol(notReadBlock(firstTabCaption(), 5));
        return;
    }
    const bool readBack = state().gblnSealClosed ? sealedRegime() : plainRegime();
    // Without a lost line every block of the page went out after the deletes, or its own block names
    // what the indicator made of it.
    if (!state().gblnLineLost)
        memoryWritten(QStringLiteral("48"));
    if (readBack)
        finishWrite(true);
}

bool frmMakros::deleteFromIndicator(bool sealedOnlyKept)
{
    // An answer owed to no frame may have taken back the read the page's blocks came from since the
    // write began (under a closed seal, in the read of the sealed copies): blocks the page does not
    // know are never written in place of the indicator's.
    if (!knows(5)) {
        appendProtocol(notReadBlock(firstTabCaption(), 5));
        return false;
    }
    // The indicator's blocks unknown, nothing is deleted or written (its read says why; an answer
    // that does not parse whole says it here).
    memoryWriteBegins(blocksMemory());
    const auto device = readDeviceBlocks();
    if (!device)
        return false;
    m_deviceBlocks = *device;
    // The read the page's blocks came from was taken back meanwhile (in the read just now): what the
    // indicator holds is not replaced by what no longer counts.
    if (!knows(5)) {
        appendProtocol(notReadBlock(firstTabCaption(), 5));
        return false;
    }
    // An entry the page keeps as the indicator gave it (no name or no content) stays where the
    // indicator holds it: nothing else could bring it back as it was. A delete by its name could
    // take it in place of another block of that name, so those stay too.
    const BlockTable page = blocks();
    m_heldAsRead = heldAsTheyAre(page, m_deviceBlocks);
    QStringList keptNames;
    for (size_t i = 0; i < page.size(); ++i)
        if (m_heldAsRead[i])
            keptNames << page[i].name;
    // From the first delete on, the indicator may hold none or only part of the page's blocks until
    // all of them have followed.
    memoryOpened(blocksMemory());
    uiHost().setStatusText(uiText(4260));
    uiHost().setProgressRange(0, std::max<int>(0, int(m_deviceBlocks.size()) - 1));
    uiHost().setProgressValue(0);
    for (const BlockRow &row : m_deviceBlocks) {
        if (state().gblnLineLost)
            return false;
        StepProgress();
        // Under a closed seal the sealed blocks stay; a flag that is no number counts as sealed.
        const bool keep =
            (sealedOnlyKept && flagNumber(row.flag).value_or(1) != 0) || keptNames.contains(row.name);
        if (!keep && deleteValue(row).size() > 5) {
            if (!entriesGoOn(blocksMemory()))
                return false;
            memoryEmptying(blocksMemory());
            writeRecord(QStringLiteral("49"), deleteValue(row), QStringLiteral("Befehlsblock löschen"), 15.0);
        }
    }
    return true;
}

bool frmMakros::sendsBlock(int row, const BlockRow &block) const
{
    // A block the user left without name or content goes nowhere; an entry kept as read goes as it
    // was read where the indicator no longer holds it (a loaded configuration's).
    if (!incompleteBlock(block))
        return true;
    return block.asRead && (size_t(row) >= m_heldAsRead.size() || !m_heldAsRead[size_t(row)]);
}

QString frmMakros::entryName(const BlockRow &block)
{
    const QString bare = bareName(block.name);
    return bare.isEmpty() ? textFor(QStringLiteral("ohne Namen"), QStringLiteral("without a name")) : bare;
}

frmMakros::PassEnd frmMakros::passesWhole(const std::function<bool(bool again)> &pass)
{
    const QString memoryId = QStringLiteral("48");
    takeEntriesPass(memoryId);
    const bool sent = pass(false);
    const EntriesPass first = takeEntriesPass(memoryId);
    if (state().gblnLineLost) {
        // The lost line's block and message name the blocks.
        namePiecesOnLostLine(blocksMemory(), first);
        return PassEnd::Stopped;
    }
    if (!sent)
        return PassEnd::Stopped;
    // Every block taken as sent: the indicator holds the page's blocks.
    if (first.whole())
        return PassEnd::Whole;
    // The indicator took a frame of ours for a block (an extra block it keeps), or did not take a
    // block as sent (a refused or unanswered declaration or value; a declaration's wrong answer may
    // have let the regain's frames into it): its blocks are deleted by name and the page's written
    // again, once.
    const bool rewritten = pass(true);
    const EntriesPass again = takeEntriesPass(memoryId);
    if (state().gblnLineLost) {
        namePiecesOnLostLine(blocksMemory(), first.with(again));
        return PassEnd::Stopped;
    }
    if (rewritten && again.whole()) {
        appendProtocol(rewrittenWholeBlock(firstTabCaption(), first.missing));
        return PassEnd::Whole;
    }
    nameUnwholeMemory(blocksMemory(), rewritten ? again : first, rewritten);
    return rewritten ? PassEnd::LeftUnwhole : PassEnd::Stopped;
}

bool frmMakros::plainRegime()
{
    const PassEnd end = passesWhole([this](bool) { return deleteFromIndicator(false) && sendPlainBlocks(); });
    if (end == PassEnd::LeftUnwhole) {
        // As after a sealed write: the page keeps its blocks, a block a frame made is named.
        finishWrite(false);
        nameFramePieces(blocks(), false);
    }
    return end == PassEnd::Whole;
}

bool frmMakros::sendPlainBlocks()
{
    const BlockTable page = blocks();
    uiHost().setProgressRange(0, int(page.size()));
    uiHost().setProgressValue(0);
    uiHost().setStatusText(uiText(120));
    for (int i = 0; i < int(page.size()); ++i) {
        if (state().gblnLineLost)
            return false;
        m_list->select(i);
        ShowCurrentBlock(0);
        StepProgress();
        const BlockRow &block = page[size_t(i)];
        if (sendsBlock(i, block))
            writeEntry(blocksMemory(), blockValue(block), kWriteCaption, entryName(block), 25.0);
    }
    return true;
}

bool frmMakros::sealedRegime()
{
    m_conflict = false;
    uiHost().setProgressRange(0, 4);
    StepProgress();
    const QVariant copies = readBlocks(QStringLiteral("113"), m_fraPC, true);
    if (link::isNullValue(copies))
        return false;
    // Copies that do not parse whole cannot be reckoned with: nothing is deleted or written, and the
    // page does not know its copies any more than the indicator's.
    const BlockParse copiesParse = parseBlockImage(copies.toString(), true);
    if (!copiesParse.complete) {
        appendProtocol(malformedImageBlock(kCopiesCaption, copiesParse.rest));
        markUnknown(6, Unknown::Unparsable);
        return false;
    }
    // The page's copies are the indicator's from here on: the image and the table it is rebuilt from
    // (an edit, the conflict picture) hold what the write read, never an older or empty table.
    storeColumn(6, copies);
    showImage(6, copiesParse.rows);
    m_deviceCopies = copiesParse.rows;

    const CapacityReport report = capacityReport(blocks(), m_deviceCopies);
    if (m_list->count() + report.extraCopies > kMaxBlocks) {
        uiHost().messageBox(report.text, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }

    const BlockTable page = blocks();
    m_lstMakroK->clear();
    m_txtMakroDatenK->setText(QString());
    m_txtMakroDatenG->setText(QString());
    std::vector<BlockAnswer> answers(page.size(), BlockAnswer::NotSent);
    bool wrote = false;
    const PassEnd end = passesWhole([&](bool again) {
        if (!deleteFromIndicator(true))
            return false;
        wrote = true;
        return sendSealedBlocks(page, answers, again);
    });
    if (!wrote || state().gblnLineLost)
        return false;
    nameKeptBlocks(page, answers);
    // A sealed block stays in the indicator whatever is written: one a frame of ours made through the
    // sealed address cannot be written away, and is named.
    const bool framePiece = takeExtraEntry(QStringLiteral("48_S"));
    if (framePiece)
        appendProtocol(extraEntryBlock(firstTabCaption()));
    if (m_conflict) {
        showConflictPicture();
        m_lstMakroK->setCurrentRow(0);
        ShowCurrentBlock(1);
        // The conflict picture stays in front: no B14, no read-back, no return to the earlier tab.
        returnToTab(-1);
        return false;
    }
    if (end == PassEnd::Whole && !framePiece)
        return true;
    if (end != PassEnd::Stopped) {
        // The read-back would put a block a frame made in the page in place of the user's, or take
        // the user's blocks the indicator lacks from the page: the page keeps its blocks, and the
        // indicator's that are none of them are named.
        finishWrite(false);
        nameFramePieces(page, true);
    }
    return false;
}

bool frmMakros::sendSealedBlocks(const BlockTable &page, std::vector<BlockAnswer> &answers, bool again)
{
    uiHost().setProgressRange(0, std::max<int>(0, int(page.size()) - 1));
    uiHost().setProgressValue(0);
    uiHost().setStatusText(uiText(120));
    for (int i = 0; i < int(page.size()); ++i) {
        if (state().gblnLineLost)
            return false;
        const BlockRow &row = page[size_t(i)];
        const BlockRow *device = sameName(m_deviceBlocks, row.name);
        const bool sealed = device && flagNumber(device->flag).value_or(0) > 0;
        // Written again, only the blocks the deletes took: a sealed one stays in the indicator as the
        // first pass left it, and a refused one waits on the conflict picture.
        if (again && (sealed || answers[size_t(i)] == BlockAnswer::Refused))
            continue;
        m_list->select(i);
        ShowCurrentBlock(0);
        m_txtMakroName->repaint();
        link::textEntryPause(); // the indicator judges a sealed block's change: give it a moment
        StepProgress();
        if (!sendsBlock(i, row))
            continue;
        const QVariant answer = writeRecord(sealed ? QStringLiteral("48_S") : QStringLiteral("48"),
                                            blockValue(row), kWriteCaption, 25.0);
        answers[size_t(i)] = blockAnswer(answer);
        const bool refused = answer.toString() == kRefused;
        // A block outside the seal's judgement is an entry like any written after the deletes: one the
        // indicator did not take as sent (its declaration refused or unanswered, its value unanswered)
        // is no written block, and the memory is written again whole or named, as with the seal open.
        if (!sealed && !refused) {
            judgeEntry(QStringLiteral("48"), answer, entryName(row));
            continue;
        }
        // A sealed write stands only on an explicit acknowledgement (mended: silence passed).
        if (!refused && answer.toString() == QLatin1String("<KS>"))
            continue;
        m_conflict = true;
        // Mended: a refused block without a row of its name in the indicator was dropped silently.
        addConflict(i);
        if (sealed)
            reportUnconfirmed(row, answer);
        if (refused) {
            uiHost().messageBox(
                lines({QStringLiteral("Achtung!"), QString(),
                       QStringLiteral("Versiegelte Befehlsblöcke können im Auswertegerät nur eingeschränkt"),
                       QStringLiteral("geändert werden."),
                       QStringLiteral(
                           "Das Auswertegerät prüft die Änderungen bei versiegelten Befehlsblöcken."),
                       QString(),
                       QStringLiteral("Die Änderungen für folgenden Befehlsblock wurden abgelehnt:"),
                       QStringLiteral("  - Befehlsblock:  ") + (device ? device->name : row.name)}),
                MsgButtons::Ok, MsgIcon::Information);
        }
    }
    return true;
}

void frmMakros::nameFramePieces(const BlockTable &page, bool sealedOnlyKept)
{
    // The blocks the write left in the indicator (the sealed ones under a closed seal).
    BlockTable kept;
    for (const BlockRow &row : m_deviceBlocks)
        if (sealedOnlyKept && flagNumber(row.flag).value_or(1) != 0)
            kept.push_back(row);
    const auto device = readDeviceBlocks();
    if (!device)
        return;
    m_deviceBlocks = *device;
    // A block of a name that neither the page wrote nor the write left there.
    for (const BlockRow &row : m_deviceBlocks) {
        if (sameName(page, row.name) || sameName(kept, row.name))
            continue;
        appendProtocol(ownProtocolBlock(
            QStringLiteral("Parameter-lesen"), row.name, row.content,
            textFor(QStringLiteral("Dieser Befehlsblock im Gerät hält ein Stück eines Telegramms; er wurde "
                                   "nicht als Befehlsblock der Seite übernommen. Die Seite behält ihre "
                                   "Befehlsblöcke: schreiben Sie sie noch einmal."),
                    QStringLiteral("This command block in the indicator holds a piece of a frame; it was not "
                                   "taken as a block of the page. The page keeps its blocks: write them "
                                   "again."))));
    }
}

void frmMakros::reportUnconfirmed(const BlockRow &row, const QVariant &answer)
{
    // The sealed address reports no refusal of its own: the page does, so no write-all passes over it,
    // and its block counts as a failed call's like any other (whatever watches the failures hears it).
    const bool refused = answer.toString() == kRefused;
    link::noteFailed(QStringLiteral("48_S"), refused ? link::StValueNak : link::StNullValue);
    appendProtocol(ownProtocolBlock(
        kWriteCaption, bareName(row.name),
        link::isNullValue(answer) || answer.toString().isEmpty() ? QStringLiteral("Null") : answer.toString(),
        QStringLiteral("Die Änderung des versiegelten Befehlsblocks wurde nicht "
                       "bestätigt.")));
}

frmMakros::BlockAnswer frmMakros::blockAnswer(const QVariant &answer)
{
    if (answer.toString() == QLatin1String("<KS>"))
        return BlockAnswer::Taken;
    return answer.toString() == kRefused ? BlockAnswer::Refused : BlockAnswer::Unconfirmed;
}

void frmMakros::nameKeptBlocks(const BlockTable &page, const std::vector<BlockAnswer> &answers)
{
    QStringList named;
    for (const BlockRow &row : page) {
        const QString bare = bareName(row.name);
        if (bare.isEmpty() || incompleteBlock(row) || named.contains(bare))
            continue;
        named << bare;
        // The writes of the name in their order: each one taken replaced the block before it.
        int kept = kIndicatorsOwn;
        for (int i = 0; i < int(page.size()); ++i) {
            if (bareName(page[size_t(i)].name) != bare)
                continue;
            if (answers[size_t(i)] == BlockAnswer::Taken)
                kept = i;
            else if (answers[size_t(i)] == BlockAnswer::Unconfirmed)
                kept = kKeptUnknown;
        }
        nameKeptBlock(page, bare, kept);
    }
}

void frmMakros::nameKeptBlock(const BlockTable &page, const QString &bare, int kept)
{
    int sameName = 0;
    for (const BlockRow &row : page)
        if (!incompleteBlock(row) && bareName(row.name) == bare)
            ++sameName;
    if (sameName < 2)
        return;
    const QString held =
        textFor(QStringLiteral("Die Seite hält %1 Befehlsblöcke dieses Namens; das Gerät hält "
                               "je Name nur einen.")
                    .arg(sameName),
                QStringLiteral("The page holds %1 command blocks of this name; the indicator "
                               "keeps one of a name.")
                    .arg(sameName));
    QString value;
    QString which;
    if (kept >= 0) {
        value = page[size_t(kept)].content;
        which = textFor(
            QStringLiteral("Es hält den %1. Befehlsblock der Liste; die anderen dieses Namens hält "
                           "es nicht.")
                .arg(kept + 1),
            QStringLiteral("It keeps block %1 of the list, none of the others of this name.").arg(kept + 1));
    } else if (kept == kKeptUnknown) {
        which =
            textFor(QStringLiteral("Welchen es hält, hat es nicht bestätigt: lesen Sie die Befehlsblöcke."),
                    QStringLiteral("It did not confirm which one it keeps: read the command blocks."));
    } else {
        const auto own = std::find_if(m_deviceBlocks.begin(), m_deviceBlocks.end(),
                                      [&bare](const BlockRow &row) { return bareName(row.name) == bare; });
        if (own != m_deviceBlocks.end()) {
            value = own->content;
            which = textFor(QStringLiteral("Es hat keinen davon angenommen und hält seinen eigenen."),
                            QStringLiteral("It took none of them and keeps its own."));
        } else {
            which = textFor(QStringLiteral("Es hat keinen davon angenommen und hält keinen dieses Namens."),
                            QStringLiteral("It took none of them and keeps none of this name."));
        }
    }
    appendProtocol(ownProtocolBlock(kWriteCaption, bare, value, held + QLatin1Char(' ') + which));
}

void frmMakros::finishWrite(bool readBack)
{
    uiHost().setProgressRange(0, 2);
    uiHost().setProgressValue(0);
    StepProgress();
    access(link::OpCommand, QStringLiteral("B14"), QVariant(), QStringLiteral("Befehlsblöcke_Aktualisieren"),
           nullptr, 2.0, link::DtNone);
    StepProgress();
    if (readBack)
        this->readBack();
}

void frmMakros::onNext()
{
    // Offline too: every exchange then fails at once, the protocol names each failure and the
    // conflicts stay (no block stands without the indicator's acknowledgement).
    runPageAction([this] { sendConflictsAgain(); }, LineRule::AnyLine);
}

void frmMakros::sendConflictsAgain()
{
    uiHost().setBusyCursor(true);
    uiHost().setStatusText(uiText(120));
    uiHost().setProgressRange(0, m_lstMakroK->count() + 2);
    uiHost().setProgressValue(0);
    uiHost().setProgressVisible(true);
    m_conflict = false;
    // Mended: names padded with NULs never matched the page's names.
    if (const auto device = readDeviceBlocks())
        m_deviceBlocks = *device;
    m_lstMakroK->setCurrentRow(0);
    ShowCurrentBlock(1);
    // Each entry sends the row it stands for, whatever other row bears the same name.
    std::vector<int> rows;
    for (int i = 0; i < m_lstMakroK->count(); ++i)
        rows.push_back(conflictRow(m_lstMakroK->item(i)));
    std::vector<bool> accepted(rows.size(), false);
    bool refusedAny = false;
    for (int i = 0; i < int(rows.size()); ++i) {
        const int row = rows[size_t(i)];
        if (row >= 0) {
            StepProgress();
            const BlockTable page = blocks();
            const BlockRow &block = page[size_t(row)];
            const QVariant answer =
                writeRecord(QStringLiteral("48_S"), blockValue(block), kWriteCaption, 25.0);
            const BlockAnswer taken = blockAnswer(answer);
            // The indicator now keeps this block of its name, or it is not known which it keeps.
            if (taken != BlockAnswer::Refused)
                nameKeptBlock(page, bareName(block.name), taken == BlockAnswer::Taken ? row : kKeptUnknown);
            if (taken == BlockAnswer::Taken) {
                accepted[size_t(i)] = true;
            } else {
                refusedAny = m_conflict = true;
                reportUnconfirmed(block, answer);
                const BlockRow *device = sameName(m_deviceBlocks, block.name);
                if (answer.toString() == kRefused && device) {
                    uiHost().messageBox(
                        lines(
                            {QStringLiteral(
                                 "Achtung! Unzulässigen Änderungen des Versiegelte-Befehlsblocks."),
                             QStringLiteral("  - Name:  ") + device->name,
                             QStringLiteral("  - Inhalt: ") + device->content,
                             QStringLiteral("Der neue Befehlsblock wurde abgelehnt."), QString(),
                             QStringLiteral("Versiegelte Befehlsblöcke können im Auswertegerät nur "
                                            "eingeschränkt geändert werden."),
                             QStringLiteral("Nach der Übertragung erfolgt im Auswertegerät eine Überprüfung "
                                            "des Befehlsblocks.")}),
                        MsgButtons::Ok, MsgIcon::Information);
                }
            }
        }
        if (i + 1 < m_lstMakroK->count()) {
            m_lstMakroK->setCurrentRow(i + 1);
            ShowCurrentBlock(1);
        }
    }
    if (!refusedAny) {
        m_lstMakroK->clear();
        showEditorPicture();
        m_list->select(0);
        readBack();
    } else {
        for (int i = int(accepted.size()) - 1; i >= 0; --i)
            if (accepted[size_t(i)])
                delete m_lstMakroK->takeItem(i);
        m_lstMakroK->setCurrentRow(0);
        ShowCurrentBlock(1);
    }
    if (takeExtraEntry(QStringLiteral("48_S")))
        appendProtocol(extraEntryBlock(firstTabCaption()));
    StepProgress();
    access(link::OpCommand, QStringLiteral("B14"), QVariant(), QStringLiteral("Befehlsblöcke_Aktualisieren"),
           nullptr, 2.0, link::DtNone);
    StepProgress();
    uiHost().setProgressVisible(false);
    uiHost().setStatusText(QStringLiteral("Status:"));
    uiHost().setBusyCursor(false);
}

} // namespace sv
