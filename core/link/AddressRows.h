// The address rows (tblAdressen) of the chosen model, held in memory. Every parameter and command of a
// transfer is looked up here and never in the file, so another program that holds the database locked
// (a backup copying it, a writer committing) keeps no frame off the line. The rows are read whole
// before the line opens - at the start, at the model's choice, at the connect - and again once the
// database has changed; a read that fails keeps the rows read before.
#pragma once

#include <QString>

namespace sv::db {
class Database;
}

namespace sv::link {

// One row as the look-up uses it; Null columns as empty texts.
struct AddressRow {
    QString adresse, min, max, defaultValue;
    bool sealProtected = false;
    qint64 firmware = 0;
};

// Makes sure the rows of the model are in memory, reading them whole from the database when they are
// not or the database changed since. Without rows of this file in memory it waits for a lock another
// program holds (the database's busy time-out); with them it does not wait, and a read that fails keeps
// them. Empty when the model's rows are in memory; otherwise why they could not be read, naming the
// database.
QString readAddressRows(db::Database &db, int model);

struct AddressLookup {
    enum Result { Found, NoRow, Unread } result = NoRow;
    AddressRow row;    // when Found
    QString unreadWhy; // when Unread: why the rows could not be read, naming the database
};

// The row of the parameter or command for the model, from memory. When the database changed since the
// rows were read, they are read again first without waiting for a lock (a read that fails keeps the
// rows). Unread only when no rows of the model have been read from this file and it cannot be read
// now: that is no missing row.
AddressLookup findAddressRow(db::Database &db, const QString &addressId, int model);

} // namespace sv::link
