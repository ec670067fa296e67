/*
 * Finds, lists, sorts, marks and deletes the configurations stored in the header table of an
 * SQLite file. A ConfigSearch becomes one statement in prepareSearch, which serves
 * queryConfigurations, anyConfiguration and ConfigListModel::search alike. The model keeps one
 * small Row per configuration, with a key and a mark. After search() the key is a rowid and the
 * cells are fetched in pages when a view asks for them; after setRecords() it is a position in
 * m_records. The model holds a pointer to the database it searched, so that database must stay
 * open while the list is in use.
 */
#include "store/ConfigList.h"

#include "core/ConfigDatabase.h"
#include "core/Helpers.h"
#include "core/Texts.h"

#include <QDateTime>

#include <algorithm>
#include <stdexcept>

#include <sqlite3.h>

namespace sv {

namespace {

const QString HeaderTable = QStringLiteral("tblKonfigurationen");
// The language readSearchFields falls back to.
constexpr int EnglishLanguage = 1;

// sv_contains(value, text, isDate): true when the value's text contains the text, whatever the case
// of either (Unicode folding, so "Ö" finds "ö"); Null when either is Null, so a Null column never
// matches. A date column is compared as the list shows it, not as it is stored.
void containsFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 3 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        // A Null result does not satisfy the WHERE clause. In a search joined by OR the other
        // column can still bring the row in.
        sqlite3_result_null(context);
        return;
    }
    // SQLite turns numbers into text here, so searching for 12 also finds the number 5123. The
    // length is passed along so that the text does not end at an embedded zero character.
    const auto text = [](sqlite3_value *v) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    };
    QString value = text(argv[0]);
    // A stored 2024-03-05 00:00:00 is compared as 05.03.2024: "05.03" finds it, "2024-03" does
    // not.
    if (sqlite3_value_int(argv[2]) != 0)
        value = configDateText(value);
    // An empty search text is contained in every value, so it matches each row whose column is not
    // Null.
    sqlite3_result_int(context, value.contains(text(argv[1]), Qt::CaseInsensitive) ? 1 : 0);
}

// Makes sv_contains known to this connection; another connection needs its own call. Registering
// again replaces the function, which SQLite refuses while a statement is still running on the
// connection, so no other result may be half read at that moment.
void registerSearchFunction(db::Database &db)
{
    const int rc =
        sqlite3_create_function_v2(db.handle(), "sv_contains", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   containsFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw db::DbError(db::DbError::Kind::Sql,
                          QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(" (sv_contains)"), rc);
}

bool isDateColumn(int column)
{
    return column == ColDatum1 || column == ColDatum2;
}

// The condition on one searched column; the column comes from our own table of names, the text is
// bound.
QString containsCondition(int column)
{
    return QStringLiteral("sv_contains(%1, ?, %2)")
        .arg(configColumnNames().at(column))
        .arg(isDateColumn(column) ? 1 : 0);
}

// Guards the places that use a column number as an index into the names or a record.
bool validColumn(int column)
{
    return column >= 0 && column < ConfigColumnCount;
}

QString qualified(const QString &schema, const QString &table)
{
    // Schema and table are quoted separately; quoting the joined text would turn it into a single
    // identifier.
    return db::quotedIdentifier(schema) + QLatin1Char('.') + db::quotedIdentifier(table);
}

// Goes by the type of the value, not its look: the text "10" is no number and sorts as text,
// before "9".
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Reads a flag stored as number or text. Text is trimmed and tried as a number first, so "0" is
// false and "-1" true; after that only "true" and "wahr" count, in any case. Empty or other text
// is false.
bool truthValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return d != 0.0;
        return t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
               t.compare(QStringLiteral("wahr"), Qt::CaseInsensitive) == 0;
    }
    return v.toDouble() != 0.0;
}

ConfigDetailsViewer &detailsViewer()
{
    // Created on first use, so it is ready however early a viewer is set. It stays empty until
    // setConfigDetailsViewer fills it.
    static ConfigDetailsViewer viewer;
    return viewer;
}

} // namespace

const QStringList &configColumnNames()
{
    return headerColumnNames();
}

// Maps the position of an entry in the search field list to the column it searches, or -1 outside
// the table. The order must agree with the sorted entries readSearchFields returns, because
// setHeaders pairs the two by position.
int searchColumnForField(int position)
{
    static const int columns[] = {ColFabrikNr, ColDatum1,      ColDatum2,    ColBearbeiter,
                                  ColVorgang,  ColBemerkungen, ColPlatinenId};
    return position >= 0 && position < int(std::size(columns)) ? columns[position] : -1;
}

QList<SearchField> readSearchFields(db::Database &db, int model, int language)
{
    auto st = db.prepare(
        QStringLiteral("SELECT WertName, WertID FROM tblKonstanten WHERE FormName = ? AND "
                       "ControlName = ? AND IndiactorID = ? AND LanguageNr = ? ORDER BY Sort ASC"));
    const auto read = [&st, model](int lang) {
        // The statement is used for up to two languages; SQLite accepts new bindings only after a
        // reset.
        st.reset();
        st.bindAll(QStringLiteral("frmKonfigurationLaden"), QStringLiteral("cboFeld1"), model, lang);
        QList<SearchField> fields;
        while (st.next())
            fields.append({GetText(st.value(0)), st.value(1).toLongLong()});
        return fields;
    };
    // A language without entries of its own (Polish) reads the English ones: without entries the
    // lists would offer nothing and the columns would be headed by their raw names.
    const QList<SearchField> fields = read(language);
    return fields.isEmpty() && language != EnglishLanguage ? read(EnglishLanguage) : fields;
}

namespace {

// The search as a statement over `columns` of the header table, in the order the rows were stored
// (the same on every run).
db::Statement prepareSearch(db::Database &db, const ConfigSearch &search, const QString &schema,
                            const QString &columns, bool ordered = true)
{
    // The working copy and the factory default share the table and are told apart by their
    // Fabrik_Nr, so no search lists them. A row whose Fabrik_Nr is Null fails the comparison too
    // and is left out.
    QString sql = QStringLiteral("SELECT %1 FROM %2 AS listed WHERE Fabrik_Nr <> ? AND Fabrik_Nr <> ?")
                      .arg(columns, qualified(schema, HeaderTable));
    // The values are collected in the order of the question marks in the text. A new condition has
    // to add its value at the same point as its SQL.
    QVariantList args{RowWorkingCopy, RowFactoryDefault};
    // absentFrom names another schema; only configurations whose Konfig_ID does not occur in its
    // header table remain. A Null Konfig_ID equals nothing and therefore stays in the list.
    if (!search.absentFrom.isEmpty())
        sql += QStringLiteral(
                   " AND NOT EXISTS (SELECT 1 FROM %1 AS other WHERE other.Konfig_ID = listed.Konfig_ID)")
                   .arg(qualified(search.absentFrom, HeaderTable));
    // Model 0 stands for all models.
    if (search.model != 0) {
        sql += QStringLiteral(" AND Indicator_ID = ?");
        args << search.model;
    }
    if (search.filtered) {
        // The second column counts only when there is a second text, so its number is not checked
        // otherwise.
        if (!validColumn(search.column1) || (!search.text2.isEmpty() && !validColumn(search.column2)))
            throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("No such search column."));
        // SQLite resolves function names while preparing, so this has to come before prepare().
        registerSearchFunction(db);
        if (search.text2.isEmpty()) {
            sql += QStringLiteral(" AND ") + containsCondition(search.column1);
            args << search.text1;
        } else {
            // The brackets hold an OR together. Without them a row matching only the second text
            // would pass, whatever its model and even if it were the working copy.
            sql += QStringLiteral(" AND (%1 %2 %3)")
                       .arg(containsCondition(search.column1),
                            search.orJoin ? QStringLiteral("OR") : QStringLiteral("AND"),
                            containsCondition(search.column2));
            args << search.text1 << search.text2;
        }
    }
    if (ordered)
        sql += QStringLiteral(" ORDER BY rowid");

    auto st = db.prepare(sql);
    // SQL parameters count from 1, the list from 0.
    for (int i = 0; i < args.size(); ++i)
        st.bind(i + 1, args.at(i));
    return st;
}

QString listColumns()
{
    // The order of the names is the order of the column numbers, which readRecord relies on.
    return configColumnNames().join(QStringLiteral(", "));
}

// Copies the current row of the statement into a record; the statement must stand on a row. offset
// skips result columns that come before the listed ones.
ConfigRecord readRecord(const db::Statement &st, int offset = 0)
{
    ConfigRecord r;
    for (int c = 0; c < ConfigColumnCount; ++c)
        r[std::size_t(c)] = st.value(c + offset);
    return r;
}

} // namespace

// Loads every match completely into memory, in stored order. For long lists
// ConfigListModel::search holds only the keys instead.
std::vector<ConfigRecord> queryConfigurations(db::Database &db, const ConfigSearch &search,
                                              const QString &schema)
{
    auto st = prepareSearch(db, search, schema, listColumns());
    std::vector<ConfigRecord> records;
    while (st.next())
        records.push_back(readRecord(st));
    return records;
}

// Takes a single step, since one row settles the question; for the same reason it asks for no
// order.
bool anyConfiguration(db::Database &db, const ConfigSearch &search, const QString &schema)
{
    return prepareSearch(db, search, schema, QStringLiteral("rowid"), false).next();
}

// Deletes one configuration from the area tables and the header table in one transaction, and
// returns the number of header rows removed. A Null Konfig_ID matches no header row, so the result
// is then 0.
int deleteConfiguration(db::Database &db, const ConfigRecord &record, const QString &schema)
{
    const QVariant konfigId = record[ColKonfigId];
    const QVariant fabrikNr = record[ColFabrikNr];
    const QVariant datum = record[ColDatum2];
    const QVariant model = record[ColIndicatorId];

    db::Transaction tx(db);
    // Every area table the file has, also one this version does not know; an area row belongs to
    // the configuration by its identifier or by its key.
    for (const QString &table : db.tables(schema)) {
        // The underscore matters: tblKonfigurationen and tblKonstanten do not begin with tblKon_
        // and are passed over.
        if (!table.startsWith(QStringLiteral("tblKon_"), Qt::CaseInsensitive))
            continue;
        // Remains true only if all three key columns are found. Naming a column the table lacks
        // would make the statement fail, so such a table is cleared by Konfig_ID alone.
        bool keyed = true;
        const auto columns = db.columns(table, schema);
        for (const char *name : {"Fabrik_Nr", "konDate", "IndicatorID"}) {
            keyed = keyed && std::any_of(columns.begin(), columns.end(), [name](const db::ColumnInfo &c) {
                        return c.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
                    });
        }
        if (keyed)
            db.run(QStringLiteral("DELETE FROM %1 WHERE Konfig_ID = ? OR (Fabrik_Nr = ? AND konDate = ? AND "
                                  "IndicatorID = ?)")
                       .arg(qualified(schema, table)),
                   konfigId, fabrikNr, datum, model);
        else
            db.run(QStringLiteral("DELETE FROM %1 WHERE Konfig_ID = ?").arg(qualified(schema, table)),
                   konfigId);
    }
    db.run(QStringLiteral("DELETE FROM %1 WHERE Konfig_ID = ?").arg(qualified(schema, HeaderTable)),
           konfigId);
    // The count belongs to the latest delete, so the header row must be the last one deleted
    // before this line.
    const int removed = db.changes();
    tx.commit();
    return removed;
}

// Gives the text of a date as the list shows it, which sv_contains also searches. Null gives an
// empty text, and a value that cannot be read as a date comes back unchanged.
QString configDateText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    const QString raw = value.toString();
    // The stored form, yyyy-MM-dd HH:mm:ss, is rearranged directly: a search runs this once per row
    // and date parsing would be the bulk of its time.
    const auto digitsAt = [&raw](std::initializer_list<int> positions) {
        return std::all_of(positions.begin(), positions.end(), [&raw](int i) { return raw.at(i).isDigit(); });
    };
    // The length is tested first, because at() must not reach past the end. 2024-03-05 14:30:00
    // becomes 05.03.2024 14:30:00; at midnight the time is dropped and 05.03.2024 remains.
    if (raw.size() == 19 && raw.at(4) == QLatin1Char('-') && raw.at(7) == QLatin1Char('-') &&
        raw.at(10) == QLatin1Char(' ') && raw.at(13) == QLatin1Char(':') && raw.at(16) == QLatin1Char(':') &&
        digitsAt({0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})) {
        const QString date =
            raw.mid(8, 2) + QLatin1Char('.') + raw.mid(5, 2) + QLatin1Char('.') + raw.left(4);
        const QString time = raw.mid(11);
        return time == QLatin1String("00:00:00") ? date : date + QLatin1Char(' ') + time;
    }
    const QDateTime dt = parseDateText(raw);
    return dt.isValid() ? regionalDateText(dt) : raw;
}

QString configFlagText(const QVariant &value)
{
    // Null stays blank, so an unknown flag can be told from one that is off.
    if (value.isNull())
        return QString();
    return truthValue(value) ? QStringLiteral("  X") : QStringLiteral("  -");
}

// ---------------------------------------------------------------- ConfigListModel

ConfigListModel::ConfigListModel(QObject *parent) : QAbstractTableModel(parent)
{
    // The raw column names serve as titles until setHeaders replaces them.
    for (int c = 0; c < ConfigColumnCount; ++c)
        m_headers[std::size_t(c)] = configColumnNames().at(c);
}

int ConfigListModel::rowCount(const QModelIndex &parent) const
{
    // Qt asks with a valid parent for the children of a cell; a table has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ConfigListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ConfigColumnCount;
}

// Returns the record of a listed row, reading its page from the file if needed. The row must be
// valid. The reference holds only until a page is replaced or the cache dropped, so use it at once
// or copy it.
const ConfigRecord &ConfigListModel::cachedRecord(int row) const
{
    if (!readsFromFile())
        return m_records[std::size_t(m_rows[std::size_t(row)].key)];

    // Rounds down to the start of the page: with pages of 100 rows, row 250 would belong to the
    // page starting at 200.
    const int first = row - row % kPageRows;
    Page *page = nullptr;
    for (Page &p : m_pages)
        if (p.first == first)
            page = &p;
    if (!page) {
        // The page used longest ago makes room.
        page = &*std::min_element(m_pages.begin(), m_pages.end(),
                                  [](const Page &a, const Page &b) { return a.used < b.used; });
        page->first = first;
        // The last page ends with the list and may be shorter.
        const int end = std::min(first + kPageRows, rowCount());
        // Starts with empty records, so a row that has since vanished from the table shows blank
        // cells.
        page->records.assign(std::size_t(end - first), ConfigRecord{});
        try {
            auto st = m_db->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                        .arg(listColumns(), qualified(m_schema, HeaderTable)));
            // The rows are fetched one by one by rowid, because after a sort neighbours in the
            // list need not be neighbours in the table.
            for (int r = first; r < end; ++r) {
                st.reset();
                st.bind(1, m_rows[std::size_t(r)].key);
                if (st.next())
                    page->records[std::size_t(r - first)] = readRecord(st);
            }
        } catch (const db::DbError &e) {
            // A view cannot be told; the rows show empty, and the next page read tries again.
            qWarning("Stored configurations could not be read: %s", e.what());
            // No page starts at -1, so this one cannot be mistaken for a loaded page.
            page->first = -1;
            page->used = 0;
            static const ConfigRecord none{};
            return none;
        }
    }
    page->used = ++m_pageUse;
    return page->records[std::size_t(row - first)];
}

// Pages are found by position in the list, not by rowid. Whatever reorders, replaces or removes
// entries of m_rows has to call this, or rows would show the cells of others.
void ConfigListModel::dropCache()
{
    for (Page &p : m_pages) {
        p.first = -1;
        p.used = 0;
        p.records.clear();
    }
}

// Returns a copy, which stays valid when the cache moves on. A row outside the list throws.
ConfigRecord ConfigListModel::record(int row) const
{
    if (row < 0 || row >= rowCount())
        throw std::out_of_range("ConfigListModel::record");
    return cachedRecord(row);
}

QVariant ConfigListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ConfigColumnCount)
        return {};
    const Row &row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant &v = cachedRecord(index.row())[std::size_t(index.column())];
        switch (index.column()) {
        case ColDatum1:
        case ColDatum2:
            return configDateText(v);
        case ColSchreibschutz:
        case ColFreigabe:
        case ColOriginal:
            return configFlagText(v);
        default:
            return v.isNull() ? QString() : v.toString();
        }
    }
    // The mark comes from the Row itself, so drawing check boxes needs no file access.
    case Qt::CheckStateRole:
        if (m_markable && index.column() == ColName)
            return row.markedAs != 0 ? Qt::Checked : Qt::Unchecked;
        return {};
    // Hands out the value as stored, where the display role gives formatted text.
    case Qt::UserRole:
        return cachedRecord(index.row())[std::size_t(index.column())];
    default:
        return {};
    }
}

bool ConfigListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_markable || role != Qt::CheckStateRole || index.column() != ColName)
        return false;
    // Anything but Checked removes the mark; setMarked also notifies the views.
    setMarked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant ConfigListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ConfigColumnCount)
        return m_headers[std::size_t(section)];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ConfigListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // With m_marksShownOnly the check boxes are drawn but views do not let the user toggle them.
    // Marking from code still works.
    if (m_markable && !m_marksShownOnly && index.column() == ColName)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Returns the values of one column, with values[i] belonging to list row i. Rows no longer in the
// table keep a Null value. A failed read throws DbError, which sort catches.
std::vector<QVariant> ConfigListModel::columnValues(int column) const
{
    std::vector<QVariant> values(m_rows.size());
    if (!readsFromFile()) {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            values[i] = m_records[std::size_t(m_rows[i].key)][std::size_t(column)];
        return values;
    }
    // One pass over the table for the one column; only the listed rows keep their value.
    std::vector<std::pair<qint64, std::size_t>> listed(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        listed[i] = {m_rows[i].key, i};
    // Sorted by rowid, the list can be walked in step with the table. Listed keys 7, 3, 9 become
    // (3,1), (7,0), (9,2), so the table row 3 fills values[1], 7 fills values[0] and 9 fills
    // values[2]; after that the pass ends early.
    std::sort(listed.begin(), listed.end());
    auto st = m_db->prepare(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                                .arg(configColumnNames().at(column), qualified(m_schema, HeaderTable)));
    auto at = listed.begin();
    while (at != listed.end() && st.next()) {
        const qint64 rowid = st.value(0).toLongLong();
        // Passes over listed keys the table no longer has.
        while (at != listed.end() && at->first < rowid)
            ++at;
        if (at != listed.end() && at->first == rowid)
            values[(at++)->second] = st.value(1);
    }
    return values;
}

// Sorts only the keys and marks in m_rows. The values are read before any signal is sent, so a
// failed read leaves the list and its views as they were.
void ConfigListModel::sort(int column, Qt::SortOrder order)
{
    if (!validColumn(column))
        return;
    std::vector<QVariant> values;
    try {
        values = columnValues(column);
    } catch (const db::DbError &e) {
        qWarning("Stored configurations could not be sorted: %s", e.what());
        return;
    }
    // Each cell's text once, not once per comparison.
    struct Key {
        bool null = true;
        bool number = false;
        double value = 0;
        QString text;
    };
    std::vector<Key> keys(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        Key &k = keys[i];
        k.null = v.isNull();
        if (k.null)
            continue;
        k.number = isNumber(v);
        if (k.number)
            k.value = v.toDouble();
        // Numbers get their text as well, for comparison with a cell that holds text.
        k.text = v.toString();
    }
    values.clear();
    // Null first, numbers by value, everything else as text without regard to case (dates are
    // stored as ISO text, so text order is time order).
    const auto compare = [&keys](int a, int b) {
        const Key &x = keys[std::size_t(a)], &y = keys[std::size_t(b)];
        if (x.null || y.null)
            return x.null == y.null ? 0 : (x.null ? -1 : 1);
        if (x.number && y.number)
            return x.value < y.value ? -1 : (x.value > y.value ? 1 : 0);
        return QString::compare(x.text, y.text, Qt::CaseInsensitive);
    };

    // Qt requires this signal before the rows move and before the persistent indexes are
    // collected.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();

    std::vector<int> order_(m_rows.size());
    for (std::size_t i = 0; i < order_.size(); ++i)
        order_[i] = int(i);
    // Descending order flips the test instead of reversing the result, so equal rows keep their
    // present order both ways. Sorting by one column and then another thus leaves the first order
    // within equal values.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int r = compare(a, b);
        return order == Qt::AscendingOrder ? r < 0 : r > 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newPosition(m_rows.size());
    // order_ tells which old row stands at each new place, newPosition the reverse: order_ 2, 0, 1
    // gives newPosition 1, 2, 0.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        sorted.push_back(m_rows[std::size_t(order_[i])]);
        newPosition[std::size_t(order_[i])] = int(i);
    }
    m_rows = std::move(sorted);
    dropCache();

    // Selection and current row follow their configuration.
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after << index(newPosition[std::size_t(i.row())], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Fills the list with the rowids of the matches and drops all marks. The statement runs and is
// finished before the reset begins, so a search that throws leaves the old list in place.
void ConfigListModel::search(db::Database &db, const ConfigSearch &search, const QString &schema)
{
    std::vector<Row> rows;
    {
        // Without the order the engine may read the rowids from the key index, a fraction of the
        // table's pages; they are put in stored order here.
        auto st = prepareSearch(db, search, schema, QStringLiteral("rowid"), false);
        while (st.next())
            rows.push_back({st.value(0).toLongLong(), 0});
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.key < b.key; });
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_records.clear();
    m_db = &db;
    m_schema = schema;
    m_markedCount = 0;
    dropCache();
    endResetModel();
}

// Shows records held in memory and detaches the model from any file. The keys are positions in
// m_records, which therefore keeps its order; sorting and removing touch only m_rows.
void ConfigListModel::setRecords(std::vector<ConfigRecord> records)
{
    beginResetModel();
    m_db = nullptr;
    m_schema.clear();
    m_records = std::move(records);
    m_rows.clear();
    m_rows.reserve(m_records.size());
    for (std::size_t i = 0; i < m_records.size(); ++i)
        m_rows.push_back({qint64(i), 0});
    m_markedCount = 0;
    dropCache();
    endResetModel();
}

// Takes the row out of the list only; deleting it from the file is the task of
// deleteConfiguration.
void ConfigListModel::removeRecord(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    // Has to be asked before the erase, while the row still has its mark.
    if (isMarked(row))
        --m_markedCount;
    m_rows.erase(m_rows.begin() + row);
    // The rows after it moved up: every page from here on holds other rows now.
    dropCache();
    endRemoveRows();
}

void ConfigListModel::setHeaders(const QList<SearchField> &fields, int language)
{
    static const std::pair<int, int> fixed[] = {
        {ColName, 3600},     {ColFirmware, 3610},        {ColSchreibschutz, 3620}, {ColFreigabe, 3630},
        {ColOriginal, 3640}, {ColProgrammVersion, 3650}, {ColUserId, 3660},        {ColPcId, 3670}};
    for (const auto &[column, text] : fixed)
        m_headers[std::size_t(column)] = uiText(text, language);
    // Each search field titles the column it searches, so header and search always agree.
    for (int i = 0; i < fields.size(); ++i) {
        const int column = searchColumnForField(i);
        // Entries beyond the known search fields have no column and are ignored.
        if (column >= 0)
            m_headers[std::size_t(column)] = fields.at(i).name;
    }
    emit headerDataChanged(Qt::Horizontal, 0, ConfigColumnCount - 1);
}

// A reset makes the views ask for flags and check states again. The marks themselves are kept.
void ConfigListModel::setMarkable(bool markable)
{
    if (m_markable == markable)
        return;
    beginResetModel();
    m_markable = markable;
    endResetModel();
}

// A row outside the list counts as unmarked.
bool ConfigListModel::isMarked(int row) const
{
    return row >= 0 && row < rowCount() && m_rows[std::size_t(row)].markedAs != 0;
}

void ConfigListModel::setMarked(int row, bool marked)
{
    if (row < 0 || row >= rowCount() || isMarked(row) == marked)
        return;
    // Each mark takes the next number of a rising counter, and 0 means unmarked. The number
    // records the order of marking; a row that is unmarked and marked again moves to the end.
    m_rows[std::size_t(row)].markedAs = marked ? ++m_marks : 0;
    m_markedCount += marked ? 1 : -1;
    const QModelIndex i = index(row, ColName);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void ConfigListModel::setAllMarked(bool marked)
{
    // With no rows there is no first and last cell to report below.
    if (rowCount() == 0)
        return;
    for (Row &row : m_rows) {
        // Rows already in the wanted state keep their number, so earlier marks stay ahead of those
        // added here.
        if ((row.markedAs != 0) == marked)
            continue;
        row.markedAs = marked ? ++m_marks : 0;
        m_markedCount += marked ? 1 : -1;
    }
    // One notice for the whole list, not one per row.
    emit dataChanged(index(0, ColName), index(rowCount() - 1, ColName), {Qt::CheckStateRole});
}

// Returns the rows in the order they were marked, not as listed: marking row 4 and then row 1
// gives 4, 1.
QList<int> ConfigListModel::markedRows() const
{
    QList<int> rows;
    for (int r = 0; r < rowCount(); ++r)
        if (isMarked(r))
            rows << r;
    std::sort(rows.begin(), rows.end(), [this](int a, int b) {
        return m_rows[std::size_t(a)].markedAs < m_rows[std::size_t(b)].markedAs;
    });
    return rows;
}

// Replaces the viewer for the whole program; an empty one switches the details off.
void setConfigDetailsViewer(ConfigDetailsViewer viewer)
{
    detailsViewer() = std::move(viewer);
}

void showConfigDetails(QWidget *window, QTableView *grid)
{
    // Without a viewer the call does nothing.
    if (detailsViewer())
        detailsViewer()(window, grid);
}

} // namespace sv
