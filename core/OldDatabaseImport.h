// What the import from the database of a previous program version adds to the exchange of
// configurations: before anything is copied, the area tables of the program's database and of the
// transfer template gain the columns the previous database has and they lack, so its rows come over
// with all their values. Nothing is ever removed or changed.
#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QStringList>

namespace sv {

struct ColumnSyncResult {
    QStringList added;     // "table.column" added to the program's database, in the order added
    QString error;         // why the synchronisation stopped (empty when it went through)
    QString templateError; // the transfer template could not be brought up (the live one was)
};

// For every tblKon_ table of the previous database and the table of exactly that name in `live` (and
// in the transfer template at `templatePath`, when it is not empty): each column of the previous
// table that the other lacks is appended with the previous column's declared type and a literal
// default. The additions to `live` are one transaction: all of them or none.
ColumnSyncResult CompareTableColumns(db::Database &live, const QString &oldPath, const QString &templatePath);

} // namespace sv
