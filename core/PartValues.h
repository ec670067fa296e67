// A value a page keeps part by part (Quintor's data line: three parameters of the indicator in one
// column) has its column only while every part is known; with a part not known the column is Null,
// and every reader of the area tables (an older build, another program) takes it as what it is: not
// known, never written. The parts that are known (read, loaded or typed) are kept beside it in a table
// of their own, one row a part, which only a load of this program reads: a save, the working copy kept
// at a switch or at the end, and a load lose nothing the page knew or the user typed, and no reader
// takes a part for the whole value. A part that is not known has no row.
//
// The table carries the area tables' prefix and key column, so that every copy, overwrite and delete
// of a configuration (export, import, a delete) takes its rows along. It is made by the first save
// that keeps a part; a file without it holds none.
#pragma once

#include "core/db/Database.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace sv {

inline const QString PartsTable = QStringLiteral("tblKon_Teilwerte");

// The parts of one column, in order: each one's value, or nothing where it is not known.
using PartValues = std::vector<std::optional<QString>>;

// The save of configuration konfigId (an overwrite: moved from replacedKonfigId) has written the
// area rows of the model: the parts it kept before go, and every column the arrays hold Null while its
// page knows some of its parts (SharedState::areaParts) keeps those parts. Such a column is filled by
// this save: a mark of a value an earlier save of it could not prove goes. Runs inside the save's
// transaction; throws db::DbError.
void saveParts(db::Database &db, int model, const QString &konfigId, const QString &replacedKonfigId);

// The parts configuration konfigId keeps for the columns of one area table, by column name. Throws
// db::DbError.
std::map<QString, PartValues> storedParts(db::Database &db, const QString &konfigId, const QString &table);

// A later answer emptied the working copy's cell of the model (its value could be another frame's):
// the parts kept for it go with it. Throws db::DbError.
void dropWorkingCopyParts(db::Database &db, const QString &table, const QString &columnName, int model);

// The parts table in `schema`, made when it is missing. Throws db::DbError.
void ensurePartsTable(db::Database &db, const QString &schema = QStringLiteral("main"));

} // namespace sv
