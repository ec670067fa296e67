// Answers the indicator owes no frame, where a transfer's waits did not use to meet them: one that comes
// while the program is being left or disconnected (also right after a write that sent a value it
// disproves), one after a language or model switch, one that waits on the serial line for the next
// connect or comes while its identification runs (after a disconnect, or after the program was started
// again), one that comes while the save dialog shows the device data, one inside the AD capture's
// stream, and a held-back answer whose length field is wrong. Each takes back what it can stand for
// before anything keeps it, and names a write that sent it; after a start again it takes back what End
// kept beside the working copy, and the connect names it in one message. Rows through the real program
// and its main window against the simulator program, over TCP and the pseudo-terminal where the row can
// happen on both.
#include "core/ConfigDatabase.h"
#include "core/KeptReach.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/ValueTrail.h"
#include "pages/calibration/frmADWert.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/RowsOnBothLines.h"
#include "tests/search/SearchChecks.h"
#include "tests/search/SearchProgram.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace met_everywhere {

class RowRun : public IndicatorRun {
public:
    using IndicatorRun::IndicatorRun;
    bool connect()
    {
        if (!program->connect()) {
            ADD_FAILURE() << "no connection: "
                          << program->messages.messages.join(QLatin1Char('\n')).toStdString();
            return false;
        }
        return true;
    }
    void command(const QString &text) { indicator.command(text); }
    QString held(const QString &id) { return indicator.state().values[id]; }
    int columnOf(const char *id) const
    {
        const ParamDefinition *p = page()->definition().paramForAddress(QString::fromLatin1(id));
        return p ? p->column : -1;
    }
    QString shows(const char *id) const { return page()->column(columnOf(id)).toString(); }
    // What the model's working copy holds in the parameter's column.
    QVariant inWorkingCopy(const char *id) const
    {
        const PageDefinition &definition = page()->definition();
        const std::vector<db::ColumnInfo> columns = state().gconDB.columns(definition.areaTable);
        const int column = columnOf(id);
        if (column < 0 || column >= int(columns.size()))
            return QStringLiteral("no column");
        return state().gconDB.scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE Fabrik_Nr = ? AND IndicatorID = ?")
                .arg(columns[size_t(column)].name, definition.areaTable),
            RowWorkingCopy, state().gintIndicatorID);
    }
    // The column of the parameter as the area table names it.
    QString columnName(const char *id) const
    {
        const std::vector<db::ColumnInfo> columns = state().gconDB.columns(page()->definition().areaTable);
        const int column = columnOf(id);
        return column < 0 || column >= int(columns.size()) ? QString() : columns[size_t(column)].name;
    }
    // Every message of the program since it started.
    QString told() const { return program->messages.messages.join(QLatin1Char('\n')); }
};

// The wording of the message and the block that name an answer the connect met that belongs to no
// query: waiting on the line (no query of this run), or coming while the identification ran.
bool namesAnAnswerFromBefore(const QString &text)
{
    return text.contains(QStringLiteral("zu keiner Abfrage")) ||
           text.contains(QStringLiteral("belongs to no query"));
}

// ------------------------------------------------------------------ End meets the line as a disconnect does

// The battery page of model 2, the indicator answering 900 ms after each frame: 82's answer in 83's
// place, 83's own held back until the program is being left. It comes in B50's wait, which the program
// waits out (as a disconnect does) before it keeps the working copy: the page started again does not
// know 83, and the write leaves the indicator's 300.
void batteryLeftWithTheAnswerOnItsWay(RowRun &r)
{
    r.set(QStringLiteral("81"), QStringLiteral("1"));
    r.set(QStringLiteral("82"), QStringLiteral("60"));
    r.set(QStringLiteral("83"), QStringLiteral("300"));
    r.command(QStringLiteral("turnaround 900"));
    r.fault(QStringLiteral("ahead <KL0083>#1=") + readAnswer(QStringLiteral("60")));
    // Let go by End's B50, before B50's own answer: inside the wait End gives it.
    r.fault(QStringLiteral("held-until 0:<KL0083>#1=B50"));
    r.run(Op::Read);
    ASSERT_EQ(r.shows("83"), QStringLiteral("60")) << "82's answer did not stand in for 83's";
    const qint64 readEnded = sim::monotonicUs();
    // End: the line closed, the working copy kept; then the program started again.
    r.run(Op::Restart);
    const qint64 left = r.heldBackAnswerLeft(QStringLiteral("<KL0083>"), 0);
    ASSERT_GE(left, 0);
    // It left while the program was being left, not while the read still ran.
    ASSERT_GT(left, readEnded);
    EXPECT_FALSE(namesAnAnswerFromBefore(r.told())) << r.told().toStdString();
    // The working copy keeps no value the answer disproved: the page built from it does not know 83.
    EXPECT_FALSE(r.page()->knows(r.columnOf("83"))) << "83 shows " << r.shows("83").toStdString();
    r.command(QStringLiteral("faults clear"));
    r.command(QStringLiteral("turnaround 0"));
    ASSERT_TRUE(r.connect());
    r.run(Op::Write);
    EXPECT_EQ(r.held(QStringLiteral("83")), QStringLiteral("300"));
    EXPECT_EQ(r.held(QStringLiteral("82")), QStringLiteral("60"));
}

// ------------------------------------------------------------------ the closing commands after a write

// The battery page of model 2 answering 30 ms after each frame: 82's answer in 83's place, 83's own held
// back (`heldUntil`: the simulator's held-until fault for it). The read takes 82's 5 for 83; the write
// right after it sends 83 = 5, which the indicator keeps. `between` runs after the read.
void batteryReadAndWritten(RowRun &r, const QString &heldUntil, const std::function<void()> &between = {})
{
    r.set(QStringLiteral("81"), QStringLiteral("1"));
    r.set(QStringLiteral("82"), QStringLiteral("5"));
    r.set(QStringLiteral("83"), QStringLiteral("7"));
    r.command(QStringLiteral("turnaround 30"));
    r.fault(QStringLiteral("ahead <KL0083>#1=") + readAnswer(QStringLiteral("5")));
    r.fault(QStringLiteral("held-until ") + heldUntil);
    r.run(Op::Read);
    ASSERT_EQ(r.shows("83"), QStringLiteral("5")) << "82's answer did not stand in for 83's";
    if (between)
        between();
    r.run(Op::Write);
    ASSERT_EQ(r.held(QStringLiteral("83")), QStringLiteral("5")) << "the write did not send the copy";
}

// The answer has taken the read back: the page no longer knows 83 (withdrawn there, or loaded so from
// the working copy after a start again), the write that sent 82's value for it is named, and a write now
// sends nothing for 83 (the indicator's 9 stays).
void batteryTakenBack(RowRun &r, bool startedAgain = false)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return !r.page()->knows(r.columnOf("83")); }, 10000))
        << "83 shows " << r.shows("83").toStdString();
    if (!startedAgain) {
        EXPECT_EQ(r.page()->unknownWhy(r.columnOf("83")), Unknown::Withdrawn);
    }
    r.program->settle();
    EXPECT_TRUE(namesAnotherValue(r.told())) << r.told().toStdString();
    EXPECT_FALSE(namesAnAnswerFromBefore(r.told())) << r.told().toStdString();
    r.command(QStringLiteral("faults clear"));
    r.command(QStringLiteral("turnaround 0"));
    r.set(QStringLiteral("83"), QStringLiteral("9"));
    if (!state().gblnOnline) {
        ASSERT_TRUE(r.connect());
    }
    r.run(Op::Write);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    EXPECT_EQ(r.held(QStringLiteral("83")), QStringLiteral("9"));
}

// Disconnected right after the write, 83's answer coming in B50's wait, behind B50's own answer: the
// closing commands prove nothing, so the read is still within reach, and so is the write that sent
// from it.
void batteryWrittenThenDisconnected(RowRun &r)
{
    ASSERT_NO_FATAL_FAILURE(batteryReadAndWritten(r, QStringLiteral("100:<KL0083>#1=B50")));
    r.program->disconnect();
    ASSERT_FALSE(state().gblnOnline);
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0083>"), 0), 0);
    batteryTakenBack(r);
}

// The same with End: the working copy is kept only after the answer has taken 83 back from the page.
void batteryWrittenThenLeft(RowRun &r)
{
    ASSERT_NO_FATAL_FAILURE(batteryReadAndWritten(r, QStringLiteral("100:<KL0083>#1=B50")));
    r.run(Op::Restart);
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0083>"), 0), 0);
    EXPECT_TRUE(r.inWorkingCopy("83").isNull()) << r.inWorkingCopy("83").toString().toStdString();
    batteryTakenBack(r, true);
}

// The language switched after the write, before the answer: the page that read and wrote 83 is gone,
// the one built again from the working copy holds its value, and the answer reaches both the value and
// the write that sent it.
void batteryWrittenThenLanguageSwitched(RowRun &r)
{
    ASSERT_NO_FATAL_FAILURE(batteryReadAndWritten(r, QStringLiteral("0:<KL0083>#1=user")));
    r.program->window->switchLanguage(1);
    r.program->settle();
    ASSERT_EQ(state().gintLanguageNr, 1) << r.told().toStdString();
    r.command(QStringLiteral("release user"));
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0083>"), 0), 0);
    batteryTakenBack(r);
    EXPECT_TRUE(r.inWorkingCopy("83").isNull()) << r.inWorkingCopy("83").toString().toStdString();
}

// Disconnected after the write, the model switched and back, and the answer let go while the program is
// offline: it waits on the serial line, and the next connect meets it. `between` runs after the read.
void batteryWrittenThenModelSwitched(RowRun &r, const std::function<void()> &between = {})
{
    ASSERT_NO_FATAL_FAILURE(batteryReadAndWritten(r, QStringLiteral("0:<KL0083>#1=user"), between));
    r.program->disconnect();
    r.program->window->switchModel(3);
    r.program->settle();
    r.program->window->switchModel(2);
    ensurePagesBuilt();
    r.program->settle();
    ASSERT_EQ(state().gintIndicatorID, 2) << r.told().toStdString();
    r.command(QStringLiteral("release user"));
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0083>"), 0), 0);
    ASSERT_TRUE(r.waitsOnTheSerialLine(readAnswer(QStringLiteral("7"))));
    ASSERT_TRUE(r.connect());
    batteryTakenBack(r);
}

// The same with the line closed and opened again between the read and the write: the connect is a
// transfer of its own, so the write is the second transfer after the read, whose reach has ended. The
// write sends the read's 5 all the same, and so carries that read back within reach: the answer takes
// it back and names the write.
void batteryConnectedAgainBeforeTheWriteThenModelSwitched(RowRun &r)
{
    batteryWrittenThenModelSwitched(r, [&] {
        r.program->disconnect();
        ASSERT_TRUE(r.connect());
    });
}

// Quintor's printer page: the data line is made of three blocks' answers (190, 198, 199). 190's answer
// in 198's place, 198's own held back into the B50 wait of a disconnect (behind B50's own answer) right
// after a write that sent the copy as 198; then the model is switched and back. The answer takes 198's
// copy back before the working copy is kept for the switch: the page built again does not hold the
// line "2;2;", the write of 198 is named, and a write now leaves 198 as the indicator holds it.
void quintorDataLineWrittenThenModelSwitched(RowRun &r)
{
    r.set(QStringLiteral("190"), QStringLiteral("2"));
    r.set(QStringLiteral("198"), QString());
    r.set(QStringLiteral("199"), QString());
    r.fault(QStringLiteral("ahead <KL0198>#1=") + readAnswer(QStringLiteral("2")));
    r.fault(QStringLiteral("held-until 100:<KL0198>#1=B50"));
    r.run(Op::Read);
    ASSERT_EQ(r.shows("190"), QStringLiteral("2;2;")) << "190's answer did not stand in for 198's";
    r.run(Op::Write);
    ASSERT_EQ(r.held(QStringLiteral("198")), QStringLiteral("2")) << "the write did not send the copy";
    r.program->disconnect();
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0198>"), 0), 0);
    r.program->window->switchModel(4);
    r.program->settle();
    r.program->window->switchModel(3);
    ensurePagesBuilt();
    r.program->settle();
    ASSERT_EQ(state().gintIndicatorID, 3) << r.told().toStdString();
    EXPECT_NE(r.shows("190"), QStringLiteral("2;2;"));
    EXPECT_NE(r.inWorkingCopy("190").toString(), QStringLiteral("2;2;"));
    EXPECT_TRUE(namesAnotherValue(r.told())) << r.told().toStdString();
    r.command(QStringLiteral("faults clear"));
    r.set(QStringLiteral("198"), QStringLiteral("9"));
    ASSERT_TRUE(r.connect());
    r.run(Op::Write);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    EXPECT_EQ(r.held(QStringLiteral("198")), QStringLiteral("9"));
}

// ------------------------------------------------------------------ an answer waiting for the next connect

// The animal page of model 2: 167's answer in 168's place, 168's own held back past the disconnect's (or
// End's) wait: let go while the program is offline, it waits on the serial line for the next connect.
// Only the pseudo-terminal keeps it: a TCP connection that closes takes what was on its way with it.
void animalIndicator(RowRun &r)
{
    r.set(QStringLiteral("167"), QStringLiteral("61"));
    r.set(QStringLiteral("168"), QStringLiteral("63"));
    r.fault(QStringLiteral("ahead <KL0168>#1=") + readAnswer(QStringLiteral("61")));
    r.fault(QStringLiteral("held-until 0:<KL0168>#1=user"));
    r.run(Op::Read);
    ASSERT_EQ(r.shows("168"), QStringLiteral("61")) << "167's answer did not stand in for 168's";
}

// 168's own answer let go while the program is offline: waiting on the serial line once it returns.
void animalAnswerLetGo(RowRun &r)
{
    ASSERT_FALSE(state().gblnOnline);
    r.command(QStringLiteral("release user"));
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0168>"), 0), 0);
    ASSERT_TRUE(r.waitsOnTheSerialLine(readAnswer(QStringLiteral("63"))));
}

// After a disconnect the program still knows what the read took: the connect's first look reopens it,
// and the write sends nothing of it.
void animalDisconnectedAndConnectedAgain(RowRun &r)
{
    ASSERT_NO_FATAL_FAILURE(animalIndicator(r));
    r.program->disconnect();
    ASSERT_FALSE(state().gblnOnline);
    ASSERT_NO_FATAL_FAILURE(animalAnswerLetGo(r));
    r.command(QStringLiteral("faults clear"));
    ASSERT_TRUE(r.connect());
    EXPECT_FALSE(r.page()->knows(r.columnOf("168"))) << "168 shows " << r.shows("168").toStdString();
    EXPECT_EQ(r.page()->unknownWhy(r.columnOf("168")), Unknown::Withdrawn);
    EXPECT_FALSE(namesAnAnswerFromBefore(r.told())) << r.told().toStdString();
    r.run(Op::Write);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    r.expectRightOrNamed(
        {{QStringLiteral("167"), QStringLiteral("61")}, {QStringLiteral("168"), QStringLiteral("63")}});
    EXPECT_EQ(r.held(QStringLiteral("168")), QStringLiteral("63"));
}

// The newest saved configuration.
QString newestSavedKonfigId()
{
    return state()
        .gconDB
        .scalar(
            QStringLiteral("SELECT Konfig_ID FROM tblKonfigurationen WHERE Fabrik_Nr NOT IN (?, ?) ORDER BY "
                           "rowid DESC LIMIT 1"),
            RowWorkingCopy, RowFactoryDefault)
        .toString();
}

// The words of the connect's message that say what it took back of the last session.
bool saysItWasTakenBack(const QString &text)
{
    return text.contains(QStringLiteral("halten sie nicht mehr")) ||
           text.contains(QStringLiteral("no longer hold them"));
}

// A start again: what End kept beside the working copy (the read's values and the configuration saved
// from them) is taken back by the answer the connect meets, in one message that names the answer, the
// configuration marked and what the pages no longer hold; the page built from the working copy no longer
// knows 168, the working copy holds Null, the configuration marks it, and a write leaves the indicator's
// 63.
// waiting: the answer waited on the line (it belongs to no query of this run), or it came while the
// identification ran (the indicator may still have owed it to the last session).
// late: 168's answer is let come only once the connect has returned, before anything else runs.
// answer: 168's answer as the indicator sent it, which the message names.
void animalTakenBackAfterAStartAgain(RowRun &r, bool waiting, bool late = false,
                                     const QString &answer = QStringLiteral("<KL000263>"))
{
    const QString konfigId = newestSavedKonfigId();
    ASSERT_FALSE(konfigId.isEmpty());
    const qsizetype before = r.program->messages.messages.size();
    ASSERT_TRUE(r.connect());
    if (late) {
        ASSERT_EQ(r.program->messages.messages.size(), before) << r.told().toStdString();
        r.command(QStringLiteral("release user"));
        ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0168>"), 0), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return r.program->messages.messages.size() > before; }, 20000));
        r.program->settle();
    }
    const QStringList told = r.program->messages.messages.mid(before);
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(namesAnAnswerFromBefore(told.first())) << told.first().toStdString();
    EXPECT_TRUE(told.first().contains(answer)) << told.first().toStdString();
    EXPECT_TRUE(saysItWasTakenBack(told.first())) << told.first().toStdString();
    EXPECT_EQ(told.first().contains(QStringLiteral("auf der Leitung")), waiting)
        << told.first().toStdString();
    EXPECT_EQ(told.first().contains(QStringLiteral("der letzten Sitzung.")), !waiting)
        << told.first().toStdString();
    EXPECT_TRUE(told.first().contains(r.program->plan().factoryNumber)) << told.first().toStdString();
    for (AreaPage *page : openPages()) {
        if (page->readPlan().empty())
            continue;
        EXPECT_TRUE(namesAnAnswerFromBefore(page->protocolText())) << page->objectName().toStdString();
    }
    EXPECT_FALSE(r.page()->knows(r.columnOf("168"))) << "168 shows " << r.shows("168").toStdString();
    EXPECT_EQ(r.page()->unknownWhy(r.columnOf("168")), Unknown::Withdrawn);
    EXPECT_TRUE(r.inWorkingCopy("168").isNull()) << r.inWorkingCopy("168").toString().toStdString();
    EXPECT_TRUE(unprovenColumns(state().gconDB, konfigId, r.page()->definition().areaTable)
                    .contains(r.columnName("168")))
        << konfigId.toStdString();
    r.run(Op::Write);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    EXPECT_EQ(r.held(QStringLiteral("168")), QStringLiteral("63"));
    EXPECT_EQ(r.held(QStringLiteral("167")), QStringLiteral("61"));
}

// After a start again nothing of the last run is in memory: the connect finds the answer waiting and
// takes back what End kept (the read saved, and the working copy).
void animalStartedAgain(RowRun &r)
{
    ASSERT_NO_FATAL_FAILURE(animalIndicator(r));
    r.run(Op::Save);
    r.run(Op::Restart);
    ASSERT_NO_FATAL_FAILURE(animalAnswerLetGo(r));
    r.command(QStringLiteral("faults clear"));
    animalTakenBackAfterAStartAgain(r, true);
}

// As before, but the program ended without keeping its reach (killed between the working copy and the
// file beside the database): the connect names the answer in one message, as from a session of which
// nothing is known, and takes nothing back by a record it does not have.
void animalStartedAgainWithoutTheKeptReach(RowRun &r)
{
    ASSERT_NO_FATAL_FAILURE(animalIndicator(r));
    const QString kept = keptReachFile(SettingsStore::value(key::DB_Path));
    r.program->restart([&] { QFile::remove(kept); });
    r.program->settle();
    ASSERT_NO_FATAL_FAILURE(animalAnswerLetGo(r));
    r.command(QStringLiteral("faults clear"));
    const qsizetype before = r.program->messages.messages.size();
    ASSERT_TRUE(r.connect());
    const QStringList told = r.program->messages.messages.mid(before);
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(namesAnAnswerFromBefore(told.first())) << told.first().toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("<KL000263>"))) << told.first().toStdString();
    EXPECT_FALSE(saysItWasTakenBack(told.first())) << told.first().toStdString();
}

// As before, but 168's answer comes only while the next connect's identification runs (let go by its
// board query): the identification meets it, asks again, and the connect takes the values back all the
// same.
void animalStartedAgainAnswerInTheIdentification(RowRun &r)
{
    r.set(QStringLiteral("167"), QStringLiteral("61"));
    r.set(QStringLiteral("168"), QStringLiteral("63"));
    r.fault(QStringLiteral("ahead <KL0168>#1=") + readAnswer(QStringLiteral("61")));
    r.fault(QStringLiteral("held-until 0:<KL0168>#1=B43"));
    r.run(Op::Read);
    ASSERT_EQ(r.shows("168"), QStringLiteral("61")) << "167's answer did not stand in for 168's";
    r.run(Op::Save);
    r.run(Op::Restart);
    animalTakenBackAfterAStartAgain(r, false);
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0168>"), 0), 0);
}

// As before, 168's own answer held back with its length field one character short of its value, or
// longer: a read's answer all the same, owed to no frame. It comes while the identification runs (let
// go by its board query), or once the connect has returned, right behind its last answer and before
// anything else runs: what the last session proved is still within reach until the next transfer.
struct GarbledFromTheLastSession {
    const char *garble;     // the simulator's fault that garbles 168's answer
    const char *releasedBy; // "B43": inside the identification; "user": the row, once the connect is done
    const char *sent;       // 168's answer as the indicator sends it
};

void animalStartedAgainGarbledAnswer(RowRun &r, const GarbledFromTheLastSession &g)
{
    r.set(QStringLiteral("167"), QStringLiteral("61"));
    r.set(QStringLiteral("168"), QStringLiteral("63"));
    r.fault(QStringLiteral("ahead <KL0168>#1=") + readAnswer(QStringLiteral("61")));
    r.fault(QString::fromLatin1(g.garble));
    r.fault(QStringLiteral("held-until 0:<KL0168>#1=%1").arg(QLatin1String(g.releasedBy)));
    r.run(Op::Read);
    ASSERT_EQ(r.shows("168"), QStringLiteral("61")) << "167's answer did not stand in for 168's";
    r.run(Op::Save);
    r.run(Op::Restart);
    const bool late = qstrcmp(g.releasedBy, "user") == 0;
    animalTakenBackAfterAStartAgain(r, false, late, QString::fromLatin1(g.sent));
    if (!late) {
        ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0168>"), 0), 0);
    }
}

const GarbledFromTheLastSession kShortInTheIdentification = {"short-length <KL0168>#1", "B43", "<KL00026>"};
const GarbledFromTheLastSession kShortRightAfterTheConnect = {"short-length <KL0168>#1", "user", "<KL00026>"};
const GarbledFromTheLastSession kLongRightAfterTheConnect = {"wrong-length <KL0168>#1", "user",
                                                             "<KL000263X>"};

// ------------------------------------------------------------------ the save dialog's device data

// The newest stored configuration's board number, and how many are stored.
QVariant newestBoard()
{
    return state().gconDB.scalar(
        QStringLiteral("SELECT Platinen_ID FROM tblKonfigurationen ORDER BY rowid DESC LIMIT 1"));
}
int storedConfigurations()
{
    return state().gconDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tblKonfigurationen")).toInt();
}

// The type's answer in the board's place in the read-all's identification, the board's own held back
// until the save dialog is open: the read-all's automatic one, or the toolbar's after the read-all. The
// dialog takes the board at its OK, after the look at the line: never the type's answer.
void boardWhileTheSaveDialogIsOpen(RowRun &r, bool automatic)
{
    r.command(QStringLiteral("turnaround 30"));
    r.run(Op::ReadAll);
    // The board's query of the next identification: the one held back.
    int boardQueries = 0;
    for (const sim::LogEvent &e : readSimulatorLog(r.logPath))
        boardQueries += e.kind == sim::LogEvent::In && e.text == QLatin1String("<KB43>");
    SettingsStore::setValue(key::AutoSaveKonfig, automatic ? QStringLiteral("1") : QStringLiteral("0"));
    r.fault(QStringLiteral("ahead <KB43>#1=M1R<KB>"));
    r.fault(QStringLiteral("held-until 0:<KB43>#1=user"));
    const QString board = QStringLiteral("000815");
    qint64 opened = -1;
    qint64 left = -1;
    bool oked = false;
    auto actOnTheDialog = [&] {
        actOnNextDialog([&](QWidget *dialog) {
            opened = sim::monotonicUs();
            r.command(QStringLiteral("release user"));
            left = r.heldBackAnswerLeft(QStringLiteral("<KB43>"), 0, boardQueries + 1);
            auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("txtPlatinenNr"));
            if (automatic) {
                // The read-all still holds the line: the answer waits in the program's input until the
                // dialog's OK looks at it.
                (void)programHolds(board + QStringLiteral("<KB>"));
            } else if (box) {
                // Between transfers the line is watched: the board is withdrawn and read again at once.
                (void)QTest::qWaitFor([&] { return box->text() == board; }, 20000);
            }
            oked = true;
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
    };
    const int before = storedConfigurations();
    if (automatic)
        actOnTheDialog();
    r.run(Op::ReadAll);
    if (!automatic) {
        r.command(QStringLiteral("turnaround 0"));
        actOnTheDialog();
        r.program->window->toolbarClicked(QStringLiteral("SpeichernUnter"));
        r.program->settle();
    }
    ASSERT_TRUE(oked) << "no save dialog";
    ASSERT_GE(left, 0);
    ASSERT_GT(left, opened) << "the board's answer came before the dialog was open";
    ASSERT_EQ(storedConfigurations(), before + 1) << r.told().toStdString();
    const QVariant stored = newestBoard();
    EXPECT_NE(stored.toString(), QStringLiteral("M1R"));
    if (automatic) {
        // The read-all holds the line: the board is unknown at the OK, and nothing stands for it.
        EXPECT_TRUE(stored.toString().isEmpty()) << stored.toString().toStdString();
    } else {
        // Between transfers the answer withdraws the board and the identification again reads it; on a busy
        // machine the OK can come before that identification has ended: the board is then unknown and
        // nothing stands for it, never another answer's.
        EXPECT_TRUE(stored.toString() == board || stored.toString().isEmpty())
            << stored.toString().toStdString();
    }
}

// ------------------------------------------------------------------ the AD capture's stream

// The calibration page of model 2: 24's answer in 29's place (AD 1 shows 0, the indicator
// holds 100), 29's own held back until B53 and sent 1.5 s after it, inside the capture's stream of point
// 3. It is no value of the stream: it reopens the read, the capture's value is taken over, and the write
// sends nothing for AD 1. The capture reads the serial line only (over TCP/IP it is not offered), so the
// row runs over the pseudo-terminal alone.
void heldBackIntoTheCapturesStream(RowRun &r)
{
    r.set(QStringLiteral("24"), QStringLiteral("0"));
    r.set(QStringLiteral("29"), QStringLiteral("100"));
    // Point 3 in use, its AD value a number.
    r.set(QStringLiteral("26"), QStringLiteral("2000"));
    r.set(QStringLiteral("31"), QStringLiteral("3000"));
    r.fault(QStringLiteral("ahead <KL0029>#1=") + readAnswer(QStringLiteral("0")));
    r.fault(QStringLiteral("held-until 1500:<KL0029>#1=B53"));
    r.run(Op::Read);
    ASSERT_EQ(r.shows("29"), QStringLiteral("0")) << "24's answer did not stand in for 29's";
    const QString held31 = r.held(QStringLiteral("31"));
    auto *button = r.page()->findChild<QPushButton *>(QStringLiteral("cmdADWerte_2"));
    ASSERT_TRUE(button && button->isEnabled());
    // The capture waits on the line beneath the window's events: the window is looked at, never waited
    // in. "Übernehmen" once two values have been shown since the held-back answer left the indicator
    // (what came before it on the line has been taken by then).
    QString takenOver, shownWhenItLeft;
    int changes = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *window = qobject_cast<frmADWert *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible() || !takenOver.isEmpty())
            return;
        const QString shown = window->txtADWert->text();
        if (changes < 0) {
            if (!r.answerMeantAfter(1500).isEmpty()) {
                changes = 0;
                shownWhenItLeft = shown;
            }
            return;
        }
        if (shown != shownWhenItLeft) {
            shownWhenItLeft = shown;
            ++changes;
        }
        if (changes < 2)
            return;
        takenOver = shown;
        QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    });
    poll.start(20);
    r.program->sweepDialogs = false;
    QTest::mouseClick(button, Qt::LeftButton);
    r.program->sweepDialogs = true;
    poll.stop();
    r.program->settle();
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    ASSERT_FALSE(takenOver.isEmpty()) << "nothing taken over";
    EXPECT_FALSE(takenOver.contains(QLatin1Char('<'))) << takenOver.toStdString();
    EXPECT_EQ(r.shows("31"), takenOver);
    EXPECT_FALSE(r.page()->knows(r.columnOf("29"))) << "AD 1 shows " << r.shows("29").toStdString();
    r.command(QStringLiteral("faults clear"));
    r.run(Op::Write);
    // The write sends nothing for AD 1 (with the read withdrawn it may send nothing at all).
    EXPECT_EQ(r.held(QStringLiteral("29")), QStringLiteral("100"));
    const QString now31 = r.held(QStringLiteral("31"));
    EXPECT_TRUE(now31 == held31 || now31 == takenOver) << now31.toStdString();
}

// ------------------------------------------------------------------ a garbled held-back answer

// A parameter's answer in the next one's place (which takes it), the next one's own held back past the
// write with its length field garbled. The write sends the copy; then the garbled answer
// comes, an answer owed to no frame all the same: the read is reopened, the page no longer shows the copy,
// and the parameter is named as perhaps holding another parameter's value.
struct GarbledHeldBack {
    const char *copied;      // the parameter whose answer stands in for the next one's
    const char *copiedValue; // its value, which the next one takes
    const char *held;        // the parameter whose own answer is held back
    const char *heldValue;
    const char *garble;     // the simulator's fault that garbles the held answer
    const char *releasedBy; // the frame that lets it come; "user": the row, once the write is done
};

void garbledAnswerHeldBackPastTheWrite(RowRun &r, const GarbledHeldBack &g)
{
    const QString copied = QString::fromLatin1(g.copied), held = QString::fromLatin1(g.held);
    const QString heldFrame = QStringLiteral("<KL%1>").arg(held, 4, QLatin1Char('0'));
    const bool byUser = qstrcmp(g.releasedBy, "user") == 0;
    r.set(copied, QString::fromLatin1(g.copiedValue));
    r.set(held, QString::fromLatin1(g.heldValue));
    r.fault(QStringLiteral("ahead %1#1=").arg(heldFrame) + readAnswer(QString::fromLatin1(g.copiedValue)));
    r.fault(QString::fromLatin1(g.garble));
    r.fault(QStringLiteral("held-until %1:%2#1=%3")
                .arg(byUser ? 0 : 100)
                .arg(heldFrame, QString::fromLatin1(g.releasedBy)));
    r.run(Op::Read);
    ASSERT_EQ(r.shows(g.held), QString::fromLatin1(g.copiedValue))
        << g.copied << "'s answer did not stand in for " << g.held << "'s";
    r.run(Op::Write);
    if (byUser)
        r.command(QStringLiteral("release user"));
    ASSERT_GE(r.heldBackAnswerLeft(heldFrame, byUser ? 0 : 100), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !r.page()->knows(r.columnOf(g.held)); }, 10000))
        << g.held << " shows " << r.shows(g.held).toStdString();
    r.program->settle();
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    SCOPED_TRACE("said: " + r.said().toStdString());
    r.expectRightOrNamed(
        {{held, QString::fromLatin1(g.heldValue)}, {copied, QString::fromLatin1(g.copiedValue)}});
}

// The variables page of model 2, no variables, display time 1500: 45's answer (000) stands in for 47's,
// whose own comes one character longer than its length field says, or one shorter.
const GarbledHeldBack kLongerDisplayTime = {"45", "000", "47", "1500", "wrong-length <KL0047>#1", "B13"};
const GarbledHeldBack kShorterDisplayTime = {"45", "000", "47", "1500", "reply <KL0047>#1=<KL0004150>",
                                             "B13"};
// The automatic output page of model 2: 112's answer (0) stands in for the empty command block 107, whose
// own comes one character shorter than its field says. An empty value has no character to lose: the
// indicator's answer loses a digit of the field instead ("<KL000>"), which is no number.
const GarbledHeldBack kShorterEmptyBlock = {"112", "0", "107", "", "short-length <KL0107>#1", "user"};

struct Row {
    const char *name;
    int model;
    const char *form;
    std::function<void(RowRun &)> body;
    bool serialOnly = false;
};

const Row kRows[] = {
    {"BatteryLeftWithTheAnswerOnItsWay", 2, "frmBatteriebetrieb", batteryLeftWithTheAnswerOnItsWay},
    {"BatteryWrittenThenDisconnected", 2, "frmBatteriebetrieb", batteryWrittenThenDisconnected},
    {"BatteryWrittenThenLeft", 2, "frmBatteriebetrieb", batteryWrittenThenLeft},
    {"BatteryWrittenThenLanguageSwitched", 2, "frmBatteriebetrieb", batteryWrittenThenLanguageSwitched},
    {"BatteryWrittenThenModelSwitched", 2, "frmBatteriebetrieb",
     [](RowRun &r) { batteryWrittenThenModelSwitched(r); }, true},
    {"BatteryConnectedAgainBeforeTheWriteThenModelSwitched", 2, "frmBatteriebetrieb",
     batteryConnectedAgainBeforeTheWriteThenModelSwitched, true},
    {"QuintorDataLineWrittenThenModelSwitched", 3, "frmDruckEinstellungen",
     quintorDataLineWrittenThenModelSwitched},
    {"AnimalDisconnectedAndConnectedAgain", 2, "frmTier", animalDisconnectedAndConnectedAgain, true},
    {"AnimalStartedAgain", 2, "frmTier", animalStartedAgain, true},
    {"AnimalStartedAgainWithoutTheKeptReach", 2, "frmTier", animalStartedAgainWithoutTheKeptReach, true},
    {"AnimalStartedAgainAnswerInTheIdentification", 2, "frmTier", animalStartedAgainAnswerInTheIdentification,
     true},
    {"AnimalStartedAgainGarbledAnswerInTheIdentification", 2, "frmTier",
     [](RowRun &r) { animalStartedAgainGarbledAnswer(r, kShortInTheIdentification); }, true},
    {"AnimalStartedAgainGarbledAnswerRightAfterTheConnect", 2, "frmTier",
     [](RowRun &r) { animalStartedAgainGarbledAnswer(r, kShortRightAfterTheConnect); }, true},
    {"AnimalStartedAgainLongerAnswerRightAfterTheConnect", 2, "frmTier",
     [](RowRun &r) { animalStartedAgainGarbledAnswer(r, kLongRightAfterTheConnect); }, true},
    {"BoardWhileTheAutomaticSaveDialogIsOpen", 2, "frmLicht",
     [](RowRun &r) { boardWhileTheSaveDialogIsOpen(r, true); }},
    {"BoardWhileTheToolbarsSaveDialogIsOpen", 2, "frmLicht",
     [](RowRun &r) { boardWhileTheSaveDialogIsOpen(r, false); }},
    {"HeldBackIntoTheCapturesStream", 2, "frmWBJustage", heldBackIntoTheCapturesStream, true},
    {"LongerGarbledAnswerHeldBackPastTheWrite", 2, "frmVariablen",
     [](RowRun &r) { garbledAnswerHeldBackPastTheWrite(r, kLongerDisplayTime); }},
    {"ShorterGarbledAnswerHeldBackPastTheWrite", 2, "frmVariablen",
     [](RowRun &r) { garbledAnswerHeldBackPastTheWrite(r, kShorterDisplayTime); }},
    {"EmptyAnswerGarbledHeldBackPastTheWrite", 2, "frmAutoAusgabe",
     [](RowRun &r) { garbledAnswerHeldBackPastTheWrite(r, kShorterEmptyBlock); }},
};

// Every row over both lines, but those that can happen on the serial line only.
std::vector<RowOnLine> rowsOnTheirLines()
{
    std::vector<RowOnLine> cases;
    for (const RowOnLine &c : rowsOnBothLines(std::size(kRows)))
        if (c.line == Line::Pty || !kRows[c.row].serialOnly)
            cases.push_back(c);
    return cases;
}

class MetEverywhere : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(MetEverywhere, AnAnswerOwedToNoFrame)
{
    const Row &row = kRows[GetParam().row];
    RowRun r(row.model, row.form, GetParam().line, {});
    ASSERT_TRUE(r.ready());
    row.body(r);
}

INSTANTIATE_TEST_SUITE_P(Rows, MetEverywhere, ::testing::ValuesIn(rowsOnTheirLines()), rowOnLineName(kRows));

} // namespace met_everywhere
} // namespace sv::test
