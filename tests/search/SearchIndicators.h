// The indicators of the random search of indicator faults: how fast each answers and the faults it
// draws for each frame it answers, from a seed (FaultDraw), or as a table row prescribes (RowIndicator).
//
// An answer the indicator owes no frame at that moment (a copy, one sent out of order, an answer in
// the middle of another) that comes while another frame's own answer is missing (dropped while busy,
// ignored) stands in for it, and nothing on the line shows the swap; and stray bytes in front of a
// command's answer read as its text, since a command's answer has no head. No program can tell
// these apart, so an indicator of the ordinary search sends copies, or leaves answers out, or sends
// one answer out of order, never two of these, and puts stray bytes in front of no command's answer.
// The unknowable mode draws them together, and its schedules are held only to ending.
//
// The widened draw adds what no line fault is: well-formed answers to a text memory's read that the
// page cannot take apart (a count that is no number, too few entries, another frame's answer; the
// draw of whole forms adds an empty or too short answer, a count of none with text behind it and more
// entries than the count), the
// clears of the text memories acknowledged with a copy, with stray bytes beside, or past their
// time-out, and a fault aimed at one read of a step (the line lost, the read refused or withdrawn,
// an answer that does not parse) that the schedule names. An indicator that sends copies may also
// hold one answer back past its transfer's proof, the copy of the answer before standing in for it;
// the schedule lets it come before the next transfer has ended (the README names the rest). The draw
// after it lets two in three of those answers come where the program looks at nothing: in the closing
// commands of a disconnect (B41's exchange, B50's wait) the schedule makes after the step, or in the
// wait of the next B0 (behind the converter script, or the identification's first frame).
//
// The draw of every holder adds, from a stream of its own: memory answers whose count is whole but
// one record is out of its form (no number, a number that is no digits, a length of zero, a head
// longer than the record, fields of other widths), a memory piece's declaration answered with the
// wrong kind (`<KS>`, `<KS?>`), a refusal behind a clear's acknowledgement, the line lost at any frame
// of a memory's write, held-back answers whose length field is one off, answers held until a moment
// the schedule chooses (a lock taken, a dialog open, the AD stream running, a closing command's wait
// or past it), and the board's answer of an identification answered with the type's.
#pragma once

#include "tests/link/SimulatorLine.h"
#include "tools/simulator/Simulator.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <utility>

namespace sv::test {

// The time-outs of a schedule, scaled down so that a schedule takes about a second or two. The
// pages' 2 s become 100 ms over TCP. The serial line looks for a value's acknowledgement only every
// 101 ms (a wait the protocol prescribes, not scaled), and the simulator in this process answers
// only between those looks: there the 2 s become 300 ms.
struct LineScale {
    double factor = 0.05;
    int timeOutMs = 100;
    static LineScale of(Line line)
    {
        const double f = line == Line::Tcp ? 0.05 : 0.15;
        return {f, int(2000 * f)};
    }
    // Milliseconds of an indicator at the TCP scale, on this line's scale.
    int ms(int atTcpScale) const { return atTcpScale * timeOutMs / 100; }
};

// A frame as a failure message shows it: control characters as {27}.
inline QString printableFrame(const QString &text)
{
    QString out;
    for (const QChar c : text)
        out += c.unicode() < 32 ? QStringLiteral("{%1}").arg(c.unicode()) : QString(c);
    return out;
}

// A fault a schedule aims at one frame of one of its steps.
enum class Aim {
    LineLost,   // the line is lost instead of the answer
    Refused,    // "<KS?>"
    Withdrawn,  // an answer whose length field is no number: what the transfer took is withdrawn
    Unparsable, // a well-formed answer the page cannot take apart (a text memory's read)
};

inline const char *aimName(Aim aim)
{
    static const char *names[] = {"the line lost at", "refused", "withdrawn at",
                                  "an answer that does not parse to"};
    return names[int(aim)];
}

// An indicator as a schedule plays it.
class Indicator {
public:
    virtual ~Indicator() = default;
    virtual int turnaround() const = 0;
    virtual bool dropBusy() const { return false; }
    virtual QList<sim::Fault> faultsFor(const QString &frame) = 0;
    // The frame came while the indicator answers undisturbed (a quiet step): no fault, but it counts
    // among the times the frame came.
    virtual void cameQuietly(const QString &frame) { Q_UNUSED(frame); }
    // How it behaves and every fault it drew so far, one a line.
    virtual QString describe() const = 0;
    // What the indicator sent in place of the frame's last answer, when it sent something else (the
    // content of a read's answer): that is what it said the parameter holds.
    virtual std::optional<QString> answeredInstead(const QString &frame) const
    {
        Q_UNUSED(frame);
        return std::nullopt;
    }
    // The next time the frame comes it meets the aimed fault (once); an empty frame disarms it.
    virtual void aimAt(const QString &frame, Aim aim)
    {
        Q_UNUSED(frame);
        Q_UNUSED(aim);
    }
    // An answer held back out of order behind a copy that stood in for it: its frame, which time
    // that frame came (1 the first), and how long after it the answer was meant to leave, or the
    // command or control byte whose frame releases it ("B41", "B50", "B0").
    struct HeldBack {
        QString frame;
        int ordinal = 0;
        int ms = 0;
        QString releasedBy;
    };
    virtual std::optional<HeldBack> heldBack() const { return std::nullopt; }
    // The next time the frame comes (an empty frame disarms it), its answer comes twice and the next
    // frame's own answer is held back behind the copy: the user's action around it is the schedule's.
    // longer: three to six time-outs instead of one to three, so that the user acts before it comes.
    virtual void holdBackAfter(const QString &frame, bool longer)
    {
        Q_UNUSED(frame);
        Q_UNUSED(longer);
    }
    // The same, the held-back answer sent only once the command or control byte `by` comes (or the
    // schedule releases "user"), ms after it.
    virtual void holdBackAfterUntil(const QString &frame, const QString &by, int ms)
    {
        Q_UNUSED(frame);
        Q_UNUSED(by);
        Q_UNUSED(ms);
    }
    // The next identification's board query answered with the type's answer, the board's own held
    // until the schedule releases "user" (false disarms it).
    virtual void holdBoardBehindTheType(bool armed) { Q_UNUSED(armed); }
    // The line lost at the k-th frame (0 the first) from a memory's first clear, delete or declaration
    // on (-1 disarms it).
    virtual void loseLineInMemoryWrite(int k) { Q_UNUSED(k); }
    // The content of the last answer to a memory read that held a record out of its form (none: the
    // last answer was not drawn so).
    virtual std::optional<QString> answeredOutOfForm(const QString &frame) const
    {
        Q_UNUSED(frame);
        return std::nullopt;
    }
    // The next time the frame comes it is answered with `text` in place of its answer (an empty frame
    // disarms it): what the indicator said the parameter holds.
    virtual void answerOnceWith(const QString &frame, const QString &text)
    {
        Q_UNUSED(frame);
        Q_UNUSED(text);
    }
    // The next time the frame comes another frame's answer `ahead` stands in its place, and its own
    // answer is held until the command or control byte `by` comes (or the schedule releases "user"),
    // ms after it; "never": it never comes. An empty frame disarms it.
    virtual void answerAheadThenHold(const QString &frame, const QString &ahead, const QString &by, int ms)
    {
        Q_UNUSED(frame);
        Q_UNUSED(ahead);
        Q_UNUSED(by);
        Q_UNUSED(ms);
    }
    // The k-th piece (0 the first; declarations and their values in turn) of the command blocks' write
    // from the next block's declaration on is refused, or goes unanswered (-1 disarms it).
    virtual void failBlockPiece(int k, bool silence)
    {
        Q_UNUSED(k);
        Q_UNUSED(silence);
    }
    // Whether the steps to come may hold an answer back: not those that run a transfer per area.
    virtual void allowHoldingBack(bool allowed) { Q_UNUSED(allowed); }
    // The frames that may release an answer held back in the coming step: the closing commands of a
    // disconnect the schedule makes after it, B0 on a model that sends it.
    virtual void allowReleaseBy(const QStringList &ids) { Q_UNUSED(ids); }
};

// The text memories' reads: their answers are taken apart into entries.
inline bool isMemoryRead(const QString &frame)
{
    static const QStringList reads = {"<KL0041>", "<KL0043>", "<KL0045>", "<KL0048>", "<KL0113>"};
    return reads.contains(frame);
}

// A text memory's entry: a four-digit length and the entry.
inline QString memoryEntry(const QString &body)
{
    return QStringLiteral("%1").arg(body.size(), 4, 10, QLatin1Char('0')) + body;
}

// A read's whole answer around a content.
inline QString readAnswer(const QString &content)
{
    return QStringLiteral("<KL%1%2>").arg(content.size(), 4, 10, QLatin1Char('0')).arg(content);
}

// A memory's content in its whole form (the count and that many entries) with one record out of the
// record's own form: no number, a number that is no digits, a length of zero, fields of other widths
// (a variable); a head longer than the record, a type or kind that is none (a print text); a record
// shorter than its flag and name, a flag that is none (a command block, its copy). In one of two a
// record in form stands beside it. `frame` is the memory's read; `pick(n)` draws below n.
inline QString memoryOutOfForm(const QString &frame, const std::function<int(int)> &pick)
{
    const bool variables = frame == QLatin1String("<KL0045>");
    const bool blocks = frame == QLatin1String("<KL0048>");
    const bool copies = frame == QLatin1String("<KL0113>");
    QStringList bad;
    QString good;
    if (variables) {
        static const QString fields = QStringLiteral("Art.1;Artikel;\\013\\010;2;0;1;;1;6;2;;6;0;0;0");
        good = QStringLiteral("001") + fields;
        bad = {QStringLiteral("AB"),
               QStringLiteral("ABC;XY"),
               QStringLiteral("X01") + fields,
               QString(),
               QStringLiteral("001") + fields.section(QLatin1Char(';'), 0, 13),
               QStringLiteral("001Art.1;Artikel;\\013\\010;22;0;1;;1;6;2;;6;0;0;0")};
    } else if (blocks || copies) {
        const QString name = QStringLiteral("12") + QString(4, QChar(0));
        good = (copies ? QString() : QStringLiteral("0")) + name + QStringLiteral("A B");
        bad = {QString(), copies ? QStringLiteral("12") : QStringLiteral("012")};
        if (blocks)
            bad << QStringLiteral("X") + name + QStringLiteral("A");
    } else {
        good = QStringLiteral("103Kopf");
        bad = {QString(), QStringLiteral("10"), QStringLiteral("1X3Kopf"), QStringLiteral("903Kopf"),
               QStringLiteral("199Kopf")};
    }
    const QString record = memoryEntry(bad.at(pick(int(bad.size()))));
    const bool beside = pick(2) == 0;
    return QStringLiteral("%1").arg(beside ? 2 : 1, variables ? 3 : 2, 10, QLatin1Char('0')) +
           (beside ? memoryEntry(good) : QString()) + record;
}

// The kinds of fault the search draws, for the figures of a long run.
enum class FaultKind {
    Jitter,
    LatePastTimeOut,
    Copy,
    OutOfOrder,
    StrayBefore,
    StrayBehind,
    Split,
    SplitAroundAnswer,
    LateAcknowledgement,
    SlowDeclaration,
    NoAnswer,
    DroppedWhileBusy,
    Refusal,
    RefusalCopied,
    ClearRefused,
    ClearUnanswered,
    LineLost,
    StrayBeforeCommand,
    // The widened draw's.
    Unparsable,
    ClearCopied,
    ClearStray,
    ClearLate,
    AimedLineLost,
    AimedRefused,
    AimedWithdrawn,
    AimedUnparsable,
    HeldBackBehindCopy,
    NotWhole,
    // The draw after it.
    HeldIntoClosingCommand,
    HeldIntoConverterByte,
    HeldIntoB0,
    // The draw of the user's actions around a held-back answer.
    AimedHeldBack,
    // The draw of every holder.
    OutOfForm,
    WrongKindDeclaration,
    RefusalBehindClear,
    MemoryWriteLineLost,
    GarbledHeldBack,
    HeldUntilReleased,
    HeldIntoADStream,
    HeldIntoLeaving,
    BoardBehindTheType,
    // The draw of failures.
    AnsweredWithNoNumber,
    AheadThenHeld,
    BlockPieceFailed,
};

inline const char *faultKindName(FaultKind kind)
{
    static const char *names[] = {"jitter",
                                  "late past the time-out",
                                  "copy",
                                  "out of order",
                                  "stray bytes before",
                                  "stray bytes behind",
                                  "split",
                                  "split around another answer",
                                  "acknowledgement late",
                                  "slow declaration",
                                  "no answer",
                                  "dropped while busy",
                                  "refusal",
                                  "refusal copied",
                                  "clear refused",
                                  "clear unanswered",
                                  "line lost",
                                  "stray bytes before a command's answer",
                                  "memory answer that does not parse",
                                  "clear acknowledged twice",
                                  "clear acknowledged with stray bytes",
                                  "clear acknowledged past its time-out",
                                  "line lost at an aimed read",
                                  "aimed read refused",
                                  "aimed read withdrawn",
                                  "aimed memory read that does not parse",
                                  "answer held back behind a copy",
                                  "memory answer not in its whole form",
                                  "answer held back into B41's exchange",
                                  "answer held back into B50's wait",
                                  "answer held back into B0's wait",
                                  "answer held back behind a copy (aimed)",
                                  "memory answer with a record out of its form",
                                  "memory piece's declaration answered with the wrong kind",
                                  "refusal behind a clear's acknowledgement",
                                  "line lost in a memory's write",
                                  "held-back answer with its length field one off",
                                  "answer held back until the schedule releases it",
                                  "answer held back into the AD stream",
                                  "answer held back into B50's wait or past it",
                                  "board answered with the type's answer",
                                  "start character answered with no number",
                                  "another frame's answer ahead, its own held back",
                                  "a piece of the block write refused or unanswered"};
    return names[int(kind)];
}

// What the indicator of one schedule is like, and the faults it draws for each frame.
class FaultDraw final : public Indicator {
public:
    // What sends answers no frame is owed and what leaves answers out; Unknowable draws both.
    enum class Mode { Copies, Missing, OutOfOrder, Unknowable };
    // Timing: the faults of the first search, over one page (late, copied, out-of-order and split
    // answers, stray bytes, frames dropped while busy, late acknowledgements); its kept seeds draw
    // exactly what they drew there. Full adds refusals (alone and copied), refused and unanswered
    // clears, another answer between the pieces of a split one, and the line lost; the schedules
    // kept from it draw exactly what they drew. Widened adds answers to a text memory's read that do
    // not parse, clears acknowledged with a copy, stray bytes or late, and the aimed faults; its own
    // draws come from a second stream, so that the rest of a schedule draws as Full would. WholeForms
    // draws as Widened does and, from a stream of its own, puts some of those answers into forms that
    // only a count with exactly its entries tells apart from the memory: empty, too short, a count of
    // none with text behind it, more entries than the count. HeldInto draws as WholeForms does and
    // holds answers back behind a copy more often (seven indicators in ten of those that send copies
    // rather than four), letting two in three of them come into a closing command or a B0's wait, drawn
    // from a stream of its own. The schedules kept from each draw draw exactly what they drew.
    // Holders draws as HeldInto does and adds, from a stream of its own, the memories' records out of
    // form, wrong-kind answers to a memory piece's declaration, refusals behind a clear, garbled
    // held-back answers and the line lost in a memory's write (the schedule aims the rest).
    enum class Alphabet { Timing, Full, Widened, WholeForms, HeldInto, Holders };

    FaultDraw(quint64 seed, LineScale scale, Alphabet alphabet, bool unknowable, const QString &knownAnswer)
        : m_rng(alphabet == Alphabet::Timing ? seed : seed * 0x9E3779B97F4A7C15ull + 17),
          m_widenedRng(seed * 0xC2B2AE3D27D4EB4Full + 29), m_heldBackRng(seed * 0x94D049BB133111EBull + 41),
          m_wholeFormsRng(seed * 0xD6E8FEB86659FD93ull + 53), m_releaseRng(seed * 0xBF58476D1CE4E5B9ull + 53),
          m_aroundRng(seed * 0xD1342543DE82EF95ull + 67), m_holdersRng(seed * 0x9FB21C651E98DF25ull + 71),
          m_scale(scale), m_full(alphabet != Alphabet::Timing),
          m_widened(alphabet == Alphabet::Widened || alphabet == Alphabet::WholeForms ||
                    alphabet == Alphabet::HeldInto || alphabet == Alphabet::Holders),
          m_wholeForms(alphabet == Alphabet::WholeForms || alphabet == Alphabet::HeldInto ||
                       alphabet == Alphabet::Holders),
          m_heldInto(alphabet == Alphabet::HeldInto || alphabet == Alphabet::Holders),
          m_holders(alphabet == Alphabet::Holders), m_knownAnswer(knownAnswer)
    {
        // Most indicators answer quickly; some take their time, a few nearly the whole time-out.
        const int speed = pick(100);
        m_turnaround = scale.ms(speed < 55   ? pick(4)
                                : speed < 80 ? 4 + pick(20)
                                : speed < 93 ? 25 + pick(40)
                                             : 65 + pick(25));
        m_jitter = 1 + pick(std::max(2, m_turnaround / 4));
        m_faultPercent = 1 + pick(m_full ? 8 : 6);
        m_mode = unknowable ? Mode::Unknowable : Mode(pick(3));
        m_dropBusy = (m_mode == Mode::Missing || m_mode == Mode::Unknowable) && pick(100) < 40;
        // From a stream of its own, so that every other draw stays as it was; more often where the
        // answers held back may come into the waits that look at nothing.
        m_holdsBack = m_widened && m_mode == Mode::Copies && pickHeldBack(100) < (m_heldInto ? 70 : 40);
        if (m_dropBusy)
            m_kinds.insert(FaultKind::DroppedWhileBusy);
        if (pick(100) < 15) {
            // The last two are text memories, whose entries go one declaration each.
            static const char *ids[] = {"0008", "0036", "0060", "0135", "0165",
                                        "0188", "0005", "0045", "0041"};
            m_slowDeclaration = QStringLiteral("<KS") + QLatin1String(ids[pick(m_full ? 9 : 7)]);
            m_kinds.insert(FaultKind::SlowDeclaration);
        }
    }
    int turnaround() const override { return m_turnaround; }
    bool dropBusy() const override { return m_dropBusy; }
    Mode mode() const { return m_mode; }
    // What the indicator answers to the type's query (B42) before its acknowledgement.
    void setTypeAnswer(const QString &type) { m_typeAnswer = type; }
    // The indicator sends copies (and leaves no answer out, sends none out of order), whatever it drew:
    // the schedule aims a copy and an answer held back behind it at one of its reads. Before its first
    // frame.
    void sendCopies()
    {
        if (m_mode == Mode::Unknowable)
            return;
        m_mode = Mode::Copies;
        m_dropBusy = false;
        m_kinds.erase(FaultKind::DroppedWhileBusy);
    }
    QString describe() const override
    {
        return profile() + QStringLiteral("\n    ") + m_drawn.join(QStringLiteral("\n    "));
    }
    QString profile() const
    {
        static const char *modes[] = {"copies", "missing answers", "one answer out of order",
                                      "copies and missing answers (unknowable)"};
        return QStringLiteral("turnaround %1 ms jitter %2 ms, faults %3 % of frames (%4), drop-busy %5, slow "
                              "declaration %6")
            .arg(m_turnaround)
            .arg(m_jitter)
            .arg(m_faultPercent)
            .arg(QLatin1String(modes[int(m_mode)]))
            .arg(m_dropBusy ? "on" : "off")
            .arg(m_slowDeclaration.isEmpty() ? QStringLiteral("none") : m_slowDeclaration);
    }
    // The kinds drawn so far (jitter counts once it delayed an answer by more than a millisecond).
    const std::set<FaultKind> &kinds() const { return m_kinds; }
    bool lineDropped() const { return m_dropped; }

    void aimAt(const QString &frame, Aim aim) override
    {
        m_aimedFrame = frame;
        m_aim = aim;
    }
    std::optional<HeldBack> heldBack() const override { return m_heldBack; }
    void allowHoldingBack(bool allowed) override { m_mayHoldBack = allowed; }
    void allowReleaseBy(const QStringList &ids) override { m_releasers = ids; }
    void holdBackAfter(const QString &frame, bool longer) override
    {
        m_holdAfter = frame;
        m_holdLonger = longer;
        m_holdUntil.clear();
    }
    void holdBackAfterUntil(const QString &frame, const QString &by, int ms) override
    {
        m_holdAfter = frame;
        m_holdLonger = false;
        m_holdUntil = by;
        m_holdUntilMs = ms;
    }
    void holdBoardBehindTheType(bool armed) override { m_boardBehindType = armed; }
    void answerOnceWith(const QString &frame, const QString &text) override
    {
        m_onceFrame = frame;
        m_onceText = text;
    }
    void answerAheadThenHold(const QString &frame, const QString &ahead, const QString &by, int ms) override
    {
        m_aheadFrame = frame;
        m_aheadText = ahead;
        m_aheadUntil = by;
        m_aheadMs = ms;
    }
    void failBlockPiece(int k, bool silence) override
    {
        m_pieceAt = k;
        m_pieces = -1;
        m_pieceSilence = silence;
    }
    void loseLineInMemoryWrite(int k) override
    {
        m_memoryLossAt = k;
        m_memoryFrames = -1;
    }
    std::optional<QString> answeredOutOfForm(const QString &frame) const override
    {
        const auto it = m_outOfForm.find(frame);
        return it == m_outOfForm.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    std::optional<QString> answeredInstead(const QString &frame) const override
    {
        const auto it = m_replaced.find(frame);
        return it == m_replaced.end() ? std::nullopt : std::optional<QString>(it->second);
    }

    void cameQuietly(const QString &frame) override
    {
        m_replaced.erase(frame);
        m_outOfForm.erase(frame);
        ++m_timesCome[frame];
    }
    QList<sim::Fault> faultsFor(const QString &frame) override
    {
        m_replaced.erase(frame);
        m_outOfForm.erase(frame);
        const int ordinal = ++m_timesCome[frame];
        // A connect runs from its first frame through the identification's queries; the first frame of
        // another kind ends it.
        static const QRegularExpression identification(
            QStringLiteral("^<(KB4[0-5].*|KB3[0-4]|KL0178|KL0114|KL0002)>$"));
        if (frame == QLatin1String("<KB40>"))
            m_inConnect = true;
        else if (!identification.match(frame).hasMatch())
            m_inConnect = false;
        if (!m_aimedFrame.isEmpty() && frame == m_aimedFrame)
            return aimedFaults(std::exchange(m_aimedFrame, QString()));
        if (const auto failures = failuresFaults(frame, ordinal))
            return *failures;
        if (const auto holders = holdersFaults(frame, ordinal))
            return *holders;
        if (m_widened && isMemoryRead(frame) && pickWidened(100) < 8)
            return unparsableAnswer(frame, FaultKind::Unparsable);
        using F = sim::Fault;
        QList<F> faults;
        if (const int jitter = pick(m_jitter + 1); jitter > 0) {
            faults << F(F::Late, {}, jitter);
            if (jitter > 1)
                m_kinds.insert(FaultKind::Jitter);
        }
        const bool declaration =
            frame.startsWith(QLatin1String("<KS")) || frame.startsWith(QLatin1String("<Ks"));
        const bool command = frame.startsWith(QLatin1String("<KB"));
        const bool copies = m_mode == Mode::Copies || m_mode == Mode::Unknowable;
        const bool missing = m_mode == Mode::Missing || m_mode == Mode::Unknowable;
        const bool outOfOrder = m_mode == Mode::OutOfOrder || m_mode == Mode::Unknowable;
        auto note = [&](FaultKind kind, const QString &what) {
            m_kinds.insert(kind);
            m_drawn << printableFrame(frame) + QStringLiteral(": ") + what;
        };
        // An answer copied, and the next frame's own answer held back past the time-out: the copy
        // stands in for it when it comes in that exchange.
        if (std::exchange(m_holdNext, false) && m_mayHoldBack && !m_inConnect) {
            const bool aimed = std::exchange(m_holdNextAimed, false);
            const int ms = aimed ? (m_holdLonger ? 3 : 1) * m_scale.timeOutMs +
                                       pickAround((m_holdLonger ? 3 : 2) * m_scale.timeOutMs)
                                 : m_scale.timeOutMs + pickHeldBack(2 * m_scale.timeOutMs);
            // A length field one off: a read's answer the line cannot take whole.
            if (m_holders && frame.startsWith(QLatin1String("<KL")) && pickHolders(3) == 0) {
                const bool longer = pickHolders(2) == 0;
                faults << F(longer ? F::WrongLength : F::ShortLength);
                note(FaultKind::GarbledHeldBack,
                     QStringLiteral("its length field one %1").arg(longer ? "short" : "long"));
            }
            // Until the schedule's moment: a frame of its choosing comes, or it releases the answer.
            if (aimed && !m_holdUntil.isEmpty()) {
                const QString by = std::exchange(m_holdUntil, QString());
                faults << F(F::HeldUntil, {}, m_holdUntilMs, by);
                m_heldBack = HeldBack{frame, ordinal, 0, by};
                note(by == QLatin1String("B53")   ? FaultKind::HeldIntoADStream
                     : by == QLatin1String("B50") ? FaultKind::HeldIntoLeaving
                                                  : FaultKind::HeldUntilReleased,
                     QStringLiteral("held back behind the copy until %1, %2 ms after it")
                         .arg(by)
                         .arg(m_holdUntilMs));
                return faults;
            }
            // Or until a frame whose exchange looks at nothing: it comes in there.
            if (!aimed && m_heldInto && !m_releasers.isEmpty() && pickRelease(3) != 0) {
                const QString by = m_releasers.at(pickRelease(int(m_releasers.size())));
                // Into B41's exchange before its own answer, or B0's (the identification's waits for
                // nothing); a little into B50's wait.
                const int after = by == QLatin1String("B50") ? m_scale.timeOutMs / 4 : 0;
                faults << F(F::HeldUntil, {}, after, by);
                m_heldBack = HeldBack{frame, ordinal, 0, by};
                note(by == QLatin1String("B41")   ? FaultKind::HeldIntoClosingCommand
                     : by == QLatin1String("B50") ? FaultKind::HeldIntoConverterByte
                                                  : FaultKind::HeldIntoB0,
                     QStringLiteral("held back behind the copy until %1, %2 ms after it").arg(by).arg(after));
                return faults;
            }
            faults << F(F::Detached, {}, ms);
            m_heldBack = HeldBack{frame, ordinal, ms};
            note(aimed ? FaultKind::AimedHeldBack : FaultKind::HeldBackBehindCopy,
                 QStringLiteral("held back %1 ms behind the copy").arg(ms));
            return faults;
        }
        // The aimed copy: it comes within the next frame's exchange, whose own answer is held back. Only
        // an indicator that sends copies does it (beside missing or out-of-order answers no program
        // could tell the swap: sendCopies).
        if (!m_holdAfter.isEmpty() && frame == m_holdAfter && m_mode == Mode::Copies && m_mayHoldBack &&
            !m_inConnect && !m_heldBack) {
            m_holdAfter.clear();
            const int lag = 2 + pickAround(m_scale.timeOutMs / 2);
            faults << F(F::Twice, {}, lag);
            note(FaultKind::AimedHeldBack,
                 QStringLiteral("twice, %1 ms apart, the next answer held back (aimed)").arg(lag));
            m_holdNext = true;
            m_holdNextAimed = true;
            return faults;
        }
        if (m_holdsBack && m_mayHoldBack && !m_inConnect && !m_heldBack && pickHeldBack(100) < 4) {
            const int lag = pickHeldBack(3 * m_turnaround + 2);
            faults << F(F::Twice, {}, lag);
            note(FaultKind::Copy, QStringLiteral("twice, %1 ms apart, the next answer held back").arg(lag));
            m_holdNext = true;
            return faults;
        }
        // The clears of the text memories are few: each is refused or left unanswered more often.
        static const QRegularExpression clear(QStringLiteral("^<KS004[246]0000>$"));
        if (m_full && clear.match(frame).hasMatch() && pick(100) < 25) {
            if (m_widened && pickWidened(2) == 0)
                return clearAcknowledgedOtherwise(frame, copies);
            if (missing && pick(2) == 0) {
                faults << F(F::Silence);
                note(FaultKind::ClearUnanswered, QStringLiteral("clear not answered"));
            } else {
                faults << F(F::Refuse);
                note(FaultKind::ClearRefused, QStringLiteral("clear refused"));
            }
            return faults;
        }
        if (!m_slowDeclaration.isEmpty() && frame.startsWith(m_slowDeclaration)) {
            const int ms = m_scale.timeOutMs + 10 + pick(m_scale.timeOutMs * 3 / 2);
            faults << F(F::Late, {}, ms);
            note(FaultKind::SlowDeclaration, QStringLiteral("acknowledged %1 ms late").arg(ms));
            return faults;
        }
        if (pick(100) >= m_faultPercent)
            return faults;
        switch (pick(m_full ? 11 : 8)) {
        case 0: {
            // Late past the time-out, within the quiet a line waits for before anything is known.
            const int ms = m_scale.timeOutMs + pick(3 * m_scale.timeOutMs / 2);
            faults << F(F::Late, {}, ms - m_turnaround);
            note(FaultKind::LatePastTimeOut, QStringLiteral("late %1 ms").arg(ms));
            break;
        }
        case 1:
            if (copies) {
                const int lag = pick(3 * m_turnaround + 2);
                faults << F(F::Twice, {}, lag);
                note(FaultKind::Copy, QStringLiteral("twice, %1 ms apart").arg(lag));
            }
            break;
        case 2:
            if (outOfOrder && !m_outOfOrderSent) {
                m_outOfOrderSent = m_mode != Mode::Unknowable;
                const int ms = m_scale.timeOutMs + pick(2 * m_scale.timeOutMs);
                faults << F(F::Detached, {}, ms);
                note(FaultKind::OutOfOrder, QStringLiteral("out of order, %1 ms late").arg(ms));
            }
            break;
        case 3:
            // A command's answer has no head: bytes before it are its text, whatever the line does.
            if (!command) {
                faults << F(F::StrayBefore, {}, 0, QStringLiteral("x#"));
                note(FaultKind::StrayBefore, QStringLiteral("stray bytes before"));
            } else if (m_mode == Mode::Unknowable) {
                faults << F(F::StrayBefore, {}, 0, QStringLiteral("x#"));
                note(FaultKind::StrayBeforeCommand,
                     QStringLiteral("stray bytes before the command's answer"));
            }
            break;
        case 4:
            faults << F(F::Stray, {}, 0, QStringLiteral("#y"));
            note(FaultKind::StrayBehind, QStringLiteral("stray bytes behind"));
            break;
        case 5: {
            const int ms = (m_full ? 2 : 1) + pick(m_turnaround + 5);
            // Another answer between the pieces is one the indicator owes no frame.
            if (m_full && (copies || outOfOrder) && pick(2) == 0) {
                faults << F(F::Split, {}, ms, m_knownAnswer);
                note(FaultKind::SplitAroundAnswer,
                     QStringLiteral("split, %1 ms, with %2 between").arg(ms).arg(m_knownAnswer));
            } else {
                faults << F(F::Split, {}, ms);
                note(FaultKind::Split, QStringLiteral("split, %1 ms").arg(ms));
            }
            break;
        }
        case 6:
            if (declaration) {
                const int ms = m_scale.timeOutMs + 10 + pick(m_scale.timeOutMs * 3);
                faults << F(F::Late, {}, ms);
                note(FaultKind::LateAcknowledgement, QStringLiteral("acknowledged %1 ms late").arg(ms));
            }
            break;
        case 7:
            if (missing) {
                faults << F(F::Silence);
                note(FaultKind::NoAnswer, QStringLiteral("no answer"));
            }
            break;
        case 8:
        case 9:
            // A refusal is a whole answer; its copy is one the indicator owes no frame.
            faults << F(F::Refuse);
            if (copies && pick(2) == 0) {
                const int lag = pick(3 * m_turnaround + 2);
                faults << F(F::Twice, {}, lag);
                note(FaultKind::RefusalCopied, QStringLiteral("refused, twice %1 ms apart").arg(lag));
            } else {
                note(FaultKind::Refusal, QStringLiteral("refused"));
            }
            break;
        default:
            // The line lost in the middle of a transfer; the program connects again after it.
            if (!m_dropped && pick(2) == 0) {
                m_dropped = true;
                faults << F(F::Drop);
                note(FaultKind::LineLost, QStringLiteral("line dropped"));
            }
            break;
        }
        return faults;
    }

private:
    int pick(int n) { return n <= 1 ? 0 : int(m_rng() % quint64(n)); }
    int pickWidened(int n) { return n <= 1 ? 0 : int(m_widenedRng() % quint64(n)); }
    int pickHeldBack(int n) { return n <= 1 ? 0 : int(m_heldBackRng() % quint64(n)); }
    int pickWholeForm(int n) { return n <= 1 ? 0 : int(m_wholeFormsRng() % quint64(n)); }
    int pickRelease(int n) { return n <= 1 ? 0 : int(m_releaseRng() % quint64(n)); }
    int pickAround(int n) { return n <= 1 ? 0 : int(m_aroundRng() % quint64(n)); }
    int pickHolders(int n) { return n <= 1 ? 0 : int(m_holdersRng() % quint64(n)); }

    // The faults of the draw of every holder for this frame, when it draws one.
    std::optional<QList<sim::Fault>> holdersFaults(const QString &frame, int ordinal)
    {
        using F = sim::Fault;
        // The board's query of an identification (never the connect's: the schedule arms it for a
        // step) answered with the type's answer; its own answer held until the schedule releases it.
        if (m_boardBehindType && frame == QLatin1String("<KB43>") && !m_heldBack) {
            m_boardBehindType = false;
            const QString type = QStringLiteral("%1<KB>").arg(m_typeAnswer);
            m_heldBack = HeldBack{frame, ordinal, 0, QStringLiteral("user")};
            noteDrawn(FaultKind::BoardBehindTheType, frame,
                      QStringLiteral("answered %1 first, its own held until released").arg(type));
            return QList<F>{F(F::Ahead, {}, 0, type), F(F::HeldUntil, {}, 0, QStringLiteral("user"))};
        }
        if (m_memoryLossAt >= 0) {
            static const QRegularExpression memoryWrite(QStringLiteral("^<KS004[1-9]"));
            if (m_memoryFrames < 0 && memoryWrite.match(frame).hasMatch())
                m_memoryFrames = 0;
            if (m_memoryFrames >= 0 && m_memoryFrames++ == m_memoryLossAt) {
                m_memoryLossAt = -1;
                m_dropped = true;
                noteDrawn(
                    FaultKind::MemoryWriteLineLost, frame,
                    QStringLiteral("line dropped at frame %1 of the memory's write").arg(m_memoryFrames));
                return QList<F>{F(F::Drop)};
            }
        }
        if (!m_holders)
            return std::nullopt;
        if (isMemoryRead(frame) && pickHolders(100) < 10)
            return QList<F>{outOfFormAnswer(frame)};
        // An entry's declaration (not the clear's, whose length is 0).
        static const QRegularExpression entryDeclaration(QStringLiteral("^<KS004[1358](\\d{4})>$"));
        if (const auto m = entryDeclaration.match(frame);
            m.hasMatch() && m.captured(1).toInt() > 0 && pickHolders(100) < 20) {
            const bool refused = pickHolders(2) == 0;
            noteDrawn(FaultKind::WrongKindDeclaration, frame,
                      refused ? QStringLiteral("refused") : QStringLiteral("answered <KS>"));
            return QList<F>{refused ? F(F::Refuse) : F(F::Reply, {}, 0, QStringLiteral("<KS>"))};
        }
        // A refusal owed to no frame behind the clear's acknowledgement: only where copies come.
        static const QRegularExpression clear(QStringLiteral("^<KS004[246]0000>$"));
        if (m_mode == Mode::Copies && clear.match(frame).hasMatch() && pickHolders(100) < 30) {
            noteDrawn(FaultKind::RefusalBehindClear, frame,
                      QStringLiteral("acknowledged with <KS?> behind it"));
            return QList<F>{F(F::Stray, {}, 0, QStringLiteral("<KS?>"))};
        }
        return std::nullopt;
    }

    // The faults the schedule aims for the draw of failures.
    std::optional<QList<sim::Fault>> failuresFaults(const QString &frame, int ordinal)
    {
        using F = sim::Fault;
        if (!m_onceFrame.isEmpty() && frame == m_onceFrame) {
            m_onceFrame.clear();
            // What the answer says the parameter holds: its content between the length field and the end.
            m_replaced[frame] = m_onceText.mid(7, m_onceText.size() - 8);
            noteDrawn(FaultKind::AnsweredWithNoNumber, frame,
                      QStringLiteral("answered %1").arg(printableFrame(m_onceText)));
            return QList<F>{F(F::Reply, {}, 0, m_onceText)};
        }
        if (!m_aheadFrame.isEmpty() && frame == m_aheadFrame) {
            m_aheadFrame.clear();
            if (m_aheadUntil != QLatin1String("never"))
                m_heldBack = HeldBack{frame, ordinal, 0, m_aheadUntil};
            noteDrawn(FaultKind::AheadThenHeld, frame,
                      QStringLiteral("%1 in its place, its own held until %2, %3 ms after it")
                          .arg(printableFrame(m_aheadText), m_aheadUntil)
                          .arg(m_aheadMs));
            return QList<F>{F(F::Ahead, {}, 0, m_aheadText), F(F::HeldUntil, {}, m_aheadMs, m_aheadUntil)};
        }
        if (m_pieceAt >= 0) {
            // A block's declaration (not a clear's or a delete's, whose length is 0), and the value
            // right behind it.
            static const QRegularExpression declaration(QStringLiteral("^<KS0048(\\d{4})>$"));
            const auto m = declaration.match(frame);
            const bool isDeclaration = m.hasMatch() && m.captured(1).toInt() > 0;
            const bool isValue = m_pieceValueNext;
            m_pieceValueNext = isDeclaration;
            if (m_pieces < 0 && isDeclaration)
                m_pieces = 0;
            if (m_pieces >= 0 && (isDeclaration || isValue) && m_pieces++ == m_pieceAt) {
                m_pieceAt = -1;
                noteDrawn(
                    FaultKind::BlockPieceFailed, frame,
                    QStringLiteral("the block write's %1 %2")
                        .arg(isDeclaration ? QStringLiteral("declaration") : QStringLiteral("value"),
                             m_pieceSilence ? QStringLiteral("unanswered") : QStringLiteral("refused")));
                return QList<F>{m_pieceSilence ? F(F::Silence) : F(F::Refuse)};
            }
        }
        return std::nullopt;
    }

    // A memory's answer in its whole form with one record out of the record's own form. The
    // indicator's memory stays as it is.
    sim::Fault outOfFormAnswer(const QString &frame)
    {
        const QString content = memoryOutOfForm(frame, [this](int n) { return pickHolders(n); });
        m_outOfForm[frame] = content;
        m_replaced[frame] = content;
        const QString reply = readAnswer(content);
        noteDrawn(FaultKind::OutOfForm, frame, QStringLiteral("answered %1").arg(printableFrame(reply)));
        return sim::Fault(sim::Fault::Reply, {}, 0, reply);
    }

    void noteDrawn(FaultKind kind, const QString &frame, const QString &what)
    {
        m_kinds.insert(kind);
        m_drawn << printableFrame(frame) + QStringLiteral(": ") + what;
    }

    // A well-formed answer to a text memory's read that the page cannot take apart: a count that is
    // no number, a count with too few entries behind it, an entry cut short, or another frame's answer
    // (the factory number's). The indicator's memory stays as it is.
    QList<sim::Fault> unparsableAnswer(const QString &frame, FaultKind kind)
    {
        const int digits = frame == QLatin1String("<KL0045>") ? 3 : 2;
        auto count = [digits](int n) { return QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0')); };
        QString reply;
        switch (pickWidened(5)) {
        case 0:
            reply = readAnswer(QStringLiteral("T1V"));
            break;
        case 1:
            reply = readAnswer(QStringLiteral("X1Y2Z"));
            break;
        case 2:
            reply = readAnswer(count(2) + memoryEntry(QStringLiteral("103Kopf")));
            break;
        case 3:
            reply = readAnswer(count(1) + QStringLiteral("0009ABC"));
            break;
        default:
            reply = m_knownAnswer;
            break;
        }
        // In one of two, the whole forms' draw puts it into a form only the whole form tells apart.
        if (m_wholeForms && pickWholeForm(2) == 0) {
            reply = notWholeAnswer(frame, count);
            kind = FaultKind::NotWhole;
        }
        // What the answer says the memory holds: its content between the length field and the end.
        m_replaced[frame] = reply.mid(7, reply.size() - 8);
        noteDrawn(kind, frame, QStringLiteral("answered %1").arg(printableFrame(reply)));
        return {sim::Fault(sim::Fault::Reply, {}, 0, reply)};
    }

    // An answer whose every entry is one the memory could hold, that is still no image of it: empty,
    // a part of the count, the count of none with text or an entry behind it, or a count of one with
    // two entries behind it.
    QString notWholeAnswer(const QString &frame, const std::function<QString(int)> &count)
    {
        // An entry of the memory's own kind.
        const QString entry = frame == QLatin1String("<KL0045>")
                                  ? memoryEntry(QStringLiteral("001A;;;2;0;1;;1;6;2;;6;0;0;0"))
                              : frame == QLatin1String("<KL0048>") ? memoryEntry(QStringLiteral("012    A"))
                              : frame == QLatin1String("<KL0113>") ? memoryEntry(QStringLiteral("12    A"))
                                                                   : memoryEntry(QStringLiteral("103Kopf"));
        switch (pickWholeForm(5)) {
        case 0:
            return readAnswer(QString());
        case 1:
            return readAnswer(count(0).left(1 + pickWholeForm(int(count(0).size()) - 1)));
        case 2:
            return readAnswer(count(0) + QStringLiteral("X;Y"));
        case 3:
            return readAnswer(count(0) + entry);
        default:
            return readAnswer(count(1) + entry + entry);
        }
    }

    // A clear the indicator carries out and acknowledges in a way that proves nothing: its
    // acknowledgement twice, with stray bytes (another acknowledgement among them) beside it, or past
    // the clear's time-out. A copy, or another acknowledgement, is an answer the indicator owes no
    // frame: only where the indicator sends copies.
    QList<sim::Fault> clearAcknowledgedOtherwise(const QString &frame, bool copies)
    {
        using F = sim::Fault;
        const int timeOutMs =
            int((frame.startsWith(QLatin1String("<KS0046")) ? 45000 : 20000) * m_scale.factor);
        switch (pickWidened(copies ? 4 : 2)) {
        case 0: {
            const int ms = timeOutMs + 10 + pickWidened(m_scale.timeOutMs);
            noteDrawn(FaultKind::ClearLate, frame, QStringLiteral("acknowledged %1 ms late").arg(ms));
            return {F(F::Late, {}, ms)};
        }
        case 1: {
            const bool before = pickWidened(2) == 0;
            noteDrawn(FaultKind::ClearStray, frame,
                      QStringLiteral("acknowledged with <KS&> %1 it").arg(before ? "before" : "behind"));
            return {F(before ? F::StrayBefore : F::Stray, {}, 0, QStringLiteral("<KS&>"))};
        }
        case 2: {
            const int lag = pickWidened(3 * m_turnaround + 2);
            noteDrawn(FaultKind::ClearCopied, frame,
                      QStringLiteral("acknowledged twice, %1 ms apart").arg(lag));
            return {F(F::Twice, {}, lag)};
        }
        default: {
            const bool before = pickWidened(2) == 0;
            noteDrawn(FaultKind::ClearStray, frame,
                      QStringLiteral("acknowledged with <KS> %1 it").arg(before ? "before" : "behind"));
            return {F(before ? F::StrayBefore : F::Stray, {}, 0, QStringLiteral("<KS>"))};
        }
        }
    }

    QList<sim::Fault> aimedFaults(const QString &frame)
    {
        using F = sim::Fault;
        switch (m_aim) {
        case Aim::LineLost:
            m_dropped = true;
            noteDrawn(FaultKind::AimedLineLost, frame, QStringLiteral("line dropped (aimed)"));
            return {F(F::Drop)};
        case Aim::Refused:
            noteDrawn(FaultKind::AimedRefused, frame, QStringLiteral("refused (aimed)"));
            return {F(F::Refuse)};
        case Aim::Withdrawn:
            noteDrawn(FaultKind::AimedWithdrawn, frame,
                      QStringLiteral("a length field that is no number (aimed)"));
            return {F(F::Reply, {}, 0, QStringLiteral("<KLxx0110>"))};
        case Aim::Unparsable:
            if (isMemoryRead(frame))
                return unparsableAnswer(frame, FaultKind::AimedUnparsable);
            noteDrawn(FaultKind::AimedRefused, frame, QStringLiteral("refused (aimed, no memory)"));
            return {F(F::Refuse)};
        }
        return {};
    }

    std::mt19937_64 m_rng;
    std::mt19937_64 m_widenedRng;
    std::mt19937_64 m_heldBackRng;
    std::mt19937_64 m_wholeFormsRng;
    std::mt19937_64 m_releaseRng;
    std::mt19937_64 m_aroundRng;
    std::mt19937_64 m_holdersRng;
    LineScale m_scale;
    bool m_full;
    bool m_widened;
    bool m_wholeForms;
    bool m_heldInto;
    bool m_holders;
    QStringList m_releasers;
    QString m_knownAnswer;
    QString m_aimedFrame;
    Aim m_aim = Aim::LineLost;
    std::map<QString, QString> m_replaced;  // frame -> the content sent in place of its answer
    std::map<QString, QString> m_outOfForm; // frame -> the same, when a record of it was out of form
    int m_turnaround = 0;
    int m_jitter = 1;
    int m_faultPercent = 0;
    Mode m_mode = Mode::Copies;
    bool m_outOfOrderSent = false;
    bool m_holdsBack = false;
    bool m_mayHoldBack = true;
    bool m_holdNext = false;
    bool m_holdNextAimed = false;
    QString m_holdAfter;
    bool m_holdLonger = false;
    QString m_holdUntil; // the held-back answer waits for this frame or the schedule's release
    int m_holdUntilMs = 0;
    bool m_boardBehindType = false;
    QString m_onceFrame, m_onceText; // answered once with a text of the schedule's
    QString m_aheadFrame, m_aheadText, m_aheadUntil;
    int m_aheadMs = 0;
    int m_pieceAt = -1; // the piece of the block write that fails
    int m_pieces = -1;  // the pieces counted so far
    bool m_pieceSilence = false;
    bool m_pieceValueNext = false;
    int m_memoryLossAt = -1;
    int m_memoryFrames = -1;
    QString m_typeAnswer;
    bool m_inConnect = false;
    std::optional<HeldBack> m_heldBack;
    std::map<QString, int> m_timesCome;
    bool m_dropBusy = false;
    bool m_dropped = false;
    QString m_slowDeclaration;
    QStringList m_drawn;
    std::set<FaultKind> m_kinds;
};

// An indicator of the table: its faults as the row prescribes them, times at the TCP scale.
class RowIndicator final : public Indicator {
public:
    using Faults = std::function<QList<sim::Fault>(const QString &frame, int &state)>;
    RowIndicator(const char *name, int turnaroundMs, int jitterMs, Faults faults, LineScale scale)
        : m_name(name), m_turnaroundMs(turnaroundMs), m_jitterMs(jitterMs), m_faults(std::move(faults)),
          m_scale(scale), m_rng(7)
    {
    }
    int turnaround() const override { return m_scale.ms(m_turnaroundMs); }
    QList<sim::Fault> faultsFor(const QString &frame) override
    {
        QList<sim::Fault> faults = m_faults(frame, m_state);
        for (sim::Fault &f : faults)
            f.ms = m_scale.ms(f.ms);
        if (m_jitterMs > 0)
            faults << sim::Fault(sim::Fault::Late, {}, m_scale.ms(int(m_rng() % quint64(m_jitterMs + 1))));
        return faults;
    }
    QString describe() const override { return QString::fromLatin1(m_name); }

private:
    const char *m_name;
    int m_turnaroundMs;
    int m_jitterMs;
    Faults m_faults;
    LineScale m_scale;
    std::mt19937_64 m_rng;
    int m_state = 0;
};

} // namespace sv::test
