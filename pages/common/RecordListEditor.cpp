/*
 * Keeps the records in a vector and treats the list widget as a view of it. Append, remove and
 * move change the vector first, rebuild all entries with refill() and then select. While the
 * program moves the selection, m_programmatic holds back userSelected.
 */
#include "pages/common/RecordListEditor.h"

#include <QListWidget>

namespace sv {

RecordListEditor::RecordListEditor(QListWidget *list, EntryText entryText, QObject *parent)
    : QObject(parent), m_list(list), m_entryText(std::move(entryText))
{
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_programmatic && row >= 0)
            emit userSelected(row);
    });
}

int RecordListEditor::current() const
{
    const int row = m_list->currentRow();
    // A row without a record behind it counts as no selection.
    return row >= 0 && row < count() ? row : -1;
}

QStringList RecordListEditor::record(int position) const
{
    return position >= 0 && position < count() ? m_records[size_t(position)] : QStringList();
}

void RecordListEditor::setRecord(int position, const QStringList &record)
{
    if (position < 0 || position >= count())
        return;
    m_records[size_t(position)] = record;
    // Only this entry's text changes, without a refill, so the selection stays.
    if (QListWidgetItem *item = m_list->item(position))
        item->setText(m_entryText(position, record));
}

void RecordListEditor::refill()
{
    // Every entry's text and item data follow its position.
    m_programmatic = true;
    // Read before clear(), which loses the selection. If the row no longer exists afterwards,
    // nothing is selected.
    const int keep = m_list->currentRow();
    m_list->clear();
    for (int i = 0; i < count(); ++i) {
        auto *item = new QListWidgetItem(m_entryText(i, m_records[size_t(i)]));
        item->setData(Qt::UserRole, i);
        m_list->addItem(item);
    }
    m_list->setCurrentRow(keep < count() ? keep : -1);
    m_programmatic = false;
}

void RecordListEditor::setRecords(std::vector<QStringList> records)
{
    m_records = std::move(records);
    refill();
    select(count() > 0 ? 0 : -1);
}

void RecordListEditor::append(const QStringList &record)
{
    m_records.push_back(record);
    refill();
    select(count() - 1);
}

bool RecordListEditor::removeCurrent(AfterDelete after)
{
    const int removed = current();
    if (removed < 0)
        return false;
    m_records.erase(m_records.begin() + removed);
    refill();
    // After deleting the last of three records, SameOrFirst selects 0 and PreviousOrFirst selects
    // 1. An emptied list keeps -1.
    int next = -1;
    if (count() > 0) {
        if (after == AfterDelete::SameOrFirst)
            next = removed < count() ? removed : 0;
        else
            next = removed > 0 ? removed - 1 : 0;
    }
    select(next);
    return true;
}

bool RecordListEditor::moveCurrent(int delta)
{
    const int from = current();
    const int to = from + delta;
    // Without a selection, from is -1 and a move down would give 0, a valid target; hence the
    // separate test of from.
    if (from < 0 || to < 0 || to >= count())
        return false;
    std::swap(m_records[size_t(from)], m_records[size_t(to)]);
    refill();
    select(to);
    return true;
}

void RecordListEditor::select(int position)
{
    m_programmatic = true;
    m_list->setCurrentRow(position);
    m_programmatic = false;
}

} // namespace sv
