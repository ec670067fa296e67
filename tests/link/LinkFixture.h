// A program side and an indicator simulator joined over TCP on loopback or over a pseudo-terminal,
// on a copy of the template with a few extra address rows for the cases the shipped rows do not
// cover (limits, seal, firmware, lower-case and raw frames).
#pragma once

#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "core/db/Database.h"
#include "core/link/LogFiles.h"
#include "core/link/ParameterAccess.h"
#include "core/link/SerialLink.h"
#include "core/link/TcpLink.h"
#include "core/link/Transport.h"
#include "tests/TestSupport.h"
#include "tests/link/SimulatorLine.h"
#include "tools/simulator/Simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace sv::test {

inline void ensureApp()
{
    static int argc = 1;
    static char name[] = "test_link";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Processor time this thread has used, in milliseconds: a wait that spins shows here.
inline qint64 threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The page side of a call: protocol text and marks as a page would show them.
struct RecordingPage : link::ProtocolSink {
    QString text;
    int refreshes = 0;
    void appendProtocol(const QString &more) override { text += more; }
    void refresh() override { ++refreshes; }
};

struct RecordingMark : link::ControlMark {
    QMap<int, int> color;
    QMap<int, bool> struck;
    void setForeColor(int index, int bgr) override { color[index] = bgr; }
    void setStrikeOut(int index, bool on) override { struck[index] = on; }
};

// Rows only the tests need, model 1: ID, Adresse, Min, Max, Default, seal, firmware.
struct ExtraRow {
    const char *id, *adresse, *min, *max, *def;
    int seal;
    const char *firmware;
};
inline const ExtraRow kExtraRows[] = {
    {"900", "0900", "0", "100", "50", 0, ""},
    {"901", "0901", "0", "100", "7", -1, ""},
    {"903", "0903", "100", "200", "150", 0, ""},
    {"905", "0905", "0", "100", "5", 0, "V2.00.00"},
    {"B53", "<KB53>", "", "", "", 0, ""},
    {"B54", "<KB54>", "", "", "", 0, ""},
    {"B90", "<KB90>", "", "", "", 0, ""},
    {"B92", "<KB92>", "", "", "", 0, "20000"},
    {"B93", "<KB93", "", "", "", 0, "20000"},
    {"B94", "5", "", "", "", 0, "20000"},
    {"B95", "<KB95>", "", "", "", 0, "20000"},
    {"B96", "<Ks96>", "", "", "", 0, "20000"},
    {"B99", "", "", "", "", 0, ""},
};

// The factory number, type, firmware and board as the identification keeps them for the line.
inline void setKnownAnswersOf(sim::Simulator &sim)
{
    const sim::Config &c = sim.config();
    const std::pair<const char *, std::pair<int, QString>> answers[] = {
        {"2", {link::OpRead, sim.value(QStringLiteral("2"))}},
        {"B42", {link::OpCommand, c.typeCode.isEmpty() ? sim::typeCodeOf(c.model) : c.typeCode}},
        {"B44", {link::OpCommand, c.firmware}},
        {"B43", {link::OpCommand, c.boardNumber}}};
    QList<link::KnownAnswer> known;
    for (const auto &[id, answer] : answers)
        if (const auto k = link::knownAnswerOf(QString::fromLatin1(id), answer.first, answer.second))
            known << *k;
    link::setKnownAnswers(known);
}

// The values the indicator took for a parameter that are not the one written, from its record's entry
// `since` on: each a frame of the program (or its start) that it took as the value, its acknowledgement
// having come after that frame was on its way. Judged by what the simulator kept, never by the order of
// its log: an acknowledgement it handed to the line just before the program's frame reached it is logged
// first, and the frame still went into the value.
inline int framesTakenAsValue(const sim::Simulator &s, const char *id, const QString &written,
                              qsizetype since = 0)
{
    int count = 0;
    for (const QString &value : s.valuesTaken(QString::fromLatin1(id)).mid(since))
        if (value != written)
            ++count;
    return count;
}

inline const QString kProbeFrame = QStringLiteral("<KL0998>");
inline const QString kProbeValue = QStringLiteral("probe");

class LinkFixture {
public:
    void setUpLink(Line line, int model = 1)
    {
        ensureApp();
        ASSERT_TRUE(dir.isValid());
        dbPath = prepareProgramSide(dir, host);
        {
            auto d = db::Database::open(dbPath);
            for (const auto &r : kExtraRows)
                d.run(
                    QStringLiteral("INSERT OR REPLACE INTO tblAdressen (ID, IndicatorID, Adresse, Min, Max, "
                                   "\"Default\", Eichsiegelschutz, Beschreibung, Firmware) "
                                   "VALUES (?, 1, ?, ?, ?, ?, ?, '', ?)"),
                    QString::fromUtf8(r.id), QString::fromUtf8(r.adresse), QString::fromUtf8(r.min),
                    QString::fromUtf8(r.max), QString::fromUtf8(r.def), r.seal,
                    QString::fromUtf8(r.firmware));
        }
        SharedState &s = state();
        s.gintIndicatorID = model;
        s.gintLanguageNr = 0;
        s.glngFirmwareNr = 10123;
        s.gconDB = db::Database::open(dbPath);

        sim::Config config;
        config.model = model;
        config.databasePath = dbPath;
        config.probeFrame = kProbeFrame;
        config.probeValue = kProbeValue;
        joinSimulator(line, config, sim, linkObject);
        // The line proves and regains its step with a frame of the tests' own, which the simulator
        // keeps out of the frames a test looks at; a test of the line itself takes the answers the
        // identification leaves (setKnownAnswersOf).
        link::setKnownAnswers({{kProbeFrame, QStringLiteral("<KL0005probe>")}});
    }

    void tearDownLink() { leaveSimulator(sim, linkObject); }
    // A new line after a lost one, as the connection makes it: the known answers again, the line in
    // step.
    void reconnect(Line line)
    {
        rejoinSimulator(line, *sim, linkObject);
        link::setKnownAnswers({{kProbeFrame, QStringLiteral("<KL0005probe>")}});
    }

    QVariant call(const QString &id, const QVariant &value, int op, double timeOut = 2, int dataType = 0,
                  int index = -1)
    {
        return link::Get_VLCSRE(state().gvarStatus, id, value, op, QStringLiteral("Cap"), &page, &mark, index,
                                timeOut, dataType);
    }
    // One undisturbed exchange, before which a line that an earlier case left out of step regains
    // step, and the proof that makes what the case took count (after reads a single read of the
    // factory number proves nothing: an answer a read still owes could be its answer). The
    // simulator's faults are cleared.
    void bringInStep()
    {
        sim->config().faults.clear();
        link::Get_SendReceive(link::GsrLength, QStringLiteral("<KL0002>"), 2, QString());
        link::proveStep();
    }
    int status() const { return state().gvarStatus.toInt(); }
    QString fileText(const QString &name) const
    {
        QFile f(QDir(dir.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool fileExists(const QString &name) const { return QFile::exists(QDir(dir.path()).filePath(name)); }

    QTemporaryDir dir;
    QString dbPath;
    HeadlessUiHost host;
    std::unique_ptr<sim::Simulator> sim;
    std::unique_ptr<link::Link> linkObject;
    RecordingPage page;
    RecordingMark mark;
};

class OverBothLines : public ::testing::TestWithParam<Line>, public LinkFixture {
protected:
    void SetUp() override
    {
        setUpLink(GetParam());
        // What the identification leaves: the answers the line regains step with.
        if (sim)
            setKnownAnswersOf(*sim);
    }
    void TearDown() override { tearDownLink(); }
};

} // namespace sv::test
