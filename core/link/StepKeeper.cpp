#include "core/link/StepKeeper.h"

#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "core/link/ParameterAccess.h"
#include "core/link/TakenValues.h"
#include "core/link/Transport.h"

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace sv::link {

namespace {

// How often the line tries to regain step before it is given up: each try a frame with another
// known answer, so an answer to an earlier try is never taken for a later one's.
constexpr int kRegainTries = 4;
// What the indicator may take to answer one of the known-answer questions (the time-out the
// identification gives them): a try ends unanswered only after the line has been this long quiet.
constexpr qint64 kAnswerTimeMs = 2000;
// A try ends all the same after this many such times, when input never stops coming.
constexpr qint64 kTryBoundFactor = 5;
// Without a known answer (no identification on this line yet) nothing can prove step: a line that
// has been quiet for twice as long as the indicator may take to answer counts as in step, so that
// an answer it still owes has come by then (an indicator busy with it would drop the next frame, and
// the owed answer would pass for that frame's). One that never goes quiet holds the next frame back
// no longer than kSettleBoundMs beyond that.
constexpr qint64 kSettleBoundMs = 1500;
// Nothing goes out after a declaration without its acknowledgement until this many of its
// time-outs have passed since it went out.
constexpr int kDeclarationTimeOuts = 3;
// What fills the rest of a declared value the indicator took from frames of ours, so that it
// answers it and listens for frames again.
constexpr char kFiller = '0';

int modeOfKnown(const KnownAnswer &known)
{
    return known.frame.startsWith(QLatin1String("<KL")) ? GsrLength : GsrCmdAck;
}

AnswerKind kindOfKnown(const KnownAnswer &known)
{
    return answerKindOf(modeOfKnown(known), known.frame);
}

// The known answer closes the text, and it stands alone: a command's answer has no head of its own,
// so what stands before it must be the end of another answer, not text it could be the tail of.
bool endsWithKnownAnswer(const QString &text, const KnownAnswer &known)
{
    if (!text.endsWith(known.answer))
        return false;
    const qsizetype before = text.size() - known.answer.size();
    return before == 0 || known.answer.startsWith(QLatin1Char('<')) ||
           text.at(before - 1) == QLatin1Char('>');
}

} // namespace

// The pending declaration while the line regains step.
struct StepKeeper::Pending {
    PendingDeclaration declaration;
    bool open = true;
    qint64 sentSince = 0;     // characters that went out since the declaration
    QString seen;             // what came since the declaration
    qsizetype seenBefore = 0; // what of it had come before the first frame went out
    DeclarationOutcome outcome;

    // In whatever order it came, and whatever lies between its pieces.
    bool acknowledged() const { return holdsAcknowledgement(seen, declaration.acknowledgement); }
    // The answer the indicator gives a value it took: its acknowledgement, or its refusal.
    QString valueAnswer() const
    {
        return declaration.acknowledgement == QLatin1String("<Ks&>") ? QStringLiteral("<Ks>")
                                                                     : QStringLiteral("<KS>");
    }
    // Since frames went out the indicator answered a value: the one it took from them. (No value of
    // ours went out meanwhile; its acknowledgement may still be on its way, out of order.)
    bool valueAnswered() const
    {
        if (sentSince == 0)
            return false;
        const QString after = seen.mid(seenBefore);
        return after.contains(valueAnswer()) || after.contains(QLatin1String("<KS?>"));
    }
    // The text holds nothing but the declaration's acknowledgement and the answer to the value the
    // indicator took.
    bool explains(const QString &text) const
    {
        return QString(text)
            .remove(declaration.acknowledgement)
            .remove(valueAnswer())
            .remove(QLatin1String("<KS?>"))
            .isEmpty();
    }
    // Frames of ours went out while the indicator may have waited for the value, or it took them as
    // the value: it may keep a piece of one.
    bool framesMayBeValue() const
    {
        return (open && sentSince > 0) || outcome.fate == DeclarationFate::FrameTaken;
    }
    AnswerKind valueKind() const
    {
        return declaration.acknowledgement == QLatin1String("<Ks&>") ? AnswerKind::LowerValue
                                                                     : AnswerKind::Value;
    }
};

StepKeeper &StepKeeper::active()
{
    static StepKeeper keeper;
    Link *line = activeLink();
    if (keeper.m_line != line) {
        const int unevaluated = keeper.m_unevaluated;
        const int stream = keeper.m_stream;
        keeper = StepKeeper();
        keeper.m_line = line;
        // What the last line proved stays within reach of a serial line until its connect has ended: a
        // serial port keeps what the indicator sent while no program had it open, and an answer owed
        // to no frame that waits there, or comes while the connect's identification runs, reopens
        // what it can stand for, as anywhere else. A new TCP/IP connection never carries what was
        // sent on the last one.
        keeper.m_lastLineInReach = line && line->kind() == Link::Kind::Serial;
        if (keeper.m_lastLineInReach)
            keepLastLinesReach();
        else if (line)
            forgetProvenValues();
        keeper.m_unevaluated = unevaluated;
        keeper.m_stream = stream;
    }
    return keeper;
}

void StepKeeper::endLastLinesReach()
{
    if (!m_lastLineInReach)
        return;
    m_connectEnded = true;
    m_connectTransfer = BusyGate::lastTransfer();
}

void StepKeeper::followTransfers()
{
    if (!m_lastLineInReach || !m_connectEnded || BusyGate::lastTransfer() == m_connectTransfer)
        return;
    m_lastLineInReach = false;
    // What the last line proved is beyond any later answer of this one.
    forgetLastLinesReach();
}

AnswersFromBefore StepKeeper::takeAnswersFromBefore()
{
    return std::exchange(m_answersFromBefore, AnswersFromBefore{});
}

void StepKeeper::setKnownAnswers(const QList<KnownAnswer> &answers)
{
    m_known = answers;
    m_knownForgotten = false;
    // Known answers fixed anew: what contradicted the old ones says nothing of these.
    m_contradicted.clear();
    m_contradiction.clear();
    m_othersAgreed = false;
}

void StepKeeper::forgetKnownAnswer(const QString &frame)
{
    if (m_known.removeIf([&](const KnownAnswer &k) { return k.frame == frame; }) > 0 && m_known.isEmpty())
        m_knownForgotten = true;
    if (m_halfProof == frame)
        m_halfProof.clear();
}

void StepKeeper::sign(Shapes reopen)
{
    m_inStep = false;
    m_doubt = false;
    m_signAfterValue = false;
    m_reopenAfterValue = {};
    m_halfProof.clear();
    if (!reopen.empty())
        reopenProvenValues(reopen);
    else
        withdrawTakenValues();
}

Shapes StepKeeper::answersCame(const QString &text, std::optional<Shape> asked, bool own)
{
    followTransfers();
    QString unowedTexts;
    const Shapes unowed = payDebts(text, asked, own, unowedTexts);
    // While a new line's connect runs, with nothing of this program run within reach of the last
    // line, an answer owed to no frame may be one the indicator owed a session before this run (the
    // program started again; certainly so when it waited before the first frame): what that
    // session's End kept of its reach is taken back, and the connect names it.
    if (!unowed.empty() && m_lastLineInReach && !lastLineOfThisRun()) {
        m_answersFromBefore.text += unowedTexts;
        m_answersFromBefore.waiting = m_answersFromBefore.waiting && m_sends == 0;
        // Once the connect has ended, nobody takes them at its end: they are named once what they
        // reach has been taken back.
        if (m_connectEnded && !std::exchange(m_answersFromBefore.afterConnect, true))
            answersFromBeforeCameLate();
    }
    return unowed;
}

Shapes StepKeeper::payDebts(const QString &text, std::optional<Shape> asked, bool own, QString &unowedTexts)
{
    // The start of an answer that came with an earlier look at the line is one answer with its rest.
    const QString joined = m_openPiece + text;
    QList<Shape> came = shapesOfAnswers(joined);
    QStringList texts = textsOfAnswers(joined);
    m_openPiece = openAnswerPiece(joined);
    if (asked) {
        // The frame's own answer came at the head: it pays for the frame. Otherwise the frame owes it
        // still, and the answers that came may pay it as any earlier debt.
        const auto ownAnswer = std::find_if(came.begin(), came.end(), [&](Shape shape) {
            return shape == *asked || shape == Shape::Refusal;
        });
        if (own && ownAnswer != came.end()) {
            m_refusalTaken = m_refusalTaken || *ownAnswer == Shape::Refusal;
            texts.removeAt(ownAnswer - came.begin());
            came.erase(ownAnswer);
        } else {
            m_owed.push_back(*asked);
        }
    }
    // The answers owed from before may come now, late, in the order of their frames; one that no
    // frame is owed, of its shape, stood in nowhere or was held back past a proof.
    Shapes unowed;
    for (qsizetype i = 0; i < came.size(); ++i) {
        const Shape shape = came.at(i);
        const auto debt = std::find_if(m_owed.begin(), m_owed.end(), [shape](Shape owed) {
            return shape == owed || shape == Shape::Refusal;
        });
        if (debt != m_owed.end()) {
            m_refusalTaken = m_refusalTaken || shape == Shape::Refusal;
            m_owed.erase(debt);
        } else {
            unowed.add(shape);
            unowedTexts += texts.value(i);
        }
    }
    if (!unowed.empty() && m_refusalTaken)
        unowed.add(Shape::Refusal);
    return unowed;
}

void StepKeeper::doubt()
{
    if (m_inStep)
        m_doubt = true;
    m_inStep = false;
}

void StepKeeper::proofPoint()
{
    m_inStep = true;
    m_doubt = false;
    m_needsProof = false;
    m_halfProof.clear();
    m_heard.clear();
    m_sentSinceProof.clear();
    m_owed.clear();
    m_refusalTaken = false;
    // The known answer came whole and alone: no rest of anything before it is still on its way.
    m_openPiece.clear();
    provenTakenValues();
}

bool StepKeeper::answeredOtherwise(const QString &frame, const QString &answer)
{
    if (frame == m_contradicted && m_othersAgreed && answer == m_contradiction) {
        // Twice its own frame's answer, the line proven by the others between: the known answer was
        // another frame's from the start.
        m_contradicted.clear();
        m_contradiction.clear();
        m_othersAgreed = false;
        forgetKnownAnswer(frame);
        knownAnswerDoubted(frame);
        return true;
    }
    m_contradicted = frame;
    m_contradiction = answer;
    m_othersAgreed = false;
    return false;
}

void StepKeeper::knownAnswerCame(const KnownAnswer &known, bool clear)
{
    // Another known answer proves the line: a contradiction of one that came before is the frame's own
    // answer or one of a line out of step, as its next proof shows. Its own known answer settles it.
    if (known.frame == m_contradicted) {
        m_contradicted.clear();
        m_contradiction.clear();
        m_othersAgreed = false;
    } else if (!m_contradicted.isEmpty()) {
        m_othersAgreed = true;
    }
    // With a single known answer there is no second one to complete half a proof: it has to do.
    if (clear || m_known.size() < 2 || completesHalfProof(known)) {
        proofPoint();
        return;
    }
    m_halfProof = known.frame;
}

bool StepKeeper::completesHalfProof(const KnownAnswer &known) const
{
    if (m_halfProof.isEmpty() || m_halfProof == known.frame)
        return false;
    // An answer still owed can stand for one known answer, its own then owed in its place: a second
    // of the other kind cannot be stood for by either.
    const KnownAnswer *half = knownFor(m_halfProof);
    return !knowsBothKinds() || !half || kindOfKnown(*half) != kindOfKnown(known);
}

void StepKeeper::sent(const QString &frame, AnswerKind kind)
{
    m_lastSent.insert(frame, ++m_sends);
    if (kind != AnswerKind::Raw)
        m_sentSinceProof.insert(frame, kind);
}

void StepKeeper::heard(const QString &frame, const QString &text)
{
    if (!text.isEmpty())
        m_heard.push_back(Heard{frame, text});
}

bool StepKeeper::standsAlone(const KnownAnswer &known) const
{
    bool ownOnce = false;
    QString all;
    for (const Heard &h : m_heard) {
        all += h.text;
        if (!h.text.contains(known.answer))
            continue;
        if (!ownOnce && h.frame == known.frame && h.text == known.answer) {
            ownOnce = true;
            continue;
        }
        return false;
    }
    // Nor one that came in two pieces, taken apart by two looks at the line.
    return all.count(known.answer) <= (ownOnce ? 1 : 0);
}

const KnownAnswer *StepKeeper::knownFor(const QString &frame) const
{
    for (const KnownAnswer &k : m_known)
        if (k.frame == frame)
            return &k;
    return nullptr;
}

bool StepKeeper::couldBeOwed(const KnownAnswer &known) const
{
    // An answer owed to a frame since the last proof (late, held back, or the one a copy stood in
    // for) can stand for a known answer only when it is of the same kind: a read's answer never
    // passes for a command's. Not yet heard, it counts as any answer its frame could give; only a
    // known frame's answer is known to be another.
    const AnswerKind kind = kindOfKnown(known);
    for (auto it = m_sentSinceProof.cbegin(); it != m_sentSinceProof.cend(); ++it) {
        if (it.value() != kind)
            continue;
        const KnownAnswer *other = knownFor(it.key());
        if (!other || other->answer == known.answer)
            return true;
    }
    return false;
}

bool StepKeeper::knowsBothKinds() const
{
    bool read = false, command = false;
    for (const KnownAnswer &k : m_known)
        (kindOfKnown(k) == AnswerKind::Read ? read : command) = true;
    return read && command;
}

QList<KnownAnswer> StepKeeper::probesInOrder() const
{
    // A clear probe can be fooled by no answer of the frames since the last proof, heard or owed; of
    // those, the one asked longest ago cannot be fooled by a copy or a late answer of a recent
    // question either.
    auto key = [this](const KnownAnswer &k) { return std::make_tuple(!clear(k), m_lastSent.value(k.frame)); };
    QList<KnownAnswer> probes = m_known;
    std::stable_sort(probes.begin(), probes.end(),
                     [&](const KnownAnswer &a, const KnownAnswer &b) { return key(a) < key(b); });
    if (probes.isEmpty() || clear(probes.first()) || !knowsBothKinds())
        return probes;
    // None is clear: two proofs of different kinds. The kinds alternate, the one asked longest ago
    // first, so that the second try of a regain is of the other kind too.
    QList<KnownAnswer> same, other;
    const AnswerKind first = kindOfKnown(probes.first());
    for (const KnownAnswer &k : std::as_const(probes))
        (kindOfKnown(k) == first ? same : other) << k;
    QList<KnownAnswer> alternating;
    for (qsizetype i = 0; i < std::max(same.size(), other.size()); ++i) {
        if (i < same.size())
            alternating << same.at(i);
        if (i < other.size())
            alternating << other.at(i);
    }
    return alternating;
}

bool StepKeeper::beforeFrame(const QPointer<Link> &link, AnswerKind kind, bool regainFirst)
{
    followTransfers();
    BusyGate::processEvents();
    if (io::lineGone(link))
        return false;
    const QString waiting = io::takeArrived(link);
    if (kind == AnswerKind::Raw && m_stream > 0) {
        // The stream's values are no sign; an answer among them is.
        streamArrived(waiting);
    } else if (!waiting.isEmpty()) {
        heard({}, waiting);
        sign(answersCame(waiting));
    }
    // Nobody looks at the closing commands' answers: the line does not regain step for them.
    if (m_unevaluated > 0)
        return true;
    if (!m_inStep && regainFirst && kind != AnswerKind::Raw)
        return regain(link, nullptr);
    return true;
}

QString StepKeeper::streamArrived(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QString joined = m_openPiece + text;
    // As in a raw frame's wait: a whole answer among the stream's values was owed from before, or to
    // no frame, and counts as it would anywhere else.
    if (wholeAnswers(joined) > 0) {
        heard({}, text);
        sign(answersCame(text));
    } else {
        answersCame(text);
    }
    // The stream's own text: a lone "<" where an answer stood (the field it came in holds no value),
    // and without the start of one whose rest is still to come (it is the next look's).
    const QString before = joined.left(joined.size() - m_openPiece.size());
    QString values;
    for (qsizetype i = 0; i < before.size();) {
        if (const qsizetype length = leadingWholeAnswerLength(before.mid(i)); length > 0) {
            values += QLatin1Char('<');
            i += length;
            continue;
        }
        values += before.at(i++);
    }
    return values;
}

bool StepKeeper::meetArrived(const QPointer<Link> &link)
{
    if (io::lineGone(link))
        return false;
    const QString waiting = io::takeArrived(link);
    if (waiting.isEmpty())
        return true;
    heard({}, waiting);
    sign(answersCame(waiting));
    return true;
}

Verdict StepKeeper::afterExchange(const QString &frame, AnswerKind kind, const io::Collected &c,
                                  qint64 timeOutMs)
{
    return judgeExchange(frame, kind, c, timeOutMs);
}

Verdict StepKeeper::judgeExchange(const QString &frame, AnswerKind kind, const io::Collected &c,
                                  qint64 timeOutMs)
{
    // The closing commands' answers are not looked at; what comes in them is counted all the same.
    const KnownAnswer *known = m_unevaluated > 0 ? nullptr : knownFor(frame);
    // Whether an answer since the last proof, heard or owed, could stand for the known one: before
    // this one counts.
    const bool knownClear = known && clear(*known);
    sent(frame, kind);
    heard({}, c.stray);
    heard(frame, c.received);
    if (kind == AnswerKind::Raw) {
        // A raw frame is owed no answer, and its exchange takes whatever comes until its time-out (the
        // control byte's wait): a whole answer among it was owed from before, or to no frame, and
        // counts as it would anywhere else. The stream's values are no answers.
        if (wholeAnswers(m_openPiece + c.stray + c.received) > 0)
            sign(answersCame(c.stray + c.received));
        else
            answersCame(c.stray + c.received);
        return Verdict::Incomplete;
    }
    m_needsProof = true;
    // The frame's own answer is among what came when it came whole at its head (an answer of the
    // wrong kind, or none, is not).
    const Verdict head = c.reading.verdict;
    auto isOwn = [](Verdict v) {
        return v == Verdict::Answer || v == Verdict::Refused || v == Verdict::AckWithStray ||
               v == Verdict::Beyond;
    };
    bool own = !c.invalid && isOwn(head);
    // Or right behind the rest of an answer whose start came with an earlier look at the line.
    if (!c.invalid && !own && !m_openPiece.isEmpty()) {
        const qsizetype rest =
            leadingWholeAnswerLength(m_openPiece + c.stray + c.received) - m_openPiece.size();
        if (rest > c.stray.size())
            own = isOwn(readAnswer(kind, frame, c.received.mid(rest - c.stray.size())).verdict);
    }
    // Its own answer in two pieces around whole answers (its first piece reads as a broken head, or,
    // cut behind its length field, as an answer with input behind it), or such a head with whole
    // answers behind it whose rest is still on its way: the answers behind the head are not the
    // frame's, though one may be of its shape. They were owed from before or to no frame, and the
    // frame owes nothing.
    const bool brokenHead = (!own && c.invalid) || head == Verdict::Beyond;
    const bool splitAround =
        (!own || head == Verdict::Beyond) && answerSplitAroundOthers(kind, frame, c.received);
    const bool othersBehindItsHead =
        splitAround ||
        (brokenHead && leadingWholeAnswerLength(c.received) == 0 && wholeAnswers(c.received) > 0);
    const Shapes unowed =
        answersCame(c.stray + c.received, othersBehindItsHead ? std::nullopt : shapeOwed(kind), own);
    if (c.invalid && !splitAround) {
        // The rest of the broken answer may still be on its way; and what it holds may be another
        // frame's.
        m_failedTimeOutMs = 0;
        sign(unowed);
        return Verdict::Incomplete;
    }
    Verdict verdict = c.reading.verdict;
    if (c.strayWhileSending && verdict != Verdict::Incomplete)
        verdict = Verdict::Beyond; // input came before this frame was whole: its answer proves nothing
    switch (verdict) {
    case Verdict::Answer:
    case Verdict::Refused:
        // The frame's own answer, alone; but what an earlier look left open may have been made whole by
        // it: an answer whose length field was garbled short, owed to no frame.
        if (!unowed.empty())
            sign(unowed);
        break;
    case Verdict::AckWithStray:
        // The indicator waits for the value: it goes out first, then the stray bytes count.
        m_signAfterValue = true;
        m_reopenAfterValue = unowed;
        break;
    case Verdict::Incomplete:
        m_failedTimeOutMs = timeOutMs;
        // Input while the frame went out is a sign as much as a piece of an answer is.
        if (!c.received.isEmpty() || !c.stray.isEmpty())
            sign(unowed);
        else if (kind != AnswerKind::Declaration && kind != AnswerKind::LowerDeclaration)
            doubt(); // a declaration's acknowledgement is waited for (settle)
        break;
    case Verdict::WrongKind:
    case Verdict::Beyond:
        sign(unowed);
        break;
    }
    if (known && m_inStep) {
        // A frame whose answer is known proves the line's step when it brings exactly that answer;
        // any other answer shows the line out of step, unless it puts the known answer in doubt:
        // then the exchange was an ordinary one, and the transfer still needs its proof.
        const bool whole = verdict == Verdict::Answer && !m_signAfterValue;
        if (whole && c.reading.answer == known->answer)
            knownAnswerCame(*known, knownClear);
        else if (!(whole && c.stray.isEmpty() && c.received == c.reading.answer &&
                   answeredOtherwise(frame, c.reading.answer)))
            sign();
    }
    return verdict;
}

void StepKeeper::afterValue()
{
    if (m_signAfterValue)
        sign(m_reopenAfterValue);
}

bool StepKeeper::prove(const QPointer<Link> &link)
{
    if (m_unevaluated > 0)
        return true;
    // A lost line proves nothing: what it had not proven was withdrawn with it.
    if (io::lineGone(link))
        return false;
    // The values count unless this proof withdraws them.
    const quint64 withdrawnBefore = withdrawnSerial();
    auto stand = [&] { return withdrawnSerial() == withdrawnBefore && m_inStep && !io::lineGone(link); };
    // What waits on the line came after the last exchange: an answer owed to no frame reopens what the
    // last proof passed before anything is decided or written on it.
    if (!beforeFrame(link, AnswerKind::Read, false))
        return false;
    // With no known answer left to ask, a quiet line shows only that nothing is owed: the values
    // since the last proof stay unproven, and nothing may be decided on them.
    const auto unprovable = [this] { return m_needsProof && m_known.isEmpty() && m_knownForgotten; };
    if (!m_inStep) {
        // After a sign the values are gone already; after an exchange without any answer the
        // regain shows whether the indicator still owed one, before the transfer hands them over.
        regain(link, nullptr);
        return stand() && !unprovable();
    }
    if (unprovable())
        return false;
    if (!m_needsProof || m_known.isEmpty())
        return true;
    // One proof, or two when every known answer could be stood for by one that came since the last;
    // two more when a probe's known answer went into doubt (that exchange proved nothing, and as an
    // ordinary command's it leaves no known answer clear).
    int rounds = 2;
    for (int proof = 0; proof < rounds && m_needsProof && m_inStep; ++proof) {
        const QList<KnownAnswer> probes = probesInOrder();
        // The second of two is one the first's answer, or one owed, cannot stand for: of the other
        // kind.
        const auto next = std::find_if(probes.begin(), probes.end(), [this](const KnownAnswer &k) {
            return k.frame != m_halfProof && (m_halfProof.isEmpty() || clear(k) || completesHalfProof(k));
        });
        if (next == probes.end())
            break;
        const KnownAnswer probe = *next;
        if (!beforeFrame(link, AnswerKind::Read, false) || !m_inStep)
            return false;
        const int mode = modeOfKnown(probe);
        const io::Collected c = io::collect(link, mode, answerKindOf(mode, probe.frame), probe.frame,
                                            io::scaledMs(kAnswerTimeMs));
        if (c.lost || io::lineGone(link))
            return false;
        const qsizetype knownBefore = m_known.size();
        afterExchange(probe.frame, answerKindOf(mode, probe.frame), c, io::scaledMs(kAnswerTimeMs));
        if (m_known.size() < knownBefore && rounds == 2)
            rounds += 2;
        // The proof went unanswered: an answer the indicator still owes would come first, so the
        // regain decides now, not at the next transfer's first frame.
        if (!m_inStep && m_doubt)
            regain(link, nullptr);
    }
    return stand() && !m_needsProof;
}

bool StepKeeper::settleQuietly(const QPointer<Link> &link)
{
    const qint64 quiet = std::max(m_failedTimeOutMs, 2 * io::scaledMs(kAnswerTimeMs));
    QString arrived;
    const io::Gathered g = io::gatherUntilQuiet(link, quiet, quiet + io::scaledMs(kSettleBoundMs), arrived,
                                                [](const QString &) { return false; });
    if (g == io::Gathered::Lost)
        return false;
    // Whatever the indicator still owed has come now: the values taken before it are in doubt. A
    // line that stayed quiet owed nothing, but without a known answer nothing is proven either.
    heard({}, arrived);
    if (!arrived.isEmpty())
        sign(answersCame(arrived));
    m_inStep = true;
    m_doubt = false;
    m_owed.clear();
    m_refusalTaken = false;
    m_openPiece.clear();
    return true;
}

bool StepKeeper::regain(const QPointer<Link> &link, Pending *pending)
{
    if (m_known.isEmpty()) {
        // A declaration without its acknowledgement (nothing came, or another frame's answer), and no
        // known answer left (a withdrawal took them all) to show whether the indicator waits for its
        // value: whatever frame went next could become the value. The step cannot be regained; the
        // parameter is named as one that may hold a piece of a frame. (A refusal is the indicator's
        // word on the declaration: the quiet line decides.)
        if (pending && pending->open && !pending->seen.contains(QLatin1String("<KS?>")) && m_knownForgotten) {
            pending->outcome.mayHoldFramePiece = true;
            link->markStepLost(pending->declaration.caption, true);
            return false;
        }
        return settleQuietly(link);
    }
    const QList<KnownAnswer> probes = probesInOrder();
    const qint64 quietMs = io::scaledMs(kAnswerTimeMs);
    const int count = std::min<int>(kRegainTries, int(probes.size()));
    // Nothing came so far that belongs to no frame: what the tries before brought was a half proof,
    // or the pending declaration's own acknowledgement and the answer to the value it took.
    bool cleanSoFar = true;
    // Answers came that no frame was owed, and the values the last proof passed that they can have
    // stood for are not yet reopened.
    Shapes unowedSoFar;
    for (int i = 0; i < count; ++i) {
        const KnownAnswer &probe = probes.at(i);
        if (pending && pending->open) {
            const QString arrived = io::takeArrived(link);
            pending->seen += arrived;
            unowedSoFar.add(answersCame(arrived));
            if (pending->sentSince == 0 && pending->acknowledged()) {
                // The indicator waits for the value and nothing has gone out since: it gets it.
                pending->open = false;
                if (!sendDeclaredValue(link, *pending))
                    return false;
            }
        }
        // Input that waits before the question was owed from before.
        const QString before = io::takeArrived(link);
        heard({}, before);
        const bool cleanBefore = m_doubt && before.isEmpty() && cleanSoFar;
        const bool probeClear = clear(probe);
        QString stray;
        if (!io::sendFrame(link, probe.frame, stray, quietMs))
            return false;
        io::logOut(probe.frame);
        sent(probe.frame, kindOfKnown(probe));
        if (pending && pending->open) {
            if (pending->sentSince == 0)
                pending->seenBefore = pending->seen.size();
            pending->sentSince += probe.frame.size();
            pending->seen += stray;
        }
        bool filled = false;
        bool taken = false;
        // What came since the frame began to go out, looked at for the pending declaration: whether
        // the indicator took our frame (or a part of it) as the declared value, and has answered it.
        auto lookAtPending = [&] {
            if (!pending || !pending->open)
                return;
            const int length = pending->declaration.length;
            if (pending->acknowledged() && !pending->valueAnswered() && !filled && length > 0 &&
                pending->sentSince < length) {
                // What it still waits for is filled in, so that it answers the value and listens for
                // frames again.
                QString none;
                io::sendFrame(link, QString(int(length - pending->sentSince), QLatin1Char(kFiller)), none,
                              quietMs);
                pending->sentSince = length;
                filled = true;
            }
            if (pending->valueAnswered()) {
                pending->open = false;
                pending->outcome.fate = DeclarationFate::FrameTaken;
                // A frame that went into the value is not answered: the next try goes once the
                // indicator has answered the value.
                taken = true;
            }
        };
        // The serial line hands the frame over a character at a time, and on a busy machine the late
        // acknowledgement and the answer to the value the indicator took from the frame's first
        // characters may come while its last ones are still going out: they are the same answers as
        // when they come behind it.
        lookAtPending();
        QString received;
        qsizetype looked = 0;
        const io::Gathered g =
            taken ? io::Gathered::Stopped
                  : io::gatherUntilQuiet(link, quietMs, quietMs * kTryBoundFactor, received,
                                         [&](const QString &text) {
                                             if (pending && pending->open) {
                                                 pending->seen += text.mid(looked);
                                                 looked = text.size();
                                                 lookAtPending();
                                             }
                                             return endsWithKnownAnswer(text, probe) || taken;
                                         });
        io::logIn(received);
        heard(probe.frame, stray + received);
        if (g == io::Gathered::Lost)
            return false;
        // A frame that went into the pending declaration's value is answered as the value is.
        unowedSoFar.add(answersCame(before + stray + received,
                                    taken ? Shape::Acknowledgement : *shapeOwed(kindOfKnown(probe)),
                                    endsWithKnownAnswer(received, probe) || taken));
        cleanSoFar = cleanSoFar && (taken ? pending->explains(stray + received)
                                          : stray.isEmpty() && received == probe.answer);
        if (endsWithKnownAnswer(received, probe)) {
            // The known answer first and whole, after a line that only went without an answer:
            // the indicator owed nothing, and the values before stand. Anything before it was owed
            // from before, and what was taken since the last proof may be another frame's.
            const QString halfBefore = m_halfProof;
            if (received != probe.answer || !stray.isEmpty() || !cleanBefore) {
                sign(unowedSoFar);
                unowedSoFar = {};
            }
            // The first piece of an answer stands before it, its rest not yet come: that rest would
            // run into the next frame's answer. The next try asks again, and its answer comes
            // behind that rest.
            if (leavesFrameOpen(stray + received.chopped(probe.answer.size())))
                continue;
            // A known answer that an answer since the last proof could stand for is half a proof:
            // the next try's completes it.
            m_halfProof = halfBefore;
            knownAnswerCame(probe, probeClear);
            if (m_halfProof.isEmpty())
                return true;
            m_inStep = false;
        }
    }
    // An answer came that no frame was owed: what the last proof passed goes with the line.
    if (!unowedSoFar.empty())
        reopenProvenValues(unowedSoFar);
    // Given up while a declaration was open and frames went out, or after the indicator took frames
    // as its value: the parameter keeps a piece of one, and is not written again.
    if (pending && pending->framesMayBeValue()) {
        pending->outcome.mayHoldFramePiece = true;
        link->markStepLost(pending->declaration.caption);
    } else {
        link->markStepLost();
    }
    return false;
}

bool StepKeeper::sendDeclaredValue(const QPointer<Link> &link, Pending &pending)
{
    const PendingDeclaration &declaration = pending.declaration;
    const io::Collected value =
        io::collect(link, GsrKsAck, pending.valueKind(), declaration.value, declaration.timeOutMs);
    if (value.lost || io::lineGone(link))
        return false;
    DeclarationOutcome &outcome = pending.outcome;
    outcome.fate = DeclarationFate::ValueSent;
    outcome.valueVerdict =
        afterExchange(declaration.value, pending.valueKind(), value, declaration.timeOutMs);
    outcome.valueAnswer = value.answerFor(outcome.valueVerdict);
    return true;
}

bool StepKeeper::staysQuiet(const QPointer<Link> &link)
{
    if (m_unevaluated > 0 || io::lineGone(link))
        return true;
    const qint64 quiet = io::scaledMs(kAnswerTimeMs);
    QString arrived = io::takeArrived(link);
    if (arrived.isEmpty() && io::gatherUntilQuiet(link, quiet, quiet + io::scaledMs(kSettleBoundMs), arrived,
                                                  [](const QString &) { return true; }) == io::Gathered::Lost)
        return true;
    if (arrived.isEmpty())
        return true;
    sign(answersCame(arrived));
    return false;
}

DeclarationOutcome StepKeeper::settle(const QPointer<Link> &link, const PendingDeclaration &declaration)
{
    if (io::lineGone(link))
        return {DeclarationFate::LineLost, {}, {}};
    Pending pending;
    pending.declaration = declaration;
    pending.seen = declaration.received;
    // More came than the frames since the last proof were owed (the declaration's exchange counted
    // what it brought).
    Shapes unowed;
    // The indicator may be slow to take the declaration: wait for its acknowledgement, sending
    // nothing, up to the declaration's time-outs. An answer it owed from before may come first. A
    // refusal, or another frame's answer, may be a copy of an earlier one, with the declaration's own
    // acknowledgement behind it: that is waited for until the declaration's time-out.
    if (!pending.acknowledged()) {
        qint64 more = 0;
        if (declaration.answeredOtherwise)
            more = std::max<qint64>(0, declaration.timeOutMs - declaration.elapsedMs);
        else
            // An exchange that ended early (something else came) used less than its time-out.
            more = declaration.timeOutMs *
                   (declaration.received.isEmpty() ? kDeclarationTimeOuts - 1 : kDeclarationTimeOuts);
        QString arrived;
        const io::Gathered g = io::gather(link, more, arrived, [&](const QString &text) {
            return holdsAcknowledgement(pending.seen + text, declaration.acknowledgement);
        });
        pending.seen += arrived;
        heard({}, arrived);
        io::logIn(arrived);
        if (g == io::Gathered::Lost)
            return {DeclarationFate::LineLost, {}, {}};
        unowed = answersCame(arrived);
    }
    if (pending.acknowledged()) {
        // Anything before the acknowledgement, or behind it, was owed from before or belongs to no
        // frame: a sign. The value goes at once all the same: the indicator takes the next
        // characters as the value.
        if (pending.seen != declaration.acknowledgement)
            sign(unowed);
        if (!sendDeclaredValue(link, pending))
            return {DeclarationFate::LineLost, {}, {}};
        afterValue();
        return pending.outcome;
    }
    m_failedTimeOutMs = declaration.timeOutMs;
    // Nothing came, or the refusal alone: no sign yet, but the line has to prove that the indicator
    // does not wait for a value before anything else goes out.
    if (pending.seen.isEmpty() || (declaration.answeredOtherwise && pending.seen == declaration.received))
        doubt();
    else
        sign(unowed);
    if (!regain(link, &pending) || io::lineGone(link)) {
        // Lost while the regain's frames went out: the parameter is named as for a regain given up.
        if (io::lineGone(link) && pending.framesMayBeValue())
            pending.outcome.mayHoldFramePiece = true;
        pending.outcome.fate = DeclarationFate::LineLost;
        return pending.outcome;
    }
    // Acknowledged only after frames of the regain went out, its value not (yet) answered: the
    // indicator took those frames as the value all the same.
    if (pending.outcome.fate != DeclarationFate::FrameTaken && pending.sentSince > 0 &&
        pending.acknowledged())
        pending.outcome.fate = DeclarationFate::FrameTaken;
    return pending.outcome;
}

} // namespace sv::link
