#include "core/Identification.h"
#include "core/ConfigDatabase.h"

#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "core/link/ParameterAccess.h"
#include "core/link/ProtocolPause.h"
#include "core/link/TakenValues.h"
#include "core/link/Transport.h"
#include "core/link/Validation.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace sv {

namespace {

// Steps 1 to 8, the five option cards and the end leave three steps spare: a successful run never
// fills the bar, a failed one runs it to the end.
constexpr int kProgressMaximum = 17;

PasswordPrompt &passwordPrompt()
{
    static PasswordPrompt prompt;
    return prompt;
}

// The device data the identification took, by the number of the value each came with: a later
// answer that withdraws one (it was another frame's) leaves that datum unknown, and the indicator is
// identified again as soon as nothing runs.
struct DeviceDatum {
    QString id;
    int operation = 0;
};
std::map<quint64, DeviceDatum> &deviceData()
{
    static std::map<quint64, DeviceDatum> data;
    return data;
}
bool g_identifying = false;
std::function<void()> g_reidentify;
// Device data went unknown (withdrawn, or a known answer put in doubt) and no identification has read
// them again since.
bool g_rereadOwed = false;
struct Observer {
    QPointer<QObject> context;
    std::function<void()> tell;
};
std::vector<Observer> g_deviceDataObservers;

void tellObservers()
{
    std::erase_if(g_deviceDataObservers, [](const Observer &o) { return !o.context; });
    for (const Observer &o : std::vector<Observer>(g_deviceDataObservers))
        if (o.context)
            o.tell();
}

// One query of the sequence: no page, no control, no data type.
QVariant query(const QString &id, int operation, const QString &caption, double timeOut,
               const QVariant &value = QVariant())
{
    const quint64 before = link::takenSerial();
    QVariant answer = link::Get_VLCSRE(state().gvarStatus, id, value, operation, caption, nullptr, nullptr,
                                       -1, timeOut, link::DtNone);
    if (link::takenSerial() != before)
        deviceData()[link::takenSerial()] = DeviceDatum{id, operation};
    return answer;
}

// The frame whose answer the identification fixes for this datum; empty for the others.
QString knownFrameOf(const DeviceDatum &datum)
{
    // Any value gives the frame; the answer is not looked at.
    const auto known = link::knownAnswerOf(datum.id, datum.operation, QStringLiteral("0"));
    return known ? known->frame : QString();
}

// A datum becomes what an identification starts from (unknown, the seal closed, no option card).
void forgetDatum(const QString &id)
{
    SharedState &s = state();
    if (id == QLatin1String("B44")) {
        s.gstrFirmware.clear();
    } else if (id == QLatin1String("114")) {
        s.gblnSealClosed = true;
        s.gblnSealKnown = false;
    } else if (id == QLatin1String("2")) {
        s.gstrDeviceFabrikNr.clear();
    } else if (id == QLatin1String("B43")) {
        s.gstrPlatinenNr.clear();
    } else if (id == QLatin1String("B30")) {
        s.gbytOptClock = 0;
    } else if (id == QLatin1String("B31")) {
        s.gbytOptAlibi = 0;
    } else if (id == QLatin1String("B32")) {
        s.gbytOptAnalog = 0;
    } else if (id == QLatin1String("B33")) {
        s.gbytOptEthernet = 0;
    } else if (id == QLatin1String("B34")) {
        s.gbytOptProfibus = 0;
    }
}

// Device data went unknown: observers hear of it, and the indicator is identified again as soon as
// nothing runs (a read-all or write-all does it before its next page). Inside its own run the
// identification asks again by itself.
void deviceDataForgotten()
{
    tellObservers();
    if (g_identifying)
        return;
    g_rereadOwed = true;
    link::BusyGate::whenFree([] {
        if (g_rereadOwed && g_reidentify)
            g_reidentify();
    });
}

// A withdrawal reached device data: each is forgotten, its known answer proves nothing any more.
void deviceDataWithdrawn(const std::vector<link::WithdrawnValue> &withdrawn)
{
    bool reached = false;
    for (const link::WithdrawnValue &w : withdrawn) {
        const auto it = deviceData().find(w.serial);
        if (it == deviceData().end())
            continue;
        const DeviceDatum datum = it->second;
        deviceData().erase(it);
        reached = true;
        if (const QString frame = knownFrameOf(datum); !frame.isEmpty())
            link::forgetKnownAnswer(frame);
        forgetDatum(datum.id);
    }
    if (reached)
        deviceDataForgotten();
}

// The proofs put the known answer of a frame in doubt: the datum it came with was another frame's
// answer. It is forgotten (the step keeper forgot the known answer).
void knownAnswerDoubted(const QString &frame)
{
    bool reached = false;
    for (auto it = deviceData().begin(); it != deviceData().end();) {
        if (knownFrameOf(it->second) != frame) {
            ++it;
            continue;
        }
        forgetDatum(it->second.id);
        it = deviceData().erase(it);
        reached = true;
    }
    if (reached)
        deviceDataForgotten();
}

// The firmware and type queries fail only on these two: the indicator refused or did not answer.
bool commandFailed()
{
    const int status = state().gvarStatus.toInt();
    return status == link::StCmdFirmware || status == link::StCmdNak;
}

std::optional<double> number(const QVariant &value)
{
    if (link::isNullValue(value))
        return std::nullopt;
    return link::parseLocalNumber(value.toString());
}

// A byte as the indicator's numbers convert to one: rounded half to even, 0 to 255.
std::optional<int> toByte(const QVariant &value)
{
    const auto n = number(value);
    if (!n)
        return std::nullopt;
    const double rounded = std::nearbyint(*n);
    if (rounded < 0 || rounded > 255)
        return std::nullopt;
    return int(rounded);
}

// A pause that keeps the window painting.
void pause(int ms)
{
    link::ProtocolWait counted;
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.setSingleShot(true);
    while (clock.elapsed() < ms) {
        wake.start(int(ms - clock.elapsed()));
        link::BusyGate::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Runs the bar to its end, one step per value from the current one up to the maximum.
void runProgressToEnd(int pauseMs)
{
    UiHost &host = uiHost();
    for (int i = host.progressValue(); i <= host.progressMaximum(); ++i) {
        StepProgress();
        if (pauseMs > 0)
            pause(pauseMs);
    }
}

void finishDisplay()
{
    UiHost &host = uiHost();
    host.setProgressVisible(false);
    host.setStatusText(QStringLiteral("Status:"));
    host.setBusyCursor(false);
}

class Sequence {
public:
    // first: the number of the first value this run takes (link::takenSerial() + 1).
    explicit Sequence(quint64 first) : m_first(first) {}
    enum class Result { Identified, Failed, Again };
    Result run();
    // What the indicator answered that its identity fixes: the frames the line regains step with.
    QList<link::KnownAnswer> knownAnswers() const;

private:
    Result fail(int pauseMs);
    // A decision against the indicator on an answer: nothing may follow it, so the line has to stay
    // quiet first; an answer still owed would show this one was another's, and the run is repeated.
    Result failOnAnswer(int pauseMs) { return link::lineStaysQuiet() ? fail(pauseMs) : Result::Again; }
    // The line proves its step with what the run has found so far (before the run decides on its
    // answers, and at its end). False when that withdrew a value of the run.
    bool standsByAnswers() const;
    // The same with the type's answer alone: asked again, the type has to come as it came.
    bool standsByType() const;
    // A value this run took was withdrawn: the line could not prove it was the indicator's answer
    // to its query, so nothing may be decided on it.
    // (The board answer the run discarded itself does not count.)
    bool withdrawn() const
    {
        return link::withdrawnSerial() >= m_first && link::withdrawalCount() != m_ownWithdrawals;
    }
    // The text is what the firmware or the type query of this run answered (blanks aside).
    bool answeredBefore(const QString &answer) const
    {
        const QString text = answer.trimmed();
        return !text.isEmpty() && (text == m_type.trimmed() || text == state().gstrFirmware.trimmed());
    }
    quint64 m_first;
    // The withdrawal count right after the run discarded a board answer itself.
    quint64 m_ownWithdrawals = std::numeric_limits<quint64>::max();
    QString m_type; // the type query's answer as it came, blanks and all
};

QList<link::KnownAnswer> Sequence::knownAnswers() const
{
    const SharedState &s = state();
    // asked: the place of the query in the run.
    const struct {
        const char *id;
        int operation;
        QString value;
        int asked;
    } answers[] = {{"2", link::OpRead, s.gstrDeviceFabrikNr, 2},
                   {"B42", link::OpCommand, m_type, 1},
                   {"B44", link::OpCommand, s.gstrFirmware, 0},
                   {"B43", link::OpCommand, s.gstrPlatinenNr, 3}};
    QList<link::KnownAnswer> known;
    for (const auto &a : answers) {
        // An answer that a query asked before it in the run brought as well may be a copy of that
        // one, the query's own answer held back past the proof: it proves nothing. Known, it would
        // take the indicator's own answer to a later query for a line out of step, and every proof
        // that asked it would withdraw its transfer's values.
        const bool copyOfEarlier = std::any_of(std::begin(answers), std::end(answers), [&](const auto &b) {
            return b.asked < a.asked && b.operation == a.operation && !b.value.isEmpty() &&
                   b.value == a.value;
        });
        if (copyOfEarlier)
            continue;
        if (const auto k = link::knownAnswerOf(QString::fromLatin1(a.id), a.operation, a.value))
            known << *k;
    }
    return known;
}

// The indicator did not answer as the chosen model: the caller closes the line without closing
// commands, since "B41" and "B50" must not go to a device that has just proved to be another.
Sequence::Result Sequence::fail(int pauseMs)
{
    // Nothing the run took that the line has not proven counts: the indicator is not identified.
    link::withdrawTakenValues();
    runProgressToEnd(pauseMs);
    finishDisplay();
    // A lost line has its own message; the queries after the loss did not fail on the indicator.
    if (!state().gblnLineLost)
        uiHost().messageBox(ExpandText(uiText(4340)), MsgButtons::Ok, MsgIcon::Critical);
    return Result::Failed;
}

bool Sequence::standsByType() const
{
    const auto known = link::knownAnswerOf(QStringLiteral("B42"), link::OpCommand, m_type);
    // An empty type is what the configuration mode's own answer looks like, and asked again it proves
    // nothing: a copy of that answer in the type's place has the type's own answer still to come,
    // and only a line that stays quiet stands by it.
    if (!known)
        return link::lineStaysQuiet() && !withdrawn();
    link::setKnownAnswers({*known});
    const bool proven = link::proveStep();
    link::setKnownAnswers({});
    return proven && !withdrawn();
}

bool Sequence::standsByAnswers() const
{
    link::setKnownAnswers(knownAnswers());
    const bool proven = link::proveStep();
    link::setKnownAnswers({});
    return proven && !withdrawn();
}

Sequence::Result Sequence::run()
{
    SharedState &s = state();
    UiHost &host = uiHost();
    host.setBusyCursor(true);
    host.setStatusText(uiText(4160));
    host.setProgressRange(0, kProgressMaximum);
    host.setProgressValue(0);
    host.setProgressVisible(true);

    // gbytRevision keeps the last identification's value until a new one is read.
    s.glngFirmwareNr = kFirmwareWhileIdentifying;
    s.gstrFirmware.clear();
    s.gstrDeviceFabrikNr.clear();
    s.gstrPlatinenNr.clear();
    // Until the indicator says otherwise its seal counts as closed: a seal the program could not
    // read must not let protected parameters go out.
    s.gblnSealClosed = true;
    s.gblnSealKnown = false;
    s.gbytOptClock = 0;
    s.gbytOptAlibi = 0;
    s.gbytOptAnalog = 0;
    s.gbytOptEthernet = 0;
    s.gbytOptProfibus = 0;
    bool result = true;

    // The Quintor has no data converter to switch off.
    if (s.gintIndicatorID != 3)
        query(QStringLiteral("B0"), link::OpControlByte, QStringLiteral("Datenkonverter-Off"), 0);
    StepProgress();

    query(QStringLiteral("B40"), link::OpCommand, QStringLiteral("Konfig-Mod.(ON)"), 2);
    StepProgress();

    const QVariant firmware = query(QStringLiteral("B44"), link::OpCommand, QStringLiteral("Firmware"), 2);
    if (!link::isNullValue(firmware))
        s.gstrFirmware = firmware.toString();
    if (withdrawn())
        return Result::Again;
    if (commandFailed())
        return failOnAnswer(100);
    // An empty text is what the configuration mode's own answer looks like: a copy of it standing in
    // for the firmware would shift every answer behind it by one. The firmware's own answer would
    // still come; then the indicator is asked once more.
    if (s.gstrFirmware.isEmpty() && !link::lineStaysQuiet())
        return Result::Again;
    bool ok = false;
    const qint64 firmwareNr = DigitsOnly(s.gstrFirmware).toLongLong(&ok);
    if (ok && firmwareNr <= std::numeric_limits<qint32>::max())
        s.glngFirmwareNr = firmwareNr;
    StepProgress();

    const QVariant type = query(QStringLiteral("B42"), link::OpCommand, QStringLiteral("Geräte-Typ"), 2);
    if (withdrawn())
        return Result::Again;
    if (commandFailed())
        return failOnAnswer(0);
    if (!link::isNullValue(type)) {
        m_type = type.toString();
        QString code = m_type;
        while (code.startsWith(QLatin1Char(' ')))
            code.remove(0, 1);
        // Another model's code, or an answer owed to another query that came late: before the run
        // decides against the indicator, the type is asked again and must come the same. (Proven with
        // the run's other answers, a line one answer behind could pass: they are as unproven.)
        if (code != expectedTypeCode(s.gintIndicatorID)) {
            if (!standsByType())
                return s.gblnLineLost ? Result::Failed : Result::Again;
            return fail(0);
        }
    }
    StepProgress();

    if (const auto revision =
            toByte(query(QStringLiteral("178"), link::OpRead, QStringLiteral("Revisions-Nr."), 2)))
        s.gbytRevision = *revision;
    StepProgress();

    if (const auto seal =
            number(query(QStringLiteral("114"), link::OpRead, QStringLiteral("Eichsigel-Zustand"), 2))) {
        s.gblnSealClosed = *seal != 0;
        s.gblnSealKnown = true;
    }
    StepProgress();

    const QVariant factoryNr = query(QStringLiteral("2"), link::OpRead, QStringLiteral("Fabrik-Nr."), 2);
    if (!link::isNullValue(factoryNr))
        s.gstrDeviceFabrikNr = factoryNr.toString();
    StepProgress();

    const quint64 beforeBoard = link::takenSerial();
    const QVariant board = query(QStringLiteral("B43"), link::OpCommand, QStringLiteral("Platinen-Nr."), 2);
    if (!commandFailed() && !link::isNullValue(board)) {
        if (!answeredBefore(board.toString())) {
            s.gstrPlatinenNr = board.toString();
        } else if (link::takenSerial() != beforeBoard && !withdrawn()) {
            // The firmware's or the type's answer again is theirs, not a board number: copied into the
            // board's place, the board's own held back past every proof, which then may never come
            // (the line given up first). Nothing keeps it; the own answer, when it comes, is owed to
            // no frame as any other. The board stays unknown, as after an unanswered query.
            link::withdrawTaken(link::takenSerial());
            m_ownWithdrawals = link::withdrawalCount();
        }
    }
    StepProgress();

    // The factory number may go out as the password: only a value the line still stands by.
    if (withdrawn())
        return Result::Again;
    // The factory number is the indicator's password until someone sets another.
    if (s.gstrDevicePassword.isEmpty())
        s.gstrDevicePassword = s.gstrDeviceFabrikNr;
    const QVariant login = query(QStringLiteral("B45"), link::OpCommandValue, QStringLiteral("Passwort"), 2,
                                 s.gstrDevicePassword);
    const auto loginNumber = number(login);
    if (loginNumber && *loginNumber == 0) {
        // Before the user is asked for another password: the refusal, and the factory number it
        // answered, must be the indicator's own answers. The line proves its step with what this run
        // found; a failed proof withdraws them, and the run is repeated instead.
        if (!standsByAnswers())
            return Result::Again;
        s.gblnPasswordOk = false;
        if (passwordPrompt())
            passwordPrompt()();
        if (!s.gblnPasswordOk) {
            // Refused without a message; the option cards are still read for the properties window.
            runProgressToEnd(0);
            finishDisplay();
            result = false;
        }
    }

    struct Card {
        const char *id;
        const char *caption;
        int SharedState::*flag;
    };
    static const Card cards[] = {
        {"B30", "Optionskarte-Uhr", &SharedState::gbytOptClock},
        {"B31", "Optionskarte-AlibiSpeicher", &SharedState::gbytOptAlibi},
        {"B32", "Optionskarte-Analogausgang", &SharedState::gbytOptAnalog},
        {"B33", "Optionskarte-Ethernet", &SharedState::gbytOptEthernet},
        {"B34", "Optionskarte-Profibus", &SharedState::gbytOptProfibus},
    };
    for (const Card &card : cards) {
        StepProgress();
        if (const auto present = toByte(
                query(QString::fromLatin1(card.id), link::OpCommand, QString::fromUtf8(card.caption), 2)))
            s.*card.flag = *present;
    }

    StepProgress();
    finishDisplay();
    // Every query after a lost line returned at once without an answer: nothing was identified.
    if (!result || s.gblnLineLost)
        return Result::Failed;
    // What the indicator answered counts once the line has proven its step with it.
    if (!standsByAnswers())
        return s.gblnLineLost ? Result::Failed : Result::Again;
    link::setKnownAnswers(knownAnswers());
    return Result::Identified;
}

} // namespace

void setPasswordPrompt(PasswordPrompt prompt)
{
    passwordPrompt() = std::move(prompt);
}

QString sealNotice()
{
    const QString closed = ExpandText(uiText(200));
    if (state().gblnSealKnown)
        return closed;
    const QString separator = QStringLiteral("\r\n\r\n");
    QStringList paragraphs = closed.split(separator);
    const QString notRead =
        textFor(QStringLiteral("Der Zustand des EICHSIEGELS ließ sich nicht lesen; es gilt als "
                               "geschlossen."),
                QStringLiteral("The state of the verification SEAL could not be read; it counts "
                               "as closed."));
    // The first paragraph says that the seal is closed; the rest what that means for the write.
    if (paragraphs.size() > 1)
        paragraphs.first() = notRead;
    else
        paragraphs.prepend(notRead);
    return paragraphs.join(separator);
}

QString expectedTypeCode(int model)
{
    return modelTypeCode(model);
}

void setDeviceDataReread(std::function<void()> reread)
{
    g_reidentify = std::move(reread);
}

bool deviceDataInDoubt()
{
    return g_rereadOwed;
}

void addDeviceDataObserver(QObject *context, std::function<void()> observer)
{
    g_deviceDataObservers.push_back({context, std::move(observer)});
}

bool IdentifyIndicator()
{
    // The whole sequence is one transfer: nothing that its waits let run may start another.
    link::BusyGate::Hold hold;
    if (!hold)
        return false;
    static const bool listening = [] {
        link::addWithdrawalListener(&deviceDataWithdrawn);
        link::setKnownAnswerDoubtListener(&knownAnswerDoubted);
        return true;
    }();
    Q_UNUSED(listening);
    // The data of an earlier identification are read anew.
    deviceData().clear();
    g_rereadOwed = false;
    const bool outer = !std::exchange(g_identifying, true);
    struct Leave {
        bool outer;
        ~Leave()
        {
            if (outer) {
                g_identifying = false;
                tellObservers();
            }
        }
    } leave{outer};
    // What an earlier identification fixed may belong to another indicator now: until this one has
    // answered, nothing is known, and a sign of lost step is followed by a time-out of quiet.
    link::setKnownAnswers({});
    for (int run = 0; run < 2; ++run) {
        Sequence sequence(link::takenSerial() + 1);
        switch (sequence.run()) {
        case Sequence::Result::Identified:
            return true;
        case Sequence::Result::Failed:
            return false;
        case Sequence::Result::Again:
            // A value of the run could not be proven its query's: the indicator is asked once more.
            break;
        }
    }
    // Twice the line could not stand by the indicator's answers: it is not identified.
    link::withdrawTakenValues();
    finishDisplay();
    if (!state().gblnLineLost)
        uiHost().messageBox(ExpandText(uiText(4340)), MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

} // namespace sv
