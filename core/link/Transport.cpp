#include "core/link/Transport.h"

#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "core/link/LineIo.h"
#include "core/link/Link.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

namespace sv::link {

namespace {

QString describeInvalidLength(const QString &answer)
{
    return state().gintLanguageNr == 0
               ? QStringLiteral("Typen unverträglich: die Längenangabe der Antwort ist keine Zahl (%1)")
                     .arg(answer)
               : QStringLiteral("Type mismatch: the length field of the answer is not a number (%1)")
                     .arg(answer);
}

// One exchange, asked of the step keeper before and after. regainFirst: an out-of-step line
// regains step before the frame (never before a value, which the indicator waits for).
Exchanged exchangeOnLine(const QPointer<Link> &link, int mode, AnswerKind kind, const QString &frame,
                         qint64 timeOutMs, bool regainFirst)
{
    StepKeeper &step = StepKeeper::active();
    if (!step.beforeFrame(link, kind, regainFirst) || io::lineGone(link))
        return {};
    if (!SendPermit::allows()) {
        Exchanged notSent;
        notSent.heldBack = true;
        return notSent;
    }
    const io::Collected c = io::collect(link, mode, kind, frame, timeOutMs);
    if (c.lost || io::lineGone(link))
        return {};
    const Verdict verdict = step.afterExchange(frame, kind, c, timeOutMs);
    if (c.invalid) {
        // An answer of another frame (a command's, an acknowledgement, the rest of an earlier answer)
        // where a read's is due is a sign of lost step, which the line deals with; only a length
        // field that is garbled in an answer of its own kind is the error the box reports.
        if (c.received.startsWith(frame.left(3)) && !holdsAnotherAnswer(c.received))
            uiHost().messageBox(QStringLiteral("Get_SendReceive\r\n13\r\n") +
                                    describeInvalidLength(c.received),
                                MsgButtons::Ok, MsgIcon::None);
        return {};
    }
    if (kind == AnswerKind::Raw)
        return {c.received, Verdict::Incomplete};
    return {c.answerFor(verdict), verdict};
}

SendPermit *g_permit = nullptr;

} // namespace

SendPermit::SendPermit(std::function<bool()> mayGo) : m_mayGo(std::move(mayGo)), m_outer(g_permit)
{
    g_permit = this;
}

SendPermit::~SendPermit()
{
    g_permit = m_outer;
}

bool SendPermit::allows()
{
    return !g_permit || !g_permit->m_mayGo || g_permit->m_mayGo();
}

Completion completionOf(int mode, const QString &frame, const QString &answer, int &lengthField)
{
    switch (mode) {
    case GsrCmdAck:
        return answer.contains(frame.left(3) + QLatin1Char('>')) ? Completion::Complete
                                                                 : Completion::Incomplete;
    case GsrLength:
        if (answer.size() >= frame.size()) {
            const QString field = answer.mid(3, 4);
            if (!isAllDigits(field))
                return Completion::Invalid;
            lengthField = field.toInt();
        }
        return answer.size() == frame.size() + lengthField ? Completion::Complete : Completion::Incomplete;
    case GsrEcho:
        return answer.left(3) == frame.left(3) && answer.endsWith(QLatin1Char('>')) ? Completion::Complete
                                                                                    : Completion::Incomplete;
    case GsrKsAck:
        return answer.startsWith(QLatin1String("<KS")) && answer.endsWith(QLatin1Char('>'))
                   ? Completion::Complete
                   : Completion::Incomplete;
    default:
        return Completion::Incomplete;
    }
}

Exchanged exchangeFrame(int mode, const QString &frame, double timeOutSeconds)
{
    BusyGate::Hold hold;
    if (!hold)
        return {};
    // No line, or one that is closed or lost: nothing goes out and nothing is waited for.
    const QPointer<Link> link = activeLink();
    if (io::lineGone(link))
        return {};
    return exchangeOnLine(link, mode, answerKindOf(mode, frame), frame, io::toMs(timeOutSeconds), true);
}

WriteOutcome exchangeWrite(const WriteExchange &write)
{
    BusyGate::Hold hold;
    if (!hold)
        return {};
    const QPointer<Link> link = activeLink();
    if (io::lineGone(link))
        return {};
    const qint64 timeOutMs = io::toMs(write.timeOutSeconds);
    WriteOutcome outcome;
    QElapsedTimer sinceDeclared;
    sinceDeclared.start();
    outcome.declared = exchangeOnLine(link, GsrEcho, answerKindOf(GsrEcho, write.declaration),
                                      write.declaration, timeOutMs, true);
    if (io::lineGone(link)) {
        outcome.fate = DeclarationFate::LineLost;
        return outcome;
    }
    StepKeeper &step = StepKeeper::active();
    if (outcome.declared.proven() && outcome.declared.answer == write.acknowledgement) {
        // Acknowledged (stray bytes behind it included): the value goes at once, whatever the line
        // holds, since the indicator takes the next characters as it.
        outcome.fate = DeclarationFate::ValueSent;
        outcome.value = exchangeOnLine(link, GsrKsAck, write.valueKind, write.value, timeOutMs, false);
        step.afterValue();
        if (io::lineGone(link))
            outcome.fate = DeclarationFate::LineLost;
        return outcome;
    }
    // Not acknowledged, refused or answered by another frame's answer: neither proves anything, each
    // may be a copy of an earlier answer.
    const Verdict verdict = outcome.declared.verdict;
    const bool answeredOtherwise =
        verdict == Verdict::Refused || verdict == Verdict::WrongKind || verdict == Verdict::Beyond;
    const DeclarationOutcome settled =
        step.settle(link, PendingDeclaration{write.acknowledgement, write.value, write.length, timeOutMs,
                                             outcome.declared.answer, write.caption, answeredOtherwise,
                                             sinceDeclared.elapsed()});
    outcome.fate = io::lineGone(link) ? DeclarationFate::LineLost : settled.fate;
    outcome.mayHoldFramePiece = settled.mayHoldFramePiece;
    if (settled.fate == DeclarationFate::LineLost && !io::lineGone(link)) {
        // Given up on a line that still stands: a frame of the regain, or the value, could not leave
        // within its bound after the declaration had gone, and what the indicator took of them is not
        // known. Step cannot be regained: the line is lost, with its one message naming the
        // parameter, which may hold a piece of those frames.
        outcome.mayHoldFramePiece = true;
        link->markStepLost(write.caption);
    }
    if (settled.fate == DeclarationFate::ValueSent)
        outcome.value = {settled.valueAnswer, settled.valueVerdict};
    return outcome;
}

namespace {

// Asks the step keeper of the active line, holding the busy gate; true without a line (nothing to
// prove anything with), `whenLost` on a lost one.
bool askStepKeeper(bool (StepKeeper::*question)(const QPointer<Link> &), bool whenLost)
{
    BusyGate::Hold hold;
    if (!hold)
        return true;
    const QPointer<Link> link = activeLink();
    if (!link)
        return true;
    if (io::lineGone(link))
        return whenLost;
    return (StepKeeper::active().*question)(link);
}

} // namespace

bool proveStep()
{
    // A lost line proves nothing: the values it had not proven went with it.
    return askStepKeeper(&StepKeeper::prove, false);
}

bool lineReadyForValue()
{
    BusyGate::Hold hold;
    if (!hold)
        return false;
    const QPointer<Link> link = activeLink();
    if (io::lineGone(link))
        return false;
    return StepKeeper::active().beforeFrame(link, AnswerKind::Declaration, true) && !io::lineGone(link);
}

void meetWaitingAnswers()
{
    askStepKeeper(&StepKeeper::meetWaiting, false);
}

void lookAtLineBetweenTransfers()
{
    // One look queued at a time: a transfer's own input (taken by its exchanges) queues one look for
    // after it, which then finds nothing.
    static bool queued = false;
    if (queued)
        return;
    queued = true;
    auto look = [] {
        BusyGate::whenFree([] {
            queued = false;
            askStepKeeper(&StepKeeper::meetArrived, false);
        });
    };
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), look, Qt::QueuedConnection);
    else
        look();
}

bool lineStaysQuiet()
{
    return askStepKeeper(&StepKeeper::staysQuiet, true);
}

QString Get_SendReceive(int mode, const QString &frame, double timeOutSeconds, const QString &caption)
{
    Q_UNUSED(caption);
    return exchangeFrame(mode, frame, timeOutSeconds).answer;
}

void setKnownAnswers(const QList<KnownAnswer> &answers)
{
    StepKeeper::active().setKnownAnswers(answers);
}

void forgetKnownAnswer(const QString &frame)
{
    StepKeeper::active().forgetKnownAnswer(frame);
}

namespace {
std::function<void(const QString &)> &doubtListener()
{
    static std::function<void(const QString &)> listener;
    return listener;
}
} // namespace

void knownAnswerDoubted(const QString &frame)
{
    if (doubtListener())
        doubtListener()(frame);
}

void setKnownAnswerDoubtListener(std::function<void(const QString &frame)> listener)
{
    doubtListener() = std::move(listener);
}

void setTimeOutScale(double scale)
{
    io::setTimeOutScale(scale);
}

QString takeStreamText()
{
    Link *link = activeLink();
    if (!link)
        return {};
    return StepKeeper::active().streamArrived(io::takeArrived(link));
}

AnswersFromBefore takeAnswersFromBefore()
{
    return StepKeeper::active().takeAnswersFromBefore();
}

void connectEnded()
{
    StepKeeper::active().endLastLinesReach();
}

namespace {
std::function<void()> &answersFromBeforeListener()
{
    static std::function<void()> listener;
    return listener;
}
} // namespace

void setAnswersFromBeforeListener(std::function<void()> listener)
{
    answersFromBeforeListener() = std::move(listener);
}

void answersFromBeforeCameLate()
{
    // Queued: the answer is still being judged, and what it takes back is named only after that.
    auto tell = [] {
        BusyGate::whenFree([] {
            if (answersFromBeforeListener())
                answersFromBeforeListener()();
        });
    };
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), tell, Qt::QueuedConnection);
    else
        tell();
}

UnevaluatedAnswers::UnevaluatedAnswers()
{
    StepKeeper::active().enterUnevaluated();
}

UnevaluatedAnswers::~UnevaluatedAnswers()
{
    StepKeeper::active().leaveUnevaluated();
}

StreamRunning::StreamRunning()
{
    StepKeeper::active().enterStream();
}

StreamRunning::~StreamRunning()
{
    StepKeeper::active().leaveStream();
}

} // namespace sv::link
