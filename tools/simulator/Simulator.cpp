/*
 * Plays an indicator at the far end of a serial line, over a local TCP port or a pseudo-terminal,
 * so that a program can talk to it. load() fills the address and command tables from the database;
 * bytes then pass through onBytes(), process() and handleFrame() or handleCommand() to answer().
 * There the configured faults change, delay, hold or suppress the reply before it reaches
 * writeOut(). A value sent after its declaration is kept only if answer() returns the expected
 * acknowledgement. m_generation numbers the connections, so that replies still waiting for an
 * earlier one are discarded.
 */
#include "tools/simulator/Simulator.h"
#include "core/ConfigDatabase.h"
#include "tools/simulator/Terminal.h"
#include "tools/simulator/TextMemories.h"

#include "core/db/Database.h"
#include "core/link/WireCodec.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace sv::sim {

using link::fromWire;
using link::toWire;

namespace {

const QString kRefusal = QStringLiteral("<KS?>");
// Follows the data of a command in the same answer; a command without data gets it alone.
const QString kCommandAck = QStringLiteral("<KB>");

// Stricter than toInt(), which would also take a sign: "-1" and the empty text are refused here.
bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

} // namespace

QString typeCodeOf(int model)
{
    return modelTypeCode(model);
}

// The AD timer repeats until it is stopped, while the other two fire once and are started anew
// when needed. The answers need a precise timer because Qt's default one may be some percent off.
// m_outClock has to run before the first frame comes, as arrival and due times are read from it.
Simulator::Simulator(Config config, QObject *parent) : QObject(parent), m_config(std::move(config))
{
    m_lowerGap.setSingleShot(true);
    connect(&m_lowerGap, &QTimer::timeout, this, &Simulator::finishLowerValue);
    connect(&m_adTimer, &QTimer::timeout, this, &Simulator::sendAdPiece);
    m_outTimer.setSingleShot(true);
    m_outTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_outTimer, &QTimer::timeout, this, &Simulator::sendDue);
    m_outClock.start();
}

Simulator::~Simulator()
{
    stop();
}

// Fills the tables from the rows of the configured model, then lays the values over each other in
// a fixed order: table defaults, factory rows, the run's identification, empty text memories and
// last the drawn small values. A later step overwrites an earlier one, so the order matters. On a
// database error it returns false with the message in *error, if given; the former tables are gone
// by then.
bool Simulator::load(QString *error)
{
    m_values.clear();
    m_idOfParam.clear();
    m_idOfAddress.clear();
    m_limits.clear();
    m_commands.clear();
    m_valueCommands.clear();
    m_lower.clear();
    m_controlBytes.clear();
    try {
        auto db = db::Database::open(m_config.databasePath);
        auto st = db.prepare(QStringLiteral(
            "SELECT ID, Adresse, \"Default\", Min, Max FROM tblAdressen WHERE IndicatorID = ? ORDER BY ID"));
        st.bindAll(m_config.model);
        while (st.next()) {
            const QString id = st.value(0).toString();
            const QString adresse = st.value(1).toString();
            if (adresse.isEmpty())
                continue;
            if (!id.startsWith(QLatin1Char('B'))) {
                // Parameters (and the other keys such as "48_S") are read and written by address.
                m_idOfParam.insert(id, adresse);
                // Several ids may share one address. Here the last one read wins, while the value
                // below stays that of the first; the limits are kept for each id.
                m_idOfAddress.insert(adresse, id);
                m_limits.insert(id, {st.value(3).toString(), st.value(4).toString()});
                if (!m_values.contains(adresse))
                    m_values.insert(adresse, st.value(2).toString());
            } else if (allDigits(adresse)) {
                // The form of the address decides how a "B" row is recognised on the line: a
                // number is a single control byte, "<Ks" opens a lower-case write, a closing ">"
                // makes a complete command, and the rest are beginnings that a value follows.
                // "<Ks" is tested before ">", because such an address may end with ">" as well and
                // would then be taken for a plain command.
                m_controlBytes.insert(adresse.toInt(), id);
            } else if (adresse.startsWith(QLatin1String("<Ks"))) {
                m_lower.insert(adresse, id);
            } else if (adresse.endsWith(QLatin1Char('>'))) {
                m_commands.insert(adresse, id);
            } else {
                m_valueCommands << Row{id, adresse};
            }
        }
        seedFromFactoryRows(db);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    // The identification data of this run stand in the parameters the identification reads.
    setValue(QStringLiteral("2"), m_config.factoryNumber);
    setValue(QStringLiteral("114"), m_config.sealClosed ? QStringLiteral("1") : QStringLiteral("0"));
    setValue(QStringLiteral("178"), m_config.revision);
    resetTextMemories();
    if (m_config.smallValuesSeed != 0)
        drawSmallValues();
    return true;
}

// Gives each parameter with numeric limits a value picked from a short alphabet that fits them;
// with limits 0 and 9, "1" is a candidate and "12" is not. A parameter without a fitting entry
// keeps its value. The sorted ids and the seed make the draw repeatable for the same table and
// alphabet.
void Simulator::drawSmallValues()
{
    QStringList alphabet = m_config.smallAlphabet.isEmpty() ? kSmallAlphabet : m_config.smallAlphabet;
    alphabet << m_config.factoryNumber;
    alphabet.removeDuplicates();
    // The standard fixes the sequence of this engine, and the plain remainder below keeps the
    // choice the same with each library; a standard distribution would not promise that.
    std::mt19937_64 rng(m_config.smallValuesSeed);
    for (const QString &id : parameterIds()) {
        // The identification's own parameters keep what the run set.
        if (id == QLatin1String("2") || id == QLatin1String("114") || id == QLatin1String("178"))
            continue;
        bool minOk = false, maxOk = false;
        const double min = minimumOf(id).toDouble(&minOk);
        const double max = maximumOf(id).toDouble(&maxOk);
        if (!minOk || !maxOk)
            continue;
        QStringList fitting;
        for (const QString &v : std::as_const(alphabet)) {
            bool ok = false;
            const double n = v.toDouble(&ok);
            if (ok && n >= min && n <= max)
                fitting << v;
        }
        if (!fitting.isEmpty())
            setValue(id, fitting.at(qsizetype(rng() % quint64(fitting.size()))));
    }
}

void Simulator::resetTextMemories()
{
    // The factory rows hold these memories as stored images; the indicator starts with them empty.
    for (const QString &id : textMemoryIds())
        setValue(id, emptyTextMemory(id));
}

// Returns false when the rules have nothing to say about this address, so that the caller goes on
// with an ordinary write. True means that the frame has been answered, be it with a refusal.
bool Simulator::writeTextMemory(const QString &frame, const QString &adresse, const QString &value)
{
    // The "this->" is needed in the lambda: a bare value would name the string parameter and not
    // the method.
    MemoryRules rules{m_config.model, m_config.sealClosed, m_config.refusedBlocks,
                      [this](const QString &id) { return this->value(id); }};
    // The full name picks the free function, which the method of the same name would otherwise
    // hide.
    const auto write = sv::sim::writeTextMemory(m_idOfAddress.value(adresse), value, rules);
    if (!write)
        return false;
    // The memory changes only when the acknowledgement goes out as planned (a fault may replace it).
    if (answer(frame, write->reply) == write->reply && write->reply == QLatin1String("<KS>") &&
        !write->id.isEmpty()) {
        setValue(write->id, write->value);
        m_taken << TakenValue{m_idOfAddress.value(adresse), value};
    }
    return true;
}

// Without a manifest, or where a factory row is absent or holds NULL, the default of the address
// table stays. If the manifest names a parameter more than once, the last row in its order
// decides.
void Simulator::seedFromFactoryRows(db::Database &db)
{
    // The address table's defaults are in the form the pages show (a zeroing limit of 2 %); the
    // indicator keeps some parameters in another form (the fraction -0.02). The factory-default rows
    // of the area tables hold the indicator's form, so they seed every parameter they name.
    if (!db.hasTable(QStringLiteral("tblManifest")))
        return;
    auto manifest = db.prepare(QStringLiteral("SELECT Tabelle, Spalte, AddressID FROM tblManifest WHERE "
                                              "AddressID IS NOT NULL ORDER BY Tabelle, Position"));
    while (manifest.next()) {
        const QString adresse = m_idOfParam.value(manifest.value(2).toString());
        if (adresse.isEmpty())
            continue;
        // Names of tables and columns cannot be bound as parameters, so they are quoted and put
        // into the text. Both go into a single arg() call, which does not look for place markers
        // inside the names it has just inserted.
        auto row = db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE Fabrik_Nr = ? AND konDate = ? AND "
                                             "IndicatorID = ?")
                                  .arg(db::quotedIdentifier(manifest.value(1).toString()),
                                       db::quotedIdentifier(manifest.value(0).toString())));
        row.bindAll(RowFactoryDefault, SqlDateFormat(RowSpecialDate()), m_config.model);
        if (row.next() && !row.value(0).isNull())
            m_values.insert(adresse, row.value(0).toString());
    }
}

QStringList Simulator::parameterIds() const
{
    QStringList ids = m_idOfParam.keys();
    ids.sort();
    return ids;
}

QString Simulator::value(const QString &addressId) const
{
    return m_values.value(m_idOfParam.value(addressId));
}

// An id that is not in the table is ignored, so load() can set its fixed ids for any model.
void Simulator::setValue(const QString &addressId, const QString &value)
{
    const QString adresse = m_idOfParam.value(addressId);
    if (!adresse.isEmpty())
        m_values.insert(adresse, value);
}

// Returns the port in use, or 0 if listening fails. Port 0 lets the system choose a free one.
// While the server already listens, the argument has no effect and the present port comes back.
// The server object survives stop(), so the handler for new clients is connected only once.
quint16 Simulator::listenTcp(quint16 port)
{
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *next = m_server->nextPendingConnection()) {
                // One indicator, one line: a new client takes over from the old one.
                if (m_client)
                    m_client->abort();
                m_client = next;
                // Replies still waiting on timers carry the old number, and writeOut() discards
                // them; they must not reach the new client.
                ++m_generation;
                resetParser();
                connect(next, &QTcpSocket::readyRead, this, [this, next] {
                    // Bytes of a client that has been replaced in the meantime must not get into
                    // the new one's input.
                    if (next == m_client) {
                        m_fromPty = false;
                        onBytes(next->readAll());
                    }
                });
                connect(next, &QTcpSocket::disconnected, next, &QObject::deleteLater);
            }
        });
    }
    if (!m_server->isListening() && !m_server->listen(QHostAddress::LocalHost, port))
        return 0;
    return m_server->serverPort();
}

// Returns the path the program has to open, or an empty string on failure. A terminal opened
// earlier is closed first. Both descriptors belong to this object until closePty().
QString Simulator::openPty()
{
    closePty();
    QString path;
    const int master = openTerminal(path);
    if (master < 0)
        return {};
    const QByteArray name = path.toLocal8Bit();
    // Holding the serial side open ourselves keeps the line up while the program has it closed
    // (otherwise the master reports a hang-up), and lets us make it raw before anybody writes:
    // an echoing line would send our own answers back to us.
    const int slave = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave < 0) {
        ::close(master);
        return {};
    }
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    m_master = master;
    m_slaveKeep = slave;
    ++m_generation;
    resetParser();
    m_notifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0) {
                // Answers go back to the side that spoke last, so this is set before the bytes are
                // handled.
                m_fromPty = true;
                onBytes(QByteArray(buffer, int(n)));
                // A Drop fault may have closed the terminal while the bytes were handled; there is
                // no descriptor left to read from then.
                if (m_master < 0)
                    return;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
    });
    return path;
}

// The notifier goes before the descriptor it watches is closed, since the system may give the same
// number to another file at once. The -1 marks make a second call harmless, and the read loop and
// writeRaw() rely on them.
void Simulator::closePty()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slaveKeep >= 0)
        ::close(m_slaveKeep);
    m_master = m_slaveKeep = -1;
}

void Simulator::stop()
{
    m_adTimer.stop();
    m_lowerGap.stop();
    if (m_client)
        m_client->abort();
    if (m_server)
        m_server->close();
    closePty();
}

// The frame counter is not reset, so numbers stay unique across a cleared log.
void Simulator::clearLog()
{
    m_log.clear();
    m_in.clear();
    m_out.clear();
    m_events.clear();
    m_taken.clear();
}

// The values accepted for this id in the order they came, repeats included. A value whose
// acknowledgement a fault replaced is not among them.
QStringList Simulator::valuesTaken(const QString &id) const
{
    QStringList values;
    for (const TakenValue &taken : m_taken)
        if (taken.id == id)
            values << taken.value;
    return values;
}

// Forgets everything tied to the present line. Without it, half a frame or an announced value
// length from one client would swallow the first bytes of the next. Replies already handed to
// single-shot timers cannot be cancelled here; the generation number takes care of those.
void Simulator::resetParser()
{
    m_input.clear();
    m_valueLength = -1;
    m_lowerPending = false;
    m_lowerValue.clear();
    m_lowerGap.stop();
    m_adTimer.stop();
    m_outQueue.clear();
    m_outTimer.stop();
    m_held.clear();
}

// The one place that adds to the log, which keeps m_log and m_events in step: the entries at the
// same index belong together. The sinks are called after both are stored.
void Simulator::addEvent(const LogEvent &event, const QString &line)
{
    m_log << line;
    m_events << event;
    if (m_sink)
        m_sink(line);
    if (m_eventSink)
        m_eventSink(event);
}

// Each call takes a new frame number and arrival time, which the following answer() uses. A value
// sent after its declaration therefore counts as a frame of its own. Dropped frames and the probe
// frame are logged but do not appear in m_in.
void Simulator::recordIn(const QString &text, LogEvent::Kind kind)
{
    m_frameArrivalMs = m_outClock.elapsed();
    LogEvent event{kind, text, monotonicUs(), ++m_frames, -1};
    if (kind == LogEvent::Drop) {
        addEvent(event, QStringLiteral("drop: ") + printable(text));
        return;
    }
    if (m_config.probeFrame.isEmpty() || text != m_config.probeFrame)
        m_in << text;
    addEvent(event, QStringLiteral("in: ") + printable(text));
}

void Simulator::recordOut(const QString &text, int frame, int meantMs, bool behind)
{
    if (m_config.probeFrame.isEmpty() || text != probeAnswer())
        m_out << text;
    addEvent(LogEvent{LogEvent::Out, text, monotonicUs(), frame, meantMs, behind},
             QStringLiteral("out: ") + printable(text));
}

void Simulator::onBytes(const QByteArray &bytes)
{
    m_input += fromWire(bytes);
    process();
}

// Takes the input apart until it is used up or incomplete. What the last answer announced comes
// first: a value of known length, then a lower-case value, and only then frames and control bytes.
// Inside a value "<" is ordinary text, so this order must stay.
void Simulator::process()
{
    for (;;) {
        if (m_valueLength >= 0) {
            // An incomplete value stays in m_input, and the next bytes are added behind it.
            if (m_input.size() < m_valueLength)
                return;
            const QString value = m_input.left(m_valueLength);
            m_input.remove(0, m_valueLength);
            // Cleared before the answer, so that whatever follows the value is read as a frame
            // again.
            m_valueLength = -1;
            recordIn(value);
            if (writeTextMemory(value, m_valueAddress, value))
                continue;
            if (answer(value, QStringLiteral("<KS>")) == QLatin1String("<KS>")) {
                m_values.insert(m_valueAddress, value);
                m_taken << TakenValue{m_idOfAddress.value(m_valueAddress), value};
            }
            continue;
        }
        if (m_lowerPending) {
            // The lower-case write's value carries no length: it ends when the line goes quiet.
            if (!m_input.isEmpty()) {
                m_lowerValue += m_input;
                m_input.clear();
                // Each further piece starts the wait anew, so only a pause of the full gap ends
                // the value.
                m_lowerGap.start(m_config.lowerValueGapMs);
            }
            return;
        }
        if (m_input.isEmpty())
            return;
        if (m_input.at(0) == QLatin1Char('<')) {
            const qsizetype end = m_input.indexOf(QLatin1Char('>'));
            if (end < 0)
                return;
            const QString frame = m_input.left(end + 1);
            m_input.remove(0, end + 1);
            // The dropped frame gets its number and a log entry but no answer, and it releases
            // nothing that is held.
            if (m_config.dropWhileBusy && busy()) {
                recordIn(frame, LogEvent::Drop);
                continue;
            }
            recordIn(frame);
            // Answers held until a frame like this one go out before it is answered.
            releaseHeld(frame);
            handleFrame(frame);
            continue;
        }
        // A character outside a frame is a control byte.
        const QString byte = m_input.left(1);
        m_input.remove(0, 1);
        recordIn(byte);
        // A char may be signed: byte 234 would read as -22, and the mask turns it back into the
        // key that load() stored.
        const QString id = m_controlBytes.value(toWire(byte).at(0) & 0xFF);
        releaseHeld(id);
        if (id == QLatin1String("B0"))
            m_converterOn = false;
        else if (id == QLatin1String("B50"))
            m_converterOn = true;
    }
}

// Runs when the line has been quiet for the gap. The value is kept only if its acknowledgement
// goes out as planned, like that of a write with a declared length.
void Simulator::finishLowerValue()
{
    if (!m_lowerPending)
        return;
    m_lowerPending = false;
    const QString value = m_lowerValue;
    m_lowerValue.clear();
    recordIn(value);
    if (answer(value, QStringLiteral("<Ks>")) == QLatin1String("<Ks>")) {
        keepLowerValue(m_lowerId, value);
        m_taken << TakenValue{m_lowerId, value};
    }
    process();
}

void Simulator::keepLowerValue(const QString &id, const QString &value)
{
    if (id != QLatin1String("B58"))
        return;
    // The script comes framed by the characters 234 and 235; B55 reads it back without them.
    QString script = value;
    if (script.startsWith(QChar(0xEA)))
        script.remove(0, 1);
    if (script.endsWith(QChar(0xEB)))
        script.chop(1);
    // handleCommand() answers B55 from commandData, so the next read gives the script just
    // written.
    m_config.commandData.insert(QStringLiteral("B55"), script);
}

// Has the form of any read answer, with the length in four digits: the value "12.5" gives
// "<KL000412.5>".
QString Simulator::probeAnswer() const
{
    return QStringLiteral("<KL%1%2>")
        .arg(m_config.probeValue.size(), 4, 10, QLatin1Char('0'))
        .arg(m_config.probeValue);
}

// Tries the forms from the most specific to the least: the probe frame, reads, declarations,
// lower-case writes, complete commands, and last commands that carry a value. A frame that fits
// none is refused.
void Simulator::handleFrame(const QString &frame)
{
    if (!m_config.probeFrame.isEmpty() && frame == m_config.probeFrame) {
        answer(frame, probeAnswer());
        return;
    }
    // Read: "<KL" + address + ">".
    if (frame.startsWith(QLatin1String("<KL")) && frame.size() == 8) {
        const QString adresse = frame.mid(3, 4);
        if (!m_values.contains(adresse)) {
            answer(frame, kRefusal);
            return;
        }
        const QString value = paramValue(adresse);
        answer(frame, QStringLiteral("<KL") +
                          QStringLiteral("%1").arg(value.size(), 4, 10, QLatin1Char('0')) + value +
                          QLatin1Char('>'));
        return;
    }
    // Declaration: "<KS" + address + length + ">".
    if (frame.startsWith(QLatin1String("<KS")) && frame.size() == 12) {
        const QString adresse = frame.mid(3, 4);
        const QString length = frame.mid(7, 4);
        if (!m_values.contains(adresse) || !allDigits(length)) {
            answer(frame, kRefusal);
            return;
        }
        const int n = length.toInt();
        if (n == 0) {
            // No value follows a length of 0, so a text memory has to be handled here and not in
            // process().
            if (writeTextMemory(frame, adresse, QString()))
                return;
            // Declaration and initialisation in one: the value becomes empty.
            m_values.insert(adresse, QString());
            answer(frame, QStringLiteral("<KS>"));
            return;
        }
        // A refused declaration (a fault of this run) is not followed by a value.
        if (answer(frame, QStringLiteral("<KS&>")) == QLatin1String("<KS&>")) {
            m_valueLength = n;
            m_valueAddress = adresse;
        }
        return;
    }
    if (m_lower.contains(frame)) {
        m_lowerId = m_lower.value(frame);
        m_lowerValue.clear();
        // A fault in place of this acknowledgement leaves the flag false, and the next bytes are
        // read as frames.
        m_lowerPending = answer(frame, QStringLiteral("<Ks&>")) == QLatin1String("<Ks&>");
        return;
    }
    if (const auto it = m_commands.constFind(frame); it != m_commands.constEnd())
        return handleCommand(frame, *it, QString());
    // The first row whose address begins the frame wins, in the order of the ids. What stands
    // between that address and the closing ">" is the value: with an address of 3 characters and a
    // frame of 10, mid(3, 6) takes six.
    for (const Row &row : std::as_const(m_valueCommands)) {
        if (frame.startsWith(row.adresse))
            return handleCommand(frame, row.id,
                                 frame.mid(row.adresse.size(), frame.size() - row.adresse.size() - 1));
    }
    answer(frame, kRefusal);
}

// Answers with the data of the command followed by the acknowledgement. B53 and B54 send none, and
// the clock commands answer for themselves. Held replies waiting for this id go first.
void Simulator::handleCommand(const QString &frame, const QString &id, const QString &value)
{
    releaseHeld(id);
    QString data;
    if (id == QLatin1String("B40")) {
        m_configMode = true;
    } else if (id == QLatin1String("B41")) {
        m_configMode = false;
    } else if (id == QLatin1String("B42")) {
        data = m_config.typeCode.isEmpty() ? typeCodeOf(m_config.model) : m_config.typeCode;
    } else if (id == QLatin1String("B43")) {
        data = m_config.boardNumber;
    } else if (id == QLatin1String("B44")) {
        data = m_config.firmware;
    } else if (id == QLatin1String("B45")) {
        const QString expected = m_config.password.isEmpty() ? m_config.factoryNumber : m_config.password;
        // The password dialog pads with blanks to six characters.
        auto bare = [](QString s) {
            while (s.endsWith(QLatin1Char(' ')))
                s.chop(1);
            return s;
        };
        // Blanks at the end count on neither side: "1234  " matches "1234".
        data = bare(value) == bare(expected) ? QStringLiteral("1") : QStringLiteral("0");
    } else if (id.size() == 3 && id.startsWith(QLatin1String("B3")) && id.at(2) >= QLatin1Char('0') &&
               id.at(2) <= QLatin1Char('4')) {
        // The last digit of the id is the position in optionCards. With "12", B31 gives "2" and
        // B32, beyond the end, gives "0".
        data = m_config.optionCards.mid(id.at(2).digitValue(), 1);
        if (data.isEmpty())
            data = QStringLiteral("0");
    } else if (id == QLatin1String("B53")) {
        // The raw AD stream has no acknowledgement: the values are the answer.
        m_adCount = 0;
        m_adTimer.start(m_config.adStreamIntervalMs);
        return;
    } else if (id == QLatin1String("B54")) {
        m_adTimer.stop();
        return;
    } else if (!m_config.commandData.contains(id) && clockCommand(frame, id, value)) {
        return;
    } else {
        data = m_config.commandData.value(id);
    }
    answer(frame, data + kCommandAck);
}

// Returns false, without an answer, for an id that is none of the three. An unreadable date is
// refused but still counts as handled.
bool Simulator::clockCommand(const QString &frame, const QString &id, const QString &value)
{
    // The indicator's clock: B48 and B49 tell its date and time, B60 sets both ("dd.MM.yyyy HH:mm").
    const QDateTime now = QDateTime::currentDateTime().addSecs(m_clockOffset);
    if (id == QLatin1String("B48")) {
        answer(frame, now.toString(QStringLiteral("dd.MM.yyyy")) + kCommandAck);
    } else if (id == QLatin1String("B49")) {
        answer(frame, now.toString(QStringLiteral("HH:mm")) + kCommandAck);
    } else if (id == QLatin1String("B60")) {
        const QDateTime set = QDateTime::fromString(value, QStringLiteral("dd.MM.yyyy HH:mm"));
        if (!set.isValid()) {
            answer(frame, kRefusal);
            return true;
        }
        // Only the distance to the machine's clock is kept, so the set time runs on: set to 10:05
        // at 10:00 gives 300 s, and two minutes later B49 tells 10:07.
        m_clockOffset = QDateTime::currentDateTime().secsTo(set);
        answer(frame, kCommandAck);
    } else {
        return false;
    }
    return true;
}

// Applies the faults for this frame to the planned text and schedules the result. It returns the
// text meant for the line, empty when nothing is sent; the callers compare it with the expected
// acknowledgement before they change their state. It returns at once, so that state changes even
// while a delayed answer still waits.
QString Simulator::answer(const QString &frame, QString text)
{
    int delay = m_config.turnaroundMs;
    int split = 0;
    QString between;
    int copy = -1;
    QString stray;
    QString strayBefore;
    int detached = -1;
    QString heldUntil;
    QString ahead;
    QList<Fault *> faults;
    for (Fault &fault : m_config.faults) {
        // A times of 0 is used up, and a negative one never runs out. With skip 2 and times 1, the
        // first two matching frames pass and the third gets the fault. The counting is done for
        // all matching faults before any is applied, so it does not depend on an early return
        // below.
        if (fault.times == 0 || !frame.startsWith(fault.match))
            continue;
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        if (fault.times > 0)
            --fault.times;
        faults << &fault;
    }
    // The list below points into drawn and into the configured faults, so neither may change
    // before the loop over them is done.
    QList<Fault> drawn = m_config.faultsFor ? m_config.faultsFor(frame) : QList<Fault>();
    for (Fault &fault : drawn)
        faults << &fault;
    // The faults work one after the other on the same text: a WrongLength after a Reply lengthens
    // the replaced text, while in the other order the Reply wins.
    for (const Fault *f : std::as_const(faults)) {
        const Fault &fault = *f;
        switch (fault.kind) {
        case Fault::Silence:
            return {};
        case Fault::Drop:
            dropConnection();
            return {};
        case Fault::Refuse:
            text = kRefusal;
            break;
        case Fault::WrongLength:
            // Before the closing character, so the frame stays whole but is longer than it states:
            // "<KL00011>" becomes "<KL00011X>".
            if (!text.isEmpty())
                text.insert(text.size() - 1, QLatin1Char('X'));
            break;
        case Fault::ShortLength:
            if (text.size() > 1)
                text.remove(text.size() - 2, 1);
            break;
        case Fault::Ahead:
            ahead = fault.reply;
            break;
        case Fault::Reply:
            text = fault.reply;
            break;
        case Fault::Late:
            delay += fault.ms;
            break;
        case Fault::Split:
            split = fault.ms;
            between = fault.reply;
            break;
        case Fault::Twice:
            copy = fault.ms;
            break;
        case Fault::Stray:
            stray = fault.reply;
            break;
        case Fault::StrayBefore:
            strayBefore = fault.reply;
            break;
        case Fault::Detached:
            detached = fault.ms;
            break;
        case Fault::HeldUntil:
            heldUntil = fault.reply;
            detached = fault.ms;
            break;
        }
    }
    if (!ahead.isEmpty()) {
        // Another frame's answer in this one's place: no answer of its own, so it keeps no place
        // among the answers and carries no meant time.
        const int generation = m_generation;
        const int frameNumber = m_frames;
        QTimer::singleShot(delay, Qt::PreciseTimer, this, [this, ahead, generation, frameNumber] {
            writeOut(ahead, generation, frameNumber);
        });
        // The frame's own answer, unless held, leaves the queue too. Its timer has the same delay
        // but is started after the one above.
        if (heldUntil.isEmpty() && detached < 0)
            detached = 0;
    }
    if (!heldUntil.isEmpty()) {
        const qsizetype hash = heldUntil.indexOf(QLatin1Char('#'));
        // "B41#3" waits for the third B41. Without "#" the first one is enough, and left(-1) then
        // returns the whole text.
        const int times = hash < 0 ? 1 : std::max(1, heldUntil.mid(hash + 1).toInt());
        m_held.append(Held{strayBefore + text + stray, heldUntil.left(hash), times, detached, m_generation,
                           m_frames, m_frameArrivalMs, split});
        return text;
    }
    if (detached >= 0) {
        // Out of order: the answer keeps no place among the others.
        // In two pieces when it is split as well: the second one `split` milliseconds after the first.
        const QString out = strayBefore + text + stray;
        // "<KS>" with a turnaround of 20, detached by 50 and split by 100, leaves as "<K" at 70 ms
        // and "S>" at 170 ms. Unsplit, the second piece is empty and writeOut() ignores it.
        const qsizetype half = split > 0 && out.size() > 1 ? out.size() / 2 : out.size();
        const int generation = m_generation;
        const int frameNumber = m_frames;
        const int meant = delay + detached;
        const QList<std::pair<QString, int>> pieces = {{out.left(half), meant},
                                                       {out.mid(half), meant + split}};
        for (const auto &[piece, at] : pieces)
            QTimer::singleShot(at, Qt::PreciseTimer, this, [this, piece, generation, frameNumber, at] {
                writeOut(piece, generation, frameNumber, at);
            });
        return text;
    }
    queueOut(strayBefore + text + stray, delay, split, copy, between);
    // What the indicator meant to answer: the stray bytes are no part of it.
    return text;
}

void Simulator::queueOut(const QString &text, int delayMs, int splitMs, int copyMs, const QString &between)
{
    if (text.isEmpty())
        return;
    const qint64 now = m_outClock.elapsed();
    // The real and the meant due time start out equal. They part when an answer is split: the
    // second piece is then timed from the actual write on one side and from the plan on the other.
    m_outQueue.append(Outgoing{text, now + delayMs, splitMs, m_generation, copyMs, between, m_frames,
                               m_frameArrivalMs, now + delayMs});
    // With others ahead there is nothing to start: sendDue() gets to this one once they have left.
    if (m_outQueue.size() == 1)
        sendDue();
}

// Sends from the head of the queue as long as something is due, and otherwise sets the timer for
// the head alone. An answer that is due earlier than the one before it therefore still waits,
// which keeps the answers in the order of their frames.
void Simulator::sendDue()
{
    while (!m_outQueue.isEmpty()) {
        Outgoing &next = m_outQueue.first();
        if (next.generation != m_generation) {
            m_outQueue.removeFirst();
            continue;
        }
        const qint64 wait = next.dueMs - m_outClock.elapsed();
        if (wait > 0) {
            m_outTimer.start(int(wait));
            return;
        }
        // It was meant to leave at its time, or when the answer before it was meant to have left.
        const bool behind = m_meantLeaveMs > next.meantDueMs;
        m_meantLeaveMs = std::max(next.meantDueMs, m_meantLeaveMs);
        const int meant = int(m_meantLeaveMs - next.arrivalMs);
        if (next.splitMs > 0 && next.text.size() > 1) {
            const qsizetype half = next.text.size() / 2;
            writeOut(next.text.left(half), next.generation, next.frame, meant, behind);
            next.text.remove(0, half);
            // Another answer in the middle of this one: it goes out halfway between the pieces.
            if (!next.between.isEmpty()) {
                const QString between = std::exchange(next.between, QString());
                const int generation = next.generation;
                QTimer::singleShot(next.splitMs / 2, Qt::PreciseTimer, this,
                                   [this, between, generation] { writeOut(between, generation); });
            }
            // The rest stays at the head, so no later answer in the queue can get between the
            // pieces. With splitMs at 0 the next round sends it like a whole answer.
            next.dueMs = m_outClock.elapsed() + next.splitMs;
            next.meantDueMs = m_meantLeaveMs + next.splitMs;
            next.splitMs = 0;
            continue;
        }
        const Outgoing out = m_outQueue.takeFirst();
        writeOut(out.text, out.generation, out.frame, meant, behind);
        if (out.copyMs >= 0)
            sendCopyLater(out.text, out.copyMs, out.generation, out.frame);
    }
}

void Simulator::sendCopyLater(const QString &text, int delayMs, int generation, int frame)
{
    // The copy keeps no place in the order of the answers: it comes on its own, like a repeat from
    // a layer below the indicator's protocol. A copy "back to back" is a write of its own right
    // after the answer. It is no answer of its own: the log gives it its frame, no meant time.
    if (delayMs == 0) {
        writeOut(text, generation, frame);
        return;
    }
    QTimer::singleShot(delayMs, Qt::PreciseTimer, this,
                       [this, text, generation, frame] { writeOut(text, generation, frame); });
}

// Called with the full frame by process() and with the command id by handleCommand(). A condition
// that begins with "<" matches frames by their beginning, any other one must equal the id.
void Simulator::releaseHeld(const QString &id)
{
    for (qsizetype i = 0; i < m_held.size();) {
        const QString &until = m_held[i].until;
        const bool comes = until.startsWith(QLatin1Char('<')) ? id.startsWith(until) : id == until;
        // The count goes down only on a match, as the right side is not evaluated otherwise.
        if (!comes || --m_held[i].times > 0) {
            ++i;
            continue;
        }
        const Held held = m_held.takeAt(i);
        // The meant time is known only at the release: a frame that came at 1000 ms, released at
        // 1400 with 50 ms to go, gives 450.
        const int meant = int(m_outClock.elapsed() - held.arrivalMs) + held.ms;
        // In two pieces when it is split as well: the second one `split` milliseconds after the first.
        const qsizetype half =
            held.split > 0 && held.text.size() > 1 ? held.text.size() / 2 : held.text.size();
        const QList<std::pair<QString, int>> pieces = {{held.text.left(half), held.ms},
                                                       {held.text.mid(half), held.ms + held.split}};
        for (const auto &[piece, at] : pieces) {
            if (at == 0) {
                writeOut(piece, held.generation, held.frame, meant);
                continue;
            }
            QTimer::singleShot(at, Qt::PreciseTimer, this, [this, piece, held, meant] {
                writeOut(piece, held.generation, held.frame, meant);
            });
        }
    }
}

void Simulator::sendAdPiece()
{
    const int n = m_adCount++;
    if (!m_config.adStream.isEmpty()) {
        writeOut(m_config.adStream.at(n % m_config.adStream.size()), m_generation);
        return;
    }
    // A slowly wandering raw value; the calibration capture reads what stands between ";".
    writeOut(QString::number(500000 + 7 * (n % 50)) + QLatin1Char(';'), m_generation);
}

// The last gate before the line for queued, held, detached and repeated replies alike. Timers may
// fire long after the connection they were meant for, so the generation is checked here and not
// when they are set.
void Simulator::writeOut(const QString &text, int generation, int frame, int meantMs, bool behind)
{
    // An answer for a line that has been dropped or replaced since is lost with it.
    if (generation != m_generation || text.isEmpty())
        return;
    // Logged once handed to the line: its time is the latest at which the program can have it.
    writeRaw(toWire(text));
    recordOut(text, frame, meantMs, behind);
}

void Simulator::writeRaw(const QByteArray &bytes)
{
    if (!m_fromPty && m_client) {
        m_client->write(bytes);
        // Hands the bytes on at once; left in Qt's buffer, pieces sent apart could leave together
        // later.
        m_client->flush();
    }
    if (m_fromPty && m_master >= 0) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            // The terminal may take only part of the bytes, so the loop goes on behind what was
            // written. An interrupted call is repeated, any other failure ends the loop.
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0)
                done += n;
            else if (!(n < 0 && errno == EINTR))
                break;
        }
    }
}

// The new generation comes first, so that no waiting reply passes for one of the next connection.
// The drop is logged as an outgoing event of the current frame although no bytes leave.
void Simulator::dropConnection()
{
    ++m_generation;
    recordOut(QStringLiteral("{drop}"), m_frames, -1);
    if (m_client)
        m_client->abort();
    closePty();
    resetParser();
}

} // namespace sv::sim
