// The command blocks page: up to ten named blocks of indicator commands, edited one at a time, some
// sealed under the verification seal (the page shows the sealed copy beneath), and the conflict
// picture that takes the blocks whose change the indicator refused under a closed seal. The blocks
// and their sealed copies travel as two memory images (elements 5 and 6); the editor's limit and the
// New button follow the free memory.
#pragma once

#include "core/MemoryBudget.h"
#include "core/images/CommandBlockImage.h"
#include "pages/common/ImagePage.h"
#include "pages/common/RecordListEditor.h"

#include <functional>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace sv {

class MiddleDotEdit;

class frmMakros : public ImagePage, public CommandBlockEditor {
    Q_OBJECT
public:
    explicit frmMakros(QWidget *parent = nullptr);
    ~frmMakros() override;

    // Mode 0: the selected block into the editor; mode 1: the selected conflict into the conflict
    // picture.
    void ShowCurrentBlock(int mode);
    // Both images from the tables, then the page's share of the memory.
    void Validate_Bereich();

    images::BlockTable blocks() const;
    const images::BlockTable &sealedCopies() const { return m_copies; }
    bool inConflict() const { return m_conflict; }

    // CommandBlockEditor: what the memory budget limits.
    bool isActiveWindow() const override { return isActivePage(); }
    int editorTextLength() const override;
    void setEditorMaxLength(int length) override;
    int blockNameCount() const override;
    void setNewBlockEnabled(bool enabled) override;

protected:
    void preparePage() override;
    void ResetControls(int foreColor) override;
    void loadColumn(int column, const QVariant &stored) override;
    void afterLoad(bool rowFound) override;
    void readStep(const TransferStep &step) override;
    void dropWithdrawnValue(const TransferStep &step) override;
    void showColumn(int column, const QVariant &value) override;
    QString paramCaption(const ParamDefinition &param) const override;
    void afterRead() override;
    bool needsSealNotice() const override { return mblnSealData; }
    void reportMemoryShare() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static PageDefinition makeDefinition();
    void buildPictures();
    void wireEditing();

    // A row of the page's blocks and the list's record of it (flag, name, content, kept as read).
    static images::BlockRow rowOf(const QStringList &record);
    static QStringList recordOf(const images::BlockRow &row);
    // The block the editor shows lacks its name or content and is the user's to complete (not one
    // kept as the indicator gave it).
    bool shownIncomplete() const;

    void showEditorPicture();
    void showConflictPicture();
    // The row of the page's blocks a conflict entry stands for (the row the indicator refused, whatever
    // other row bears its name); -1 when that block is no longer on the page.
    int conflictRow(const QListWidgetItem *entry) const;
    void addConflict(int row);
    // Keeps the conflict entries on their rows when a row of the page's blocks is deleted.
    void followDeletedRow(int removed);
    // Takes a read or loaded image of the blocks (column 5) or the sealed copies (6) apart into the
    // list or the copies; false (with its block, the column unknown) when it does not parse whole. A
    // loaded image stays in its column as stored.
    bool takeImage(int column, const QString &image, const QString &caption, bool loaded);
    void showImage(int column, const images::BlockTable &rows);
    // Reads a block image (48 or 113). decides: the write decides on it (which blocks to delete, what
    // to name), so the line proves its step before it is used.
    QVariant readBlocks(const QString &addressId, QWidget *mark, bool decides = false);
    // The indicator's blocks as a write decides on them: read, proven and taken apart whole;
    // nothing (with its block) otherwise.
    std::optional<images::BlockTable> readDeviceBlocks();
    // The indicator's blocks as a memory the write empties (by deletes) and fills again.
    ClearedMemory blocksMemory() const;
    QString firstTabCaption() const;

    void onNameListClicked(int row);
    void onNew();
    void onDelete();
    void onNameEdited();
    void onEditorEdited();
    void onConflictEdited();
    void showDeviceBlock(bool current);

    void writeBlocks();
    bool appendsEntries(const QString &addressId) const override;
    // What the indicator made of one block write.
    enum class BlockAnswer { NotSent, Taken, Refused, Unconfirmed };
    static BlockAnswer blockAnswer(const QVariant &answer);
    // How the passes of a write ended: the indicator holds the page's blocks (the read-back
    // follows); stopped (the line lost, the indicator's blocks not known); written again whole and
    // still not whole (named: the page keeps its blocks).
    enum class PassEnd { Whole, Stopped, LeftUnwhole };
    // A pass of deletes and writes (again: the second), and once more whole when the indicator did
    // not take every block as sent; the blocks name what it still lacks.
    PassEnd passesWhole(const std::function<bool(bool again)> &pass);
    bool imageHoldsEntries(int column) const override;
    bool sealedRegime();
    bool plainRegime();
    bool sendPlainBlocks();
    bool sendSealedBlocks(const images::BlockTable &page, std::vector<BlockAnswer> &answers, bool again);
    bool deleteFromIndicator(bool sealedOnlyKept);
    // Whether the write sends the page's block of this row.
    bool sendsBlock(int row, const images::BlockRow &block) const;
    // How a block names the entry in the write's blocks.
    static QString entryName(const images::BlockRow &block);
    void finishWrite(bool readBack);
    void onNext();
    void sendConflictsAgain();
    void onBack();
    void reportUnconfirmed(const images::BlockRow &row, const QVariant &answer);
    // The indicator keeps one block of a name: when the page holds several of a name, the protocol
    // says which of them the indicator keeps after the writes (answers per row of page).
    void nameKeptBlocks(const images::BlockTable &page, const std::vector<BlockAnswer> &answers);
    // kept: a row of page, kIndicatorsOwn (no write of the name was taken) or kKeptUnknown (a write
    // of the name may or may not have been taken).
    static constexpr int kIndicatorsOwn = -1;
    static constexpr int kKeptUnknown = -2;
    void nameKeptBlock(const images::BlockTable &page, const QString &bare, int kept);
    // After a write that left a frame of ours as a block in the indicator (instead of the read-back,
    // which would take it into the page in place of the user's block): names the indicator's blocks
    // that are neither the page's nor ones the write kept.
    void nameFramePieces(const images::BlockTable &page, bool sealedOnlyKept);

    RecordListEditor *m_list = nullptr; // mstrMakro and lstMakroName
    images::BlockTable m_copies;        // mstrCopyMakro
    images::BlockTable m_deviceBlocks;  // mstrMakroG
    images::BlockTable m_deviceCopies;  // mstrCopyMakroG
    // Per row of the page's blocks in the running write: an entry kept as read that the indicator
    // holds as it is (neither deleted nor written).
    std::vector<bool> m_heldAsRead;
    bool m_conflict = false; // mblnConflict
    int m_shownRow = -1;     // the block the editor shows

    QListWidget *m_lstMakroName = nullptr;
    QLineEdit *m_txtMakroName = nullptr;
    MiddleDotEdit *m_txtMakroDaten = nullptr;
    MiddleDotEdit *m_txtCopyMakro = nullptr;
    QPushButton *m_cmdNewMakro = nullptr;
    QPushButton *m_cmdDelete = nullptr;
    QLabel *m_lblCursorPosition = nullptr;
    QLabel *m_lblVersiegelung = nullptr;
    QGroupBox *m_fraMakroEdit = nullptr;
    QGroupBox *m_fraMakroCopy = nullptr;
    QGroupBox *m_fraPC = nullptr;
    QListWidget *m_lstMakroK = nullptr;
    MiddleDotEdit *m_txtMakroDatenK = nullptr;
    MiddleDotEdit *m_txtMakroDatenG = nullptr;
    QRadioButton *m_optAktuell = nullptr;
    QRadioButton *m_optBeiSchlissung = nullptr;
    int m_conflictPicture = 1;
};

void registerCommandBlocksPage();

} // namespace sv
