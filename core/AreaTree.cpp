#include "core/AreaTree.h"

#include "core/ConfigDatabase.h"
#include "core/Helpers.h"

#include <QCoreApplication>
#include <QSet>

namespace sv {

std::vector<ModelEntry> loadModelEntries(db::Database &db, int language)
{
    std::vector<ModelEntry> entries;
    auto st = db.prepare(
        QStringLiteral("SELECT Feld_1, Level_1_ID FROM tblLevel_1 WHERE Level_0_ID = ? AND Feld_6 = -1"));
    st.bind(1, language);
    while (st.next()) {
        const QString id = st.value(1).toString();
        entries.push_back({st.value(0).toString(), id.left(1).toInt()});
    }
    return entries;
}

namespace {

const char LevelLetters[] = {'a', 'b', 'c', 'd'};

// Reads one tree level after the levels above it; rows whose parent is not in the tree are dropped
// with their subtree.
void readLevel(db::Database &db, int level, const QString &prefix, std::vector<AreaNode> &nodes,
               QSet<QString> &keys)
{
    const QString own = QStringLiteral("Level_%1_ID").arg(level);
    const QString parent = QStringLiteral("Level_%1_ID").arg(level - 1);
    // Level 2 hangs under the model's level-1 id; deeper levels under ids that start with the model
    // and language digits.
    QString sql =
        QStringLiteral("SELECT %1, %2, Feld_1, Feld_2, Feld_3, Feld_4, Feld_5 FROM tblLevel_%3 WHERE ")
            .arg(own, parent)
            .arg(level);
    sql += level == 2 ? QStringLiteral("%1 = ?").arg(parent)
                      : QStringLiteral("CAST(%1 AS TEXT) LIKE ?").arg(parent);
    sql += QStringLiteral(" AND Feld_2 = -1 ORDER BY rowid");
    auto st = db.prepare(sql);
    if (level == 2)
        st.bind(1, prefix.toInt());
    else
        st.bind(1, prefix + QLatin1Char('%'));
    while (st.next()) {
        AreaNode node;
        node.level = level;
        node.key = QLatin1Char(LevelLetters[level - 2]) + st.value(0).toString();
        if (level > 2) {
            node.parentKey = QLatin1Char(LevelLetters[level - 3]) + st.value(1).toString();
            if (!keys.contains(node.parentKey))
                continue; // parent inactive or missing: the whole subtree goes
        }
        node.text = st.value(2).toString();
        node.form = st.value(4).toString();
        node.description = st.value(5).toString();
        node.firmware = st.value(6).toString();
        node.index = int(nodes.size()) + 1;
        keys.insert(node.key);
        nodes.push_back(node);
    }
}

} // namespace

std::vector<AreaNode> loadAreaTree(db::Database &db, int model, int language)
{
    std::vector<AreaNode> nodes;
    QSet<QString> keys;
    const QString prefix = QString::number(model) + QString::number(language);
    for (int level = 2; level <= 5; ++level) {
        try {
            readLevel(db, level, prefix, nodes, keys);
        } catch (const db::DbError &) {
            // This level's query failed: the tree goes on with the next level (whose rows then find
            // no parent from this one), keeping what it has read so far.
        }
    }
    return nodes;
}

qint64 workingCopyFirmware(db::Database &db, int model, qint64 current)
{
    auto st = db.prepare(QStringLiteral(
        "SELECT Firmware FROM tblKonfigurationen WHERE Fabrik_Nr = ? AND Datum_1 = ? AND Indicator_ID = ?"));
    st.bindAll(RowWorkingCopy, SqlDateFormat(RowSpecialDate()), model);
    if (!st.next())
        return current == 0 ? 1 : current;
    const qint64 firmware = DigitsOnly(st.value(0)).left(18).toLongLong();
    return firmware == 0 ? 1 : firmware;
}

RememberedKey splitRememberedKey(const QString &value)
{
    const qsizetype semicolon = value.indexOf(QLatin1Char(';'));
    if (semicolon < 0)
        return {value, QString()};
    return {value.left(semicolon), value.mid(semicolon + 1)};
}

QString composeRememberedKey(const QString &fabrikNr, const QDateTime &when)
{
    return fabrikNr + QLatin1Char(';') + regionalDateText(when);
}

QString mainCaptionFor(const QString &fabrikNr, const QString &dateText)
{
    return QStringLiteral("Zerlo-Surtavel  [ID-") + fabrikNr + QStringLiteral(" vom ") + dateText +
           QLatin1Char(']');
}

} // namespace sv
