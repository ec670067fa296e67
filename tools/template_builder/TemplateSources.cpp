/*
 * Turns one source file at a time into database content, choosing the route from the file name:
 * SQL text runs directly, a manifest extends an area table, and other CSV files become inserts.
 * Both CSV routes split the text with parseCsv and find their columns through the header record.
 * The calls build on each other through the database: a table must exist before its CSV or
 * manifest is applied, and the special rows must be loaded before the manifest that fills their
 * new columns. finishTemplate belongs at the end, since it looks for lists that still lack Polish
 * rows.
 */
#include "tools/template_builder/TemplateSources.h"

#include "core/ConfigDatabase.h"
#include "core/db/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>

namespace sv::templ {

using db::Database;
using db::DbError;

namespace {

QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::Open, QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

DbError sourceError(const QString &path, qsizetype line, const QString &what)
{
    return DbError(DbError::Kind::Usage, QStringLiteral("%1 line %2: %3").arg(path).arg(line).arg(what));
}

// "*" or "1;2;4" in a model or language column: the values the row stands for.
QStringList expandList(const CsvField &field, int first, int last)
{
    // A NULL field gives one null entry rather than an empty list; with no entries the product in
    // loadCsv would drop the whole row.
    if (field.isNull())
        return {QString()};
    // With first 1 and last 4, "*" gives "1", "2", "3", "4".
    if (field.text == QLatin1String("*")) {
        QStringList all;
        for (int v = first; v <= last; ++v)
            all << QString::number(v);
        return all;
    }
    return field.text.split(QLatin1Char(';'));
}

// ASCII digits only; an empty ID or one with a letter in it does not count as numeric.
bool isNumericId(const QString &id)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(id).hasMatch();
}

struct Header {
    QStringList columns;
    // Gives -1 for a name that is not in the header; the comparison is case-sensitive.
    qsizetype column(const char *name) const { return columns.indexOf(QLatin1String(name)); }
};

// Inserts the data records of one CSV file into the table. A record first gets its address filled
// in (tblAdressen only), is then multiplied out over its model and language columns, and each
// resulting row runs through the same prepared insert.
void loadCsv(Database &db, const QString &path, const QString &table)
{
    const auto rows = parseCsv(readFile(path));
    if (rows.isEmpty())
        return;
    Header header;
    for (const auto &h : rows.first())
        header.columns << h.text.trimmed();
    const bool addresses = table == QLatin1String("tblAdressen");
    qsizetype addressColumn = addresses ? header.column("Adresse") : -1;
    const qsizetype idColumn = addresses ? header.column("ID") : -1;
    QStringList insertColumns = header.columns;
    // When the file has no Adresse column, it is added to the insert list only. header.columns
    // keeps the width of the file, so the field count check below still measures what the file
    // really holds.
    if (addresses && addressColumn < 0) {
        insertColumns << QStringLiteral("Adresse");
        addressColumn = insertColumns.size() - 1;
    }
    // Columns whose field may stand for several models or languages.
    std::vector<std::pair<qsizetype, int>> lists; // column, kind (0 model, 1 language)
    // Positions are remembered instead of names, because the expansion below works on the fields
    // of a record by index.
    for (qsizetype c = 0; c < header.columns.size(); ++c) {
        const QString &name = header.columns.at(c);
        if (name == QLatin1String("IndicatorID") || name == QLatin1String("IndiactorID"))
            lists.emplace_back(c, 0);
        else if (name == QLatin1String("LanguageNr"))
            lists.emplace_back(c, 1);
    }

    QStringList quoted, marks;
    for (const auto &c : insertColumns) {
        quoted << db::quotedIdentifier(c);
        marks << QStringLiteral("?");
    }
    // Table and column names cannot be bound as parameters, so they go into the text as quoted
    // identifiers; the values are bound.
    auto st = db.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(db::quotedIdentifier(table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (qsizetype r = 1; r < rows.size(); ++r) {
        CsvRow row = rows.at(r);
        // Fields are matched to columns purely by position, so a record with one comma too many or
        // too few would shift its values into the wrong columns.
        if (row.size() != header.columns.size())
            throw sourceError(
                path, r + 1,
                QStringLiteral("%1 fields, the header has %2").arg(row.size()).arg(header.columns.size()));
        if (addresses) {
            // The empty field lands at the index of the appended Adresse column, so the code below
            // treats it like an empty field from the file.
            if (row.size() < insertColumns.size())
                row << CsvField{};
            CsvField &address = row[addressColumn];
            const QString id = row.at(idColumn).text;
            // Only an unquoted empty field is derived from the ID: 37 gives "0037", while 12345 is
            // already longer than four digits and stays as it is. A quoted empty field remains the
            // empty text.
            if (address.text == QLatin1String("-"))
                address = {};
            else if (address.isNull() && isNumericId(id))
                address = {id.rightJustified(4, QLatin1Char('0')), true};
        }
        // The cartesian product of every listed column.
        QList<CsvRow> expanded{row};
        // Each listed column multiplies the rows built so far: "1;2" for the model and "*" for the
        // language give 2 x 3 = 6 rows. Without listed columns the single original row passes
        // through.
        for (const auto &[column, kind] : lists) {
            QList<CsvRow> next;
            for (const auto &partial : expanded)
                for (const QString &v :
                     expandList(partial.at(column), kind == 0 ? 1 : 0, kind == 0 ? 4 : 2)) {
                    CsvRow copy = partial;
                    // An empty value is stored as an unquoted empty field, so it reaches the
                    // database as NULL.
                    copy[column] = {v, !v.isEmpty()};
                    next << copy;
                }
            expanded = next;
        }
        for (const auto &values : expanded) {
            st.reset();
            // Parameters are numbered from 1 and the fields from 0.
            for (qsizetype c = 0; c < values.size(); ++c)
                st.bind(int(c + 1), values.at(c).isNull() ? QVariant() : QVariant(values.at(c).text));
            // The database's own message does not know the source file, so it is wrapped with path
            // and record before it travels on.
            try {
                st.exec();
            } catch (const DbError &e) {
                throw sourceError(path, r + 1, e.message());
            }
        }
    }
}

// "value", "NULL" or "3=NULL;*=-0.02": the row default of each model; an absent model takes the
// address row's default.
struct RowDefault {
    std::map<QString, QString> byModel; // "1".."4" or "*"
    bool given(int model) const
    {
        return byModel.count(QString::number(model)) || byModel.count(QStringLiteral("*"));
    }
    // Call only after given() has returned true: with neither an own entry nor "*", the iterator
    // would be dereferenced at the end of the map. The model's own entry wins, so "3=NULL;*=-0.02"
    // yields NULL for model 3 and "-0.02" for model 1.
    QVariant value(int model) const
    {
        auto it = byModel.find(QString::number(model));
        if (it == byModel.end())
            it = byModel.find(QStringLiteral("*"));
        return it->second == QLatin1String("NULL") ? QVariant() : QVariant(it->second);
    }
};

// A NULL field leaves byModel empty, so given() is false for each model and the address default
// gets its turn.
RowDefault parseRowDefault(const CsvField &field)
{
    RowDefault d;
    if (field.isNull())
        return d;
    static const QRegularExpression perModel(QStringLiteral("^(\\*|[1-4])=(.*)$"));
    const QStringList parts = field.text.split(QLatin1Char(';'));
    bool allPerModel = true;
    for (const auto &p : parts)
        allPerModel = allPerModel && perModel.match(p).hasMatch();
    // A single part without a model prefix makes the whole text one value for all models,
    // semicolons included: "a;b" is stored under "*" as "a;b".
    if (!allPerModel) {
        d.byModel[QStringLiteral("*")] = field.text;
        return d;
    }
    for (const auto &p : parts) {
        const auto m = perModel.match(p);
        d.byModel[m.captured(1)] = m.captured(2);
    }
    return d;
}

// Adds the columns of one manifest to its area table, one record at a time: check the position,
// add the column, keep the record in tblManifest, then fill the new column in the special rows.
void applyManifest(Database &db, const QString &path, const QString &table)
{
    if (!db.hasTable(table))
        throw sourceError(path, 1, QStringLiteral("no table %1").arg(table));
    const auto rows = parseCsv(readFile(path));
    if (rows.isEmpty())
        return;
    Header header;
    for (const auto &h : rows.first())
        header.columns << h.text.trimmed();
    const qsizetype cPos = header.column("Position"), cCol = header.column("Column"),
                    cType = header.column("Type"), cId = header.column("AddressID"),
                    cDefault = header.column("Default");
    if (cPos < 0 || cCol < 0 || cType < 0 || cId < 0 || cDefault < 0)
        throw sourceError(path, 1,
                          QStringLiteral("the header needs Position, Column, Type, AddressID, Default"));

    const QString specialDate = SqlDateFormat(RowSpecialDate());
    // The models are read once, before the first column is added. Adding columns does not change
    // which special rows exist, and a model without such rows needs no update.
    auto models = db.prepare(QStringLiteral("SELECT DISTINCT IndicatorID FROM %1 WHERE Fabrik_Nr IN (?, ?) "
                                            "AND konDate = ? ORDER BY IndicatorID")
                                 .arg(db::quotedIdentifier(table)));
    models.bindAll(RowFactoryDefault, RowWorkingCopy, specialDate);
    std::vector<int> modelsWithRows;
    while (models.next())
        modelsWithRows.push_back(models.value(0).toInt());

    auto keep = db.prepare(
        QStringLiteral("INSERT INTO tblManifest (Tabelle, Position, Spalte, AddressID) VALUES (?, ?, ?, ?)"));
    auto addressDefault =
        db.prepare(QStringLiteral("SELECT \"Default\" FROM tblAdressen WHERE ID = ? AND IndicatorID = ?"));
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const CsvRow &row = rows.at(r);
        if (row.size() != header.columns.size())
            throw sourceError(
                path, r + 1,
                QStringLiteral("%1 fields, the header has %2").arg(row.size()).arg(header.columns.size()));
        const int position = row.at(cPos).text.toInt();
        // Counted afresh for each record, because the previous one has just added a column.
        // Positions start at 0: a table with five columns expects 5 first, then 6. Text that is
        // not a number becomes 0 and is rejected here too.
        const int columnCount = int(db.columns(table).size());
        if (position != columnCount)
            throw sourceError(path, r + 1,
                              QStringLiteral("position %1, but the next column of %2 is %3")
                                  .arg(position)
                                  .arg(table)
                                  .arg(columnCount));
        const QString column = row.at(cCol).text.trimmed();
        const QString type = row.at(cType).text.trimmed();
        // The type is put into the ALTER TABLE text unquoted, so it must be one plain word of
        // letters; "VARCHAR(10)" is refused.
        static const QRegularExpression word(QStringLiteral("^[A-Za-z]+$"));
        if (!word.match(type).hasMatch())
            throw sourceError(path, r + 1, QStringLiteral("type %1").arg(type));
        db.execScript(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                          .arg(db::quotedIdentifier(table), db::quotedIdentifier(column), type));
        const QString addressId = row.at(cId).text.trimmed();
        keep.reset();
        keep.bindAll(table, position, column, addressId.isEmpty() ? QVariant() : QVariant(addressId));
        keep.exec();

        const RowDefault rowDefault = parseRowDefault(row.at(cDefault));
        // Has to be prepared after the ALTER TABLE and anew for each record, since the column name
        // is part of the statement.
        auto update = db.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE IndicatorID = ? AND Fabrik_Nr IN "
                                                "(?, ?) AND konDate = ?")
                                     .arg(db::quotedIdentifier(table), db::quotedIdentifier(column)));
        for (int model : modelsWithRows) {
            // Stays an invalid QVariant, bound as NULL, when neither the manifest nor the address
            // row supplies a default.
            QVariant value;
            if (rowDefault.given(model)) {
                value = rowDefault.value(model);
            } else if (!addressId.isEmpty()) {
                addressDefault.reset();
                addressDefault.bindAll(addressId, model);
                if (addressDefault.next())
                    value = addressDefault.value(0);
            }
            update.reset();
            update.bindAll(value, model, RowFactoryDefault, RowWorkingCopy, specialDate);
            update.exec();
        }
    }
}

} // namespace

// Walks the text once, character by character. inQuotes decides whether separators count as text;
// fieldStarted tells whether the current field has begun, so that a quote can open it only at its
// start.
QList<CsvRow> parseCsv(const QString &content)
{
    QList<CsvRow> rows;
    CsvRow row;
    CsvField field;
    bool inQuotes = false;
    bool fieldStarted = false;
    auto endField = [&] {
        row << field;
        field = {};
        fieldStarted = false;
    };
    // A blank line ends as one unquoted empty field and is dropped. A line holding only "" has a
    // quoted field and is kept as a record.
    auto endRow = [&] {
        endField();
        if (!(row.size() == 1 && row.first().isNull()))
            rows << row;
        row.clear();
    };
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // Two quotes inside a quoted field stand for one: "a""b" reads as a"b. The extra
                // step of i keeps the second from closing the field.
                if (i + 1 < content.size() && content.at(i + 1) == QLatin1Char('"')) {
                    field.text += QLatin1Char('"');
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field.text += c;
            }
        } else if (c == QLatin1Char('"') && !fieldStarted) {
            inQuotes = true;
            field.quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n')) {
            // Outside quotes a carriage return is skipped further down, so CRLF and LF files give
            // the same records; inside quotes it stays part of the text.
            endRow();
        } else if (c != QLatin1Char('\r')) {
            field.text += c;
            fieldStarted = true;
        }
    }
    // Closes a last record without a line break at its end. The check on row also catches a text
    // ending in a comma, whose final empty field has not started.
    if (fieldStarted || !row.isEmpty())
        endRow();
    return rows;
}

void applySource(Database &db, const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    if (fileName.endsWith(QLatin1String(".sql"))) {
        db.execScript(readFile(path));
        return;
    }
    if (!fileName.endsWith(QLatin1String(".csv")))
        return;
    // NN_<table>[.<part>].csv; a manifest names its area table as the part.
    const QString stem = fileName.left(fileName.lastIndexOf(QLatin1Char('.')));
    // Without a part, indexOf gives -1 and left(-1) returns the whole stem.
    // "10_tblKonstanten.a.csv" and "10_tblKonstanten.csv" both lead to tblKonstanten.
    const QString head = stem.left(stem.indexOf(QLatin1Char('.')));
    const QString table = head.mid(head.indexOf(QLatin1Char('_')) + 1);
    if (table == QLatin1String("manifest"))
        applyManifest(db, path, stem.mid(stem.indexOf(QLatin1Char('.')) + 1));
    else
        loadCsv(db, path, table);
}

// A list is identified by FormName, ControlName and IndiactorID. One Polish row is enough to keep
// the English rows of that list out, so a partly translated list is not mixed.
void finishTemplate(Database &db)
{
    // Polish has almost no texts of its own: a list without Polish rows shows the English ones.
    db.execScript(QStringLiteral(
        "INSERT INTO tblKonstanten (FormName, ControlName, IndiactorID, LanguageNr, WertName, WertID, Sort) "
        "SELECT e.FormName, e.ControlName, e.IndiactorID, 2, e.WertName, e.WertID, e.Sort FROM tblKonstanten "
        "e "
        "WHERE e.LanguageNr = 1 AND NOT EXISTS (SELECT 1 FROM tblKonstanten p WHERE p.LanguageNr = 2 AND "
        "p.FormName = e.FormName AND p.ControlName = e.ControlName AND p.IndiactorID = e.IndiactorID)"));
}

} // namespace sv::templ
