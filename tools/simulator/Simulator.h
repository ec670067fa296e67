// The indicator simulator: plays one indicator of any of the four models over TCP on loopback and
// over a pseudo-terminal. It takes its addresses from tblAdressen of a template database, so it and
// the program agree on every frame; it keeps one value per address, answers reads, two-phase writes,
// empty writes, commands, commands with a value, control bytes, the lower-case declaration and the
// raw AD stream, and logs every frame in and out. Identification data and faults are set per run.
// It is a QObject on the caller's event loop: inside a test, the program's exchanges pump the events
// that make it answer.
#pragma once

#include "tools/simulator/FrameLog.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

namespace sv::db {
class Database;
}

namespace sv::sim {

struct Fault {
    enum Kind {
        Silence,     // no answer at all
        WrongLength, // one character more than the answer's length field says
        Refuse,      // "<KS?>" instead of the answer
        Late,        // the answer ms milliseconds after the frame; the answers after it wait their turn
        Split,       // the answer in two pieces, ms milliseconds apart; `reply` (when not empty) goes
                     // out between them, as another answer that comes in the middle of this one (not
                     // for a Detached or held answer, whose pieces nothing comes between)
        Drop,        // the connection is dropped instead of answering
        Reply,       // exactly `reply` instead of the answer
        Twice,       // the answer goes out a second time, ms milliseconds after the first
        Stray,       // `reply` follows the answer in the same piece (bytes that belong to no frame)
        StrayBefore, // `reply` goes out just before the answer, in the same piece
        Detached,    // the answer ms milliseconds after the frame, on its own: the answers after it
                     // do not wait for it (out of order)
        HeldUntil,   // the answer waits, on its own (out of order), until the command or control byte
                     // whose ID is `reply` ("B0", "B41") next comes in ("B0#2": the second time it
                     // comes), or a frame that begins with `reply` when it begins with "<"
                     // ("<KS0029"), and goes out ms milliseconds after it (0: before that frame is
                     // answered); lost with the line
        ShortLength, // one character fewer than the answer's length field says
        Ahead,       // `reply` goes out in this frame's exchange at the answer's time, as if it were the
                     // answer (another frame's answer, copied); the frame's own answer follows as the
                     // other faults make it (held back, out of order) or right behind it
    };
    Fault(Kind kind = Silence, QString match = {}, int ms = 0, QString reply = {}, int times = -1)
        : kind(kind), match(std::move(match)), ms(ms), reply(std::move(reply)), times(times)
    {
    }
    Kind kind;
    // Applies to incoming frames that begin with this text (a value frame is its value); empty: all.
    QString match;
    int ms;
    QString reply;
    // How many frames it applies to; -1: every one.
    int times;
    // How many of its frames pass untouched before it applies.
    int skip = 0;
};

struct Config {
    int model = 1;
    QString databasePath; // a template database (Resources/Surtavel.mdb or a copy)
    QString typeCode;     // empty: the model's own (T1V, M1R, Q7N, S1V)
    QString firmware = QStringLiteral("V1.01.23");
    QString revision = QStringLiteral("3");
    bool sealClosed = false;
    QString factoryNumber = QStringLiteral("123456");
    QString boardNumber = QStringLiteral("000815");
    QString password;                              // empty: the factory number
    QString optionCards = QStringLiteral("11111"); // clock, alibi memory, analog output, Ethernet, Profibus
    QList<Fault> faults;
    // What a command answers before its acknowledgement, by its tblAdressen ID (B48 -> "12.12.2026");
    // a command not named here answers the acknowledgement alone. B55 answers the converter script
    // that the last B58 wrote; B47 (the interface that carries the connection) answers only when set
    // here.
    QHash<QString, QString> commandData;
    // Command-block names (without padding) whose writes the indicator refuses with "<KS?>".
    QStringList refusedBlocks;
    // Every answer goes out this long after its frame came in, at the earliest (an indicator that
    // takes its time for each frame); the answers keep the order of their frames.
    int turnaroundMs = 0;
    // A frame that comes in while an answer is still owed (late, or within the turnaround) is
    // dropped unread, as by an indicator that takes nothing in while it is busy.
    bool dropWhileBusy = false;
    int lowerValueGapMs = 60;     // the end of a lower-case write's value: this long without data
    int adStreamIntervalMs = 100; // one piece of the AD stream this often while the stream runs
    // What the AD stream sends, piece by piece and over again from the first ("5000;", "5001;");
    // empty: a slowly wandering value.
    QStringList adStream;
    // Asked for every frame that is answered (a value frame is its value): further faults for this
    // one frame, applied after the run's faults. A random search of indicator faults draws them here.
    std::function<QList<Fault>(const QString &frame)> faultsFor;
    // A read frame of the tests' own that the line can prove its step with: answered with
    // `probeValue` like a parameter, and kept out of framesIn()/framesOut() (the log shows it), so
    // that a test of a page sees the page's frames alone. Empty: none.
    QString probeFrame;
    QString probeValue;
    // Not 0: after the load, every parameter whose address row names a numeric Min and Max holds one
    // of a few short values within them (drawn from this seed), so that the answers of different
    // parameters are often equal, to each other and to the factory number's. The alphabet is
    // smallAlphabet (empty: kSmallAlphabet) and the factory number.
    quint64 smallValuesSeed = 0;
    QStringList smallAlphabet;
};

// The few values of the small-alphabet mode, where a parameter's limits allow them.
inline const QStringList kSmallAlphabet = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                           QStringLiteral("7"), QStringLiteral("12")};

QString typeCodeOf(int model);

class Simulator : public QObject {
    Q_OBJECT
public:
    explicit Simulator(Config config, QObject *parent = nullptr);
    ~Simulator() override;

    // Reads the model's address rows; false (and why) when the database cannot be read.
    bool load(QString *error = nullptr);
    // Listens on 127.0.0.1; port 0 lets the system choose. Returns the port, 0 on failure.
    quint16 listenTcp(quint16 port = 0);
    // Opens a pseudo-terminal and returns the path of its serial side; empty on failure.
    QString openPty();
    void stop();

    Config &config() { return m_config; }
    const Config &config() const { return m_config; }
    void addFault(const Fault &fault) { m_config.faults << fault; }
    // The answers held until the command or control byte `id` (Fault::HeldUntil) go out as if it had
    // come: a test chooses the moment ("user" is an ID no frame has).
    void release(const QString &id) { releaseHeld(id); }
    // The pseudo-terminal is open (a dropped line closes the indicator's side of it for good).
    bool ptyOpen() const { return m_master >= 0; }
    void setCommandData(const QString &commandId, const QString &data)
    {
        m_config.commandData[commandId] = data;
    }

    // Every frame in and out, in order: "in: <KL0002>", "out: <KL0006123456>". Control characters
    // are shown as {27}; a frame dropped while busy is logged "drop: <KL0009>".
    QStringList log() const { return m_log; }
    QStringList framesIn() const { return m_in; }
    QStringList framesOut() const { return m_out; }
    // The same with when each happened, the frame each belongs to and what each answer was meant to
    // take (FrameLog.h).
    QList<LogEvent> events() const { return m_events; }
    // Every value the indicator took, in order: the parameter's ID (the lower-case command's for its
    // value) and the characters it kept as the value. What the indicator made of the bytes, whatever
    // the order in which the log shows them: an acknowledgement handed to the line just before a
    // frame of the program reached the indicator still leaves that frame (or its start) as the value.
    struct TakenValue {
        QString id;
        QString value;
    };
    QList<TakenValue> valuesTaken() const { return m_taken; }
    // The same for one parameter.
    QStringList valuesTaken(const QString &id) const;
    void clearLog();
    // Every logged line is also handed here (the tests watch them), and every event (the program
    // prints them with their times).
    void setLogSink(std::function<void(const QString &)> sink) { m_sink = std::move(sink); }
    void setEventSink(std::function<void(const LogEvent &)> sink) { m_eventSink = std::move(sink); }

    // The keys of every parameter the simulator keeps a value for, sorted.
    QStringList parameterIds() const;
    // The value kept for a parameter key (tblAdressen ID); empty when there is none.
    QString value(const QString &addressId) const;
    void setValue(const QString &addressId, const QString &value);
    // The address row's limits of a parameter (empty when it names none).
    QString minimumOf(const QString &addressId) const { return m_limits.value(addressId).first; }
    QString maximumOf(const QString &addressId) const { return m_limits.value(addressId).second; }
    bool configurationMode() const { return m_configMode; }
    bool converterOn() const { return m_converterOn; }
    bool adStreamRunning() const { return m_adTimer.isActive(); }

private:
    struct Row {
        QString id;
        QString adresse;
    };
    void seedFromFactoryRows(db::Database &db);
    void drawSmallValues();
    void onBytes(const QByteArray &bytes);
    void process();
    void handleFrame(const QString &frame);
    QString probeAnswer() const;
    void handleCommand(const QString &frame, const QString &id, const QString &value);
    // The clock commands; false for any other command.
    bool clockCommand(const QString &frame, const QString &id, const QString &value);
    void finishLowerValue();
    // What an acknowledged lower-case write leaves in the indicator (the converter script of B58).
    void keepLowerValue(const QString &id, const QString &value);
    // The text memories (TextMemories.h): empty after a load; a write to one follows their rules.
    // False when the address is no text memory.
    void resetTextMemories();
    bool writeTextMemory(const QString &frame, const QString &adresse, const QString &value);
    // Sends the answer as this run's faults make it; returns what goes out (empty: nothing).
    QString answer(const QString &frame, QString text);
    // Answers leave in the order of their frames, as from an indicator that works through its
    // frames one after the other: one that is late holds back every answer after it.
    void queueOut(const QString &text, int delayMs, int splitMs, int copyMs = -1,
                  const QString &between = {});
    // An answer is still owed: it waits for its time or for the answers before it.
    bool busy() const { return !m_outQueue.isEmpty(); }
    void sendDue();
    // The answer has gone out: a copy of it follows when a fault asks for one.
    void sendCopyLater(const QString &text, int delayMs, int generation, int frame);
    // meantMs: how long after its frame the answer was meant to leave (-1: no answer of its own);
    // behind: it was meant to wait for the answer before it.
    void writeOut(const QString &text, int generation, int frame = 0, int meantMs = -1, bool behind = false);
    void sendAdPiece();
    // The command or control byte `id`, or a frame, came in: the answers held until it go out.
    void releaseHeld(const QString &id);
    void writeRaw(const QByteArray &bytes);
    // A frame came in whole (or was dropped unread): it gets the next number.
    void recordIn(const QString &text, LogEvent::Kind kind = LogEvent::In);
    void recordOut(const QString &text, int frame, int meantMs, bool behind = false);
    void addEvent(const LogEvent &event, const QString &line);
    void dropConnection();
    void resetParser();
    void closePty();
    QString paramValue(const QString &adresse) const { return m_values.value(adresse); }

    Config m_config;
    QHash<QString, QString> m_values;                     // Adresse -> value
    QHash<QString, QString> m_idOfParam;                  // ID -> Adresse of parameters
    QHash<QString, QString> m_idOfAddress;                // Adresse -> ID of parameters
    QHash<QString, std::pair<QString, QString>> m_limits; // ID -> Min, Max of parameters
    QHash<QString, QString> m_commands;                   // whole frame -> ID
    QList<Row> m_valueCommands;                           // frame heads
    QHash<QString, QString> m_lower;                      // whole lower-case declaration -> ID
    QHash<int, QString> m_controlBytes;                   // code -> ID

    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_client;
    int m_master = -1;
    int m_slaveKeep = -1;
    QSocketNotifier *m_notifier = nullptr;
    int m_generation = 0;
    bool m_fromPty = false; // the line the last input came on gets the answers

    struct Outgoing {
        QString text;
        qint64 dueMs; // on m_outClock
        int splitMs;  // the rest of the text this long after its first half
        int generation;
        int copyMs = -1;       // a copy of the text this long after it (-1: none)
        QString between;       // goes out between the two pieces of a split answer
        int frame = 0;         // the number of the frame it answers
        qint64 arrivalMs = 0;  // when that frame came, on m_outClock
        qint64 meantDueMs = 0; // when it was meant to be due: dueMs as the schedule has it
    };
    QList<Outgoing> m_outQueue;
    // Answers held back until a given frame comes (Fault::HeldUntil).
    struct Held {
        QString text;
        QString until; // the ID of the command that releases it, or how its frame begins ("<...")
        int times;     // how often that frame has still to come
        int ms;
        int generation;
        int frame;
        qint64 arrivalMs; // when its own frame came, on m_outClock
        int split = 0;    // the rest of the text this long after its first half (0: whole)
    };
    QList<Held> m_held;
    QTimer m_outTimer;
    QElapsedTimer m_outClock;
    // When the last answer of the queue was meant to leave, on m_outClock: the next one is meant to
    // leave no earlier.
    qint64 m_meantLeaveMs = 0;
    int m_frames = 0;            // frames numbered so far
    qint64 m_frameArrivalMs = 0; // when the last frame came, on m_outClock

    QString m_input;
    int m_valueLength = -1;
    QString m_valueAddress;
    bool m_lowerPending = false;
    QString m_lowerId; // the lower-case declaration whose value is coming
    QString m_lowerValue;
    QTimer m_lowerGap;
    QTimer m_adTimer;
    int m_adCount = 0;
    bool m_configMode = false;
    bool m_converterOn = true;
    qint64 m_clockOffset = 0; // seconds between the indicator's clock and the PC's

    QStringList m_log, m_in, m_out;
    QList<LogEvent> m_events;
    QList<TakenValue> m_taken;
    std::function<void(const QString &)> m_sink;
    std::function<void(const LogEvent &)> m_eventSink;
};

} // namespace sv::sim
