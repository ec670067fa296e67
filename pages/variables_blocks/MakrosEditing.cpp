// The command blocks page's editing: the selected block into the editor and its sealed copy beneath,
// the images rebuilt after every change, the name list with New and Delete, the conflict picture's
// display, and the tabs and toolbar that bring the editor or the conflict picture to the front.
#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "core/link/Validation.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/common/PageAction.h"
#include "pages/common/TabMap.h"
#include "pages/variables_blocks/frmMakros.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolBar>

namespace sv {

using namespace images;

namespace {

constexpr int kQuintor = 3;
constexpr int kEditorStart = 1800;
// Models 1, 2 and 4: past this many characters the block image takes no more.
constexpr int kImageLimit = 3000;

const BlockRow *firstNamed(const BlockTable &table, const QString &bare)
{
    for (const BlockRow &row : table)
        if (!bare.isEmpty() && bareName(row.name) == bare)
            return &row;
    return nullptr;
}

} // namespace

BlockRow frmMakros::rowOf(const QStringList &record)
{
    return {record.value(0), record.value(1), record.value(2), !record.value(3).isEmpty()};
}

QStringList frmMakros::recordOf(const BlockRow &row)
{
    return {row.flag, row.name, row.content, row.asRead ? QStringLiteral("1") : QString()};
}

bool frmMakros::shownIncomplete() const
{
    // An entry kept as the indicator gave it is no block the user left unfinished.
    if (m_shownRow >= 0 && m_shownRow < m_list->count() && rowOf(m_list->record(m_shownRow)).asRead)
        return false;
    return m_txtMakroName->text().isEmpty() || m_txtMakroDaten->text().isEmpty();
}

BlockTable frmMakros::blocks() const
{
    BlockTable table;
    for (const QStringList &r : m_list->records())
        table.push_back(rowOf(r));
    return table;
}

int frmMakros::conflictRow(const QListWidgetItem *entry) const
{
    if (!entry)
        return -1;
    bool ok = false;
    const int row = entry->data(Qt::UserRole).toInt(&ok);
    return ok && row >= 0 && row < m_list->count() ? row : -1;
}

void frmMakros::addConflict(int row)
{
    // The entry shows the block's name and stands for its row: two blocks may bear one name, and the
    // one the indicator refused is the one to show, edit and send again.
    auto *entry = new QListWidgetItem(bareName(m_list->record(row).value(1)));
    entry->setData(Qt::UserRole, row);
    m_lstMakroK->addItem(entry);
}

void frmMakros::followDeletedRow(int removed)
{
    // A deleted block's conflict goes with it (the indicator keeps its own block of that name); the
    // entries of the rows behind it move up with them.
    for (int i = m_lstMakroK->count() - 1; i >= 0; --i) {
        QListWidgetItem *entry = m_lstMakroK->item(i);
        const int row = entry->data(Qt::UserRole).toInt();
        if (row == removed)
            delete m_lstMakroK->takeItem(i);
        else if (row > removed)
            entry->setData(Qt::UserRole, row - 1);
    }
}

QString frmMakros::firstTabCaption() const
{
    return tbsBereich->tabText(0);
}

void frmMakros::wireEditing()
{
    connect(m_list, &RecordListEditor::userSelected, this, &frmMakros::onNameListClicked);
    connect(m_cmdNewMakro, &QPushButton::clicked, this, &frmMakros::onNew);
    connect(m_cmdDelete, &QPushButton::clicked, this, &frmMakros::onDelete);
    connect(m_txtMakroName, &QLineEdit::textEdited, this, &frmMakros::onNameEdited);
    connect(m_txtMakroDaten, &MiddleDotEdit::textEdited, this, &frmMakros::onEditorEdited);
    connect(m_txtMakroDaten, &MiddleDotEdit::caretReported, this, [this](int position) {
        m_lblCursorPosition->setText(QStringLiteral("Pos.: ") + QString::number(position));
    });
    m_txtMakroDaten->installEventFilter(this);
    connect(m_lstMakroK, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ShowCurrentBlock(1);
    });
    connect(m_txtMakroDatenK, &MiddleDotEdit::textEdited, this, &frmMakros::onConflictEdited);
    connect(m_optAktuell, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showDeviceBlock(true);
    });
    connect(m_optBeiSchlissung, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showDeviceBlock(false);
    });
    connect(findChild<QPushButton *>(QStringLiteral("cmdNext")), &QPushButton::clicked, this,
            &frmMakros::onNext);
    connect(findChild<QPushButton *>(QStringLiteral("cmdLast")), &QPushButton::clicked, this,
            &frmMakros::onBack);
    connect(tbsBereich, &QTabBar::tabBarClicked, this, [this](int tab) {
        tbsBereich->setCurrentIndex(tab);
        // While blocks are in conflict, the first tab shows them instead of the editor.
        if (tab == 0 && m_conflict)
            tabs().showPicture(m_conflictPicture);
    });
    // Every toolbar click brings the editor to the front first (the toolbar reports before the
    // frame acts on the key).
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this] {
        if (!state().gblnBusy && !link::BusyGate::isBusy())
            showEditorPicture();
    });
}

bool frmMakros::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtMakroDaten && event->type() == QEvent::FocusIn)
        reportMemoryShare();
    return ImagePage::eventFilter(watched, event);
}

void frmMakros::showEditorPicture()
{
    tabs().showPicture(0);
    tbsBereich->setTabText(0, uiText(1260));
}

void frmMakros::showConflictPicture()
{
    tbsBereich->setCurrentIndex(0);
    tabs().showPicture(m_conflictPicture);
    tbsBereich->setTabText(0, uiText(1330));
}

void frmMakros::ShowCurrentBlock(int mode)
{
    if (mode == 1) {
        const int row = conflictRow(m_lstMakroK->currentItem());
        m_txtMakroDatenK->setText(row >= 0 ? m_list->record(row).value(2) : QString());
        if (m_optAktuell->isChecked())
            showDeviceBlock(true);
        else if (!m_optBeiSchlissung->isChecked())
            m_optBeiSchlissung->setChecked(true); // shows the copy through its own handler
        else
            showDeviceBlock(false);
        Validate_Bereich();
        return;
    }
    m_txtMakroName->clear();
    m_txtMakroDaten->setText(QString());
    m_txtCopyMakro->setText(QString());
    m_lblVersiegelung->hide();
    const int count = m_list->count();
    m_cmdDelete->setEnabled(count >= 1);
    m_cmdNewMakro->setEnabled(count <= 9);
    if (count == 0) {
        m_txtMakroName->setEnabled(false);
        m_txtMakroDaten->setEnabled(false);
        m_shownRow = -1;
        return;
    }
    if (m_list->current() < 0)
        m_list->select(0);
    m_txtMakroName->setEnabled(true);
    m_txtMakroDaten->setEnabled(true);
    m_shownRow = m_list->current();
    const BlockRow row = rowOf(m_list->record(m_shownRow));
    m_txtMakroName->setText(bareName(row.name));
    m_txtMakroDaten->setText(row.content);
    if (const BlockRow *copy = firstNamed(m_copies, bareName(row.name))) {
        m_lblVersiegelung->show();
        m_txtCopyMakro->setText(copy->content);
    }
    m_lblCursorPosition->setText(QStringLiteral("Pos:"));
    Validate_Bereich();
}

void frmMakros::Validate_Bereich()
{
    // Blocks the page does not know stay unknown until a read or a load gives them (New is refused
    // while they are unknown, so the list is empty then).
    if (knows(5) || m_list->count() > 0)
        storeColumn(5, buildBlockImage(blocks()));
    // Copies the page does not know stay unknown: never "no sealed copies". A model whose read never
    // asks for them (Quintor) keeps none.
    if (knows(6))
        storeColumn(6, buildCopyImage(m_copies));
    reportMemoryShare();
}

void frmMakros::reportMemoryShare()
{
    shareMemory(2, imageField(5, 0, 4), imageField(5, 4, 2), 0, 0);
    // Past its limit the image takes no more; keys that shorten the text still pass (mended: every
    // key was dropped, Backspace too).
    const QVariant image = column(5);
    if (state().gintIndicatorID != kQuintor && image.toString().size() > kImageLimit)
        m_txtMakroDaten->setMaxLength(m_txtMakroDaten->length());
}

void frmMakros::onNameListClicked(int row)
{
    if (state().gblnLoadChosen)
        return;
    const int shown = m_shownRow;
    if (shownIncomplete() && m_list->count() > 1 && shown >= 0 && shown != row) {
        const QString text =
            QStringLiteral("Der neu angelegte Befehlsblock ist noch unvollständig.\r\n"
                           "Befehlsblöcke ohne Namen oder ohne Inhalt (Befehle) werden gelöscht.\r\n\r\n"
                           "'Wiederholen', um den Befehlsblock zu vervollständigen.\r\n"
                           "'Abbrechen', um den Befehlsblock zu löschen.");
        // Only Cancel deletes: Enter (Retry) and closing the box keep the block.
        const int choice = uiHost().choiceBox(
            text, {QStringLiteral("Wiederholen"), QStringLiteral("Abbrechen")}, 0, MsgIcon::Warning);
        if (choice != 1) {
            (m_txtMakroName->text().isEmpty() ? static_cast<QWidget *>(m_txtMakroName) : m_txtMakroDaten)
                ->setFocus();
            m_list->select(shown);
            return;
        }
        // Cancel: the incomplete block goes, the clicked one is shown.
        m_list->select(shown);
        m_list->removeCurrent(RecordListEditor::AfterDelete::PreviousOrFirst);
        followDeletedRow(shown);
        m_list->select(row > shown ? row - 1 : row);
    }
    ShowCurrentBlock(0);
}

void frmMakros::onNew()
{
    // A new block beside ones the page does not know could only be written in their place.
    if (refusesUnknownMemory(5, uiText(1260)))
        return;
    m_cmdDelete->setEnabled(true);
    const int count = m_list->count();
    // A block still without name or content is completed first: New then only selects it.
    if ((count == 0 || !shownIncomplete()) && count < kMaxBlocks)
        m_list->append({QString(), QString(), QString()});
    else
        m_list->select(m_list->count() - 1);
    ShowCurrentBlock(0);
    imageEdited(5);
    m_txtMakroName->setFocus();
}

void frmMakros::onDelete()
{
    m_cmdNewMakro->setEnabled(true);
    if (m_list->count() == 0)
        return;
    // A deleted block takes its sealed copy with it.
    const QString shown = m_txtMakroName->text();
    for (auto it = m_copies.begin(); it != m_copies.end(); ++it) {
        if (!shown.isEmpty() && bareName(it->name) == shown) {
            m_copies.erase(it);
            break;
        }
    }
    const int removed = m_list->current();
    if (m_list->removeCurrent(RecordListEditor::AfterDelete::PreviousOrFirst))
        followDeletedRow(removed);
    ShowCurrentBlock(0);
    Validate_Bereich();
    imageEdited(5);
    imageEdited(6);
}

void frmMakros::onNameEdited()
{
    const int row = m_list->current();
    if (row < 0)
        return;
    const QString name = m_txtMakroName->text();
    BlockRow block{QStringLiteral("0"), paddedName(name), m_txtMakroDaten->text()};
    m_txtCopyMakro->setText(QString());
    m_lblVersiegelung->hide();
    if (const BlockRow *copy = firstNamed(m_copies, name)) {
        m_lblVersiegelung->show();
        m_txtCopyMakro->setText(copy->content);
        block.flag = QStringLiteral("1");
    }
    m_list->setRecord(row, recordOf(block));
    // A conflict of this block keeps standing for it under its new name.
    for (int i = 0; i < m_lstMakroK->count(); ++i)
        if (conflictRow(m_lstMakroK->item(i)) == row)
            m_lstMakroK->item(i)->setText(name);
    Validate_Bereich();
    imageEdited(5);
}

void frmMakros::onEditorEdited()
{
    const bool quintor = state().gintIndicatorID == kQuintor;
    m_fraMakroCopy->setVisible(!quintor);
    if (quintor)
        m_txtMakroDaten->setMaxLength(std::max(kEditorStart, m_txtMakroDaten->length()));
    const int row = m_list->current();
    if (row < 0)
        return;
    BlockRow block = rowOf(m_list->record(row));
    block.content = m_txtMakroDaten->text();
    // Changed by the user: from here it is a block like any the user edits.
    block.asRead = false;
    m_list->setRecord(row, recordOf(block));
    Validate_Bereich();
    imageEdited(5);
}

void frmMakros::onConflictEdited()
{
    const int row = conflictRow(m_lstMakroK->currentItem());
    if (row < 0)
        return;
    BlockRow block = rowOf(m_list->record(row));
    block.content = m_txtMakroDatenK->text();
    block.asRead = false;
    m_list->setRecord(row, recordOf(block));
    Validate_Bereich();
    imageEdited(5);
}

void frmMakros::showDeviceBlock(bool current)
{
    const QListWidgetItem *item = m_lstMakroK->currentItem();
    if (const BlockRow *row =
            firstNamed(current ? m_deviceBlocks : m_deviceCopies, item ? item->text() : QString()))
        m_txtMakroDatenG->setText(row->content);
}

void frmMakros::onBack()
{
    // The conflict stays: the first tab brings it back until a write, read or load clears it.
    showEditorPicture();
}

} // namespace sv
