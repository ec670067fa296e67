// The seeded random search of indicator faults over the whole program: every schedule draws the model,
// the page, the step (transfers and the user's actions between them), the indicator's turnaround,
// values from a small alphabet and faults per frame, and runs them through the real main window and
// pages against the simulator (SearchSchedule.h says what is checked after each step). The schedules
// of the first search (the weighing range page of model 2, its kept seeds and its table of
// indicators) run through the same checks.
//
// CI runs a fixed set of seeds on both lines, in pieces that run side by side; the README's section
// on the search names the environment variables of a longer one.
#include "tests/PlayedSchedule.h"
#include "tests/search/SearchSchedule.h"

#include <QFile>
#include <QTextStream>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

namespace sv::test {
namespace {

constexpr int kDefaultChunksPerLine = 8;
constexpr int kDefaultSchedulesPerLine = 16;
constexpr int kDefaultUnknowableSchedules = 4;
// A schedule whose indicator has taken no frame and sent no answer, and which has not gone on to its
// next step, for this long hangs: its description is printed and the test ends. A busy machine plays a
// schedule slowly (a schedule of a few seconds on a quiet machine took minutes beside other builds), but
// its frames keep coming; the transfers that hang send nothing. The test's own time limit
// (tests/CMakeLists.txt) lies well above.
constexpr int kQuietBoundSeconds = 180;
// A schedule that still sends frames after this long loops: the same end, described.
constexpr int kScheduleBoundSeconds = 1500;

// Schedules of the first search that once failed: they run on every line, whatever the count.
// 3805: a regain gave up after the indicator had taken a frame of it as a declared value; the
// parameter was not named.
// 4135, 1742: the proof at the end of the read went unanswered (the answer owed before it was late);
// the read's values were handed over before the regain showed the line one answer behind.
constexpr quint64 kFirstSearchSeeds[] = {3805, 4135, 1742};

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

// A long search runs in more pieces, each within the test's time limit.
int chunksPerLine()
{
    return environmentNumber("SURTAVEL_FAULT_CHUNKS", kDefaultChunksPerLine);
}

// Ends the test program when a schedule does not end: a transfer that never returns would otherwise
// leave only the time-out of the whole test, without the schedule that caused it. The schedule tells
// it where it stands (the page once chosen, the step running); the line's activity
// (lineActivity()) tells it that the schedule is still being played.
class HangGuard {
public:
    explicit HangGuard(std::string what) : m_what(std::move(what)), m_thread([this] { watch(); }) {}
    ~HangGuard()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void update(std::string what)
    {
        std::lock_guard lock(m_mutex);
        m_what = std::move(what);
        ++m_steps;
    }

private:
    void watch()
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        Clock::time_point lastMove = start;
        quint64 activity = lineActivity().load();
        quint64 steps = 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_wake.wait_for(lock, std::chrono::seconds(5), [this] { return m_done; }))
                return;
            const Clock::time_point now = Clock::now();
            if (const quint64 a = lineActivity().load(); a != activity || m_steps != steps) {
                activity = a;
                steps = m_steps;
                lastMove = now;
            }
            const auto quiet = std::chrono::duration_cast<std::chrono::seconds>(now - lastMove).count();
            const auto total = std::chrono::duration_cast<std::chrono::seconds>(now - start).count();
            if (quiet < kQuietBoundSeconds && total < kScheduleBoundSeconds)
                continue;
            if (quiet >= kQuietBoundSeconds)
                std::fprintf(stderr,
                             "\nThe schedule did nothing for %d s (the transfers hang; %lld s in all):\n%s\n",
                             kQuietBoundSeconds, static_cast<long long>(total), m_what.c_str());
            else
                std::fprintf(stderr, "\nThe schedule did not end within %d s (the transfers loop):\n%s\n",
                             kScheduleBoundSeconds, m_what.c_str());
            std::fflush(stderr);
            std::_Exit(3);
        }
    }
    std::string m_what;
    quint64 m_steps = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

// One line per schedule for the figures of a long run (SURTAVEL_FAULT_REPORT names the file).
void report(const ScheduleRun &run, const ScheduleOutcome &outcome, Line line, const FaultDraw &draw)
{
    const QString path = qEnvironmentVariable("SURTAVEL_FAULT_REPORT");
    if (path.isEmpty())
        return;
    QStringList kinds;
    for (FaultKind k : draw.kinds())
        kinds << QLatin1String(faultKindName(k));
    QStringList violations;
    for (const QString &v : outcome.violations)
        violations << v.section(QLatin1Char(':'), 0, 0);
    violations.removeDuplicates();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << run.plan().seed << '\t' << (line == Line::Tcp ? "tcp" : "pty") << '\t' << run.plan().model << '\t'
        << run.plan().form << '\t' << stepName(run.plan().step) << '\t' << outcome.ms << '\t'
        << outcome.violations.size() << '\t' << kinds.join(QLatin1Char(',')) << '\t'
        << violations.join(QLatin1Char(',')) << '\t' << outcome.around << '\n';
}

std::string failureText(const ScheduleRun &run, const ScheduleOutcome &outcome, const char *suite)
{
    // SURTAVEL_FAULT_VERBOSE adds the messages and the simulator's log of the run.
    if (qEnvironmentVariableIsSet("SURTAVEL_FAULT_VERBOSE"))
        std::fprintf(stderr, "messages:\n%s\nlog:\n%s\n",
                     qPrintable(outcome.messages.join(QLatin1Char('\n'))),
                     qPrintable(outcome.log.join(QLatin1Char('\n'))));
    return QStringLiteral(
               "%1\n  violated:\n    %2\n  alone: SURTAVEL_FAULT_SEED=%3 build/testbin/test_search "
               "--gtest_filter='%4'")
        .arg(run.describe(), outcome.violations.join(QStringLiteral("\n    ")))
        .arg(run.plan().seed)
        .arg(QLatin1String(suite))
        .toStdString();
}

// Which draw a schedule comes from: the first search's (the weighing range page of model 2), the whole
// program's as it was before the widened draw (the schedules kept from it draw what they drew), the
// widened draw (its kept schedules likewise), the draw of whole forms (likewise), the one after it that
// lets answers held back come into the waits that look at nothing (a closing command's, B0's), the
// widened draw with the user's actions around a held-back answer (its kept schedules likewise), both
// of the last two together (likewise), the draw of every holder on top of them (likewise), or the draw
// of failures on top of that, which the search runs now.
enum class Draw {
    FirstSearch,
    Full,
    Widened,
    WholeForms,
    HeldInto,
    Around,
    HeldIntoAround,
    Holders,
    Failures
};

// The search's draw: the latest; SURTAVEL_FAULT_DRAW=full, =widened, =wholeforms, =heldinto, =around,
// =heldintoaround or =holders one before it (to compare); =failures the latest by name.
Draw searchDraw()
{
    const QString named = qEnvironmentVariable("SURTAVEL_FAULT_DRAW");
    return named == QLatin1String("full")             ? Draw::Full
           : named == QLatin1String("widened")        ? Draw::Widened
           : named == QLatin1String("wholeforms")     ? Draw::WholeForms
           : named == QLatin1String("heldinto")       ? Draw::HeldInto
           : named == QLatin1String("around")         ? Draw::Around
           : named == QLatin1String("heldintoaround") ? Draw::HeldIntoAround
           : named == QLatin1String("holders")        ? Draw::Holders
                                                      : Draw::Failures;
}

// Runs one schedule of the search and reports what it violated.
void runSearchSchedule(quint64 seed, Line line, bool unknowable, Draw drawn, const char *suite)
{
    const bool firstSearch = drawn == Draw::FirstSearch;
    Plan plan;
    if (firstSearch) {
        plan.seed = seed;
        plan.model = 2;
        plan.form = QStringLiteral("frmWBEinstellungen");
        plan.ops = opsOf(plan.step);
        plan.firstSearch = true;
        plan.quietConnect = true;
    } else {
        plan = Plan::draw(seed, drawn != Draw::Full);
        if (drawn == Draw::Around || drawn == Draw::HeldIntoAround || drawn == Draw::Holders ||
            drawn == Draw::Failures)
            plan.drawAround(seed);
        if (drawn == Draw::Holders || drawn == Draw::Failures)
            plan.drawHolders(seed);
        if (drawn == Draw::Failures)
            plan.drawFailures(seed);
    }
    FaultDraw draw(seed, LineScale::of(line),
                   firstSearch                 ? FaultDraw::Alphabet::Timing
                   : drawn == Draw::Full       ? FaultDraw::Alphabet::Full
                   : drawn == Draw::Widened    ? FaultDraw::Alphabet::Widened
                   : drawn == Draw::Around     ? FaultDraw::Alphabet::Widened
                   : drawn == Draw::WholeForms ? FaultDraw::Alphabet::WholeForms
                   : drawn == Draw::Holders    ? FaultDraw::Alphabet::Holders
                   : drawn == Draw::Failures   ? FaultDraw::Alphabet::Holders
                                               : FaultDraw::Alphabet::HeldInto,
                   unknowable,
                   QStringLiteral("<KL%1%2>")
                       .arg(plan.factoryNumber.size(), 4, 10, QLatin1Char('0'))
                       .arg(plan.factoryNumber));
    draw.setTypeAnswer(sim::typeCodeOf(plan.model));
    if (plan.around ||
        (plan.holder && (holdsInARead(plan.holder->way) || plan.holder->way == Holder::AutoSaveDialog)) ||
        (plan.failure &&
         (FailureAct::meetsTheHeldAnswer(*plan.failure) || plan.failure->way == Failure::BoardFromAnother)))
        draw.sendCopies();
    // SURTAVEL_FAULT_QUIET runs the schedules against an indicator without faults: what they then
    // find is the program's own, or the search's.
    RowIndicator undisturbed(
        "undisturbed", 0, 0, [](const QString &, int &) { return QList<sim::Fault>(); }, LineScale::of(line));
    Indicator &indicator =
        qEnvironmentVariableIsSet("SURTAVEL_FAULT_QUIET") ? static_cast<Indicator &>(undisturbed) : draw;
    ScheduleRun run(plan, line, indicator, unknowable);
    ScheduleOutcome outcome;
    {
        HangGuard guard(run.describe().toStdString());
        run.onProgress = [&guard, &run](const QString &where) {
            guard.update((run.describe() + QStringLiteral("\n  now: ") + where).toStdString());
        };
        outcome = run.run();
    }
    report(run, outcome, line, draw);
    // SURTAVEL_FAULT_DESCRIBE prints every schedule and the faults it drew, failed or not.
    if (qEnvironmentVariableIsSet("SURTAVEL_FAULT_DESCRIBE"))
        std::fprintf(stderr, "%s\n  messages:\n    %s\n", qPrintable(run.describe()),
                     qPrintable(outcome.messages.join(QStringLiteral("\n    "))));
    if (!outcome.violations.isEmpty())
        ADD_FAILURE() << failureText(run, outcome, suite);
}

struct Chunk {
    Line line;
    int index;
};

std::string chunkName(const ::testing::TestParamInfo<Chunk> &info)
{
    return std::string(info.param.line == Line::Tcp ? "Tcp" : "Pty") + "Chunk" +
           std::to_string(info.param.index);
}

std::vector<Chunk> chunks()
{
    std::vector<Chunk> list;
    for (Line line : {Line::Tcp, Line::Pty})
        for (int i = 0; i < chunksPerLine(); ++i)
            list.push_back({line, i});
    return list;
}

// The seeds of one piece: SURTAVEL_FAULT_SEED=N alone (in the first piece of each line), otherwise
// every chunksPerLine()-th of SURTAVEL_FAULT_FIRST (1) and the SURTAVEL_FAULT_SCHEDULES after it.
std::vector<quint64> seedsOf(const Chunk &chunk, int schedules)
{
    std::vector<quint64> seeds;
    bool ok = false;
    if (const quint64 one = qEnvironmentVariableIntValue("SURTAVEL_FAULT_SEED", &ok); ok) {
        if (chunk.index == 0)
            seeds.push_back(one);
        return seeds;
    }
    const int first = environmentNumber("SURTAVEL_FAULT_FIRST", 1);
    for (int i = chunk.index; i < schedules; i += chunksPerLine())
        seeds.push_back(quint64(first + i));
    return seeds;
}

class FaultSearch : public ::testing::TestWithParam<Chunk> {};

TEST_P(FaultSearch, EveryValueIsTheIndicatorsOrNullWithItsBlock)
{
    const Chunk chunk = GetParam();
    const std::string suite = "Search/FaultSearch.*/" + chunkName({chunk, 0});
    for (const quint64 seed :
         seedsOf(chunk, environmentNumber("SURTAVEL_FAULT_SCHEDULES", kDefaultSchedulesPerLine))) {
        runSearchSchedule(seed, chunk.line, false, searchDraw(), suite.c_str());
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Search, FaultSearch, ::testing::ValuesIn(chunks()), chunkName);

// The first search's schedules (model 2, the weighing range page read and then written over values
// the indicator no longer holds, the faults of its alphabet): its kept seeds, and more on request.
class FirstSearch : public ::testing::TestWithParam<Line> {};

TEST_P(FirstSearch, KeptSeedsEndRight)
{
    const std::string suite =
        std::string("Search/FirstSearch.*/") + (GetParam() == Line::Tcp ? "Tcp" : "Pty");
    bool ok = false;
    if (const quint64 one = qEnvironmentVariableIntValue("SURTAVEL_FAULT_FIRST_SEARCH_SEED", &ok); ok) {
        runSearchSchedule(one, GetParam(), false, Draw::FirstSearch, suite.c_str());
        return;
    }
    for (const quint64 seed : kFirstSearchSeeds)
        runSearchSchedule(seed, GetParam(), false, Draw::FirstSearch, suite.c_str());
}

INSTANTIATE_TEST_SUITE_P(Search, FirstSearch, ::testing::Values(Line::Tcp, Line::Pty), lineName);

// Schedules of the whole program's search that once found a fault, named by what they found: they
// run on both lines in every test run, each from the draw that found it.
struct KeptSchedule {
    const char *name;
    quint64 seed;
    Draw draw = Draw::Full;
};
const KeptSchedule kKeptSchedules[] = {
    // Quintor's data line: a block's answer split around another answer withdrew the line, whose
    // parts stood joined as ";;" in the page's array (and so in a saved configuration).
    {"QuintorDataLineWithdrawnStoodAsEmptyParts", 128},
    // Digital I/O: the function withdrawn left the value's Absolut flag 0 instead of unknown, and the
    // link's label (named with an umlaut) was never found, so never red.
    {"DigitalOutputFunctionWithdrawn", 315},
    // Digital I/O: a failed value read under a function that keeps it as the Absolut flag marked the
    // list value's label instead of the flag.
    {"DigitalOutputValueFailedUnderTheFlagsFunction", 294},
    // Command blocks: the indicator refused to delete an old block, which stays beside the page's
    // blocks and is named by the refused delete.
    {"CommandBlockDeleteRefused", 250},
    // Analogue output: a declaration acknowledged past three time-outs took a frame as its value, and
    // the indicator refused the rewrite: the piece it kept was named only as a refused declaration.
    {"RewriteOfATakenFrameRefused", 5226},
    // Alibi memory on a Quintor: a read the line dropped left the overwrite switch, which the model
    // has not, Null and unmarked instead of the model's own 1.
    {"QuintorOverwriteAfterALostRead", 5263},
    // Command blocks on a Quintor, delete refused: the page's image of sealed copies beside the
    // indicator's remaining block (the search's own judgement of a column no read asks for).
    {"QuintorCopiesAfterARefusedDelete", 7238},
    // Command blocks under a closed seal, the page holding none: the sealed blocks stay beside them
    // (the search's own judgement of a sealed memory).
    {"SealedBlocksKeptBesideAnEmptyPage", 2064},
    // Read-all over the serial line: the rest of a split answer, where the next read's answer was
    // due, raised the transport's box of a garbled length field (on a busy machine, most runs).
    {"RestOfASplitAnswerRaisedNoBox", 8022},
    // Identification: the firmware's answer, out of order, came where the type's was due, and the
    // connect failed as if the indicator were another model (the type is now decided on a proof).
    {"TypeDecidedOnAProvenAnswer", 5694},
    // Variables page: the header texts' read for the memory budget refused counted 0, and the write
    // cleared the indicator's variables to store only part of the page's.
    {"BudgetReadRefused", 9378},
    // Printer page after a lost read: the search for a box to type into passed the empty sequence
    // number, whose range box put its standard there (the search's judgement of the user's doing).
    {"StandardOfAnEmptyBoxPassedByTheUser", 9372},
    // A connect that failed (the type's answer late) left the firmware a copy had spoiled standing
    // as taken: a failed identification withdraws what it did not prove.
    {"FailedIdentificationLeavesNothingStanding", 2591},
    // Write-all: a declaration acknowledged past three time-outs, the regain's frame taken as its value
    // but the value never answered: named only as not acknowledged, not written again.
    {"AcknowledgedAfterTheRegainsFrameWithoutTheValuesAnswer", 2295},
    // Write-all: the line lost among the command blocks' deletes leaves an old block (the search's
    // judgement of a write the lost line cut short).
    {"LineLostAmongTheDeletes", 3095},
    // Identification: the type's answer copied; the firmware and type taken one answer behind passed
    // a proof with those same unproven answers (the type is now asked again instead).
    {"TypeAskedAgainBeforeTheDecision", 14214},
    // Command blocks under a closed seal: a write that stopped before its read-back keeps the page's
    // blocks (the search's judgement of a write that stopped).
    {"SealedWriteStoppedBeforeItsReadBack", 14031},
    // Read-all: the regain's known answer came between the two pieces of another answer, and the rest
    // ran into the clock's date (the known answer behind a piece left open proves nothing now).
    {"KnownAnswerBetweenAnAnswersPieces", 18662},
    // Printer page, the connect failed: the data line's start character shows as the page shows it,
    // not as the undisturbed run typed it (the search's judgement of a box it could not type into).
    {"DataLineStartShownAsThePageShowsIt", 15881},
    // Calibration page: a declaration acknowledged past three time-outs took the regain's frame as its
    // value, and the line was lost at the regain's next frame: the parameter was not named.
    {"LineLostWhileTheRegainsFrameWentIntoTheValue", 16184},
    // Printer page: the line lost at the data line's read kept the page's own, and the user typed a
    // block into it (the search's judgement of a typed edit of a kept column).
    {"TypedIntoADataLineTheLostReadKept", 28744},
    // Variables page: the line lost at the first variable after the clear left the memory empty,
    // and nothing named it.
    {"LineLostAfterTheVariablesClear", 25674},
    // Command blocks under a closed seal, two blocks of one name, the second one's write refused: the
    // first stands, named by the refusal (the search's judgement of the page's blanks and dots against
    // the indicator's NULs).
    {"BlockOfTheSameNameRefusedUnderTheSeal", 31279},
    // Weighing range page, the widened draw: a withdrawn read, then every control clicked; the number
    // of ranges the user chose filled the second maximum the read had left unknown (the search's
    // judgement of what a page's rule derives from the user's choice).
    {"MaximumFilledFromTheUsersNumberOfRanges", 46238, Draw::Widened},
    // General page, model 1: a copied refusal of the connect, owed to no frame, withdrew the counter
    // and the tilt switch after a good read; the next read lost the line before reaching them, and
    // they stood Null with neither their captions red nor a block.
    {"WithdrawnWhileThePageStoodThenALostRead", 60201, Draw::Widened},
    // Printer page, model 4: a stored Null wait time loaded as 0 because the printer takes no wait.
    {"UnknownWaitNotForcedToZeroOnLoad", 60261, Draw::Widened},
    // Variables page, model 4: the clear's acknowledgement came twice, and the copy, owed to no frame,
    // withdrew the read the entries came from while they went out; the rest went out empty, unnamed.
    {"VariablesWithdrawnWhileTheirEntriesWentOut", 80992, Draw::Widened},
    // Write-all after a read-all the line lost before the variables: the page's own entries, written
    // whole, padded with NULs on the line (the search's judgement of the page's image against them).
    {"KeptVariablesWrittenWhole", 88544, Draw::Widened},
    // Quintor's alibi memory always overwrites: a stored Null of the switch it has not loads as that
    // fact (the search's judgement of a column no read of the model asks for).
    {"QuintorOverwriteLoadedAsTheModelsFact", 81386, Draw::Widened},
    // Alibi memory, model 1: a copy reopened the read while the next identification ran, and the page,
    // shaped again on the identification's firmware placeholder, took the switch for the newest
    // firmware's "always overwrite".
    {"AlibiShapedAgainWhileTheFirmwareIsNotKnown", 106819, Draw::Widened},
    // Weighing range settings, model 2: 163's answer copied into 164's exchange, 164's own held back
    // past the read's proof; the proof after the step ran before the bytes reached the program, and
    // the disconnect's closing commands passed the answer over unlooked at.
    {"HeldBackAnswerMetOnlyByTheDisconnect", 102416, Draw::Widened},
    // Interfaces, model 2: a read's head with a broken length field, a held-back command answer run in
    // behind it, taken as B55's text.
    {"BrokenReadHeadTakenAsACommandsText", 102997, Draw::Widened},
    // Command blocks, Quintor, seal closed: the seal's query unanswered in the connect counted as an
    // open seal, and the blocks were written.
    {"UnansweredSealCountedAsOpen", 103453, Draw::Widened},
    // Weighing range settings, model 1: saved and exported before an answer held back behind a copy
    // came; the answer marked the saved configuration, and the transfer file's copy kept the values it
    // disproved unmarked.
    {"ExportBeforeAHeldBackAnswerLeftItsCopyUnmarked", 165, Draw::Around},
    // Automatic output (old), Quintor: End and a start again once a held-back answer had withdrawn the
    // count; the page built again from the working copy marks the Null as a load does, on the count's
    // caption (the search's judgement of a page built again).
    {"PageBuiltAgainMarksANullAsALoadDoes", 304, Draw::Around},
    // General settings of the summing, model 2: saved and exported before an answer held back behind
    // a copy came; it came after the save's identification, and the export's run of the busy gate,
    // which sent nothing on the line, had put the read out of its reach.
    {"HeldBackAnswerAfterTheSavesIdentificationAndTheExport", 4886, Draw::HeldIntoAround},
    // Interfaces, model 4: saved once the held-back answer had left the indicator but before it had
    // reached the program (the search's judgement of when the user acts after an answer).
    {"SavedAfterTheAnswerLeftTheIndicator", 9461, Draw::HeldIntoAround},
    // Digital I/O, model 1: End and a start again while the held-back answer came into the closing
    // commands; the function the copy gave stands, and so does the value the page keeps by it (the
    // search's judgement of what a page derives from a value no answer could disprove).
    {"OutputValueKeptByAFunctionNoAnswerDisproves", 5623, Draw::HeldIntoAround},
    // Weighing range settings, Quintor, seal closed: an answer held back until B50 in the write after
    // an undisturbed read of the same frame, counted from the wrong time the frame came (the search's
    // count of the frames of its quiet steps).
    {"HeldUntilB50CountedFromTheQuietRead", 5647, Draw::HeldIntoAround},
    // Printer settings, Quintor: the language switched and back before the held-back answer came; the
    // page the switch had closed, not yet deleted, was told of the withdrawal and set the wait time
    // the new page's box showed empty back to 0 in the array both share (now and then: the answer
    // has to come while the closed page lingers).
    {"PrinterWaitSetBackByTheClosedPage", 4288, Draw::HeldIntoAround},
    // Command blocks, Quintor: a copied acknowledgement answered a block's declaration, whose own was
    // held back, and the regain's frames went in as the block; the line dropped at the first delete of
    // the write again, which names the memory as holding a piece of a frame.
    {"QuintorBlockInPiecesNamedWhenItsWriteAgainWasCut", 900004, Draw::HeldIntoAround},
    // Calibration, model 1: saved and opened on the page before the held-back answer came; the page
    // that loaded the configuration kept the value the answer took back, known.
    {"OpenedPageKeepsWhatTheAnswerTookBack", 700019, Draw::Holders},
    // Animal page, model 2: saved; another program holds the database's write lock while the answer
    // comes and over End and the start again; once the lock was gone the OPEN showed the value known.
    {"LockOverTheAnswerAndEnd", 700081, Draw::Holders},
    // Alibi memory, model 2: the same with the main toolbar's load under the lock.
    {"LockOverTheAnswerAndALoad", 700091, Draw::Holders},
    // Animal page, Quintor: the same with a save under the lock.
    {"LockOverTheAnswerAndASave", 700092, Draw::Holders},
    // Animal page, model 1: End with the held-back answer inside B50's wait; leaving did not wait.
    {"EndWithTheAnswerInsideB50sWait", 700169, Draw::Holders},
    // Printer, model 4, serial line: a disconnect, the answer past B50's wait; the connect found it
    // waiting and passed it over.
    {"DisconnectWithTheAnswerPastItsWait", 700053, Draw::Holders},
    // Alibi memory, Quintor, serial line: the same around a model switch and back.
    {"ModelSwitchWithTheAnswerPastItsWait", 700164, Draw::Holders},
    // General page, model 1, serial line: End, the answer past every wait; the start again's connect
    // found it waiting and said nothing.
    {"StartAgainFindsTheAnswerWaiting", 700042, Draw::Holders},
    // Calibration, model 4, serial line: the held-back answer came inside the AD capture's stream, taken as
    // stream text.
    {"AnswerInsideTheADStream", 700001, Draw::Holders},
    // Battery, model 4: the held-back answer one character short of its length field, taken as noise.
    {"GarbledHeldBackAnswer", 700025, Draw::Holders},
    // Variables, model 2: a record whose number is no digits was taken.
    {"VariableNumberNoDigits", 700058, Draw::Holders},
    // Variables, model 1: a stored image with a record of length zero was loaded as known.
    {"StoredVariableOfLengthZero", 700049, Draw::Holders},
    // Variables, model 4: a stored image with a record without its number was loaded as known.
    {"StoredVariableWithoutItsNumber", 700121, Draw::Holders},
    // Command blocks, model 1, seal closed: the copies' read refused, a sealed block's change refused;
    // the write made the copies known as none.
    {"SealedCopiesMadeKnownAfterARefusedRead", 700269, Draw::Holders},
    // Command blocks, model 1: the line lost behind the blocks' write; the page dropped its blocks.
    {"BlocksDroppedAfterTheLineWasLost", 700296, Draw::Holders},
    // Variables, model 1: a copy in the auto query's identification, owed to no frame, withdrew the
    // read of the variables (it may have been another frame's answer: the indicator held one variable,
    // the read "none") before the write's clear went out (the search's judgement of a memory withdrawn
    // before its write began).
    {"VariablesLostToAFailedIdentification", 700237, Draw::Holders},
    // Variables, model 1: a record whose input source is two digits wide was taken.
    {"VariableFieldWiderThanItsList", 1100172, Draw::Holders},
    // Clock, model 3: the database locked over the answer and over End, whose save of the working
    // copy could not be written; the working copy's own earlier "0" was taken for the withdrawn "0"
    // the page had read (the search's judgement of a working copy the way could not write).
    {"LockedEndKeepsTheOlderWorkingCopy", 1101081, Draw::Holders},
    // Weighing range, model 1 (the held-back answer one character short): the same, many columns.
    {"LockedEndKeepsTheOlderWorkingCopyGarbled", 1100804, Draw::Holders},
    // Automatic output, model 3: the same.
    {"LockedEndKeepsTheOlderWorkingCopyOutput", 1101205, Draw::Holders},
    // Print texts, model 2: the read's copy withdrew what the line had not proven, the
    // identification's seal answer among it; the identification again lost the line and the save
    // dialog opened offline. The search waited there for the held-back answer the lost line could
    // never bring, until its sweeper cancelled the dialog (the search's own judgement: the dialog is
    // the user's at once).
    {"SaveDialogOpenedAfterTheLineWent", 1100492, Draw::Holders},
    // Command blocks, model 1, serial line: a write-all's read-back of the sealed copies answered with
    // stray bytes behind it; the page dropped the copies it knew as not read.
    {"SealedCopiesDroppedByAFailedReadBack", 7, Draw::Holders},
    // Automatic output, model 2: 112's answer stood in for the empty command block 107, whose own came
    // after the read's proof one character short of its field, a digit of the field lost ("<KL000>"):
    // a length field that is no number passed for stray bytes and took nothing back.
    {"EmptyAnswerGarbledIntoNoNumber", 1101163, Draw::Holders},
    // Analog output, model 1, read-all with its automatic save: the type's answer stood in for the
    // board's in the read-all's identification, the board's own held back. The board's known answer
    // was the type's: each proof that asked the board withdrew its page's values until the line was
    // given up, and the type's answer stayed the board (mended: an answer a query asked before it in
    // the identification brought as well proves nothing). And the search's own judgement: the
    // automatic dialog was let go before the board's answer was released, and the configuration it
    // stored was counted as one saved before the step.
    {"BoardLikeTheTypeInTheReadAll", 1101124, Draw::Holders},
    // Automatic output, model 4: the same.
    {"BoardLikeTheTypeInTheReadAllModel4", 1101083, Draw::Holders},
    // Weighing range, model 3, serial line: the line went before the held-back answer could leave the
    // indicator, the model switch waiting for it; the copy's value stood unseen (the search's judgement
    // of an answer that never came in the user's actions around it, as in the draw of every holder).
    {"LineWentBeforeTheHeldBackAnswer", 2000065, Draw::Holders},
    // Variables, model 1: the write's memory check read the header texts from a copy, the proof after
    // it passed, and the line went at the clear before the held-back answer was released; the copy's
    // value stood unseen (the search's judgement of an answer that never came).
    {"LineWentBeforeTheAnswerHeldIntoB50", 2003579, Draw::Holders},
    // Information page, model 2, read-all with its automatic save: the type's answer stood in for the
    // board's in the read-all's identification, the board's own held back; the read-all's last proof
    // met a split answer and the line was given up before the board's own answer came, so nothing
    // took the type's answer back as the board (mended: a board answer that is the run's type or
    // firmware answer again is no board and is discarded at once).
    {"BoardLikeTheTypeLineGoneFirst", 2000074, Draw::Holders},
    // Command blocks, model 1, write-all: the blocks' read-back proved the page's empty memory; a later
    // page's acknowledgement came with another answer in its middle, owed to no frame, which took back
    // the read-back's reads, and the page dropped the blocks it had written to Null.
    {"BlocksReadBackTakenBackInTheWriteAll", 2001436, Draw::Holders},
    // Model 2, weighing range, write-all: the same, the clear of the header texts acknowledged with a
    // refusal behind it.
    {"BlocksReadBackTakenBackInTheWriteAllModel2", 2002405, Draw::Holders},
    // Weighing range, model 2: the save dialog opened after an answer held back for a time had already
    // come; the search waited for it to come again until its sweeper of unexpected dialogs cancelled the
    // save (the search's judgement of what a dialog waits for).
    {"SaveDialogAfterTheTimedAnswerCame", 2003540, Draw::Holders},
    // Weighing range, model 1, read then write: the configuration mode's empty answer, copied, stood in
    // for the type in the write's identification, the type's own answer right behind it and a read's
    // answer held back behind that; the identification gave the indicator up on the empty type and
    // closed the line before either came, so the read's value the copy gave stood (mended: an empty
    // type decides nothing until the line stays quiet).
    {"TypeLikeTheConfigurationMode", 2007528, Draw::Holders},
    // Automatic output, model 1, over the pseudo-terminal: the save dialog held open across an answer
    // held back for a time was cancelled by the sweeper of unexpected dialogs before the answer came;
    // the search's watch then clicked OK a second time in the next step's dialog, whose second save
    // of the same key was refused as existing (mended in the dialog: a second OK while its save runs
    // is ignored; the sweeper leaves a dialog a watch waits on).
    {"SaveDialogAcrossATimedAnswer", 4002824, Draw::Holders},
    // Printer, model 4, save, the database locked, End and a start again: the identification before the
    // way had failed and closed the line when the held-back answer left, so no program could meet it;
    // the copy's value stood unseen (the search's judgement of an answer that left while the program had
    // no line open).
    {"AnswerLeftWhileOffline", 5004078, Draw::Holders},
    // Command blocks, model 4, seal closed: the sealed copies' answer, copied into the proof behind the
    // write's own read of them, took back the read the user's typed block came from; the write went on
    // with no blocks, deleted the indicator's, sent B14 and read back on a line that then dropped.
    {"SealedWriteWentOnOverBlocksTakenBack", 13001456, Draw::Holders},
    // Quintor's printer, read, then a disconnect and a model switch and back: the second data block's
    // own answer, held back behind a copy of the first one's, came around the closing commands' wait.
    // Past it, no program can see it: the block's copy is beyond knowing, and so is the data line it is
    // a part of (the search's judgement of a column made of parts). Inside it, it takes the block back
    // from the page and the working copy (the closing commands prove nothing and move nothing out of
    // reach: Rows/MetEverywhere.*QuintorDataLine*).
    {"DataBlockAnsweredAroundTheSwitchsClosingCommands", 13000909, Draw::Holders},
    // Command blocks, model 2, seal closed: the sealed block's change went unanswered (named by its own
    // block) and the unsealed blocks, written again whole after a refusal, lacked one whose declaration
    // went unanswered (named as missing): the indicator kept its sealed block as it was beside the
    // others (the search's judgement of a sealed block whose change the indicator did not confirm).
    {"SealedChangeUnconfirmedBesideAMissingBlock", 30001567, Draw::Failures},
    // Command blocks, model 1, read then write: the blocks read as another frame's "none", their own
    // answer held until B14 came in the write's read-back's place; the withdrawal met during that read
    // judged the read-back's blocks as the write's image and kept them, not proven, where the write had
    // left "none" (Rows/ClearedFromATakenBackRead.*TheirOwnAnswerInTheReadBack*).
    {"BlocksOwnAnswerInTheReadBacksPlace", 30000288, Draw::Failures},
    // Print texts, model 1, read then write: the read never reached the texts (the line dropped), and
    // the write's own reads of other memories were withdrawn; no read the page's texts came from was,
    // so the judgement of a write from a withdrawn read does not hold.
    {"PrintTextsNeverReadOtherMemoriesWithdrawn", 30000789, Draw::Failures},
    // Automatic output, model 2, over the pseudo-terminal, End and a start again: the held-back answer
    // (its length field one short) came right behind the identification's last answer, once the connect
    // had ended; the last session's reach had gone with the connect's end, so the copy's value stood
    // known, unnamed, and was written (mended: the reach lasts until the next transfer begins).
    {"AnswerRightBehindTheStartAgainsConnect", 30001556, Draw::Failures},
    // Command blocks, model 2, seal closed: the sealed block's change declared, its value refused, and
    // an unsealed block's value refused after its delete: the indicator kept its sealed block as it was.
    // The page named the sealed change in its own block, but only a failed declaration told the watch
    // of failures so (mended: the page's block of an unconfirmed sealed change is a failed call's).
    {"SealedChangesValueRefusedBesideARefusedBlock", 30003896, Draw::Failures},
    // Weighing range, model 3, over the pseudo-terminal, End and a start again: 19's answer copied into
    // 20's exchange, 20's own held back (one character short) until the first identification after the
    // read. A copy in the read had the read identify again at its end, which let the answer go before
    // End closed the line: End's closing commands (or the read's end) met it and took 20 back, and the
    // start again's connect had nothing to name (the search's judgement of an answer it meant for the
    // connect).
    {"AnswerLetGoByTheReadsOwnIdentification", 30002618, Draw::Failures},
    // Interfaces, model 1, a configuration imported from the replica and written after a connect: the
    // write's first declaration refused twice, the copy took back the identification's answers, and
    // the proof before the script's decision on B47 passed on no known answer at all, so the script
    // went out on an unproven answer (mended: with no known answer left, a proof passes nothing).
    {"ScriptDecidedWithNoKnownAnswerLeft", 30001805, Draw::Failures},
    // Command blocks of a Sarvent with the seal closed, written by the write-all: the read-all had read
    // block 12 as sealed, the indicator no longer held it, so the write sent it through the plain
    // address and the indicator kept it unsealed beside block 7; the read-back's answer came empty.
    // The indicator held the page's blocks whole; the search compared the page's seal flag, which is
    // the indicator's to give.
    {"SealedBlockTheIndicatorNoLongerHeldWrittenUnsealed", 30003174, Draw::Failures},
    // Variables, model 2, read then write: the variables read as another frame's "none", their own
    // answer held until B13; the line went at the display time's value before B13, so the answer never
    // came and the copy's "none" stood unseen. The write had cleared the memory and written its no
    // entries whole, but the search took the page's "000" (kept as read, without a length) for no image
    // at all and asked the memory to be named (the search's judgement of the variables' image of none).
    {"NoVariablesAsReadWrittenWholeBeforeTheLineWent", 30002827, Draw::Failures},
    // Digital I/O, model 1, over the pseudo-terminal, read, then a save and the main toolbar's load: a
    // copy of the read's proof's answer, owed to no frame, withdrew the device data; the identification
    // again ran inside the load's pause, outside any transfer, where the busy gate refused its own nested
    // hold. The line went down unsaid and the value the copy gave stood until the next connect (mended:
    // Rows/DeviceDataReadAgain.*).
    {"DeviceDataReadAgainInsideTheLoadsPause", 30002733, Draw::Failures},
    // Print texts, model 4, read then write: the footer's read withdrawn by a refusal behind its
    // clear's acknowledgement; the clear could not be proven and the entries were not written. The
    // page keeps the footer's entries as not proven, its tab red; the search looked for red only on
    // controls, and the texts have none.
    {"FooterKeptUnprovenAfterAnUnprovenClear", 30004759, Draw::Failures},
    // Animal page, model 3, End and a start again over the serial line: in the connect's last proof a
    // copy of the firmware's answer came first, the proof's own answer in the exchange's last look
    // and the last session's held-back answer right behind. The exchange ended on the copy, which
    // breaks a read's form, and its last look was thrown away with the proof's own answer in it: the
    // held-back answer paid the proof's debt and took nothing back (mended in the exchange).
    {"AnimalHeldAnswerBehindAFirmwareCopyInTheConnect", 30002976, Draw::Failures},
    // Interfaces, model 3, over the serial line: an answer owed to no frame took every known answer in
    // the write, and the next declaration then went unanswered (its acknowledgement held back). With
    // nothing left to ask, the line took itself for in step and the next declaration went out: the
    // indicator took it as the value. Now the line is given up there, the parameter named as one that
    // may hold a piece of a frame (row `Rows/ExtraAnswers.*DeclarationUnansweredWithNoKnownAnswerLeft*`).
    {"DeclarationUnansweredWithNoKnownAnswerLeft", 30017511, Draw::Failures},
    // Digital I/O, model 1, seal closed: the same, the declaration answered by a copy of the value's
    // acknowledgement before it; the update command's first character went in as the value.
    {"DeclarationAnsweredByACopyWithNoKnownAnswerLeft", 30019268, Draw::Failures},
    // Quintor's printer, read then write, then a model switch and back: the read took 190's answer
    // for 198's, whose own was held for the way. The search waits for such an answer before judging
    // the value, but for a column made of parts it looked only at the column's own parameter (190),
    // not at the part the answer is awaited for.
    {"DataBlockAwaitedAsAPartOfTheDataLine", 30018815, Draw::Failures},
    // Command blocks, model 4, over the serial line: the indicator's blocks changed after the read, the
    // write deleted them and read the memory back empty; 113's answer, held behind a copy of 48's,
    // came past End's wait, and the start again's connect took back what the last transfers proved,
    // the read-back among them. The page holds the memory as not read and names it; the search took
    // that for a memory the write lost.
    {"ReadBackTakenBackAtTheStartAgain", 30035502, Draw::Failures},
    // Automatic output, model 3, End and a start again over the serial line: 112's answer copied into
    // 108's exchange, 108's own answer coming inside the next identification. The copy's "0" is the
    // one port this model has, which the page takes and writes whatever the indicator answers; the
    // search took the write of that port for a write of the copy's value.
    {"OnePortWrittenWhateverTheCopyGave", 30044824, Draw::Failures},
    // Quintor's printer, read then write: the start character answered " " (no number) and the data
    // line's third part refused, so the line is not known; the start's box keeps the indicator's
    // answer, red, through the write, which the search took for a box showing a value the page does
    // not hold.
    {"StartAnsweredKeptInItsBoxBesideARefusedPart", 30044650, Draw::Failures},
    // Interfaces, model 1, End and a start again over the serial line: 40's answer copied into 104's
    // exchange, 104's own answer inside the next identification, which took interface 1's type back.
    // Interface 2's type is the same parameter, never read: the page sets it to the one entry it
    // offers, which the search took for the copy's value kept.
    {"SecondInterfacesTypeSetWhateverTheCopyGave", 30041993, Draw::Failures},
    // Print texts, Quintor, read then write: the footer read as another frame's "none", its own answer
    // held until B12; the header's first entry refused, so the write sent the header whole again after
    // it had looked at the memory. That look took the read's place in the page's record, and the answer
    // at B12 found the header's image written from nothing it could take back: known, black, saved
    // unmarked (mended: a rewrite in the same write goes out from the first pass's read;
    // Rows/ClearedFromATakenBackRead.*PrintTextsRewrittenFromAWithdrawnRead*).
    {"HeaderRewrittenFromAWithdrawnRead", 30046101, Draw::Failures},
    // Print texts, Quintor, over TCP: the footer read as another frame's "none", its own answer held
    // until B12; it came in the middle of the next proof's answer, sent in two pieces around it. The
    // answer between the pieces paid the proof's debt as if it were its own, and took nothing back
    // (mended: the answers behind a broken head are not the frame's;
    // Rows/ExtraAnswer.*ReadsAnswerInsideAnotherReadsReopensTheReads*).
    {"AnswerInsideASplitProof", 30045929, Draw::Failures},
    // Calibration, model 4, over the serial line, read, then a save and the page's OPEN: 128's answer
    // copied from 127's, its own held until the user's action. The identification again the read owed
    // lost the line (a late answer, then stray bytes), so the answer left while no line was open and
    // waited for the next connect; the search judged the step before any connect could meet it. Now
    // the way connects, as the technician would, and the connect names the answer it found.
    {"AnswerWaitingAfterALostIdentificationAgain", 30052716, Draw::Failures},
    // Statistics, model 2, End and a start again over the serial line: 139's answer copied from 150's,
    // its own held until past End's wait. 139 is shown only, in a box no column keeps: the start again
    // has nothing of it, and its connect names the answer waiting for the values End kept. The search
    // asked the old run's shown value to be taken back.
    {"ShownOnlyValueGoneWithTheRunBeforeTheStartAgain", 30077311, Draw::Failures},
    // Variables, model 4, read then write, over TCP: the variables read as another frame's "none", their
    // own answer held until B13; it came in the middle of the proof's answer, cut behind its length
    // field (`<KL0006`, the held answer, `123456>`). The pieces read as one answer with input behind it,
    // so the answer between them was taken for part of the proof's own and took nothing back: the page
    // kept the disproved "none" as written, and a save stored it (mended: such a head is broken too;
    // Rows/ExtraAnswer.*ReadsAnswerInsideAnotherReadsBehindItsLengthReopensTheReads*).
    {"AnswerInsideAProofCutBehindItsLength", 30071385, Draw::Failures},
    // Animal weighing, Quintor, read then write at once, then a disconnect, a model switch and back and
    // a connect, over the serial line: 168's answer copied from 167's, its own held until past the
    // disconnect's wait. Stray bytes in the read made the identification again, which lost the line;
    // the technician's connect came between the read and the write, which put the read out of reach
    // before the write sent its 2. The answer the next connect found took nothing of it back and named
    // nothing (mended: a write brings the read it sends from back within reach;
    // Rows/MetEverywhere.*BatteryConnectedAgainBeforeTheWriteThenModelSwitched*).
    {"WriteFromAReadBeforeAConnectAgain", 30099602, Draw::Failures},
    // Printer, model 2, read with a failure, a click on one control, write: the read never ran (its
    // identification was refused), so the data line's boxes stood disabled by the stored switch, and the
    // click the undisturbed run had made on the start character's box could not be made. The search
    // compared the box with the one the undisturbed run had typed into.
    {"BoxTheUndisturbedRunTypedIntoDisabledHere", 30108580, Draw::Failures},
    // Write-all, model 3, over TCP: stray bytes in front of 178's answer failed the identification, which
    // the program ran again whole before it wrote; every frame of the write-all went out and was
    // answered. The search counted the identification's first 178 against the success box.
    {"SuccessAfterAnIdentificationRunAgain", 30108994, Draw::Failures},
    // Command blocks, model 1, read then write, over TCP: the blocks read as another frame's "none",
    // their own answer held until B14; it came in the read-back's place, and each answer from there on
    // one exchange late: the sealed copies took the blocks' read-back, the sealed copies' refusal stood
    // in for the proof's known answer, and the answer left over was a command's. Only commands were
    // taken back; the disproved "none" the deletes went out from stood, and a save stored it (mended:
    // after a refusal taken for a frame's own, an answer owed to no frame stands for any;
    // Rows/ClearedFromATakenBackRead.*SealedCopiesRefused*).
    {"RefusalInTheProofAfterAHeldAnswer", 30127532, Draw::Failures},
    // Variables, model 2, a write-all over TCP: the variables' clear was refused; the write looked at the
    // memory, read it empty (proven), wrote the entry and ended with the success box. The search counted
    // the refused clear against it.
    {"SuccessAfterARefusedClearOfAnEmptyMemory", 30136912, Draw::Failures},
};

class KeptSchedules : public ::testing::TestWithParam<std::tuple<int, Line>> {};

TEST_P(KeptSchedules, EndRight)
{
    const auto &[row, line] = GetParam();
    const std::string suite = std::string("Search/KeptSchedules.*/") + kKeptSchedules[row].name;
    runSearchSchedule(kKeptSchedules[row].seed, line, false, kKeptSchedules[row].draw, suite.c_str());
}

INSTANTIATE_TEST_SUITE_P(Search, KeptSchedules,
                         ::testing::Combine(::testing::Range(0, int(std::size(kKeptSchedules))),
                                            ::testing::Values(Line::Tcp, Line::Pty)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Line>> &info) {
                             return std::string(kKeptSchedules[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) == Line::Tcp ? "Tcp" : "Pty");
                         });

// The unknowable combinations: no program can tell what their indicators did, so their schedules are
// held only to ending (the busy gate released, no error box, no hang). SURTAVEL_FAULT_UNKNOWABLE=N
// runs N per line.
class UnknowableSearch : public ::testing::TestWithParam<Chunk> {};

TEST_P(UnknowableSearch, TransfersEnd)
{
    const Chunk chunk = GetParam();
    const std::string suite = "Search/UnknowableSearch.*/" + chunkName({chunk, 0});
    for (const quint64 seed :
         seedsOf(chunk, environmentNumber("SURTAVEL_FAULT_UNKNOWABLE", kDefaultUnknowableSchedules))) {
        runSearchSchedule(seed, chunk.line, true, searchDraw(), suite.c_str());
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Search, UnknowableSearch, ::testing::ValuesIn(chunks()), chunkName);

// ------------------------------------------------------------------ the first search's table

// The indicators that once showed a fault of the line on the weighing range page, with what each row
// must show besides the checks of every schedule. Times are at the TCP scale: 100 ms stand for the
// 2 s time-out.
struct StepRow {
    const char *name;
    int turnaroundMs;
    int jitterMs;
    RowIndicator::Faults faults;
    std::function<void(const ScheduleOutcome &)> check;
    // A row at the timing edge runs at the serial line's scale over TCP too: its margin, a tenth of
    // the time-out, is then 30 ms rather than 10, which a busy machine's scheduling does not eat.
    bool serialScale = false;
    // For a row whose check holds only when the indicator kept its schedule: what of it a busy machine
    // did not keep (empty: it was kept). Such a run is judged by the checks of every schedule alone.
    std::function<QString(const ScheduleOutcome &, const LineScale &)> unplayed = {};
};

using F = sim::Fault;

// The frame answers with the fault once: the first time it comes.
RowIndicator::Faults once(const QString &match, F fault)
{
    return [match, fault](const QString &frame, int &seen) -> QList<F> {
        if (seen == 0 && frame == match) {
            seen = 1;
            return {fault};
        }
        return {};
    };
}

const QStringList kKnownFrames = {"<KL0002>", "<KB42>", "<KB44>", "<KB43>"};

// The acknowledgements of the declarations starting with `declaration` that left later than the program
// waits for one: three of its time-outs from the declaration, less a tenth of one for the program's
// own look at the line (the simulator runs in the test's process and answers only while the program
// runs its event loop, so its clock and the program's meet there).
QString acknowledgementsPastTheWait(const ScheduleOutcome &o, const LineScale &scale,
                                    const QString &declaration)
{
    QStringList late;
    const double waitMs = 3.0 * scale.timeOutMs - scale.timeOutMs / 10.0;
    for (const sim::LogEvent &in : o.events) {
        if (in.kind != sim::LogEvent::In || !in.text.startsWith(declaration))
            continue;
        for (const sim::LogEvent &out : o.events) {
            if (out.kind != sim::LogEvent::Out || out.frame != in.frame || out.meantMs < 0)
                continue;
            const double tookMs = double(out.atUs - in.atUs) / 1000.0;
            if (tookMs > waitMs)
                late << QStringLiteral("%1 acknowledged %2 ms after it, meant %3 ms")
                            .arg(printableFrame(in.text))
                            .arg(tookMs, 0, 'f', 1)
                            .arg(out.meantMs);
            break;
        }
    }
    return late.join(QStringLiteral("; "));
}

const StepRow kStepRows[] = {
    // An indicator that answers at once and sends one answer twice, a few milliseconds apart.
    {"CopyRightBehindFromAQuickIndicator", 0, 10, once("<KL0010>", F(F::Twice, {}, 2)), {}},
    // One that takes 5-12 ms (100-250 ms) and sends an answer again 3-20 ms (60-400 ms) later.
    {"CopyLaterFromASlowIndicator", 5, 7, once("<KL0010>", F(F::Twice, {}, 15)), {}},
    // The copy of the read's last answer comes after the read: the next transfer begins with B0.
    {"OneAnswerBehindAtTheEndOfATransfer", 3, 2, once("<KL0188>", F(F::Twice, {}, 12)), {}},
    // One answer late while the next frames are answered (out of order).
    {"AnswerOutOfOrder", 12, 2, once("<KL0010>", F(F::Detached, {}, 250)), {}},
    // The regain's own question is answered twice: the first known-answer frame after the silence.
    {"RegainQuestionAnsweredTwice",
     3,
     2,
     [](const QString &frame, int &state) -> QList<F> {
         if (state == 0 && frame == QLatin1String("<KL0010>")) {
             state = 1;
             return {F(F::Silence)};
         }
         if (state == 1 && kKnownFrames.contains(frame)) {
             state = 2;
             return {F(F::Twice, {}, 4)};
         }
         return {};
     },
     {}},
    // A length field that is no number withdraws what was taken before it.
    {"LengthFieldNoNumber", 2, 2, once("<KL0010>", F(F::Reply, {}, 0, QStringLiteral("<KLxx0110>"))),
     [](const ScheduleOutcome &o) { EXPECT_GT(o.withdrawnInRead, 0); }},
    // A slow EEPROM: one parameter's declaration is acknowledged 115-250 ms (2.3-5 s) late, every
    // time. Nothing goes out before the acknowledgement, and the indicator keeps the right value.
    {"DeclarationAcknowledgedLateEveryTime", 3, 2,
     [](const QString &frame, int &state) -> QList<F> {
         if (!frame.startsWith(QLatin1String("<KS0008")))
             return {};
         return {F(F::Late, {}, 115 + 45 * (state++ % 4))};
     },
     [](const ScheduleOutcome &o) {
         ASSERT_TRUE(o.written.contains(QStringLiteral("8")));
         EXPECT_EQ(o.indicator.value(QStringLiteral("8")), o.written.value(QStringLiteral("8")));
     },
     // Up to two and a half time-outs late, of the three the program waits: a run whose acknowledgement
     // a busy machine delayed past the wait is judged by the checks of every schedule alone (the value
     // is then not written, and named).
     false,
     [](const ScheduleOutcome &o, const LineScale &scale) {
         return acknowledgementsPastTheWait(o, scale, QStringLiteral("<KS0008"));
     }},
    // The slowest indicator the protocol allows (1.5-1.8 s of its 2 s) with one answer and one
    // acknowledgement late: the line is kept.
    {"NearTheTimeOutWithLateAnswers", 75, 15,
     [](const QString &frame, int &state) -> QList<F> {
         if ((state & 1) == 0 && frame == QLatin1String("<KL0010>")) {
             state |= 1;
             return {F(F::Late, {}, 60)};
         }
         if ((state & 2) == 0 && frame.startsWith(QLatin1String("<KS0009"))) {
             state |= 2;
             return {F(F::Late, {}, 70)};
         }
         return {};
     },
     [](const ScheduleOutcome &o) {
         EXPECT_FALSE(o.lineLost);
         EXPECT_TRUE(o.identified);
     },
     true},
    // The factory number's answer comes twice: the identification withdraws it and asks again,
    // instead of logging in with another answer as the password.
    {"IdentificationAfterAWithdrawal", 2, 2, once("<KL0002>", F(F::Twice, {}, 0)),
     [](const ScheduleOutcome &o) {
         EXPECT_TRUE(o.identified);
         for (const QString &frame : o.framesIn) {
             if (frame.startsWith(QLatin1String("<KB45"))) {
                 EXPECT_EQ(frame, QStringLiteral("<KB45123456>"));
             }
         }
     }},
};

struct StepRowCase {
    int row;
    Line line;
};

class StepTable : public ::testing::TestWithParam<StepRowCase> {};

TEST_P(StepTable, EveryValueIsTheIndicatorsOrNullWithItsBlock)
{
    const StepRow &row = kStepRows[GetParam().row];
    const LineScale scale = LineScale::of(row.serialScale ? Line::Pty : GetParam().line);
    Plan plan;
    plan.model = 2;
    plan.form = QStringLiteral("frmWBEinstellungen");
    plan.ops = opsOf(plan.step);
    plan.firstSearch = true;
    // The identification of the first transfer meets the row's faults.
    plan.quietConnect = false;
    RowIndicator indicator(row.name, row.turnaroundMs, row.jitterMs, row.faults, scale);
    ScheduleRun run(plan, GetParam().line, scale, indicator);
    const ScheduleOutcome outcome = run.run();
    // The checks of every schedule hold however the machine played it.
    EXPECT_TRUE(outcome.violations.isEmpty())
        << run.describe().toStdString() << "\n  violated:\n    "
        << outcome.violations.join(QStringLiteral("\n    ")).toStdString();
    // The row's own check only where the indicator kept the schedule it means.
    const QString late = row.unplayed ? row.unplayed(outcome, scale) : QString();
    if (!late.isEmpty())
        std::cout << "[ NOTE     ] the row's own check was not judged: the schedule went otherwise on this "
                     "machine: "
                  << late.toStdString() << std::endl;
    else if (row.check)
        row.check(outcome);
    if (HasFailure() || qEnvironmentVariableIsSet("SURTAVEL_FAULT_VERBOSE"))
        std::fprintf(stderr, "%s\n  messages: %s\n  frames: %s\n", run.describe().toUtf8().constData(),
                     outcome.messages.join(QStringLiteral(" | ")).toUtf8().constData(),
                     outcome.framesIn.join(QLatin1Char(' ')).toUtf8().constData());
}

std::vector<StepRowCase> stepRowCases()
{
    std::vector<StepRowCase> cases;
    for (int i = 0; i < int(std::size(kStepRows)); ++i)
        for (Line line : {Line::Tcp, Line::Pty})
            cases.push_back({i, line});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, StepTable, ::testing::ValuesIn(stepRowCases()),
                         [](const ::testing::TestParamInfo<StepRowCase> &info) {
                             return std::string(kStepRows[info.param.row].name) +
                                    (info.param.line == Line::Tcp ? "Tcp" : "Pty");
                         });

} // namespace
} // namespace sv::test
