// A withdrawal is kept until every holder has taken it. The indicator copies one answer into the next
// frame's exchange and holds that frame's own answer back past the transfer's proof; meanwhile the
// technician saves and loads the configuration again (the page's OPEN, the main toolbar's load, the
// load running when the answer comes), switches the language, or another program holds the database
// locked over the answer and over the end. Whatever came first, every page and every store (the
// replica and a transfer file too) ends with the indicator's value, with Null, or with the value
// marked as not proven and named, and the marks applied together are told in one box; the write
// leaves the indicator's value as it is; and so does the next start. A start again in the tests is a
// new process: nothing of the program's memory survives it, only its files. Rows through the real
// program and its main window against the simulator program, over TCP and the pseudo-terminal.
#include "core/KeptReach.h"
#include "core/ProcessMemory.h"
#include "core/ValueTrail.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/LockHolder.h"
#include "tests/search/RowsOnBothLines.h"
#include "tests/search/SearchProgram.h"

#include "store/frmExportImport.h"

#include <QFile>
#include <QRadioButton>
#include <QToolBar>

#include <optional>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace kept {

// The wording of the messages: the saved values marked and named, or not marked yet.
const QString kMarked = QStringLiteral("Die Konfiguration bleibt, wie sie gespeichert wurde");
const QString kNotMarkedYet = QStringLiteral("noch nicht gekennzeichnet");

// A row's run: the program and the row's indicator, and the technician's steps the rows share.
class KeptRun : public IndicatorRun {
public:
    using IndicatorRun::IndicatorRun;
    bool connect()
    {
        if (!program->connect()) {
            ADD_FAILURE() << "no connection: " << told().toStdString();
            return false;
        }
        return true;
    }
    void command(const QString &text) { indicator.command(text); }
    QString held(const QString &id) { return indicator.state().values[id]; }
    // Every message of the program since it started.
    QString told() const { return program->messages.messages.join(QLatin1Char('\n')); }
    int model() const { return program->plan().model; }
    QString fabrikNr() const { return program->plan().factoryNumber; }
    int columnOf(const char *id) const
    {
        return page()->definition().paramForAddress(QString::fromLatin1(id))->column;
    }

    // The held-back answer has left the indicator and the program has met it.
    bool answerCame(const QString &frame, int heldBackMs)
    {
        if (heldBackAnswerLeft(frame, heldBackMs) < 0)
            return false;
        return QTest::qWaitFor(
            [&] {
                program->settle();
                return !link::BusyGate::isBusy() && !QApplication::activeModalWidget();
            },
            10000);
    }
    // The main toolbar's load of the configuration saved last; `chosen` runs once it is chosen, just
    // before the load begins.
    void loadFromTheMainToolbar(const std::function<void()> &chosen = {})
    {
        actOnNextDialog([chosen](QWidget *dialog) {
            auto *grid = dialog->findChild<QTableView *>(QStringLiteral("grdKonfigurationen"));
            if (grid && grid->model())
                grid->selectRow(grid->model()->rowCount() - 1);
            if (chosen)
                chosen();
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        program->window->toolbarClicked(QStringLiteral("Öffnen"));
        program->settle();
    }
    // The main toolbar's save over the configuration loaded last, where the dialog offers it (a
    // configuration's key holds the second it was saved in: the next one is waited for).
    void overwrite()
    {
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        (void)QTest::qWaitFor([second] { return QDateTime::currentSecsSinceEpoch() != second; }, 2000);
        actOnNextDialog([](QWidget *dialog) {
            if (auto *over = dialog->findChild<QRadioButton *>(QStringLiteral("optSpeichern"));
                over && over->isEnabled())
                QTest::mouseClick(over, Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        program->window->toolbarClicked(QStringLiteral("SpeichernUnter"));
        program->settle();
    }
    QString pendingFile() const { return pendingWithdrawalsFile(SettingsStore::value(key::DB_Path)); }
};

QString columnName(const QString &table, int column)
{
    const auto columns = state().gconDB.columns(table);
    return column >= 0 && column < int(columns.size()) ? columns[size_t(column)].name : QString();
}

QVariant workingCopyValue(const QString &table, int column, int model)
{
    return state().gconDB.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Fabrik_Nr = ? AND IndicatorID = ?")
                                     .arg(columnName(table, column), table),
                                 RowWorkingCopy, model);
}

// What the program's database holds: every configuration saved under the row's factory number holds
// the indicator's value for the column, or Null, or a value marked as not proven and named in a
// message.
void savedTruthfully(const KeptRun &r, const QString &table, int column, const QString &indicators,
                     const QString &caption)
{
    const QString name = columnName(table, column);
    auto keys = state().gconDB.prepare(
        QStringLiteral("SELECT Konfig_ID FROM tblKonfigurationen WHERE Fabrik_Nr = ? AND Indicator_ID = ?"));
    keys.bindAll(r.fabrikNr(), r.model());
    int saved = 0;
    while (keys.next()) {
        const QString konfigId = keys.value(0).toString();
        ++saved;
        const QVariant stored = state().gconDB.scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE Konfig_ID = ?").arg(name, table), konfigId);
        if (stored.isNull() || stored.toString() == indicators)
            continue;
        EXPECT_TRUE(unprovenColumns(state().gconDB, konfigId, table).contains(name))
            << konfigId.toStdString() << " holds " << stored.toString().toStdString() << " unmarked";
        EXPECT_TRUE(r.told().contains(caption)) << "no message names the saved value:\n"
                                                << r.told().toStdString();
    }
    EXPECT_GT(saved, 0) << "nothing was saved";
}

// The page holds the indicator's value, or does not know the value.
void pageTruthful(AreaPage *page, int column, const QString &indicators)
{
    ASSERT_TRUE(page);
    if (page->knows(column)) {
        EXPECT_EQ(page->column(column).toString(), indicators) << "the page shows a value as known";
    }
}

// ------------------------------------------------------------------ a load between the save and the
// answer

// One value the copy gave on a page: the parameter and the one whose answer the copy was.
struct CopiedValue {
    const char *id;
    const char *copiedFrom;
    const char *caption;
    std::map<QString, QString> values;
    int heldBackMs;
    int copyAfterMs;
};
const CopiedValue kSwitchOffTime{"83", "82", "Ausschalt", {{"81", "1"}, {"82", "5"}, {"83", "7"}}, 3000, 20};
const CopiedValue kSecondRange{"6", "8", "Max", {{"5", "3000"}, {"6", "6000"}, {"8", "2"}}, 3000, 20};

void copiedAndHeldBack(KeptRun &r, const CopiedValue &v)
{
    r.command(QStringLiteral("turnaround 30"));
    r.copyThenHoldBack(
        v.values,
        QStringLiteral("%1:<KL%2>")
            .arg(v.copyAfterMs)
            .arg(QString::fromLatin1(v.copiedFrom).rightJustified(4, QLatin1Char('0'))),
        QStringLiteral("<KL%1>").arg(QString::fromLatin1(v.id).rightJustified(4, QLatin1Char('0'))),
        v.heldBackMs);
}

QString heldBackFrame(const CopiedValue &v)
{
    return QStringLiteral("<KL%1>").arg(QString::fromLatin1(v.id).rightJustified(4, QLatin1Char('0')));
}

// READ, save, then the configuration loaded again (by `load`) before the held-back answer comes: the
// page that loaded it is reached by the withdrawal as the page that read it was. WRITE leaves the
// indicator's value, "save as" and an overwrite store it Null or marked, End keeps it out of the working
// copy, and the next start neither shows nor writes it.
void loadedBeforeTheAnswer(KeptRun &r, const CopiedValue &v, const std::function<void(KeptRun &)> &load)
{
    const QString table = r.page()->definition().areaTable;
    const int column = r.columnOf(v.id);
    const QString indicators = v.values.at(QString::fromLatin1(v.id));
    copiedAndHeldBack(r, v);
    r.run(Op::Read);
    r.run(Op::Save);
    load(r);
    ASSERT_TRUE(r.answerCame(heldBackFrame(v), v.heldBackMs));
    pageTruthful(r.page(), column, indicators);
    EXPECT_TRUE(!r.page()->knows(column)) << "the page still shows the copy's value";
    savedTruthfully(r, table, column, indicators, QString::fromLatin1(v.caption));
    r.command(QStringLiteral("faults clear"));
    r.command(QStringLiteral("turnaround 0"));
    r.run(Op::Write);
    EXPECT_EQ(r.held(QString::fromLatin1(v.id)), indicators) << r.frames().toStdString();
    // Saved as a new configuration, and over the one loaded.
    r.run(Op::Save);
    r.overwrite();
    savedTruthfully(r, table, column, indicators, QString::fromLatin1(v.caption));
    // End and a start again.
    r.program->restart();
    ASSERT_TRUE(r.program->started());
    const QVariant kept = workingCopyValue(table, column, r.model());
    EXPECT_TRUE(kept.isNull() || kept.toString() == indicators)
        << "the working copy keeps " << kept.toString().toStdString();
    pageTruthful(r.page(), column, indicators);
    ASSERT_TRUE(r.connect());
    r.run(Op::Write);
    EXPECT_EQ(r.held(QString::fromLatin1(v.id)), indicators) << r.frames().toStdString();
}

void pagesOpen(KeptRun &r)
{
    r.run(Op::Load);
}

void mainToolbarLoad(KeptRun &r)
{
    r.loadFromTheMainToolbar();
}

// ------------------------------------------------------------------ Quintor's data line: three parts

constexpr int kDataLine = 25; // 190, 198 and 199 on the printer page of the Quintor

void dataLineFaults(KeptRun &r)
{
    r.copyThenHoldBack({{"190", "7"}, {"198", "12"}, {"199", "34"}}, QStringLiteral("97:<KL0125>"),
                       QStringLiteral("<KL0192>"), 2300);
}

// The indicator's data line changed at its keys; the write leaves it so: every part unknown, none sent.
void dataLineNotWritten(KeptRun &r)
{
    AreaPage *page = r.page();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->knows(kDataLine));
    for (int part = 0; part < 3; ++part) {
        EXPECT_FALSE(std::as_const(*page).knowledge().knowsPart(kDataLine, part)) << "part " << part;
    }
    r.command(QStringLiteral("faults clear"));
    r.set(QStringLiteral("190"), QStringLiteral("8"));
    r.set(QStringLiteral("198"), QStringLiteral("13"));
    r.set(QStringLiteral("199"), QStringLiteral("35"));
    r.run(Op::Write);
    EXPECT_EQ(r.held(QStringLiteral("190")), QStringLiteral("8")) << r.frames().toStdString();
    EXPECT_EQ(r.held(QStringLiteral("198")), QStringLiteral("13")) << r.frames().toStdString();
    EXPECT_EQ(r.held(QStringLiteral("199")), QStringLiteral("35")) << r.frames().toStdString();
}

// READ, save, the answer, then OPEN of the configuration it marked.
void dataLineOpenedMarked(KeptRun &r)
{
    dataLineFaults(r);
    r.run(Op::Read);
    r.run(Op::Save);
    ASSERT_TRUE(r.answerCame(QStringLiteral("<KL0192>"), 2300));
    r.run(Op::Load);
    dataLineNotWritten(r);
}

// READ, a language switch before the answer (the pages built again from the working copy), the answer.
void dataLineAfterALanguageSwitch(KeptRun &r)
{
    dataLineFaults(r);
    r.run(Op::Read);
    r.program->window->switchLanguage(1);
    r.program->settle();
    ASSERT_TRUE(r.answerCame(QStringLiteral("<KL0192>"), 2300));
    dataLineNotWritten(r);
}

// ------------------------------------------------------------------ the main toolbar's load reading
// when the answer comes

// The answer comes while the load reads the pages from one state of the file: the indicator answers
// 83's frame first with 82's answer and holds its own until the technician has chosen the
// configuration to load. No message of a transaction, none that says the values are not marked; once
// the load has ended they are marked and named in one box, the pages do not know them, and neither
// WRITE, End nor the next start brings them back.
void answerDuringTheMainLoad(KeptRun &r)
{
    const QString table = r.page()->definition().areaTable;
    const int column = r.columnOf("83");
    for (const auto &[id, value] : std::map<QString, QString>{{"81", "1"}, {"82", "5"}, {"83", "7"}})
        r.set(id, value);
    r.fault(QStringLiteral("ahead <KL0083>#1=") + readAnswer(QStringLiteral("5")));
    r.fault(QStringLiteral("held-until 0:<KL0083>#1=user"));
    r.run(Op::Read);
    ASSERT_EQ(r.page()->column(column).toString(), QStringLiteral("5")) << "82's answer did not stand in";
    r.run(Op::Save);
    r.loadFromTheMainToolbar([&r] { r.command(QStringLiteral("release user")); });
    ASSERT_TRUE(r.answerCame(QStringLiteral("<KL0083>"), 0));
    EXPECT_FALSE(r.told().contains(QStringLiteral("transaction"))) << r.told().toStdString();
    EXPECT_FALSE(r.told().contains(kNotMarkedYet)) << r.told().toStdString();
    EXPECT_FALSE(withdrawalsPending()) << "the load ended and left the withdrawal waiting";
    // The answer may still be on its way through the line when the simulator says it left: the box
    // that tells of the marks comes once the program has met it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            r.program->settle();
            return r.told().contains(kMarked);
        },
        60000))
        << r.told().toStdString();
    r.program->settle();
    EXPECT_EQ(r.told().count(kMarked), 1) << r.told().toStdString();
    savedTruthfully(r, table, column, QStringLiteral("7"), QStringLiteral("Ausschalt"));
    pageTruthful(r.page(), column, QStringLiteral("7"));
    r.command(QStringLiteral("faults clear"));
    r.command(QStringLiteral("turnaround 0"));
    r.run(Op::Write);
    EXPECT_EQ(r.held(QStringLiteral("83")), QStringLiteral("7"));
    r.program->restart();
    ASSERT_TRUE(r.program->started());
    pageTruthful(r.page(), column, QStringLiteral("7"));
    ASSERT_TRUE(r.connect());
    r.run(Op::Write);
    EXPECT_EQ(r.held(QStringLiteral("83")), QStringLiteral("7"));
}

// ------------------------------------------------------------------ another program's lock

// The indicator answers 83's frame only when the row lets it (`release`), so that the answer comes
// under the other program's lock however long the steps before the lock take on a busy machine.
const QString kUnderTheLock = QStringLiteral("UNDERLOCK");

void batteryFaults(KeptRun &r)
{
    r.command(QStringLiteral("turnaround 30"));
    r.set(QStringLiteral("81"), QStringLiteral("1"));
    r.set(QStringLiteral("82"), QStringLiteral("5"));
    r.set(QStringLiteral("83"), QStringLiteral("7"));
    // 83's frame answered first with 82's answer, on cue.
    r.fault(QStringLiteral("ahead <KL0083>#1=<KL00015>"));
    r.fault(QStringLiteral("held-until 0:<KL0083>#1=%1").arg(kUnderTheLock));
}

// The other program holds the lock from `lockedAt` (monotonic µs): the held-back answer goes out now,
// and the program meets it.
bool cameUnderTheLock(KeptRun &r, qint64 lockedAt)
{
    r.command(QStringLiteral("release %1").arg(kUnderTheLock));
    const qint64 left = r.heldBackAnswerLeft(QStringLiteral("<KL0083>"), 0);
    EXPECT_GT(left, lockedAt) << "the answer came before the lock: the row did not play";
    return left > lockedAt && r.answerCame(QStringLiteral("<KL0083>"), 0);
}

// The lock is held over the answer: one message says the saved values are not marked yet, none that a
// load shows them as not proven; an OPEN under the lock shows them as not proven all the same; once
// the lock is gone the next OPEN marks them, and WRITE leaves the indicator's value.
void lockOverTheAnswer(KeptRun &r)
{
    const QString table = r.page()->definition().areaTable;
    const int column = r.columnOf("83");
    batteryFaults(r);
    r.run(Op::Read);
    r.run(Op::Save);
    const QString konfigId =
        state()
            .gconDB
            .scalar(QStringLiteral("SELECT Konfig_ID FROM tblKonfigurationen WHERE Fabrik_Nr = ?"),
                    r.fabrikNr())
            .toString();
    const qint64 lockedAt = sim::monotonicUs();
    LockHolder holder("write");
    ASSERT_TRUE(holder.locked());
    ASSERT_TRUE(cameUnderTheLock(r, lockedAt));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.told().contains(kNotMarkedYet); }, 15000))
        << r.told().toStdString();
    EXPECT_FALSE(r.told().contains(kMarked)) << "a message says what has not happened:\n"
                                             << r.told().toStdString();
    EXPECT_TRUE(QFile::exists(r.pendingFile()));
    EXPECT_FALSE(r.page()->knows(column));
    // Under the lock: the load honours what waits.
    r.run(Op::Load);
    EXPECT_FALSE(r.page()->knows(column));
    holder.release();
    r.run(Op::Load);
    EXPECT_FALSE(r.page()->knows(column));
    EXPECT_EQ(r.page()->unknownWhy(column), Unknown::NotProven);
    {
        db::Database file = db::Database::open(SettingsStore::value(key::DB_Path));
        EXPECT_TRUE(unprovenColumns(file, konfigId, table).contains(columnName(table, column)))
            << "the database holds no mark once the lock is gone";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.told().contains(kMarked); }, 5000)) << r.told().toStdString();
    EXPECT_FALSE(QFile::exists(r.pendingFile()));
    savedTruthfully(r, table, column, QStringLiteral("7"), QStringLiteral("Ausschalt"));
    r.command(QStringLiteral("faults clear"));
    r.run(Op::Write);
    EXPECT_EQ(r.held(QStringLiteral("83")), QStringLiteral("7"));
}

// The lock is held over the answer and over an export of the configuration: the program's database
// cannot be marked yet, but the copy the export writes into the transfer file is, and the message
// names the file.
void lockOverTheAnswerThenAnExport(KeptRun &r)
{
    const QString table = r.page()->definition().areaTable;
    const QString column = columnName(table, r.columnOf("83"));
    batteryFaults(r);
    r.run(Op::Read);
    r.run(Op::Save);
    const QString konfigId = r.page()->column(0).toString();
    const qint64 lockedAt = sim::monotonicUs();
    LockHolder holder("write");
    ASSERT_TRUE(holder.locked());
    ASSERT_TRUE(cameUnderTheLock(r, lockedAt));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.told().contains(kNotMarkedYet); }, 15000))
        << r.told().toStdString();
    r.program->exportAll();
    db::Database file = db::Database::open(r.program->exportPath());
    ASSERT_EQ(
        file.scalar(QStringLiteral("SELECT COUNT(*) FROM tblKonfigurationen WHERE Konfig_ID = ?"), konfigId)
            .toInt(),
        1)
        << r.told().toStdString();
    const QVariant copied =
        file.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Konfig_ID = ?").arg(column, table), konfigId);
    if (copied.isNull() || copied.toString() == QLatin1String("7"))
        return;
    EXPECT_EQ(file.scalar(QStringLiteral(
                              "SELECT COUNT(*) FROM %1 WHERE Konfig_ID = ? AND Tabelle = ? AND Spalte = ?")
                              .arg(UnprovenTable),
                          konfigId, table, column)
                  .toInt(),
              1)
        << "the transfer file holds " << copied.toString().toStdString() << " unmarked";
    EXPECT_TRUE(
        r.told().contains(QDir::toNativeSeparators(QFileInfo(r.program->exportPath()).absoluteFilePath())))
        << "no message names the transfer file:\n"
        << r.told().toStdString();
}

// The working copy holds the copy's value (a language switch kept it and built the pages again from
// it); the lock is held over the answer and over End, whose save fails too. The next start, the lock
// still held, neither shows the value as known nor writes it: what waits went with the pending file.
// Without that file the start again knows nothing of it: nothing of the last run's memory survives.
void lockOverTheAnswerAndTheEnd(KeptRun &r, bool keepFile)
{
    const QString table = r.page()->definition().areaTable;
    const int column = r.columnOf("83");
    batteryFaults(r);
    r.run(Op::Read);
    r.program->actAround(Around::Language);
    ASSERT_EQ(workingCopyValue(table, column, r.model()).toString(), QStringLiteral("5"))
        << "the working copy does not hold the copy's value";
    {
        const qint64 lockedAt = sim::monotonicUs();
        LockHolder holder("write");
        ASSERT_TRUE(holder.locked());
        ASSERT_TRUE(cameUnderTheLock(r, lockedAt));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(r.pendingFile()); }, 15000));
        EXPECT_FALSE(r.page()->knows(column));
        // The end's failed save wrote the pending file again; without it, the start again knows
        // nothing of the withdrawal.
        const QString pending = r.pendingFile();
        r.program->restart([keepFile, pending] {
            if (!keepFile)
                QFile::remove(pending);
        });
        ASSERT_TRUE(r.program->started());
        EXPECT_EQ(workingCopyValue(table, column, r.model()).toString(), QStringLiteral("5"))
            << "the lock let the end's save through";
        if (!keepFile) {
            // Only the file carried the withdrawal: the start again, a new process, loads the value.
            EXPECT_TRUE(r.page()->knows(column));
            return;
        }
        EXPECT_FALSE(r.page()->knows(column)) << "the next start shows the copy's value as known";
    }
    ASSERT_TRUE(r.connect());
    r.command(QStringLiteral("faults clear"));
    r.run(Op::Write);
    EXPECT_EQ(r.held(QStringLiteral("83")), QStringLiteral("7"));
    // The lock gone, the next start empties the working copy's cell.
    r.program->restart();
    ASSERT_TRUE(r.program->started());
    EXPECT_TRUE(workingCopyValue(table, column, r.model()).isNull());
    EXPECT_FALSE(QFile::exists(r.pendingFile()));
    EXPECT_FALSE(r.page()->knows(column));
}

// ------------------------------------------------------------------ a start again is a new process

// What the program took and where it went is gone after a start again, but for what End kept in the
// file beside the database (removed here, as a run that was killed leaves none): no value within reach
// of an answer, no trail, numbering from the start; an answer owed to no frame withdraws nothing the
// last run took.
void startAgainForgets(KeptRun &r)
{
    const QString table = r.page()->definition().areaTable;
    const int column = r.columnOf("83");
    r.set(QStringLiteral("83"), QStringLiteral("7"));
    r.run(Op::Read);
    r.run(Op::Save);
    const QString konfigId = r.page()->column(0).toString();
    ASSERT_FALSE(link::valuesWithinReach().empty());
    ASSERT_FALSE(savedConfigurationCells(konfigId, table).empty());
    ASSERT_GT(link::takenSerial(), 0u);
    const QString kept = keptReachFile(SettingsStore::value(key::DB_Path));
    r.program->restart([&] { QFile::remove(kept); });
    ASSERT_TRUE(r.program->started());
    EXPECT_TRUE(link::valuesWithinReach().empty());
    EXPECT_TRUE(savedConfigurationCells(konfigId, table).empty());
    EXPECT_TRUE(workingCopyCells(r.model(), table).empty());
    EXPECT_EQ(link::takenSerial(), 0u);
    EXPECT_EQ(link::withdrawalCount(), 0u);
    EXPECT_FALSE(link::BusyGate::isBusy());
    EXPECT_EQ(r.page()->column(column).toString(), QStringLiteral("7"));
    link::reopenProvenValues();
    EXPECT_EQ(link::withdrawalCount(), 0u);
    EXPECT_TRUE(r.page()->knows(column));
    EXPECT_EQ(r.page()->column(column).toString(), QStringLiteral("7"));
}

// ------------------------------------------------------------------ many marks applied, one word

// How the technician comes to apply the marks another program's lock kept waiting.
enum class Applies { PageOpen, MainLoad, Export, End, NextStart };

// The boxes since `from` that tell of values marked in saved configurations.
int markBoxes(const QStringList &messages, qsizetype from = 0)
{
    int boxes = 0;
    for (qsizetype i = from; i < messages.size(); ++i)
        boxes += messages.at(i).contains(kMarked) ? 1 : 0;
    return boxes;
}

// The user's click on a key of the main toolbar: the mouse on the key's button.
void clickMainToolbar(KeptRun &r, const QString &key)
{
    auto *bar = r.program->window->findChild<QToolBar *>(QStringLiteral("tbToolbar"));
    QAction *action = r.program->window->toolbarKey(key);
    ASSERT_TRUE(bar && action);
    QWidget *button = bar->widgetForAction(action);
    ASSERT_TRUE(button);
    QTest::mouseMove(button);
    QTest::mouseClick(button, Qt::LeftButton);
    r.program->settle();
}

// The weighing range page read with 8's answer copied into 6's exchange and 6's own answer held back;
// saved; the held-back answer comes while another program holds the database locked, and takes back
// every value the read proved. When the lock has gone, the way applies the marks: one box tells of
// them all, and the user's next click on the toolbar acts.
void marksToldOnce(KeptRun &r, Applies way)
{
    const QString table = r.page()->definition().areaTable;
    r.command(QStringLiteral("turnaround 30"));
    r.set(QStringLiteral("5"), QStringLiteral("3000"));
    r.set(QStringLiteral("6"), QStringLiteral("6000"));
    r.set(QStringLiteral("8"), QStringLiteral("2"));
    // 6's frame answered first with 8's answer, on cue.
    r.fault(QStringLiteral("ahead <KL0006>#1=<KL00012>"));
    r.fault(QStringLiteral("held-until 0:<KL0006>#1=%1").arg(kUnderTheLock));
    r.run(Op::Read);
    r.run(Op::Save);
    const QString konfigId = r.page()->column(0).toString();
    // The boxes of the start that follows the end go to the host before the window is up.
    HeadlessUiHost atStart;
    qsizetype from = 0;
    {
        const qint64 lockedAt = sim::monotonicUs();
        LockHolder holder("write");
        ASSERT_TRUE(holder.locked());
        r.command(QStringLiteral("release %1").arg(kUnderTheLock));
        const qint64 left = r.heldBackAnswerLeft(QStringLiteral("<KL0006>"), 0);
        ASSERT_GT(left, lockedAt) << "the answer came before the lock: the row did not play";
        ASSERT_TRUE(r.answerCame(QStringLiteral("<KL0006>"), 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return r.told().contains(kNotMarkedYet); }, 15000))
            << r.told().toStdString();
        EXPECT_EQ(r.told().count(kNotMarkedYet), 1) << r.told().toStdString();
        from = r.program->messages.messages.size();
        switch (way) {
        case Applies::PageOpen:
            holder.release();
            r.run(Op::Load);
            break;
        case Applies::MainLoad:
            holder.release();
            r.loadFromTheMainToolbar();
            break;
        case Applies::Export:
            holder.release();
            r.program->exportAll();
            break;
        case Applies::End:
            holder.release();
            r.program->restart();
            break;
        case Applies::NextStart:
            // The end under the lock keeps the marks waiting; the start again applies them.
            r.program->restart([&] {
                holder.release();
                setUiHost(&atStart);
            });
            break;
        }
    }
    ASSERT_TRUE(r.program->started());
    const QStringList boxes = r.program->messages.messages.mid(from) + atStart.messages;
    EXPECT_EQ(markBoxes(boxes), 1) << boxes.join(QStringLiteral("\n---\n")).toStdString();
    for (const QString &box : boxes)
        if (box.contains(kMarked)) {
            EXPECT_TRUE(box.contains(QStringLiteral("Max"))) << box.toStdString();
        }
    {
        db::Database file = db::Database::open(SettingsStore::value(key::DB_Path));
        EXPECT_GT(unprovenColumns(file, konfigId, table).size(), 1) << "the database holds no marks";
    }
    // The user's next click acts.
    if (state().gblnOnline) {
        clickMainToolbar(r, QStringLiteral("DISCONNECTED"));
        EXPECT_FALSE(state().gblnOnline) << "the click after the box did nothing";
    } else {
        clickMainToolbar(r, QStringLiteral("Connected"));
        EXPECT_TRUE(state().gblnOnline) << "the click after the box did nothing";
    }
}

// ------------------------------------------------------------------ the replica is a holder

// Replication on (2: a save goes into the replica as well unless the technician says otherwise), the
// replica a database of ours beside the program's, read at the start.
QString replicaOn(KeptRun &r)
{
    const QString path = r.program->installation->dir.filePath(QStringLiteral("Surtavel_Replikat.mdb"));
    EXPECT_TRUE(QFile::copy(templatePath(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    SettingsStore::setValue(key::Replication, QStringLiteral("2"));
    SettingsStore::setValue(key::ReplicationDB, path);
    r.program->restart();
    return path;
}

// Whether the file holds the mark itself (not a mark the program still waits to make).
bool markedIn(const QString &path, const QString &konfigId, const QString &table, const QString &column)
{
    db::Database file = db::Database::open(path);
    return file.hasTable(UnprovenTable) &&
           file.scalar(QStringLiteral(
                           "SELECT COUNT(*) FROM %1 WHERE Konfig_ID = ? AND Tabelle = ? AND Spalte = ?")
                           .arg(UnprovenTable),
                       konfigId, table, column)
                   .toInt() > 0;
}

// File → Replication → import from the replica (or File → external data → import of `file`): every
// configuration, a duplicate overwritten, the first one loaded.
void importEverything(KeptRun &r, const QString &file = {})
{
    setDuplicateAsker([](QWidget *) { state().gbytDupChoice = DupOverwrite; });
    if (!file.isEmpty())
        mainWindowServices().chooseImportFile = [file] { return file; };
    actOnNextDialog([](QWidget *dialog) {
        if (auto *all = dialog->findChild<QPushButton *>(QStringLiteral("cmdAllKon")))
            QTest::mouseClick(all, Qt::LeftButton);
        if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("OKButton")))
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    QAction *item = r.program->window->findChild<QAction *>(
        file.isEmpty() ? QStringLiteral("mnuReplikatKonImport") : QStringLiteral("mnuImport"));
    ASSERT_TRUE(item);
    item->trigger();
    setDuplicateAsker({});
    mainWindowServices().chooseImportFile = {};
    r.program->settle();
}

// The page loaded after the import does not know the copy's value, and WRITE leaves the indicator's.
void importedAsNotProven(KeptRun &r)
{
    const int column = r.columnOf("83");
    EXPECT_FALSE(r.page()->knows(column)) << "the import took the mark away";
    EXPECT_EQ(r.page()->unknownWhy(column), Unknown::NotProven);
    r.command(QStringLiteral("faults clear"));
    r.run(Op::Write);
    EXPECT_EQ(r.held(QStringLiteral("83")), QStringLiteral("7")) << r.frames().toStdString();
}

// READ with the copy, a save into the database and the replica, the held-back answer (the replica
// locked by another program over it, or not): the replica's copy is marked as the database's is,
// then or before the import from it; the import overwrites the configuration and loads it, and the
// mark holds.
void replicaMarked(KeptRun &r, bool replicaLocked)
{
    const QString replica = replicaOn(r);
    ASSERT_TRUE(r.program->started());
    ASSERT_TRUE(r.connect());
    const QString table = r.page()->definition().areaTable;
    const QString column = columnName(table, r.columnOf("83"));
    batteryFaults(r);
    r.run(Op::Read);
    r.run(Op::Save);
    const QString konfigId = r.page()->column(0).toString();
    {
        db::Database file = db::Database::open(replica);
        ASSERT_EQ(file.scalar(QStringLiteral("SELECT COUNT(*) FROM tblKonfigurationen WHERE Konfig_ID = ?"),
                              konfigId)
                      .toInt(),
                  1)
            << "the save wrote no replica";
    }
    std::optional<LockHolder> holder;
    if (replicaLocked) {
        holder.emplace("write", replica);
        ASSERT_TRUE(holder->locked());
    }
    r.command(QStringLiteral("release %1").arg(kUnderTheLock));
    ASSERT_TRUE(r.answerCame(QStringLiteral("<KL0083>"), 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.told().contains(kMarked); }, 15000)) << r.told().toStdString();
    EXPECT_TRUE(markedIn(SettingsStore::value(key::DB_Path), konfigId, table, column));
    if (replicaLocked) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return r.told().contains(kNotMarkedYet); }, 15000))
            << r.told().toStdString();
        EXPECT_TRUE(r.told().contains(QDir::toNativeSeparators(QFileInfo(replica).absoluteFilePath())))
            << "no message names the replica:\n"
            << r.told().toStdString();
        EXPECT_FALSE(markedIn(replica, konfigId, table, column));
        holder.reset();
    } else {
        EXPECT_TRUE(markedIn(replica, konfigId, table, column))
            << "the replica's copy holds the value unmarked";
        EXPECT_TRUE(r.told().contains(QDir::toNativeSeparators(QFileInfo(replica).absoluteFilePath())))
            << "no message names the replica:\n"
            << r.told().toStdString();
    }
    importEverything(r);
    EXPECT_TRUE(markedIn(replica, konfigId, table, column));
    EXPECT_TRUE(markedIn(SettingsStore::value(key::DB_Path), konfigId, table, column));
    importedAsNotProven(r);
}

// A transfer file copied aside before the answer came (the technician's own copy, of which the program
// knows nothing) holds the value unmarked: its import over the configuration keeps the mark.
void importOfAnEarlierCopyKeepsTheMark(KeptRun &r)
{
    const QString table = r.page()->definition().areaTable;
    const QString column = columnName(table, r.columnOf("83"));
    batteryFaults(r);
    r.run(Op::Read);
    r.run(Op::Save);
    const QString konfigId = r.page()->column(0).toString();
    r.program->exportAll();
    const QString aside = r.program->installation->dir.filePath(QStringLiteral("Aside.mdb"));
    ASSERT_TRUE(QFile::copy(r.program->exportPath(), aside));
    r.command(QStringLiteral("release %1").arg(kUnderTheLock));
    ASSERT_TRUE(r.answerCame(QStringLiteral("<KL0083>"), 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.told().contains(kMarked); }, 15000)) << r.told().toStdString();
    ASSERT_FALSE(markedIn(aside, konfigId, table, column));
    importEverything(r, aside);
    EXPECT_TRUE(markedIn(SettingsStore::value(key::DB_Path), konfigId, table, column));
    importedAsNotProven(r);
}

// What End kept beside the working copy is all a start again takes up: the values the working copy and
// the configuration saved hold, held again by the page built from the working copy and numbered as the
// last run numbered them (the next value after them), the file taken; past a connect that met no answer
// owed from before, the next transfer ends their reach (an answer right behind the connect's last one
// still reaches them).
void startAgainTakesUpWhatEndKept(KeptRun &r)
{
    const QString table = r.page()->definition().areaTable;
    const int column = r.columnOf("83");
    r.set(QStringLiteral("83"), QStringLiteral("7"));
    r.run(Op::Read);
    r.run(Op::Save);
    const QString konfigId = r.page()->column(0).toString();
    const quint64 lastSerial = link::takenSerial();
    const QString kept = keptReachFile(SettingsStore::value(key::DB_Path));
    r.program->restart();
    ASSERT_TRUE(r.program->started());
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_FALSE(link::valuesWithinReach().empty());
    EXPECT_FALSE(savedConfigurationCells(konfigId, table).empty());
    EXPECT_FALSE(workingCopyCells(r.model(), table).empty());
    EXPECT_GE(link::takenSerial(), lastSerial);
    EXPECT_EQ(link::withdrawalCount(), 0u);
    EXPECT_TRUE(r.page()->knows(column));
    ASSERT_TRUE(r.connect());
    r.run(Op::Read);
    // Only this run's values are within reach now.
    for (const link::ReachableValue &v : link::valuesWithinReach())
        EXPECT_GT(v.serial, lastSerial) << v.addressId.toStdString();
    EXPECT_EQ(link::withdrawalCount(), 0u);
    EXPECT_TRUE(r.page()->knows(column));
}

struct Row {
    const char *name;
    int model;
    const char *form;
    std::function<void(KeptRun &)> body;
};

const Row kRows[] = {
    {"BatteryOpenedBeforeTheAnswer", 2, "frmBatteriebetrieb",
     [](KeptRun &r) { loadedBeforeTheAnswer(r, kSwitchOffTime, pagesOpen); }},
    {"BatteryLoadedFromTheMainToolbarBeforeTheAnswer", 2, "frmBatteriebetrieb",
     [](KeptRun &r) { loadedBeforeTheAnswer(r, kSwitchOffTime, mainToolbarLoad); }},
    {"WeighingRangeOpenedBeforeTheAnswer", 1, "frmWBEinstellungen",
     [](KeptRun &r) { loadedBeforeTheAnswer(r, kSecondRange, pagesOpen); }},
    {"DataLineOpenedMarked", 3, "frmDruckEinstellungen", dataLineOpenedMarked},
    {"DataLineAfterALanguageSwitch", 3, "frmDruckEinstellungen", dataLineAfterALanguageSwitch},
    {"AnswerDuringTheMainLoad", 4, "frmBatteriebetrieb", answerDuringTheMainLoad},
    {"LockOverTheAnswer", 2, "frmBatteriebetrieb", lockOverTheAnswer},
    {"LockOverTheAnswerThenAnExport", 2, "frmBatteriebetrieb", lockOverTheAnswerThenAnExport},
    {"LockOverTheAnswerAndTheEnd", 2, "frmBatteriebetrieb",
     [](KeptRun &r) { lockOverTheAnswerAndTheEnd(r, true); }},
    {"PendingWithdrawalOnlyThroughItsFile", 2, "frmBatteriebetrieb",
     [](KeptRun &r) { lockOverTheAnswerAndTheEnd(r, false); }},
    {"StartAgainForgetsTheProcess", 2, "frmBatteriebetrieb", startAgainForgets},
    {"MarksToldOnceByTheOpen", 1, "frmWBEinstellungen",
     [](KeptRun &r) { marksToldOnce(r, Applies::PageOpen); }},
    {"MarksToldOnceByTheMainLoad", 1, "frmWBEinstellungen",
     [](KeptRun &r) { marksToldOnce(r, Applies::MainLoad); }},
    {"MarksToldOnceByTheExport", 1, "frmWBEinstellungen",
     [](KeptRun &r) { marksToldOnce(r, Applies::Export); }},
    {"MarksToldOnceByTheEnd", 1, "frmWBEinstellungen", [](KeptRun &r) { marksToldOnce(r, Applies::End); }},
    {"MarksToldOnceByTheNextStart", 1, "frmWBEinstellungen",
     [](KeptRun &r) { marksToldOnce(r, Applies::NextStart); }},
    {"ReplicaMarked", 2, "frmBatteriebetrieb", [](KeptRun &r) { replicaMarked(r, false); }},
    {"ReplicaMarkedOnceItsLockHasGone", 2, "frmBatteriebetrieb", [](KeptRun &r) { replicaMarked(r, true); }},
    {"ImportOfAnEarlierCopyKeepsTheMark", 2, "frmBatteriebetrieb", importOfAnEarlierCopyKeepsTheMark},
    {"StartAgainTakesUpWhatEndKept", 2, "frmBatteriebetrieb", startAgainTakesUpWhatEndKept},
};

class WithdrawalsKept : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(WithdrawalsKept, UntilEveryHolderTookThem)
{
    const Row &row = kRows[GetParam().row];
    KeptRun r(row.model, row.form, GetParam().line, {});
    ASSERT_TRUE(r.program->started());
    ASSERT_TRUE(state().gblnOnline);
    ASSERT_TRUE(r.page());
    row.body(r);
}

INSTANTIATE_TEST_SUITE_P(Rows, WithdrawalsKept, ::testing::ValuesIn(rowsOnBothLines(std::size(kRows))),
                         rowOnLineName(kRows));

} // namespace kept
} // namespace sv::test
