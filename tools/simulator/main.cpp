// surtavel-sim: the indicator simulator as a program. See README "Running against the simulator".
#include "tools/simulator/Simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSocketNotifier>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <optional>

#include <unistd.h>

using sv::sim::Fault;

namespace {

// "MATCH", "MATCH#N", "MATCH@K" or "MATCH@K#N": the frames a fault applies to ("*" all of them),
// from the Kth of them on, and how often.
void parseMatch(const QString &text, Fault &fault)
{
    // The count is cut off first because it stands last. "<AB@3#2" gives times 2 and leaves
    // "<AB@3"; the start then gives skip 2 and leaves "<AB".
    QString match = text;
    const qsizetype hash = match.lastIndexOf(QLatin1Char('#'));
    if (hash > 0) {
        bool ok = false;
        const int times = match.mid(hash + 1).toInt(&ok);
        // Without a readable number the "#" belongs to the frame's text and stays in the match, as
        // an "@" does below.
        if (ok) {
            fault.times = times;
            match.truncate(hash);
        }
    }
    const qsizetype at = match.lastIndexOf(QLatin1Char('@'));
    if (at > 0) {
        bool ok = false;
        const int from = match.mid(at + 1).toInt(&ok);
        // The start counts from 1 and skip from 0, so "@1" skips nothing. A start of 0 or less is
        // not taken as one and stays in the match.
        if (ok && from > 0) {
            fault.skip = from - 1;
            match.truncate(at);
        }
    }
    // An empty match stands for all frames, so an empty text means the same as "*".
    fault.match = match == QLatin1String("*") ? QString() : match;
}

// "MS" or "MS:MATCH".
Fault timedFault(Fault::Kind kind, const QString &text)
{
    Fault fault;
    fault.kind = kind;
    // Only the first colon separates, so the match itself may hold more of them. Without a colon,
    // left(-1) returns the whole text: "50" is 50 ms for all frames.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // An unreadable time becomes 0.
    fault.ms = text.left(colon).toInt();
    parseMatch(colon < 0 ? QStringLiteral("*") : text.mid(colon + 1), fault);
    return fault;
}

// "MATCH=TEXT".
Fault textFault(Fault::Kind kind, const QString &text)
{
    Fault fault;
    fault.kind = kind;
    // Splits at the first "=": TEXT may contain further ones, MATCH cannot. Without one the whole
    // text is the match and the reply stays empty.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    parseMatch(text.left(eq), fault);
    fault.reply = eq < 0 ? QString() : text.mid(eq + 1);
    return fault;
}

// "MS:MATCH=TEXT".
Fault splitWith(const QString &text)
{
    // TEXT is cut off before timedFault looks for the colon. Otherwise "50=a:b" would be split
    // inside TEXT; this way it is 50 ms, all frames, with "a:b" as the text.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    Fault fault = timedFault(Fault::Split, text.left(eq));
    fault.reply = eq < 0 ? QString() : text.mid(eq + 1);
    return fault;
}

// The faults by their option name, as the command line and the control channel spell them.
std::optional<Fault> faultOf(const QString &option, const QString &value)
{
    // The three tables sort the names by the form of their value: MATCH alone, MS with an optional
    // MATCH, and MATCH=TEXT. A new fault goes into the table of its form, and needs an option in
    // main() and a place in the list there to work from the command line too.
    static const QHash<QString, Fault::Kind> plain = {{QStringLiteral("silence"), Fault::Silence},
                                                      {QStringLiteral("refuse"), Fault::Refuse},
                                                      {QStringLiteral("wrong-length"), Fault::WrongLength},
                                                      {QStringLiteral("short-length"), Fault::ShortLength},
                                                      {QStringLiteral("drop"), Fault::Drop}};
    static const QHash<QString, Fault::Kind> timed = {{QStringLiteral("late"), Fault::Late},
                                                      {QStringLiteral("split"), Fault::Split},
                                                      {QStringLiteral("twice"), Fault::Twice},
                                                      {QStringLiteral("detached"), Fault::Detached}};
    static const QHash<QString, Fault::Kind> texts = {{QStringLiteral("reply"), Fault::Reply},
                                                      {QStringLiteral("stray"), Fault::Stray},
                                                      {QStringLiteral("stray-before"), Fault::StrayBefore},
                                                      {QStringLiteral("ahead"), Fault::Ahead}};
    if (const auto it = plain.constFind(option); it != plain.constEnd()) {
        Fault f;
        f.kind = *it;
        parseMatch(value, f);
        return f;
    }
    if (const auto it = timed.constFind(option); it != timed.constEnd())
        return timedFault(*it, value);
    if (const auto it = texts.constFind(option); it != texts.constEnd())
        return textFault(*it, value);
    if (option == QLatin1String("split-with"))
        return splitWith(value);
    // Shares the form of split-with, the text after "=" being the ID waited for. "200:<AB=C5#2"
    // gives ms 200, match "<AB" and reply "C5#2"; the "#2" is not taken apart here, since
    // parseMatch sees only the part before "=".
    if (option == QLatin1String("held-until")) {
        Fault fault = splitWith(value);
        fault.kind = Fault::HeldUntil;
        return fault;
    }
    // An unknown name gives nothing, which the control channel reports as an error.
    return std::nullopt;
}

// The control channel (--control): one command a line on standard input, each answered on
// standard output by what it asks for and a line "ok" (or "error: ...").
//   fault NAME VALUE     adds a fault as the option --NAME VALUE does
//   faults clear         removes every fault
//   turnaround MS        every answer MS after its frame
//   drop-busy on|off     frames that come while an answer is owed are dropped
//   set ID TEXT          the value of parameter ID (TEXT percent-encoded)
//   answer ID TEXT       what command ID answers before its acknowledgement (TEXT percent-encoded)
//   dump                 "value ID TEXT" for every parameter, "answer ID TEXT" for every command
//                        answer set (TEXT percent-encoded), "converter on|off", and "took ID TEXT"
//                        for every value the indicator took, in order (the bytes it kept as a
//                        parameter's value, whatever the log's order says)
//   pty                  a fresh pseudo-terminal (after a dropped line): "PTY: PATH"
//   release ID           the answers held until ID (--held-until) go out as if ID had come
class ControlChannel : public QObject {
public:
    // Keeps a reference, so the simulator must outlive the channel. The notifier needs the
    // application object to exist already, and its signal comes only while the event loop runs.
    explicit ControlChannel(sv::sim::Simulator &sim)
        : m_sim(sim), m_notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &ControlChannel::readInput);
    }

private:
    void readInput()
    {
        // One read may bring several commands or just a piece of one; what has no line end yet
        // waits in m_pending for the next read.
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Covers the end of the input and a failed read alike. The notifier is switched off
        // because a closed input stays readable and would keep firing until the loop ends. A last
        // command without a line end is not run.
        if (n <= 0) {
            // Whoever ran the simulator has gone: so does the simulator.
            m_notifier.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        m_pending.append(buffer, int(n));
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            // Decoded only once the line is complete, so a UTF-8 character split between two reads
            // stays whole. Trimming takes off a carriage return, but also blanks at the end of a
            // value: those must come percent-encoded.
            const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
            m_pending.remove(0, end + 1);
            if (!line.isEmpty())
                reply(run(line));
        }
    }
    static void reply(const QString &text)
    {
        // Flushed line by line, because standard output to a pipe is buffered in blocks and the
        // other side would wait for an answer still held here.
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    }
    // Returns the closing line of the answer; lines printed through reply() on the way therefore
    // come out before the "ok".
    QString run(const QString &line)
    {
        // Splits off two words and leaves the remainder untouched, blanks included: "fault reply
        // <AB=x y" gives the command "fault", first "reply" and second "<AB=x y".
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        const QString first = rest.section(QLatin1Char(' '), 0, 0);
        const QString second = rest.section(QLatin1Char(' '), 1);
        if (command == QLatin1String("fault")) {
            // The value is taken as typed, exactly as on the command line; unlike the texts of set
            // and answer it is not percent-decoded.
            const auto fault = faultOf(first, second);
            if (!fault)
                return QStringLiteral("error: no fault ") + first;
            m_sim.addFault(*fault);
        } else if (command == QLatin1String("faults") && first == QLatin1String("clear")) {
            m_sim.config().faults.clear();
        } else if (command == QLatin1String("turnaround")) {
            // A missing or unreadable number gives 0.
            m_sim.config().turnaroundMs = first.toInt();
        } else if (command == QLatin1String("drop-busy")) {
            // Any word other than "on" switches it off, a missing one too.
            m_sim.config().dropWhileBusy = first == QLatin1String("on");
        } else if (command == QLatin1String("set")) {
            // Decoding brings back what a command line cannot carry as it is: "a%20b%0A" becomes
            // "a b" and a line feed.
            m_sim.setValue(first, QUrl::fromPercentEncoding(second.toUtf8()));
        } else if (command == QLatin1String("answer")) {
            m_sim.setCommandData(first, QUrl::fromPercentEncoding(second.toUtf8()));
        } else if (command == QLatin1String("dump")) {
            // Encoded text holds no blank and no line end, so each item stays on one line and its
            // last word is the whole value.
            auto encoded = [](const QString &text) {
                return QString::fromUtf8(QUrl::toPercentEncoding(text));
            };
            for (const QString &id : m_sim.parameterIds())
                reply(QStringLiteral("value %1 %2").arg(id, encoded(m_sim.value(id))));
            const auto &answers = m_sim.config().commandData;
            for (auto it = answers.cbegin(); it != answers.cend(); ++it)
                reply(QStringLiteral("answer %1 %2").arg(it.key(), encoded(it.value())));
            reply(QStringLiteral("converter ") +
                  (m_sim.converterOn() ? QLatin1String("on") : QLatin1String("off")));
            // A parameter appears once for every time a value was taken, so this part tells the
            // history where the "value" lines tell the present state.
            for (const auto &taken : m_sim.valuesTaken())
                reply(QStringLiteral("took %1 %2").arg(taken.id, encoded(taken.value)));
        } else if (command == QLatin1String("release")) {
            m_sim.release(first);
        } else if (command == QLatin1String("pty")) {
            // An empty path means that no terminal could be opened; the error then stands in place
            // of both the path and the "ok".
            const QString path = m_sim.openPty();
            if (path.isEmpty())
                return QStringLiteral("error: cannot open a pseudo-terminal");
            reply(QStringLiteral("PTY: ") + path);
        } else {
            // "faults" with any word other than "clear" ends up here as well.
            return QStringLiteral("error: unknown command ") + command;
        }
        return QStringLiteral("ok");
    }

    // Not owned; main() declares the simulator before the channel, so it is destroyed after it.
    sv::sim::Simulator &m_sim;
    QSocketNotifier m_notifier;
    // Input received but not yet ended by a line feed, kept as raw bytes.
    QByteArray m_pending;
};

} // namespace

int main(int argc, char **argv)
{
    // Has to come first: the default database path, the notifiers and the event loop all depend on
    // the application object.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("surtavel-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays one weighing indicator over TCP on 127.0.0.1 and/or a pseudo-terminal.\n"
        "MATCH: the frames a fault applies to, by their beginning (\"*\" all); \"MATCH#N\" only N times, "
        "\"MATCH@K\" from the Kth of them on (\"MATCH@K#N\")."));
    parser.addHelpOption();
    const QCommandLineOption model(QStringLiteral("model"),
                                   QStringLiteral("Model 1 Tolva, 2 Meridal, 3 Quintor, 4 Sarvent."),
                                   QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption db(
        QStringLiteral("db"),
        QStringLiteral("Template database (default Resources/Surtavel.mdb beside the program)."),
        QStringLiteral("path"));
    // Has no default value, so that leaving it out can be told from asking for port 0.
    const QCommandLineOption tcp(QStringLiteral("tcp"),
                                 QStringLiteral("Listen on this TCP port (0: the system picks)."),
                                 QStringLiteral("port"));
    const QCommandLineOption pty(QStringLiteral("pty"),
                                 QStringLiteral("Open a pseudo-terminal and print its path."));
    const QCommandLineOption type(QStringLiteral("type"),
                                  QStringLiteral("Type code (default: the model's own)."),
                                  QStringLiteral("code"));
    const QCommandLineOption firmware(QStringLiteral("firmware"), QStringLiteral("Firmware text."),
                                      QStringLiteral("text"), QStringLiteral("V1.01.23"));
    const QCommandLineOption revision(QStringLiteral("revision"), QStringLiteral("Revision number."),
                                      QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption seal(QStringLiteral("seal"),
                                  QStringLiteral("Verification seal: open or closed."),
                                  QStringLiteral("state"), QStringLiteral("open"));
    const QCommandLineOption factory(QStringLiteral("factory"), QStringLiteral("Factory number."),
                                     QStringLiteral("nr"), QStringLiteral("123456"));
    const QCommandLineOption board(QStringLiteral("board"), QStringLiteral("Board number."),
                                   QStringLiteral("nr"), QStringLiteral("000815"));
    // Without a default the value stays empty when the option is not given, and it is passed on
    // that way.
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("Device password (default: the factory number)."),
                                      QStringLiteral("text"));
    const QCommandLineOption options(
        QStringLiteral("options"),
        QStringLiteral("Option cards clock, alibi, analog, Ethernet, Profibus as 1/0 digits."),
        QStringLiteral("digits"), QStringLiteral("11111"));
    // The fault options from here on may be given several times; each occurrence becomes a fault
    // of its own.
    const QCommandLineOption silence(QStringLiteral("silence"), QStringLiteral("No answer to MATCH."),
                                     QStringLiteral("match"));
    const QCommandLineOption refuse(QStringLiteral("refuse"), QStringLiteral("Answer MATCH with <KS?>."),
                                    QStringLiteral("match"));
    const QCommandLineOption wrongLength(QStringLiteral("wrong-length"),
                                         QStringLiteral("One character too many in the answer to MATCH."),
                                         QStringLiteral("match"));
    const QCommandLineOption shortLength(QStringLiteral("short-length"),
                                         QStringLiteral("One character too few in the answer to MATCH."),
                                         QStringLiteral("match"));
    const QCommandLineOption ahead(
        QStringLiteral("ahead"),
        QStringLiteral("Answer MATCH first with TEXT, as another frame's answer, its own answer behind it or "
                       "as the other faults make it (MATCH=TEXT)."),
        QStringLiteral("match=text"));
    const QCommandLineOption drop(QStringLiteral("drop"), QStringLiteral("Drop the connection on MATCH."),
                                  QStringLiteral("match"));
    const QCommandLineOption late(QStringLiteral("late"),
                                  QStringLiteral("Answer MS milliseconds late (MS[:MATCH])."),
                                  QStringLiteral("ms:match"));
    const QCommandLineOption split(
        QStringLiteral("split"),
        QStringLiteral("Answer in two pieces MS apart (MS[:MATCH]); a detached or held "
                       "answer as well, from when it goes out."),
        QStringLiteral("ms:match"));
    const QCommandLineOption twice(
        QStringLiteral("twice"),
        QStringLiteral(
            "Send the answer to MATCH a second time, MS after the first (MS[:MATCH]; 0: back to back)."),
        QStringLiteral("ms:match"));
    const QCommandLineOption splitWithOption(
        QStringLiteral("split-with"),
        QStringLiteral("Answer MATCH in two pieces MS apart, with TEXT between them (MS:MATCH=TEXT)."),
        QStringLiteral("ms:match=text"));
    const QCommandLineOption smallValues(
        QStringLiteral("small-values"),
        QStringLiteral("Every parameter with numeric limits holds one of a few short values within them, "
                       "drawn from SEED (the alphabet and the factory number)."),
        QStringLiteral("seed"));
    const QCommandLineOption alphabet(
        QStringLiteral("alphabet"),
        QStringLiteral("The values of --small-values (A|B|C; default 0|1|2|7|12)."),
        QStringLiteral("values"));
    const QCommandLineOption stray(QStringLiteral("stray"),
                                   QStringLiteral("Follow the answer to MATCH with TEXT (MATCH=TEXT)."),
                                   QStringLiteral("match=text"));
    const QCommandLineOption strayBefore(
        QStringLiteral("stray-before"),
        QStringLiteral("Put TEXT just before the answer to MATCH (MATCH=TEXT)."),
        QStringLiteral("match=text"));
    const QCommandLineOption detached(
        QStringLiteral("detached"),
        QStringLiteral("Answer MATCH MS late while the frames after it are answered (MS[:MATCH])."),
        QStringLiteral("ms:match"));
    // For example "100:<AB=C5#2" holds the answer to frames beginning with "<AB" until C5 has come
    // in for the second time, and sends it 100 ms after that.
    const QCommandLineOption heldUntil(
        QStringLiteral("held-until"),
        QStringLiteral("Hold the answer to MATCH back until the command or control byte ID comes in (the "
                       "Nth time), or a frame that begins with ID when ID begins with '<', then send it "
                       "MS after it (MS:MATCH=ID[#N])."),
        QStringLiteral("ms:match=id"));
    const QCommandLineOption turnaround(
        QStringLiteral("turnaround"),
        QStringLiteral("Send every answer MS after its frame, at the earliest (in the order of the frames)."),
        QStringLiteral("ms"));
    const QCommandLineOption dropBusy(
        QStringLiteral("drop-busy"),
        QStringLiteral(
            "Drop a frame that comes while an answer is still owed (late or within the turnaround)."));
    const QCommandLineOption control(QStringLiteral("control"),
                                     QStringLiteral("Take commands on standard input (fault, faults clear, "
                                                    "turnaround, drop-busy, set, answer, dump, pty, "
                                                    "release)."));
    const QCommandLineOption reply(QStringLiteral("reply"),
                                   QStringLiteral("Answer MATCH with TEXT (MATCH=TEXT)."),
                                   QStringLiteral("match=text"));
    const QCommandLineOption commandAnswer(
        QStringLiteral("answer"),
        QStringLiteral("What the command ID answers before its acknowledgement (ID=TEXT)."),
        QStringLiteral("id=text"));
    const QCommandLineOption refuseBlock(
        QStringLiteral("refuse-block"),
        QStringLiteral("Refuse every write (plain or sealed) of the command block NAME with <KS?>."),
        QStringLiteral("name"));
    const QCommandLineOption adStream(
        QStringLiteral("ad-stream"),
        QStringLiteral("What the AD stream after B53 sends, piece by piece and over again (PIECE|PIECE...)."),
        QStringLiteral("pieces"));
    const QCommandLineOption logFile(QStringLiteral("log"),
                                     QStringLiteral("Also append the frame log to this file."),
                                     QStringLiteral("file"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Do not print frames on stderr."));
    // An option left out of this list is refused as unknown by process(), even though its object
    // exists above.
    parser.addOptions({model,         db,          tcp,         pty,
                       type,          firmware,    revision,    seal,
                       factory,       board,       password,    options,
                       silence,       refuse,      wrongLength, drop,
                       late,          split,       twice,       stray,
                       reply,         turnaround,  dropBusy,    control,
                       commandAnswer, refuseBlock, adStream,    logFile,
                       quiet,         strayBefore, detached,    splitWithOption,
                       smallValues,   alphabet,    heldUntil,   shortLength,
                       ahead});
    // Ends the program by itself after --help or on a command line it cannot parse, so the code
    // below sees only known options.
    parser.process(app);

    sv::sim::Config config;
    config.model = parser.value(model).toInt();
    // Also catches text that is no number, which toInt() turns into 0. Exit code 2 marks this
    // wrong argument; the failures further down end with 1.
    if (config.model < 1 || config.model > 4) {
        std::fprintf(stderr, "surtavel-sim: --model must be 1 to 4\n");
        return 2;
    }
    config.databasePath =
        parser.isSet(db)
            ? parser.value(db)
            : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Resources/Surtavel.mdb"));
    // Empty when the option is not given, which stands for the model's own code.
    config.typeCode = parser.value(type);
    config.firmware = parser.value(firmware);
    config.revision = parser.value(revision);
    // Any text other than exactly "closed" leaves the seal open.
    config.sealClosed = parser.value(seal) == QLatin1String("closed");
    config.factoryNumber = parser.value(factory);
    config.boardNumber = parser.value(board);
    config.password = parser.value(password);
    config.optionCards = parser.value(options);
    // Faults are added name by name in the order of this list, and in command-line order only
    // within one name: "--late 50 --silence <AB" puts the silence first. faultOf is dereferenced
    // without a test, so every name here must be one it knows.
    for (const QString &name :
         {QStringLiteral("silence"), QStringLiteral("refuse"), QStringLiteral("wrong-length"),
          QStringLiteral("drop"), QStringLiteral("late"), QStringLiteral("split"), QStringLiteral("twice"),
          QStringLiteral("stray"), QStringLiteral("reply"), QStringLiteral("stray-before"),
          QStringLiteral("detached"), QStringLiteral("split-with"), QStringLiteral("held-until"),
          QStringLiteral("short-length"), QStringLiteral("ahead")})
        for (const QString &v : parser.values(name))
            config.faults << *faultOf(name, v);
    // Gives 0, no delay, when the option is absent.
    config.turnaroundMs = parser.value(turnaround).toInt();
    config.dropWhileBusy = parser.isSet(dropBusy);

    for (const QString &v : parser.values(commandAnswer)) {
        const qsizetype eq = v.indexOf(QLatin1Char('='));
        // An entry without "=" or with nothing before it is passed over. For a repeated ID the
        // last text stands. The text is used as typed, without the percent-decoding of the control
        // channel.
        if (eq > 0)
            config.commandData[v.left(eq)] = v.mid(eq + 1);
    }

    config.refusedBlocks = parser.values(refuseBlock);
    // An absent or unreadable seed gives 0, so "--small-values 0" is the same as leaving the
    // option out.
    config.smallValuesSeed = parser.value(smallValues).toULongLong();
    // Set only when given, so that otherwise the configuration keeps its own default. Empty pieces
    // are dropped: "0||7" gives 0 and 7.
    if (parser.isSet(alphabet))
        config.smallAlphabet = parser.value(alphabet).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (parser.isSet(adStream))
        config.adStream = parser.value(adStream).split(QLatin1Char('|'), Qt::SkipEmptyParts);

    sv::sim::Simulator sim(config);
    QString error;
    // Loaded before any port is opened, so a client cannot connect to a simulator that has no
    // parameters yet.
    if (!sim.load(&error)) {
        std::fprintf(stderr, "surtavel-sim: cannot read %s: %s\n", qPrintable(config.databasePath),
                     qPrintable(error));
        return 1;
    }
    // Declared outside the condition because the event sink below refers to it for as long as the
    // program runs; it stays closed when no log is wanted.
    QFile log;
    if (parser.isSet(logFile)) {
        log.setFileName(parser.value(logFile));
        // Appending keeps the lines of earlier runs in the same file.
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "surtavel-sim: cannot write %s\n", qPrintable(log.fileName()));
            return 1;
        }
    }
    const bool printFrames = !parser.isSet(quiet);
    // Each line with its times, its frame's number and an answer's meant delay (FrameLog.h).
    sim.setEventSink([&](const sv::sim::LogEvent &event) {
        const QString line = sv::sim::logLine(event);
        // Frames go to standard error, which leaves standard output to the port lines and the
        // answers of the control channel.
        if (printFrames)
            std::fprintf(stderr, "%s\n", qPrintable(line));
        if (log.isOpen()) {
            log.write(line.toUtf8() + '\n');
            // Written out after every event, so someone following the file sees each frame at once
            // and a killed run keeps its last lines.
            log.flush();
        }
    });

    const bool wantPty = parser.isSet(pty);
    // TCP is the way in when nothing is asked for; --pty alone turns it off, and both options
    // together open both. An absent --tcp reads as 0 here, so the system picks the port.
    if (parser.isSet(tcp) || !wantPty) {
        const quint16 port = sim.listenTcp(quint16(parser.value(tcp).toUInt()));
        if (port == 0) {
            std::fprintf(stderr, "surtavel-sim: cannot listen on TCP port %s\n",
                         qPrintable(parser.value(tcp)));
            return 1;
        }
        // Prints the port that was actually opened, the only way to learn it when the system
        // picked one.
        std::printf("TCP port: %u\n", unsigned(port));
    }
    if (wantPty) {
        const QString path = sim.openPty();
        if (path.isEmpty()) {
            std::fprintf(stderr, "surtavel-sim: cannot open a pseudo-terminal\n");
            return 1;
        }
        std::printf("PTY: %s\n", qPrintable(path));
    }
    std::printf("Model %d (%s), firmware %s, factory number %s\n", config.model,
                qPrintable(sv::sim::typeCodeOf(config.model)), qPrintable(config.firmware),
                qPrintable(config.factoryNumber));
    // Whoever started the program through a pipe waits for these lines to learn the port or path,
    // and nothing else would push them out before the event loop starts.
    std::fflush(stdout);
    std::unique_ptr<ControlChannel> channel;
    // Without --control standard input is not watched, so its end does not stop the simulator.
    if (parser.isSet(control))
        channel = std::make_unique<ControlChannel>(sim);
    // Runs until the application is told to quit, which the control channel does when its input
    // ends; the exit code is then 0.
    return app.exec();
}
