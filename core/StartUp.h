// The program's core initialisation: decimal separators, finding or creating the configuration
// database, the one connection gconDB, the connection and language settings, and the upgrade of a
// database of another version into a backup file with the import of its configurations.
#pragma once

#include <QString>

#include <functional>

namespace sv {

enum class InitResult {
    Ok,          // everything done; go on to the main window
    Failed,      // an error stopped it; a message box has reported it
    ProgramEnds, // no database could be provided; the critical message is shown, the caller ends
};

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

} // namespace sv
