#include "core/OldDatabaseImport.h"

#include "core/Exchange.h"

#include <QRegularExpression>

#include <map>
#include <vector>

namespace sv {

namespace {

struct OldColumn {
    QString name;
    QString type;
    QString defaultValue; // SQL literal, or empty
};

// The declared type and the default come from another file's schema and stand in SQL text, so
// only plain forms pass: a type of words with an optional size, a number or a quoted text.
QString safeType(const QString &type)
{
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z][A-Za-z ]*(\\(\\s*\\d+\\s*(,\\s*\\d+\\s*)?\\))?$"));
    return plain.match(type.trimmed()).hasMatch() ? type.trimmed() : QString();
}

QString safeDefault(const QVariant &value)
{
    if (value.isNull())
        return QString();
    static const QRegularExpression literal(QStringLiteral("^(-?\\d+(\\.\\d+)?|'([^']|'')*')$"));
    const QString text = value.toString().trimmed();
    return literal.match(text).hasMatch() ? text : QString();
}

std::vector<OldColumn> columnsOf(db::Database &db, const QString &table, const QString &schema)
{
    auto st = db.prepare(QStringLiteral("PRAGMA %1.table_info(%2)")
                             .arg(db::quotedIdentifier(schema), db::quotedIdentifier(table)));
    std::vector<OldColumn> result;
    while (st.next())
        result.push_back(
            {st.value(1).toString(), safeType(st.value(2).toString()), safeDefault(st.value(4))});
    return result;
}

QStringList columnNames(db::Database &db, const QString &table)
{
    QStringList names;
    for (const auto &c : db.columns(table))
        names << c.name;
    return names;
}

// Adds to `db` the previous columns its tables lack; returns "table.column" of each one added.
QStringList addMissingColumns(db::Database &db, const QStringList &oldTables,
                              const std::map<QString, std::vector<OldColumn>> &oldColumns)
{
    QStringList added;
    const QStringList tables = db.tables();
    for (const QString &table : oldTables) {
        if (!tables.contains(table, Qt::CaseSensitive))
            continue; // a table only one side has is left alone
        // The engine takes column names without regard to case, so a name that differs only in
        // case counts as present.
        QStringList present = columnNames(db, table);
        for (const OldColumn &c : oldColumns.at(table)) {
            if (present.contains(c.name, Qt::CaseInsensitive))
                continue;
            QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                              .arg(db::quotedIdentifier(table), db::quotedIdentifier(c.name));
            if (!c.type.isEmpty())
                sql += QLatin1Char(' ') + c.type;
            if (!c.defaultValue.isEmpty())
                sql += QStringLiteral(" DEFAULT ") + c.defaultValue;
            db.execScript(sql);
            present << c.name;
            added << table + QLatin1Char('.') + c.name;
        }
    }
    return added;
}

QString errorText(const db::DbError &e)
{
    if (e.engineCode() == 0)
        return e.message();
    return QString::number(e.engineCode()) + QStringLiteral("\r\n") + e.message();
}

} // namespace

ColumnSyncResult CompareTableColumns(db::Database &live, const QString &oldPath, const QString &templatePath)
{
    ColumnSyncResult result;
    QStringList oldTables;
    std::map<QString, std::vector<OldColumn>> oldColumns;
    try {
        // The import dialog holds the previous database attached to the program's connection
        // already; reading it there keys the file once. Otherwise it is opened on its own.
        const bool useAttached = ExchangeFile::holds(live, oldPath);
        db::Database own;
        if (!useAttached)
            own = db::Database::open(oldPath);
        db::Database &old = useAttached ? live : own;
        const QString schema = useAttached ? ExchangeFile::schema() : QStringLiteral("main");
        for (const QString &table : old.tables(schema)) {
            if (!table.startsWith(QStringLiteral("tblKon_")))
                continue;
            oldTables << table;
            oldColumns[table] = columnsOf(old, table, schema);
        }
    } catch (const db::DbError &e) {
        result.error = errorText(e);
        return result;
    }

    try {
        db::Transaction tx(live);
        result.added = addMissingColumns(live, oldTables, oldColumns);
        tx.commit();
    } catch (const db::DbError &e) {
        result.added.clear();
        result.error = errorText(e);
        return result;
    }

    if (templatePath.isEmpty())
        return result;
    try {
        db::Database transfer = db::Database::open(templatePath);
        db::Transaction tx(transfer);
        addMissingColumns(transfer, oldTables, oldColumns);
        tx.commit();
    } catch (const db::DbError &e) {
        result.templateError = errorText(e);
    }
    return result;
}

} // namespace sv
