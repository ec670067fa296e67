#include "core/ConfigSave.h"

#include "core/ConfigDatabase.h"
#include "core/PartValues.h"
#include "core/StoreRevision.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/ValueTrail.h"
#include "core/link/Transport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <map>
#include <utility>

#include <sys/stat.h>

namespace sv {

using db::ColumnKind;
using db::Database;
using db::DbError;

namespace {

const QString HeaderTable = QStringLiteral("tblKonfigurationen");
// The boxes of a save are titled with what the user did.
QString saveTitle()
{
    return textFor(QStringLiteral("Konfiguration speichern"), QStringLiteral("Save configuration"));
}

// A save step refused with a message for the user; nothing has been committed.
struct SaveRefused {
    QString message;
};

struct TableRow {
    QString table;
    ValueArray values;
};

bool isHeaderTable(const QString &table)
{
    return table.compare(HeaderTable, Qt::CaseInsensitive) == 0;
}

// A number as the pages may hold it: a real number, or its text with either decimal separator
// (the pages keep what the user typed in the regional form, "12,5").
QVariant numberFromText(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
    if (integer.match(t).hasMatch()) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return n;
    }
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!decimal.match(t).hasMatch())
        return {};
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && std::isfinite(d) ? QVariant(d) : QVariant();
}

bool isNumericType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QVariant numberValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        return std::isfinite(d) ? QVariant(d) : QVariant();
    }
    if (isNumericType(v))
        return v.toLongLong();
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return numberFromText(v.toString());
    return {};
}

QVariant booleanValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    if (isNumericType(v))
        return v.toDouble() != 0.0 ? -1 : 0;
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return 0;
    const QVariant n = numberFromText(t);
    if (n.isValid())
        return n.toDouble() != 0.0 ? -1 : 0;
    static const QStringList yes{QStringLiteral("true"), QStringLiteral("wahr")};
    static const QStringList no{QStringLiteral("false"), QStringLiteral("falsch")};
    if (yes.contains(t, Qt::CaseInsensitive))
        return -1;
    if (no.contains(t, Qt::CaseInsensitive))
        return 0;
    return {};
}

QVariant dateValue(const QVariant &v)
{
    QDateTime dt;
    if (v.typeId() == QMetaType::QDateTime)
        dt = v.toDateTime();
    else if (v.typeId() == QMetaType::QDate)
        dt = QDateTime(v.toDate(), QTime(0, 0, 0));
    else if (v.typeId() == QMetaType::QString)
        dt = parseDateText(v.toString());
    return dt.isValid() ? QVariant(SqlDateFormat(dt)) : QVariant();
}

QVariant textValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return regionalDateText(v.toDateTime());
    return v.toString();
}

QString rowFailure(const QString &table, const DbError &e)
{
    return QStringLiteral("%1\r\n%2 (%3) Check_Col").arg(e.engineCode()).arg(e.message(), table);
}

void stepProgress()
{
    auto &ui = uiHost();
    if (ui.progressMaximum() > ui.progressValue())
        ui.setProgressValue(ui.progressValue() + 1);
}

// One INSERT or UPDATE of a configuration table, values paired with the given columns by position.
int writeRow(Database &db, const std::vector<db::ColumnInfo> &columns, int mode, const QString &table,
             const ValueArray &values, const ConfigKey &oldKey)
{
    if (columns.empty())
        throw DbError(DbError::Kind::MissingTable,
                      textFor(QStringLiteral("Die Tabelle %1 hat keine Spalten."),
                              QStringLiteral("The table %1 has no columns."))
                          .arg(table));

    QStringList names;
    QVector<QVariant> bound;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names << db::quotedIdentifier(columns[i].name);
        const bool present = qsizetype(i) < values.size();
        // Column 0 is the configuration's identifier: always its text, never Null.
        if (i == 0)
            bound << QVariant(present ? values[0].toString() : QString(QLatin1String("")));
        else
            bound << boundValueForColumn(columns[i].kind, present ? values[qsizetype(i)] : QVariant(),
                                         present);
    }

    QString sql;
    if (mode == SaveNew) {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(db::quotedIdentifier(table), names.join(QStringLiteral(", ")),
                       marks.join(QStringLiteral(", ")));
    } else {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral(" = ?");
        const bool header = isHeaderTable(table);
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE Fabrik_Nr = ? AND %3 = ? AND %4 = ?")
                  .arg(db::quotedIdentifier(table), sets.join(QStringLiteral(", ")),
                       header ? QStringLiteral("Indicator_ID") : QStringLiteral("IndicatorID"),
                       header ? QStringLiteral("Datum_2") : QStringLiteral("konDate"));
    }

    auto st = db.prepare(sql);
    int position = 1;
    for (const QVariant &v : bound)
        st.bind(position++, v);
    if (mode != SaveNew) {
        st.bind(position++, oldKey.fabrikNr);
        st.bind(position++, oldKey.model);
        st.bind(position++, SqlDateFormat(oldKey.date));
    }
    st.exec();
    return db.changes();
}

// The columns of each table as the main database has them. The replica gets exactly the statements
// the main database took, so a replica of another layout fails instead of taking values into the
// wrong columns.
using ColumnCache = std::map<QString, std::vector<db::ColumnInfo>>;

enum class Target { Main, Replica };

// Which file a path names now (device and inode); zero when there is none.
std::pair<quint64, quint64> fileIdentity(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {0, 0};
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

// The replica's connection, opened once and kept. It is opened again when the setting names another
// file, or when the file was removed or replaced under it (another PC, a restored copy): a write
// through the old connection would go into a file nobody reads any more.
Database &replicaConnection(SharedState &s)
{
    static std::pair<quint64, quint64> openedFile{0, 0};
    const auto now = fileIdentity(s.gstrReplicaPath);
    if (!s.gconReplica.isOpen() || s.gconReplica.path() != s.gstrReplicaPath || now != openedFile) {
        s.gconReplica.close();
        s.gconReplica = Database::open(s.gstrReplicaPath);
        // A replica an earlier build wrote keeps a value in another unit: converted before the rows
        // of this build go in beside its own.
        try {
            upgradeStoreRevision(s.gconReplica);
        } catch (const db::DbError &) {
            s.gconReplica.close();
            throw;
        }
        openedFile = now;
    }
    return s.gconReplica;
}

// Writes the header and the area rows on one database, inside the caller's transaction. Returns
// false when an overwrite of the replica finds no configuration there (nothing to update).
bool writeRows(Database &db, ColumnCache &columns, int mode, const std::vector<TableRow> &rows,
               const ConfigKey &oldKey, bool workingCopy, Target target)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TableRow &row = rows[i];
        try {
            auto known = columns.find(row.table);
            if (known == columns.end())
                known = columns.emplace(row.table, db.columns(row.table)).first;
            const auto &cols = known->second;
            if (mode == SaveNew) {
                writeRow(db, cols, SaveNew, row.table, row.values, oldKey);
            } else if (writeRow(db, cols, mode, row.table, row.values, oldKey) == 0) {
                if (i == 0 && !workingCopy) {
                    if (target == Target::Replica)
                        return false;
                    throw SaveRefused{
                        textFor(
                            QStringLiteral("Keine gespeicherte Konfiguration hat die Fabrik-Nummer %1, das "
                                           "Modell %2 und "
                                           "das Datum %3."),
                            QStringLiteral("No stored configuration matches factory number %1, model %2 and "
                                           "date %3."))
                            .arg(oldKey.fabrikNr)
                            .arg(oldKey.model)
                            .arg(regionalDateText(oldKey.date))};
                }
                // The working copy of a damaged or imported database, or an area row that its
                // configuration lacks: the row is made, so that the configuration is whole again.
                writeRow(db, cols, SaveNew, row.table, row.values, oldKey);
            }
        } catch (const DbError &e) {
            if (i == 0 && mode == SaveNew && e.kind() == DbError::Kind::Constraint)
                throw SaveRefused{textFor(QStringLiteral("Die Konfiguration %1 gibt es bereits."),
                                          QStringLiteral("The configuration %1 exists already."))
                                      .arg(row.values.value(0).toString())};
            throw SaveRefused{rowFailure(row.table, e)};
        }
        if (target == Target::Main)
            stepProgress();
    }
    return true;
}

// Resets the window's progress, status and pointer whatever way the save ends.
struct SaveIndicators {
    explicit SaveIndicators(int maximum)
    {
        auto &ui = uiHost();
        ui.setBusyCursor(true);
        ui.setProgressRange(0, maximum);
        ui.setProgressValue(0);
        ui.setProgressVisible(true);
        ui.setStatusText(uiText(4150));
    }
    ~SaveIndicators()
    {
        auto &ui = uiHost();
        ui.setProgressVisible(false);
        ui.setStatusText(QStringLiteral("Status: "));
        ui.setBusyCursor(false);
    }
    SaveIndicators(const SaveIndicators &) = delete;
    SaveIndicators &operator=(const SaveIndicators &) = delete;
};

} // namespace

QString ProgramVersion()
{
    return QStringLiteral(SURTAVEL_PROGRAM_VERSION);
}

QVariant boundValueForColumn(ColumnKind kind, const QVariant &value, bool present)
{
    if (!present) {
        switch (kind) {
        case ColumnKind::Text:
            return QString(QLatin1String(""));
        case ColumnKind::Boolean:
            return 0;
        default:
            return {};
        }
    }
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case ColumnKind::Date:
        return dateValue(value);
    case ColumnKind::Boolean:
        return booleanValue(value);
    case ColumnKind::Text:
        return textValue(value);
    case ColumnKind::Number:
        return numberValue(value);
    }
    return {};
}

int Check_Col(Database &db, int mode, const QString &table, const ValueArray &values, const ConfigKey &oldKey)
{
    return writeRow(db, db.columns(table), mode, table, values, oldKey);
}

ConfigSaveResult Config_Save(const ConfigSaveRequest &request)
{
    auto &s = state();
    auto &ui = uiHost();
    ConfigSaveResult result;

    const int model = s.gintIndicatorID;
    const int mode = request.mode == SaveNew ? SaveNew : SaveOverwrite;
    const auto areas = areaTablesForModel(model);
    const int rowCount = 1 + int(areas.size());
    const bool workingCopy = request.fabrikNr == RowWorkingCopy;

    // What waits on the line is looked at before the pages' values are taken: an answer owed to no
    // frame withdraws the values it shows to be another frame's, before anything of them is stored.
    if (s.gblnOnline)
        link::meetWaitingAnswers();

    // A withdrawal the database could not take when it came is applied before the save writes: the
    // marks it makes are those an overwrite keeps or lets go.
    applyPendingWithdrawals();

    SaveIndicators indicators(request.progressMaximum > 0 ? request.progressMaximum : rowCount);

    try {
        if (!s.gconDB.isOpen())
            throw SaveRefused{textFor(QStringLiteral("Die Konfigurationsdatenbank ist nicht geöffnet."),
                                      QStringLiteral("The configuration database is not open."))};
        if (request.fabrikNr.isEmpty() || request.fabrikNr == RowFactoryDefault)
            throw SaveRefused{
                textFor(QStringLiteral("\"%1\" kann nicht als Fabrik-Nummer gespeichert werden."),
                        QStringLiteral("\"%1\" cannot be saved as a factory number."))
                    .arg(request.fabrikNr)};
        const QDateTime saveDate = parseDateText(request.saveDate);
        if (!saveDate.isValid())
            throw SaveRefused{
                textFor(QStringLiteral("\"%1\" ist kein Datum."), QStringLiteral("\"%1\" is not a date."))
                    .arg(request.saveDate)};
        const QDateTime creationDate = mode == SaveNew ? saveDate : parseDateText(request.creationDate);
        if (!creationDate.isValid())
            throw SaveRefused{
                textFor(QStringLiteral("\"%1\" ist kein Datum."), QStringLiteral("\"%1\" is not a date."))
                    .arg(request.creationDate)};

        // The rows to overwrite are the current configuration's, found by its old key; the
        // working copy always has its own fixed key.
        ConfigKey oldKey;
        oldKey.model = model;
        if (workingCopy) {
            oldKey.fabrikNr = RowWorkingCopy;
            oldKey.date = RowSpecialDate();
        } else {
            oldKey.fabrikNr = s.gstrFabrikNr;
            oldKey.date = parseDateText(s.gstrKonfigDatum);
        }
        if (mode != SaveNew && !workingCopy &&
            (oldKey.fabrikNr == RowWorkingCopy || oldKey.fabrikNr == RowFactoryDefault))
            throw SaveRefused{textFor(
                QStringLiteral("Die Arbeitskopie und die Werkseinstellungen werden nicht von einer "
                               "gespeicherten Konfiguration überschrieben; bitte als neue speichern."),
                QStringLiteral("The working copy and the factory defaults are not overwritten by a "
                               "stored configuration; save it as a new one."))};

        const QString konfigId = KonfigId(model, request.fabrikNr, saveDate);

        std::vector<TableRow> rows;
        rows.push_back({HeaderTable, ValueArray{konfigId, model, modelName(model), request.fabrikNr, saveDate,
                                                creationDate, request.bearbeiter, request.vorgang,
                                                request.bemerkungen, request.platinenNr, s.gstrFirmware,
                                                request.writeProtect, request.replicate, s.gblnOriginal,
                                                ProgramVersion(), GetUserName(), GetComuterName()}});
        // The arrays themselves receive the key only once the save stands.
        const ValueArray key{konfigId, model, request.fabrikNr, saveDate, 0};
        for (const AreaTable *area : areas) {
            ValueArray values = s.gvarKon(area->valueArray);
            if (values.size() < key.size())
                values.resize(key.size());
            for (qsizetype i = 0; i < key.size(); ++i)
                values[i] = key[i];
            rows.push_back({area->table, values});
        }

        // The configuration is written anew: a mark of a value an earlier save of it could not prove
        // goes where the pages gave the column a value, and stays where they left it Null.
        const QString replacedKonfigId =
            mode != SaveNew && !workingCopy ? KonfigId(model, oldKey.fabrikNr, oldKey.date) : QString();
        ColumnCache columns;
        {
            db::Transaction tx(s.gconDB);
            writeRows(s.gconDB, columns, mode, rows, oldKey, workingCopy, Target::Main);
            renewUnprovenMarks(s.gconDB, konfigId, replacedKonfigId);
            // What a page keeps without proof is stored marked; in the working copy too, whose load
            // keeps it so.
            markKeptUnproven(s.gconDB, konfigId, model);
            // A value known only in some of its parts is Null in its row; the parts known go beside it.
            saveParts(s.gconDB, model, konfigId, replacedKonfigId);
            tx.commit();
        }
        result.ok = true;
        result.rowsWritten = int(rows.size());
        noteValuesSaved(workingCopy, model, konfigId,
                        QStringLiteral("ID-") + request.fabrikNr + QStringLiteral(" vom ") +
                            regionalDateText(saveDate),
                        replacedKonfigId);

        for (const AreaTable *area : areas) {
            ValueArray &values = s.gvarKon(area->valueArray);
            if (values.size() < key.size())
                values.resize(key.size());
            for (qsizetype i = 0; i < key.size(); ++i)
                values[i] = key[i];
        }
        ui.setMainCaption(QStringLiteral("Zerlo-Surtavel  [ID-") + request.fabrikNr +
                          QStringLiteral(" vom ") + regionalDateText(saveDate) + QStringLiteral("]"));
        s.gstrFabrikNr = request.fabrikNr;
        s.gstrKonfigDatum = regionalDateText(saveDate);

        if (request.replicate != 0) {
            result.replicaAsked = true;
            try {
                if (s.gstrReplicaPath.isEmpty())
                    throw SaveRefused{textFor(QStringLiteral("Es ist keine Replikat-Datenbank eingestellt."),
                                              QStringLiteral("No replica database is set."))};
                Database &replica = replicaConnection(s);
                db::Transaction tx(replica);
                const bool written =
                    writeRows(replica, columns, mode, rows, oldKey, workingCopy, Target::Replica);
                if (written && !workingCopy)
                    renewUnprovenMarks(replica, konfigId, replacedKonfigId);
                tx.commit();
                result.replicaOk = true;
                // The replica holds the values as the database does: a later withdrawal marks them
                // there too.
                if (written && !workingCopy)
                    noteReplicaWritten(s.gstrReplicaPath, konfigId, replacedKonfigId);
            } catch (const SaveRefused &e) {
                result.replicaMessage = e.message;
            } catch (const DbError &e) {
                result.replicaMessage = e.message();
                // The file may have gone or been replaced under the connection: the next save
                // opens it afresh.
                s.gconReplica.close();
            }
            if (!result.replicaOk) {
                result.replicaMessage =
                    textFor(QStringLiteral(
                                "Die Konfiguration wurde gespeichert, das Replikat %1 aber nicht:\r\n%2"),
                            QStringLiteral(
                                "The configuration was saved, but the replica %1 was not written:\r\n%2"))
                        .arg(s.gstrReplicaPath, result.replicaMessage);
                ui.messageBox(result.replicaMessage, MsgButtons::Ok, MsgIcon::Warning, saveTitle());
            }
        }
    } catch (const SaveRefused &e) {
        result.ok = false;
        result.message = e.message + textFor(QStringLiteral("\r\nEs wurde nichts gespeichert."),
                                             QStringLiteral("\r\nNothing was saved."));
    } catch (const DbError &e) {
        result.ok = false;
        result.message = textFor(QStringLiteral("%1\r\n%2\r\nEs wurde nichts gespeichert."),
                                 QStringLiteral("%1\r\n%2\r\nNothing was saved."))
                             .arg(e.engineCode())
                             .arg(e.message());
    }
    if (!result.ok) {
        result.rowsWritten = 0;
        if (request.failureShown)
            ui.messageBox(request.failureNote.isEmpty()
                              ? result.message
                              : result.message + QStringLiteral("\r\n") + request.failureNote,
                          MsgButtons::Ok, MsgIcon::Critical, saveTitle());
    }
    return result;
}

} // namespace sv
