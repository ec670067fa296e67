// Builds the shipped database templates from the readable sources in resources/template/:
//   surtavel-template-builder <output folder> <source files...>
// Files run in the order given (the build sorts them by name). A .sql file is executed as it stands;
// a .csv file named NN_<table>[.<part>].csv is loaded into <table>: its header names the columns,
// an empty unquoted field is NULL and "" is the empty text.
#include "core/ConfigDatabase.h"
#include "core/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using sv::db::Database;
using sv::db::DbError;

namespace {

struct CsvField {
    QString text;
    bool quoted = false;
};

// RFC 4180 records; quoted fields may hold separators, quotes ("") and line breaks.
QList<QList<CsvField>> parseCsv(const QString &content)
{
    QList<QList<CsvField>> rows;
    QList<CsvField> row;
    CsvField field;
    bool inQuotes = false;
    bool fieldStarted = false;
    auto endField = [&] {
        row << field;
        field = {};
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        if (!(row.size() == 1 && row.first().text.isEmpty() && !row.first().quoted))
            rows << row;
        row.clear();
    };
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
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
            endRow();
        } else if (c != QLatin1Char('\r')) {
            field.text += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !row.isEmpty())
        endRow();
    return rows;
}

QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::Open, QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

void loadCsv(Database &db, const QString &path)
{
    QString stem = QFileInfo(path).fileName();
    stem = stem.left(stem.indexOf(QLatin1Char('.')));
    const QString table = stem.mid(stem.indexOf(QLatin1Char('_')) + 1);
    const auto rows = parseCsv(readFile(path));
    if (rows.isEmpty())
        return;
    QStringList columns, marks;
    for (const auto &h : rows.first()) {
        columns << sv::db::quotedIdentifier(h.text.trimmed());
        marks << QStringLiteral("?");
    }
    auto st = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(sv::db::quotedIdentifier(table), columns.join(QLatin1Char(',')),
                                  marks.join(QLatin1Char(','))));
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const auto &row = rows.at(r);
        if (row.size() != columns.size())
            throw DbError(DbError::Kind::Usage, QStringLiteral("%1 line %2: %3 fields, the header has %4")
                                                    .arg(path)
                                                    .arg(r + 1)
                                                    .arg(row.size())
                                                    .arg(columns.size()));
        st.reset();
        for (qsizetype c = 0; c < row.size(); ++c) {
            const auto &f = row.at(c);
            st.bind(int(c + 1), (f.text.isEmpty() && !f.quoted) ? QVariant() : QVariant(f.text));
        }
        st.exec();
    }
}

// The transfer template holds only the configuration tables, empty.
void buildTransfer(Database &db, const QString &transferPath)
{
    db.attach(transferPath, QStringLiteral("transfer"), Database::AttachMode::Create);
    auto st = db.prepare(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND "
                                        "(tbl_name = 'tblKonfigurationen' OR tbl_name LIKE 'tblKon\\_%' "
                                        "ESCAPE '\\') ORDER BY type DESC, name"));
    QStringList statements;
    while (st.next()) {
        QString sql = st.value(2).toString();
        const QString name = st.value(1).toString();
        // Qualify the created object with the attached schema.
        const qsizetype at = sql.indexOf(name);
        sql.replace(at, name.size(), QStringLiteral("transfer.") + name);
        statements << sql;
    }
    for (const auto &sql : statements)
        db.execScript(sql);
    db.detach(QStringLiteral("transfer"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: surtavel-template-builder <output folder> <source files...>\n");
        return 2;
    }
    const QDir out(args.first());
    QDir().mkpath(out.absolutePath());
    const QString livePath = out.filePath(QStringLiteral("Surtavel.mdb"));
    const QString transferPath = out.filePath(QStringLiteral("Transfer_Surtavel.mdb"));
    const QString liveTmp = livePath + QStringLiteral(".tmp");
    const QString transferTmp = transferPath + QStringLiteral(".tmp");
    QFile::remove(liveTmp);
    QFile::remove(transferTmp);
    QString current;
    try {
        {
            auto db = Database::open(liveTmp, Database::OpenMode::CreateIfMissing);
            sv::db::Transaction tx(db);
            for (const auto &file : args.mid(1)) {
                current = file;
                if (file.endsWith(QLatin1String(".sql")))
                    db.execScript(readFile(file));
                else if (file.endsWith(QLatin1String(".csv")))
                    loadCsv(db, file);
            }
            tx.commit();
            current.clear();
            sv::ensureKonfigIdIndexes(db);
            buildTransfer(db, transferTmp);
        }
        for (const auto &[tmp, final] :
             {std::pair{liveTmp, livePath}, std::pair{transferTmp, transferPath}}) {
            QFile::remove(final);
            if (!QFile::rename(tmp, final))
                throw DbError(DbError::Kind::Open, QStringLiteral("cannot write %1").arg(final));
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "template: %s%s\n",
                     current.isEmpty() ? "" : qPrintable(current + QStringLiteral(": ")), e.what());
        QFile::remove(liveTmp);
        QFile::remove(transferTmp);
        return 1;
    }
    return 0;
}
