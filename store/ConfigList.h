// The list of stored configurations that the store dialogs show: the header rows of
// tblKonfigurationen of one model (never the working copy or the factory defaults), searched by a
// text in one or two columns, sorted by a header click, and optionally marked row by row. A list
// searched in a file holds only the rows' places in it and reads the rows a page at a time as the
// view shows them, so a store of a hundred thousand configurations opens at once and small. The
// query, the delete of a whole configuration and the search-field list live here too, so the load
// dialog and the exchange dialog share one implementation.
#pragma once

#include "core/db/Database.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <vector>

class QTableView;
class QWidget;

namespace sv {

// The columns of tblKonfigurationen in table order; the list shows them in this order.
enum ConfigColumn : int {
    ColKonfigId = 0,
    ColIndicatorId,
    ColName,
    ColFabrikNr,
    ColDatum2,
    ColDatum1,
    ColBearbeiter,
    ColVorgang,
    ColBemerkungen,
    ColPlatinenId,
    ColFirmware,
    ColSchreibschutz,
    ColFreigabe,
    ColOriginal,
    ColProgrammVersion,
    ColUserId,
    ColPcId,
    ConfigColumnCount
};

const QStringList &configColumnNames();

// The column that entry `position` of the search-field list searches (0 Fabrik_Nr, 1 Datum_1,
// 2 Datum_2, 3 Bearbeiter, 4 Vorgang, 5 Bemerkungen, 6 Platinen_ID); -1 for any other position.
int searchColumnForField(int position);

// One entry of the search-field list (tblKonstanten rows of frmKonfigurationLaden / cboFeld1).
struct SearchField {
    QString name;
    qint64 id = 0;
};
// The entries for a model and language in their Sort order, the English ones for a language that has
// none; throws db::DbError.
QList<SearchField> readSearchFields(db::Database &db, int model, int language);

// What a list shows. Without `filtered` the list holds every stored configuration of the model. A
// filtered list holds the rows whose column1 contains text1 (and / or, when text2 is not empty,
// whose column2 contains text2): case is ignored, the texts match literally (no wildcards), a Null
// column never matches, and the two date columns match the date as the list shows it.
struct ConfigSearch {
    int model = 0; // Indicator_ID; 0 lists every model
    bool filtered = false;
    int column1 = ColFabrikNr;
    QString text1;
    int column2 = ColFabrikNr;
    QString text2;
    bool orJoin = false; // "oder"; otherwise "und"
    // When set, the configurations whose Konfig_ID the header table of this schema holds already
    // are left out (the export to the replica offers only what the replica lacks).
    QString absentFrom;
};

using ConfigRecord = std::array<QVariant, ConfigColumnCount>;

// Runs the search on `schema` (the main database or an attached file); throws db::DbError.
std::vector<ConfigRecord> queryConfigurations(db::Database &db, const ConfigSearch &search,
                                              const QString &schema = QStringLiteral("main"));

// Whether the search finds any configuration (without reading them); throws db::DbError.
bool anyConfiguration(db::Database &db, const ConfigSearch &search,
                      const QString &schema = QStringLiteral("main"));

// Deletes one configuration, its header row and its rows in every tblKon_ table of `schema`, in one
// transaction. Returns the number of header rows removed (0: it was no longer stored); throws
// db::DbError and then has removed nothing.
int deleteConfiguration(db::Database &db, const ConfigRecord &record,
                        const QString &schema = QStringLiteral("main"));

// The date of a Datum column as the list shows it (our regional text); a text that is no date
// stays as it is.
QString configDateText(const QVariant &value);
// A flag column as the list shows it: "  X" true, "  -" false, "" Null.
QString configFlagText(const QVariant &value);

class ConfigListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ConfigListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Reorders the rows it holds (the same rows, no new search); Null first when ascending, rows
    // that compare equal keep their order. Dates sort by time. A list read from a file reads the
    // one column it sorts by; should that fail, the order stays as it was.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Replaces the rows by the search's result. A failing query leaves the rows as they were and
    // rethrows its db::DbError. The list keeps `db` and reads rows from it while it shows them:
    // `db` must outlive the list or the next search / setRecords.
    void search(db::Database &db, const ConfigSearch &search, const QString &schema = QStringLiteral("main"));
    // Rows held in memory, for lists the caller has already narrowed.
    void setRecords(std::vector<ConfigRecord> records);
    // The row's values; all Null when it can no longer be read.
    ConfigRecord record(int row) const;
    void removeRecord(int row);

    // Headers in a language: the text numbers of the fixed columns, and the search-field list's
    // entries for the columns those entries search.
    void setHeaders(const QList<SearchField> &fields, int language);

    // Marking, for lists that hand several configurations on: a check box in the Name column. With
    // marks shown only, the box cannot be ticked in the view; the dialog sets the marks itself.
    void setMarkable(bool markable);
    void setMarksShownOnly(bool shownOnly) { m_marksShownOnly = shownOnly; }
    bool isMarkable() const { return m_markable; }
    bool isMarked(int row) const;
    void setMarked(int row, bool marked);
    // Marks every row not marked yet, in list order, after those marked already.
    void setAllMarked(bool marked);
    // In the order the rows were marked, whatever the list's order now: the configurations are
    // copied in that order, and the one marked first is the one loaded after an import.
    QList<int> markedRows() const;
    int markedCount() const { return m_markedCount; }

private:
    struct Row {
        qint64 key = 0;       // the rowid in the file, or the index into m_records
        quint64 markedAs = 0; // 0: not marked; otherwise the place in the marking order
    };
    struct Page {
        int first = -1; // the first row, a multiple of kPageRows; -1: empty slot
        quint64 used = 0;
        std::vector<ConfigRecord> records;
    };
    static constexpr int kPageRows = 64;
    static constexpr int kCachedPages = 16;

    bool readsFromFile() const { return m_db != nullptr; }
    const ConfigRecord &cachedRecord(int row) const;
    void dropCache();
    // The values of one column for every row, in list order.
    std::vector<QVariant> columnValues(int column) const;

    std::vector<Row> m_rows;
    std::vector<ConfigRecord> m_records;
    db::Database *m_db = nullptr;
    QString m_schema;
    mutable std::array<Page, kCachedPages> m_pages;
    mutable quint64 m_pageUse = 0;
    std::array<QString, ConfigColumnCount> m_headers;
    bool m_markable = false;
    bool m_marksShownOnly = false;
    quint64 m_marks = 0;
    int m_markedCount = 0;
};

// The configuration-features viewer, opened by a double click in a list; it reads the current row
// of `grid` (headers and cell texts). Nothing happens while none is set.
using ConfigDetailsViewer = std::function<void(QWidget *window, QTableView *grid)>;
void setConfigDetailsViewer(ConfigDetailsViewer viewer);
void showConfigDetails(QWidget *window, QTableView *grid);

} // namespace sv
