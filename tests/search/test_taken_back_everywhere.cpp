// A value a later answer disproves is taken back from every place it reached. The indicator copies one
// answer into the next frame's exchange and holds that frame's own answer back past the transfer's
// proof: when the held-back answer comes, the value the copy gave is withdrawn from the page, from the
// working copy the program keeps (End and a start again, a language switch), from a configuration
// saved meanwhile (kept as saved, marked, named, and loaded as not proven; its copy an export wrote to a
// transfer file likewise) and from the device data of the connect. And a switch whose working copy
// cannot be kept (another program holds the database) stops with the pages as they were. Rows through
// the real program and its main window against the simulator program, over TCP and the
// pseudo-terminal.
#include "core/Helpers.h"
#include "core/Texts.h"
#include "core/ValueTrail.h"
#include "tests/search/IndicatorRun.h"
#include "tests/search/LockHolder.h"
#include "tests/search/RowsOnBothLines.h"
#include "tests/search/SearchChecks.h"
#include "tests/search/SearchProgram.h"

#include <QTreeWidget>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace taken_back {

// A row's run: the program and the row's indicator, with the connect the row's own where it says so.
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
    // Every message of the program since it started.
    QString told() const { return program->messages.messages.join(QLatin1Char('\n')); }
    // Whether the copy stood in for the answer of `id` in the step just run: the program took the
    // copied value for it (otherwise `tookInstead` says what it took).
    bool copyStoodIn(const QString &id, const QString &copied)
    {
        QStringList took;
        for (const Ledger::Value &v : std::as_const(ledger.values)) {
            if (v.write || v.addressId != id)
                continue;
            if (v.value == copied)
                return true;
            took << v.value;
        }
        tookInstead = QStringLiteral("the copy of \"%1\" did not stand in for %2's answer (taken: %3)")
                          .arg(copied, id,
                               took.isEmpty() ? QStringLiteral("nothing") : took.join(QStringLiteral(", ")));
        return false;
    }
    // The indicator answers the frame `heldBack` first with another frame's answer, the value `copied`,
    // and holds its own answer until the row lets it go (`release`).
    void answeredFirstWith(const QString &heldBack, const QString &copied)
    {
        fault(QStringLiteral("ahead %1#1=%2").arg(heldBack, copied));
        fault(QStringLiteral("held-until 0:%1#1=user").arg(heldBack));
    }
    void release() { command(QStringLiteral("release user")); }
    // What the copy stood in for instead, when it did not.
    QString tookInstead;
};

// The program has met what came on its line: the column is no longer the value the copy gave.
bool pageLetGo(AreaPage *page, int column)
{
    return QTest::qWaitFor([&] { return link::isNullValue(page->column(column)); }, 10000);
}

// What the page still holds, for the message of a row that waited in vain.
std::string stillHeld(AreaPage *page, int column)
{
    return "the page still holds \"" + page->column(column).toString().toStdString() + "\"";
}

QVariant storedColumn(const QString &table, const QString &column, const QString &fabrikNr, int model)
{
    return state().gconDB.scalar(
        QStringLiteral(
            "SELECT %1 FROM %2 WHERE Fabrik_Nr = ? AND IndicatorID = ? ORDER BY konDate DESC LIMIT 1")
            .arg(column, table),
        fabrikNr, model);
}

QString konfigIdOf(const QString &fabrikNr, int model)
{
    return state()
        .gconDB
        .scalar(
            QStringLiteral("SELECT Konfig_ID FROM tblKonfigurationen WHERE Fabrik_Nr = ? AND Indicator_ID = "
                           "? ORDER BY Datum_2 DESC LIMIT 1"),
            fabrikNr, model)
        .toString();
}

// A configuration saved from the pages keeps a value a later answer disproved only marked as not proven
// (and named), or not at all (Null): never as the indicator's.
void savedTruthfully(RowRun &r, const QString &table, const QString &column, const QString &fabrikNr,
                     const QString &caption)
{
    const QVariant stored = storedColumn(table, column, fabrikNr, r.program->plan().model);
    if (stored.isNull())
        return;
    const QString konfigId = konfigIdOf(fabrikNr, r.program->plan().model);
    EXPECT_TRUE(unprovenColumns(state().gconDB, konfigId, table).contains(column))
        << "stored " << stored.toString().toStdString() << " unmarked";
    EXPECT_TRUE(r.told().contains(caption)) << "no message names the saved value:\n"
                                            << r.told().toStdString();
}

// ------------------------------------------------------------------ the clock: a save

constexpr int kCalibrationFactor = 8; // 85 on the clock page

QStringList clockIndicator()
{
    return {"--factory", "1"};
}
// 85's frame answered first with 84's answer, 85's own held back until the row releases it.
void clockFaults(RowRun &r)
{
    r.set(QStringLiteral("84"), QStringLiteral("0"));
    r.set(QStringLiteral("85"), QStringLiteral("1"));
    r.answeredFirstWith(QStringLiteral("<KL0085>"), readAnswer(QStringLiteral("0")));
}

// The save comes after the held-back answer: the page has let the value go, the row stores Null, a load
// of it shows the value as not known.
void clockSavedAfterTheAnswer(RowRun &r)
{
    clockFaults(r);
    r.run(Op::Read);
    ASSERT_TRUE(r.copyStoodIn(QStringLiteral("85"), QStringLiteral("0"))) << r.tookInstead.toStdString();
    r.release();
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0085>"), 0), 0);
    ASSERT_TRUE(pageLetGo(r.page(), kCalibrationFactor)) << stillHeld(r.page(), kCalibrationFactor);
    EXPECT_EQ(r.page()->unknownWhy(kCalibrationFactor), Unknown::Withdrawn);
    r.command(QStringLiteral("faults clear"));
    r.run(Op::Save);
    EXPECT_TRUE(storedColumn(QStringLiteral("tblKon_Uhr"), QStringLiteral("konKalibFaktor"),
                             r.program->plan().factoryNumber, 2)
                    .isNull());
    r.run(Op::Load);
    EXPECT_FALSE(r.page()->knows(kCalibrationFactor));
}

// The save comes before the held-back answer: the configuration stays as saved, its value is marked and
// named, and a load of it shows the value as not proven.
void clockSavedBeforeTheAnswer(RowRun &r)
{
    clockFaults(r);
    r.run(Op::Read);
    ASSERT_TRUE(r.copyStoodIn(QStringLiteral("85"), QStringLiteral("0"))) << r.tookInstead.toStdString();
    r.run(Op::Save);
    r.release();
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0085>"), 0), 0);
    ASSERT_TRUE(pageLetGo(r.page(), kCalibrationFactor)) << stillHeld(r.page(), kCalibrationFactor);
    r.program->settle();
    const QString fabrikNr = r.program->plan().factoryNumber;
    savedTruthfully(r, QStringLiteral("tblKon_Uhr"), QStringLiteral("konKalibFaktor"), fabrikNr,
                    QStringLiteral("Kalibrierfaktor"));
    // The answer came after the save, so the saved value is the copy's, marked.
    EXPECT_FALSE(
        storedColumn(QStringLiteral("tblKon_Uhr"), QStringLiteral("konKalibFaktor"), fabrikNr, 2).isNull());
    r.command(QStringLiteral("faults clear"));
    r.run(Op::Load);
    EXPECT_FALSE(r.page()->knows(kCalibrationFactor));
    EXPECT_EQ(r.page()->unknownWhy(kCalibrationFactor), Unknown::NotProven);
}

// The save and an export of it come before the held-back answer: the transfer file's copy is marked as
// the saved configuration is, and the message names the file.
void clockExportedBeforeTheAnswer(RowRun &r)
{
    clockFaults(r);
    r.run(Op::Read);
    ASSERT_TRUE(r.copyStoodIn(QStringLiteral("85"), QStringLiteral("0"))) << r.tookInstead.toStdString();
    r.run(Op::Save);
    r.program->exportAll();
    r.release();
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0085>"), 0), 0);
    ASSERT_TRUE(pageLetGo(r.page(), kCalibrationFactor)) << stillHeld(r.page(), kCalibrationFactor);
    r.program->settle();
    const QString fabrikNr = r.program->plan().factoryNumber;
    const QString konfigId = konfigIdOf(fabrikNr, 2);
    savedTruthfully(r, QStringLiteral("tblKon_Uhr"), QStringLiteral("konKalibFaktor"), fabrikNr,
                    QStringLiteral("Kalibrierfaktor"));
    db::Database file = db::Database::open(r.program->exportPath());
    ASSERT_EQ(
        file.scalar(QStringLiteral("SELECT COUNT(*) FROM tblKonfigurationen WHERE Konfig_ID = ?"), konfigId)
            .toInt(),
        1)
        << r.said().toStdString();
    const QVariant copied =
        file.scalar(QStringLiteral("SELECT konKalibFaktor FROM tblKon_Uhr WHERE Konfig_ID = ?"), konfigId);
    // The answer came after the save, so the copy holds the copy's value, marked.
    EXPECT_FALSE(copied.isNull());
    if (!copied.isNull()) {
        EXPECT_TRUE(unprovenColumns(file, konfigId, QStringLiteral("tblKon_Uhr"))
                        .contains(QStringLiteral("konKalibFaktor")))
            << "the transfer file's copy holds " << copied.toString().toStdString() << " unmarked";
        EXPECT_TRUE(r.said().contains(
            QDir::toNativeSeparators(QFileInfo(r.program->exportPath()).absoluteFilePath())))
            << "no message names the transfer file:\n"
            << r.said().toStdString();
    }
}

// ------------------------------------------------------------------ the printer: the working copy

constexpr int kEmphasisOff = 15; // 76 on the printer page

// 76's frame answered first with 75's answer, 76's own held back until the row releases it.
void printerFaults(RowRun &r)
{
    for (const auto &[id, value] : std::map<QString, QString>{{"57", "4"}, {"75", "EMPH"}, {"76", "OFF"}})
        r.set(id, value);
    r.answeredFirstWith(QStringLiteral("<KL0076>"), readAnswer(QStringLiteral("EMPH")));
}

// The program is left after the held-back answer came, and started again: the write sends nothing of
// what the answer disproved.
void printerLeftAndStartedAgain(RowRun &r)
{
    printerFaults(r);
    r.run(Op::Read);
    ASSERT_TRUE(r.copyStoodIn(QStringLiteral("76"), QStringLiteral("EMPH"))) << r.tookInstead.toStdString();
    r.release();
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0076>"), 0), 0);
    ASSERT_TRUE(pageLetGo(r.page(), kEmphasisOff)) << stillHeld(r.page(), kEmphasisOff);
    r.run(Op::Restart);
    r.command(QStringLiteral("faults clear"));
    ASSERT_TRUE(r.connect());
    r.run(Op::Write);
    EXPECT_EQ(r.held(QStringLiteral("76")), QStringLiteral("OFF"));
    EXPECT_EQ(r.held(QStringLiteral("75")), QStringLiteral("EMPH"));
}

// The language is switched before the held-back answer comes: the pages are built again from the
// working copy; the answer takes the value back from the working copy and from the page built again.
void printerLanguageSwitchedBeforeTheAnswer(RowRun &r)
{
    printerFaults(r);
    r.run(Op::Read);
    ASSERT_TRUE(r.copyStoodIn(QStringLiteral("76"), QStringLiteral("EMPH"))) << r.tookInstead.toStdString();
    r.program->window->switchLanguage(1);
    r.program->settle();
    ASSERT_EQ(state().gintLanguageNr, 1) << r.told().toStdString();
    r.release();
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0076>"), 0), 0);
    ASSERT_TRUE(pageLetGo(r.page(), kEmphasisOff))
        << "the page built again: " << stillHeld(r.page(), kEmphasisOff);
    EXPECT_TRUE(state()
                    .gconDB
                    .scalar(QStringLiteral("SELECT druHervAus1 FROM tblKon_DruckerEinstellungen WHERE "
                                           "Fabrik_Nr = ? AND IndicatorID = 3"),
                            RowWorkingCopy)
                    .isNull());
    r.command(QStringLiteral("faults clear"));
    r.run(Op::Write);
    EXPECT_EQ(r.held(QStringLiteral("76")), QStringLiteral("OFF"));
}

// Keeps a closed window, and the page in it, from the event loop's deletion while it lives; lets it go
// then.
class DeletionHeld : public QObject {
public:
    explicit DeletionHeld(QObject *target) : m_target(target) { target->installEventFilter(this); }
    ~DeletionHeld() override
    {
        if (!m_target)
            return;
        m_target->removeEventFilter(this);
        if (m_asked)
            m_target->deleteLater();
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return false;
        m_asked = true;
        return true;
    }

private:
    QPointer<QObject> m_target;
    bool m_asked = false;
};

// A page a switch closed is told of no later withdrawal: its object lingers until the event loop
// deletes it, and its array is the one the page built in its place fills (a withdrawal through the
// closed page once set the wait time it had emptied in the new page's box back to 0). The row keeps
// the closed page from the event loop until it has looked at it: the loop may reach the deletion
// inside the close.
void closedPageTakesNothingBack(RowRun &r)
{
    r.run(Op::Read);
    const QPointer<AreaPage> closed = r.page();
    ASSERT_TRUE(closed);
    ASSERT_TRUE(closed->parentWidget());
    const DeletionHeld held(closed->parentWidget());
    closeAllPages();
    ASSERT_TRUE(closed) << "the closed page went at once";
    const ValueArray before = closed->values();
    ASSERT_FALSE(before.isEmpty());
    link::reopenProvenValues();
    EXPECT_EQ(closed->values(), before) << "the closed page took a value back from the array";
}

// ------------------------------------------------------------------ read-all's automatic save

constexpr int kLogbook = 20; // 182 on the information page

void readAllSavedItself(RowRun &r)
{
    SettingsStore::setValue(key::AutoSaveKonfig, QStringLiteral("1"));
    // 182's frame answered first with 191's answer, 182's own held back past the read-all and its save.
    const QString copied = r.held(QStringLiteral("191"));
    r.answeredFirstWith(QStringLiteral("<KL0182>"), readAnswer(copied));
    r.run(Op::ReadAll);
    ASSERT_TRUE(r.copyStoodIn(QStringLiteral("182"), copied)) << r.tookInstead.toStdString();
    r.release();
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0182>"), 0), 0);
    AreaPage *info = findPage(QStringLiteral("frmInformation"));
    ASSERT_TRUE(info);
    ASSERT_TRUE(pageLetGo(info, kLogbook)) << stillHeld(info, kLogbook);
    r.program->settle();
    savedTruthfully(r, QStringLiteral("tblKon_Information"), QStringLiteral("konLogbuch"),
                    r.program->plan().factoryNumber, QStringLiteral("Logbuch"));
}

// ------------------------------------------------------------------ the connect's device data

// The type's answer copied into the board's exchange, the board's own held back past the connect: the
// board number is read again before anything shows, offers or stores it.
void boardOfTheConnect(RowRun &r)
{
    r.answeredFirstWith(QStringLiteral("<KB43>"), sim::typeCodeOf(2) + QStringLiteral("<KB>"));
    ASSERT_TRUE(r.connect());
    r.release();
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KB43>"), 0), 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return state().gstrPlatinenNr == QLatin1String("000815"); }, 10000))
        << "board " << state().gstrPlatinenNr.toStdString();
    r.command(QStringLiteral("faults clear"));
    r.command(QStringLiteral("turnaround 0"));
    // The board's known answer proves the next transfer: nothing of a read is withdrawn.
    r.run(Op::Read);
    for (const auto &[serial, value] : r.ledger.values.toStdMap())
        EXPECT_FALSE(value.withdrawn) << value.addressId.toStdString();
    // A save offers and stores no board number the type's copy gave.
    r.run(Op::Save);
    EXPECT_NE(state()
                  .gconDB
                  .scalar(QStringLiteral("SELECT Platinen_ID FROM tblKonfigurationen WHERE Fabrik_Nr = ?"),
                          r.program->plan().factoryNumber)
                  .toString(),
              QStringLiteral("M1R"));
}

// The type's answer in the board's place is the type's, not a board number: the identification
// discards it at once, and nothing else of the read goes with it.
void expectOnlyTheCopyWithdrawn(const RowRun &r, const QString &type)
{
    bool copyWithdrawn = false;
    for (const auto &[serial, value] : r.ledger.values.toStdMap()) {
        const bool copy = value.addressId == QLatin1String("B43") && value.value == type;
        copyWithdrawn = copyWithdrawn || (copy && value.withdrawn);
        if (!copy) {
            EXPECT_FALSE(value.withdrawn) << value.addressId.toStdString();
        }
    }
    EXPECT_TRUE(copyWithdrawn);
    EXPECT_NE(state().gstrPlatinenNr, type);
}

// The type's answer in the board's exchange of a read's identification, the board's own held back
// past the read: an answer the type's query brought as well proves nothing, so the board's own answer
// to the page's query is no sign of a line out of step (it once withdrew every value of the read, and
// of each page of a read-all whose proof asked the board, until the line was given up). The type's
// answer again is no board number: the identification discards it at once, so no holder keeps it even
// when the board's own answer never comes. When it comes, the board is read again.
void boardLikeTheType(RowRun &r)
{
    const QString type = sim::typeCodeOf(2);
    r.fault(QStringLiteral("ahead <KB43>#1=%1<KB>").arg(type));
    r.fault(QStringLiteral("held-until 0:<KB43>#1=user"));
    r.run(Op::Read);
    ASSERT_TRUE(r.copyStoodIn(QStringLiteral("B43"), type)) << r.tookInstead.toStdString();
    EXPECT_TRUE(state().gblnOnline && !state().gblnLineLost) << r.told().toStdString();
    expectOnlyTheCopyWithdrawn(r, type);
    AreaPage *info = r.page();
    ASSERT_TRUE(info);
    const ParamDefinition *board = info->definition().paramForAddress(QStringLiteral("B43"));
    ASSERT_TRUE(board);
    EXPECT_EQ(info->column(board->column).toString(), QStringLiteral("000815"));
    r.command(QStringLiteral("release user"));
    EXPECT_TRUE(QTest::qWaitFor([] { return state().gstrPlatinenNr == QLatin1String("000815"); }, 10000))
        << "board " << state().gstrPlatinenNr.toStdString();
}

// Another command's answer stands in the board's place at the read-all's identification, the board's
// own answer never coming: the board "1" is taken. Every proof that asks the board then has the
// indicator's own answer, "000815". The first such proof cannot tell a line out of step from a known
// answer that was never the board's, and takes back its page; once the other known answers have
// proven the line, the same answer again from the board's own frame puts the board in doubt: it is
// forgotten, that proof asks another known answer, and the indicator is identified again before the
// next page. The pages are not all taken back, and the automatic save dialog neither offers nor
// stores the board "1".
void boardAnsweredOtherwiseByItsProofs(RowRun &r)
{
    SettingsStore::setValue(key::AutoSaveKonfig, QStringLiteral("1"));
    r.fault(QStringLiteral("ahead <KB43>#1=1<KB>"));
    r.fault(QStringLiteral("held-until 0:<KB43>#1=never"));
    QString offered = QStringLiteral("(no dialog)");
    const auto fill = r.program->fillSaveDialog();
    const QPointer<QTimer> watch = actOnNextDialog([&](QWidget *dialog) {
        if (auto *board = dialog->findChild<QLineEdit *>(QStringLiteral("txtPlatinenNr")))
            offered = board->text();
        fill(dialog);
    });
    r.run(Op::ReadAll);
    delete watch.data();
    ASSERT_TRUE(r.copyStoodIn(QStringLiteral("B43"), QStringLiteral("1"))) << r.tookInstead.toStdString();
    EXPECT_TRUE(state().gblnOnline && !state().gblnLineLost) << r.told().toStdString();
    EXPECT_NE(offered, QStringLiteral("1")) << "the save dialog offered the board another answer gave";
    EXPECT_NE(state().gstrPlatinenNr, QStringLiteral("1"));
    const QString stored =
        state()
            .gconDB
            .scalar(QStringLiteral("SELECT Platinen_ID FROM tblKonfigurationen WHERE Fabrik_Nr = ?"),
                    r.program->plan().factoryNumber)
            .toString();
    EXPECT_TRUE(stored == QLatin1String("000815") || stored.isEmpty() || stored == QLatin1String("000000"))
        << "stored board " << stored.toStdString();
    // The board's own answer took back the page whose proof it answered first, and no more: the second
    // one put the board in doubt.
    int taken = 0, withdrawn = 0;
    for (const Ledger::Value &v : std::as_const(r.ledger.values)) {
        if (v.write)
            continue;
        ++taken;
        withdrawn += v.withdrawn ? 1 : 0;
    }
    ASSERT_GT(taken, 100);
    EXPECT_LT(withdrawn, 30) << withdrawn << " of " << taken << " values taken back";
}

// A read's answer copied into the next exchange, the next one's own held back past the write's
// identification asking the type. There the configuration mode's empty answer, copied, stands in the
// type's place with the type's own answer right behind it. An empty type is no other model: the
// identification waits for the line to stay quiet, finds the type's own answer, and asks again instead
// of giving the indicator up; the held-back read's answer, let go by that new start's B0 (the write's
// second), then takes back what the read's proof passed, and the write leaves the indicator's value as
// it is.
void typeLikeTheConfigurationMode(RowRun &r)
{
    r.set(QStringLiteral("170"), QStringLiteral("0"));
    r.set(QStringLiteral("171"), QStringLiteral("1"));
    r.fault(QStringLiteral("ahead <KL0171>#1=") + readAnswer(QStringLiteral("0")));
    r.fault(QStringLiteral("held-until 0:<KL0171>#1=B0#2"));
    r.run(Op::Read);
    ASSERT_TRUE(r.copyStoodIn(QStringLiteral("171"), QStringLiteral("0"))) << r.tookInstead.toStdString();
    quint64 copied = 0;
    for (const auto &[serial, value] : r.ledger.values.toStdMap())
        if (value.addressId == QLatin1String("171"))
            copied = serial;
    r.fault(QStringLiteral("ahead <KB42>#1=<KB>"));
    r.fault(QStringLiteral("detached 30:<KB42>#1"));
    r.run(Op::Write);
    EXPECT_TRUE(state().gblnOnline && !state().gblnLineLost) << r.told().toStdString();
    EXPECT_FALSE(r.told().contains(ExpandText(uiText(4340)))) << r.told().toStdString();
    EXPECT_TRUE(r.ledger.values.value(copied).withdrawn);
    EXPECT_EQ(r.held(QStringLiteral("171")), QStringLiteral("1"));
}

// The revision's answer copied into the seal's exchange, the seal's own held back: the seal is read
// again, open as the indicator's is.
void sealOfTheConnect(RowRun &r)
{
    r.answeredFirstWith(QStringLiteral("<KL0114>"), readAnswer(r.held(QStringLiteral("178"))));
    ASSERT_TRUE(r.connect());
    r.release();
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0114>"), 0), 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return state().gblnSealKnown && !state().gblnSealClosed; }, 10000));
}

// ------------------------------------------------------------------ statistics: save, load, write

// 144's answer copied into 145's exchange shifts every answer behind it by one: each own answer comes
// in the next frame's exchange, 150's in that of 139 (read last); 139's own answer, held back past the
// proof, shows it. Whatever the read, the save, a disconnect and the load make of it, the write leaves
// the indicator's values as they are.
void statisticsShiftedByOne(RowRun &r)
{
    const QStringList ids = {"136", "137", "138", "139", "140", "141", "142", "143",
                             "144", "145", "146", "147", "148", "149", "150"};
    std::map<QString, QString> before;
    for (const QString &id : ids)
        before[id] = r.held(id);
    r.command(QStringLiteral("turnaround 90"));
    r.fault(QStringLiteral("ahead <KL0145>#1=") + readAnswer(before[QStringLiteral("144")]));
    const QStringList inTurn = {"145", "146", "147", "148", "149", "150", "139"};
    for (qsizetype i = 0; i + 1 < inTurn.size(); ++i)
        r.fault(QStringLiteral("held-until 0:<KL0%1>#1=<KL0%2>").arg(inTurn[i], inTurn[i + 1]));
    r.fault(QStringLiteral("held-until 0:<KL0139>#1=user"));
    r.run(Op::Read);
    ASSERT_TRUE(r.copyStoodIn(QStringLiteral("145"), before[QStringLiteral("144")]))
        << r.tookInstead.toStdString();
    r.run(Op::Save);
    // At a technician's pace: the held-back answer comes before the disconnect.
    r.release();
    ASSERT_GE(r.heldBackAnswerLeft(QStringLiteral("<KL0139>"), 0), 0);
    const int shifted = r.page()->definition().paramForAddress(QStringLiteral("145"))->column;
    ASSERT_TRUE(pageLetGo(r.page(), shifted)) << stillHeld(r.page(), shifted);
    r.program->window->toolbarClicked(QStringLiteral("DISCONNECTED"));
    r.program->settle();
    r.command(QStringLiteral("faults clear"));
    r.command(QStringLiteral("turnaround 0"));
    r.run(Op::Load);
    ASSERT_TRUE(r.connect());
    r.run(Op::Write);
    for (const QString &id : ids)
        EXPECT_EQ(r.held(id), before[id]) << id.toStdString();
}

// ------------------------------------------------------------------ a switch that cannot keep the working
// copy

// The weighing range read from the indicator; a switch while the database is locked: it stops, says
// so, and everything stays as it was: the pages, the tree, the model box, the remembered key.
void switchStoppedByALock(RowRun &r, const char *lock, bool model)
{
    r.command(QStringLiteral("set 5 4500"));
    r.command(QStringLiteral("set 12 700"));
    r.command(QStringLiteral("set 13 3"));
    r.run(Op::Read);
    if (model) {
        r.program->window->toolbarClicked(QStringLiteral("DISCONNECTED"));
        r.program->settle();
    }
    AreaPage *page = r.page();
    auto columnOf = [page](const char *id) {
        return page->definition().paramForAddress(QString::fromLatin1(id))->column;
    };
    const ValueArray shown = page->values();
    const QString remembered = SettingsStore::value(QStringLiteral("Konfig_ID2"));
    const int nodes = treeNodeCount();
    {
        LockHolder holder(lock);
        ASSERT_TRUE(holder.locked());
        if (model)
            r.program->window->switchModel(1);
        else
            r.program->window->switchLanguage(1);
        r.program->settle();
    }
    EXPECT_EQ(state().gintLanguageNr, 0);
    EXPECT_EQ(state().gintIndicatorID, 2);
    EXPECT_TRUE(r.told().contains(QStringLiteral("es wurde nicht umgeschaltet"))) << r.told().toStdString();
    ASSERT_EQ(findPage(QStringLiteral("frmWBEinstellungen")), page) << "the pages were built again";
    EXPECT_EQ(page->values(), shown);
    EXPECT_EQ(page->column(columnOf("5")).toString(), QStringLiteral("4500"));
    EXPECT_EQ(page->column(columnOf("12")).toString(), QStringLiteral("700"));
    EXPECT_EQ(page->column(columnOf("13")).toString(), QStringLiteral("3"));
    EXPECT_EQ(treeNodeCount(), nodes);
    EXPECT_GT(r.program->window->modelBox()->count(), 0);
    EXPECT_EQ(r.program->window->modelBox()->currentData().toInt(), 2);
    EXPECT_EQ(SettingsStore::value(QStringLiteral("Konfig_ID2")), remembered);
    // The lock gone, the same switch goes on from what the pages held.
    if (model) {
        r.program->window->switchModel(1);
        r.program->window->switchModel(2);
    } else {
        r.program->window->switchLanguage(1);
    }
    r.program->settle();
    AreaPage *again = findPage(QStringLiteral("frmWBEinstellungen"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->column(columnOf("5")).toString(), QStringLiteral("4500"));
    EXPECT_EQ(again->column(columnOf("13")).toString(), QStringLiteral("3"));
}

struct Row {
    const char *name;
    int model;
    const char *form;
    std::function<void(RowRun &)> body;
    QStringList arguments = {};
    bool connectFirst = true;
};

const Row kRows[] = {
    {"ClockSavedAfterTheAnswer", 2, "frmClock", clockSavedAfterTheAnswer, clockIndicator()},
    {"ClockSavedBeforeTheAnswer", 2, "frmClock", clockSavedBeforeTheAnswer, clockIndicator()},
    {"ClockExportedBeforeTheAnswer", 2, "frmClock", clockExportedBeforeTheAnswer, clockIndicator()},
    {"PrinterLeftAndStartedAgain", 3, "frmDruckEinstellungen", printerLeftAndStartedAgain},
    {"PrinterLanguageSwitchedBeforeTheAnswer", 3, "frmDruckEinstellungen",
     printerLanguageSwitchedBeforeTheAnswer},
    {"ClosedPrinterPageTakesNothingBack", 3, "frmDruckEinstellungen", closedPageTakesNothingBack},
    {"ReadAllSavedItself", 2, "frmInformation", readAllSavedItself},
    {"BoardOfTheConnect", 2, "frmLicht", boardOfTheConnect, {}, false},
    {"BoardLikeTheType", 2, "frmInformation", boardLikeTheType},
    {"BoardAnsweredOtherwiseByItsProofs", 2, "frmInformation", boardAnsweredOtherwiseByItsProofs},
    {"TypeLikeTheConfigurationMode", 1, "frmWBEinstellungen", typeLikeTheConfigurationMode},
    {"SealOfTheConnect", 2, "frmLicht", sealOfTheConnect, {"--seal", "open"}, false},
    {"StatisticsShiftedByOne", 2, "frmStatistik", statisticsShiftedByOne},
    {"LanguageSwitchUnderAWriteLock", 2, "frmWBEinstellungen",
     [](RowRun &r) { switchStoppedByALock(r, "write", false); }},
    {"LanguageSwitchUnderAnExclusiveLock", 2, "frmWBEinstellungen",
     [](RowRun &r) { switchStoppedByALock(r, "exclusive", false); }},
    {"ModelSwitchOfflineUnderAWriteLock", 2, "frmWBEinstellungen",
     [](RowRun &r) { switchStoppedByALock(r, "write", true); }},
};

class TakenBack : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(TakenBack, FromEveryPlaceItReached)
{
    const Row &row = kRows[GetParam().row];
    RowRun r(row.model, row.form, GetParam().line, row.arguments, row.connectFirst);
    ASSERT_TRUE(r.program->started());
    if (row.connectFirst) {
        ASSERT_TRUE(state().gblnOnline);
    }
    row.body(r);
}

INSTANTIATE_TEST_SUITE_P(Rows, TakenBack, ::testing::ValuesIn(rowsOnBothLines(std::size(kRows))),
                         rowOnLineName(kRows));

} // namespace taken_back
} // namespace sv::test
