// The program's core initialisation: decimal separators, finding or creating the configuration
// database, the one connection gconDB, the connection and language settings, and the upgrade of a
// database of another version into a backup file with the import of its configurations.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace sv {

enum class InitResult {
    Ok,          // everything done; go on to the main window
    Failed,      // an error stopped it; a message box has reported it
    ProgramEnds, // no database could be provided; the critical message is shown, the caller ends
};

// Starts opening and checking the database the next InitApplication will check (the same check as
// checkDatabaseFile), on a thread of its own, while the chooser waits for the user. InitApplication
// takes that verdict, and the connection of a sound file, when they are for the file it checks; what
// the check found is reported there as before. Nothing is written.
void beginOpeningLiveDatabase();
// Stops, waits for and drops a check InitApplication did not take (the program ends before OK): the
// check reads every page of the file, which takes a while on a large one.
void endOpeningLiveDatabase();

// Runs the start-up steps once, when the user confirms a model in the chooser. Failures go through
// uiHost().messageBox; the caller decides what happens next from the result.
InitResult InitApplication();

// Creates every missing folder of a path. True on success (also when all of them exist); false on
// any error, without a message, and the folders made so far stay.
bool CreatePath(const QString &path);

// Element 0 of gstrDecSep becomes the decimal separator of the current locale (QLocale()), element
// 1 the other one of "," and ".".
void InitDecimalSeparators();

// The program's folder (the executable's, with Resources/ beside it); tests point it elsewhere.
QString programFolder();
void setProgramFolder(const QString &folder); // an empty text goes back to the executable's folder
// programFolder()/Resources/Surtavel.mdb
QString templateDatabasePath();
// $SYSTEMDRIVE/Zerlo_AppData/Surtavel, or the same below the user's data folder when SYSTEMDRIVE is
// not set.
QString defaultDatabaseFolder();
QString defaultDatabasePath();

// Shows the export/import dialog modally in the mode of gbytExImMode and returns when it closed.
// The store dialogs install it; without one the upgrade leaves the import out.
using ExportImportRunner = std::function<void()>;
void setExportImportRunner(ExportImportRunner runner);

// How many backup names "Surtavel_old[n].mdb" the upgrade tries (n = 1 .. this).
inline constexpr int MaxOldDatabaseBackups = 999;

// Asks the user for another database file (an open-file dialog); an empty text when cancelled.
// Installed by the program; without one a damaged database only offers a fresh one or leaving.
using DatabaseFileChooser = std::function<QString()>;
void setDatabaseFileChooser(DatabaseFileChooser chooser);

// Why a file cannot serve as the live database.
enum class DatabaseFault {
    None,
    Unreadable, // not a database of ours: a foreign or random file, another password, or unreadable
    Damaged,    // opens, but fails the integrity check
    Foreign,    // a sound database that lacks the tables of ours
    // A database of ours, of this program's version, that lacks a table a configuration is saved
    // in: every save would fail.
    MissingTable,
    // Another program holds the file locked past the busy time-out: nothing is known about it yet,
    // so it is reported as a database that does not open, never as damaged.
    Busy,
};
// Opens the file and runs the quick integrity check and the check for our tables; writes nothing.
// missing, when given, receives the tables a MissingTable file lacks.
DatabaseFault checkDatabaseFile(const QString &path, QStringList *missing = nullptr);

} // namespace sv
