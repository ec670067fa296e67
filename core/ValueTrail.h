// Where the values the pages took from the indicator went after the pages: the working copy and
// the configurations saved while a later answer could still show one of them to be another frame's
// (an answer the indicator held back past the proof, a copy standing in for it). Such an answer
// withdraws the value from the pages (link/TakenValues.h); the trail takes it back from everywhere
// else it went. The working copy is the program's own: the value becomes Null there, and a page
// built again from it is reached by later withdrawals as the page that took it was. A saved
// configuration is the user's: it stays as it was saved, one message names it with the parameters,
// and every load of it shows them as not proven and does not write them.
#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace sv {

// The marks of the values in saved configurations that could not be proven, one row a column. The
// table carries the area tables' prefix and key column, so that every copy, overwrite and delete of
// a configuration (export, import, the replica) takes its marks along.
inline const QString UnprovenTable = QStringLiteral("tblKon_Unbewiesen");

// A save has committed the pages' values: every value a page holds that a withdrawal can still
// reach went into it. workingCopy: the model's working copy; otherwise the configuration konfigId,
// named as the messages name it. replacedKonfigId: the configuration an overwrite moved to this one.
void noteValuesSaved(bool workingCopy, int model, const QString &konfigId, const QString &name,
                     const QString &replacedKonfigId = {});

// A copy of configurations has ended (copiedKeys, the Konfig_IDs copied whole). An export to the
// transfer file at `path` took the values within reach along: a later withdrawal
// marks them there too, and the message names the file. An import replaced the program's copies of
// those configurations: what went into them before is no longer there.
void noteConfigurationsCopied(bool exported, const QString &path, const QStringList &copiedKeys);

// What a page that loads the working copy of the model from `table` holds again, by column: the
// value's number (the page asks to be reached by its withdrawal) and the parameter it was read for.
// A number of 0: the value was withdrawn, but the working copy could not be changed; the page
// holds it as unknown.
struct TrailedCell {
    quint64 serial = 0;
    QString addressId;
    int column = -1;
};
std::vector<TrailedCell> workingCopyCells(int model, const QString &table);

// The columns (as the table names them) of a saved configuration's area table whose values a later
// answer showed could be another parameter's. Empty when the database keeps no marks. Throws
// db::DbError.
QStringList unprovenColumns(db::Database &db, const QString &konfigId, const QString &table);

// The marks table in `schema`, made when it is missing. Throws db::DbError.
void ensureUnprovenTable(db::Database &db, const QString &schema = QStringLiteral("main"));

// Deletes the marks of these configurations (a save that writes them anew). Nothing when the
// database keeps no marks. Throws db::DbError.
void dropUnprovenMarks(db::Database &db, const QStringList &konfigIds);

// Tests: forgets every trail.
void forgetValueTrail();

} // namespace sv
