/*
 * Stores the known parts of a column whose whole value is Null, one row a part, keyed by
 * configuration, area table, column name and part number. A save takes the parts from
 * SharedState::areaParts, looks in areaValues to see which columns are still Null, and replaces
 * the configuration's earlier rows. Reading goes the other way and rebuilds one vector per column
 * name. The shared state knows a column by its position and the table by its name, so saveParts
 * translates through the area table's column list.
 */
#include "core/PartValues.h"

#include "core/ConfigDatabase.h"
#include "core/SharedState.h"
#include "core/ValueTrail.h"
#include "core/link/Validation.h"

#include <algorithm>

namespace sv {

namespace {

// No column holds more parts than this; a row naming another part is no part of ours.
constexpr int kMostParts = 16;

bool anyKnown(const PartValues &parts)
{
    return std::any_of(parts.begin(), parts.end(),
                       [](const std::optional<QString> &p) { return p.has_value(); });
}

} // namespace

void ensurePartsTable(db::Database &db, const QString &schema)
{
    db.ensureTable(PartsTable,
                   QStringLiteral("Konfig_ID TEXT, Tabelle TEXT, Spalte TEXT, Teil INTEGER, Wert TEXT"),
                   QStringLiteral("ixKonfigId_") + PartsTable, QStringLiteral("Konfig_ID"), schema);
}

void saveParts(db::Database &db, int model, const QString &konfigId, const QString &replacedKonfigId)
{
    const QString parts = db::quotedIdentifier(PartsTable);
    // Earlier rows go first, under both ids, so a column that has since become whole or lost its
    // parts leaves none behind.
    if (db.hasTable(PartsTable)) {
        db.run(QStringLiteral("DELETE FROM %1 WHERE Konfig_ID = ?").arg(parts), konfigId);
        if (!replacedKonfigId.isEmpty() && replacedKonfigId != konfigId)
            db.run(QStringLiteral("DELETE FROM %1 WHERE Konfig_ID = ?").arg(parts), replacedKonfigId);
    }
    const SharedState &s = state();
    for (const AreaTable *area : areaTablesForModel(model)) {
        const auto held = s.areaParts.find(area->valueArray);
        if (held == s.areaParts.end())
            continue;
        const auto array = s.areaValues.find(area->valueArray);
        std::vector<db::ColumnInfo> columns;
        for (const auto &[column, values] : held->second) {
            // A column that holds its whole value needs no parts.
            if (array != s.areaValues.end() && column < array->second.size() &&
                !link::isNullValue(array->second.at(column)))
                continue;
            if (!anyKnown(values))
                continue;
            // Read at most once per area, and only when a column has parts to write; the key in
            // areaParts is a position in this list.
            if (columns.empty())
                columns = db.columns(area->table);
            if (column < 0 || column >= int(columns.size()))
                continue;
            ensurePartsTable(db);
            const QString &name = columns[size_t(column)].name;
            // The index becomes Teil, so gaps survive: known, unknown, known gives rows 0 and 2
            // and none for 1.
            for (size_t part = 0; part < values.size(); ++part)
                if (values[part])
                    db.run(QStringLiteral(
                               "INSERT INTO %1 (Konfig_ID, Tabelle, Spalte, Teil, Wert) VALUES (?, ?, ?, "
                               "?, ?)")
                               .arg(parts),
                           konfigId, area->table, name, int(part), *values[part]);
            // The parts are this save's: what an earlier save of the column could not prove is gone.
            if (db.hasTable(UnprovenTable))
                db.run(QStringLiteral("DELETE FROM %1 WHERE Konfig_ID = ? AND Tabelle = ? AND Spalte = ?")
                           .arg(db::quotedIdentifier(UnprovenTable)),
                       konfigId, area->table, name);
        }
    }
}

std::map<QString, PartValues> storedParts(db::Database &db, const QString &konfigId, const QString &table)
{
    std::map<QString, PartValues> kept;
    if (konfigId.isEmpty() || !db.hasTable(PartsTable))
        return kept;
    auto st =
        db.prepare(QStringLiteral("SELECT Spalte, Teil, Wert FROM %1 WHERE Konfig_ID = ? AND Tabelle = ?")
                       .arg(db::quotedIdentifier(PartsTable)));
    st.bindAll(konfigId, table);
    while (st.next()) {
        bool ok = false;
        const int part = st.value(1).toInt(&ok);
        // A row without a part's number or value keeps nothing known.
        if (!ok || part < 0 || part >= kMostParts || link::isNullValue(st.value(2)))
            continue;
        // Reached only after the checks because operator[] makes an entry: a column without a
        // usable row stays out of the map.
        PartValues &values = kept[st.value(0).toString()];
        // The query sets no order, so the vector grows to the highest part seen. Rows 0 and 2 give
        // size 3 with index 1 empty; unknown parts after the last stored one are not represented.
        if (int(values.size()) <= part)
            values.resize(size_t(part) + 1);
        values[size_t(part)] = st.value(2).toString();
    }
    return kept;
}

void dropWorkingCopyParts(db::Database &db, const QString &table, const QString &columnName, int model)
{
    if (!db.hasTable(PartsTable))
        return;
    // The area table supplies the Konfig_ID of the model's working copy, so that row must still
    // exist when this runs. Parts of other configurations stay.
    db.run(
        QStringLiteral("DELETE FROM %1 WHERE Tabelle = ?1 AND Spalte = ?2 AND Konfig_ID IN (SELECT Konfig_ID "
                       "FROM %2 WHERE Fabrik_Nr = ?3 AND konDate = ?4 AND IndicatorID = ?5)")
            .arg(db::quotedIdentifier(PartsTable), db::quotedIdentifier(table)),
        table, columnName, RowWorkingCopy, SqlDateFormat(RowSpecialDate()), model);
}

} // namespace sv
