// The copy engine on real files: export to a transfer file and import into another installation,
// every duplicate choice, all-or-nothing copies, bound keys, columns that differ, foreign files.
#include "core/Exchange.h"
#include "core/PartValues.h"
#include "core/StoreRevision.h"
#include "core/ValueTrail.h"
#include "tests/exchange/ExchangeFixture.h"

#include <QFile>

namespace sv::test {
namespace {

using Dir = ExchangeDirection;

class ExchangeEngine : public ExchangeFixture {
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        k1 = store(QStringLiteral("000001"), at(1), QStringLiteral("Anna"), 1);
        k2 = store(QStringLiteral("000002"), at(2), QStringLiteral("Bert"), 2);
        k3 = store(QStringLiteral("000003"), at(3), QStringLiteral("Carl"), 3);
        transferPath = dir.filePath(QStringLiteral("Transfer_Surtavel.mdb"));
    }

    ExchangeResult exportTo(const QString &path, const QStringList &keys,
                            const sv::DuplicateQuestion &ask = {})
    {
        return CopyConfigurations(state().gconDB, path, Dir::Export, keys, ask);
    }

    QString k1, k2, k3;
    QString transferPath;
};

TEST_F(ExchangeEngine, ExportsToANewTransferFileAndImportsIntoAnotherInstallation)
{
    ASSERT_EQ(createTransferFile(transferPath), QString());
    const auto out = exportTo(transferPath, {k1, k2, k3});
    EXPECT_EQ(out.copied, 3);
    EXPECT_TRUE(out.done);
    EXPECT_TRUE(out.failures.empty());
    EXPECT_EQ(out.report, QString());
    EXPECT_EQ(headers(transferPath), 3);

    ExchangeResult in;
    inDatabase(therePath, [&] {
        in = CopyConfigurations(state().gconDB, transferPath, Dir::Import, {k1, k2, k3});
    });
    EXPECT_EQ(in.copied, 3);
    EXPECT_EQ(in.copiedKeys, (QStringList{k1, k2, k3}));
    for (const QString &k : {k1, k2, k3}) {
        const QStringList here = dump(herePath, k);
        EXPECT_GT(here.size(), 10) << "header and area rows";
        EXPECT_EQ(dump(therePath, k), here);
    }
    // The second file is detached again: the live connection can be used and closed as before.
    EXPECT_EQ(state().gconDB.tables(QStringLiteral("main")).contains(QStringLiteral("tblKonfigurationen")),
              true);
    EXPECT_EQ(exchangeClosingMessage(Dir::Import, in),
              QStringLiteral("3 Konfiguration(en) wurde erfolgreich Importiert."));
}

// The target holds k1 and k2 already (older editors); the run copies k1, k2, k3 in this order.
struct DupCase {
    const char *name;
    QList<int> answers; // what the user chooses at each question
    int questions;      // how often the question comes
    int copied;
    bool done;
    const char *editorOf1; // Bearbeiter of k1 in the target afterwards
    const char *editorOf2;
    bool k3There;
};

class DuplicateChoice : public ExchangeEngine, public ::testing::WithParamInterface<DupCase> {};

TEST_P(DuplicateChoice, ActsOnTheAnswer)
{
    const DupCase &c = GetParam();
    ASSERT_EQ(createTransferFile(transferPath), QString());
    ASSERT_EQ(exportTo(transferPath, {k1, k2}).copied, 2);
    {
        auto t = db::Database::open(transferPath);
        t.run(QStringLiteral("UPDATE tblKonfigurationen SET Bearbeiter = 'Alt'"));
        // A table only the target has: an overwrite clears the key there too.
        t.execScript(QStringLiteral("CREATE TABLE tblKon_Neu (Konfig_ID TEXT, x INTEGER)"));
        t.run(QStringLiteral("INSERT INTO tblKon_Neu VALUES (?, 1)"), k1);
    }

    QList<int> preselected;
    QList<QString> shownKeys;
    QList<int> answers = c.answers;
    const auto ask = [&] {
        preselected << state().gbytDupChoice;
        shownKeys << state().gstrDupKonfigID;
        state().gbytDupChoice = answers.isEmpty() ? DupKeep : answers.takeFirst();
    };
    const auto r = exportTo(transferPath, {k1, k2, k3}, ask);

    EXPECT_EQ(preselected.size(), c.questions);
    EXPECT_EQ(r.copied, c.copied);
    EXPECT_EQ(r.done, c.done);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(bearbeiterOf(transferPath, k1), QString::fromUtf8(c.editorOf1));
    EXPECT_EQ(bearbeiterOf(transferPath, k2), QString::fromUtf8(c.editorOf2));
    EXPECT_EQ(count(transferPath,
                    QStringLiteral("SELECT COUNT(*) FROM tblKonfigurationen WHERE Fabrik_Nr = '000003'")),
              c.k3There ? 1 : 0);
    if (c.editorOf1 == std::string("Anna")) {
        EXPECT_EQ(dump(transferPath, k1), dump(herePath, k1)) << "no row of the old k1 is left";
    }
    // The first question of a run starts from "keep"; a single overwrite is offered again.
    if (!preselected.isEmpty()) {
        EXPECT_EQ(preselected.first(), DupKeep);
        EXPECT_EQ(shownKeys.first(), k1);
    }
    if (preselected.size() == 2) {
        EXPECT_EQ(preselected.at(1), c.answers.first());
    }
    // Every run ends by going back to "keep".
    EXPECT_EQ(state().gbytDupChoice, DupKeep);
}

INSTANTIATE_TEST_SUITE_P(
    Exchange, DuplicateChoice,
    ::testing::Values(
        DupCase{"keep", {DupKeep, DupKeep}, 2, 1, true, "Alt", "Alt", true},
        DupCase{"overwrite", {DupOverwrite, DupOverwrite}, 2, 3, true, "Anna", "Bert", true},
        DupCase{"keepAll", {DupKeepAll}, 1, 1, true, "Alt", "Alt", true},
        DupCase{"overwriteAll", {DupOverwriteAll}, 1, 3, true, "Anna", "Bert", true},
        DupCase{"overwriteThenCancel", {DupOverwrite, DupCancel}, 2, 1, false, "Anna", "Alt", false},
        DupCase{"cancel", {DupCancel}, 1, 0, false, "Alt", "Alt", false}),
    [](const auto &info) { return std::string(info.param.name); });

// Configurations share a transaction, but none waits uncommitted while the user answers: what was
// copied before the question is on the disk when it comes (another connection sees it).
TEST_F(ExchangeEngine, WhatCameBeforeTheDuplicateQuestionIsCommittedWhenItComes)
{
    ASSERT_EQ(createTransferFile(transferPath), QString());
    ASSERT_EQ(exportTo(transferPath, {k3}).copied, 1);
    int seen = -1;
    const auto ask = [&] {
        seen = headers(transferPath);
        state().gbytDupChoice = DupOverwrite;
    };
    const auto r = exportTo(transferPath, {k1, k2, k3}, ask);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(r.copiedKeys, (QStringList{k1, k2, k3}));
    EXPECT_EQ(dump(transferPath, k3), dump(herePath, k3));
}

TEST_F(ExchangeEngine, AFailedCopyLeavesNoRowsAndIsNamed)
{
    ASSERT_EQ(createTransferFile(transferPath), QString());
    ASSERT_EQ(exportTo(transferPath, {k2}).copied, 1);
    const QStringList oldK2 = dump(transferPath, k2);
    {
        // The target refuses the area row of 000002 only, after its header went in.
        auto t = db::Database::open(transferPath);
        t.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblKon_Uhr WHEN NEW.Fabrik_Nr = "
                                    "'000002' BEGIN SELECT RAISE(ABORT, 'refused by the target'); END"));
    }
    state().gbytDupChoice = DupOverwriteAll;
    const auto r = exportTo(transferPath, {k1, k2, k3});

    EXPECT_EQ(r.copied, 2);
    EXPECT_EQ(r.copiedKeys, (QStringList{k1, k3}));
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures.front().konfigId, k2);
    EXPECT_TRUE(r.failures.front().message.contains(QStringLiteral("refused by the target")));
    // The overwrite's delete went back with the failed insert: the old k2 is whole.
    EXPECT_EQ(dump(transferPath, k2), oldK2);
    const QString msg = exchangeClosingMessage(Dir::Export, r);
    EXPECT_TRUE(msg.startsWith(QStringLiteral("2 Konfiguration(en) wurde erfolgreich Exportiert.")));
    EXPECT_TRUE(msg.contains(QStringLiteral("Fabrik Nr.: '000002'  vom '02.03.2024 10:15:30'")));
}

// Configurations are copied in groups into batches that are committed together; one that fails
// takes its batch back with it. Whatever the batch size and wherever the failures fall, the others
// are copied whole and in order, the failed ones are named and leave nothing (an overwritten older
// version stays whole), and what the run reports as committed is what it copied.
struct BatchCase {
    const char *name;
    QList<int> failing;  // which of the eight configurations the target refuses
    int batch;           // configurations per batch
    int perCopy;         // configurations copied by one statement
    bool targetHasOlder; // the target holds an older version of each, overwritten
};

void PrintTo(const BatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class FailuresInBatches : public ExchangeFixture, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(FailuresInBatches, LeaveEveryOtherConfigurationCopiedWhole)
{
    const BatchCase &c = GetParam();
    QStringList keys;
    for (int i = 0; i < 8; ++i)
        keys << store(QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')), at(i + 1),
                      QStringLiteral("Anna"), i + 1);
    const QString transferPath = dir.filePath(QStringLiteral("Transfer_Surtavel.mdb"));
    ASSERT_EQ(createTransferFile(transferPath), QString());
    QStringList refused;
    for (int i : c.failing)
        refused << QStringLiteral("'%1'").arg(i + 1, 6, 10, QLatin1Char('0'));
    QMap<QString, QStringList> before;
    if (c.targetHasOlder) {
        ASSERT_EQ(CopyConfigurations(state().gconDB, transferPath, Dir::Export, keys).copied, 8);
        auto t = db::Database::open(transferPath);
        t.run(QStringLiteral("UPDATE tblKonfigurationen SET Bearbeiter = 'Alt'"));
        t.close();
        for (const QString &k : keys)
            before[k] = dump(transferPath, k);
        state().gbytDupChoice = DupOverwriteAll;
    }
    if (!refused.isEmpty()) {
        // Refused late in a configuration's copy: its header and most area rows are in by then.
        auto t = db::Database::open(transferPath);
        t.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblKon_Uhr WHEN NEW.Fabrik_Nr IN "
                                    "(%1) BEGIN SELECT RAISE(ABORT, 'refused by the target'); END")
                         .arg(refused.join(QLatin1Char(','))));
    }

    ExchangeBatching batching;
    batching.maxConfigurations = c.batch;
    batching.perCopy = c.perCopy;
    QStringList committed;
    batching.committed = [&](const QStringList &k) { committed << k; };
    const auto r = CopyConfigurations(state().gconDB, transferPath, Dir::Export, keys, {}, {}, batching);

    QStringList copied, failed;
    for (int i = 0; i < keys.size(); ++i)
        (c.failing.contains(i) ? failed : copied) << keys.at(i);
    EXPECT_EQ(r.copiedKeys, copied);
    EXPECT_EQ(r.copied, copied.size());
    EXPECT_EQ(committed, copied);
    QStringList named;
    for (const ExchangeFailure &f : r.failures) {
        named << f.konfigId;
        EXPECT_TRUE(f.message.contains(QStringLiteral("refused by the target"))) << f.message.toStdString();
    }
    EXPECT_EQ(named, failed);
    for (const QString &k : copied)
        EXPECT_EQ(dump(transferPath, k), dump(herePath, k)) << k.toStdString();
    for (const QString &k : failed)
        EXPECT_EQ(dump(transferPath, k), before.value(k)) << k.toStdString();
    EXPECT_EQ(headers(transferPath), c.targetHasOlder ? 8 : int(copied.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Exchange, FailuresInBatches,
    ::testing::Values(BatchCase{"none", {}, 3, 50, false}, BatchCase{"first", {0}, 500, 50, false},
                      BatchCase{"middle", {4}, 3, 50, false}, BatchCase{"middleOfABatch", {4}, 500, 2, false},
                      BatchCase{"last", {7}, 500, 3, false}, BatchCase{"twoInARow", {2, 3}, 1, 50, false},
                      BatchCase{"twoInARowOfABatch", {2, 3}, 6, 1, false},
                      BatchCase{"several", {1, 4, 6}, 500, 2, false},
                      BatchCase{"all", {0, 1, 2, 3, 4, 5, 6, 7}, 500, 3, false},
                      BatchCase{"overwrites", {1, 4, 6}, 500, 50, true},
                      BatchCase{"overwritesInSmallCopies", {0, 5}, 500, 2, true},
                      BatchCase{"overwritesInSmallBatches", {0, 5}, 2, 50, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ExchangeEngine, AKeyIsBoundNeverPasted)
{
    const QString crafted = QStringLiteral("x' OR '1'='1");
    ASSERT_EQ(createTransferFile(transferPath), QString());
    auto &live = state().gconDB;
    live.run(QStringLiteral("INSERT INTO tblKonfigurationen (Konfig_ID, Indicator_ID, Fabrik_Nr, Datum_2) "
                            "VALUES (?, 1, 'evil', '2024-01-01 00:00:00')"),
             crafted);
    {
        auto t = db::Database::open(transferPath);
        t.run(QStringLiteral("INSERT INTO tblKonfigurationen (Konfig_ID, Indicator_ID, Fabrik_Nr, Datum_2) "
                             "VALUES (?, 1, 'evil', '2024-01-01 00:00:00')"),
              crafted);
    }
    const int before = headers(herePath);
    state().gbytDupChoice = DupOverwriteAll;
    const auto r = CopyConfigurations(live, transferPath, Dir::Import, {crafted});
    EXPECT_EQ(r.copied, 1);
    EXPECT_EQ(headers(herePath), before);
    for (const QString &k : {k1, k2, k3})
        EXPECT_GT(dump(herePath, k).size(), 10);
}

TEST_F(ExchangeEngine, ReportsTheProgramsColumnsTheOtherFileLacks)
{
    ASSERT_EQ(createTransferFile(transferPath), QString());
    // This installation knows two columns more than the transfer file.
    auto &live = state().gconDB;
    live.execScript(QStringLiteral("ALTER TABLE tblKon_Information ADD COLUMN konEDVCom TEXT;"
                                   "ALTER TABLE tblKon_Information ADD COLUMN konEDVComAktiv INTEGER;"
                                   "ALTER TABLE tblKon_Uhr ADD COLUMN konZeit INTEGER;"
                                   "UPDATE tblKon_Uhr SET konZeit = 42"));
    {
        // The transfer file's clock table lacks a column of ours and has one we do not know.
        auto t = db::Database::open(transferPath);
        QStringList kept;
        for (const auto &c : t.columns(QStringLiteral("tblKon_Uhr")))
            if (c.name != QLatin1String("konReserve"))
                kept << c.name;
        t.execScript(
            QStringLiteral("CREATE TABLE tblKon_Uhr2 AS SELECT %1 FROM tblKon_Uhr; DROP TABLE tblKon_Uhr;"
                           "ALTER TABLE tblKon_Uhr2 RENAME TO tblKon_Uhr;"
                           "ALTER TABLE tblKon_Uhr ADD COLUMN konZeit INTEGER;"
                           "ALTER TABLE tblKon_Uhr ADD COLUMN konFremd INTEGER")
                .arg(kept.join(QStringLiteral(", "))));
    }
    const auto r = exportTo(transferPath, {k1, k2});
    EXPECT_EQ(r.copied, 2);
    EXPECT_TRUE(
        r.report.startsWith(QStringLiteral("tblKon_Information:\r\n\tkonEDVCom\r\n\tkonEDVComAktiv\r\n")))
        << r.report.toStdString();
    EXPECT_TRUE(r.report.endsWith(QStringLiteral("tblKon_Uhr:\r\n\tkonReserve\r\n")))
        << r.report.toStdString();
    EXPECT_FALSE(r.report.contains(QStringLiteral("konFremd")));
    EXPECT_EQ(
        count(transferPath, QStringLiteral("SELECT konZeit FROM tblKon_Uhr WHERE Fabrik_Nr = '000002'")), 42);

    const QString msg = exchangeClosingMessage(Dir::Export, r);
    const QString hyphens(82, QLatin1Char('-'));
    EXPECT_TRUE(
        msg.startsWith(QStringLiteral("2 Konfiguration(en) wurde erfolgreich Exportiert.\r\n") + hyphens +
                       QStringLiteral("\r\nDie zu im-/exportierende Parameterzahl stimmt nicht überein.\r\n"
                                      "Folgende Parameter werden nicht im-/exportiert.\r\nInformation:\r\n"
                                      "\tEDV-Kommunikation Parameter\r\n\tEDV On/Off\r\n")))
        << msg.toStdString();
}

TEST_F(ExchangeEngine, NoReportWhenNothingReachedTheAreaTables)
{
    ASSERT_EQ(createTransferFile(transferPath), QString());
    ASSERT_EQ(exportTo(transferPath, {k1}).copied, 1);
    state().gconDB.execScript(QStringLiteral("ALTER TABLE tblKon_Uhr ADD COLUMN konNeu INTEGER"));
    const auto r = exportTo(transferPath, {k1}); // kept without a question-asker
    EXPECT_EQ(r.copied, 0);
    EXPECT_EQ(r.keptKeys, QStringList{k1});
    EXPECT_EQ(r.report, QString());
}

enum class Foreign { Text, WrongPassword, Missing, Empty, NoConfigTable, LiveDatabase, LiveByOtherSpelling };

class ForeignFile : public ExchangeEngine, public ::testing::WithParamInterface<Foreign> {};

TEST_P(ForeignFile, IsRefusedAndNothingChanges)
{
    const QString path = dir.filePath(QStringLiteral("foreign.mdb"));
    switch (GetParam()) {
    case Foreign::Text: {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Standard Jet DB - this is no database of ours\n").repeated(200));
        break;
    }
    case Foreign::WrongPassword: {
        auto other = db::Database::open(path, db::Database::OpenMode::CreateIfMissing, "another password");
        other.execScript(QStringLiteral("CREATE TABLE tblKonfigurationen (Konfig_ID TEXT)"));
        break;
    }
    case Foreign::Missing:
        break;
    case Foreign::Empty:
        QFile(path).open(QIODevice::WriteOnly);
        break;
    case Foreign::NoConfigTable: {
        auto other = db::Database::open(path, db::Database::OpenMode::CreateIfMissing);
        other.execScript(QStringLiteral("CREATE TABLE tblSomething (x INTEGER)"));
        break;
    }
    case Foreign::LiveDatabase:
        break;
    case Foreign::LiveByOtherSpelling:
        break;
    }
    QString second = path;
    if (GetParam() == Foreign::LiveDatabase)
        second = herePath;
    if (GetParam() == Foreign::LiveByOtherSpelling) {
        ASSERT_TRUE(QFile::link(herePath, dir.filePath(QStringLiteral("link.mdb"))));
        second = dir.filePath(QStringLiteral("sub/../link.mdb"));
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
    }
    const QStringList before = dump(herePath, k1);
    const auto r = CopyConfigurations(state().gconDB, second, Dir::Import, {k1, k2});
    EXPECT_FALSE(r.openError.isEmpty());
    EXPECT_EQ(r.copied, 0);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(headers(herePath), 3);
    EXPECT_EQ(dump(herePath, k1), before);
    // The live connection is usable and has nothing attached.
    auto list = state().gconDB.prepare(QStringLiteral("PRAGMA database_list"));
    int attached = 0;
    while (list.next())
        ++attached;
    EXPECT_EQ(attached, 1);
}

INSTANTIATE_TEST_SUITE_P(Exchange, ForeignFile,
                         ::testing::Values(Foreign::Text, Foreign::WrongPassword, Foreign::Missing,
                                           Foreign::Empty, Foreign::NoConfigTable, Foreign::LiveDatabase,
                                           Foreign::LiveByOtherSpelling));

TEST_F(ExchangeEngine, RecognisesTheLiveDatabaseByItsCanonicalPath)
{
    EXPECT_TRUE(isLiveDatabase(herePath));
    EXPECT_TRUE(isLiveDatabase(dir.path() + QStringLiteral("/./Surtavel.mdb")));
    EXPECT_FALSE(isLiveDatabase(therePath));
    EXPECT_FALSE(isLiveDatabase(dir.filePath(QStringLiteral("not_yet.mdb"))));
}

// A file an earlier build wrote keeps the printers' wait times in milliseconds (store revision 0);
// this build keeps seconds. A copy brings each value into the unit of the file it goes into, so no
// stored wait time changes its meaning on the way.
TEST_F(ExchangeEngine, WaitTimesArriveInTheUnitOfTheFileTheyAreCopiedInto)
{
    const auto waits = [](const QString &path, const QString &key) {
        auto db = db::Database::open(path);
        auto st =
            db.prepare(QStringLiteral("SELECT druWarteZeit1, druWarteZeit2 FROM tblKon_DruckerEinstellungen "
                                      "WHERE Konfig_ID = ?"));
        st.bind(1, key);
        return st.next() ? std::pair{st.value(0), st.value(1)} : std::pair{QVariant(), QVariant()};
    };
    state().gconDB.run(QStringLiteral("UPDATE tblKon_DruckerEinstellungen SET druWarteZeit1 = 2.5, "
                                      "druWarteZeit2 = NULL WHERE Konfig_ID = ?"),
                       k1);
    ASSERT_EQ(storeRevisionOf(state().gconDB), CurrentStoreRevision);

    // Into a transfer file of this build: seconds as they are.
    ASSERT_EQ(createTransferFile(transferPath), QString());
    ASSERT_EQ(exportTo(transferPath, {k1}).copied, 1);
    EXPECT_DOUBLE_EQ(waits(transferPath, k1).first.toDouble(), 2.5);

    // Into a transfer file an earlier build made: its own milliseconds; Null stays Null.
    const QString oldPath = dir.filePath(QStringLiteral("Transfer_alt.mdb"));
    ASSERT_EQ(createTransferFile(oldPath), QString());
    {
        auto old = db::Database::open(oldPath);
        setStoreRevision(old, 0);
    }
    ASSERT_EQ(exportTo(oldPath, {k1}).copied, 1);
    EXPECT_EQ(waits(oldPath, k1).first.toLongLong(), 2500);
    EXPECT_TRUE(waits(oldPath, k1).second.isNull());
    {
        auto old = db::Database::open(oldPath);
        EXPECT_EQ(storeRevisionOf(old), 0) << "the file keeps its unit";
        old.run(
            QStringLiteral("UPDATE tblKon_DruckerEinstellungen SET druWarteZeit2 = 1 WHERE Konfig_ID = ?"),
            k1);
    }

    // Imported from that file into an installation of this build: seconds.
    ExchangeResult in;
    inDatabase(therePath, [&] { in = CopyConfigurations(state().gconDB, oldPath, Dir::Import, {k1}); });
    ASSERT_EQ(in.copied, 1);
    EXPECT_DOUBLE_EQ(waits(therePath, k1).first.toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(waits(therePath, k1).second.toDouble(), 0.001);
    auto there = db::Database::open(therePath);
    EXPECT_EQ(storeRevisionOf(there), CurrentStoreRevision);
}

TEST_F(ExchangeEngine, CreatesATransferFileFromTheTemplate)
{
    QFile junk(transferPath);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("old content");
    junk.close();
    ASSERT_EQ(createTransferFile(transferPath), QString());
    EXPECT_EQ(headers(transferPath), 0);
    EXPECT_TRUE(QFileInfo(transferPath).isWritable());
    {
        auto made = db::Database::open(transferPath);
        EXPECT_EQ(storeRevisionOf(made), CurrentStoreRevision);
    }

    setProgramFolder(dir.filePath(QStringLiteral("nowhere")));
    EXPECT_FALSE(createTransferFile(dir.filePath(QStringLiteral("x.mdb"))).isEmpty());
}

} // namespace
} // namespace sv::test

namespace sv::test {
namespace {

// The marks of saved values a later answer disproved travel with their configuration: into a transfer
// file, whose template has no table for them, and from there into another installation.
TEST_F(ExchangeEngine, MarksOfUnprovenValuesTravelWithTheirConfiguration)
{
    ensureUnprovenTable(state().gconDB);
    state().gconDB.run(
        QStringLiteral("INSERT INTO tblKon_Unbewiesen (Konfig_ID, Tabelle, Spalte, Parameter) VALUES "
                       "(?, 'tblKon_Uhr', 'konKalibFaktor', 'Kalibrierfaktor')"),
        k2);
    ASSERT_EQ(createTransferFile(transferPath), QString());
    const auto out = exportTo(transferPath, {k1, k2});
    EXPECT_EQ(out.copied, 2);
    EXPECT_EQ(out.report, QString());

    QStringList there;
    inDatabase(therePath, [&] {
        CopyConfigurations(state().gconDB, transferPath, Dir::Import, {k1, k2});
        there = unprovenColumns(state().gconDB, k2, QStringLiteral("tblKon_Uhr"));
        EXPECT_TRUE(unprovenColumns(state().gconDB, k1, QStringLiteral("tblKon_Uhr")).isEmpty());
    });
    EXPECT_EQ(there, QStringList{QStringLiteral("konKalibFaktor")});
}

// The parts kept of a value known only in some of them travel with their configuration as well: into a
// transfer file without their table, and from there into another installation, where its load finds
// them beside the Null column.
TEST_F(ExchangeEngine, PartsKeptOfAValueTravelWithTheirConfiguration)
{
    ensurePartsTable(state().gconDB);
    state().gconDB.run(
        QStringLiteral("INSERT INTO tblKon_Teilwerte (Konfig_ID, Tabelle, Spalte, Teil, Wert) VALUES "
                       "(?, 'tblKon_DruckerEinstellungen', 'konEDVCom', 1, '55')"),
        k2);
    ASSERT_EQ(createTransferFile(transferPath), QString());
    const auto out = exportTo(transferPath, {k1, k2});
    EXPECT_EQ(out.copied, 2);
    EXPECT_EQ(out.report, QString());

    std::map<QString, PartValues> there, none;
    inDatabase(therePath, [&] {
        CopyConfigurations(state().gconDB, transferPath, Dir::Import, {k1, k2});
        there = storedParts(state().gconDB, k2, QStringLiteral("tblKon_DruckerEinstellungen"));
        none = storedParts(state().gconDB, k1, QStringLiteral("tblKon_DruckerEinstellungen"));
    });
    EXPECT_TRUE(none.empty());
    ASSERT_EQ(there.size(), 1u);
    EXPECT_EQ(there.at(QStringLiteral("konEDVCom")), (PartValues{std::nullopt, QStringLiteral("55")}));
}

} // namespace
} // namespace sv::test
