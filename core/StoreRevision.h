// How a database file of ours keeps its values, counted in the file's header (the engine's
// user_version) beside the version text of tblSettings that the start-up compares. A file written
// by an earlier build keeps a value in another unit; the live database and the replica are brought
// up to date once, and a copy between two files converts each value into the unit of its target.
//   0  the printers' wait times (tblKon_DruckerEinstellungen) in milliseconds, the indicator's unit
//   1  the wait times in seconds, as the printer page shows them
#pragma once

#include "core/db/Database.h"

#include <QString>

namespace sv {

inline constexpr int CurrentStoreRevision = 1;

// The revision of the file on `schema` of the connection (0 for a file no build has numbered).
int storeRevisionOf(db::Database &db, const QString &schema = QStringLiteral("main"));
void setStoreRevision(db::Database &db, int revision, const QString &schema = QStringLiteral("main"));

// Converts the values of a file of an earlier revision and numbers it current, in one transaction: a
// failure (a file that cannot be written) throws db::DbError and has changed nothing. A file of the
// current or a later revision is left as it is.
void upgradeStoreRevision(db::Database &db, const QString &schema = QStringLiteral("main"));

// What a copy from a file of revision `from` into one of revision `to` selects for a column of a
// table, named `source` in the copy's statement: `source` itself where the column's unit is the
// same in both, otherwise `source` converted.
QString copiedColumn(const QString &table, const QString &column, int from, int to, const QString &source);

} // namespace sv
