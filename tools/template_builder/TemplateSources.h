// The readable sources of the database template and how they reach the database:
// - NN_<table>[.<part>].sql runs as it stands;
// - NN_<table>[.<part>].csv is loaded into <table>: the header names the columns, an empty unquoted
//   field is NULL, "" the empty text. A model column (IndicatorID, IndiactorID) or LanguageNr may
//   hold "*" or a list "1;2;4": the row stands for each of them. In tblAdressen an empty Adresse of
//   a numeric ID is its number as four digits ("3" -> "0003"), and "-" means no address;
// - NN_manifest.<area table>.csv describes the parameter columns of one area table from column 5
//   on (Position, Column, Type, AddressID, Default): the columns are added in that order, the
//   manifest is kept in tblManifest, and the special rows of every model get their defaults. An
//   empty Default takes the address row's Default of that model (NULL without one); otherwise
//   "value", "NULL", or per model "3=NULL;*=-0.02".
// After the last file, a list without Polish rows takes the English ones.
#pragma once

#include <QList>
#include <QString>

namespace sv::db {
class Database;
}

namespace sv::templ {

struct CsvField {
    QString text;
    bool quoted = false;
    bool isNull() const { return text.isEmpty() && !quoted; }
};
using CsvRow = QList<CsvField>;

// RFC 4180 records; quoted fields may hold separators, quotes ("") and line breaks.
QList<CsvRow> parseCsv(const QString &content);

// Applies one source file by its name; throws db::DbError with the file's line on a fault.
void applySource(db::Database &db, const QString &path);
// The steps that follow every source file.
void finishTemplate(db::Database &db);

} // namespace sv::templ
