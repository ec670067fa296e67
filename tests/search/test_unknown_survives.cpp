// What the program does not know stays unknown through what a technician meets: a pulled cable or an
// ended indicator in the middle of a text memory's read, an answer that does not parse, a click on one
// part of a value, a save and a load, a restart, a clear whose acknowledgement proves nothing. Table
// rows through the real program and its pages against the simulator program (surtavel-sim with its
// control channel), over TCP and the pseudo-terminal, at the pages' own time-outs. Each row ends with
// the indicator holding what it held or what the user wrote, and the page saying what it did not
// write.
#include "core/Identification.h"
#include "core/Texts.h"
#include "core/images/VariablesImage.h"
#include "tests/SimulatorProcess.h"
#include "tests/search/RowsOnBothLines.h"
#include "tests/search/SearchChecks.h"
#include "tests/search/SearchProgram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace sv::test {
// A namespace of its own: the folder's test files are compiled together.
namespace unknown_survives {

// One row's run: the program with its model's pages and the row's indicator behind the line.
class RowRun {
public:
    RowRun(int model, const char *form, Line line, const QStringList &arguments, double timeOutScale)
        : m_model(model), m_line(line), m_arguments(arguments)
    {
        Plan plan;
        plan.model = model;
        plan.form = QString::fromLatin1(form);
        program =
            std::make_unique<SearchProgram>(plan, line, LineScale{timeOutScale, int(2000 * timeOutScale)});
        if (!program->started())
            return;
        if (!startIndicator())
            return;
        if (!program->connect()) {
            ADD_FAILURE() << "no connection: "
                          << program->messages.messages.join(QLatin1Char('\n')).toStdString();
            return;
        }
        ledger.watch();
    }
    ~RowRun() { Ledger::stop(); }
    bool ready() const { return state().gblnOnline && !::testing::Test::HasFatalFailure(); }
    AreaPage *page() const { return program->page(); }

    // A simulator process of the row's model behind the line (a new one after the last one ended).
    bool startIndicator()
    {
        indicator = std::make_unique<SimulatorProcess>();
        const QString where = indicator->start(
            m_line,
            QStringList{"--model", QString::number(m_model), "--db", SettingsStore::value(key::DB_Path)} +
                m_arguments,
            program->installation->dir.filePath(QStringLiteral("sim%1.log").arg(++m_processes)));
        if (where.isEmpty()) {
            ADD_FAILURE() << "the simulator did not start";
            return false;
        }
        // The indicator's clock stands still: two reads on each side of a minute's turn would differ.
        indicator->command(QStringLiteral("answer B48 12.12.2026"));
        indicator->command(QStringLiteral("answer B49 10:30"));
        program->useIndicatorAt(where);
        return true;
    }
    // Connects again after a lost line: over the serial line to the simulator's fresh terminal.
    bool reconnect()
    {
        if (m_line == Line::Pty)
            program->useIndicatorAt(indicator->newPty());
        return program->connect();
    }

    void run(Op op)
    {
        ledger.clear();
        messagesFrom = program->messages.messages.size();
        framesFrom = indicator->logLines().size();
        program->run(op, 1);
    }
    void fault(const QString &text) { indicator->command(QStringLiteral("fault ") + text); }
    void clearFaults() { indicator->command(QStringLiteral("faults clear")); }
    void set(const QString &id, const QString &value)
    {
        indicator->command(
            QStringLiteral("set %1 %2").arg(id, QString::fromUtf8(QUrl::toPercentEncoding(value))));
    }
    QString held(const QString &id)
    {
        const auto values = indicator->state().values;
        return values.count(id) ? values.at(id) : QString();
    }
    // The frames the indicator took in since the last step began.
    QStringList framesOfStep() const { return indicator->framesIn(framesFrom); }
    QString said() const
    {
        QString text = program->messages.messages.mid(messagesFrom).join(QLatin1Char('\n'));
        for (AreaPage *p : openPages())
            text += p->protocolText();
        return text + program->protocols.join(QLatin1Char('\n'));
    }
    // The user acts on one control of the page, as the search's step of one click does.
    void click(const QString &control)
    {
        program->wantedControl = control;
        run(Op::ClickOne);
        EXPECT_EQ(program->actedOn, QStringList{control}) << "the control was not there to click";
    }
    void type(const QString &box, const QString &value)
    {
        program->typedInto = box;
        program->typed = value;
        run(Op::Type);
        EXPECT_EQ(program->typedInto, box) << "the box was not there to type into";
    }

    std::unique_ptr<SearchProgram> program;
    std::unique_ptr<SimulatorProcess> indicator;
    Ledger ledger;
    qsizetype messagesFrom = 0;
    qsizetype framesFrom = 0;

private:
    int m_model;
    Line m_line;
    QStringList m_arguments;
    int m_processes = 0;
};

struct Row {
    const char *name;
    int model;
    const char *form;
    std::function<void(RowRun &)> body;
    QStringList arguments = {}; // the simulator's, besides its model and database
    double timeOutScale = 1.0;  // the pages' own time-outs, or a part of them (a clear's 45 s)
};

// ------------------------------------------------------------------ text memories

QString twoVariables()
{
    return QStringLiteral("002") + variableRecord(1, QStringLiteral("Art.1")) +
           variableRecord(2, QStringLiteral("Kunde"));
}
QString oneVariable()
{
    return QStringLiteral("001") + variableRecord(1, QStringLiteral("Los"));
}
QString twoHeaders()
{
    return QStringLiteral("02") + memoryEntry(QStringLiteral("1027")) +
           memoryEntry(QStringLiteral("103Kopf"));
}
QString oneHeader()
{
    return QStringLiteral("01") + memoryEntry(QStringLiteral("105Firma"));
}
QString twoFooters()
{
    return QStringLiteral("02") + memoryEntry(QStringLiteral("101Fuss")) +
           memoryEntry(QStringLiteral("102Ende"));
}
QString oneFooter()
{
    return QStringLiteral("01") + memoryEntry(QStringLiteral("101Dank"));
}
QString twoBlocks()
{
    return QStringLiteral("02") + commandBlock(QStringLiteral("12"), QStringLiteral("A B")) +
           commandBlock(QStringLiteral("7"), QStringLiteral("C"));
}
QString oneBlock()
{
    return QStringLiteral("01") + commandBlock(QStringLiteral("9"), QStringLiteral("D"));
}

// The frame that clears the memory, or deletes one of its entries (a command block by name).
bool clearsOrDeletes(const QString &memory, const QString &frame)
{
    if (memory == QLatin1String("48"))
        return frame.startsWith(QLatin1String("<KS0049"));
    const QString clear = memory == QLatin1String("41")   ? QStringLiteral("<KS00420000>")
                          : memory == QLatin1String("43") ? QStringLiteral("<KS00440000>")
                                                          : QStringLiteral("<KS00460000>");
    return frame == clear;
}

// A memory the indicator holds; changed at its keys after the page's first read, as a technician
// might; the page's step loses it or cannot take it apart: the write leaves the indicator's memory
// as it is, clears nothing, and the page says it did not write it.
void memoryNotWritten(RowRun &r, const QString &memory, const QString &changed)
{
    SCOPED_TRACE("frames of the write: " + r.framesOfStep().join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(r.held(memory), changed) << "memory " << memory.toStdString();
    for (const QString &frame : r.framesOfStep())
        EXPECT_FALSE(clearsOrDeletes(memory, frame)) << frame.toStdString();
    EXPECT_FALSE(r.said().isEmpty()) << "nothing says the memory was not written";
}

// The line lost while the page (or a read-all) reads the memory, after a read that took it whole.
void lineLostInRead(RowRun &r, const QString &memory, const QString &entries, const QString &changed, Op read,
                    Op write)
{
    r.set(memory, entries);
    r.run(Op::Read);
    r.set(memory, changed);
    r.fault(QStringLiteral("drop <KL%1>#1").arg(memory.toInt(), 4, 10, QLatin1Char('0')));
    r.program->messages.answers = {MsgAnswer::Ok};
    r.run(read);
    EXPECT_FALSE(state().gblnOnline) << "the line was not lost";
    ASSERT_TRUE(r.reconnect());
    r.program->messages.answers = {MsgAnswer::Ok};
    r.run(write);
    memoryNotWritten(r, memory, changed);
}

// The indicator ended (closed by the technician) while the page read its variables; started again,
// holding them, it is connected and written to.
void indicatorEndedInRead(RowRun &r)
{
    r.set(QStringLiteral("45"), twoVariables());
    r.run(Op::Read);
    r.set(QStringLiteral("45"), oneVariable());
    r.fault(QStringLiteral("silence <KL0045>#1"));
    // Ended once the read's frame has come, before it is answered.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&r, &watch] {
        if (r.indicator->framesIn(r.framesFrom).contains(QStringLiteral("<KL0045>"))) {
            watch.stop();
            r.indicator->end();
        }
    });
    watch.start(5);
    r.run(Op::Read);
    watch.stop();
    EXPECT_FALSE(state().gblnOnline) << "the line was not lost";
    ASSERT_TRUE(r.startIndicator());
    r.set(QStringLiteral("45"), oneVariable());
    ASSERT_TRUE(r.program->connect());
    r.run(Op::Write);
    memoryNotWritten(r, QStringLiteral("45"), oneVariable());
}

// A well-framed answer to the memory's read that the page cannot take apart.
void answerNotTakenApart(RowRun &r, const QString &memory, const QString &entries, const QString &answer)
{
    r.set(memory, entries);
    r.fault(QStringLiteral("reply <KL%1>#1=%2").arg(memory.toInt(), 4, 10, QLatin1Char('0')).arg(answer));
    r.run(Op::Read);
    r.clearFaults();
    r.run(Op::Write);
    memoryNotWritten(r, memory, entries);
}

// A clear the indicator carries out whose acknowledgement proves nothing: the page asks the memory's
// count and, the memory being empty, writes its entries, as a write without the fault writes them.
void clearNotProven(RowRun &r, const QString &memory, const QString &entries, const QString &changed,
                    const QString &fault)
{
    r.set(memory, entries);
    r.run(Op::Read);
    r.run(Op::Write);
    const QString written = r.held(memory);
    r.set(memory, changed);
    r.fault(fault);
    r.run(Op::Write);
    SCOPED_TRACE("frames of the write: " + r.framesOfStep().join(QLatin1Char(' ')).toStdString() + "\n" +
                 r.said().toStdString());
    EXPECT_EQ(r.held(memory), written) << "memory " << memory.toStdString();
}

// ------------------------------------------------------------------ images not in their whole form

const QString kMalformed = QStringLiteral("Die String-Struktur ist felerhaft");

// The page's column of a memory's image.
int imageColumn(const QString &memory)
{
    return memory == QLatin1String("43") || memory == QLatin1String("113") ? 6 : 5;
}

// A sealed copy of a block: its name and content, no flag.
QString sealedCopy(const QString &name, const QString &content)
{
    return memoryEntry(name.leftJustified(6, QLatin1Char(' ')) + content);
}

// A block as an answer may carry it: its name padded with blanks (the control channel keeps no NULs).
QString blockWithBlanks(const QString &name, const QString &content)
{
    return memoryEntry(QStringLiteral("0") + name.leftJustified(6, QLatin1Char(' ')) + content);
}

// An answer of the memory's read that is not the count with exactly the entries it counts: the page
// names it and does not know the memory (its image Null); the write (the page's own or a write-all)
// leaves the indicator's memory as it is, and no box comes up.
void answerNotWhole(RowRun &r, const QString &memory, const QString &entries, const QString &answer, Op write)
{
    r.set(memory, entries);
    r.fault(QStringLiteral("reply <KL%1>#1=%2").arg(memory.toInt(), 4, 10, QLatin1Char('0')).arg(answer));
    r.run(Op::Read);
    r.clearFaults();
    EXPECT_TRUE(isNull(r.page()->values().value(imageColumn(memory))))
        << shown(r.page()->values().value(imageColumn(memory))).toStdString();
    EXPECT_TRUE(r.page()->protocolText().contains(kMalformed)) << r.page()->protocolText().toStdString();
    r.run(write);
    memoryNotWritten(r, memory, entries);
    EXPECT_TRUE(r.program->messages.messages.mid(r.messagesFrom).filter(QStringLiteral("mismatch")).isEmpty())
        << r.program->messages.messages.join(QLatin1Char('\n')).toStdString();
}

// The stored row of the last save, one of its columns set to a text.
void storeInLastSave(const char *table, const char *column, const QString &text)
{
    state().gconDB.run(
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE Fabrik_Nr = ? AND konDate = ? AND IndicatorID = ?")
            .arg(QLatin1String(table), QLatin1String(column)),
        text, state().gstrFabrikNr, SqlDateFormat(state().gstrKonfigDatum), state().gintIndicatorID);
}

// A stored configuration whose image of the memory is not in its whole form: loaded, the page keeps
// the text as stored but does not know the memory; its write leaves the indicator's memory as it is,
// and a save keeps the stored text. The sealed copies, which no write sends, are saved right after the
// load (the write's read-back would bring the indicator's).
void storedNotWhole(RowRun &r, const QString &memory, const QString &entries, const char *table,
                    const char *columnName, const QString &stored)
{
    const int column = imageColumn(memory);
    r.set(memory, entries);
    r.run(Op::Read);
    r.run(Op::Save);
    storeInLastSave(table, columnName, stored);
    r.run(Op::Load);
    EXPECT_EQ(r.page()->values().value(column).toString(), stored);
    EXPECT_FALSE(r.page()->knows(column));
    EXPECT_TRUE(r.page()->protocolText().contains(kMalformed)) << r.page()->protocolText().toStdString();
    if (memory != QLatin1String("113")) {
        r.run(Op::Write);
        memoryNotWritten(r, memory, entries);
    }
    r.run(Op::Save);
    const auto row =
        storedRow(QLatin1String(table), state().gstrFabrikNr, SqlDateFormat(state().gstrKonfigDatum));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value(column).toString(), stored);
}

// The line lost at the first block's declaration after the deletes: the indicator holds none of the
// page's blocks (under a closed seal only its sealed ones); the page names the memory, and once
// connected again its write puts the blocks back.
void lineLostAfterTheDeletes(RowRun &r, const QString &blocks, const QString &declaration)
{
    r.set(QStringLiteral("48"), blocks);
    r.run(Op::Read);
    ASSERT_TRUE(r.page()->protocolText().isEmpty()) << r.page()->protocolText().toStdString();
    r.fault(QStringLiteral("drop %1#1").arg(declaration));
    r.program->messages.answers = {MsgAnswer::Ok};
    r.run(Op::Write);
    EXPECT_FALSE(state().gblnOnline) << "the line was not lost";
    SCOPED_TRACE("frames of the write: " + r.framesOfStep().join(QLatin1Char(' ')).toStdString() + "\n" +
                 r.said().toStdString());
    EXPECT_TRUE(r.framesOfStep().filter(QStringLiteral("<KS0049")).size() > 0) << "no delete went out";
    EXPECT_NE(r.held(QStringLiteral("48")), blocks) << "the indicator's blocks were not changed";
    EXPECT_TRUE(r.ledger.failed.contains(QStringLiteral("48"))) << "the memory is not named";
    EXPECT_TRUE(r.page()->protocolText().contains(QStringLiteral("nachdem das Löschen dieses Speichers")))
        << r.page()->protocolText().toStdString();
    ASSERT_TRUE(r.reconnect());
    r.run(Op::Write);
    EXPECT_EQ(printableFrame(r.held(QStringLiteral("48"))), printableFrame(blocks));
}

// ------------------------------------------------------------------ values of several controls

// Every key of the model locked.
QString allKeysLocked(int model)
{
    return model == 1   ? QStringLiteral("109000")
           : model == 2 ? QStringLiteral("255066")
                        : QStringLiteral("237066");
}
// The box of the tare key (bit 3 of the first byte) on the model's panel.
QString tareBox(int model)
{
    return model == 1   ? QStringLiteral("chkByt1T_3")
           : model == 2 ? QStringLiteral("chkBitM_3")
                        : QStringLiteral("chkByte1S_3");
}

// The key lock the page does not know; the user ticks the tare key; the write leaves every key as the
// indicator has it.
void tareTickedOverUnknownKeyLock(RowRun &r, int model, const QStringList &faults, bool throughTheStore)
{
    r.set(QStringLiteral("135"), allKeysLocked(model));
    r.indicator->command(QStringLiteral("turnaround 20"));
    for (const QString &f : faults)
        r.fault(f);
    r.run(Op::Read);
    r.indicator->command(QStringLiteral("turnaround 0"));
    r.clearFaults();
    if (throughTheStore) {
        // Saved and loaded: the stored Null is as unknown as the failed read.
        r.run(Op::Save);
        r.run(Op::Load);
    }
    r.click(tareBox(model));
    r.run(Op::Write);
    SCOPED_TRACE("frames of the write: " + r.framesOfStep().join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(r.held(QStringLiteral("135")), allKeysLocked(model));
    for (const QString &frame : r.framesOfStep())
        EXPECT_FALSE(frame.startsWith(QLatin1String("<KS0135"))) << frame.toStdString();
}

// ------------------------------------------------------------------ the printer page

// Printer parameters the indicator holds; one read fails; the configuration goes through the store
// (saved and loaded, or the program closed and started again); the write leaves the indicator's.
void printerValueThroughTheStore(RowRun &r, const std::map<QString, QString> &held, const QStringList &faults,
                                 bool restart)
{
    for (const auto &[id, value] : held)
        r.set(id, value);
    r.indicator->command(QStringLiteral("turnaround 20"));
    for (const QString &f : faults)
        r.fault(f);
    r.run(Op::Read);
    r.indicator->command(QStringLiteral("turnaround 0"));
    r.clearFaults();
    if (restart) {
        r.run(Op::Restart);
        ASSERT_TRUE(r.program->started());
        ASSERT_TRUE(r.reconnect());
    } else {
        r.run(Op::Save);
        r.run(Op::Load);
        EXPECT_FALSE(r.page()->protocolText().isEmpty()) << "the load names no value it did not know";
    }
    r.run(Op::Write);
    SCOPED_TRACE("frames of the write: " + r.framesOfStep().join(QLatin1Char(' ')).toStdString() + "\n" +
                 r.said().toStdString());
    for (const auto &[id, value] : held)
        EXPECT_EQ(r.held(id), value) << "parameter " << id.toStdString();
}

// The start character as the page writes it (three digits): a part the page knows goes out again,
// through the store too, and the indicator then holds what it held.
const std::map<QString, QString> kQuintorDataLine = {{"190", "002"}, {"198", "12"}, {"199", "7"}};
const std::map<QString, QString> kEmphasis = {{"75", "EMPH"}, {"76", "OFF"}, {"79", "E2"}};

// ------------------------------------------------------------------ the user's controls

// The running number the page does not know (its read refused); the user clicks into its empty box
// and out of it into another one, typing nothing: it stays unknown, no box gives it a number, and the
// write leaves the indicator's.
void runningNumberPassedThrough(RowRun &r)
{
    r.set(QStringLiteral("61"), QStringLiteral("4711"));
    r.fault(QStringLiteral("refuse <KL0061>#1"));
    r.run(Op::Read);
    r.clearFaults();
    const qsizetype messages = r.program->messages.messages.size();
    r.program->passThrough({QStringLiteral("txtLfdNr")});
    EXPECT_EQ(r.program->passedThrough, QStringList{QStringLiteral("txtLfdNr")});
    EXPECT_TRUE(r.program->passFindings.isEmpty())
        << r.program->passFindings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.program->messages.messages.mid(messages), QStringList()) << "a box on passing through";
    r.run(Op::Write);
    SCOPED_TRACE("frames of the write: " + r.framesOfStep().join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(r.held(QStringLiteral("61")), QStringLiteral("4711"));
    for (const QString &frame : r.framesOfStep())
        EXPECT_FALSE(frame.startsWith(QLatin1String("<KS0061"))) << frame.toStdString();
}

// The converter script the page does not know (B55's read refused): typing into its editor is refused
// as typing into any memory the page does not know, and the write leaves the indicator's script.
void scriptTypedWhileNotKnown(RowRun &r)
{
    r.indicator->command(QStringLiteral("answer B47 1"));
    r.indicator->command(QStringLiteral("answer B55 OLD"));
    r.fault(QStringLiteral("refuse <KB55>#1"));
    r.run(Op::Read);
    r.clearFaults();
    const qsizetype messages = r.program->messages.messages.size();
    ASSERT_TRUE(r.program->keysOn(QStringLiteral("txtFIFO"),
                                  [](QWidget *w) { QTest::keyClicks(w, QStringLiteral("NEW")); }));
    EXPECT_EQ(r.page()->findChild<QPlainTextEdit *>(QStringLiteral("txtFIFO"))->toPlainText(), QString());
    const QStringList said = r.program->messages.messages.mid(messages);
    const QString refusal =
        unknownValueText(r.page()->findChild<QGroupBox *>(QStringLiteral("fraFIFO"))->title(), true);
    EXPECT_FALSE(said.isEmpty()) << "the typing was taken without a word";
    for (const QString &message : said)
        EXPECT_EQ(message, refusal);
    r.run(Op::Write);
    SCOPED_TRACE("frames of the write: " + r.framesOfStep().join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(r.indicator->state().answers[QStringLiteral("B55")], QStringLiteral("OLD"));
    for (const QString &frame : r.framesOfStep())
        EXPECT_FALSE(frame.startsWith(QLatin1String("<Ks58"))) << frame.toStdString();
}

// A number box keeps the editing keys: select all and type replaces the number, and what is copied
// pastes; the write sends what the box shows.
void numberBoxEditedWithItsKeys(RowRun &r)
{
    r.set(QStringLiteral("8"), QStringLiteral("1"));
    r.run(Op::Read);
    auto *box = r.page()->findChild<QLineEdit *>(QStringLiteral("txtTeilungB1"));
    ASSERT_TRUE(box);
    ASSERT_TRUE(r.program->keysOn(box->objectName(), [](QWidget *w) {
        QTest::keyClick(w, Qt::Key_End);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, QStringLiteral("2"));
    }));
    EXPECT_EQ(box->text(), QStringLiteral("2"));
    r.run(Op::Write);
    EXPECT_EQ(r.held(QStringLiteral("8")), QStringLiteral("2"));
    ASSERT_TRUE(r.program->keysOn(box->objectName(), [](QWidget *w) {
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_End);
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    }));
    EXPECT_EQ(box->text(), QStringLiteral("22"));
    r.run(Op::Write);
    EXPECT_EQ(r.held(QStringLiteral("8")), QStringLiteral("22"));
    EXPECT_EQ(r.indicator->state().takenFor(QStringLiteral("8")),
              (QStringList{QStringLiteral("2"), QStringLiteral("22")}));
}

// ------------------------------------------------------------------ the seal notice

// The declarations of the model's seal-protected parameters among the frames.
QStringList sealProtectedDeclarations(const QStringList &frames)
{
    QStringList heads;
    auto st = state().gconDB.prepare(QStringLiteral(
        "SELECT ID, Adresse FROM tblAdressen WHERE IndicatorID = ? AND Eichsiegelschutz <> 0"));
    st.bind(1, state().gintIndicatorID);
    while (st.next()) {
        const QString id = st.value(0).toString();
        const QString adresse = link::isNullValue(st.value(1)) ? QString() : st.value(1).toString();
        if (!id.startsWith(QLatin1Char('B')) && adresse != QLatin1String("-"))
            heads << QStringLiteral("<KS") +
                         (adresse.isEmpty() ? id.rightJustified(4, QLatin1Char('0')) : adresse);
    }
    QStringList declarations;
    for (const QString &frame : frames)
        for (const QString &head : heads)
            if (frame.startsWith(head))
                declarations << frame;
    return declarations;
}

// The connect could not read the seal (its query refused once by the row's indicator). The write's own
// identification reads it (closed: the indicator's 114 is 1; not at all: refused again); the notice
// the user acts on says what it read, and the seal-protected data go out exactly when it said so.
void sealNoticeOfAWrite(RowRun &r, Op write, bool closed, bool readAgain)
{
    EXPECT_FALSE(state().gblnSealKnown) << "the connect read the seal";
    if (closed)
        r.set(QStringLiteral("114"), QStringLiteral("1"));
    if (!readAgain)
        r.fault(QStringLiteral("refuse <KL0114>#1"));
    r.run(write);
    const QStringList said = r.program->messages.messages.mid(r.messagesFrom);
    SCOPED_TRACE(said.join(QLatin1Char('\n')).toStdString());
    const bool notice = closed || !readAgain;
    const QString expected = readAgain ? ExpandText(uiText(200)) : sealNotice();
    if (write == Op::WriteAll) {
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.first(), uiText(3270) + (notice ? QStringLiteral("\r\n\r\n") + expected : QString()));
    } else {
        EXPECT_EQ(said.contains(expected), notice);
        EXPECT_TRUE(said.filter(QStringLiteral("EICHSIEGEL")).isEmpty() || notice);
    }
    EXPECT_EQ(state().gblnSealKnown, readAgain);
    const QStringList sealed = sealProtectedDeclarations(r.framesOfStep());
    if (notice)
        EXPECT_EQ(sealed, QStringList()) << "sent after the notice said they would not be";
    else
        EXPECT_FALSE(sealed.isEmpty()) << "no seal-protected parameter went out";
}

// ------------------------------------------------------------------ the rows

const Row kRows[] = {
    // A pulled cable in the middle of a text memory's read: the memory is not known.
    {"VariablesLineLostInTheirRead", 2, "frmVariablen",
     [](RowRun &r) {
         lineLostInRead(r, QStringLiteral("45"), twoVariables(), oneVariable(), Op::Read, Op::Write);
     }},
    {"VariablesLineLostInAReadAllThenWriteAll", 2, "frmVariablen",
     [](RowRun &r) {
         lineLostInRead(r, QStringLiteral("45"), twoVariables(), oneVariable(), Op::ReadAll, Op::WriteAll);
     }},
    {"HeaderTextsLineLostInTheirRead", 1, "frmKopfFusstexte",
     [](RowRun &r) {
         lineLostInRead(r, QStringLiteral("41"), twoHeaders(), oneHeader(), Op::Read, Op::Write);
     }},
    {"FooterTextsLineLostInTheirRead", 4, "frmKopfFusstexte",
     [](RowRun &r) {
         lineLostInRead(r, QStringLiteral("43"), twoFooters(), oneFooter(), Op::Read, Op::Write);
     }},
    {"CommandBlocksLineLostInTheirRead", 2, "frmMakros",
     [](RowRun &r) {
         lineLostInRead(r, QStringLiteral("48"), twoBlocks(), oneBlock(), Op::Read, Op::Write);
     }},
    {"VariablesIndicatorEndedInTheirRead", 2, "frmVariablen", indicatorEndedInRead},
    // Well-framed answers the page cannot take apart: a count that is no number, too few entries,
    // another frame's answer.
    {"VariablesAnsweredWithTheTypeCode", 2, "frmVariablen",
     [](RowRun &r) {
         answerNotTakenApart(r, QStringLiteral("45"), twoVariables(), QStringLiteral("<KL0003T1V>"));
     }},
    {"VariablesAnsweredWithNoCount", 2, "frmVariablen",
     [](RowRun &r) {
         answerNotTakenApart(r, QStringLiteral("45"), twoVariables(), QStringLiteral("<KL0005X1Y2Z>"));
     }},
    {"HeaderTextsAnsweredWithTooFewEntries", 2, "frmKopfFusstexte",
     [](RowRun &r) {
         answerNotTakenApart(r, QStringLiteral("41"), twoHeaders(),
                             readAnswer(QStringLiteral("02") + memoryEntry(QStringLiteral("103Kopf"))));
     }},
    {"CommandBlocksAnsweredWithTheTypeCode", 2, "frmMakros",
     [](RowRun &r) {
         answerNotTakenApart(r, QStringLiteral("48"), twoBlocks(), QStringLiteral("<KL0003T1V>"));
     }},
    {"CommandBlocksAnsweredWithTheFactoryNumber", 2, "frmMakros",
     [](RowRun &r) {
         answerNotTakenApart(r, QStringLiteral("48"), twoBlocks(), QStringLiteral("<KL0006123456>"));
     }},
    {"FooterTextsAnsweredWithAnEntryCutShort", 2, "frmKopfFusstexte",
     [](RowRun &r) {
         answerNotTakenApart(r, QStringLiteral("43"), twoFooters(), readAnswer(QStringLiteral("010009ABC")));
     }},
    // Answers that are not the count with exactly its entries: empty, too short, a count of none with
    // text behind it, more entries than the count. Mended: each was taken as the whole memory, and the
    // write cleared the indicator's (or deleted its unlisted block); "000X;Y" stopped the page's own
    // write at a bare "Type mismatch" box while a write-all cleared.
    {"VariablesAnsweredEmpty", 2, "frmVariablen",
     [](RowRun &r) {
         answerNotWhole(r, QStringLiteral("45"), twoVariables(), QStringLiteral("<KL0000>"), Op::Write);
     }},
    {"VariablesAnsweredOneDigit", 2, "frmVariablen",
     [](RowRun &r) {
         answerNotWhole(r, QStringLiteral("45"), twoVariables(), QStringLiteral("<KL00010>"), Op::Write);
     }},
    {"VariablesAnsweredTwoDigits", 2, "frmVariablen",
     [](RowRun &r) {
         answerNotWhole(r, QStringLiteral("45"), twoVariables(), QStringLiteral("<KL000200>"), Op::Write);
     }},
    {"VariablesAnsweredNoneWithTextBehind", 2, "frmVariablen",
     [](RowRun &r) {
         answerNotWhole(r, QStringLiteral("45"), twoVariables(), readAnswer(QStringLiteral("000X;Y")),
                        Op::Write);
     }},
    {"VariablesAnsweredNoneWithTextBehindThenWriteAll", 2, "frmVariablen",
     [](RowRun &r) {
         answerNotWhole(r, QStringLiteral("45"), twoVariables(), readAnswer(QStringLiteral("000X;Y")),
                        Op::WriteAll);
     }},
    {"VariablesAnsweredOneCountedTwoSent", 2, "frmVariablen",
     [](RowRun &r) {
         answerNotWhole(r, QStringLiteral("45"), twoVariables(),
                        readAnswer(QStringLiteral("001") + variableRecord(1, QStringLiteral("Art.1")) +
                                   variableRecord(2, QStringLiteral("Kunde"))),
                        Op::Write);
     }},
    {"CommandBlocksAnsweredOneCountedTwoSent", 2, "frmMakros",
     [](RowRun &r) {
         answerNotWhole(r, QStringLiteral("48"), twoBlocks(),
                        readAnswer(QStringLiteral("01") +
                                   blockWithBlanks(QStringLiteral("12"), QStringLiteral("A B")) +
                                   blockWithBlanks(QStringLiteral("7"), QStringLiteral("C"))),
                        Op::Write);
     }},
    {"CommandBlocksAnsweredNoneWithTextBehindThenWriteAll", 1, "frmMakros",
     [](RowRun &r) {
         answerNotWhole(r, QStringLiteral("48"), twoBlocks(), readAnswer(QStringLiteral("00X;Y")),
                        Op::WriteAll);
     }},
    {"HeaderTextsAnsweredEmpty", 2, "frmKopfFusstexte",
     [](RowRun &r) {
         answerNotWhole(r, QStringLiteral("41"), twoHeaders(), QStringLiteral("<KL0000>"), Op::Write);
     }},
    {"HeaderTextsAnsweredNoneWithTextBehind", 4, "frmKopfFusstexte",
     [](RowRun &r) {
         answerNotWhole(r, QStringLiteral("41"), twoHeaders(), readAnswer(QStringLiteral("00X;Y")),
                        Op::Write);
     }},
    {"FooterTextsAnsweredOneCountedTwoSent", 2, "frmKopfFusstexte",
     [](RowRun &r) {
         answerNotWhole(r, QStringLiteral("43"), twoFooters(),
                        readAnswer(QStringLiteral("01") + twoFooters().mid(2)), Op::Write);
     }},
    // The sealed copies answered with more copies than their count: not known, and saved as unknown.
    {"SealedCopiesAnsweredOneCountedTwoSent", 2, "frmMakros",
     [](RowRun &r) {
         r.set(QStringLiteral("48"), twoBlocks());
         r.set(QStringLiteral("113"),
               QStringLiteral("01") + sealedCopy(QStringLiteral("12"), QStringLiteral("A")));
         r.fault(QStringLiteral("reply <KL0113>#1=%1")
                     .arg(readAnswer(QStringLiteral("01") +
                                     sealedCopy(QStringLiteral("12"), QStringLiteral("A")) +
                                     sealedCopy(QStringLiteral("7"), QStringLiteral("C")))));
         r.run(Op::Read);
         r.clearFaults();
         EXPECT_TRUE(isNull(r.page()->values().value(6))) << shown(r.page()->values().value(6)).toStdString();
         EXPECT_TRUE(r.page()->protocolText().contains(kMalformed)) << r.page()->protocolText().toStdString();
         r.run(Op::Save);
         const auto row = storedRow(QStringLiteral("tblKon_Makros"), state().gstrFabrikNr,
                                    SqlDateFormat(state().gstrKonfigDatum));
         ASSERT_TRUE(row.has_value());
         EXPECT_TRUE(isNull(row->value(6))) << shown(row->value(6)).toStdString();
     }},
    // The same forms stored in a configuration and loaded.
    {"VariablesStoredNoneWithTextBehindLoaded", 2, "frmVariablen",
     [](RowRun &r) {
         storedNotWhole(r, QStringLiteral("45"), twoVariables(), "tblKon_Variablen", "konVariablen",
                        QStringLiteral("0006000X;Y"));
     }},
    {"VariablesStoredTooShortLoaded", 4, "frmVariablen",
     [](RowRun &r) {
         storedNotWhole(r, QStringLiteral("45"), twoVariables(), "tblKon_Variablen", "konVariablen",
                        QStringLiteral("00"));
     }},
    {"CommandBlocksStoredOneCountedTwoLoaded", 2, "frmMakros",
     [](RowRun &r) {
         const QString answer = QStringLiteral("01") +
                                blockWithBlanks(QStringLiteral("12"), QStringLiteral("A B")) +
                                blockWithBlanks(QStringLiteral("7"), QStringLiteral("C"));
         storedNotWhole(r, QStringLiteral("48"), twoBlocks(), "tblKon_Makros", "konMakros",
                        QStringLiteral("%1").arg(answer.size(), 4, 10, QLatin1Char('0')) + answer);
     }},
    {"SealedCopiesStoredOneCountedTwoLoaded", 2, "frmMakros",
     [](RowRun &r) {
         const QString answer = QStringLiteral("01") + sealedCopy(QStringLiteral("12"), QStringLiteral("A")) +
                                sealedCopy(QStringLiteral("7"), QStringLiteral("C"));
         storedNotWhole(r, QStringLiteral("113"), QStringLiteral("00"), "tblKon_Makros", "konCopyMakros",
                        QStringLiteral("%1").arg(answer.size(), 4, 10, QLatin1Char('0')) + answer);
     }},
    {"FooterTextsStoredOneCountedTwoLoaded", 1, "frmKopfFusstexte",
     [](RowRun &r) {
         const QString answer = QStringLiteral("01") + twoFooters().mid(2);
         storedNotWhole(r, QStringLiteral("43"), twoFooters(), "tblKon_KopfFusstexte", "konFusstexte",
                        QStringLiteral("%1").arg(answer.size(), 4, 10, QLatin1Char('0')) + answer);
     }},
    // The line lost at the first block written after the deletes: the memory is named as holding
    // none (or, under a closed seal, only part) of the page's blocks. Mended: only each delete's
    // acknowledgement was called uncertain, and the message said untransferred values were
    // unchanged.
    {"CommandBlocksLineLostAtTheFirstBlockAfterTheDeletes", 2, "frmMakros",
     [](RowRun &r) { lineLostAfterTheDeletes(r, twoBlocks(), QStringLiteral("<KS00480009>")); }},
    {"SealedCommandBlocksLineLostAtTheFirstBlockAfterTheDeletes",
     2,
     "frmMakros",
     [](RowRun &r) {
         lineLostAfterTheDeletes(r,
                                 QStringLiteral("02") +
                                     commandBlock(QStringLiteral("12"), QStringLiteral("A B"), true) +
                                     commandBlock(QStringLiteral("7"), QStringLiteral("C")),
                                 QStringLiteral("<KS02480009>"));
     },
     {"--seal", "closed"}},
    // A click on one key of a key lock the page does not know.
    {"KeyLockReadRefusedThenTareTicked", 2, "frmTastenSperre",
     [](RowRun &r) { tareTickedOverUnknownKeyLock(r, 2, {"refuse <KL0135>#1"}, false); }},
    {"KeyLockReadWithdrawnThenTareTicked", 2, "frmTastenSperre",
     [](RowRun &r) { tareTickedOverUnknownKeyLock(r, 2, {"twice 10:<KL0135>#1"}, false); }},
    {"KeyLockStoredNullLoadedThenTareTicked", 2, "frmTastenSperre",
     [](RowRun &r) { tareTickedOverUnknownKeyLock(r, 2, {"refuse <KL0135>#1"}, true); }},
    {"TolvaKeyLockReadRefusedThenTareTicked", 1, "frmTastenSperre",
     [](RowRun &r) { tareTickedOverUnknownKeyLock(r, 1, {"refuse <KL0135>#1"}, false); }},
    {"SarventKeyLockReadRefusedThenTareTicked", 4, "frmTastenSperre",
     [](RowRun &r) { tareTickedOverUnknownKeyLock(r, 4, {"refuse <KL0135>#1"}, false); }},
    // A printer value the page did not know, through the store.
    {"QuintorStartCharacterRefusedSavedAndLoaded", 3, "frmDruckEinstellungen",
     [](RowRun &r) { printerValueThroughTheStore(r, kQuintorDataLine, {"refuse <KL0190>#1"}, false); }},
    {"QuintorBlockAtRestRefusedThenRestart", 3, "frmDruckEinstellungen",
     [](RowRun &r) { printerValueThroughTheStore(r, kQuintorDataLine, {"refuse <KL0198>#1"}, true); }},
    {"MeridalDataLineRefusedSavedAndLoaded", 2, "frmDruckEinstellungen",
     [](RowRun &r) {
         printerValueThroughTheStore(r, {{"190", "02;12;34"}}, {"refuse <KL0190>#1"}, false);
     }},
    {"EmphasisRefusedSavedAndLoaded", 2, "frmDruckEinstellungen",
     [](RowRun &r) {
         printerValueThroughTheStore(r, kEmphasis,
                                     {"refuse <KL0075>#1", "refuse <KL0076>#1", "refuse <KL0079>#1"}, false);
     }},
    {"PrintKeyBlockWithdrawnThenRestart", 2, "frmDruckEinstellungen",
     [](RowRun &r) {
         printerValueThroughTheStore(r, {{"125", "4711"}}, {"twice 10:<KL0125>#1"}, true);
     }},
    // Leaving the empty box of a running number the page does not know gives it no number.
    {"TolvaRunningNumberPassedThroughAfterItsReadRefused", 1, "frmDruckEinstellungen",
     runningNumberPassedThrough},
    {"MeridalRunningNumberPassedThroughAfterItsReadRefused", 2, "frmDruckEinstellungen",
     runningNumberPassedThrough},
    {"QuintorRunningNumberPassedThroughAfterItsReadRefused", 3, "frmDruckEinstellungen",
     runningNumberPassedThrough},
    {"SarventRunningNumberPassedThroughAfterItsReadRefused", 4, "frmDruckEinstellungen",
     runningNumberPassedThrough},
    // Typing into the converter script the page does not know is refused.
    {"ScriptTypedAfterItsReadRefused", 2, "frmSchnittstellen", scriptTypedWhileNotKnown},
    // Select all, copy, paste in a number box.
    {"NumberBoxEditedWithItsKeys", 2, "frmWBEinstellungen", numberBoxEditedWithItsKeys},
    // The seal notice follows what the write's own identification read.
    {"WriteAllAfterTheConnectCouldNotReadAnOpenSeal",
     1,
     "frmWBEinstellungen",
     [](RowRun &r) { sealNoticeOfAWrite(r, Op::WriteAll, false, true); },
     {"--refuse", "<KL0114>#1"}},
    {"WriteAllAfterTheConnectCouldNotReadAClosedSeal",
     1,
     "frmWBEinstellungen",
     [](RowRun &r) { sealNoticeOfAWrite(r, Op::WriteAll, true, true); },
     {"--refuse", "<KL0114>#1"}},
    {"PageWriteAfterTheConnectCouldNotReadAnOpenSeal",
     1,
     "frmWBEinstellungen",
     [](RowRun &r) { sealNoticeOfAWrite(r, Op::Write, false, true); },
     {"--refuse", "<KL0114>#1"}},
    {"PageWriteWhoseIdentificationCouldNotReadTheSealEither",
     1,
     "frmWBEinstellungen",
     [](RowRun &r) { sealNoticeOfAWrite(r, Op::Write, false, false); },
     {"--refuse", "<KL0114>#1"}},
    // Clears carried out whose acknowledgement proves nothing.
    {"VariablesClearAcknowledgedTwice", 2, "frmVariablen",
     [](RowRun &r) {
         clearNotProven(r, QStringLiteral("45"), twoVariables(), oneVariable(),
                        QStringLiteral("twice 0:<KS00460000>#1"));
     }},
    {"HeaderTextsClearAcknowledgedWithAStrayAcknowledgement", 2, "frmKopfFusstexte",
     [](RowRun &r) {
         clearNotProven(r, QStringLiteral("41"), twoHeaders(), oneHeader(),
                        QStringLiteral("stray <KS00420000>#1=<KS>"));
     }},
    {"FooterTextsClearAcknowledgedWithStrayBytesBefore", 2, "frmKopfFusstexte",
     [](RowRun &r) {
         clearNotProven(r, QStringLiteral("43"), twoFooters(), oneFooter(),
                        QStringLiteral("stray-before <KS00440000>#1=<KS&>"));
     }},
    // The variables' clear takes up to 45 s: at a tenth of the time-outs its acknowledgement comes
    // 5 s (50 s) after it.
    {"VariablesClearAcknowledgedPastItsTimeOut",
     2,
     "frmVariablen",
     [](RowRun &r) {
         clearNotProven(r, QStringLiteral("45"), twoVariables(), oneVariable(),
                        QStringLiteral("late 5000:<KS00460000>#1"));
     },
     {},
     0.1},
    // The user's value for a part of Quintor's data line that is a parameter of its own goes out.
    {"QuintorBlockAtRestTypedAfterTheStartCharacterRefused", 3, "frmDruckEinstellungen",
     [](RowRun &r) {
         for (const auto &[id, value] : kQuintorDataLine)
             r.set(id, value);
         // The data line switched on: its boxes take typing.
         r.set(QStringLiteral("192"), QStringLiteral("1"));
         r.fault(QStringLiteral("refuse <KL0190>#1"));
         r.run(Op::Read);
         r.clearFaults();
         r.type(QStringLiteral("txtEDV_1"), QStringLiteral("99"));
         r.run(Op::Write);
         SCOPED_TRACE(r.said().toStdString());
         EXPECT_EQ(r.held(QStringLiteral("198")), QStringLiteral("99"));
         EXPECT_EQ(r.held(QStringLiteral("190")), QStringLiteral("002"));
         EXPECT_EQ(r.held(QStringLiteral("199")), QStringLiteral("7"));
         EXPECT_FALSE(r.ledger.failed.contains(QStringLiteral("198")))
             << "the user's value is named as failed";
     }},
    // Meridal's data line is one parameter in three boxes: a part typed while the rest is not known
    // would send guesses for the rest.
    {"MeridalDataLinePartTypedAfterItsReadRefused", 2, "frmDruckEinstellungen",
     [](RowRun &r) {
         r.set(QStringLiteral("190"), QStringLiteral("02;12;34"));
         r.set(QStringLiteral("192"), QStringLiteral("1"));
         r.fault(QStringLiteral("refuse <KL0190>#1"));
         r.run(Op::Read);
         r.clearFaults();
         r.type(QStringLiteral("txtEDV_2"), QStringLiteral("7"));
         r.run(Op::Write);
         SCOPED_TRACE("frames of the write: " + r.framesOfStep().join(QLatin1Char(' ')).toStdString());
         EXPECT_EQ(r.held(QStringLiteral("190")), QStringLiteral("02;12;34"));
     }},
    // Quintor's parts are parameters of their own: the user's part goes out, the unknown one stays.
    {"QuintorBlockInMotionTypedAfterTheBlockAtRestRefused", 3, "frmDruckEinstellungen",
     [](RowRun &r) {
         for (const auto &[id, value] : kQuintorDataLine)
             r.set(id, value);
         r.set(QStringLiteral("192"), QStringLiteral("1"));
         r.fault(QStringLiteral("refuse <KL0198>#1"));
         r.run(Op::Read);
         r.clearFaults();
         r.type(QStringLiteral("txtEDV_2"), QStringLiteral("9"));
         r.run(Op::Save);
         r.run(Op::Load);
         r.run(Op::Write);
         SCOPED_TRACE("frames of the write: " + r.framesOfStep().join(QLatin1Char(' ')).toStdString() + "\n" +
                      r.said().toStdString());
         EXPECT_EQ(r.held(QStringLiteral("198")), QStringLiteral("12"));
         EXPECT_EQ(r.held(QStringLiteral("190")), QStringLiteral("002"));
         // The typed part came through the save and the load.
         EXPECT_EQ(r.held(QStringLiteral("199")), QStringLiteral("9"));
     }},
    // The unit beside the range boxes is the unit the list shows: after a withdrawn unit, and after a
    // read that brings it again.
    {"RangeLabelsNameTheUnitTheListShows", 2, "frmWBEinstellungen",
     [](RowRun &r) {
         r.set(QStringLiteral("3"), QStringLiteral("0"));
         auto labelFollowsList = [&r](const char *when) {
             const auto *unit = r.page()->findChild<QComboBox *>(QStringLiteral("cboGewichtsEinheit"));
             const auto *max = r.page()->findChild<QLabel *>(QStringLiteral("lblMaxB1"));
             ASSERT_TRUE(unit && max);
             EXPECT_TRUE(max->text().endsWith(QStringLiteral("[%1]").arg(unit->currentText())))
                 << when << ": \"" << max->text().toStdString() << "\" beside \""
                 << unit->currentText().toStdString() << "\"";
         };
         r.run(Op::Read);
         labelFollowsList("after a read");
         r.indicator->command(QStringLiteral("turnaround 20"));
         r.fault(QStringLiteral("twice 10:<KL0003>#1"));
         r.run(Op::Read);
         r.indicator->command(QStringLiteral("turnaround 0"));
         r.clearFaults();
         labelFollowsList("after a withdrawn unit");
         r.run(Op::Read);
         labelFollowsList("after the read that brought it again");
         EXPECT_TRUE(r.page()
                         ->findChild<QLabel *>(QStringLiteral("lblMaxB1"))
                         ->text()
                         .endsWith(QLatin1String("[kg]")));
     }},
    // The sealed copies a failed read of 113 leaves unknown, after a good read of the blocks: not
    // kept from before, and saved as unknown, not as "no sealed copies".
    {"SealedCopiesReadUnansweredAfterTheBlocks", 2, "frmMakros",
     [](RowRun &r) {
         r.set(QStringLiteral("48"), twoBlocks());
         r.set(QStringLiteral("113"),
               QStringLiteral("01") + commandBlock(QStringLiteral("12"), QStringLiteral("A B"), true));
         r.run(Op::Read);
         r.fault(QStringLiteral("silence <KL0113>#1"));
         r.run(Op::Read);
         r.clearFaults();
         EXPECT_TRUE(isNull(r.page()->values().value(6))) << shown(r.page()->values().value(6)).toStdString();
         r.run(Op::Save);
         const auto row = storedRow(QStringLiteral("tblKon_Makros"), state().gstrFabrikNr,
                                    SqlDateFormat(state().gstrKonfigDatum));
         ASSERT_TRUE(row.has_value());
         EXPECT_TRUE(isNull(row->value(6))) << shown(row->value(6)).toStdString();
     }},
    // The seal notice is red after a read as after an edit.
    {"SealNoticeRedAfterARead", 2, "frmMakros",
     [](RowRun &r) {
         r.set(QStringLiteral("48"),
               QStringLiteral("01") + commandBlock(QStringLiteral("12"), QStringLiteral("A B"), true));
         r.run(Op::Read);
         QLabel *notice = nullptr;
         for (QLabel *l : r.page()->findChildren<QLabel *>())
             if (l->text().contains(QStringLiteral("versiegelt")))
                 notice = l;
         ASSERT_TRUE(notice);
         EXPECT_EQ(foreColor(notice), QColor(Qt::red));
     }},
    // The line lost while the header texts go out, both memories cleared before them: each memory
    // that does not hold the page's entries is named, the footer texts' too.
    {"LineLostWhileTheHeaderTextsAreWritten", 2, "frmKopfFusstexte",
     [](RowRun &r) {
         r.set(QStringLiteral("41"), twoHeaders());
         r.set(QStringLiteral("43"), twoFooters());
         r.run(Op::Read);
         r.fault(QStringLiteral("drop <KS0041#1"));
         r.run(Op::Write);
         EXPECT_FALSE(state().gblnOnline) << "the line was not lost";
         for (const auto &[memory, entries] : {std::pair{QStringLiteral("41"), twoHeaders()},
                                               std::pair{QStringLiteral("43"), twoFooters()}}) {
             const QString held = r.held(memory);
             if (held != entries) {
                 EXPECT_TRUE(r.ledger.failed.contains(memory))
                     << "memory " << memory.toStdString() << " holds \"" << printableFrame(held).toStdString()
                     << "\", not named\n"
                     << r.said().toStdString();
             }
         }
     }},
};

class UnknownSurvives : public ::testing::TestWithParam<RowOnLine> {};

TEST_P(UnknownSurvives, IndicatorKeepsWhatThePageDidNotKnow)
{
    const Row &row = kRows[GetParam().row];
    RowRun run(row.model, row.form, GetParam().line, row.arguments, row.timeOutScale);
    ASSERT_TRUE(run.ready());
    row.body(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnknownSurvives, ::testing::ValuesIn(rowsOnBothLines(std::size(kRows))),
                         rowOnLineName(kRows));

} // namespace unknown_survives
} // namespace sv::test
