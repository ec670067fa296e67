/*
 * Splits the logbook text into a fixed grid whose header and row numbers are set before parsing,
 * so they are there even when the fill stops early.
 */
#include "pages/statistics/Logbook.h"

#include <QStringList>

namespace sv::statistics {

LogbookGrid FillLogbook(const QString &text, const std::array<QString, 3> &header)
{
    LogbookGrid grid;
    grid.cells.resize(LogbookRows + 1);
    grid.cells[0] = header;
    for (int r = 1; r <= LogbookRows; ++r)
        grid.cells[size_t(r)][0] = QString::number(r);

    bool ok = false;
    text.left(2).trimmed().toInt(&ok);
    if (!ok) {
        grid.failure = QStringLiteral("Type mismatch");
        return grid;
    }
    const QString fields = text.mid(2);
    if (fields.isEmpty())
        return grid;
    // Only the fields count, not the number in front of them.
    int entry = 0;
    bool dateNext = true;
    // Empty fields count too: in "02a;;b" the first entry has date a and no firmware, and b is the
    // second date. An 81st field would start entry 41 and stop the fill, keeping the 40 rows.
    for (const QString &field : fields.split(QLatin1Char(';'))) {
        if (dateNext) {
            if (++entry > LogbookRows) {
                grid.failure = QStringLiteral("Subscript out of range");
                return grid;
            }
            grid.cells[size_t(entry)][1] = field;
        } else {
            grid.cells[size_t(entry)][2] = field;
        }
        dateNext = !dateNext;
    }
    return grid;
}

} // namespace sv::statistics
