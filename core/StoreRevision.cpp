/*
 * Converts stored values whose unit differs between file revisions, either in place or while
 * copying. One table of changes, kChanges, drives both paths: upgradeStoreRevision turns its
 * forward expressions into UPDATE statements, and copiedColumn builds expressions from it for the
 * copy's statement. Both wrap the result in numbersOnly, so the arithmetic runs inside SQLite.
 */
#include "core/StoreRevision.h"

#include <QStringList>

#include <iterator>

namespace sv {

namespace {

// A column whose unit changed with a revision: how a value of the revision before becomes one of
// this revision, and back. Only numbers change; a text the column should not hold stays as it is.
struct UnitChange {
    int revision;
    const char *table;
    const char *column;
    const char *forward;  // %1: the value in the revision before
    const char *backward; // %1: the value in this revision
};

constexpr UnitChange kChanges[] = {
    // Milliseconds to seconds; back to whole milliseconds.
    {1, "tblKon_DruckerEinstellungen", "druWarteZeit1", "%1 / 1000.0", "round(%1 * 1000.0)"},
    {1, "tblKon_DruckerEinstellungen", "druWarteZeit2", "%1 / 1000.0", "round(%1 * 1000.0)"},
};

QString numbersOnly(const QString &column, const QString &converted)
{
    // NULL, text and blobs take the ELSE branch and come back untouched; without the type test
    // SQLite would coerce a text in the arithmetic into a number.
    return QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') THEN %2 ELSE %1 END")
        .arg(column, converted);
}

} // namespace

int storeRevisionOf(db::Database &db, const QString &schema)
{
    return db.scalar(QStringLiteral("PRAGMA %1.user_version").arg(db::quotedIdentifier(schema))).toInt();
}

void setStoreRevision(db::Database &db, int revision, const QString &schema)
{
    db.execScript(
        QStringLiteral("PRAGMA %1.user_version = %2").arg(db::quotedIdentifier(schema)).arg(revision));
}

void upgradeStoreRevision(db::Database &db, const QString &schema)
{
    const int from = storeRevisionOf(db, schema);
    if (from >= CurrentStoreRevision)
        return;
    db::Transaction tx(db);
    for (const UnitChange &change : kChanges) {
        // From revision 0 both entries run: 2500 becomes 2.5.
        if (change.revision <= from || change.revision > CurrentStoreRevision)
            continue;
        const QString table = QString::fromLatin1(change.table);
        const QString column = QString::fromLatin1(change.column);
        if (!db.hasColumn(table, column, schema))
            continue;
        const QString quoted = db::quotedIdentifier(column);
        db.execScript(QStringLiteral("UPDATE %1.%2 SET %3 = %4")
                          .arg(db::quotedIdentifier(schema), db::quotedIdentifier(table), quoted,
                               numbersOnly(quoted, QString::fromLatin1(change.forward).arg(quoted))));
    }
    // Numbered in the same transaction as the updates: values converted but still numbered 0 would
    // be divided again by the next call, 2.5 to 0.0025.
    setStoreRevision(db, CurrentStoreRevision, schema);
    tx.commit();
}

QString copiedColumn(const QString &table, const QString &column, int from, int to, const QString &source)
{
    QString value = source;
    bool changed = false;
    const auto applies = [&](const UnitChange &c) {
        return table == QLatin1String(c.table) &&
               column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0;
    };
    if (from < to) {
        for (const UnitChange &c : kChanges)
            if (applies(c) && c.revision > from && c.revision <= to) {
                value = QString::fromLatin1(c.forward).arg(value);
                changed = true;
            }
    } else if (from > to) {
        // Going back undoes the newest change first; from 1 to 0, 2.5 becomes round(2.5 * 1000.0),
        // which is 2500.
        for (auto it = std::rbegin(kChanges); it != std::rend(kChanges); ++it)
            if (applies(*it) && it->revision > to && it->revision <= from) {
                value = QString::fromLatin1(it->backward).arg(value);
                changed = true;
            }
    }
    // The type test is on the original source, since arithmetic on a text would already yield a
    // number.
    return changed ? numbersOnly(source, value) : source;
}

} // namespace sv
