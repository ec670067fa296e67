// Get_VLCSRE: the one door to a device parameter. It looks the key up in the current model's address
// rows (held in memory, AddressRows.h) and checks, reads, writes or sends a command by the operation;
// every outcome lands in the status (gvarStatus), a failure also as a protocol block on the calling
// page and a mark on its control. It never throws and never shows a box of its own while it runs
// (the rejected-value box comes from ValidateValue; what is named once a transfer has ended waits
// for it).
#pragma once

#include "core/link/Transport.h"
#include "core/link/Validation.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace sv::link {

enum Operation : int {
    OpLoadCheck = 0,
    OpValidate = 1,
    OpRead = 2,
    OpWrite = 4,
    OpCommand = 5,
    OpCommandValue = 6,
    OpControlByte = 7,
    OpWriteLower = 8,
    OpRawCommand = 9,
};

enum Status : int {
    StOk = 0,
    StNoAddressRow = 1,
    StNoAddress = 2,
    StNullValue = 4,
    StLoadInvalid = 5,
    StInvalid = 6,
    StReadFirmware = 7,
    StReadLength = 8,
    StReadInvalid = 9,
    StReadShort = 10,
    StWriteFirmware = 12,
    StWriteInvalid = 13,
    StDeclNak = 14,
    StInitNak = 15,
    StValueNak = 16,
    StCmdFirmware = 17,
    StCmdNak = 18,
    StCmdValueFirmware = 19,
    StCmdValueNak = 20,
    StRawFirmware = 21,
    StWriteLowerFirmware = 22,
    // Ours, after the codes 1 to 22: the line to the indicator is lost (gblnLineLost: the peer
    // closed the connection, the port went away). Every operation that would send a frame - also the
    // one whose exchange met the loss - returns Null with this status at once: no frame, no wait, no
    // protocol block, no mark. The transfer stops and the parameters not yet read keep their values.
    StLineLost = 23,
    // Ours: a value to be sent holds a character the wire (Windows-1252) cannot carry. Nothing of
    // the operation is sent (the indicator would take a '?' in its place); a protocol block names the
    // characters and the control turns red.
    StOffWire = 24,
    // Ours: the address rows of the model could not be read from the database (another program held
    // it locked when they were to be read, and they were never read before). No missing row: nothing
    // is sent, a protocol block and, once the transfer has ended, one message name the database.
    StDatabaseUnread = 25,
    // Ours: the frame was held back right before it went out (SendPermit): an answer met on the line
    // just then decided against it. Nothing is sent, no block, no mark: the caller names it.
    StHeldBack = 26,
};

// Colours as the pages keep them (BGR): red text marks a failure, black a valid value.
constexpr int ColorRed = 255;
constexpr int ColorBlack = 0;

// The calling page's protocol tab (rtbProtokoll). A page implements it; no page, no protocol.
class ProtocolSink {
public:
    virtual ~ProtocolSink();
    // Appends text below what the protocol already holds.
    virtual void appendProtocol(const QString &text) = 0;
    // Repaints the page (after a field check).
    virtual void refresh() {}
    // Takes back a block appended before (the last one equal to it), when what it said turned out
    // not to be known: the range check of a value the line withdrew. Nothing without a protocol.
    virtual void retractProtocol(const QString &text) { Q_UNUSED(text); }
    // The value that the call numbered `serial` (takenSerial) took from an answer turned out not to
    // be provably its frame's: a later sign showed the line out of step. The block says so; a page
    // also puts the value out of use (Null) and marks its control red. The default appends the block.
    virtual void withdrawTaken(quint64 serial, const QString &block)
    {
        Q_UNUSED(serial);
        appendProtocol(block);
    }
    // The indicator took a frame of ours as the value of this write's parameter (it acknowledged the
    // declaration only after other frames had gone out). True: the page puts that memory right itself
    // once the line is in step (an appending text memory, where a second write would add an entry);
    // false: the access writes the parameter again at once. Either way the write keeps its block.
    virtual bool frameTakenAsValue(const QString &addressId)
    {
        Q_UNUSED(addressId);
        return false;
    }
    // Where the page keeps the value the call numbered `serial` took: its value array and the
    // columns of it the value fills now. None when it keeps it nowhere (any more).
    struct HeldCells {
        QString valueArray;
        std::vector<int> columns;
    };
    virtual HeldCells heldCells(quint64 serial) const
    {
        Q_UNUSED(serial);
        return {};
    }
};

// Every value a call takes from an answer (a read's value, a command's text, a write's
// acknowledgement) is numbered: the number of the last one taken, 0 before the first.
quint64 takenSerial();
// The number of the last value withdrawn (ProtocolSink::withdrawTaken), 0 when none was.
quint64 withdrawnSerial();
// A frame whose answer the identified indicator fixes: the parameter or command and the value it
// answers with. Empty when the address table has no frame for it.
std::optional<KnownAnswer> knownAnswerOf(const QString &addressId, int operation, const QString &value);

// The control that shows the parameter. index -1 is the control itself, otherwise the element of a
// control array; an index that names no element loses the mark.
class ControlMark {
public:
    virtual ~ControlMark() = default;
    virtual void setForeColor(int index, int bgr) = 0;
    virtual void setStrikeOut(int index, bool on) = 0;
};

// How a read answer is judged: the value between the length field and the closing character, or the
// status of a short answer (StReadShort) or a length that does not fit (StReadLength).
struct ReadAnswer {
    int status = StOk;
    QString value;
};
ReadAnswer judgeReadAnswer(const QString &answer);

// Status receives the status code (always pass state().gvarStatus). Value: a null QVariant is Null.
// TimeOut in seconds for each exchange. Returns the value or answer of the operation, Null on
// failure. Refused without touching anything (status included) when called from an event handler
// while another exchange runs. On a lost line see StLineLost.
QVariant Get_VLCSRE(QVariant &Status, const QString &AddressID, const QVariant &Value, int Operation,
                    const QString &Caption, ProtocolSink *Form, ControlMark *Control, int Index,
                    double TimeOut, int DataType);

// A value that is to go to the indicator and holds a character the wire cannot carry: the status
// (StLoadInvalid for OpLoadCheck, StOffWire otherwise), a protocol block naming the characters, the
// control red; true. False (nothing touched) when the whole value can go out. Get_VLCSRE runs it on
// every load check and before every value it sends; a page runs it on a text it keeps without an
// address row but sends all the same (the converter script).
bool refuseOffWireValue(QVariant &Status, const QVariant &Value, int Operation, const QString &Caption,
                        ProtocolSink *Form, ControlMark *Control, int Index);

// The closing line of every protocol block: 59 dashes.
QString protocolRule();

// The indicator may keep a piece of a frame as the value of this parameter (or in this memory) while
// the line goes on: one message names every such parameter once the running transfer has ended.
void announceFramePiece(const QString &caption);

} // namespace sv::link
