// One row of the tables of indicators that once showed a fault of the program: the real program with
// its model's pages against the simulator program (surtavel-sim with its control channel), over TCP
// or the pseudo-terminal, at the pages' own time-outs, and the checks a row ends with: the indicator
// right or the parameter named, nothing unproven standing on a page, every block true.
#pragma once

#include "core/link/SerialLink.h"
#include "tests/PlayedSchedule.h"
#include "tests/SimulatorProcess.h"
#include "tests/search/SearchChecks.h"
#include "tests/search/SearchProgram.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMultiHash>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>
#include <map>

namespace sv::test {

// The frame-piece wording of the protocol and the message.
inline bool namesAFramePiece(const QString &text)
{
    return text.contains(QStringLiteral("Teil eines Telegramms")) ||
           text.contains(QStringLiteral("piece of a frame"));
}

// The wording of a block or message that names a parameter as perhaps holding another parameter's
// value: a write sent a value whose answer a later one showed could have been another frame's.
inline bool namesAnotherValue(const QString &text)
{
    return text.contains(QStringLiteral("Wert eines anderen Parameters")) ||
           text.contains(QStringLiteral("another parameter's value"));
}

// One row's run: the program with its model's pages, the row's indicator behind the line, and what
// the row's checks need.
class IndicatorRun {
public:
    // connectNow false: the row connects itself (a row of the connect's own).
    IndicatorRun(int model, const char *form, Line line, const QStringList &arguments, bool connectNow = true)
        : m_line(line)
    {
        Plan plan;
        plan.model = model;
        plan.form = QString::fromLatin1(form);
        program = std::make_unique<SearchProgram>(plan, line, LineScale{1.0, 2000});
        if (!program->started())
            return;
        logPath = program->installation->dir.filePath(QStringLiteral("sim.log"));
        const QString where = indicator.start(
            line,
            QStringList{"--model", QString::number(model), "--db", SettingsStore::value(key::DB_Path)} +
                arguments,
            logPath);
        if (where.isEmpty()) {
            ADD_FAILURE() << "the simulator did not start";
            return;
        }
        // The indicator's clock stands still, as the search's does: a read on each side of a minute's
        // (or a day's) turn would otherwise differ from the undisturbed one.
        indicator.command(QStringLiteral("answer B48 12.12.2026"));
        indicator.command(QStringLiteral("answer B49 10:30"));
        program->useIndicatorAt(where);
        if (connectNow && !program->connect()) {
            ADD_FAILURE() << "no connection: "
                          << program->messages.messages.join(QLatin1Char('\n')).toStdString();
            return;
        }
        ledger.watch();
    }
    ~IndicatorRun() { Ledger::stop(); }
    bool ready() const { return state().gblnOnline && !::testing::Test::HasFatalFailure(); }
    AreaPage *page() const { return program->page(); }

    void run(Op op)
    {
        ledger.clear();
        messagesFrom = program->messages.messages.size();
        program->run(op, 1);
    }
    void fault(const QString &text) { indicator.command(QStringLiteral("fault ") + text); }
    // The indicator holds these values, copies one answer (`copied`: "MS:FRAME") into the next frame's
    // exchange and holds that frame's own answer back for heldBackMs.
    void copyThenHoldBack(const std::map<QString, QString> &values, const QString &copied,
                          const QString &heldBack, int heldBackMs)
    {
        for (const auto &[id, value] : values)
            set(id, value);
        fault(QStringLiteral("twice %1#1").arg(copied));
        fault(QStringLiteral("detached %1:%2#1").arg(heldBackMs).arg(heldBack));
    }
    void set(const QString &id, const QString &value)
    {
        indicator.command(
            QStringLiteral("set %1 %2").arg(id, QString::fromUtf8(QUrl::toPercentEncoding(value))));
    }
    // The parameters the page's write sends on this model.
    QStringList writtenIds() const
    {
        QStringList ids;
        for (const TransferStep &step : page()->writePlan())
            if (step.op == StepOp::Write && step.forModel(state().gintIndicatorID) &&
                !ids.contains(step.addressId))
                ids << step.addressId;
        return ids;
    }
    // Every parameter of the list changed in the indicator, so that a write that does not reach one
    // shows.
    void changeInIndicator(const QStringList &ids)
    {
        const auto values = indicator.state().values;
        for (const QString &id : ids)
            if (values.count(id))
                set(id, values.at(id) + QStringLiteral("9"));
    }
    // What the pages, the protocols and the messages say since the last step began.
    QString said() const
    {
        QString text = program->messages.messages.mid(messagesFrom).join(QLatin1Char('\n'));
        for (AreaPage *p : openPages())
            text += p->protocolText();
        return text + program->protocols.join(QLatin1Char('\n'));
    }
    QString frames() const { return indicator.framesIn().join(QLatin1Char(' ')); }

    // Each parameter holds what it should, or the program named it: as a piece of a frame when it
    // holds one.
    void expectRightOrNamed(const std::map<QString, QString> &wanted)
    {
        const auto now = indicator.state().values;
        for (const auto &[id, value] : wanted) {
            const QString held = now.count(id) ? now.at(id) : QString();
            if (held == value)
                continue;
            if (ledger.otherValueNamed(id)) {
                // The write sent a value a later answer showed could have been another frame's: the
                // parameter is named as perhaps holding another parameter's value.
                EXPECT_TRUE(namesAnotherValue(said())) << "parameter " << id.toStdString() << "\n"
                                                       << said().toStdString();
            } else if (looksLikeFramePiece(held)) {
                EXPECT_TRUE(ledger.framePieceNamed(id) || namesAFramePiece(said()))
                    << "parameter " << id.toStdString() << " holds the frame piece \""
                    << printableFrame(held).toStdString() << "\", not named as such\n"
                    << said().toStdString();
            } else {
                EXPECT_TRUE(ledger.failed.contains(id))
                    << "parameter " << id.toStdString() << " holds \"" << printableFrame(held).toStdString()
                    << "\" instead of \"" << value.toStdString() << "\", not named\n"
                    << said().toStdString();
            }
        }
    }
    // Every column of the page is what an undisturbed read showed, or Null with a protocol block;
    // every value taken and left standing is the indicator's.
    void expectNothingUnprovenStands(const ProgramState &undisturbed, const QStringList &forms)
    {
        for (const QString &form : forms) {
            AreaPage *p = findPage(form);
            if (!p || !undisturbed.count(form))
                continue;
            const PageState now = capturePage(p);
            for (const ParamDefinition &param : p->definition().params) {
                const QVariant value = now.values.value(param.column);
                const QVariant wanted = undisturbed.at(form).values.value(param.column);
                if (sameValue(value, wanted))
                    continue;
                EXPECT_TRUE(isNull(value))
                    << form.toStdString() << " column " << param.column << " ("
                    << param.addressId.toStdString() << ") holds " << shown(value).toStdString()
                    << ", the indicator's is " << shown(wanted).toStdString();
                EXPECT_FALSE(now.protocol.isEmpty()) << form.toStdString() << " column " << param.column;
            }
        }
        const auto held = indicator.state();
        for (const Ledger::Value &v : std::as_const(ledger.values)) {
            if (v.withdrawn || v.write || !held.values.count(v.addressId))
                continue;
            EXPECT_EQ(v.value, held.values.at(v.addressId)) << "taken as " << v.addressId.toStdString();
        }
    }

    // Every block of the pages' protocols states what is true: a read's block names as a parameter's
    // value only what the indicator holds for it, and a block that names a parameter as perhaps
    // holding a piece of a frame or another parameter's value names a value the indicator took for
    // it.
    void expectBlocksTrue(const QStringList &forms)
    {
        const auto held = indicator.state();
        for (const QString &form : forms) {
            AreaPage *p = findPage(form);
            if (!p)
                continue;
            const QMultiHash<QString, QString> ids = idsByCaption(p);
            const QString rule = QString(59, QLatin1Char('-'));
            for (const QString &block : p->protocolText().split(rule, Qt::SkipEmptyParts)) {
                const QString caption = lineAfter(block, QStringLiteral("Parameter:\t"));
                const QString value = lineAfter(block, QStringLiteral("Wert:\t\t"));
                if (caption.isNull() || value.isNull() || !ids.contains(caption))
                    continue;
                const bool read = block.contains(QStringLiteral("Parameter-Lesen"));
                const bool holdsOther = namesAFramePiece(block) || namesAnotherValue(block);
                if (!read && !holdsOther)
                    continue;
                bool isTrue = false;
                for (const QString &id : ids.values(caption)) {
                    if (read && held.values.count(id) && sameValue(held.values.at(id), value))
                        isTrue = true;
                    if (holdsOther && held.takenFor(id).contains(value))
                        isTrue = true;
                }
                EXPECT_TRUE(isTrue) << form.toStdString() << ": the block names \"" << value.toStdString()
                                    << "\" for " << caption.toStdString() << "\n"
                                    << block.toStdString();
            }
        }
    }
    // Waits until the simulator has sent an answer meant to leave at least this long after its frame
    // (an answer held back out of order): true once it has.
    bool waitForAnswerMeantAfter(int ms)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QString &line : indicator.logLines())
                    if (const auto e = sim::parseLogLine(line);
                        e && e->kind == sim::LogEvent::Out && e->meantMs >= ms)
                        return true;
                return false;
            },
            4 * ms + 10000);
    }

    // The text of the first answer meant to leave at least `ms` after its frame; empty before it left.
    QString answerMeantAfter(int ms) const
    {
        for (const QString &line : indicator.logLines())
            if (const auto e = sim::parseLogLine(line);
                e && e->kind == sim::LogEvent::Out && e->meantMs >= ms)
                return e->text;
        return {};
    }

    // The answer meant to leave at least `ms` after its frame left the simulator before the last
    // answer it had sent when its log held `logEnd` lines: on the line (one writer, one order) it came
    // before that answer, so the program met it in the transfer that answer ended.
    bool answerMeantAfterCameBefore(int ms, qsizetype logEnd) const
    {
        const QStringList lines = indicator.logLines();
        qsizetype heldBack = -1, lastBefore = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto e = sim::parseLogLine(lines[i]);
            if (!e || e->kind != sim::LogEvent::Out)
                continue;
            if (heldBack < 0 && e->meantMs >= ms)
                heldBack = i;
            if (i < logEnd)
                lastBefore = i;
        }
        return heldBack >= 0 && heldBack < lastBefore;
    }

    // While the program has its side of the pseudo-terminal closed: waits until that side holds the
    // answer the indicator sent (at least as many characters), so that the next connect finds it
    // waiting there. A pseudo-terminal hands what its other side wrote on only a little later. False
    // when it never does, or on a TCP/IP line, which keeps nothing for the next connect.
    bool waitsOnTheSerialLine(const QString &answer) const
    {
        if (m_line != Line::Pty)
            return false;
        const QByteArray path = link::serialDevicePath(state().gintComPort).toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return false;
        const bool waits = QTest::qWaitFor(
            [&] {
                int waiting = 0;
                return ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting >= answer.size();
            },
            10000);
        ::close(fd);
        return waits;
    }

    // The answer the simulator sent for the frame's `ordinal`-th coming, meant at least `meantMs` after
    // it (held back): when it left (monotonic µs), once it has; -1 when it never did.
    qint64 heldBackAnswerLeft(const QString &frame, int meantMs, int ordinal = 1) const
    {
        qint64 left = -1;
        (void)QTest::qWaitFor(
            [&] {
                int seen = 0, number = 0;
                for (const sim::LogEvent &e : readSimulatorLog(logPath)) {
                    if (e.kind == sim::LogEvent::In && e.text == frame && ++seen == ordinal)
                        number = e.frame;
                    if (number && e.kind == sim::LogEvent::Out && e.frame == number && e.meantMs >= meantMs) {
                        left = e.atUs;
                        return true;
                    }
                }
                return false;
            },
            3 * meantMs + 10000);
        return left;
    }

    std::unique_ptr<SearchProgram> program;
    SimulatorProcess indicator;
    Ledger ledger;
    qsizetype messagesFrom = 0;
    QString logPath;

private:
    // The captions by which the page's blocks name its parameters (as the page builds them: the text
    // of the parameter's state control, after the title of its caption frame).
    static QMultiHash<QString, QString> idsByCaption(AreaPage *page)
    {
        QMultiHash<QString, QString> ids;
        for (const ParamDefinition &param : page->definition().params) {
            if (param.addressId.isEmpty())
                continue;
            QString caption = param.addressId;
            const QString control = param.stateControl.isEmpty() ? param.valueControl : param.stateControl;
            if (QWidget *w = control.isEmpty() ? nullptr : page->named<QWidget>(control)) {
                if (auto *label = qobject_cast<QLabel *>(w))
                    caption = label->text();
                else if (auto *button = qobject_cast<QAbstractButton *>(w))
                    caption = button->text();
                else if (auto *group = qobject_cast<QGroupBox *>(w))
                    caption = group->title();
            }
            if (!param.captionPrefix.isEmpty())
                if (auto *frame = page->named<QGroupBox>(param.captionPrefix))
                    caption = frame->title() + QLatin1Char(' ') + caption;
            ids.insert(caption, param.addressId);
        }
        return ids;
    }
    // The rest of the block's line that begins with `head`; a null text when none does.
    static QString lineAfter(const QString &block, const QString &head)
    {
        for (const QString &line : block.split(QStringLiteral("\r\n")))
            if (line.startsWith(head))
                return line.mid(head.size());
        return {};
    }

    Line m_line;
};

// The interface page writes its converter script (the page read `script` first) with the
// indicator's acknowledgements disturbed: the indicator ends with that script and the converter out
// of script mode, or the script is named as holding a piece of a frame. Behind an acknowledgement
// that came in its time, nothing of the program's runs into the script; behind one that
// came only after the declaration's time-outs, the indicator may have taken a frame as the script,
// and then the program names it.
enum class ScriptAcknowledgement { Came, AfterTheTimeOuts };
inline void writeTheScript(IndicatorRun &r, const QString &script, ScriptAcknowledgement acknowledgement,
                           const QStringList &faults)
{
    r.indicator.command(QStringLiteral("answer B47 1"));
    r.indicator.command(QStringLiteral("answer B55 ") + QString::fromUtf8(QUrl::toPercentEncoding(script)));
    r.run(Op::Read);
    r.indicator.command(QStringLiteral("answer B55 ALT"));
    for (const QString &f : faults)
        r.fault(f);
    r.run(Op::Write);
    SCOPED_TRACE("frames: " + r.frames().toStdString());
    const auto after = r.indicator.state();
    // What the indicator took as the script: the page's, framed, never with a frame of ours in it.
    for (const QString &taken : after.takenFor(QStringLiteral("B58"))) {
        if (acknowledgement == ScriptAcknowledgement::AfterTheTimeOuts)
            break;
        EXPECT_FALSE(taken.contains(QChar(27))) << printableFrame(taken).toStdString();
        EXPECT_FALSE(taken.contains(QLatin1Char('<'))) << printableFrame(taken).toStdString();
    }
    const QString held =
        after.answers.count(QStringLiteral("B55")) ? after.answers.at(QStringLiteral("B55")) : QString();
    if (held == script && !after.converterOn)
        return;
    EXPECT_TRUE(namesAFramePiece(r.said()))
        << "the script is \"" << printableFrame(held).toStdString() << "\", the converter "
        << (after.converterOn ? "on" : "off") << ", and nothing names a piece of a frame\n"
        << r.said().toStdString();
}

// A row of a table of indicators: the model and page it plays, the simulator's arguments besides its
// model and database, and what it does.
struct IndicatorRow {
    const char *name;
    int model;
    const char *form;
    QStringList arguments;
    std::function<void(IndicatorRun &)> body;
};

} // namespace sv::test
