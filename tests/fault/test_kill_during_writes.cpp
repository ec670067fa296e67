// A save, an export, an import and a delete killed (SIGKILL) at many moments leave every stored
// configuration whole: after each kill the files pass the engine's integrity check, and every
// configuration has exactly one row in each area table its model saves (and no area row is left
// without its configuration).
#include "core/ConfigDatabase.h"
#include "core/db/Database.h"
#include "tests/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace sv;

namespace {

QString workerPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fault_worker");
}

// Every configuration of the file is whole; returns how many there are.
int expectWhole(const QString &path, const char *what)
{
    auto d = db::Database::open(path);
    EXPECT_EQ(d.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << what;
    int configurations = 0;
    auto headers = d.prepare(QStringLiteral("SELECT Konfig_ID, Indicator_ID FROM tblKonfigurationen"));
    while (headers.next()) {
        ++configurations;
        const QString id = headers.value(0).toString();
        const int model = headers.value(1).toInt();
        for (const AreaTable *area : areaTablesForModel(model))
            EXPECT_EQ(
                d.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Konfig_ID = ?").arg(area->table), id)
                    .toInt(),
                1)
                << what << ": " << id.toStdString() << " in " << area->table.toStdString();
    }
    for (const AreaTable &area : areaTables())
        EXPECT_EQ(
            d.scalar(QStringLiteral(
                         "SELECT count(*) FROM %1 a WHERE NOT EXISTS (SELECT 1 FROM tblKonfigurationen k "
                         "WHERE k.Konfig_ID = a.Konfig_ID)")
                         .arg(area.table))
                .toInt(),
            0)
            << what << ": rows without their configuration in " << area.table.toStdString();
    return configurations;
}

struct KillCase {
    const char *mode;
};

class KillDuringWrites : public ::testing::TestWithParam<KillCase> {};

} // namespace

TEST_P(KillDuringWrites, EveryStoredConfigurationStaysWhole)
{
    const QString mode = QString::fromLatin1(GetParam().mode);
    QTemporaryDir dir;
    const QString live = dir.filePath(QStringLiteral("Surtavel.mdb"));
    const QString transfer = dir.filePath(QStringLiteral("Transfer_Surtavel.mdb"));
    ASSERT_TRUE(QFile::copy(test::templatePath(), live));
    ASSERT_TRUE(QFile::copy(test::transferTemplatePath(), transfer));
    for (const QString &file : {live, transfer})
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    if (mode == QLatin1String("import") || mode == QLatin1String("export")) {
        // Something to copy: configurations saved by a short run of the save worker.
        QProcess seed;
        seed.start(workerPath(), {QStringLiteral("save"), mode == QLatin1String("import") ? transfer : live});
        ASSERT_TRUE(seed.waitForReadyRead(10000));
        QThread::msleep(300);
        seed.kill();
        seed.waitForFinished();
    }

    // Kills spread over the first moments of the work and further on.
    int stored = 0, copied = 0;
    const int delaysMs[] = {0, 3, 7, 12, 20, 30, 45, 60, 80, 110, 150, 200};
    for (int delay : delaysMs) {
        QProcess worker;
        worker.start(workerPath(), {mode, live, transfer});
        ASSERT_TRUE(worker.waitForReadyRead(10000)) << worker.readAllStandardError().toStdString();
        QThread::msleep(delay);
        worker.kill(); // SIGKILL
        ASSERT_TRUE(worker.waitForFinished(5000));
        const std::string what = mode.toStdString() + " killed after " + std::to_string(delay) + " ms";
        stored = expectWhole(live, what.c_str());
        copied = expectWhole(transfer, (what + " (transfer)").c_str());
        if (::testing::Test::HasFailure())
            break;
    }
    // The workers did write: the runs were killed in the middle of real work.
    const int special = 8; // factory defaults and working copy of four models
    if (mode == QLatin1String("save") || mode == QLatin1String("import")) {
        EXPECT_GT(stored, special);
    } else if (mode == QLatin1String("export")) {
        EXPECT_GT(copied, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, KillDuringWrites,
                         ::testing::Values(KillCase{"save"}, KillCase{"export"}, KillCase{"import"},
                                           KillCase{"delete"}),
                         [](const ::testing::TestParamInfo<KillCase> &info) {
                             return std::string(info.param.mode);
                         });
