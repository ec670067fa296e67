// The values the parameter access took from answers since the line last proved its step, and who
// took them. A proof of step makes them count; a sign of lost step withdraws every one of them: an
// answer carries no address, and a line that ran behind its frames gave each of them another
// frame's answer.
#pragma once

#include <QString>

#include <functional>

namespace sv::link {

class ProtocolSink;

// Notes a value taken from an answer (a read's value, a command's text, a write's acknowledgement:
// process 4070) and returns its number (takenSerial). judged: the block the call gave the value (a
// read's range check), taken back with the value when it is withdrawn: it named as the parameter's
// a value that was not proven to be.
quint64 noteTaken(ProtocolSink *sink, int process, const QString &addressId, const QString &caption,
                  const QString &value, const QString &judged = {});
// The line proved its step after them: they count.
void provenTakenValues();
// A sign of lost step: each is withdrawn with its block (ProtocolSink::withdrawTaken).
void withdrawTakenValues();
// The sink goes away: its values are still withdrawn if need be, without telling it.
void forgetTakenSink(ProtocolSink *sink);

// What a test watches: every value taken and every one withdrawn.
struct TakenEvent {
    // FramePiece: the indicator may keep a piece of a frame as the parameter's value (named so in
    // its block); a Failed call leaves it as it was or as written.
    enum Kind { Taken, Withdrawn, Proven, Failed, FramePiece } kind;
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
