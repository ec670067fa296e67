#include "core/link/ParameterAccess.h"

#include "core/Helpers.h"

#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/AddressRows.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "core/link/TakenValues.h"
#include "core/link/Transport.h"
#include "core/link/WireCodec.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <vector>

namespace sv::link {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString t(int number)
{
    return ExpandText(uiText(number));
}

QString block(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + kCrLf;
    return text + protocolRule() + kCrLf;
}

bool isDecimalType(int dataType)
{
    return dataType == DtPlain || dataType == DtTimes100 || dataType == DtTimesMinus100 ||
           dataType == DtZeroIfE7;
}

// One call's context: what every failure path needs to report itself.
struct Call {
    QVariant &status;
    const QString &addressId;
    const QString &caption;
    ProtocolSink *form;
    ControlMark *control;
    int index;

    void fail(int code, const QString &text)
    {
        status = code;
        noteFailed(addressId, code);
        if (form)
            form->appendProtocol(text);
    }
    void red()
    {
        if (control)
            control->setForeColor(index, ColorRed);
    }
    void black()
    {
        if (control)
            control->setForeColor(index, ColorBlack);
    }
    void strike()
    {
        if (control)
            control->setStrikeOut(index, true);
    }

    QString valueBlock(int process, const QString &x) const
    {
        const SharedState &s = state();
        return block({t(process), t(3990) + caption, t(4000) + x, t(4020) + s.gstrAdrMin,
                      t(4030) + s.gstrAdrMax, t(4040) + s.gstrAdrDefault, t(4050)});
    }
    QString nullBlock(int process, int description) const
    {
        return block({t(process), t(3990) + caption, t(4000) + QStringLiteral("Null"), t(description)});
    }
    QString firmwareBlock(int process) const
    {
        return block({t(process), t(3990) + caption, t(4060) + QString::number(state().glngAdrFirmware)});
    }
    QString answerBlock(int process, const QString &answer) const
    {
        return block({t(process), t(4100) + caption, t(4110) + answer, t(4050)});
    }
    // What came holds another frame's answer: it is named as the answer it is, never as a value.
    QString foreignAnswerBlock(int process, const QString &answer) const
    {
        return block(
            {t(process), t(3990) + caption,
             textFor(QStringLiteral("Antwort:\t"), QStringLiteral("Answer:\t")) + printableAnswer(answer),
             textFor(QStringLiteral("Beschreibung:\tDie Antwort gehört nicht zu diesem Parameter (sie "
                                    "enthält die Antwort eines anderen Telegramms); es wurde kein Wert "
                                    "übernommen."),
                     QStringLiteral("Description:\tThe answer does not belong to this parameter (it "
                                    "holds another frame's answer); no value was taken."))});
    }
    // The indicator acknowledged the declaration only after frames of ours had gone out, and took
    // one of them as the value: the parameter is written again.
    QString frameTakenBlock(const QString &answer) const
    {
        return block(
            {t(4090), t(4100) + caption, t(4110) + printableAnswer(answer),
             textFor(QStringLiteral("Beschreibung:\tDas Gerät hat die Deklaration erst bestätigt, als "
                                    "weitere Telegramme gesendet waren, und eines davon als Wert "
                                    "übernommen; der Parameter wird noch einmal geschrieben."),
                     QStringLiteral("Description:\tThe indicator acknowledged the declaration only "
                                    "after further frames had gone out and took one of them as the "
                                    "value; the parameter is written again."))});
    }
    // An answer owed to no frame came just before this value was to go out, and took back values
    // of the page it may rest on: nothing was sent.
    QString withdrawnBeforeSentBlock(const QString &x) const
    {
        return block(
            {t(4070), t(3990) + caption, t(4000) + x,
             textFor(
                 QStringLiteral("Beschreibung:\tNicht gesendet: Eine Antwort kam, für die kein Telegramm "
                                "offen war; Werte dieser Seite, auf denen der Schreibvorgang beruht, ließen "
                                "sich damit nicht mehr sicher ihren Parametern zuordnen und wurden "
                                "verworfen."),
                 QStringLiteral("Description:\tNot sent: an answer came that no frame was owed; values of "
                                "this page the write rests on could no longer be proven to belong to their "
                                "parameters and were discarded."))});
    }
    // A control character shows as its code: a raw frame in a block must not break its lines.
    static QString printableAnswer(const QString &text)
    {
        QString out;
        for (const QChar c : text)
            out += c.unicode() < 0x20 ? QStringLiteral("{%1}").arg(c.unicode()) : QString(c);
        return out;
    }
};

// The parameters the indicator may keep a piece of a frame in, while the line goes on: one message
// names them once the running transfer has ended.
QString framePieceMessage()
{
    return textFor(QStringLiteral("Das Gerät hat womöglich einen Teil eines Telegramms als Wert von %1 "
                                  "übernommen, auch nachdem der Parameter noch einmal geschrieben wurde.\r\n"
                                  "Bitte das Gerät prüfen und diesen Parameter neu schreiben."),
                   QStringLiteral("The indicator may have taken a piece of a frame as the value of %1, also "
                                  "after the parameter was written again.\r\n"
                                  "Please check the indicator and write that parameter again."));
}

bool sendsFrames(int operation)
{
    return operation == OpRead || operation == OpWrite || operation == OpCommand ||
           operation == OpCommandValue || operation == OpControlByte || operation == OpWriteLower ||
           operation == OpRawCommand;
}

// Reads the address record into the shared address variables; the status on failure. The rows are
// in memory (AddressRows): a database another program holds locked costs no look-up its row. Only
// when the model's rows could never be read is the look-up unanswered (StDatabaseUnread, `why` says
// why), which is no missing row.
std::optional<int> lookUp(const QString &addressId, QString *why = nullptr)
{
    SharedState &s = state();
    const AddressLookup found = findAddressRow(s.gconDB, addressId, s.gintIndicatorID);
    if (found.result == AddressLookup::Unread) {
        if (why)
            *why = found.unreadWhy;
        return StDatabaseUnread;
    }
    if (found.result == AddressLookup::NoRow)
        return StNoAddressRow;
    const AddressRow &row = found.row;
    if (row.adresse.isEmpty())
        return StNoAddress;
    s.gstrAdrAdresse = row.adresse;
    const QString &local = s.gstrDecSep[0];
    const QString &foreign = s.gstrDecSep[1];
    s.gstrAdrMin = QString(row.min).replace(foreign, local);
    s.gstrAdrMax = QString(row.max).replace(foreign, local);
    s.gstrAdrDefault = QString(row.defaultValue).replace(foreign, local);
    s.gblnAdrEichsiegelschutz = row.sealProtected;
    s.glngAdrFirmware = row.firmware;
    return std::nullopt;
}

// Why the address rows of the model could not be read, as the last look-up met it.
QString &unreadWhy()
{
    static QString why;
    return why;
}

// The rows of the model could not be read: what the calls would have sent stayed off the line, and
// the transfer that needed them says so once it has ended.
QString databaseUnreadMessage()
{
    return unreadWhy() + QStringLiteral("\r\n") +
           textFor(QStringLiteral("Ohne die Adressen aus der Datenbank wurde für %1 nichts an das Gerät "
                                  "gesendet; der Vorgang ist nicht vollständig. Bitte erneut versuchen, "
                                  "sobald die Datenbank wieder gelesen werden kann."),
                   QStringLiteral("Without the addresses from the database nothing was sent to the "
                                  "indicator for %1; the operation is incomplete. Please try again once the "
                                  "database can be read."));
}

void announceDatabaseUnread(const QString &caption, const QString &why)
{
    static QStringList pending;
    unreadWhy() = why;
    announceWhenFree(pending, caption, &databaseUnreadMessage);
}

// The block of a value that holds characters the wire cannot carry.
QString offWireBlock(int operation, const QString &caption, const QString &value, const QString &off)
{
    QString description =
        textFor(QStringLiteral("Beschreibung:\tDas Gerät kann diese Zeichen nicht empfangen: %1"),
                QStringLiteral("Description:\tThe indicator cannot receive these characters: %1"))
            .arg(off);
    if (operation != OpLoadCheck)
        description +=
            textFor(QStringLiteral(" Es wurde nichts gesendet."), QStringLiteral(" Nothing was sent."));
    return block(
        {t(operation == OpLoadCheck ? 3970 : 4070), t(3990) + caption, t(4000) + value, description});
}

} // namespace

void announceFramePiece(const QString &caption)
{
    static QStringList pending;
    announceWhenFree(pending, caption, &framePieceMessage);
}

ProtocolSink::~ProtocolSink()
{
    forgetTakenSink(this);
}

std::optional<KnownAnswer> knownAnswerOf(const QString &addressId, int operation, const QString &value)
{
    if (value.isEmpty() || lookUp(addressId))
        return std::nullopt;
    const QString &adr = state().gstrAdrAdresse;
    if (operation == OpRead)
        return KnownAnswer{QStringLiteral("<KL") + adr + QLatin1Char('>'),
                           QStringLiteral("<KL") +
                               QStringLiteral("%1").arg(value.size(), 4, 10, QLatin1Char('0')) + value +
                               QLatin1Char('>')};
    if (operation == OpCommand)
        return KnownAnswer{adr, value + adr.left(3) + QLatin1Char('>')};
    return std::nullopt;
}

bool refuseOffWireValue(QVariant &Status, const QVariant &Value, int Operation, const QString &Caption,
                        ProtocolSink *Form, ControlMark *Control, int Index)
{
    if (isNullValue(Value))
        return false;
    const QString text = valueText(Value);
    const QString off = offWireCharacters(text);
    if (off.isEmpty())
        return false;
    const QString noAddress;
    Call call{Status, noAddress, Caption, Form, Control, Index};
    call.fail(Operation == OpLoadCheck ? StLoadInvalid : StOffWire,
              offWireBlock(Operation, Caption, text, off));
    call.red();
    return true;
}

QString protocolRule()
{
    return QString(59, QLatin1Char('-'));
}

ReadAnswer judgeReadAnswer(const QString &answer)
{
    // "<KL" + four digits of length + the value + ">": anything shorter, or a length that does not
    // fit the answer, is no value.
    if (answer.size() <= 7)
        return {StReadShort, {}};
    const QString field = answer.mid(3, 4);
    if (!isAllDigits(field) || field.toInt() + 8 != answer.size())
        return {StReadLength, {}};
    return {StOk, answer.mid(7, field.toInt())};
}

namespace {

// One parameter access once its address row is read: the operation's frames, the judgement of
// their answers, and the blocks and marks of what failed. The step of the line is the transport's.
class ParameterCall : Call {
public:
    ParameterCall(QVariant &status, const QString &addressId, const QVariant &value, int operation,
                  const QString &caption, ProtocolSink *form, ControlMark *control, int index, double timeOut,
                  int dataType)
        : Call{status, addressId, caption, form, control, index}, m_value(value), m_operation(operation),
          m_timeOut(timeOut), m_dataType(dataType), m_adr(state().gstrAdrAdresse),
          m_firmwareTooOld(state().glngFirmwareNr < state().glngAdrFirmware)
    {
    }

    QVariant run()
    {
        m_callStart = withdrawalCount();
        switch (m_operation) {
        case OpLoadCheck:
            return loadCheck();
        case OpValidate:
            return validateOnly();
        case OpRead:
            return read();
        case OpWrite:
            return write();
        case OpCommand:
        case OpCommandValue:
            return command(m_operation == OpCommandValue);
        case OpControlByte:
            return controlByte();
        case OpWriteLower:
            return writeLower();
        case OpRawCommand:
            return rawCommand();
        default:
            return {};
        }
    }

private:
    bool validate(const QVariant &v) const
    {
        const SharedState &s = state();
        return ValidateValue(v, s.gstrAdrMin, s.gstrAdrMax, s.gstrAdrDefault, caption, m_operation,
                             m_dataType);
    }

    bool refusedOffWire() const
    {
        return refuseOffWireValue(status, m_value, m_operation, caption, form, control, index);
    }

    // A frame to a parameter whose address row asks for newer firmware goes out as nothing.
    bool refusedFirmware(int code, int process)
    {
        if (!m_firmwareTooOld)
            return false;
        fail(code, firmwareBlock(process));
        return true;
    }

    // The value a call took from an answer: it counts once the line has proven its step after it.
    void taken(int process, Shape owed, const QString &text)
    {
        noteTaken(form, process, owed, addressId, caption, text);
    }

    // Before a value goes out: what waits on the line is taken first. When that took back a value
    // this page had read (an answer owed to no frame reopened what the last proof passed), the page
    // chose what it sends before it knew: nothing is sent, and the block says why. False: nothing
    // may go out.
    bool valueMayGo(const QString &shown)
    {
        const quint64 before = withdrawalCount();
        lineReadyForValue();
        if (state().gblnLineLost) {
            status = int(StLineLost);
            return false;
        }
        if (!readWithdrawnSince(before, form))
            return true;
        fail(StNullValue, withdrawnBeforeSentBlock(shown));
        red();
        return false;
    }

    // One exchange of this call; nothing when the line was lost under it.
    std::optional<Exchanged> exchange(int mode, const QString &frame)
    {
        Exchanged exchanged = exchangeFrame(mode, frame, m_timeOut);
        if (state().gblnLineLost) {
            status = int(StLineLost);
            return std::nullopt;
        }
        if (exchanged.heldBack) {
            status = int(StHeldBack);
            return std::nullopt;
        }
        return exchanged;
    }

    QVariant loadCheck()
    {
        if (isNullValue(m_value)) {
            fail(StNullValue, nullBlock(3970, 4010));
            red();
        } else if (refusedOffWire()) {
            // A text the indicator would receive with '?' in place of some characters.
        } else if (!validate(m_value)) {
            fail(StLoadInvalid, valueBlock(3970, valueText(m_value)));
            red();
        }
        return m_value;
    }

    QVariant validateOnly()
    {
        if (validate(m_value)) {
            black();
        } else {
            status = int(StInvalid);
            red();
        }
        if (form)
            form->refresh();
        return {};
    }

    QVariant read()
    {
        if (m_firmwareTooOld) {
            fail(StReadFirmware, firmwareBlock(3980));
            strike();
            return {};
        }
        const auto exchanged = exchange(GsrLength, QStringLiteral("<KL") + m_adr + QLatin1Char('>'));
        if (!exchanged)
            return {};
        QString answer = exchanged->answer;
        if (isDecimalType(m_dataType))
            answer.replace(state().gstrDecSep[1], state().gstrDecSep[0]);
        ReadAnswer judged = judgeReadAnswer(answer);
        // What came is no answer to this frame alone: whatever it reads, it is no value.
        if (!exchanged->proven() && judged.status == StOk)
            judged.status = StReadLength;
        if (judged.status != StOk) {
            // The indicator's own refusal, or a broken answer of its own kind, is named as the value
            // that came; another frame's answer as what it is.
            fail(judged.status, !exchanged->proven() && holdsAnotherAnswer(answer)
                                    ? foreignAnswerBlock(3980, answer)
                                    : valueBlock(3980, answer));
            red();
            return {};
        }
        const QString &value = judged.value;
        QString rangeBlock;
        if (!validate(value)) {
            rangeBlock = valueBlock(3980, value);
            fail(StReadInvalid, rangeBlock);
            red();
        }
        noteTaken(form, 3980, Shape::Read, addressId, caption, value, rangeBlock);
        return value;
    }

    QVariant write()
    {
        if (isNullValue(m_value)) {
            fail(StNullValue, nullBlock(4070, 4050));
            red();
            return {};
        }
        const SharedState &s = state();
        if (s.gblnAdrEichsiegelschutz && s.gblnSealClosed)
            return {};
        if (m_firmwareTooOld) {
            fail(StWriteFirmware, firmwareBlock(4070));
            strike();
            black();
            return {};
        }
        if (!validate(m_value)) {
            fail(StWriteInvalid, valueBlock(4070, valueText(m_value)));
            red();
            return {};
        }
        if (refusedOffWire() || !valueMayGo(valueText(m_value)))
            return {};
        QString text = valueText(m_value);
        const QString declaration = QStringLiteral("<KS") + m_adr +
                                    QStringLiteral("%1").arg(text.size(), 4, 10, QLatin1Char('0')) +
                                    QLatin1Char('>');
        if (text.isEmpty())
            return initialise(declaration);
        const int length = int(text.size());
        // The indicator always takes a decimal point.
        if (isDecimalType(m_dataType))
            text.replace(QLatin1Char(','), QLatin1Char('.'));
        return declareAndSend(declaration, QStringLiteral("<KS&>"), text, length, AnswerKind::Value,
                              QStringLiteral("<KS>"));
    }

    // An empty value: declaration and initialisation in one.
    QVariant initialise(const QString &declaration)
    {
        const auto initialised = exchange(GsrKsAck, declaration);
        if (!initialised)
            return {};
        const QString &answer = initialised->answer;
        if (!initialised->proven() || answer != QLatin1String("<KS>")) {
            fail(StInitNak, answerBlock(4120, answer));
            red();
            return {};
        }
        taken(4070, Shape::Acknowledgement, QString());
        return answer;
    }

    QVariant writeLower()
    {
        if (refusedFirmware(StWriteLowerFirmware, 3980) || refusedOffWire() ||
            !valueMayGo(valueText(m_value)))
            return {};
        // No completion mode matches the lower-case acknowledgement of the value: its exchange runs to
        // its time-out, and the answer is taken when it is exactly the acknowledgement, alone.
        return declareAndSend(m_adr, QStringLiteral("<Ks&>"), valueText(m_value), -1, AnswerKind::LowerValue,
                              QStringLiteral("<Ks>"));
    }

    // A write: the declaration, then the value it announced. When the indicator made the value of
    // frames of ours, the parameter is written again once (unless the page puts its memory right
    // itself); its block stays. The acknowledgement of the value; Null when the declaration was
    // refused or the line was lost.
    QVariant declareAndSend(const QString &declaration, const QString &acknowledgement, const QString &text,
                            int length, AnswerKind valueKind, const QString &valueAcknowledgement)
    {
        // Set once the indicator took a frame of ours as the value: until a rewrite ends acknowledged,
        // it keeps that piece.
        bool pieceStands = false;
        for (;;) {
            const WriteOutcome outcome =
                exchangeWrite({declaration, acknowledgement, text, length, valueKind, m_timeOut, caption});
            if (state().gblnLineLost || outcome.fate == DeclarationFate::LineLost) {
                if (pieceStands || outcome.mayHoldFramePiece) {
                    markFramePiece(text, StLineLost);
                    if (Link *line = activeLink())
                        line->noteFramePieceIn(caption);
                }
                status = int(StLineLost);
                return {};
            }
            if (pieceStands && outcome.fate != DeclarationFate::ValueSent) {
                // Written again, and the indicator took a frame of ours again or did not take the
                // rewrite: it keeps a piece of one. Named as such, never as an invalid value.
                markFramePiece(text, StDeclNak);
                announceFramePiece(caption);
                return {};
            }
            if (outcome.fate != DeclarationFate::ValueSent) {
                const bool frameTaken = outcome.fate == DeclarationFate::FrameTaken;
                fail(StDeclNak, frameTaken ? frameTakenBlock(outcome.declared.answer)
                                           : answerBlock(4090, outcome.declared.answer));
                red();
                // Written again, the indicator keeps no piece of a frame as this value.
                if (!frameTaken)
                    return {};
                if (form && form->frameTakenAsValue(addressId))
                    return {};
                pieceStands = true;
                continue;
            }
            // The value went out. An answer owed to no frame that came while this write ran may have
            // taken back the read it came from: then the indicator may now hold another parameter's
            // value, and the write says so.
            noteSent(form, addressId, caption, text);
            const bool otherValue = readWithdrawnSince(m_callStart, form, readForSent(addressId), text);
            if (otherValue) {
                nameOtherValue(form, addressId, caption, text);
                red();
            }
            const Exchanged &sent = outcome.value;
            if (!sent.proven() || sent.answer != valueAcknowledgement) {
                if (pieceStands) {
                    // The rewrite's value was not acknowledged: the piece may still stand.
                    markFramePiece(text, StValueNak);
                    announceFramePiece(caption);
                    return {};
                }
                if (addressId != QLatin1String("48_S")) {
                    fail(StValueNak, answerBlock(4130, sent.answer));
                    red();
                }
                return sent.answer;
            }
            if (!pieceStands && !otherValue)
                taken(4070, Shape::Acknowledgement, text);
            return sent.answer;
        }
    }

    // The indicator may keep a piece of a frame as this parameter's value: the page has to know it.
    void markFramePiece(const QString &text, int failure)
    {
        status = failure;
        noteFailed(addressId, failure);
        noteFramePiece(addressId);
        if (form)
            form->appendProtocol(
                block({t(4070), t(3990) + caption, t(4000) + text,
                       textFor(QStringLiteral("Beschreibung:\tDas Gerät hat womöglich einen Teil eines "
                                              "Telegramms als Wert übernommen; der Parameter muss neu "
                                              "geschrieben werden."),
                               QStringLiteral("Description:\tThe indicator may have taken a piece of a "
                                              "frame as the value; the parameter has to be written "
                                              "again."))}));
        red();
    }

    QVariant command(bool withValue)
    {
        if (refusedFirmware(withValue ? StCmdValueFirmware : StCmdFirmware, 3980))
            return {};
        if (withValue && (refusedOffWire() || !valueMayGo(valueText(m_value))))
            return {};
        const QString frame = withValue ? m_adr + valueText(m_value) + QLatin1Char('>') : m_adr;
        const auto exchanged = exchange(GsrCmdAck, frame);
        if (!exchanged)
            return {};
        const QString &answer = exchanged->answer;
        if (exchanged->proven() && answer.lastIndexOf(m_adr.left(3) + QLatin1Char('>')) >= 0) {
            const QString text = answer.left(answer.size() - 4);
            taken(3980, Shape::Command, text);
            return text;
        }
        fail(withValue ? StCmdValueNak : StCmdNak, answerBlock(4130, answer));
        return {};
    }

    QVariant controlByte()
    {
        if (refusedFirmware(StRawFirmware, 3980))
            return {};
        bool ok = false;
        const int code = m_adr.trimmed().toInt(&ok);
        if (!ok || code < 0 || code > 255)
            return QString();
        const auto answer = exchange(GsrRaw, fromWire(QByteArray(1, char(code))));
        return answer ? QVariant(answer->answer) : QVariant();
    }

    QVariant rawCommand()
    {
        if (refusedFirmware(StRawFirmware, 3980))
            return {};
        const auto answer = exchange(GsrRaw, m_adr);
        return answer ? QVariant(answer->answer) : QVariant();
    }

    const QVariant &m_value;
    const int m_operation;
    const double m_timeOut;
    const int m_dataType;
    const QString m_adr;
    const bool m_firmwareTooOld;
    quint64 m_callStart = 0; // the withdrawals counted when the call began
};

} // namespace

QVariant Get_VLCSRE(QVariant &Status, const QString &AddressID, const QVariant &Value, int Operation,
                    const QString &Caption, ProtocolSink *Form, ControlMark *Control, int Index,
                    double TimeOut, int DataType)
{
    BusyGate::Hold hold;
    if (!hold)
        return {};
    SharedState &s = state();
    Status = int(StOk);
    s.gstrAdrAdresse.clear();
    s.gstrAdrMin.clear();
    s.gstrAdrMax.clear();
    s.gstrAdrDefault.clear();
    s.gblnAdrEichsiegelschutz = false;
    s.glngAdrFirmware = 0;

    // A lost line takes no more frames: the transfer that meets it stops at once.
    if (sendsFrames(Operation) && s.gblnLineLost) {
        Status = int(StLineLost);
        return {};
    }

    QVariant value = Value;
    if (isDecimalType(DataType) && !isNullValue(value))
        value = valueText(value).replace(s.gstrDecSep[1], s.gstrDecSep[0]);

    QString unread;
    if (const auto failure = lookUp(AddressID, &unread)) {
        Status = *failure;
        if (*failure == StDatabaseUnread && sendsFrames(Operation)) {
            Call call{Status, AddressID, Caption, Form, Control, Index};
            const bool writes = Operation == OpWrite || Operation == OpWriteLower;
            call.fail(StDatabaseUnread,
                      block({t(writes ? 4070 : 3980), t(3990) + Caption,
                             textFor(QStringLiteral("Beschreibung:\t%1 Es wurde nichts gesendet."),
                                     QStringLiteral("Description:\t%1 Nothing was sent."))
                                 .arg(unread)}));
            call.red();
            announceDatabaseUnread(Caption.isEmpty() ? AddressID : Caption, unread);
        }
        return {};
    }
    return ParameterCall(Status, AddressID, value, Operation, Caption, Form, Control, Index, TimeOut,
                         DataType)
        .run();
}

} // namespace sv::link
