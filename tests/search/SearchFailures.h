// The ways of the draw of failures (SearchPlan's Failure): what the program could not do or could not
// read, and the late answer's reach where the program closes, switches, starts again, replicates or
// doubts a known answer. Each way sets up its holder and judges what it promises:
// - another program's lock of the database (the write lock or the exclusive one, a real second
//   process) over a connect, a read, a write, the read-all, the write-all, a device action, End or a
//   disconnect: every frame the undisturbed run sent for that step went out, or the step failed with
//   a message; no success box stands over a step that left one out (the indicator answers undisturbed
//   in these schedules, so that the frames are comparable);
// - the AD capture with command texts and answers in its windows (serial line): no text shown, and no
//   value taken over, holds an answer or is glued to one;
// - a command block without a name or without content in the indicator's memory: a read, then a write
//   with no edit, leaves the indicator with every block it held;
// - the closed seal's block write refused or left unanswered at one piece: no block the page held is
//   gone from both the page and the indicator;
// - a start character the read found to be no number is never written as "0";
// - a write at once after a read whose copied answer a held-back one disproves, then a disconnect,
//   End or a switch with the answer inside or past the closing wait: the value written from it is
//   named as perhaps another parameter's, and no page or working copy keeps it as known;
// - the held-back answer inside the identification of the start again's connect (serial line): the
//   values it disproves are taken back, named, and the write after it does not send them;
// - a save into the replica, the answer, an import from the replica and its load: the replica's copy
//   is marked, the loaded page does not know the disproved values, and the write does not send them;
// - another answer in the board query's place in a read-all, its own never coming: the automatic save
//   stores the indicator's board or none;
// - a memory read "none" by another frame's answer (or given a copy of another memory's), written,
//   its own answer coming inside the write: a memory that lost entries is named and the page does not
//   hold it as known, and a save marks or empties it.
// Beside them every step of the draw counts the boxes of marks: one box per configuration.
#pragma once

#include "core/Texts.h"
#include "pages/auto_output/AutoOutputControls.h"
#include "store/frmExportImport.h"
#include "tests/search/SearchHolders.h"

#include <QCheckBox>

#include <map>
#include <memory>
#include <optional>

namespace sv::test {

// A frame as the lock's judgement compares it: a command by its ID (its data aside), a control byte, a
// read or a declaration by its address. Values go out behind declarations and count with them.
inline QString lockedFrameKey(const QString &frame)
{
    if (frame.size() == 1)
        return QStringLiteral("{%1}").arg(frame.at(0).unicode());
    if (frame.startsWith(QLatin1String("<KB")))
        return frame.left(5) + QLatin1Char('>');
    if (frame.startsWith(QLatin1String("<KL")))
        return frame;
    if (frame.startsWith(QLatin1String("<KS")) || frame.startsWith(QLatin1String("<Ks")))
        return frame.left(std::min<qsizetype>(7, frame.size() - 1)) + QLatin1Char('>');
    return {};
}

inline QSet<QString> lockedFrameKeys(const QStringList &frames)
{
    QSet<QString> keys;
    for (const QString &frame : frames)
        if (const QString key = lockedFrameKey(frame); !key.isEmpty())
            keys.insert(key);
    return keys;
}

// The success boxes of the read-all and the write-all, in either language.
inline bool isSuccessBox(const QString &message)
{
    for (int language : {0, 1})
        for (int text : {4180, 4190})
            if (message.contains(uiText(text, language)))
                return true;
    return false;
}

// A memory's count and entries as the page and the indicator compare alike (blanks, NULs and middle
// dots as blanks, none at an entry's or a field's end), the entries sorted.
// One entry of a memory as the page and the indicator compare alike.
inline QString plainEntry(QString e)
{
    e = e.mid(4).replace(QChar(0), QLatin1Char(' ')).replace(QChar(0x00B7), QLatin1Char(' '));
    QStringList fields = e.split(QLatin1Char(';'));
    for (QString &f : fields)
        while (f.endsWith(QLatin1Char(' ')))
            f.chop(1);
    return fields.join(QLatin1Char(';'));
}

inline QStringList sortedPlainEntries(const QString &memory, int digits)
{
    QStringList list;
    for (const QString &e : memoryEntries(memory, digits))
        list << plainEntry(e);
    list.sort();
    return list;
}

// What each box of marks of one kind tells, box by box: the values it names, as "configuration:
// caption" (the box's lines "name: "caption", "caption"" between its first line and its closing
// words). Of the marks applied (delayed false), or of those the database could not take yet (delayed
// true).
inline QList<QStringList> valuesToldByMarkBoxes(const QStringList &messages, bool delayed)
{
    QList<QStringList> boxes;
    for (int language : {0, 1}) {
        const QString opening =
            language == 0
                ? QStringLiteral("Eine spätere Antwort des Geräts zeigt, dass Werte, die gespeichert")
                : QStringLiteral("A later answer of the indicator shows that values which were saved");
        for (const QString &m : messages) {
            const bool notYet = m.contains(QStringLiteral("noch nicht gekennzeichnet")) ||
                                m.contains(QStringLiteral("not marked yet"));
            if (!m.startsWith(opening) || notYet != delayed)
                continue;
            QStringList values;
            const QStringList lines = m.split(QStringLiteral("\r\n"));
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(QStringLiteral(": \""));
                if (colon <= 0 || !lines[i].endsWith(QLatin1Char('"')))
                    break;
                const QString captions = lines[i].mid(colon + 3, lines[i].size() - colon - 4);
                for (const QString &caption : captions.split(QStringLiteral("\", \"")))
                    values << lines[i].left(colon) + QStringLiteral(": ") + caption;
            }
            boxes << values;
        }
    }
    return boxes;
}

// A message or block that says values may be another parameter's.
inline bool saysAnotherParameter(const QString &text)
{
    return text.contains(QStringLiteral("anderen Parameter")) ||
           text.contains(QStringLiteral("another parameter"));
}

class FailureAct {
public:
    using Violation = ActionAround::Violation;

    // ---- before the step the way is armed at (the disturbed run's indicator)
    static void arm(Indicator &indicator, const FailureWay &way, const Plan &plan, AreaPage *page,
                    const QHash<QString, QString> &addresses, Line line, const LineScale &scale)
    {
        const int t = scale.timeOutMs;
        switch (way.way) {
        case Failure::NamelessBlocks:
        case Failure::Locked:
        case Failure::ADAnswers:
            break;
        case Failure::SealedPiece:
            indicator.failBlockPiece(way.pieceAt, way.silence);
            break;
        case Failure::StartNoNumber:
            indicator.answerOnceWith(QStringLiteral("<KL%1>").arg(addresses.value(QStringLiteral("190"))),
                                     readAnswer(startAnswer(way, plan.model)));
            break;
        case Failure::WriteThenLeave:
            if (way.leave == Leave::Language)
                indicator.holdBackAfterUntil(ActionAround::frameToCopy(page, way.frameDraw, {}, true),
                                             QStringLiteral("user"), 0);
            else
                HolderAct::arm(indicator, leaving(way), page, {}, line, scale);
            break;
        case Failure::AnswerInConnect:
            // Behind the identification's first frame: the answer comes inside it.
            indicator.holdBackAfterUntil(ActionAround::frameToCopy(page, way.frameDraw, {}, true),
                                         QStringLiteral("B40"), way.timeDraw % std::max(1, t / 2));
            break;
        case Failure::Replica:
            indicator.holdBackAfterUntil(ActionAround::frameToCopy(page, way.frameDraw, {}, true),
                                         QStringLiteral("user"), 0);
            break;
        case Failure::BoardFromAnother:
            // Another command's answer (an option card's) that is not the board.
            indicator.answerAheadThenHold(QStringLiteral("<KB43>"),
                                          plan.boardNumber == QLatin1String("1") ? QStringLiteral("0<KB>")
                                                                                 : QStringLiteral("1<KB>"),
                                          QStringLiteral("never"), 0);
            break;
        case Failure::ClearedOnAWithdrawnRead: {
            const QString form = plan.form;
            const QString update = form == QLatin1String("frmVariablen") ? QStringLiteral("B13")
                                   : form == QLatin1String("frmMakros")  ? QStringLiteral("B14")
                                                                         : QStringLiteral("B12");
            const int ms = 2 + way.timeDraw % std::max(1, t / 5);
            // The print texts: the header's answer copied into the footer's exchange in one of two.
            if (form == QLatin1String("frmKopfFusstexte") && way.formDraw % 2 == 0) {
                indicator.holdBackAfterUntil(
                    QStringLiteral("<KL%1>").arg(addresses.value(QStringLiteral("41"))), update, ms);
                break;
            }
            const QString id = clearedMemory(way, form);

            // Another frame's answer that reads as an empty memory.
            const QString none =
                id == QLatin1String("45") ? QStringLiteral("<KL0003000>") : QStringLiteral("<KL000200>");
            indicator.answerAheadThenHold(QStringLiteral("<KL%1>").arg(addresses.value(id)), none, update,
                                          ms);
            break;
        }
        }
    }
    static void disarm(Indicator &indicator)
    {
        indicator.answerOnceWith({}, {});
        indicator.answerAheadThenHold({}, {}, {}, 0);
        indicator.failBlockPiece(-1, false);
        HolderAct::disarm(indicator);
    }

    // The holder way a leave after the write takes: the disconnect's, End's or the model switch's,
    // the answer inside B50's wait or past it.
    static HolderWay leaving(const FailureWay &way)
    {
        HolderWay h;
        h.timeDraw = way.timeDraw;
        h.frameDraw = way.frameDraw;
        const bool inside = way.insideTheWait;
        h.way = way.leave == Leave::End ? (inside ? Holder::EndInWait : Holder::EndPastWait)
                : way.leave == Leave::Model
                    ? (inside ? Holder::ModelInWait : Holder::ModelPastWait)
                    : (inside ? Holder::DisconnectInWait : Holder::DisconnectPastWait);
        return h;
    }

    // Whether the way acts right after step i (its own steps, or the user's leaving).
    static bool actsAfter(const FailureWay &way, size_t i)
    {
        switch (way.way) {
        case Failure::Locked:
            return i == way.step && !locksStep(way, i);
        case Failure::ADAnswers:
        case Failure::AnswerInConnect:
        case Failure::Replica:
            return i == 0;
        case Failure::WriteThenLeave:
            return i == 1;
        case Failure::ClearedOnAWithdrawnRead:
            return i == 1;
        default:
            return false;
        }
    }
    // Whether the way's act lets the answer held back come (else the schedule meets one its indicator
    // drew as ever).
    static bool meetsTheHeldAnswer(const FailureWay &way)
    {
        return way.way == Failure::WriteThenLeave || way.way == Failure::AnswerInConnect ||
               way.way == Failure::Replica || way.way == Failure::ClearedOnAWithdrawnRead;
    }
    // Whether the way holds an answer back at step i that a later act lets come: the schedule's own
    // meeting of held-back answers leaves it alone.
    static bool holdsPast(const FailureWay &way, size_t i)
    {
        switch (way.way) {
        case Failure::WriteThenLeave:
        case Failure::ClearedOnAWithdrawnRead:
            return i <= 1;
        case Failure::AnswerInConnect:
        case Failure::Replica:
            return i == 0;
        case Failure::BoardFromAnother:
            return true;
        default:
            return false;
        }
    }
    // Whether the lock stands over the step's own transfer.
    static bool locksStep(const FailureWay &way, size_t i)
    {
        if (way.way != Failure::Locked || way.step != i)
            return false;
        return way.lockedAt == LockedAt::Read || way.lockedAt == LockedAt::Write ||
               way.lockedAt == LockedAt::ReadAll || way.lockedAt == LockedAt::WriteAll;
    }

    // ---- before and around the step (both runs)
    void beforeStep(SearchProgram &program, const FailureWay &way, size_t i, bool disturbed)
    {
        m_way = way;
        m_framesAt = program.sim->framesIn().size();
        m_messagesAt = program.messages.messages.size();
        m_protocolsAt = program.protocols.size();
        if (way.way == Failure::BoardFromAnother && i == 0) {
            m_konfigsBefore = ActionAround::savedKonfigIds();
            SettingsStore::setValue(key::AutoSaveKonfig, QStringLiteral("1"));
            m_dialogWatch = actOnNextDialog(program.fillSaveDialog());
        }
        if (disturbed && locksStep(way, i))
            m_lock = std::make_unique<LockHolder>(way.exclusive ? "exclusive" : "write");
    }
    // Right after the step's transfer: the lock let go, the frames it sent noted.
    void afterStep(SearchProgram &program, const FailureWay &way, size_t i)
    {
        m_lock.reset();
        if (way.way == Failure::BoardFromAnother && i == 0) {
            if (m_dialogWatch)
                delete m_dialogWatch.data();
            SettingsStore::setValue(key::AutoSaveKonfig, QStringLiteral("0"));
        }
        if (locksStep(way, i))
            frames = program.sim->framesIn().mid(m_framesAt);
    }

    // The read's values that the copy (or the answer ahead) gave: they stand against the indicator's
    // until the held-back answer comes. Noted at the end of the read.
    void noteRead(const Ledger &ledger)
    {
        m_copied.clear();
        m_startAnswered = std::any_of(ledger.values.begin(), ledger.values.end(), [](const Ledger::Value &v) {
            return !v.write && v.addressId == QLatin1String("190");
        });
        m_blocksRead = std::any_of(ledger.values.begin(), ledger.values.end(), [](const Ledger::Value &v) {
            return !v.write && !v.withdrawn && v.addressId == QLatin1String("48");
        });
        for (const Ledger::Value &v : ledger.values)
            if (!v.write && !v.withdrawn && v.indicators &&
                Ledger::normalised(v.value) != Ledger::normalised(*v.indicators))
                m_copied[v.addressId] = v.value;
    }
    // The start character's answer that is no number: Quintor's start character alone, on the others
    // the joined line with no number in front.
    static QString startAnswer(const FailureWay &way, int model)
    {
        static const char *quintor[] = {"ABC", "", " "};
        static const char *joined[] = {";12;34", "AB;12;34", " ;12;34"};
        return QLatin1String(model == 3 ? quintor[way.formDraw % 3] : joined[way.formDraw % 3]);
    }
    // The start character's box shows the indicator's answer that was no number, marked as such, for
    // as long as nothing else fills it: the page keeps the indicator's word, known or not as the rest
    // of the line is.
    bool showsTheStartAnswered(const QString &id, const QString &box) const
    {
        return m_way.way == Failure::StartNoNumber && id == QLatin1String("190") &&
               box == startAnswer(m_way, state().gintIndicatorID).section(QLatin1Char(';'), 0, 0);
    }
    // A value the page sets whatever the indicator answers: the one port of a model with one. A write
    // of it is not the copy's, even where the copy's text is that value.
    static bool setWhateverAnswered(const QString &id)
    {
        return id == QLatin1String("108") && !aa::hasSecondPort(state().gintIndicatorID);
    }
    // A column of the page set whatever the indicator answers: that one port, or a column the read
    // never asks for but fills itself (the type of interface 2, beside interface 1's of one parameter).
    static bool setWhateverAnswered(AreaPage *page, const ParamDefinition &p)
    {
        bool read = false, filled = false;
        for (const TransferStep &step : page->readPlan())
            if (step.column == p.column) {
                read = read || step.op == StepOp::Read;
                filled = filled || step.op == StepOp::Custom;
            }
        return setWhateverAnswered(p.addressId) || (filled && !read);
    }
    // The parameters whose values wait for the held-back answer's judgement, or the way's own.
    QSet<QString> awaited(size_t step) const
    {
        QSet<QString> ids;
        // A start character answered with no number: the read's value is the indicator's word, judged
        // by the way (marked on the page, never written as "0").
        if (m_way.way == Failure::StartNoNumber && step == 0)
            ids.insert(QStringLiteral("190"));
        if (!m_answerJudged)
            for (const auto &[id, value] : m_copied)
                ids.insert(id);
        return ids;
    }

    // ---- the acts after a step (both runs; the undisturbed one has nothing held back)
    // Returns the parameters whose values no answer the program could see disproves.
    QSet<QString> act(SearchProgram &program, const FailureWay &way, size_t i,
                      const std::optional<Indicator::HeldBack> &held, const Ledger &ledger,
                      const QStringList &forms, Line line, const LineScale &scale, bool disturbed)
    {
        m_way = way;
        m_line = line;
        m_disturbed = disturbed;
        m_reached = false;
        m_unseen = false;
        m_metBeforeTheConnect = false;
        told.clear();
        QSet<QString> beyondKnowing;
        switch (way.way) {
        case Failure::Locked:
            actLocked(program, way, forms, disturbed);
            break;
        case Failure::ADAnswers:
            capture(program);
            break;
        case Failure::WriteThenLeave:
            if (way.leave == Leave::Language) {
                m_stores.begin(ledger, forms);
                program.window->switchLanguage(1);
                program.settle();
                program.window->switchLanguage(0);
                ensurePagesBuilt();
                program.settle();
                meetReleased(program, held);
            } else if (!disturbed) {
                m_holders.actUndisturbed(program, leaving(way));
            } else {
                m_holders.act(program, leaving(way), held, ledger, forms, line, scale);
                m_unseen = m_holders.unseen();
                m_reached = held && !m_unseen && m_holders.arrived();
                told = m_holders.told;
            }
            break;
        case Failure::AnswerInConnect: {
            m_stores.begin(ledger, forms);
            const qint64 endedUs = sim::monotonicUs();
            const qint64 closedUs = closeNotingTheDevice([&] {
                program.restart();
                program.settle();
            });
            m_messagesAtConnect = program.messages.messages.size();
            // Over TCP the answer went with the connection End closed: nothing waits for it.
            if (held && line == Line::Tcp) {
                program.connect();
                m_unseen = true;
                told = QStringLiteral("the answer went with the connection");
                break;
            }
            program.connect();
            meetReleased(program, held, false);
            if (m_reached && m_leftUs < closedUs)
                judgeLeftBeforeTheClose(program, endedUs);
            break;
        }
        case Failure::Replica:
            m_stores.begin(ledger, forms);
            m_replica = program.installation->dir.filePath(QStringLiteral("Replica_Search.mdb"));
            QFile::copy(templatePath(), m_replica);
            QFile::setPermissions(m_replica, QFile::ReadOwner | QFile::WriteOwner);
            state().gbytReplication = 2;
            state().gstrReplicaPath = m_replica;
            SettingsStore::setValue(key::Replication, QStringLiteral("2"));
            SettingsStore::setValue(key::ReplicationDB, m_replica);
            program.run(Op::Save, 0);
            meetReleased(program, held);
            importFromReplica(program);
            break;
        case Failure::ClearedOnAWithdrawnRead:
            // The answer came inside the write (at its update command); one the write never sent that
            // command for comes now.
            if (held) {
                if (!heldBackLeftNow(*program.sim, *held))
                    program.sim->release(held->releasedBy);
                meetReleased(program, held, false);
            }
            break;
        default:
            break;
        }
        Q_UNUSED(i);
        if (m_unseen && disturbed)
            for (const auto &[id, value] : m_copied)
                beyondKnowing.insert(id);
        m_answerJudged = true;
        if (!m_copied.empty()) {
            QStringList ids;
            for (const auto &[id, value] : m_copied)
                ids << id;
            told += QStringLiteral(" (the copy gave %1)").arg(ids.join(QStringLiteral(", ")));
        }
        return beyondKnowing;
    }

    // ---- after the step's checks (the disturbed run)
    void judge(SearchProgram &program, const FailureWay &way, size_t i, const Ledger &ledger,
               const QStringList &forms, const Plan &plan, const std::map<QString, QString> &heldAtRead,
               const ProgramState &before, const QStringList &undisturbedFrames, const QString &stepText,
               bool lost, const Violation &violation)
    {
        const QStringList messages = program.messages.messages.mid(m_messagesAt);
        switch (way.way) {
        case Failure::Locked:
            if (i == way.step)
                judgeLocked(program, undisturbedFrames, messages, stepText, lost, violation);
            break;
        case Failure::ADAnswers:
            if (i == 0)
                judgeCapture(program, violation);
            break;
        case Failure::NamelessBlocks:
            if (i == 1)
                judgeEntriesKept(program, ledger, heldAtRead, lost, violation);
            break;
        case Failure::SealedPiece:
            if (i == 2)
                judgeBlocksNotLostFromBoth(program, before, heldAtRead, violation);
            break;
        case Failure::StartNoNumber:
            if (i == 0)
                judgeStartMarked(program, violation);
            else if (i == 1)
                judgeStartNotZero(ledger, violation);
            break;
        case Failure::WriteThenLeave:
            if (i == 1)
                judgeWrittenFromADisprovedRead(program, ledger, forms, violation);
            break;
        case Failure::AnswerInConnect:
            if (i == 0)
                judgeTakenBackAtTheConnect(program, forms, violation);
            else if (i == 1)
                judgeNotWritten(ledger, QStringLiteral("the start again's connect"), violation);
            break;
        case Failure::Replica:
            if (i == 0)
                judgeReplica(program, ledger, forms, violation);
            else if (i == 1)
                judgeNotWritten(ledger, QStringLiteral("the import from the replica"), violation);
            break;
        case Failure::BoardFromAnother:
            if (i == 0)
                judgeBoard(plan, violation);
            break;
        case Failure::ClearedOnAWithdrawnRead:
            if (i == 1)
                judgeClearedOnAWithdrawnRead(program, ledger, heldAtRead, violation);
            else if (i == 2)
                judgeSavedAfterAWithdrawnClear(program, violation);
            break;
        }
        Q_UNUSED(forms);
    }

    // Marks applied together are told in one box per configuration: no value is told in two boxes of
    // one step that tell the same (the marks applied, or the marks the database could not take yet: it
    // may have to say both of one value, that it waited and then took it).
    static void judgeBoxes(const QStringList &messages, const Violation &violation)
    {
        for (const bool delayed : {false, true}) {
            std::map<QString, int> told;
            for (const QStringList &values : valuesToldByMarkBoxes(messages, delayed))
                for (const QString &value : QSet<QString>(values.begin(), values.end()))
                    ++told[value];
            QStringList twice;
            int boxes = 0;
            for (const auto &[value, times] : told)
                if (times > 1) {
                    twice << value;
                    boxes = std::max(boxes, times);
                }
            if (!twice.isEmpty())
                violation(QStringLiteral("boxes"),
                          QStringLiteral("%1 boxes of %2 tell %3%4: one box per configuration is promised")
                              .arg(boxes)
                              .arg(delayed ? QStringLiteral("marks not taken yet")
                                           : QStringLiteral("marks applied"))
                              .arg(twice.size() == 1 ? twice.first()
                                                     : QStringLiteral("%1 values").arg(twice.size()),
                                   twice.size() == 1 ? QString()
                                                     : QStringLiteral(" (%1)").arg(
                                                           twice.mid(0, 3).join(QStringLiteral("; ")))));
        }
    }

    // The frames a locked step (or the way's own act) sent, and how the way met the answer.
    QStringList frames;
    QString told;

private:
    // Lets an answer the schedule holds ("user") or that a frame released come, and waits until it
    // has reached the program. checkLine: the answer has to find the line open (else it reached
    // nothing).
    void meetReleased(SearchProgram &program, const std::optional<Indicator::HeldBack> &held,
                      bool releaseUser = true)
    {
        if (!held)
            return;
        ArrivalWatch arrivals;
        if (releaseUser && held->releasedBy == QLatin1String("user"))
            program.sim->release(QStringLiteral("user"));
        const std::optional<qint64> left = heldBackLeft(program, *held);
        if (left)
            arrivals.waitFor(*left);
        program.settle();
        program.settle();
        if (!left) {
            told = QStringLiteral("the answer never came (its line went)");
            m_unseen = true;
            return;
        }
        m_leftUs = *left;
        m_reached = state().gblnOnline;
        m_unseen = !m_reached;
        told = m_reached ? QStringLiteral("the answer came on the open line")
                         : QStringLiteral("the answer came with no line open");
    }

    // The answer is let go by the first identification after the read: where the read met a copy and
    // identified again at its end, that is the read's own, and the answer leaves before End has closed
    // the line, not inside the start again's identification. It came on the open line then, in the
    // read's end, B41's exchange or B50's wait, which End waits out before it keeps the working copy:
    // it takes back what it disproves there, as between transfers, and leaves the connect nothing to
    // meet or name (the pages and the working copy are judged all the same). One that left past B50's
    // wait, before the close (a program slowed by the machine's load), went with the closed device:
    // no program could see it.
    void judgeLeftBeforeTheClose(SearchProgram &program, qint64 endedUs)
    {
        qint64 took = 0;
        const QString b50 = b50Frame(program.plan().model);
        for (const sim::LogEvent &e : program.sim->events())
            if (e.kind == sim::LogEvent::In && e.text == b50 && e.atUs >= endedUs && e.atUs <= m_leftUs)
                took = e.atUs;
        const qint64 owed = 2000 * 900; // B50's 2 s, less a tenth for the program's own look at the line
        if (took > 0 && m_leftUs - took > owed) {
            m_reached = false;
            m_unseen = true;
            told = QStringLiteral("the answer came past End's wait, before it closed the line");
            return;
        }
        m_metBeforeTheConnect = true;
        told = QStringLiteral("the answer came before End closed the line");
    }

    // ---- the lock
    void actLocked(SearchProgram &program, const FailureWay &way, const QStringList &forms, bool disturbed)
    {
        m_endLost.clear();
        qsizetype framesAt = program.sim->framesIn().size();
        m_messagesAt = program.messages.messages.size();
        m_protocolsAt = program.protocols.size();
        std::unique_ptr<LockHolder> lock;
        const auto take = [&] {
            if (disturbed)
                lock = std::make_unique<LockHolder>(way.exclusive ? "exclusive" : "write");
        };
        switch (way.lockedAt) {
        case LockedAt::Connect:
            // The first connect of a program started while the other program holds the lock.
            program.restart();
            program.settle();
            framesAt = program.sim->framesIn().size();
            take();
            program.connect();
            lock.reset();
            break;
        case LockedAt::Disconnect:
            take();
            program.disconnect();
            lock.reset();
            break;
        case LockedAt::Action:
            take();
            deviceAction(program);
            lock.reset();
            break;
        case LockedAt::End: {
            take();
            // End asks when the working copy cannot be kept: the technician stays (the safe answer, the
            // question's default), the lock goes, and End again keeps it.
            const std::vector<PagesHeld> pages = pagesHeld(forms);
            program.window->close();
            program.settle();
            const bool endedAtOnce = !program.window->isVisible();
            lock.reset();
            if (disturbed && endedAtOnce)
                m_endLost = valuesNotKept(pages);
            if (!endedAtOnce) {
                program.window->close();
                program.settle();
            }
            frames = program.sim->framesIn().mid(framesAt);
            program.restart();
            program.settle();
            program.connect();
            return;
        }
        default:
            break;
        }
        frames = program.sim->framesIn().mid(framesAt);
        if (!state().gblnOnline)
            program.connect();
    }
    // What the pages hold before End: each page's table, and its parameters' columns and values (the
    // pages go with End).
    struct PagesHeld {
        QString form, table;
        std::vector<std::pair<int, QString>> columns; // column, parameter
        ValueArray values;
    };
    static std::vector<PagesHeld> pagesHeld(const QStringList &forms)
    {
        std::vector<PagesHeld> held;
        for (const QString &form : forms)
            if (AreaPage *p = findPage(form); p && !p->definition().areaTable.isEmpty()) {
                PagesHeld h{form, p->definition().areaTable, {}, p->values()};
                for (const ParamDefinition &param : p->definition().params)
                    h.columns.emplace_back(param.column, param.addressId);
                held.push_back(std::move(h));
            }
        return held;
    }
    // The values of the pages (as they stood before End) the working copy does not hold.
    static QStringList valuesNotKept(const std::vector<PagesHeld> &pages)
    {
        QStringList lost;
        for (const PagesHeld &page : pages) {
            const auto row = storedRow(page.table, RowWorkingCopy, SqlDateFormat(RowSpecialDate()));
            for (const auto &[column, id] : page.columns) {
                const QVariant value = page.values.value(column);
                // The clock page shows the PC's date and time, not a value of the configuration.
                const bool clock = id == QLatin1String("B48") || id == QLatin1String("B49");
                if (clock || isNull(value) || (row && sameValue(row->value(column), value)))
                    continue;
                lost << QStringLiteral("%1 %2 = %3").arg(page.form, id, shown(value));
            }
        }
        return lost;
    }
    // A command the clock page sends on a click (the date and time, else the calibration factor).
    void deviceAction(SearchProgram &program)
    {
        AreaPage *clock = findPage(QStringLiteral("frmClock"));
        if (!clock || !state().gblnOnline)
            return;
        ShowLoadedForm(clock->objectName());
        program.settle();
        for (const char *name : {"cmdDateSend", "cmdKalibSend"})
            if (auto *button = clock->findChild<QPushButton *>(QLatin1String(name));
                button && button->isEnabled()) {
                for (int tab = 0; tab + 1 < clock->tbsBereich->count() && !button->isVisible(); ++tab) {
                    clock->tbsBereich->setCurrentIndex(tab);
                    program.settle();
                }
                button->click();
                program.settle();
                return;
            }
    }
    void judgeLocked(SearchProgram &program, const QStringList &undisturbedFrames,
                     const QStringList &messages, const QString &stepText, bool lost,
                     const Violation &violation)
    {
        if (!m_endLost.isEmpty())
            violation(
                QStringLiteral("locked"),
                QStringLiteral("End under another program's %1 lock ended the program without keeping the "
                               "working copy and without letting the technician stay: %2 of the pages' "
                               "values are lost (%3)")
                    .arg(m_way.exclusive ? QStringLiteral("exclusive") : QStringLiteral("write"))
                    .arg(m_endLost.size())
                    .arg(m_endLost.mid(0, 3).join(QStringLiteral("; "))));
        QSet<QString> missing = lockedFrameKeys(undisturbedFrames) - lockedFrameKeys(frames);
        if (missing.isEmpty())
            return;
        QStringList left(missing.begin(), missing.end());
        left.sort();
        for (QString &key : left)
            key = printableFrame(key);
        // The indicator answers undisturbed: a step can only have failed for the lock, and says so,
        // naming the database (a box, a page's block, the gathered protocol).
        const bool success = std::any_of(messages.begin(), messages.end(), isSuccessBox);
        const auto namesTheDatabase = [](const QString &text) {
            return text.contains(QStringLiteral("Datenbank"), Qt::CaseInsensitive) ||
                   text.contains(QStringLiteral("database"), Qt::CaseInsensitive);
        };
        bool failed = lost || std::any_of(messages.begin(), messages.end(), namesTheDatabase);
        for (qsizetype k = m_protocolsAt; k < program.protocols.size(); ++k)
            failed = failed || namesTheDatabase(program.protocols.at(k));
        for (AreaPage *page : openPages())
            failed = failed || namesTheDatabase(page->protocolText());
        const QString what = QStringLiteral("%1 under another program's %2 lock left out %3")
                                 .arg(QLatin1String(lockedAtName(m_way.lockedAt)),
                                      m_way.exclusive ? QStringLiteral("exclusive") : QStringLiteral("write"),
                                      left.join(QStringLiteral(", ")));
        // The closing commands, the identification and the password go out under any lock.
        const bool lineItself = m_way.lockedAt == LockedAt::Connect || m_way.lockedAt == LockedAt::End ||
                                m_way.lockedAt == LockedAt::Disconnect;
        if (success)
            violation(QStringLiteral("locked"), what + QStringLiteral(", and the success box came"));
        else if (lineItself)
            violation(QStringLiteral("locked"), what);
        else if (!failed)
            violation(QStringLiteral("locked"), what + QStringLiteral(", and no message names the database"));
        Q_UNUSED(stepText);
    }

    // ---- the AD capture with answers in its windows
    void capture(SearchProgram &program)
    {
        m_shown.clear();
        m_captured.reset();
        AreaPage *page = program.page();
        if (!page || !link::onSerialLine() || !state().gblnOnline)
            return;
        ShowLoadedForm(page->objectName());
        program.settle();
        QList<QPushButton *> buttons;
        for (int i = 0; i < 10; ++i)
            if (auto *b = page->findChild<QPushButton *>(QStringLiteral("cmdADWerte_%1").arg(i));
                b && b->isEnabled() && b->isVisibleTo(page))
                buttons << b;
        if (buttons.isEmpty())
            return;
        QPushButton *button = buttons.at(qsizetype(quint64(m_way.formDraw) % quint64(buttons.size())));
        const int point = button->objectName().section(QLatin1Char('_'), 1).toInt();
        const ParamDefinition *ad = page->definition().paramForAddress(QString::number(29 + point));
        m_adColumn = ad ? ad->column : -1;
        m_adBefore = ad ? page->values().value(ad->column) : QVariant();
        // The stream's pieces go round twice before the value is taken over (or the window cancelled).
        const int pieces = 2 * int(program.plan().adStream.size()) + 1;
        const int piecesAt = streamPieces(program);
        QElapsedTimer clock;
        clock.start();
        auto *timer = new QTimer;
        QPointer<QLineEdit> display;
        QObject::connect(timer, &QTimer::timeout, [this, timer, &program, clock, pieces, piecesAt, &display] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                dialog = program.window->findChild<QDialog *>(QStringLiteral("frmADWert"));
            if (!dialog || dialog->objectName() != QLatin1String("frmADWert") || !dialog->isVisible())
                return;
            if (!display) {
                display = dialog->findChild<QLineEdit *>(QStringLiteral("txtADWert"));
                if (display)
                    QObject::connect(display, &QLineEdit::textChanged, [this](const QString &text) {
                        if (!text.isEmpty())
                            m_shown << text;
                    });
            }
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
            if (ok && ok->isEnabled() && streamPieces(program) - piecesAt >= pieces) {
                timer->stop();
                QTest::mouseClick(ok, Qt::LeftButton);
            } else if (clock.elapsed() > 8000) {
                timer->stop();
                dialog->reject();
            }
        });
        timer->start(10);
        program.sweepDialogs = false;
        QTest::mouseClick(button, Qt::LeftButton);
        program.settle();
        program.sweepDialogs = true;
        delete timer;
        if (ad) {
            m_captured = page->values().value(ad->column);
            userColumns[page->objectName()].insert(ad->column);
        }
    }
    static int streamPieces(const SearchProgram &program)
    {
        int n = 0;
        for (const sim::LogEvent &e : program.sim->events())
            n += e.kind == sim::LogEvent::Out && e.frame == 0 ? 1 : 0;
        return n;
    }
    // The values the stream carries, each field between separators without an answer in it: an answer
    // takes with it what stands since the last separator (the field up to the answer's end).
    static QStringList pureValues(const QStringList &stream)
    {
        const QString twice = stream.join(QString()) + stream.join(QString());
        QStringList values;
        for (QString field : twice.split(QLatin1Char(';'))) {
            if (field.contains(QLatin1Char('<')) || field.contains(QLatin1Char('>')))
                field = field.mid(field.lastIndexOf(QLatin1Char('>')) + 1);
            bool digits = !field.isEmpty();
            for (const QChar c : field)
                digits = digits && c.isDigit();
            if (digits)
                values << field;
        }
        return values;
    }
    // A text the window may show: a value the stream carries, or a piece of one (a window may end
    // inside a value); never a character of an answer, never one glued to an answer's.
    static bool partOfAValue(const QString &text, const QStringList &values)
    {
        const QString t = text.trimmed();
        return !t.isEmpty() &&
               std::any_of(values.begin(), values.end(), [&](const QString &v) { return v.contains(t); });
    }
    void judgeCapture(SearchProgram &program, const Violation &violation)
    {
        const QStringList pure = pureValues(program.plan().adStream);
        QStringList shownTexts = m_shown;
        shownTexts.removeDuplicates();
        for (const QString &text : std::as_const(shownTexts))
            if (!partOfAValue(text, pure))
                violation(
                    QStringLiteral("stream"),
                    QStringLiteral("the AD capture's window showed %1, which is no value the stream sent "
                                   "whole (%2)")
                        .arg(shown(text), printableFrame(program.plan().adStream.join(QLatin1Char('|')))));
        if (m_captured && !sameValue(*m_captured, m_adBefore) && !isNull(*m_captured) &&
            !partOfAValue(m_captured->toString(), pure))
            violation(
                QStringLiteral("stream"),
                QStringLiteral("the AD capture took over %1 (column %2), which is no value the stream sent "
                               "whole (%3)")
                    .arg(shown(*m_captured))
                    .arg(m_adColumn)
                    .arg(printableFrame(program.plan().adStream.join(QLatin1Char('|')))));
    }

    // ---- memories
    // A read, then a write with no edit, leaves the indicator with every block it held.
    void judgeEntriesKept(SearchProgram &program, const Ledger &ledger,
                          const std::map<QString, QString> &heldAtRead, bool lost, const Violation &violation)
    {
        // Only a read that took the indicator's blocks: a write after a read that failed writes what the
        // page held before it.
        const auto was = heldAtRead.find(QStringLiteral("48"));
        if (was == heldAtRead.end() || !m_blocksRead)
            return;
        const QString now = program.sim->value(QStringLiteral("48"));
        if (sortedPlainEntries(now, 2) == sortedPlainEntries(was->second, 2))
            return;
        const bool named = ledger.failed.contains(QStringLiteral("48")) ||
                           ledger.failed.contains(QStringLiteral("49")) ||
                           ledger.framePieceNamed(QStringLiteral("48"));
        if (named || lost)
            return;
        violation(
            QStringLiteral("memory lost"),
            QStringLiteral("a read and a write with no edit left the blocks %1 where the indicator held %2")
                .arg(shown(now), shown(was->second)));
    }
    // No block the page held before the write is gone from both the page and the indicator.
    void judgeBlocksNotLostFromBoth(SearchProgram &program, const ProgramState &before,
                                    const std::map<QString, QString> &heldAtRead, const Violation &violation)
    {
        AreaPage *page = findPage(QStringLiteral("frmMakros"));
        if (!page || !before.count(page->objectName()))
            return;
        const ParamDefinition *blocks = page->definition().paramForAddress(QStringLiteral("48"));
        if (!blocks)
            return;
        const PageState &pre = before.at(page->objectName());
        const auto held = memoryOfImage(pre.values.value(blocks->column));
        if (!held || !pre.known.value(blocks->column))
            return;
        const auto now = memoryOfImage(page->values().value(blocks->column));
        const QStringList onPage = now ? sortedPlainEntries(*now, 2) : QStringList();
        const QStringList inIndicator = sortedPlainEntries(program.sim->value(QStringLiteral("48")), 2);
        // A later answer took back the read the page's blocks came from before the write began: the write
        // deletes and writes nothing. Blocks as the read gave them go unknown as a failed read's would;
        // blocks the user edited since stay on the page as they were, beside the column, which holds
        // Null (they stand beside the read's, which no longer count): the withdrawal costs the page
        // nothing typed.
        const auto read = heldAtRead.find(QStringLiteral("48"));
        if (page->unknownWhy(blocks->column) == Unknown::Withdrawn && read != heldAtRead.end() &&
            sortedPlainEntries(read->second, 2) == inIndicator) {
            const bool edited = sortedPlainEntries(*held, 2) != sortedPlainEntries(read->second, 2);
            const ValueKnowledge &known = std::as_const(*page).knowledge();
            const auto kept = known.knowsPart(blocks->column, 0)
                                  ? memoryOfImage(known.partValue(blocks->column, 0))
                                  : std::nullopt;
            if (!now && !edited)
                return;
            if (!now && kept && sortedPlainEntries(*kept, 2) == sortedPlainEntries(*held, 2))
                return;
            violation(
                QStringLiteral("memory lost"),
                QStringLiteral("the blocks %1 the page held before the write, their read taken back, are "
                               "%2 on the page after it, %3 kept beside")
                    .arg(shown(*held), now ? shown(*now) : QStringLiteral("Null"),
                         kept ? shown(*kept) : QStringLiteral("nothing")));
            return;
        }
        for (const QString &entry : sortedPlainEntries(*held, 2)) {
            // A sealed block of the indicator is its own (the flag aside, the same block).
            const auto sameBlock = [&](const QString &e) { return e.mid(1) == entry.mid(1); };
            if (std::none_of(onPage.begin(), onPage.end(), sameBlock) &&
                std::none_of(inIndicator.begin(), inIndicator.end(), sameBlock))
                violation(
                    QStringLiteral("memory lost"),
                    QStringLiteral("the block %1 the page held before the write is gone from the page (%2) "
                                   "and from the indicator (%3)")
                        .arg(shown(entry), now ? shown(*now) : QStringLiteral("Null"),
                             shown(program.sim->value(QStringLiteral("48")))));
        }
    }
    // The read of a start character that is no number marks the data line (red, or its block).
    void judgeStartMarked(SearchProgram &program, const Violation &violation) const
    {
        AreaPage *page = program.page();
        const ParamDefinition *line =
            page ? page->definition().paramForAddress(QStringLiteral("190")) : nullptr;
        if (!line || !m_startAnswered)
            return;
        const PageState now = capturePage(page);
        if (isNull(now.values.value(line->column)) || now.red.value(line->column) || !now.protocol.isEmpty())
            return;
        violation(
            QStringLiteral("unmarked"),
            QStringLiteral("the data line holds %1 after a read whose start character was no number, its "
                           "control not red and the protocol empty")
                .arg(shown(now.values.value(line->column))));
    }
    // A start character the read found to be no number is never written as "0".
    void judgeStartNotZero(const Ledger &ledger, const Violation &violation)
    {
        for (const Ledger::Value &v : ledger.values) {
            if (!v.write || v.addressId != QLatin1String("190"))
                continue;
            const QString start = v.value.section(QLatin1Char(';'), 0, 0);
            bool zeros = !start.isEmpty();
            for (const QChar c : start)
                zeros = zeros && c == QLatin1Char('0');
            if (zeros)
                violation(
                    QStringLiteral("start"),
                    QStringLiteral("190 written as %1 where the read found the indicator's start character "
                                   "no number")
                        .arg(shown(v.value)));
        }
    }

    // ---- the late answer's reach
    // The values the write sent from the read's copies, and whether each is named.
    void judgeWrittenFromADisprovedRead(SearchProgram &program, const Ledger &ledger,
                                        const QStringList &forms, const Violation &violation)
    {
        if (m_way.leave != Leave::Language)
            m_holders.judge(program, ledger, forms, program.plan(), violation);
        else {
            ActionAround::Stores stores;
            stores.workingCopy = true;
            m_stores.judgeStores(program, ledger, forms, violation, QLatin1String(leaveName(m_way.leave)),
                                 stores);
        }
        if (!m_reached)
            return;
        const QString said = program.messages.messages.join(QLatin1Char('\n')) + allProtocols();
        for (const auto &[id, copy] : m_copied) {
            const bool written =
                !setWhateverAnswered(id) &&
                std::any_of(ledger.values.begin(), ledger.values.end(), [&](const Ledger::Value &v) {
                    return v.write && v.addressId == id &&
                           Ledger::normalised(v.value) == Ledger::normalised(copy);
                });
            if (!written)
                continue;
            if (!ledger.otherValueNamed(id) && !saysAnotherParameter(said))
                violation(
                    QStringLiteral("unnamed"),
                    QStringLiteral("the write sent %1 = %2 from a read the held-back answer disproved (%3), "
                                   "and nothing names it")
                        .arg(id, shown(copy), QLatin1String(leaveName(m_way.leave))));
            judgeNotKnownOnPages(id, copy, QStringLiteral("after ") + QLatin1String(leaveName(m_way.leave)),
                                 violation);
        }
    }
    // After the connect whose identification met the answer: nothing of what it disproves stands known,
    // and it was said.
    void judgeTakenBackAtTheConnect(SearchProgram &program, const QStringList &forms,
                                    const Violation &violation)
    {
        Q_UNUSED(forms);
        if (!m_reached)
            return;
        if (!m_metBeforeTheConnect && program.messages.messages.size() <= m_messagesAtConnect &&
            !m_copied.empty())
            violation(
                QStringLiteral("unnamed"),
                QStringLiteral("the start again's connect met the held-back answer in its identification and "
                               "said nothing"));
        for (const auto &[id, copy] : m_copied)
            judgeNotKnownOnPages(id, copy, QStringLiteral("after the start again's connect"), violation);
        judgeWorkingCopy(violation);
    }
    // The write after the answer came sends no value it disproved.
    void judgeNotWritten(const Ledger &ledger, const QString &where, const Violation &violation)
    {
        if (!m_reached)
            return;
        for (const Ledger::Value &v : ledger.values) {
            if (!v.write)
                continue;
            const auto copied = m_copied.find(v.addressId);
            if (copied != m_copied.end() && !setWhateverAnswered(v.addressId) &&
                Ledger::normalised(v.value) == Ledger::normalised(copied->second))
                violation(
                    QStringLiteral("written"),
                    QStringLiteral("the write sent %1 = %2, which the held-back answer disproved before %3")
                        .arg(v.addressId, shown(v.value), where));
        }
    }
    // A page that holds a value the answer disproved does not show it as known and black.
    void judgeNotKnownOnPages(const QString &id, const QString &copy, const QString &when,
                              const Violation &violation) const
    {
        for (AreaPage *page : openPages())
            for (const ParamDefinition &p : page->definition().params) {
                if (p.addressId != id || setWhateverAnswered(page, p))
                    continue;
                const QVariant value = page->values().value(p.column);
                const PageState state = capturePage(page);
                if (isNull(value) || !page->knows(p.column) || state.red.value(p.column) ||
                    Ledger::normalised(value.toString()) != Ledger::normalised(copy))
                    continue;
                violation(QStringLiteral("kept"),
                          QStringLiteral("%1: %2 column %3 (%4) shows %5 known, which the held-back answer "
                                         "disproved")
                              .arg(when, page->objectName())
                              .arg(p.column)
                              .arg(id, shown(value)));
            }
    }
    // The working copy holds none of the values the answer disproved.
    void judgeWorkingCopy(const Violation &violation) const
    {
        for (AreaPage *page : openPages()) {
            if (page->definition().areaTable.isEmpty())
                continue;
            const auto row =
                storedRow(page->definition().areaTable, RowWorkingCopy, SqlDateFormat(RowSpecialDate()));
            if (!row)
                continue;
            for (const ParamDefinition &p : page->definition().params) {
                const auto copied = m_copied.find(p.addressId);
                if (copied == m_copied.end() || setWhateverAnswered(page, p) ||
                    isNull(row->value(p.column)) ||
                    Ledger::normalised(row->value(p.column).toString()) != Ledger::normalised(copied->second))
                    continue;
                violation(QStringLiteral("kept"),
                          QStringLiteral(
                              "the working copy keeps %1 = %2 (%3 column %4), which the held-back answer "
                              "disproved")
                              .arg(p.addressId, shown(row->value(p.column)), page->objectName())
                              .arg(p.column));
            }
        }
    }
    static QString allProtocols()
    {
        QString text;
        for (AreaPage *page : openPages())
            text += page->protocolText();
        return text;
    }

    // ---- the replica
    void importFromReplica(SearchProgram &program)
    {
        setDuplicateAsker([](QWidget *) { state().gbytDupChoice = DupOverwriteAll; });
        actOnNextDialog([](QWidget *dialog) {
            if (auto *all = dialog->findChild<QPushButton *>(QStringLiteral("cmdAllKon")))
                QTest::mouseClick(all, Qt::LeftButton);
            if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("OKButton")))
                QTest::mouseClick(ok, Qt::LeftButton);
        });
        if (auto *item = program.window->findChild<QAction *>(QStringLiteral("mnuReplikatKonImport")))
            item->trigger();
        program.settle();
        setDuplicateAsker({});
    }
    void judgeReplica(SearchProgram &program, const Ledger &ledger, const QStringList &forms,
                      const Violation &violation)
    {
        ActionAround::Stores stores;
        stores.saved = true;
        stores.replica = m_replica;
        m_stores.judgeStores(program, ledger, forms, violation, QStringLiteral("the replica"), stores);
        if (!m_reached)
            return;
        for (const auto &[id, copy] : m_copied)
            judgeNotKnownOnPages(id, copy, QStringLiteral("after the import from the replica and its load"),
                                 violation);
    }

    // ---- the board
    void judgeBoard(const Plan &plan, const Violation &violation) const
    {
        QStringList saved = ActionAround::savedKonfigIds();
        for (const QString &k : m_konfigsBefore)
            saved.removeAll(k);
        for (const QString &konfigId : saved) {
            const QString board =
                state()
                    .gconDB
                    .scalar(QStringLiteral("SELECT Platinen_ID FROM tblKonfigurationen WHERE Konfig_ID = ?"),
                            konfigId)
                    .toString();
            if (board != plan.boardNumber && board != QLatin1String("000000") && !board.isEmpty())
                violation(
                    QStringLiteral("board"),
                    QStringLiteral("the read-all's automatic save stores the board %1, the indicator's is %2 "
                                   "(another answer stood in the board query's place)")
                        .arg(shown(board), shown(plan.boardNumber)));
        }
    }

    // ---- a memory cleared on a withdrawn read's word
    void judgeClearedOnAWithdrawnRead(SearchProgram &program, const Ledger &ledger,
                                      const std::map<QString, QString> &heldAtRead,
                                      const Violation &violation)
    {
        AreaPage *page = program.page();
        if (!page || !m_reached)
            return;
        m_lostMemories.clear();
        // The way did not play where no read the page's image came from was withdrawn (the read before
        // the write never ran, or its answer was its own): the write went out from what the page knew.
        // That read is one of the page's memories an earlier step took (the step's own values do not
        // hold it); a read the write itself asks withdrawn (a clear's count, another memory the write
        // consults) is none.
        if (std::none_of(ledger.timeline.begin(), ledger.timeline.end(), [&](const Ledger::Event &e) {
                return e.kind == Ledger::Event::Withdrawn && isTextMemory(e.text) &&
                       page->definition().paramForAddress(e.text) &&
                       ledger.values.value(e.serial).addressId.isEmpty();
            }))
            return;
        const QString withdrawn = clearedMemory(m_way, program.plan().form);
        const PageState now = capturePage(page);
        for (const ParamDefinition &p : page->definition().params) {
            if (!isTextMemory(p.addressId) || !program.sim->parameterIds().contains(p.addressId))
                continue;
            const auto was = heldAtRead.find(p.addressId);
            if (was == heldAtRead.end())
                continue;
            const int digits = countDigitsOf(p.addressId);
            const QStringList had = sortedPlainEntries(was->second, digits);
            const QStringList has = sortedPlainEntries(program.sim->value(p.addressId), digits);
            const QVariant value = now.values.value(p.column);
            const bool unknown = isNull(value) || !now.known.value(p.column) || now.red.value(p.column);
            // The write's read-back came after the answer and was proven: the page holds what the
            // indicator holds now, not the disproved read's word.
            const auto image = memoryOfImage(value);
            const bool readAgain =
                ledger.lastReadStands(p.addressId) && image && sortedPlainEntries(*image, digits) == has;
            if (had != has) {
                if (!readAgain)
                    m_lostMemories << p.column;
                // The memory that may have lost entries is named: in the step's message, or the memory's
                // failure.
                const QStringList said = program.messages.messages.mid(m_messagesAt);
                const bool named = ledger.failed.contains(p.addressId) ||
                                   ledger.failed.contains(clearOf(p.addressId)) ||
                                   ledger.otherValueNamed(p.addressId) || !said.isEmpty();
                if (!named)
                    violation(
                        QStringLiteral("unnamed"),
                        QStringLiteral(
                            "%1 column %2 (%3): the write from a read another answer withdrew left "
                            "the indicator holding %4 where it held %5, and no message says so")
                            .arg(page->objectName())
                            .arg(p.column)
                            .arg(p.addressId, shown(program.sim->value(p.addressId)), shown(was->second)));
            }
            // The memory whose read the answer withdrew: unknown on the page (or marked), or what the
            // indicator holds now as a proven read after the answer found it; never the disproved read's
            // word as known, nor what a clear on that word left.
            if (p.addressId == withdrawn && (unknown || readAgain))
                judgedMemories[page->objectName()].insert(p.column);
            if (p.addressId != withdrawn || unknown || readAgain ||
                (had == has && image && sortedPlainEntries(*image, digits) == has))
                continue;
            violation(
                QStringLiteral("kept"),
                QStringLiteral("%1 column %2 (%3) shows %4 known and black after a write from a read another "
                               "answer withdrew; the indicator held %5 and holds %6")
                    .arg(page->objectName())
                    .arg(p.column)
                    .arg(p.addressId, shown(value), shown(was->second),
                         shown(program.sim->value(p.addressId))));
        }
    }
    // The memory whose read the way's answer withdrew: the one read "none" by another frame's answer, or
    // the print texts' footer the header's copied answer stood in for.
    static QString clearedMemory(const FailureWay &way, const QString &form)
    {
        if (form == QLatin1String("frmVariablen"))
            return QStringLiteral("45");
        if (form == QLatin1String("frmMakros"))
            return QStringLiteral("48");
        return way.formDraw % 2 == 0 || way.formDraw % 4 != 1 ? QStringLiteral("43") : QStringLiteral("41");
    }
    void judgeSavedAfterAWithdrawnClear(SearchProgram &program, const Violation &violation) const
    {
        AreaPage *page = program.page();
        if (!page || m_lostMemories.isEmpty() || page->definition().areaTable.isEmpty())
            return;
        const QString table = page->definition().areaTable;
        const auto row = storedRow(table, state().gstrFabrikNr, SqlDateFormat(state().gstrKonfigDatum));
        if (!row)
            return;
        const QString konfigId =
            KonfigId(state().gintIndicatorID, state().gstrFabrikNr, parseDateText(state().gstrKonfigDatum));
        const QStringList marks = unprovenColumns(state().gconDB, konfigId, table);
        const std::vector<db::ColumnInfo> columns = state().gconDB.columns(table);
        for (int c : m_lostMemories) {
            if (isNull(row->value(c)) || (c < int(columns.size()) && marks.contains(columns[size_t(c)].name)))
                continue;
            violation(
                QStringLiteral("stored"),
                QStringLiteral("the save after a write from a withdrawn read stores %1 column %2 as %3, "
                               "unmarked")
                    .arg(table)
                    .arg(c)
                    .arg(shown(row->value(c))));
        }
    }

public:
    // The columns the user's action set (the captured AD value), by page: the undisturbed run, over
    // TCP, captures nothing.
    std::map<QString, QSet<int>> userColumns;
    // The memories a write emptied on a withdrawn read's word that the page holds as that rule has it
    // (unknown, marked, or read again after the answer), by page: what the undisturbed run holds is no
    // measure for them while they stay so.
    std::map<QString, QSet<int>> judgedMemories;

private:
    FailureWay m_way;
    Line m_line = Line::Tcp;
    bool m_disturbed = false;
    std::unique_ptr<LockHolder> m_lock;
    QPointer<QTimer> m_dialogWatch;
    QStringList m_konfigsBefore;
    qsizetype m_framesAt = 0;
    qsizetype m_messagesAt = 0;
    qsizetype m_protocolsAt = 0;
    qsizetype m_messagesAtConnect = 0;
    std::map<QString, QString> m_copied; // the read's values the copy gave, by parameter
    bool m_answerJudged = false;
    bool m_startAnswered = false; // the read took the start character's answer
    bool m_blocksRead = false;    // the read took the command blocks' answer
    bool m_reached = false;       // the held-back answer came while the program had its line open
    bool m_unseen = false;        // no program could see it
    qint64 m_leftUs = 0;          // when it left the indicator (monotonic µs)
    // It came before End closed the line (the read's own identification let it go): the start again's
    // connect had nothing to meet.
    bool m_metBeforeTheConnect = false;
    HolderAct m_holders;
    ActionAround m_stores;
    QString m_replica;
    QStringList m_shown;
    std::optional<QVariant> m_captured;
    QVariant m_adBefore;
    int m_adColumn = -1;
    QList<int> m_lostMemories;
    QStringList m_endLost; // the pages' values End under the lock did not keep, ending at once
};

} // namespace sv::test
