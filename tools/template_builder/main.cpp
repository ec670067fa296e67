// Builds the shipped database templates from the readable sources in resources/template/:
//   surtavel-template-builder <output folder> <source files...>
// Files run in the order given (the build sorts them by name); TemplateSources.h says how each kind
// of file reaches the database.
#include "core/ConfigDatabase.h"
#include "core/StoreRevision.h"
#include "core/db/Database.h"
#include "tools/template_builder/TemplateSources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using sv::db::Database;
using sv::db::DbError;

namespace {

// The transfer template holds only the configuration tables, empty.
void buildTransfer(Database &db, const QString &transferPath)
{
    // The new file is attached to the live connection, so its tables can be created from the
    // schema stored there.
    db.attach(transferPath, QStringLiteral("transfer"), Database::AttachMode::Create);
    // The escaped underscore is literal; as a wildcard it would also let in tblKonstanten. Rows
    // without sql are SQLite's automatic indexes, which come back with their table. Descending
    // type order puts "table" before "index", so an index finds its table.
    auto st = db.prepare(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND "
                                        "(tbl_name = 'tblKonfigurationen' OR tbl_name LIKE 'tblKon\\_%' "
                                        "ESCAPE '\\') ORDER BY type DESC, name"));
    QStringList statements;
    while (st.next()) {
        QString sql = st.value(2).toString();
        const QString name = st.value(1).toString();
        // Qualify the created object with the attached schema.
        const qsizetype at = sql.indexOf(name);
        // SQLite takes the schema on the name of the created object: CREATE INDEX i ON t becomes
        // CREATE INDEX transfer.i ON t.
        sql.replace(at, name.size(), QStringLiteral("transfer.") + name);
        statements << sql;
    }
    // Runs only after the query has been read to its end, so the schema does not change while it
    // is being listed.
    for (const auto &sql : statements)
        db.execScript(sql);
    sv::setStoreRevision(db, sv::CurrentStoreRevision, QStringLiteral("transfer"));
    db.detach(QStringLiteral("transfer"));
}

} // namespace

// Returns 0 on success, 1 when a source or a file operation fails and 2 for a wrong call. Both
// templates are built under temporary names and take their final names only once both are
// complete.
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
    // A leftover from an interrupted run would otherwise be opened and filled a second time.
    QFile::remove(liveTmp);
    QFile::remove(transferTmp);
    QString current;
    try {
        {
            auto db = Database::open(liveTmp, Database::OpenMode::CreateIfMissing);
            // One transaction spans the sources, the closing steps and the revision.
            sv::db::Transaction tx(db);
            for (const auto &file : args.mid(1)) {
                current = file;
                sv::templ::applySource(db, file);
            }
            // From here on an error belongs to no single source, so the message below leaves out
            // the file name.
            current.clear();
            sv::templ::finishTemplate(db);
            sv::setStoreRevision(db, sv::CurrentStoreRevision);
            tx.commit();
            sv::ensureKonfigIdIndexes(db);
            // Comes last because it copies the schema as it stands by then, including anything the
            // steps before have added to the configuration tables.
            buildTransfer(db, transferTmp);
        }
        // The block above has ended, so db is destroyed before its file is renamed.
        for (const auto &[tmp, final] :
             {std::pair{liveTmp, livePath}, std::pair{transferTmp, transferPath}}) {
            // QFile::rename does not overwrite an existing file.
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
