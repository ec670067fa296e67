// Saving one whole configuration: the header row in tblKonfigurationen and one row per area table of
// the current model, taken from the pages' value arrays. A save is all or nothing on the main
// database; the replica, when asked for, is written afterwards and on its own.
#pragma once

#include "core/SharedState.h"
#include "core/db/Database.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace sv {

enum SaveMode : int {
    SaveNew = 0,
    SaveOverwrite = 1, // any non-zero mode overwrites
};

// The program's version as stored with every configuration and shown in the about box
// (major.minor.revision): the version the build declares (project() in CMakeLists.txt). It is not
// the database's version (ProgramDbVersion), which the start-up compares and moves on its own.
QString ProgramVersion();

// What the save dialog and the working-copy save hand over.
struct ConfigSaveRequest {
    QString fabrikNr;     // six digits, or RowWorkingCopy
    QString saveDate;     // date and time of this save, as text (our regional form or yyyy/MM/dd ...)
    QString creationDate; // Datum_1 of an overwrite; a new save uses saveDate
    int replicate = 0;    // non-zero: Freigabe set, and the rows go to the replica as well
    int writeProtect = 0; // Schreibschutz
    QString platinenNr;   // board number
    QString bearbeiter;   // editor
    QString vorgang;      // process
    QString bemerkungen;  // remarks
    int mode = SaveNew;
    // The progress bar's maximum (the area tree's node count); 0 takes the number of rows written.
    int progressMaximum = 0;
    // A failed save's box says this after why it failed: what the caller does about it.
    QString failureNote;
    // False: a failed save shows no box; the caller says result.message in its own.
    bool failureShown = true;
};

struct ConfigSaveResult {
    bool ok = false; // the main database holds the whole configuration
    QString message; // why the main save failed (empty on success)
    int rowsWritten = 0;
    bool replicaAsked = false;
    bool replicaOk = false; // meaningful when replicaAsked
    QString replicaMessage;
    explicit operator bool() const { return ok; }
};

// The key of a stored configuration: factory number, date (Datum_2 / konDate) and model.
struct ConfigKey {
    QString fabrikNr;
    QDateTime date;
    int model = 0;
};

// Saves the current configuration of model gintIndicatorID into gconDB in one transaction.
// SaveNew refuses a key that exists already. SaveOverwrite selects the rows by the current
// configuration's key (gstrFabrikNr, gstrKonfigDatum; the working copy always by its own key) and
// moves them to the new key; a working copy whose rows are missing gets them inserted. Only on
// success: the arrays receive the key in elements 0..4, the caption names the saved configuration,
// gstrFabrikNr / gstrKonfigDatum become its key. A failure is shown (titled "Konfiguration speichern") and
// returned, and leaves the database, the arrays and the current key as they were. A replica that
// cannot be written is shown and returned separately; the main save stands.
ConfigSaveResult Config_Save(const ConfigSaveRequest &request);

// Writes one row of a configuration table on db: learns the table's columns, pairs column i with
// values[i] by the column's kind, and inserts (SaveNew) or updates the rows selected by oldKey.
// Returns the number of rows changed; throws db::DbError.
int Check_Col(db::Database &db, int mode, const QString &table, const ValueArray &values,
              const ConfigKey &oldKey = {});

// The value bound for one column: Null stays Null; dates become our ISO text (unreadable: Null);
// Booleans -1/0; numbers from numbers or number texts with a decimal comma or point (unreadable:
// Null); texts as text. present=false means an element the page never set: Null for numbers and
// dates, the empty text for texts, 0 for Booleans.
QVariant boundValueForColumn(db::ColumnKind kind, const QVariant &value, bool present = true);

} // namespace sv
