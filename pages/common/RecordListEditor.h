// A list of records beside the controls that edit the selected one (the variables, the command
// blocks): the records in list order, New (append), Delete and moves up and down, with every entry's
// text and item data renewed from its position after each change, so the list, the records and what
// the page builds from them never disagree. A record is a row of texts (the page's columns).
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class QListWidget;

namespace sv {

class RecordListEditor : public QObject {
    Q_OBJECT
public:
    // The entry text of the record at a position.
    using EntryText = std::function<QString(int position, const QStringList &record)>;
    // Which entry is selected after a delete.
    enum class AfterDelete {
        SameOrFirst,     // the entry now at the deleted position; the first when the last went
        PreviousOrFirst, // the entry before the deleted one; the first when the first went
    };

    RecordListEditor(QListWidget *list, EntryText entryText, QObject *parent = nullptr);

    int count() const { return int(m_records.size()); }
    // The selected position; -1 without a selection.
    int current() const;
    const std::vector<QStringList> &records() const { return m_records; }
    QStringList record(int position) const;
    // Changes a record (and its entry's text).
    void setRecord(int position, const QStringList &record);

    // Replaces every record; selects the first when there is one.
    void setRecords(std::vector<QStringList> records);
    // Appends a record and selects it.
    void append(const QStringList &record);
    // Removes the selected record; false when nothing is selected.
    bool removeCurrent(AfterDelete after);
    // Moves the selected record by one place up (-1) or down (+1); false at either end.
    bool moveCurrent(int delta);
    // Selects a position from the program (no userSelected).
    void select(int position);

signals:
    // The user chose another entry.
    void userSelected(int position);

private:
    void refill();

    QListWidget *m_list;
    EntryText m_entryText;
    std::vector<QStringList> m_records;
    bool m_programmatic = false;
};

} // namespace sv
