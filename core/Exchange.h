// Copying stored configurations between the program's database and a second file of the same
// schema (a transfer file, the replica, the database of a previous version). The second file is
// attached to the program's connection, so a configuration moves with INSERT ... SELECT, matched
// column by column by name. Many configurations share one transaction (a batch), so a run pays the
// disk's sync once per batch instead of once per configuration, and a batch is committed only
// between two configurations: each one (with the delete of an overwrite) is on the disk whole or
// not at all. When one fails, the batch goes back and the others it held are copied again, so the
// failed one alone is missing. No widgets: the duplicate question is asked through a callback.
#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace sv {

enum class ExchangeDirection {
    Export, // the program's database into the second file
    Import, // the second file into the program's database
};

// The transfer template beside the program: programFolder()/Resources/Transfer_Surtavel.mdb.
QString transferTemplatePath();

// True when the path names the program's own database (the open connection's file or the setting
// "DB_Path"), compared by canonical path, so another spelling of the same file is caught too.
bool isLiveDatabase(const QString &path);

// Copies the transfer template to path, replacing a file there, and makes the copy writable for
// its owner. Returns an empty text on success, otherwise why it failed.
QString createTransferFile(const QString &path);

// The 17 columns of tblKonfigurationen that every header copy names, joined by ", ".
QString exchangeColumnList();

// The column report with the readable names of a few tables and columns (fixed German texts).
QString readableColumnReport(const QString &report);

// One configuration that was not copied completely (and so not at all).
struct ExchangeFailure {
    QString konfigId;
    QString message;
};

struct ExchangeResult {
    int copied = 0;         // configurations copied completely
    QStringList copiedKeys; // their Konfig_IDs, in the order they were copied
    QStringList keptKeys;   // duplicates the user kept
    std::vector<ExchangeFailure> failures;
    bool done = false;      // every key was gone through (not cancelled, not stopped)
    bool cancelled = false; // the user stopped the run at a duplicate
    QString openError;      // the second file could not be used; nothing was copied
    // "Table:\r\n\tcolumn\r\n..." for the columns of the program's database that the second file
    // lacks; only filled when at least one configuration reached its area tables.
    QString report;
};

// Asks what to do with the configuration gstrDupKonfigID that the target holds already; the answer
// is left in gbytDupChoice (DupKeep .. DupCancel).
using DuplicateQuestion = std::function<void()>;
// Called after each key has been handled (index in keys, 0-based).
using ExchangeProgress = std::function<void(int index)>;

// How a run groups its copies into transactions, and who hears of each step. A batch is committed
// when it holds maxConfigurations or has been open maxMilliseconds, before every duplicate question
// (nothing waits uncommitted on the user) and at the end of the run.
struct ExchangeBatching {
    int maxConfigurations = 500;
    int maxMilliseconds = 250;
    // Configurations copied by one statement per table (at most ConfigExchange::MaxKeysPerCopy).
    int perCopy = 50;
    // A configuration has joined the open batch whole (every row of it is in the transaction).
    std::function<void(const QString &konfigId)> stored;
    // A batch was committed: these configurations are on the disk, in the order they were copied.
    std::function<void(const QStringList &konfigIds)> committed;
};

// A second file attached to the program's connection, under the alias every exchange uses, for as
// long as this object lives. A dialog that lists the file holds one, and the copy it starts then
// runs on the same attachment: the file is keyed once, not once for the list and once for the copy.
// Refuses the program's own database; throws db::DbError.
class ExchangeFile {
public:
    ExchangeFile(db::Database &live, const QString &path);
    ~ExchangeFile();
    ExchangeFile(const ExchangeFile &) = delete;
    ExchangeFile &operator=(const ExchangeFile &) = delete;

    // The schema name under which the file is reached on the program's connection.
    static QString schema();
    // Whether path is the file attached under schema() on the connection now.
    static bool holds(db::Database &live, const QString &path);
    const QString &path() const { return m_path; }

private:
    db::Database &m_db;
    QString m_path;
};

// The second file attached to the program's connection for one run (or the attachment of an
// ExchangeFile of the same file, which it then leaves attached). Opening refuses the program's
// own database and a file that is not a database of ours; it throws db::DbError.
class ConfigExchange {
public:
    ConfigExchange(db::Database &live, const QString &secondPath, ExchangeDirection direction);
    ~ConfigExchange();
    ConfigExchange(const ConfigExchange &) = delete;
    ConfigExchange &operator=(const ConfigExchange &) = delete;

    // Whether the target holds a configuration with this Konfig_ID (or the open batch has copied one).
    bool existsInTarget(const QString &konfigId);
    // Copies one configuration's header row and its area rows into the open batch (begun here when
    // none is open); with overwrite, the target's rows of that key go first. Throws db::DbError and
    // has then rolled the whole batch back: the configurations copied since the last commit are
    // gone from the target with the failed one.
    void copy(const QString &konfigId, bool overwrite);
    // The same for several configurations at once (at most MaxKeysPerCopy), each table's rows of
    // all of them copied by one statement; `replaced` names those whose rows in the target go
    // first.
    void copy(const QStringList &konfigIds, const QStringList &replaced);
    static constexpr int MaxKeysPerCopy = 50;
    // Makes the open batch durable. Throws db::DbError and has then rolled the whole batch back.
    void commit();
    // Drops the open batch (also done when this object goes without a commit).
    void rollback();
    // Deletes a configuration from the target by Konfig_ID: every tblKon_ table, then the header.
    void deleteFromTarget(const QString &konfigId);
    QString columnReport() const { return m_report; }
    QString sourceSchema() const;
    QString targetSchema() const;

private:
    struct AreaCopy {
        QString table;
        QStringList columns; // quoted
        QStringList values;  // what the copy takes for each from the source row, in the target's unit
    };
    void prepareCatalogue();
    void prepareCopySql();

    db::Database &m_db;
    ExchangeDirection m_direction;
    bool m_attachedHere = true;
    std::vector<AreaCopy> m_areas;
    QStringList m_targetAreaTables; // tables of the target with a Konfig_ID column
    QStringList m_copySql;          // the header's copy, then each area's
    QStringList m_deleteSql;        // what an overwrite clears, area tables first (the marks stay)
    QString m_report;
};

// The whole run: attaches the second file, copies every key in order with the duplicate choice of
// gbytDupChoice (asking through `ask` for DupKeep and DupOverwrite; without one the current choice
// stands), and sets gbytDupChoice back to DupKeep at its end. A failure of one configuration is
// recorded and the run goes on with the next. A configuration counts as copied once its batch is
// committed; the configurations of a batch that went back with a failed one are copied again (one
// by one when the commit itself failed), so each of them is either copied or named as failed.
ExchangeResult CopyConfigurations(db::Database &live, const QString &secondPath, ExchangeDirection direction,
                                  const QStringList &keys, const DuplicateQuestion &ask = {},
                                  const ExchangeProgress &progress = {},
                                  const ExchangeBatching &batching = {});

// The closing message of a run: the count, the load line when a configuration is to be loaded, the
// column report and the configurations that failed.
QString exchangeClosingMessage(ExchangeDirection direction, const ExchangeResult &result,
                               const QString &loadFabrikNr = QString(), const QString &loadDate = QString());

} // namespace sv
