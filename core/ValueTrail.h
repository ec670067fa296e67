// Where the values the pages took from the indicator went after the pages: the working copy and
// the configurations saved while a later answer could still show one of them to be another frame's
// (an answer the indicator held back past the proof, a copy standing in for it). Such an answer
// withdraws the value from the pages (link/TakenValues.h); the trail takes it back from everywhere
// else it went. The working copy is the program's own: the value becomes Null there, and a page
// built again from it is reached by later withdrawals as the page that took it was. A saved
// configuration is the user's: it stays as it was saved, one message names it with the parameters,
// and every load of it shows them as not proven and does not write them. A page that loads a saved
// configuration is reached by later withdrawals of its values as well.
//
// A withdrawal is kept until every store has taken it. One that a store cannot take when it comes
// (another program holds the database locked, a transaction is open on the connection, the store is
// not open) stays pending: in memory, and in a small file beside the database (never in the locked
// file itself) where the next start finds it. It is applied before anything next reads or writes
// that store (a load, an export, a save, the working copy kept at the end or at a switch, the next
// start), and until it is, a load honours it all the same.
#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

namespace sv {

// The marks of the values in saved configurations that could not be proven, one row a column. The
// table carries the area tables' prefix and key column, so that every copy and delete of a
// configuration (export, import, the replica) takes its marks along; an overwrite by a copy keeps
// them.
inline const QString UnprovenTable = QStringLiteral("tblKon_Unbewiesen");

// A save has committed the pages' values: every value a page holds that a withdrawal can still
// reach went into it. workingCopy: the model's working copy; otherwise the configuration konfigId,
// named as the messages name it. replacedKonfigId: the configuration an overwrite moved to this one.
void noteValuesSaved(bool workingCopy, int model, const QString &konfigId, const QString &name,
                     const QString &replacedKonfigId = {});

// A copy of configurations has ended (copiedKeys, the Konfig_IDs copied whole) between the program's
// database and the file at `path` (a transfer file, the replica). The copies are of the same saves:
// the values within reach went along, so a later withdrawal marks them in the target too (the
// message names a file by its path), and the withdrawals still pending for them in the source are
// marked in the target at once. What the target held or waited for stays: a copy never takes a
// mark away.
void noteConfigurationsCopied(bool exported, const QString &path, const QStringList &copiedKeys);

// A save wrote the configuration konfigId (an overwrite: moved from replacedKonfigId) into the
// replica at `path` as well: a later withdrawal of its values marks the replica's copy too, or
// waits for the replica as it waits for the program's database.
void noteReplicaWritten(const QString &path, const QString &konfigId, const QString &replacedKonfigId = {});

// What a page that loads a stored row holds again, by column: the value's number (the page asks to
// be reached by its withdrawal) and the parameter it was read for. A number of 0: the value was
// withdrawn, but the row could not be changed yet; the page holds it as unknown.
struct TrailedCell {
    quint64 serial = 0;
    QString addressId;
    int column = -1;
};
// The working copy of the model in `table`.
std::vector<TrailedCell> workingCopyCells(int model, const QString &table);
// The saved configuration konfigId in `table`, as the program's database holds it: the values a
// withdrawal can still reach (a withdrawn one is marked, or pending: unprovenColumns names it).
std::vector<TrailedCell> savedConfigurationCells(const QString &konfigId, const QString &table);

// The columns (as the table names them) of a saved configuration's area table whose values a later
// answer showed could be another parameter's: marked in the file, or pending for it. Throws
// db::DbError.
QStringList unprovenColumns(db::Database &db, const QString &konfigId, const QString &table);

// The marks table in `schema`, made when it is missing. Throws db::DbError.
void ensureUnprovenTable(db::Database &db, const QString &schema = QStringLiteral("main"));

// A save has written the configuration konfigId anew (an overwrite: moved from replacedKonfigId).
// A mark goes with the value it marked: the marks of columns the save filled go, those of columns
// it left Null (the pages did not know them) stay with the configuration. Nothing when the database
// keeps no marks. Throws db::DbError.
void renewUnprovenMarks(db::Database &db, const QString &konfigId, const QString &replacedKonfigId);

// A page keeps, in a column of its value array, a value no answer proves any more: the entries of a
// memory it wrote from a read that a later answer took back. The indicator holds them (the write put
// them there), so the page keeps them, but that they are the memory's own is not proven: every save
// marks them, as a withdrawal marks a value saved before it. A saved configuration's load shows them
// as not proven (unknown); the working copy's load keeps them as the page did. The cells replace what
// the array kept before (none: it keeps none); a cell counts while the array still holds its value.
struct UnprovenCell {
    int column = -1;
    QString caption;
    QVariant value;
};
void keepUnproven(const QString &valueArray, const std::vector<UnprovenCell> &cells);
// A save has written the configuration konfigId of the model from the value arrays: the kept cells of
// its area tables are marked. Throws db::DbError.
void markKeptUnproven(db::Database &db, const QString &konfigId, int model);

// Applies the withdrawals pending for the program's stores (all of them, or those of one area
// table); what a store still cannot take stays pending, without a second message. True when
// nothing of them is pending any more.
bool applyPendingWithdrawals(const QString &table = {});
// Whether a withdrawal waits for a store.
bool withdrawalsPending();
// The file beside the database where the pending withdrawals wait for the next start.
QString pendingWithdrawalsFile(const QString &databasePath);
// The start has opened the database: the withdrawals an earlier run left pending for it are taken
// up and applied.
void takeUpPendingWithdrawals();

// While one lives, the marks applied and the withdrawals a store could not take yet are not told at
// once: when the last one ends, one box names every configuration marked meanwhile with its
// parameters, and one every store that waits. A step that applies what waits more than once (a load
// of every page, an export, the end) holds one, so that the user hears of it in one word.
class MarksToldTogether {
public:
    MarksToldTogether();
    ~MarksToldTogether();
    MarksToldTogether(const MarksToldTogether &) = delete;
    MarksToldTogether &operator=(const MarksToldTogether &) = delete;
};

// A place a value within reach went to (a model's working copy, a saved configuration, its copy in
// a transfer file), as End keeps it for the next start (KeptReach.h).
struct TrailPlace {
    quint64 serial = 0;
    bool workingCopy = false;
    int model = 0;
    QString konfigId;
    QString file; // an export's transfer file; empty: the program's database
    QString name; // how a message names it
    QString addressId;
    QString table;
    int column = -1;
    QString columnName;
    QString caption;
};
std::vector<TrailPlace> placesWithinReach();
// The start takes up the places an earlier run kept: a page built from one of them holds its value
// again, and a withdrawal of the value reaches them as it would have in that run. The saved
// configurations such a withdrawal marks are named by the connect that met the answer
// (takeMarksOfEarlierRun), not in a message of their own.
void takeUpEarlierRunsPlaces(const std::vector<TrailPlace> &places);
// The saved configurations (as messages name them) a withdrawal of an earlier run's values has
// marked since the last call, with the parameters marked.
std::map<QString, QStringList> takeMarksOfEarlierRun();

// Tests: forgets every trail (the pending file stays).
void forgetValueTrail();

} // namespace sv
