#include "core/link/TakenValues.h"

#include "core/Texts.h"
#include "core/link/ParameterAccess.h"

#include <vector>

namespace sv::link {

namespace {

struct Taken {
    quint64 serial = 0;
    ProtocolSink *sink = nullptr;
    int process = 0; // the process text of its block
    QString addressId;
    QString caption;
    QString value;
    QString judged; // the block the call gave the value
};

std::vector<Taken> g_taken;
quint64 g_takenSerial = 0;
quint64 g_withdrawn = 0;
std::function<void(const TakenEvent &)> g_observer;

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
    QString text;
    for (const QString &line : {t(taken.process), t(3990) + taken.caption, what + taken.value, description})
        text += line + kCrLf;
    return text + protocolRule() + kCrLf;
}

} // namespace

quint64 noteTaken(ProtocolSink *sink, int process, const QString &addressId, const QString &caption,
                  const QString &value, const QString &judged)
{
    g_taken.push_back(Taken{++g_takenSerial, sink, process, addressId, caption, value, judged});
    tell(TakenEvent::Taken, g_taken.back());
    return g_takenSerial;
}

void provenTakenValues()
{
    for (const Taken &taken : g_taken)
        tell(TakenEvent::Proven, taken);
    g_taken.clear();
}

void withdrawTakenValues()
{
    std::vector<Taken> doubtful;
    doubtful.swap(g_taken);
    for (const Taken &taken : doubtful) {
        g_withdrawn = taken.serial;
        tell(TakenEvent::Withdrawn, taken);
        if (!taken.sink)
            continue;
        if (!taken.judged.isEmpty())
            taken.sink->retractProtocol(taken.judged);
        taken.sink->withdrawTaken(taken.serial, withdrawalBlock(taken));
    }
}

void forgetTakenSink(ProtocolSink *sink)
{
    for (Taken &taken : g_taken)
        if (taken.sink == sink)
            taken.sink = nullptr;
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

} // namespace sv::link
