// What one schedule of the search does, drawn from its seed: the model, the page, the step (its
// transfers and the user's actions between them), and the indicator's data (values from a small
// alphabet, text memories, the command answers, the seal).
#pragma once

#include "core/images/VariablesImage.h"
#include "tests/link/SimulatorLine.h"
#include "tests/search/SearchIndicators.h"
#include "tools/simulator/Simulator.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <random>
#include <set>
#include <vector>

namespace sv::test {

// One thing the program does in a step, as a user starts it.
enum class Op {
    Read,      // the page's READ (the identification first)
    Write,     // the page's WRITE
    ReadAll,   // the main toolbar's read-all
    WriteAll,  // the main toolbar's write-all
    Type,      // a value typed into a box of the page
    AutoQuery, // "Auto. Abfrage" clicked on the variables page
    Load,      // the page's OPEN: a stored configuration (the last one saved)
    Save,      // the main toolbar's save under a factory number
    ClickAll,  // every check box, option button and list of the page clicked, every box typed into
    ClickOne,  // one of those, drawn
    Restart,   // the program closed (the working copy kept) and started again; offline after it
};

inline const char *opName(Op op)
{
    static const char *names[] = {"read", "write", "read-all",  "write-all", "type",   "auto query",
                                  "load", "save",  "click all", "click one", "restart"};
    return names[int(op)];
}

// The user acts on the page's controls: what changes is the user's doing.
inline bool userOp(Op op)
{
    return op == Op::Type || op == Op::AutoQuery || op == Op::ClickAll || op == Op::ClickOne;
}

inline bool writes(Op op)
{
    return op == Op::Write || op == Op::WriteAll;
}

enum class StepKind {
    PageRead,
    PageWrite,
    ReadThenWrite,
    ReadAll,
    WriteAll,
    TypeBetween,
    AutoQueryBetween,
    LoadBetween,
    SaveAfterRead,
    SaveAfterReadAll,
    // The widened draw's ways, each after a read that knew the page whole or one that failed in part.
    LostRead,           // a good read, a read (or read-all) that loses the line, a write (or write-all)
    ClickAllAfterRead,  // a read with a failure aimed at it, every control clicked, a write
    ClickOneAfterRead,  // the same with one control
    ClickAfterNullLoad, // a stored configuration with Nulls loaded, every control or one clicked, a write
    SaveLoadBetween,    // a read with a failure, saved, loaded, written
    RestartBetween,     // a read with a failure, the program closed and started again, written
    // The draw of every holder's memory ways.
    MemoryWriteLost,     // a read that knew the page whole, a write that loses the line in a memory
    OutOfFormLoad,       // a stored configuration with a record out of form loaded, one control, a write
    SealedCopiesRefused, // a read with the sealed copies refused, a block typed into, a write refused
};
// The kinds the base draw chooses from; the widened draw's ways come after them.
inline constexpr int kStepKinds = 10;
inline constexpr int kWays = 6;

inline const char *stepName(StepKind kind)
{
    static const char *names[] = {"page read",
                                  "page write",
                                  "read then write",
                                  "read-all",
                                  "write-all",
                                  "read, type into a box, write",
                                  "read, Auto. Abfrage, write",
                                  "load a stored configuration, write",
                                  "read, save",
                                  "read-all, save",
                                  "read, read losing the line, write",
                                  "read with a failure, click every control, write",
                                  "read with a failure, click one control, write",
                                  "load a configuration with Nulls, click, write",
                                  "read with a failure, save, load, write",
                                  "read with a failure, restart, write",
                                  "read, write losing the line in a memory's write",
                                  "load a configuration with a record out of form, click, write",
                                  "read with the sealed copies refused, type into the block, write"};
    return names[int(kind)];
}

inline std::vector<Op> opsOf(StepKind kind)
{
    switch (kind) {
    case StepKind::PageRead:
        return {Op::Read};
    case StepKind::PageWrite:
        return {Op::Write};
    case StepKind::ReadThenWrite:
        return {Op::Read, Op::Write};
    case StepKind::ReadAll:
        return {Op::ReadAll};
    case StepKind::WriteAll:
        return {Op::WriteAll};
    case StepKind::TypeBetween:
        return {Op::Read, Op::Type, Op::Write};
    case StepKind::AutoQueryBetween:
        return {Op::Read, Op::AutoQuery, Op::Write};
    case StepKind::LoadBetween:
        return {Op::Load, Op::Write};
    case StepKind::SaveAfterRead:
        return {Op::Read, Op::Save};
    case StepKind::SaveAfterReadAll:
        return {Op::ReadAll, Op::Save};
    case StepKind::LostRead:
        return {Op::Read, Op::Read, Op::Write};
    case StepKind::ClickAllAfterRead:
        return {Op::Read, Op::ClickAll, Op::Write};
    case StepKind::ClickOneAfterRead:
        return {Op::Read, Op::ClickOne, Op::Write};
    case StepKind::ClickAfterNullLoad:
        return {Op::Load, Op::ClickOne, Op::Write};
    case StepKind::SaveLoadBetween:
        return {Op::Read, Op::Save, Op::Load, Op::Write};
    case StepKind::RestartBetween:
        return {Op::Read, Op::Restart, Op::Write};
    case StepKind::MemoryWriteLost:
        return {Op::Read, Op::Write};
    case StepKind::OutOfFormLoad:
        return {Op::Load, Op::ClickOne, Op::Write};
    case StepKind::SealedCopiesRefused:
        return {Op::Read, Op::ClickOne, Op::Write};
    }
    return {};
}

// What the user does around an answer the indicator held back past its transfer's proof: between
// the read and the answer's arrival, or after it.
enum class Around {
    Save,      // the main toolbar's save
    Export,    // the save, then every stored configuration exported to a transfer file
    Restart,   // End (the working copy kept, the line closed) and a start again, then a connect
    Language,  // a language switch and back (the working copy kept and loaded twice)
    Model,     // a disconnect, a switch to another model and back, a connect
    Reconnect, // a disconnect and a connect
};
inline constexpr int kArounds = 6;

inline const char *aroundName(Around way)
{
    static const char *names[] = {"save",
                                  "export",
                                  "End and a start again",
                                  "language switch and back",
                                  "model switch and back",
                                  "disconnect and connect"};
    return names[int(way)];
}

// The ways that close the line: an answer that comes once it is closed reaches no program.
inline bool closesLine(Around way)
{
    return way == Around::Restart || way == Around::Model || way == Around::Reconnect;
}

struct AroundHeldBack {
    Around way = Around::Save;
    bool beforeTheAnswer = true; // the user acts as soon as the read has ended
    size_t step = 0;             // the read whose answer is held back
    quint64 frameDraw = 0;       // which of the page's reads answers twice, the next one held back
    QString describe() const
    {
        return QStringLiteral("%1 %2 the answer held back in step %3")
            .arg(QLatin1String(aroundName(way)),
                 beforeTheAnswer ? QStringLiteral("before") : QStringLiteral("after"))
            .arg(step + 1);
    }
};

// What makes a holder of something the held-back answer's withdrawal has to reach (the draw of every
// holder): a page loaded from a configuration saved before the answer, a store another program has
// locked while the answer comes, the closing waits of End, a disconnect or a model switch (the answer
// inside B50's wait or past every wait), the AD capture's stream, a dialog open across the answer.
// Besides them, the memory ways of the same draw.
enum class Holder {
    SaveThenOpen,        // saved, then the page's OPEN of it, before the answer
    SaveThenLoad,        // saved, then the main toolbar's load of it, before the answer
    LockedEnd,           // saved; the database locked; the answer; End, a start again; the lock gone; OPEN
    LockedSave,          // the same with a save under the lock
    LockedLoad,          // the same with the main toolbar's load under the lock
    EndInWait,           // End and a start again, the answer inside B50's wait
    EndPastWait,         // the same, the answer past every wait, before the next connect
    DisconnectInWait,    // a disconnect and a connect, the answer inside B50's wait
    DisconnectPastWait,  // the same, the answer past the wait, before the connect
    ModelInWait,         // a disconnect, a model switch and back, a connect; the answer inside B50's wait
    ModelPastWait,       // the same, the answer past the wait
    ADCapture,           // the calibration page's AD capture, the answer held into its stream (serial)
    SaveDialog,          // the save dialog open while the answer comes
    AutoSaveDialog,      // read-all's automatic save: the board's answer comes while its dialog is open
    MemoryWriteLost,     // the line lost at one frame of a memory's write
    OutOfFormLoad,       // a stored configuration whose memory holds a record out of form, loaded
    SealedCopiesRefused, // the sealed copies' read refused, a sealed block's change refused
};
inline constexpr int kHolders = 17;

inline const char *holderName(Holder way)
{
    static const char *names[] = {"save, then the page's OPEN",
                                  "save, then the main toolbar's load",
                                  "save, the database locked, End and a start again",
                                  "save, the database locked, a save",
                                  "save, the database locked, the main toolbar's load",
                                  "End, the answer inside B50's wait",
                                  "End, the answer past every wait",
                                  "a disconnect, the answer inside B50's wait",
                                  "a disconnect, the answer past its wait",
                                  "a model switch, the answer inside B50's wait",
                                  "a model switch, the answer past its wait",
                                  "the AD capture, the answer held into its stream",
                                  "the save dialog open across the answer",
                                  "read-all's automatic save dialog open across the board's answer",
                                  "the line lost in a memory's write",
                                  "a record out of form in a stored memory",
                                  "the sealed copies' read refused, the block's change refused"};
    return names[int(way)];
}

// The ways whose answer the schedule holds behind a copy in a page's read.
inline bool holdsInARead(Holder way)
{
    return int(way) <= int(Holder::SaveDialog);
}
// The ways that end the program and start it again (the pages built anew from the working copy).
inline bool startsAgain(Holder way)
{
    return way == Holder::LockedEnd || way == Holder::EndInWait || way == Holder::EndPastWait;
}
// The ways that close the line.
inline bool closesLine(Holder way)
{
    return startsAgain(way) ||
           (int(way) >= int(Holder::DisconnectInWait) && int(way) <= int(Holder::ModelPastWait));
}
inline bool pastTheWait(Holder way)
{
    return way == Holder::EndPastWait || way == Holder::DisconnectPastWait || way == Holder::ModelPastWait;
}
inline bool locked(Holder way)
{
    return way == Holder::LockedEnd || way == Holder::LockedSave || way == Holder::LockedLoad;
}

struct HolderWay {
    Holder way = Holder::SaveThenOpen;
    size_t step = 0;       // the step the way follows (the read whose answer is held back)
    quint64 frameDraw = 0; // which of the page's reads answers twice, the next one held back
    int timeDraw = 0;      // where in or past B50's wait the answer comes; when in the AD stream
    int lossAt = 0;        // the frame of a memory's write the line is lost at
    quint64 formDraw = 0;  // the memory page, the record out of form
    QString describe() const
    {
        return QStringLiteral("%1 after step %2").arg(QLatin1String(holderName(way))).arg(step + 1);
    }
};

// What the AD stream sends when its windows hold command texts and answers beside the values (the draw
// of failures): a command's answer in a window of its own, an answer glued to a value before or
// behind it, an answer split over two windows, a refusal or an acknowledgement in front of a value.
inline QStringList answersInTheStream(int draw)
{
    static const QList<QStringList> streams = {
        {"500001;", "1<KB>", "500008;", "500015;"},   {"500001;", "500008;1<K", "B>500015;"},
        {"500001;<KL0003123>", "500008;", "500015;"}, {"5000", "01;<KS>", "500008;"},
        {"500001;", "<KS?>500008;", "500015;"},       {"500001;", "000815<KB>500008;", "500015;"},
    };
    return streams.at(draw % streams.size());
}

// What the program could not do or could not read, met on the way (the draw of failures): another
// program's lock of the database over one step, answers inside the AD capture's stream, memory entries
// of the indicator's own form the page may not show, the closed seal's block write failing at one
// piece, a start character that is no number; and the late answer's reach where the program closes
// or switches, starts again, replicates, doubts a known answer or cleared a memory on a withdrawn
// read's word.
enum class Failure {
    Locked,                  // another program holds the database locked over one step
    ADAnswers,               // the AD capture's windows hold command texts and answers (serial line)
    NamelessBlocks,          // the indicator holds a block without a name or without content; read, write
    SealedPiece,             // seal closed: one piece of the block write refused or left unanswered
    StartNoNumber,           // the data line's start character answered with no number; read, write
    WriteThenLeave,          // read, write at once, then a disconnect, End or a switch, the answer around it
    AnswerInConnect,         // End and a start again; the held-back answer inside the next identification
    Replica,                 // replication on: saved into the replica, the answer, an import from it
    BoardFromAnother,        // read-all: another answer in the board query's place, its own never coming
    ClearedOnAWithdrawnRead, // a memory read "none" by another's answer (or a copy), then written
};
inline constexpr int kFailures = 10;

inline const char *failureName(Failure way)
{
    static const char *names[] = {"another program's lock over a step",
                                  "the AD capture with answers in its windows",
                                  "a command block without a name or without content",
                                  "the closed seal's block write failing at one piece",
                                  "the start character answered with no number",
                                  "a write at once after the read, then leaving",
                                  "the held-back answer inside the start again's identification",
                                  "saved into the replica, then imported from it",
                                  "another answer in the board query's place in a read-all",
                                  "a memory written after a read another answer withdrew"};
    return names[int(way)];
}

// Where the lock stands: over a transfer of the schedule, or over one of the line's own steps that
// the way runs after the schedule's read.
enum class LockedAt { Connect, Read, Write, ReadAll, WriteAll, Action, End, Disconnect };
inline constexpr int kLockedAts = 8;

inline const char *lockedAtName(LockedAt at)
{
    static const char *names[] = {"the connect",   "a read",          "a write", "the read-all",
                                  "the write-all", "a device action", "End",     "a disconnect"};
    return names[int(at)];
}

// How the user leaves the line after a write at once behind the read.
enum class Leave { Disconnect, End, Language, Model };

inline const char *leaveName(Leave leave)
{
    static const char *names[] = {"a disconnect", "End and a start again", "a language switch and back",
                                  "a model switch and back"};
    return names[int(leave)];
}

struct FailureWay {
    Failure way = Failure::Locked;
    size_t step = 0; // the step the way is armed at (its read, or the step under the lock)
    LockedAt lockedAt = LockedAt::Read;
    bool exclusive = false; // the other program's lock is the exclusive one, else the write lock
    Leave leave = Leave::Disconnect;
    bool insideTheWait = true; // the held-back answer inside B50's wait (else past it, or after the switch)
    int pieceAt = 0;           // the piece of the sealed write that fails (declaration, value, ...)
    bool silence = false;      // that piece goes unanswered (else refused)
    int formDraw = 0;          // which form of the entries, the start, the stream, the memory
    int timeDraw = 0;          // where in or past B50's wait the answer comes
    quint64 frameDraw = 0;     // which of the page's reads answers twice, the next one held back
    QString describe() const
    {
        QString what = QLatin1String(failureName(way));
        if (way == Failure::Locked)
            what += QStringLiteral(" (%1, the %2 lock)")
                        .arg(QLatin1String(lockedAtName(lockedAt)),
                             exclusive ? QStringLiteral("exclusive") : QStringLiteral("write"));
        if (way == Failure::WriteThenLeave)
            what += QStringLiteral(" (%1, the answer %2)")
                        .arg(QLatin1String(leaveName(leave)),
                             insideTheWait ? QStringLiteral("inside B50's wait")
                                           : QStringLiteral("past the wait or after the switch"));
        if (way == Failure::SealedPiece)
            what += QStringLiteral(" (piece %1 %2)")
                        .arg(pieceAt + 1)
                        .arg(silence ? QStringLiteral("unanswered") : QStringLiteral("refused"));
        return QStringLiteral("%1 at step %2").arg(what).arg(step + 1);
    }
};

// The memory pages of every model that has them.
inline const QStringList &memoryPages()
{
    static const QStringList pages = {QStringLiteral("frmVariablen"), QStringLiteral("frmMakros"),
                                      QStringLiteral("frmKopfFusstexte")};
    return pages;
}

// Text memory images as the indicator keeps them.
inline QString commandBlock(const QString &name, const QString &content, bool sealed = false)
{
    return memoryEntry((sealed ? QStringLiteral("1") : QStringLiteral("0")) +
                       name.leftJustified(6, QChar(0)) + content);
}
inline QString variableRecord(int number, const QString &name)
{
    return images::buildRecord(number, {name, QStringLiteral("Artikel"), QStringLiteral("\\013\\010"),
                                        QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1"),
                                        QString(), QStringLiteral("1"), QStringLiteral("6"),
                                        QStringLiteral("2"), QString(), QStringLiteral("6"),
                                        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
}

// The text memories' contents a schedule draws from: empty, one or two entries, and (for the pool
// the models share) one that leaves the memory nearly full, so that the budget has to decide.
struct MemoryChoices {
    static QStringList headers()
    {
        return {QStringLiteral("00"), QStringLiteral("01") + memoryEntry(QStringLiteral("103Kopf")),
                QStringLiteral("02") + memoryEntry(QStringLiteral("1027")) +
                    memoryEntry(QStringLiteral("103Kopf"))};
    }
    static QStringList footers()
    {
        return {QStringLiteral("00"), QStringLiteral("01") + memoryEntry(QStringLiteral("101Fuss")),
                QStringLiteral("01") + memoryEntry(QStringLiteral("101") + QString(2900, QLatin1Char('F')))};
    }
    static QStringList variables()
    {
        return {QStringLiteral("000"), QStringLiteral("001") + variableRecord(1, QStringLiteral("Art.1")),
                QStringLiteral("002") + variableRecord(1, QStringLiteral("Art.1")) +
                    variableRecord(2, QStringLiteral("Kunde"))};
    }
    static QStringList blocks(bool sealed)
    {
        return {QStringLiteral("00"),
                QStringLiteral("01") + commandBlock(QStringLiteral("12"), QStringLiteral("A B")),
                QStringLiteral("02") + commandBlock(QStringLiteral("12"), QStringLiteral("A B"), sealed) +
                    commandBlock(QStringLiteral("7"), QStringLiteral("C"))};
    }
};

struct Plan {
    quint64 seed = 0;
    int model = 2;
    QString form; // the page; empty until the program shows which pages the model has
    int pageDraw = 0;
    StepKind step = StepKind::ReadThenWrite;
    std::vector<Op> ops;
    QString factoryNumber = QStringLiteral("123456");
    QString boardNumber = QStringLiteral("000815");
    bool sealClosed = false;
    int sealDraw = 100;
    quint64 smallValuesSeed = 0;
    QHash<QString, QString> memories;    // by parameter: 41, 43, 45, 48
    QHash<QString, QString> commandData; // B47, B48, B49, B55
    // The first search's schedules: values the template's, the connect undisturbed, and before a
    // write every value the indicator holds changed by a "7" behind it.
    bool firstSearch = false;
    bool quietConnect = false;
    // The widened draw: a share of the schedules takes one of its ways instead of the step drawn.
    bool widened = false;
    // A fault aimed at one read of the step aimStep: the frame is drawn (aimDraw) from the page's
    // reads once the page is known, its text memories' reads in half of the draws.
    std::optional<Aim> aim;
    size_t aimStep = 0;
    quint64 aimDraw = 0;
    // Steps against an undisturbed indicator: the read that knew the page whole before the one that
    // loses the line.
    std::set<size_t> quietSteps;
    // The stored configuration the load brings holds Null in some of the page's columns (drawn
    // from nullsDraw), as a save after a failed read leaves them.
    bool storedNulls = false;
    quint64 nullsDraw = 0;
    // A copy and an answer held back behind it aimed at one read, and the user's action around it.
    std::optional<AroundHeldBack> around;
    // The draw of every holder: the way, and what it sets up. keepLine: a connect after a disconnect
    // or a start again opens the same serial line (the bytes still on it come to the connect).
    bool holdersDraw = false;
    std::optional<HolderWay> holder;
    bool keepLine = false;
    QString aimFrame;             // the aimed fault's frame when the way names it
    QString wantedControl;        // the control a step of one click acts on, when the way names it
    QStringList refusedBlocks;    // command blocks whose writes the indicator refuses
    QStringList adStream;         // what the AD stream sends (both runs capture the same value)
    bool storedOutOfForm = false; // the stored configuration's memories hold a record out of form
    // The draw of failures: the way, and what it sets up. keepMemories: the indicator's text memories
    // stay as the read found them up to the write (a write with no edit writes back what was read).
    bool failuresDraw = false;
    std::optional<FailureWay> failure;
    bool keepMemories = false;

    // Draws a schedule of the whole program's search. The schedules kept from the search before the
    // widened draw (widened false) draw exactly what they drew then.
    static Plan draw(quint64 seed, bool widened)
    {
        std::mt19937_64 rng(seed ^ 0x5DEECE66Dull);
        auto pick = [&](int n) { return n <= 1 ? 0 : int(rng() % quint64(n)); };
        Plan p;
        p.seed = seed;
        p.model = 1 + pick(4);
        p.pageDraw = pick(1000);
        // The all-area steps are the long ones: drawn less often.
        static const int weights[kStepKinds] = {14, 12, 16, 4, 3, 14, 8, 9, 12, 3};
        int roll = pick(95);
        int kind = 0;
        while (kind < kStepKinds - 1 && roll >= weights[kind])
            roll -= weights[kind++];
        p.step = StepKind(kind);
        p.ops = opsOf(p.step);
        // Factory and board numbers that answers of parameters and commands equal: the known answers
        // of the identification are among the indicator's ordinary answers.
        static const char *factories[] = {"777", "7", "12", "123456"};
        p.factoryNumber = QLatin1String(factories[pick(4)]);
        static const char *boards[] = {"1", "000815", "0"};
        p.boardNumber = QLatin1String(boards[pick(3)]);
        p.sealDraw = pick(100);
        p.smallValuesSeed = seed + 1;
        const QStringList headers = MemoryChoices::headers(), footers = MemoryChoices::footers(),
                          variables = MemoryChoices::variables();
        p.memories.insert(QStringLiteral("41"), headers.at(pick(int(headers.size()))));
        p.memories.insert(QStringLiteral("43"), footers.at(pick(int(footers.size()))));
        p.memories.insert(QStringLiteral("45"), variables.at(pick(int(variables.size()))));
        p.memories.insert(QStringLiteral("48"),
                          QString::number(pick(3))); // the block choice, once the seal is known
        // The clock stands still, so that both runs of a schedule read the same minute.
        p.commandData.insert(QStringLiteral("B48"), QStringLiteral("12.12.2026"));
        p.commandData.insert(QStringLiteral("B49"), QStringLiteral("10:30"));
        if (pick(2) == 0)
            p.commandData.insert(QStringLiteral("B47"), QStringLiteral("1"));
        // Scripts whose answer equals a known answer (the firmware's, the board's) or a card's.
        static const char *scripts[] = {"SKRIPT 1", "V1.01.23", "1", "7"};
        p.commandData.insert(QStringLiteral("B55"), QLatin1String(scripts[pick(4)]));
        if (widened)
            p.drawWay(seed);
        return p;
    }

    // The widened draw's way, from a stream of its own: four schedules in ten take one.
    void drawWay(quint64 seed)
    {
        widened = true;
        std::mt19937_64 rng(seed * 0xD6E8FEB86659FD93ull + 3);
        auto pick = [&](int n) { return n <= 1 ? 0 : int(rng() % quint64(n)); };
        if (pick(100) >= 40)
            return;
        static const int weights[kWays] = {30, 15, 15, 12, 14, 14};
        int roll = pick(100);
        int way = 0;
        while (way < kWays - 1 && roll >= weights[way])
            roll -= weights[way++];
        step = StepKind(kStepKinds + way);
        ops = opsOf(step);
        aimDraw = rng();
        nullsDraw = rng();
        // The failure that leaves something unknown before the user's action, the save or the restart.
        static const Aim failures[] = {Aim::Refused, Aim::Withdrawn, Aim::LineLost, Aim::Unparsable};
        switch (step) {
        case StepKind::LostRead: {
            // The first read knows the page whole, the indicator's entries in every text memory; the
            // line is lost in the second, then a write. The all-area steps are the long ones: drawn
            // less often.
            const QStringList headers = MemoryChoices::headers(), footers = MemoryChoices::footers(),
                              variables = MemoryChoices::variables();
            memories.insert(QStringLiteral("41"), headers.at(1 + pick(int(headers.size()) - 1)));
            memories.insert(QStringLiteral("43"), footers.at(1 + pick(int(footers.size()) - 1)));
            memories.insert(QStringLiteral("45"), variables.at(1 + pick(int(variables.size()) - 1)));
            memories.insert(QStringLiteral("48"), QString::number(1 + pick(2)));
            quietSteps = {0};
            aim = Aim::LineLost;
            aimStep = 1;
            if (pick(6) == 0)
                ops[1] = Op::ReadAll;
            if (pick(6) == 0)
                ops[2] = Op::WriteAll;
            break;
        }
        case StepKind::ClickAfterNullLoad:
            storedNulls = true;
            if (pick(2) == 0)
                ops[1] = Op::ClickAll;
            break;
        default:
            aim = failures[pick(4)];
            aimStep = 0;
            break;
        }
    }

    // The user's action around a held-back answer, from a stream of its own: four in ten of the
    // schedules with a read that the line is not drawn to be lost in (nor run undisturbed) take one,
    // and their indicators send copies.
    void drawAround(quint64 seed)
    {
        std::mt19937_64 rng(seed * 0xA24BAED4963EE407ull + 53);
        auto pick = [&](int n) { return n <= 1 ? 0 : int(rng() % quint64(n)); };
        if (pick(100) >= 40)
            return;
        for (size_t i = 0; i < ops.size(); ++i) {
            if (ops[i] != Op::Read || quietSteps.count(i) || (aim == Aim::LineLost && aimStep == i))
                continue;
            AroundHeldBack a;
            a.step = i;
            a.way = Around(pick(kArounds));
            a.beforeTheAnswer = pick(2) == 0;
            a.frameDraw = rng();
            around = a;
            return;
        }
    }

    // The way of the draw of every holder, from a stream of its own: nearly half of the schedules take
    // one (in place of a way around a held-back answer), and the indicators of those that hold an
    // answer back send copies.
    void drawHolders(quint64 seed)
    {
        holdersDraw = true;
        keepLine = true;
        std::mt19937_64 rng(seed * 0xE7037ED1A0B428DBull + 83);
        auto pick = [&](int n) { return n <= 1 ? 0 : int(rng() % quint64(n)); };
        if (pick(100) >= 45)
            return;
        static const int weights[kHolders] = {7, 6, 6, 5, 5, 6, 6, 5, 5, 5, 5, 7, 7, 6, 8, 6, 5};
        int roll = pick(100);
        int way = 0;
        while (way < kHolders - 1 && roll >= weights[way])
            roll -= weights[way++];
        HolderWay h;
        h.way = Holder(way);
        h.frameDraw = rng();
        h.timeDraw = pick(1000);
        h.lossAt = pick(9);
        h.formDraw = rng();
        around.reset();
        switch (h.way) {
        case Holder::MemoryWriteLost: {
            step = StepKind::MemoryWriteLost;
            ops = opsOf(step);
            // The read knows the page whole, the indicator's entries in every memory.
            const QStringList headers = MemoryChoices::headers(), footers = MemoryChoices::footers(),
                              variables = MemoryChoices::variables();
            memories.insert(QStringLiteral("41"), headers.at(1 + pick(int(headers.size()) - 1)));
            memories.insert(QStringLiteral("43"), footers.at(1 + pick(int(footers.size()) - 1)));
            memories.insert(QStringLiteral("45"), variables.at(1 + pick(int(variables.size()) - 1)));
            memories.insert(QStringLiteral("48"), QString::number(1 + pick(2)));
            quietSteps = {0};
            aim.reset();
            storedNulls = false;
            h.step = 1;
            break;
        }
        case Holder::OutOfFormLoad:
            step = StepKind::OutOfFormLoad;
            ops = opsOf(step);
            quietSteps.clear();
            aim.reset();
            storedNulls = false;
            storedOutOfForm = true;
            nullsDraw = h.formDraw;
            h.step = 0;
            break;
        case Holder::SealedCopiesRefused:
            step = StepKind::SealedCopiesRefused;
            ops = opsOf(step);
            quietSteps.clear();
            storedNulls = false;
            aim = Aim::Refused;
            aimStep = 0;
            aimFrame = QStringLiteral("<KL0113>");
            wantedControl = QStringLiteral("txtMakroDaten");
            refusedBlocks = {QStringLiteral("12")};
            // Quintor keeps no copies the page reads.
            if (model == 3)
                model = 1 + pick(2);
            memories.insert(QStringLiteral("48"),
                            QStringLiteral("01") +
                                commandBlock(QStringLiteral("12"), QStringLiteral("A B"), true));
            memories.insert(QStringLiteral("113"),
                            QStringLiteral("01") + memoryEntry(QStringLiteral("12") + QString(4, QChar(0)) +
                                                               QStringLiteral("A B")));
            h.step = 0;
            break;
        case Holder::AutoSaveDialog:
            step = StepKind::ReadAll;
            ops = opsOf(step);
            quietSteps.clear();
            aim.reset();
            storedNulls = false;
            h.step = 0;
            break;
        default: {
            // A read the answer is held back in: the first that is neither undisturbed nor drawn to
            // lose the line; a schedule without one reads and writes.
            bool found = false;
            for (size_t i = 0; i < ops.size() && !found; ++i)
                if (ops[i] == Op::Read && !quietSteps.count(i) && !(aim == Aim::LineLost && aimStep == i)) {
                    h.step = i;
                    found = true;
                }
            if (!found) {
                step = StepKind::ReadThenWrite;
                ops = opsOf(step);
                quietSteps.clear();
                aim.reset();
                storedNulls = false;
                h.step = 0;
            }
            if (h.way == Holder::ADCapture)
                adStream = {QStringLiteral("5000;")};
            break;
        }
        }
        holder = h;
    }

    // The way of the draw of failures, from a stream of its own: half of the schedules take one (in
    // place of a way of every holder or around a held-back answer).
    void drawFailures(quint64 seed)
    {
        failuresDraw = true;
        keepLine = true;
        std::mt19937_64 rng(seed * 0x8CB92BA72F3D8DD7ull + 97);
        auto pick = [&](int n) { return n <= 1 ? 0 : int(rng() % quint64(n)); };
        if (pick(100) >= 50)
            return;
        static const int weights[kFailures] = {26, 7, 8, 8, 8, 12, 7, 7, 6, 11};
        int roll = pick(100);
        int way = 0;
        while (way < kFailures - 1 && roll >= weights[way])
            roll -= weights[way++];
        FailureWay f;
        f.way = Failure(way);
        f.lockedAt = LockedAt(pick(kLockedAts));
        f.exclusive = pick(2) == 0;
        f.leave = Leave(pick(4));
        f.insideTheWait = pick(2) == 0;
        f.pieceAt = pick(6);
        f.silence = pick(2) == 0;
        f.formDraw = pick(1000);
        f.timeDraw = pick(1000);
        f.frameDraw = rng();
        around.reset();
        holder.reset();
        aim.reset();
        storedNulls = false;
        storedOutOfForm = false;
        quietSteps.clear();
        aimFrame.clear();
        wantedControl.clear();
        refusedBlocks.clear();
        adStream.clear();
        step = StepKind::ReadThenWrite;
        // The memories hold entries, so that what a write loses shows.
        const auto withEntries = [&] {
            const QStringList headers = MemoryChoices::headers(), footers = MemoryChoices::footers(),
                              variables = MemoryChoices::variables();
            memories.insert(QStringLiteral("41"), headers.at(1 + pick(int(headers.size()) - 1)));
            memories.insert(QStringLiteral("43"), footers.at(1));
            memories.insert(QStringLiteral("45"), variables.at(2));
            memories.insert(QStringLiteral("48"), QString::number(1 + pick(2)));
        };
        switch (f.way) {
        case Failure::Locked:
            switch (f.lockedAt) {
            case LockedAt::Write:
                f.step = 1;
                break;
            case LockedAt::ReadAll:
                step = StepKind::ReadAll;
                break;
            case LockedAt::WriteAll:
                step = StepKind::WriteAll;
                break;
            default:
                step = StepKind::PageRead;
                break;
            }
            // The indicator answers undisturbed: the frames are those of the undisturbed run, but
            // for what the lock keeps off the line.
            quietConnect = true;
            for (size_t i = 0; i < opsOf(step).size(); ++i)
                quietSteps.insert(i);
            break;
        case Failure::ADAnswers:
            step = StepKind::PageRead;
            break;
        case Failure::NamelessBlocks: {
            const QString named = commandBlock(QStringLiteral("12"), QStringLiteral("A B"));
            const QString nameless = commandBlock(QString(), QStringLiteral("C"));
            const QString empty = commandBlock(QStringLiteral("7"), QString());
            static const char *counts[] = {"02", "02", "03", "01"};
            const QStringList entries[] = {
                {named, nameless}, {named, empty}, {named, nameless, empty}, {nameless}};
            const int form = f.formDraw % 4;
            memories.insert(QStringLiteral("48"),
                            QLatin1String(counts[form]) + entries[form].join(QString()));
            keepMemories = true;
            f.step = 1;
            break;
        }
        case Failure::SealedPiece:
            // Quintor keeps no sealed blocks the page writes so; the user changes the sealed block.
            if (model == 3)
                model = 1 + pick(2);
            step = StepKind::ClickOneAfterRead;
            wantedControl = QStringLiteral("txtMakroDaten");
            memories.insert(QStringLiteral("48"),
                            QStringLiteral("03") +
                                commandBlock(QStringLiteral("12"), QStringLiteral("A B"), true) +
                                commandBlock(QStringLiteral("7"), QStringLiteral("C")) +
                                commandBlock(QStringLiteral("9"), QStringLiteral("D")));
            memories.insert(QStringLiteral("113"),
                            QStringLiteral("01") + memoryEntry(QStringLiteral("12") + QString(4, QChar(0)) +
                                                               QStringLiteral("A B")));
            keepMemories = true;
            f.step = 2;
            break;
        case Failure::StartNoNumber:
        case Failure::WriteThenLeave:
        case Failure::AnswerInConnect:
        case Failure::Replica:
            break;
        case Failure::BoardFromAnother:
            step = StepKind::ReadAll;
            break;
        case Failure::ClearedOnAWithdrawnRead:
            withEntries();
            keepMemories = true;
            break;
        }
        ops = opsOf(step);
        if (f.way == Failure::ClearedOnAWithdrawnRead)
            ops.push_back(Op::Save);
        failure = f;
    }

    // The page, once the model's pages are known; the seal is closed on the command blocks page in
    // half of the schedules, elsewhere rarely.
    void choosePage(const QStringList &forms)
    {
        // The ways of the draw of every holder that need a page of their own: the calibration page's
        // capture (another way where the model has none), a memory page.
        if (form.isEmpty() && holder) {
            QStringList own;
            for (const QString &f : memoryPages())
                if (forms.contains(f))
                    own << f;
            switch (holder->way) {
            case Holder::ADCapture:
                if (forms.contains(QStringLiteral("frmWBJustage")))
                    form = QStringLiteral("frmWBJustage");
                else
                    holder->way = Holder::SaveThenOpen;
                break;
            case Holder::SealedCopiesRefused:
                form = QStringLiteral("frmMakros");
                break;
            case Holder::MemoryWriteLost:
            case Holder::OutOfFormLoad:
                if (!own.isEmpty())
                    form = own.at(qsizetype(holder->formDraw % quint64(own.size())));
                break;
            default:
                break;
            }
        }
        // The ways of the draw of failures that need a page of their own (another way where the model
        // has none).
        if (form.isEmpty() && failure) {
            QStringList own;
            for (const QString &f : memoryPages())
                if (forms.contains(f))
                    own << f;
            // Where the model has not the page, a write at once after the read, then leaving.
            const auto instead = [&] {
                failure->way = Failure::WriteThenLeave;
                failure->step = 0;
                step = StepKind::ReadThenWrite;
                ops = opsOf(step);
                keepMemories = false;
                wantedControl.clear();
            };
            const auto ownPage = [&](const char *name) {
                if (forms.contains(QLatin1String(name)))
                    form = QLatin1String(name);
                else
                    instead();
            };
            switch (failure->way) {
            case Failure::ADAnswers:
                ownPage("frmWBJustage");
                if (failure->way == Failure::ADAnswers)
                    adStream = answersInTheStream(failure->formDraw);
                break;
            case Failure::NamelessBlocks:
            case Failure::SealedPiece:
                ownPage("frmMakros");
                break;
            case Failure::StartNoNumber:
                ownPage("frmDruckEinstellungen");
                break;
            case Failure::ClearedOnAWithdrawnRead:
                if (own.isEmpty())
                    instead();
                else
                    form = own.at(failure->formDraw % own.size());
                break;
            default:
                break;
            }
        }
        // "Auto. Abfrage" is the variables page's.
        if (form.isEmpty() && step == StepKind::AutoQueryBetween &&
            forms.contains(QStringLiteral("frmVariablen")))
            form = QStringLiteral("frmVariablen");
        if (form.isEmpty() && !forms.isEmpty())
            form = forms.at(pageDraw % forms.size());
        const bool blocksPage = form == QLatin1String("frmMakros");
        sealClosed = firstSearch ? false : sealDraw < (blocksPage ? 50 : 10);
        if (holder && holder->way == Holder::SealedCopiesRefused)
            sealClosed = true;
        if (failure && failure->way == Failure::SealedPiece)
            sealClosed = true;
        if (failure && failure->way == Failure::NamelessBlocks)
            sealClosed = false;
        if (memories.value(QStringLiteral("48")).size() == 1) {
            const QStringList blocks = MemoryChoices::blocks(sealClosed);
            memories.insert(QStringLiteral("48"), blocks.at(memories.value(QStringLiteral("48")).toInt()));
        }
        // Without the variables page (Quintor) the user types into a box instead.
        if (step == StepKind::AutoQueryBetween && form != QLatin1String("frmVariablen")) {
            step = StepKind::TypeBetween;
            ops = opsOf(step);
        }
    }

    // The indicator of this schedule, as the simulator plays it.
    void configure(sim::Config &config) const
    {
        config.model = model;
        config.factoryNumber = factoryNumber;
        config.boardNumber = boardNumber;
        config.sealClosed = sealClosed;
        config.smallValuesSeed = smallValuesSeed;
        for (auto it = commandData.cbegin(); it != commandData.cend(); ++it)
            config.commandData.insert(it.key(), it.value());
        config.refusedBlocks = refusedBlocks;
        config.adStream = adStream;
    }
    void seedMemories(sim::Simulator &sim) const
    {
        for (auto it = memories.cbegin(); it != memories.cend(); ++it)
            if (it.value().size() > 1 && sim.parameterIds().contains(it.key()))
                sim.setValue(it.key(), it.value());
    }

    QString describe() const
    {
        QStringList ops_;
        for (size_t i = 0; i < ops.size(); ++i)
            ops_ << QLatin1String(opName(ops[i])) +
                        (quietSteps.count(i) ? QStringLiteral(" undisturbed") : QString()) +
                        (aim && aimStep == i
                             ? QStringLiteral(" with a read %1").arg(QLatin1String(aimName(*aim)))
                             : QString());
        return QStringLiteral(
                   "model %1, page %2, step %3 (%4); factory number %5, board %6, seal %7, values %8%9%10")
            .arg(model)
            .arg(form.isEmpty() ? QStringLiteral("?") : form)
            .arg(QLatin1String(stepName(step)), ops_.join(QStringLiteral(", ")), factoryNumber, boardNumber,
                 sealClosed ? QStringLiteral("closed") : QStringLiteral("open"),
                 smallValuesSeed ? QStringLiteral("small alphabet") : QStringLiteral("the template's"),
                 storedNulls       ? QStringLiteral(", the stored configuration with Nulls")
                 : storedOutOfForm ? QStringLiteral(", the stored memories with a record out of form")
                                   : QString(),
                 failuresDraw  ? QStringLiteral(", the draw of failures")
                 : holdersDraw ? QStringLiteral(", the draw of every holder")
                 : widened     ? QStringLiteral(", widened draw")
                               : QString());
    }
};

} // namespace sv::test
