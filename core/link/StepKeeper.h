// Keeps the line in step with the indicator's answers. An answer carries no address: a late answer,
// a copy, stray bytes or an answer owed from before can come inside the next exchange of the same
// kind and look exactly like its answer. So step is never inferred from timing; only an answer the
// program knows proves it. The identification fixes the answers of a few frames (KnownAnswer).
//
// The transport asks the step keeper before and after every exchange:
// - a sign of lost step (no answer, input waiting before a frame, input while a frame goes out or
//   behind a complete answer, an answer of the wrong kind, a length field that is no number, a
//   known-answer frame answered otherwise) withdraws every value taken since the last proof
//   (TakenValues.h) and puts the line out of step;
// - before the next frame, an out-of-step line regains step: a known-answer frame, its answer
//   awaited while answers still arrive, so whatever the indicator still owed is passed over;
// - at the end of every transfer the line proves its step with one known-answer exchange (unless
//   its last exchange was one); only then do the transfer's values count;
// - after a declaration without its acknowledgement nothing goes out until it comes (its value then
//   follows at once) or three of its time-outs have passed: the indicator never takes a question of
//   ours as the value while it may still be waiting for one. A declaration refused, or answered by
//   another frame's whole answer, proves nothing either (either may be a copy): the line stays quiet
//   until its time-out has passed, then proves its step before anything else goes out;
// - any acknowledgement (or an answer to a value) that comes after frames went out while a
//   declaration was pending means the indicator took a frame of ours as the value: the parameter is
//   written again once in step;
// - a proof's known answer is one that no answer of the frames since the last proof can stand for:
//   an answer not yet heard counts as any answer its frame could give (any of its kind, but a known
//   frame's own), so the probe is one of a kind none of those frames is answered with, or a known
//   frame whose answer none of them gives, and never one whose answer came for another frame; when
//   none is left (a transfer of reads and commands), two proofs of different kinds: an answer still
//   owed can stand for one of them, never for both;
// - the line counts the answers it is owed (frames since the last proof whose answer has not come
//   whole), by their shape: a read's, a command's, an acknowledgement. An answer that pays none of
//   them is owed to no frame: one of the exchanges a proof passed took another frame's answer, its
//   own held back past the proof. It counts wherever it comes, also in an exchange that looks at
//   nothing (a raw frame's wait, the closing commands of a disconnect). The values that proof made
//   count are withdrawn as well, as far as the answer can have stood for them: an exchange owed an
//   answer of its shape (TakenValues.h: reopenProvenValues). An answer may come in two pieces that
//   two looks at the line take apart (a serial line hands it over character by character): its
//   start is kept until its rest comes, and the two are one answer. A new line keeps what the last
//   one proved within reach until its connect has ended (a serial port holds what came while it was
//   closed, and it may come while the identification runs); with nothing of this program run within
//   reach (the program was started again) such an answer is named as well.
// Answers that come whole and alone in their time are taken at once and cost nothing.
#pragma once

#include "core/link/AnswerShape.h"
#include "core/link/LineIo.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

namespace sv::link {

class Link;

// Answers owed to no frame that a new serial line's connect met while nothing of this program run was
// within reach of the last line.
struct AnswersFromBefore {
    QString text;              // the answers, as they came
    bool waiting = true;       // each one waited on the line before the connect's first frame went out
    bool afterConnect = false; // they came once the connect had ended, before the next transfer
};

// A frame whose answer the indicator's identity fixes (its factory number, type, firmware, board).
struct KnownAnswer {
    QString frame;
    QString answer; // the whole answer, closing characters included
};

// A declaration whose acknowledgement did not come as its answer.
struct PendingDeclaration {
    QString acknowledgement; // "<KS&>" or "<Ks&>"
    QString value;           // the value that was declared
    int length = -1;         // its declared length; -1: the value ends when the line goes quiet
    qint64 timeOutMs = 2000;
    QString received; // what the declaration's exchange collected
    QString caption;  // the parameter, as a message names it
    // The declaration was answered, but not with its acknowledgement: a refusal, or another frame's
    // whole answer. Its acknowledgement is waited for only until its time-out, counted from when it
    // went out (elapsedMs ago).
    bool answeredOtherwise = false;
    qint64 elapsedMs = 0;
};
enum class DeclarationFate {
    NotTaken,   // no acknowledgement came: the indicator did not take the declaration
    ValueSent,  // the acknowledgement came before anything else went out: the value followed it
    FrameTaken, // the indicator took frames of ours as the value: the parameter holds a piece of one
    LineLost,   // the line was lost, or step could not be regained
};
struct DeclarationOutcome {
    DeclarationFate fate = DeclarationFate::NotTaken;
    // ValueSent: what the value's exchange brought and what it is.
    QString valueAnswer;
    Verdict valueVerdict = Verdict::Incomplete;
    // LineLost: frames went out while the indicator may still have waited for the value.
    bool mayHoldFramePiece = false;
};

class StepKeeper {
public:
    // The keeper of the active line; a new line starts afresh (nothing known, in step).
    static StepKeeper &active();

    void setKnownAnswers(const QList<KnownAnswer> &answers);
    // The answer of this known frame turned out not to be provably its own: it proves nothing any
    // more.
    void forgetKnownAnswer(const QString &frame);

    // Before a frame goes out: what waits on the line is a sign (but the stream's own values before
    // a raw frame while the stream runs); an out-of-step line regains step first unless the frame
    // must go at once (a value after its acknowledgement) or is raw. False: nothing may go out (the
    // line is lost, or step could not be regained).
    bool beforeFrame(const QPointer<Link> &link, AnswerKind kind, bool regainFirst);
    // After an exchange: the verdict as the line stands by it; signs and proofs are taken here. A
    // declaration that went without an answer is no sign yet: settle() waits for its acknowledgement.
    Verdict afterExchange(const QString &frame, AnswerKind kind, const io::Collected &c, qint64 timeOutMs);
    // After the value of a declaration whose acknowledgement came with stray bytes: the stray bytes
    // are a sign, taken once the value is out.
    void afterValue();

    // What waits on the line is taken and judged, nothing goes out. False when the line is lost.
    bool meetWaiting(const QPointer<Link> &link) { return beforeFrame(link, AnswerKind::Read, false); }
    // The same between transfers, as input arrives: what the line has brought is judged as it stands,
    // without letting other events run (a user's click must not meet a busy gate because an answer
    // came).
    bool meetArrived(const QPointer<Link> &link);

    // The end of a transfer. True when the transfer's values count: they were proven (now or by the
    // last exchange) or there is nothing to prove them with yet.
    bool prove(const QPointer<Link> &link);

    // Before a decision against the indicator on an answer that no proof may follow (a failed
    // identification sends nothing more): the line has to stay quiet for the time the indicator may
    // take. False when something came: a sign, the answer was not proven its frame's.
    bool staysQuiet(const QPointer<Link> &link);

    // Settles a declaration without its acknowledgement (see the class comment).
    DeclarationOutcome settle(const QPointer<Link> &link, const PendingDeclaration &declaration);

    // Closing commands of a disconnect: their answers are not looked at (no regain goes before
    // them), but counted as every answer is.
    void enterUnevaluated() { ++m_unevaluated; }
    void leaveUnevaluated() { --m_unevaluated; }
    // The AD value stream runs: its values before a raw frame are no sign.
    void enterStream() { ++m_stream; }
    void leaveStream() { --m_stream; }
    // What the AD value stream brought: the stream's own text, with a lone "<" in place of each whole
    // answer among it (judged as in a raw frame's wait: owed from before, or to no frame), so that the
    // field it came in is known to hold no value, and without the start of an answer whose rest is
    // still to come.
    QString streamArrived(const QString &text);

    // The answers owed to no frame that the line's connect met while nothing of this program run was
    // within reach (the indicator may have owed them a session before it), taken.
    AnswersFromBefore takeAnswersFromBefore();
    // The line's connect has ended: what the last line proved goes out of reach once the next
    // transfer begins. An answer that comes in between (the identification's last answer came whole,
    // the one the indicator still owed right behind it) is judged as the connect's own would be.
    void endLastLinesReach();

private:
    struct Pending;
    // What came since the last proof, and for which frame (empty: for none).
    struct Heard {
        QString frame;
        QString text;
    };
    // Something came that belongs to no frame of ours: every value since the last proof is withdrawn;
    // reopen: answers of these shapes came that no frame was owed, and so are the values the proofs
    // passed that such an answer can have stood for.
    void sign(Shapes reopen = {});
    // Whole answers came in text. `asked`: the frame just asked is owed an answer of this shape;
    // `own`: it came at the head of what came. The others pay what earlier frames still owe, each
    // the oldest debt of its shape (a refusal the oldest of any). The shapes of those that paid
    // none: answers no frame of ours was owed (empty when there is none).
    Shapes answersCame(const QString &text, std::optional<Shape> asked = {}, bool own = false);
    // unowedTexts: the answers that paid none, as they came.
    Shapes payDebts(const QString &text, std::optional<Shape> asked, bool own, QString &unowedTexts);
    Verdict judgeExchange(const QString &frame, AnswerKind kind, const io::Collected &c, qint64 timeOutMs);
    // An exchange went without any answer: the line is out of step until a regain shows whether
    // the indicator still owed something (then the values go) or not (then they count).
    void doubt();
    void proofPoint();
    // The known answer came for its frame: a proof when no answer of the frames since the last proof
    // can stand for it (clear), otherwise half of one, which a second known frame's answer of the other
    // kind completes.
    void knownAnswerCame(const KnownAnswer &known, bool clear);
    // A known frame was answered otherwise by one whole answer of its kind. True when that puts its
    // known answer in doubt (see m_contradicted): it is forgotten, and the answer is no sign.
    bool answeredOtherwise(const QString &frame, const QString &answer);
    void sent(const QString &frame, AnswerKind kind);
    void heard(const QString &frame, const QString &text);
    const KnownAnswer *knownFor(const QString &frame) const;
    // No answer that came since the last proof holds this known answer, but its own frame's once.
    bool standsAlone(const KnownAnswer &known) const;
    // A frame sent since the last proof could give this known answer: one of its kind that is not a
    // known frame with another answer. Its answer, not yet heard, may be owed still.
    bool couldBeOwed(const KnownAnswer &known) const;
    // Neither an answer heard nor one still owed can stand for this known answer: it proves alone.
    bool clear(const KnownAnswer &known) const { return standsAlone(known) && !couldBeOwed(known); }
    // The known frames hold a read's answer and a command's: two proofs can be of different kinds.
    bool knowsBothKinds() const;
    // A second proof completes the half one: of the other kind, where the line knows both.
    bool completesHalfProof(const KnownAnswer &known) const;
    // The known-answer frames in the order a proof or a regain asks them: the clear ones first, the
    // one asked longest ago first; without a clear one, the kinds alternate from the one asked
    // longest ago, so that the second of two is of the other kind.
    QList<KnownAnswer> probesInOrder() const;
    bool regain(const QPointer<Link> &link, Pending *pending);
    // The value of a declaration the indicator acknowledged, at once: it takes the next characters
    // as the value. Its outcome goes into pending; false when the line was lost.
    bool sendDeclaredValue(const QPointer<Link> &link, Pending &pending);
    bool settleQuietly(const QPointer<Link> &link);

    QPointer<Link> m_line;
    bool m_inStep = true;
    bool m_doubt = false;      // out of step by an exchange without any answer, nothing withdrawn yet
    bool m_needsProof = false; // values or answers came since the last proof
    bool m_signAfterValue = false;
    Shapes m_reopenAfterValue; // the stray answers behind the acknowledgement that were owed nowhere
    qint64 m_failedTimeOutMs = 0;
    QList<KnownAnswer> m_known;
    // A withdrawal took the last known answer with the identification's data: nothing can prove the
    // values that come until the indicator is identified again.
    bool m_knownForgotten = false;
    QHash<QString, quint64> m_lastSent; // known frame -> when it last went out
    quint64 m_sends = 0;
    QList<Heard> m_heard;                        // since the last proof
    QHash<QString, AnswerKind> m_sentSinceProof; // the frames sent since the last proof, by kind
    QList<Shape> m_owed; // the answers frames since the last proof still owe, oldest first
    // A frame since the last proof took a refusal for its own answer. It may have been another
    // frame's, each frame from there on having taken the answer of the one before it: an answer
    // found owed to no frame then can have been of any shape where it came in.
    bool m_refusalTaken = false;
    QString m_openPiece; // the start of an answer that ended what came so far, its rest not yet come
    QString m_halfProof; // the known frame whose answer made half a proof; empty: none
    // A known frame that a proof found answered otherwise, whole and alone, and that answer: a line
    // out of step, or a known answer that was never the frame's own (another answer stood in its
    // place at the identification). Once the other known answers have proven the line since, the
    // same answer again from that frame is its own: the known answer is in doubt (forgotten, and
    // the identification hears of it), and that exchange is no sign.
    QString m_contradicted;
    QString m_contradiction;
    bool m_othersAgreed = false;
    int m_unevaluated = 0;
    int m_stream = 0;
    // A new line while its connect runs: what the last line proved is still within reach.
    bool m_lastLineInReach = false;
    // The connect has ended: the transfer it was; the last line's reach ends with the next one.
    bool m_connectEnded = false;
    quint64 m_connectTransfer = 0;
    // The next transfer has begun since the connect: what the last line proved is out of reach.
    void followTransfers();
    AnswersFromBefore m_answersFromBefore;
};

} // namespace sv::link
