#include "core/link/TakenValues.h"

#include "core/ProcessMemory.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "core/link/LogFiles.h"
#include "core/link/ParameterAccess.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <utility>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <vector>

namespace sv::link {

namespace {

struct Taken {
    quint64 serial = 0;
    ProtocolSink *sink = nullptr;
    int process = 0;          // the process text of its block
    Shape owed = Shape::Read; // the answer its exchange was owed
    QString addressId;
    QString caption;
    QString value;
    QString judged; // the block the call gave the value
    // The page that took it (originOf): it stays when the page goes and another holds the value.
    quint64 origin = 0;
    bool earlierRun = false; // kept by an earlier run of the program, taken up at the start
};

// A write's value that went out.
struct Sent {
    ProtocolSink *sink = nullptr;
    QString addressId;
    QString readFor; // the parameter whose read the value came from
    QString caption;
    QString value;
    quint64 after = 0;  // the last value taken before it went out
    quint64 origin = 0; // the page that sent it, as its reads name it
    bool earlierRun = false;
};

// A value a reopening withdrew, as a call that began before it asks after it.
struct Gone {
    quint64 count = 0;
    ProtocolSink *sink = nullptr;
    bool read = false;
    QString addressId;
    QString value;
};

std::vector<Taken> g_taken; // since the last proof
// What the proofs made count, within reach of a reopening: those of this transfer (a run of the busy
// gate that sent frames: a page's read or write with the identification before it, a read-all, a
// write-all, a connect), and those of the last transfer before it that proved anything. The run is
// the transfer as the user started it; the proofs inside it (the identification's, each page's, a
// decision's) do not end it.
std::vector<Taken> g_provenEarlier, g_provenNow;
// The writes' values sent in the same runs.
std::vector<Sent> g_sentEarlier, g_sentNow;
// What the transfers on the last line proved and sent, while a new line's connect runs (or, in a
// program started again, what the last run's End kept).
std::vector<Taken> g_lastLine;
std::vector<Sent> g_lastLineSent;
// The reads that have gone out of reach, the latest of each parameter of each page: a write that sends
// the value one of them took puts the indicator's word for it behind that read again, so the read comes
// back within reach with the write (an answer that disproves it names the write).
std::vector<Taken> g_outOfReach;
constexpr size_t kOutOfReachKept = 4096;
// The pages that took or sent values, each numbered once: a value and the write that sent it are
// matched by the page they came from, also when that page has gone (a switch builds the pages anew)
// and its address is another page's now.
QHash<const ProtocolSink *, quint64> g_origins;
quint64 g_lastOrigin = 0;
// What reopenings took back of an earlier run's reach, for the connect's message.
EarlierRunTakenBack g_earlierRunTakenBack;
quint64 g_run = 0;
// The latest withdrawals by a reopening: a call asks only about those during it.
std::deque<Gone> g_gone;
constexpr size_t kGoneKept = 1024;
quint64 g_takenSerial = 0;
quint64 g_withdrawn = 0;
quint64 g_withdrawals = 0;
std::function<void(const TakenEvent &)> g_observer;
std::vector<std::function<void(const std::vector<WithdrawnValue> &)>> g_listeners;
// The values the running withdrawal took back, for the listeners once it has told every holder.
std::vector<WithdrawnValue> g_justWithdrawn;

const QString kCrLf = QStringLiteral("\r\n");

QString t(int number)
{
    return ExpandText(uiText(number));
}

void tell(TakenEvent::Kind kind, const Taken &taken)
{
    if (g_observer)
        g_observer(TakenEvent{kind, taken.serial, taken.process, taken.addressId, taken.value});
}

// A value as two calls may spell it: a decimal comma or point.
QString comparable(QString value)
{
    return value.replace(QLatin1Char(','), QLatin1Char('.'));
}

// The parameter a living SentValueReadFor names; empty while none lives.
QString g_readFor;

QString block(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + kCrLf;
    return text + protocolRule() + kCrLf;
}

QString withdrawalBlock(const Taken &taken)
{
    // A write names the value it sent; a read or command the answer that came, never as the
    // parameter's value: it was not proven to be.
    const QString what =
        taken.process == 4070 ? t(4000) : textFor(QStringLiteral("Antwort:\t"), QStringLiteral("Answer:\t"));
    const QString description =
        taken.process == 4070
            ? textFor(QStringLiteral("Beschreibung:\tDie Bestätigung ließ sich nicht sicher diesem Parameter "
                                     "zuordnen; ob das Gerät den Wert übernommen hat, ist ungewiss."),
                      QStringLiteral("Description:\tThe confirmation could not be proven to belong to this "
                                     "parameter; whether the indicator took the value is not certain."))
            : textFor(QStringLiteral("Beschreibung:\tDie Antwort ließ sich nicht sicher diesem Parameter "
                                     "zuordnen; der Wert wurde verworfen."),
                      QStringLiteral("Description:\tThe answer could not be proven to belong to this "
                                     "parameter; the value was discarded."));
    return block({t(taken.process), t(3990) + taken.caption, what + taken.value, description});
}

// A write sent a value that came from an answer a later one showed could have been another frame's.
QString otherValueBlock(const QString &caption, const QString &value)
{
    return block(
        {t(4070), t(3990) + caption, t(4000) + value,
         textFor(QStringLiteral("Beschreibung:\tDer gesendete Wert stammte aus einer Antwort, die sich "
                                "nachträglich nicht sicher diesem Parameter zuordnen ließ; das Gerät hält "
                                "womöglich den Wert eines anderen Parameters. Der Parameter muss neu gelesen "
                                "und geschrieben werden."),
                 QStringLiteral("Description:\tThe value sent came from an answer that afterwards could not "
                                "be proven to belong to this parameter; the indicator may hold another "
                                "parameter's value. The parameter has to be read and written again."))});
}

// The parameters that may hold another parameter's value, and the memories that may have lost
// entries: one message names them once the running transfer has ended.
QString otherValueMessage()
{
    return textFor(QStringLiteral("Das Gerät hält womöglich den Wert eines anderen Parameters in %1: der "
                                  "geschriebene Wert stammte aus einer Antwort, die sich nachträglich nicht "
                                  "sicher ihrem Parameter zuordnen ließ.\r\n"
                                  "Bitte diese Parameter neu lesen, prüfen und neu schreiben."),
                   QStringLiteral("The indicator may hold another parameter's value in %1: the value written "
                                  "came from an answer that afterwards could not be proven to belong to its "
                                  "parameter.\r\n"
                                  "Please read, check and write these parameters again."));
}

QString lostEntriesMessage()
{
    return textFor(
        QStringLiteral("Das Gerät hat womöglich Einträge in %1 verloren: das Löschen und Schreiben "
                       "des Speichers gingen von einer Antwort aus, die sich nachträglich nicht "
                       "sicher ihrem Parameter zuordnen ließ.\r\n"
                       "Bitte diese Speicher neu lesen und prüfen; was ihnen fehlt, muss neu "
                       "geschrieben werden."),
        QStringLiteral("The indicator may have lost entries of %1: the memory's clear and write "
                       "went out from an answer that afterwards could not be proven to belong to its "
                       "parameter.\r\n"
                       "Please read and check these memories again; what they lack has to be "
                       "written again."));
}

// The parameters and memories named so far for that one message.
QStringList g_otherValueNamed;
QStringList g_lostEntriesNamed;

QString quotedList(QStringList names)
{
    names.removeDuplicates();
    return QLatin1Char('"') + names.join(QStringLiteral("\", \"")) + QLatin1Char('"');
}

void announceReopened(QStringList &list, const QString &caption)
{
    const bool first = g_otherValueNamed.isEmpty() && g_lostEntriesNamed.isEmpty();
    list << caption;
    if (!first)
        return;
    BusyGate::whenFree([] {
        const QStringList other = std::exchange(g_otherValueNamed, {});
        const QStringList lost = std::exchange(g_lostEntriesNamed, {});
        QStringList paragraphs;
        if (!other.isEmpty())
            paragraphs << otherValueMessage().arg(quotedList(other));
        if (!lost.isEmpty())
            paragraphs << lostEntriesMessage().arg(quotedList(lost));
        uiHost().messageBox(paragraphs.join(QStringLiteral("\r\n\r\n")), MsgButtons::Ok, MsgIcon::Warning);
    });
}

void announceOtherValue(const QString &caption)
{
    announceReopened(g_otherValueNamed, caption);
}

// A withdrawn value's entry in the rejected-value log (its range check logged it as read) is taken
// back by an entry of its own: the log only ever grows.
void logWithdrawnEntry(const Taken &taken)
{
    const QDateTime now = QDateTime::currentDateTime();
    SaveErro(QStringLiteral("F") + state().gstrDeviceFabrikNr + QStringLiteral(", Withdrawn: ") +
             now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + kCrLf + taken.caption +
             QStringLiteral(" = ") + taken.value + kCrLf +
             textFor(QStringLiteral("Die Antwort ließ sich nicht sicher diesem Parameter zuordnen: der "
                                    "Eintrag davor gilt nicht."),
                     QStringLiteral("The answer could not be proven to belong to this parameter: the entry "
                                    "before does not hold.")) +
             kCrLf + QString(43, QLatin1Char('-')));
}

quint64 originOf(const ProtocolSink *sink)
{
    if (!sink)
        return 0;
    const auto known = g_origins.constFind(sink);
    if (known != g_origins.constEnd())
        return *known;
    g_origins.insert(sink, ++g_lastOrigin);
    return g_lastOrigin;
}

void withdrawOne(const Taken &taken, const QString &text, bool reopened)
{
    g_withdrawn = std::max(g_withdrawn, taken.serial);
    ++g_withdrawals;
    if (taken.earlierRun && taken.process != 4070)
        g_earlierRunTakenBack.withdrawn << taken.caption;
    g_justWithdrawn.push_back(
        WithdrawnValue{taken.serial, taken.process, taken.addressId, taken.caption, taken.value});
    if (!taken.judged.isEmpty())
        logWithdrawnEntry(taken);
    if (reopened) {
        g_gone.push_back(
            Gone{g_withdrawals, taken.sink, taken.process != 4070, taken.addressId, taken.value});
        if (g_gone.size() > kGoneKept)
            g_gone.pop_front();
    }
    tell(TakenEvent::Withdrawn, taken);
    if (!taken.sink)
        return;
    if (!taken.judged.isEmpty())
        taken.sink->retractProtocol(taken.judged);
    taken.sink->withdrawTaken(taken.serial, text);
}

// Moves what `taking` holds for out of the lists, in their order; the rest stays as it was.
template <typename T, typename Predicate>
std::vector<T> takeOut(std::initializer_list<std::vector<T> *> lists, const Predicate &taking)
{
    std::vector<T> taken;
    for (std::vector<T> *list : lists) {
        const auto from =
            std::stable_partition(list->begin(), list->end(), [&](const T &item) { return !taking(item); });
        taken.insert(taken.end(), from, list->end());
        list->erase(from, list->end());
    }
    return taken;
}

// Reads leave the reach: each replaces the one of its parameter and page kept before it.
void putOutOfReach(std::vector<Taken> gone)
{
    for (Taken &taken : gone) {
        if (taken.process == 4070 || taken.origin == 0)
            continue;
        std::erase_if(g_outOfReach, [&](const Taken &kept) {
            return kept.origin == taken.origin && kept.addressId == taken.addressId;
        });
        if (g_outOfReach.size() == kOutOfReachKept)
            g_outOfReach.erase(g_outOfReach.begin());
        g_outOfReach.push_back(std::move(taken));
    }
}

// A new transfer has begun (a run of the busy gate that sent a frame): what the last one that proved
// or sent anything keeps within reach, and only that. A run that sent nothing (a save, a look at what
// arrived between transfers) moves nothing out of reach: no answer can have been owed in it.
void followRun()
{
    const quint64 run = BusyGate::lastTransfer();
    if (run <= g_run)
        return;
    g_run = run;
    if (g_provenNow.empty() && g_sentNow.empty())
        return;
    putOutOfReach(std::exchange(g_provenEarlier, std::exchange(g_provenNow, {})));
    g_sentEarlier = std::exchange(g_sentNow, {});
}

// Tells the listeners what the withdrawal that just ended took back.
void tellListeners()
{
    if (g_justWithdrawn.empty())
        return;
    const std::vector<WithdrawnValue> withdrawn = std::exchange(g_justWithdrawn, {});
    for (const auto &listener : g_listeners)
        listener(withdrawn);
}

// A new process has taken nothing: its values are numbered from the start, and no answer of its
// line can stand for a value of the last one. Listeners and the test's observer are wiring.
void forgetTakenValues()
{
    g_taken.clear();
    forgetProvenValues();
    g_run = 0;
    g_gone.clear();
    g_takenSerial = 0;
    g_withdrawn = 0;
    g_withdrawals = 0;
    g_justWithdrawn.clear();
    g_otherValueNamed.clear();
    g_lostEntriesNamed.clear();
    g_origins.clear();
    g_lastOrigin = 0;
    g_earlierRunTakenBack = {};
}
const ProcessMemory forgetsTakenValues(&forgetTakenValues);

void tellOtherValue(const QString &addressId, const QString &value)
{
    if (g_observer)
        g_observer(TakenEvent{TakenEvent::OtherValue, 0, 4070, addressId, value});
}

} // namespace

// The value a write sent is the one read: the same text, or the same number as a page that takes a
// read as a number writes it back ("0100" read, "100" sent).
bool sameValue(const QString &read, const QString &sent)
{
    const QString a = comparable(read), b = comparable(sent);
    if (a == b)
        return true;
    bool aNumber = false, bNumber = false;
    const double x = a.toDouble(&aNumber), y = b.toDouble(&bNumber);
    return aNumber && bNumber && x == y;
}

quint64 noteTaken(ProtocolSink *sink, int process, Shape owed, const QString &addressId,
                  const QString &caption, const QString &value, const QString &judged)
{
    g_taken.push_back(
        Taken{++g_takenSerial, sink, process, owed, addressId, caption, value, judged, originOf(sink)});
    // A read taken again: what the page sends from now on comes from this one.
    if (process != 4070)
        std::erase_if(g_outOfReach, [&](const Taken &kept) {
            return kept.origin == g_taken.back().origin && kept.addressId == addressId;
        });
    tell(TakenEvent::Taken, g_taken.back());
    return g_takenSerial;
}

void noteSent(ProtocolSink *sink, const QString &addressId, const QString &caption, const QString &value)
{
    followRun();
    const Sent sent{sink, addressId, readForSent(addressId), caption, value, g_takenSerial, originOf(sink)};
    const auto read = std::find_if(g_outOfReach.begin(), g_outOfReach.end(), [&](const Taken &kept) {
        return kept.origin == sent.origin && kept.addressId == sent.readFor && sameValue(kept.value, value);
    });
    if (read != g_outOfReach.end()) {
        g_provenNow.push_back(*read);
        g_outOfReach.erase(read);
    }
    g_sentNow.push_back(sent);
}

SentValueReadFor::SentValueReadFor(const QString &addressId) : m_outer(std::exchange(g_readFor, addressId)) {}

SentValueReadFor::~SentValueReadFor()
{
    g_readFor = m_outer;
}

QString readForSent(const QString &addressId)
{
    return g_readFor.isEmpty() ? addressId : g_readFor;
}

void provenTakenValues()
{
    followRun();
    for (const Taken &taken : g_taken)
        tell(TakenEvent::Proven, taken);
    g_provenNow.insert(g_provenNow.end(), g_taken.begin(), g_taken.end());
    g_taken.clear();
}

void withdrawTakenValues()
{
    std::vector<Taken> doubtful;
    doubtful.swap(g_taken);
    for (const Taken &taken : doubtful)
        withdrawOne(taken, withdrawalBlock(taken), false);
    tellListeners();
}

void withdrawTaken(quint64 serial)
{
    for (const Taken &taken : takeOut({&g_taken, &g_lastLine, &g_provenEarlier, &g_provenNow},
                                      [&](const Taken &t) { return t.serial == serial; }))
        withdrawOne(taken, withdrawalBlock(taken), false);
    tellListeners();
}

void reopenProvenValues(const Shapes &shapes)
{
    followRun();
    // Within reach, what the answer can have stood for goes: the values of exchanges owed an answer
    // of its shape. The rest stays within reach of a later answer.
    auto standsFor = [&](const Taken &taken) { return shapes.holds(taken.owed); };
    const std::vector<Taken> reopened = takeOut({&g_lastLine, &g_provenEarlier, &g_provenNow}, standsFor);
    std::vector<Taken> doubtful;
    doubtful.swap(g_taken);
    // The writes that sent a value read before them that goes now: the indicator may hold another
    // parameter's value there. The others stay within reach. The page that read it may have gone
    // since (a switch builds the pages anew): the read it sent from is found by the page it came from.
    auto readSentBy = [&](const Sent &sent) {
        return std::find_if(reopened.begin(), reopened.end(), [&](const Taken &r) {
            return r.process != 4070 && r.serial <= sent.after && r.origin == sent.origin &&
                   r.addressId == sent.readFor && sameValue(r.value, sent.value);
        });
    };
    auto carries = [&](const Sent &sent) { return sent.origin != 0 && readSentBy(sent) != reopened.end(); };
    std::vector<Sent> carriers = takeOut({&g_lastLineSent, &g_sentEarlier, &g_sentNow}, carries);
    auto carrierOf = [&](const Taken &ack) {
        return std::find_if(carriers.begin(), carriers.end(), [&](const Sent &sent) {
            return ack.process == 4070 && ack.origin == sent.origin && ack.addressId == sent.addressId &&
                   comparable(ack.value) == comparable(sent.value);
        });
    };
    std::vector<bool> told(carriers.size(), false);
    for (const Taken &taken : reopened)
        withdrawOne(taken, withdrawalBlock(taken), true);
    for (const Taken &taken : doubtful) {
        const auto carrier = carrierOf(taken);
        if (carrier == carriers.end()) {
            // Since the last proof every value goes; as reopened only what the answer can have stood
            // for, the rest as a sign of lost step takes it.
            withdrawOne(taken, withdrawalBlock(taken), standsFor(taken));
            continue;
        }
        told[size_t(carrier - carriers.begin())] = true;
        withdrawOne(taken, otherValueBlock(taken.caption, taken.value), true);
    }
    for (size_t i = 0; i < carriers.size(); ++i) {
        const Sent &sent = carriers[i];
        // A write whose acknowledgement was not taken has its own block already; this one says what
        // the indicator may hold. The page that sent it, or the one that holds its read now.
        ProtocolSink *sink = sent.sink ? sent.sink : readSentBy(sent)->sink;
        if (!told[i] && sink)
            sink->appendProtocol(otherValueBlock(sent.caption, sent.value));
        tellOtherValue(sent.addressId, sent.value);
        if (sent.earlierRun)
            g_earlierRunTakenBack.otherValue << sent.caption;
        else
            announceOtherValue(sent.caption);
    }
    tellListeners();
}

void continueLastRun()
{
    g_run = BusyGate::runs();
}

void keepLastLinesReach()
{
    followRun();
    for (auto *list : {&g_provenEarlier, &g_provenNow})
        g_lastLine.insert(g_lastLine.end(), list->begin(), list->end());
    for (auto *list : {&g_sentEarlier, &g_sentNow})
        g_lastLineSent.insert(g_lastLineSent.end(), list->begin(), list->end());
    g_provenEarlier.clear();
    g_provenNow.clear();
    g_sentEarlier.clear();
    g_sentNow.clear();
}

void forgetLastLinesReach()
{
    putOutOfReach(std::exchange(g_lastLine, {}));
    g_lastLineSent.clear();
}

bool lastLineOfThisRun()
{
    return std::any_of(g_lastLine.begin(), g_lastLine.end(), [](const Taken &t) { return !t.earlierRun; });
}

void forgetProvenValues()
{
    g_provenEarlier.clear();
    g_provenNow.clear();
    g_sentEarlier.clear();
    g_sentNow.clear();
    forgetLastLinesReach();
    g_outOfReach.clear();
}

KeptReach reachToKeep()
{
    followRun();
    KeptReach reach;
    for (const auto *list : {&g_lastLine, &g_provenEarlier, &g_provenNow})
        for (const Taken &t : *list)
            if (t.process != 4070)
                reach.values.push_back(
                    KeptValue{t.serial, t.process, t.owed, t.origin, t.addressId, t.caption, t.value});
    for (const auto *list : {&g_lastLineSent, &g_sentEarlier, &g_sentNow})
        for (const Sent &sent : *list)
            reach.sent.push_back(
                KeptSent{sent.origin, sent.after, sent.addressId, sent.readFor, sent.caption, sent.value});
    reach.lastSerial = g_takenSerial;
    reach.lastOrigin = g_lastOrigin;
    return reach;
}

void takeUpEarlierRunsReach(const KeptReach &reach)
{
    g_takenSerial = std::max(g_takenSerial, reach.lastSerial);
    g_lastOrigin = std::max(g_lastOrigin, reach.lastOrigin);
    for (const KeptValue &v : reach.values) {
        g_lastLine.push_back(
            Taken{v.serial, nullptr, v.process, v.owed, v.addressId, v.caption, v.value, {}, v.origin, true});
        g_takenSerial = std::max(g_takenSerial, v.serial);
        g_lastOrigin = std::max(g_lastOrigin, v.origin);
    }
    for (const KeptSent &sent : reach.sent) {
        g_lastLineSent.push_back(Sent{nullptr, sent.addressId, sent.readFor, sent.caption, sent.value,
                                      sent.after, sent.origin, true});
        g_takenSerial = std::max(g_takenSerial, sent.after);
        g_lastOrigin = std::max(g_lastOrigin, sent.origin);
    }
}

EarlierRunTakenBack takeEarlierRunTakenBack()
{
    EarlierRunTakenBack taken = std::exchange(g_earlierRunTakenBack, {});
    taken.withdrawn.removeDuplicates();
    taken.otherValue.removeDuplicates();
    return taken;
}

void forgetAllTaken()
{
    forgetProvenValues();
    g_taken.clear();
    g_gone.clear();
    g_justWithdrawn.clear();
}

std::vector<ReachableValue> valuesWithinReach()
{
    followRun();
    std::vector<ReachableValue> reachable;
    for (const auto *list : {&g_lastLine, &g_provenEarlier, &g_provenNow, &g_taken})
        for (const Taken &taken : *list)
            reachable.push_back(
                {taken.serial, taken.sink, taken.process, taken.addressId, taken.caption, taken.earlierRun});
    return reachable;
}

void holdTaken(quint64 serial, ProtocolSink *holder)
{
    for (auto *list : {&g_taken, &g_lastLine, &g_provenEarlier, &g_provenNow, &g_outOfReach})
        for (Taken &taken : *list)
            if (taken.serial == serial)
                taken.sink = holder;
}

void addWithdrawalListener(std::function<void(const std::vector<WithdrawnValue> &)> listener)
{
    g_listeners.push_back(std::move(listener));
}

void forgetTakenSink(ProtocolSink *sink)
{
    for (auto *list : {&g_taken, &g_lastLine, &g_provenEarlier, &g_provenNow, &g_outOfReach})
        for (Taken &taken : *list)
            if (taken.sink == sink)
                taken.sink = nullptr;
    for (auto *list : {&g_lastLineSent, &g_sentEarlier, &g_sentNow})
        for (Sent &sent : *list)
            if (sent.sink == sink)
                sent.sink = nullptr;
    // Another page built at the same address is another page.
    g_origins.remove(sink);
    for (Gone &gone : g_gone)
        if (gone.sink == sink)
            gone.sink = nullptr;
}

quint64 withdrawalCount()
{
    return g_withdrawals;
}

bool readWithdrawnSince(quint64 since, ProtocolSink *sink)
{
    return sink && std::any_of(g_gone.begin(), g_gone.end(), [&](const Gone &gone) {
               return gone.count > since && gone.read && gone.sink == sink;
           });
}

bool readWithdrawnSince(quint64 since, ProtocolSink *sink, const QString &addressId, const QString &value)
{
    return sink && std::any_of(g_gone.begin(), g_gone.end(), [&](const Gone &gone) {
               return gone.count > since && gone.read && gone.sink == sink && gone.addressId == addressId &&
                      sameValue(gone.value, value);
           });
}

void nameOtherValue(ProtocolSink *sink, const QString &addressId, const QString &caption,
                    const QString &value)
{
    if (sink)
        sink->appendProtocol(otherValueBlock(caption, value));
    tellOtherValue(addressId, value);
    announceOtherValue(caption);
}

void nameLostEntries(const QString &memoryId, const QString &caption)
{
    noteFailed(memoryId, StNullValue);
    announceReopened(g_lostEntriesNamed, caption);
}

void noteFailed(const QString &addressId, int status)
{
    if (g_observer)
        g_observer(TakenEvent{TakenEvent::Failed, 0, status, addressId, {}});
}

void noteFramePiece(const QString &addressId)
{
    if (g_observer)
        g_observer(TakenEvent{TakenEvent::FramePiece, 0, 0, addressId, {}});
}

void setTakenObserver(std::function<void(const TakenEvent &)> observer)
{
    g_observer = std::move(observer);
}

quint64 takenSerial()
{
    return g_takenSerial;
}

quint64 withdrawnSerial()
{
    return g_withdrawn;
}

void announceWhenFree(QStringList &pending, const QString &caption, QString (*message)())
{
    pending << caption;
    if (pending.size() > 1)
        return;
    BusyGate::whenFree([&pending, message] {
        QStringList names;
        names.swap(pending);
        names.removeDuplicates();
        const QString list = QLatin1Char('"') + names.join(QStringLiteral("\", \"")) + QLatin1Char('"');
        uiHost().messageBox(message().arg(list), MsgButtons::Ok, MsgIcon::Warning);
    });
}

} // namespace sv::link
