// The values the parameter access took from answers since the line last proved its step, and who
// took them. A proof of step makes them count; a sign of lost step withdraws every one of them: an
// answer carries no address, and a line that ran behind its frames gave each of them another
// frame's answer. The values the proofs made count stay within reach for a while: an answer that
// comes after a proof where no frame is owed shows that one of the exchanges a proof passed took
// another frame's answer (its own answer was held back past the proof), and reopens them. Within
// reach are the values proven in the running transfer as the user started it (a run of the busy
// gate that sent frames: a page's read or write with the identification before it, a read-all, a
// write-all, a connect; a save, a switch or a look at the line that sends nothing is none, and so are
// the closing commands, which prove no value), and those of the last one before it that proved
// anything. A new line keeps the last line's reach until its connect has ended, and a program
// started again takes up what the last run's End kept of it (KeptReach.h). An answer owed to no frame
// reopens only what it can have stood for: the values taken from exchanges owed an answer of its
// shape (an acknowledgement stands for no read's answer).
#pragma once

#include "core/link/AnswerShape.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace sv::link {

class ProtocolSink;

// Notes a value taken from an answer (a read's value, a command's text, a write's acknowledgement:
// process 4070) and returns its number (takenSerial). owed: the shape of answer its exchange was
// owed. judged: the block the call gave the value (a read's range check), taken back with the value
// when it is withdrawn: it named as the parameter's a value that was not proven to be.
quint64 noteTaken(ProtocolSink *sink, int process, Shape owed, const QString &addressId,
                  const QString &caption, const QString &value, const QString &judged = {});
// A write's value went out to the indicator (its declaration acknowledged): what a reopening looks
// for among the values it withdraws. The value as the page holds it. A read out of reach whose value
// it is comes back within reach with it.
void noteSent(ProtocolSink *sink, const QString &addressId, const QString &caption, const QString &value);
// While one lives, the value a write sends is the one the page read for another parameter (the
// calibration's points, which the write sorts by AD value): a reopening that withdraws that read names
// the write's parameter as perhaps holding another parameter's value, as it names a write of the
// value read for the parameter itself.
class SentValueReadFor {
public:
    explicit SentValueReadFor(const QString &addressId);
    ~SentValueReadFor();
    SentValueReadFor(const SentValueReadFor &) = delete;
    SentValueReadFor &operator=(const SentValueReadFor &) = delete;

private:
    QString m_outer;
};
// The value a write sent is the one read: the same text, or the same number ("0100" read, "100"
// sent).
bool sameValue(const QString &read, const QString &sent);
// The parameter whose read the value a write of addressId sends came from: the one a living
// SentValueReadFor names, otherwise addressId itself.
QString readForSent(const QString &addressId);
// The line proved its step after them: they count, within reach of a reopening until a later run
// has proven something.
void provenTakenValues();
// A sign of lost step: each is withdrawn with its block (ProtocolSink::withdrawTaken).
void withdrawTakenValues();
// The caller found the answer it took under `serial` to be no answer its query can have had (another
// query's text): that value alone is withdrawn, wherever it stands; the line's step is not judged.
void withdrawTaken(quint64 serial);
// An answer came for which no frame was owed: one of the exchanges a proof passed took another
// frame's answer, one owed an answer of the shape that came (shapes). The values taken since the last
// proof are withdrawn, and so are those within reach that such an exchange gave, wherever they still
// stand (the others stay within reach); a write that sent one of them after it was read names its
// parameter as perhaps holding another parameter's value (its block, and one message once the
// transfer ended).
void reopenProvenValues(const Shapes &shapes = Shapes::all());
// The running run of the busy gate continues the last one instead of starting a transfer of its own
// (the identification again after a withdrawal reached its data): what it proves joins what that
// one proved, and what that one keeps within reach stays so.
void continueLastRun();
// A new line has become the active one: what the transfers on the last line proved, and what its
// writes sent from it, stays within reach of what this line brings until its connect has ended (a
// serial port keeps what the indicator sent while no program had it open).
void keepLastLinesReach();
// The new line's connect has ended: what the last line proved is beyond any later answer of it.
void forgetLastLinesReach();
// What is within reach of the last line holds values this program run took, not only those an
// earlier run left (or nothing at all).
bool lastLineOfThisRun();
// Nothing is within reach any more, the last line's reach included.
void forgetProvenValues();
// The program ends: nothing it took is within reach of a later answer any more (a program started
// again knows none of it).
void forgetAllTaken();

// A value a withdrawal can still reach: taken since the last proof, or proven in the running
// transfer or the last one before it that proved anything. `holder` is the sink that holds it now.
struct ReachableValue {
    quint64 serial = 0;
    ProtocolSink *holder = nullptr;
    int process = 0; // 4070: a write's acknowledgement, which holds no value of the indicator's
    QString addressId;
    QString caption;
    bool earlierRun = false; // kept by an earlier run of the program, taken up at the start
};
std::vector<ReachableValue> valuesWithinReach();
// Another sink holds the value from now on (a page built again took it from the working copy that
// an earlier page had saved it into): a withdrawal of it reaches that sink.
void holdTaken(quint64 serial, ProtocolSink *holder);
// A value that has been withdrawn, as the places it went besides its page are told.
struct WithdrawnValue {
    quint64 serial = 0;
    int process = 0;
    QString addressId;
    QString caption;
    QString value;
};
// Hears the values of each withdrawal, once their holders have been told: what keeps a copy of a
// value elsewhere (the working copy, a saved configuration, the device data) takes it back there.
void addWithdrawalListener(std::function<void(const std::vector<WithdrawnValue> &)> listener);
// The sink goes away: its values are still withdrawn if need be, without telling it.
void forgetTakenSink(ProtocolSink *sink);

// Every value withdrawn is counted: a call notes the count, and asks afterwards what went meanwhile.
quint64 withdrawalCount();
// Since the count was `since`, a reopening withdrew a value this sink had read (not a write's
// acknowledgement): what the page decided to send may rest on it.
bool readWithdrawnSince(quint64 since, ProtocolSink *sink);
// Since the count was `since`, a reopening withdrew the value this sink had read for the parameter,
// and it was `value` (the same text, or the same number): a write of it sent another frame's answer,
// perhaps.
bool readWithdrawnSince(quint64 since, ProtocolSink *sink, const QString &addressId, const QString &value);
// The call's write sent a value whose answer turned out not to be provably the parameter's: the
// parameter is named as perhaps holding another parameter's value, in a block of the sink and in
// one message once the running transfer has ended.
void nameOtherValue(ProtocolSink *sink, const QString &addressId, const QString &caption,
                    const QString &value);

// A write emptied a memory (its clear, or the deletes of its entries) and wrote the page's entries
// into it from a read a reopening has since withdrawn: the indicator may have lost the entries it
// held there. The page says so in its block; the memory is named in the message that names the
// parameters that may hold another parameter's value, once the running transfer has ended.
void nameLostEntries(const QString &memoryId, const QString &caption);

// Names a parameter in a warning once the running transfer has ended: every caption announced into
// the same list until then goes into that one message (`message` holds %1 for the list of them).
void announceWhenFree(QStringList &pending, const QString &caption, QString (*message)());

// What End keeps of the reach for the next start, and what that start takes up again: the values
// within reach (but a write's acknowledgements) with the number and the page each was taken by, and
// the values the writes sent.
struct KeptValue {
    quint64 serial = 0;
    int process = 0;
    Shape owed = Shape::Read;
    quint64 origin = 0; // the page that took it, as a number of this run
    QString addressId;
    QString caption;
    QString value;
};
struct KeptSent {
    quint64 origin = 0; // the page that sent it
    quint64 after = 0;  // the last value taken before it went out
    QString addressId;
    QString readFor; // the parameter whose read the value came from
    QString caption;
    QString value;
};
struct KeptReach {
    std::vector<KeptValue> values;
    std::vector<KeptSent> sent;
    // The last numbers of the run: the next run numbers its values and pages after them.
    quint64 lastSerial = 0;
    quint64 lastOrigin = 0;
};
KeptReach reachToKeep();
// A program started again takes up what the last run kept: within reach of the first line's answers
// until its connect has ended, held by no page until a page built from a store that kept one asks
// for it (holdTaken). Numbers taken from now on follow the kept ones.
void takeUpEarlierRunsReach(const KeptReach &reach);
// What answers owed to no frame took back of an earlier run's reach since the last call: the
// parameters of the values withdrawn, and those a write of that run may have filled with another
// parameter's value. The connect names them in its one message (nothing else does).
struct EarlierRunTakenBack {
    QStringList withdrawn;
    QStringList otherValue;
    bool empty() const { return withdrawn.isEmpty() && otherValue.isEmpty(); }
};
EarlierRunTakenBack takeEarlierRunTakenBack();

// What a test watches: every value taken and every one withdrawn.
struct TakenEvent {
    // FramePiece: the indicator may keep a piece of a frame as the parameter's value (named so in
    // its block); OtherValue: it may keep another parameter's value, sent by a write whose value came
    // from an answer a reopening withdrew (named so in its block); a Failed call leaves it as it was
    // or as written.
    enum Kind { Taken, Withdrawn, Proven, Failed, FramePiece, OtherValue } kind;
    quint64 serial;
    int process;
    QString addressId;
    QString value;
};
// A call on the parameter failed with a protocol block (status in process).
void noteFailed(const QString &addressId, int status);
// The call named its parameter as perhaps holding a piece of a frame.
void noteFramePiece(const QString &addressId);
void setTakenObserver(std::function<void(const TakenEvent &)> observer);

} // namespace sv::link
