// A program side that writes stored configurations without end, to be killed (SIGKILL) by the fault
// test at any moment:  fault_worker save|export|import|delete DATABASE [TRANSFER]
// It prints "ready" once it has opened its files, then loops, and tells each step on a line of its
// own as soon as it is done, so the test can kill it at counted points on a machine of any speed:
//   stored KEY     the configuration has joined the open batch of an export or import whole
//   committed KEY  the configuration is on the disk (a save, or the commit of a batch)
//   deleted KEY    the configuration has been deleted
#include "core/ConfigDatabase.h"
#include "core/ConfigSave.h"
#include "core/Exchange.h"
#include "core/SharedState.h"
#include "store/ConfigList.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

using namespace sv;

namespace {

// The working copy of every area of the model, as the pages would hold it.
void loadWorkingCopy(int model)
{
    for (const AreaTable *area : areaTablesForModel(model)) {
        auto st = state().gconDB.prepare(
            QStringLiteral("SELECT * FROM %1 WHERE Fabrik_Nr = ? AND konDate = ? AND IndicatorID = ?")
                .arg(db::quotedIdentifier(area->table)));
        st.bindAll(RowWorkingCopy, SqlDateFormat(RowSpecialDate()), model);
        ValueArray values;
        if (st.next()) {
            values = ValueArray(st.columnCount() + 1);
            for (int i = 5; i < st.columnCount(); ++i)
                values[i] = st.value(i);
        }
        state().gvarKon(area->valueArray) = values;
    }
}

QStringList storedKeys(db::Database &d, const QString &schema = QStringLiteral("main"))
{
    QStringList keys;
    auto st = d.prepare(QStringLiteral("SELECT Konfig_ID FROM %1.tblKonfigurationen WHERE Fabrik_Nr NOT IN "
                                       "('Default', '@@@@@@') ORDER BY Konfig_ID")
                            .arg(schema));
    while (st.next())
        keys << st.value(0).toString();
    return keys;
}

void tell(const char *what, const QString &key)
{
    std::printf("%s %s\n", what, key.toUtf8().constData());
    std::fflush(stdout);
}

// Saves a new configuration of model 2 and tells it once it is on the disk.
void saveNew(const QString &fabrikNr, const QDateTime &when)
{
    ConfigSaveRequest r;
    r.fabrikNr = fabrikNr;
    r.saveDate = r.creationDate = regionalDateText(when);
    r.mode = SaveNew;
    if (Config_Save(r).ok)
        tell("committed", KonfigId(2, fabrikNr, when));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args.at(1);
    state().gconDB = db::Database::open(args.at(2));
    state().gintIndicatorID = 2;
    loadWorkingCopy(2);
    std::printf("ready\n");
    std::fflush(stdout);

    QDateTime when(QDate(2024, 1, 1), QTime(8, 0, 0));
    for (int i = 0;; ++i) {
        when = when.addSecs(1);
        if (mode == QLatin1String("save")) {
            saveNew(QStringLiteral("%1").arg(100000 + i % 900000), when);
        } else if (mode == QLatin1String("export") || mode == QLatin1String("import")) {
            const bool out = mode == QLatin1String("export");
            const ExchangeFile file(state().gconDB, args.at(3));
            const QStringList keys =
                storedKeys(state().gconDB, out ? QStringLiteral("main") : ExchangeFile::schema());
            // Small batches, so a short run has several commits to be killed between.
            ExchangeBatching batching;
            batching.maxConfigurations = 4;
            batching.stored = [](const QString &key) { tell("stored", key); };
            batching.committed = [](const QStringList &committed) {
                for (const QString &key : committed)
                    tell("committed", key);
            };
            state().gbytDupChoice = DupOverwriteAll;
            CopyConfigurations(state().gconDB, args.at(3),
                               out ? ExchangeDirection::Export : ExchangeDirection::Import, keys, {}, {},
                               batching);
        } else if (mode == QLatin1String("delete")) {
            ConfigSearch all;
            all.model = 2;
            const auto records = queryConfigurations(state().gconDB, all);
            for (const auto &record : records) {
                const QString fabrikNr = record[ColFabrikNr].toString();
                if (fabrikNr == RowWorkingCopy || fabrikNr == RowFactoryDefault)
                    continue;
                if (deleteConfiguration(state().gconDB, record) > 0)
                    tell("deleted", record[ColKonfigId].toString());
            }
            // Stored again, so there is always something to delete.
            for (int k = 0; k < 5; ++k)
                saveNew(QStringLiteral("%1").arg(200000 + k), when.addSecs(k));
        } else {
            return 2;
        }
    }
}
