// What the program knows of the configuration database's layout: the area tables and which models
// get a row of each, the special rows, the configuration key and the date texts, compaction and the
// two environment names stored with every configuration.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace sv {

namespace db {
class Database;
}

inline const QString RowWorkingCopy = QStringLiteral("@@@@@@");
inline const QString RowFactoryDefault = QStringLiteral("Default");
QDateTime RowSpecialDate();

// The 17 columns of tblKonfigurationen, in their order (save and exchange rely on it).
const QStringList &headerColumnNames();

// The database's own version, compared at start-up. It moves only with the database's layout, so it
// is kept apart from the program's version (ProgramVersion in ConfigSave.h).
inline const QString ProgramDbVersion = QStringLiteral("2.0.1");

struct AreaTable {
    QString table;      // tblKon_...
    QString form;       // page form name
    QString valueArray; // gvarKon...
    std::vector<int> models;
    bool hasModel(int model) const;
};

// In the order a configuration is saved.
const std::vector<AreaTable> &areaTables();
const AreaTable *areaTableByName(const QString &table);
// The area tables that get a row for this model, in save order.
std::vector<const AreaTable *> areaTablesForModel(int model);

// "Tolva", "Meridal", "Quintor", "Sarvent"; empty outside 1..4.
QString modelName(int model);
// The type code the indicator of a model reports: "T1V", "M1R", "Q7N", "S1V"; empty outside 1..4.
QString modelTypeCode(int model);

// The fixed date text the program shows and keys configurations with: dd.MM.yyyy HH:mm:ss, the time
// left out at exactly midnight, whatever the locale.
QString regionalDateText(const QDateTime &dt);
// Accepts our regional form (with or without time), the ISO column form and yyyy/MM/dd forms.
QDateTime parseDateText(const QString &text);
// The text that date columns hold and WHERE clauses bind: yyyy-MM-dd HH:mm:ss.
QString SqlDateFormat(const QDateTime &dt);
QString SqlDateFormat(const QString &dateText);

// Model digit, factory number and regional date text, joined without separators.
QString KonfigId(int model, const QString &fabrikNr, const QDateTime &date);

// The line that ends the box of a load of a stored configuration that failed before any value went
// into a page (the database locked by another program, for one): each page keeps what it showed.
QString nothingLoadedText();

// Gives every area table (a table named tblKon_...) of `schema` that has a Konfig_ID column an index
// on it: copy, overwrite and delete find a configuration's rows by Konfig_ID, and without the index
// each of them reads the whole table. Indexes made earlier stay; the additions are one transaction.
// Returns how many were made; throws db::DbError (a read-only file, for one) and then made none.
int ensureKonfigIdIndexes(db::Database &db, const QString &schema = QStringLiteral("main"));

// Why an operation on a database file failed: an error number and a description in the interface
// language. An empty one (number 0, no description) means it did not fail.
struct DbFailure {
    int number = 0;
    QString description;
    explicit operator bool() const { return !description.isEmpty(); }
};

// Compacts a keyed database file in place, with the hourglass while it runs. On failure the original
// file is untouched.
DbFailure CompressDB(const QString &path);

QString GetUserName();
QString GetComuterName();

} // namespace sv
