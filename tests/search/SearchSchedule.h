// One schedule, run twice: first against an undisturbed indicator over TCP (what every page, box and
// memory should show and hold after each step), then against the schedule's indicator over its own
// line. After each step of the second run:
// - the transfers ended: nothing holds the busy gate (and the schedule ended at all: the test's
//   guard ends the program when it does not); no program error box came up over well-formed answers;
// - every value taken and left standing is the indicator's value for that parameter;
// - every column of the pages the step touched is what the undisturbed run shows, or Null with its
//   protocol block and its control red (or, after a lost line, what the page held before the step);
//   every box shows its column's value;
// - every parameter the indicator holds is the value written, the one it held, or one the program
//   named in a failure (a piece of a frame only when named as such); a text memory is never left
//   with old entries beside new ones;
// - no decision (the memory budget, the script behind B47) went out before the values it rests on
//   were proven;
// - a save stored what the pages hold (a value the page does not know as Null), and so does the
//   working copy at the end; a load, and the start after a restart, hold what was stored (a Null as
//   a value the page does not know);
// - a user's click, tick or typing changes only what is the user's: a value the user set whole, or
//   one the page's own rules derive from it; a text memory or a value made of several controls that
//   the page did not know stays unknown after a click on one part.
// A step that loses the line is followed by a new connect, and the schedule goes on.
//
// Why lost lines during a memory's read once went unseen: every schedule starts from a fresh
// installation, whose pages hold the template's empty memories, and no schedule read a page before
// the read that lost the line. The page that kept its memory's image from before the read while its
// list stood emptied by the read's reset therefore kept the empty image, the very image its empty list
// wrote; and the checks compare the indicator's memory with the page's image before the write. An
// empty memory written from an empty image looked right. The ways of the widened draw read the page
// whole first (the indicator's entries on the page), then lose the line in a second read.
#pragma once

#include "core/Identification.h"
#include "core/Texts.h"
#include "core/link/BusyGate.h"
#include "core/link/Transport.h"
#include "tests/search/SearchAround.h"
#include "tests/search/SearchChecks.h"
#include "tests/search/SearchFailures.h"
#include "tests/search/SearchHolders.h"
#include "tests/search/SearchProgram.h"

#include <QElapsedTimer>

#include <map>

namespace sv::test {

// What a schedule left behind: the checks' findings, and for the table's rows what they look at.
struct ScheduleOutcome {
    QStringList violations;
    bool identified = false; // online after the connect
    bool lineLost = false;   // a step lost the line
    int withdrawnInRead = 0;
    QHash<QString, QString> written;   // acknowledged in the last write, by parameter
    QHash<QString, QString> indicator; // what the indicator holds at the end
    QStringList framesIn;
    QStringList log;             // the simulator's, every frame in and out
    QList<sim::LogEvent> events; // the same with their times
    QStringList messages;
    QString protocols; // of every page, at the end
    qint64 ms = 0;
    QString around; // the user's action around a held-back answer, and how it met the answer
};

class ScheduleRun {
public:
    // holdToEnding: only the end of the transfers is checked (the unknowable mode).
    ScheduleRun(Plan plan, Line line, Indicator &indicator, bool holdToEnding = false)
        : ScheduleRun(std::move(plan), line, LineScale::of(line), indicator, holdToEnding)
    {
    }
    ScheduleRun(Plan plan, Line line, LineScale scale, Indicator &indicator, bool holdToEnding = false)
        : m_plan(std::move(plan)), m_line(line), m_scale(scale), m_indicator(indicator),
          m_holdToEnding(holdToEnding)
    {
    }

    ScheduleOutcome run()
    {
        QElapsedTimer clock;
        clock.start();
        runUndisturbed();
        if (!::testing::Test::HasFatalFailure())
            runDisturbed();
        m_outcome.ms = clock.elapsed();
        return m_outcome;
    }
    const Plan &plan() const { return m_plan; }
    // Told where the schedule stands (the run and its step) before each step.
    std::function<void(const QString &)> onProgress;
    // The schedule and the faults its indicator drew, readable.
    QString describe() const
    {
        return QStringLiteral("%1 over %2\n  %3\n  indicator: %4")
            .arg(m_plan.seed ? QStringLiteral("seed %1").arg(m_plan.seed) : QStringLiteral("row"))
            .arg(m_line == Line::Tcp ? QStringLiteral("TCP") : QStringLiteral("the pseudo-terminal"))
            .arg(m_plan.describe() +
                     (m_plan.around ? QStringLiteral("; ") + m_plan.around->describe() : QString()) +
                     (m_plan.holder ? QStringLiteral("; ") + m_plan.holder->describe() : QString()) +
                     (m_plan.failure ? QStringLiteral("; ") + m_plan.failure->describe() : QString()),
                 m_indicator.describe());
    }

private:
    struct StepRecord {
        ProgramState pages;
        std::map<QString, QString> indicatorAfter;
        QString typedInto, typed;
        QStringList actedOn;                 // the controls a click step acted on
        std::map<QString, ValueArray> saved; // the rows a save stored, by page
        QStringList failureFrames;           // the frames of the step (or the way's act) under the lock
    };

    static quint64 changeSeed(quint64 seed, size_t step) { return seed * 31 + step + 1; }

    QStringList scopeOf(Op op) const
    {
        if (op == Op::ReadAll || op == Op::WriteAll || op == Op::Save || op == Op::Restart)
            return m_forms;
        return {m_plan.form};
    }
    // A load of the stored configuration comes before any save of the schedule: it is saved (and
    // given its Nulls) before the first step.
    bool loadsBeforeSaving() const
    {
        for (Op op : m_plan.ops) {
            if (op == Op::Save)
                return false;
            if (op == Op::Load)
                return true;
        }
        return false;
    }
    void storeConfiguration(SearchProgram &program) const
    {
        program.run(Op::Save, 0);
        if (m_plan.storedNulls)
            program.storeNulls(m_plan.nullsDraw);
        if (m_plan.storedOutOfForm)
            program.storeOutOfForm(m_plan.nullsDraw);
    }
    // The step the draw of every holder's way follows (its read, or the read-all of the automatic
    // save).
    bool holderStep(size_t i) const
    {
        return m_plan.holder && m_plan.holder->step == i &&
               (holdsInARead(m_plan.holder->way) || m_plan.holder->way == Holder::AutoSaveDialog);
    }
    // The frame the plan's aimed fault meets: one of the page's reads, a text memory's (or the
    // script's) in two draws of three where the page has one, always for an answer that does not
    // parse.
    QString aimedFrame() const
    {
        if (!m_plan.aimFrame.isEmpty())
            return m_plan.aimFrame;
        QStringList frames = m_readFrames.value(m_plan.form).values();
        frames.sort();
        QStringList memories;
        for (const QString &f : frames)
            if (isMemoryRead(f) || (f == QLatin1String("<KB55>") && m_plan.aim != Aim::Unparsable))
                memories << f;
        std::mt19937_64 rng(m_plan.aimDraw);
        if (!memories.isEmpty() && (rng() % 3 != 0 || m_plan.aim == Aim::Unparsable))
            return memories.at(qsizetype(rng() % quint64(memories.size())));
        return frames.isEmpty() ? QString() : frames.at(qsizetype(rng() % quint64(frames.size())));
    }
    static std::map<QString, QString> indicatorValues(const sim::Simulator &sim)
    {
        std::map<QString, QString> values;
        for (const QString &id : sim.parameterIds())
            values[id] = sim.value(id);
        return values;
    }
    void progress(const QString &run, size_t step) const
    {
        if (onProgress)
            onProgress(QStringLiteral("%1, step %2 (%3)")
                           .arg(run)
                           .arg(step + 1)
                           .arg(QLatin1String(opName(m_plan.ops[step]))));
    }
    void violation(const QString &kind, const QString &text)
    {
        m_outcome.violations << kind + QStringLiteral(": ") + text;
    }

    // ---- the undisturbed run
    void runUndisturbed()
    {
        SearchProgram program(m_plan, Line::Tcp, LineScale::of(Line::Tcp));
        if (!program.started())
            return;
        m_forms = transferPages();
        m_plan.choosePage(m_forms);
        if (!program.startIndicator(m_plan, nullptr))
            return;
        if (!program.connect()) {
            ADD_FAILURE() << "the undisturbed indicator did not connect: "
                          << program.messages.messages.join(QLatin1Char('\n')).toStdString();
            return;
        }
        if (loadsBeforeSaving())
            storeConfiguration(program);
        for (size_t i = 0; i < m_plan.ops.size(); ++i) {
            const Op op = m_plan.ops[i];
            progress(QStringLiteral("undisturbed run"), i);
            // After a restart the program connects again.
            if (!state().gblnOnline)
                program.connect();
            if (writes(op))
                program.changeIndicatorValues(changeSeed(m_plan.seed, i));
            HolderAct holder;
            if (holderStep(i))
                holder.beforeStep(program, *m_plan.holder, false);
            if (m_plan.failure)
                m_failuresReference.beforeStep(program, *m_plan.failure, i, false);
            program.run(op, changeSeed(m_plan.seed, i));
            if (m_plan.failure)
                m_failuresReference.afterStep(program, *m_plan.failure, i);
            if (m_plan.around && m_plan.around->step == i)
                ActionAround::actUndisturbed(program, m_plan.around->way);
            if (holderStep(i))
                holder.actUndisturbed(program, *m_plan.holder);
            if (m_plan.failure && FailureAct::actsAfter(*m_plan.failure, i)) {
                const Ledger none;
                m_failuresReference.act(program, *m_plan.failure, i, std::nullopt, none, m_forms, Line::Tcp,
                                        LineScale::of(Line::Tcp), false);
            }
            StepRecord record;
            record.pages = captureProgram(scopeOf(op));
            record.indicatorAfter = indicatorValues(*program.sim);
            record.typedInto = program.typedInto;
            record.typed = program.typed;
            record.actedOn = program.actedOn;
            record.failureFrames = std::exchange(m_failuresReference.frames, {});
            if (op == Op::Save)
                record.saved =
                    storedRows(state().gstrFabrikNr, SqlDateFormat(state().gstrKonfigDatum), m_forms);
            m_reference.push_back(std::move(record));
        }
        program.window->SaveWorkingCopy();
        m_referenceEnd = captureProgram(touchedPages());
        m_referenceWorkingCopy = storedRows(RowWorkingCopy, SqlDateFormat(RowSpecialDate()), touchedPages());
    }

    QStringList touchedPages() const
    {
        QStringList touched;
        for (Op op : m_plan.ops)
            for (const QString &form : scopeOf(op))
                if (!touched.contains(form))
                    touched << form;
        return touched;
    }
    static std::map<QString, ValueArray> storedRows(const QString &fabrikNr, const QString &date,
                                                    const QStringList &forms)
    {
        std::map<QString, ValueArray> rows;
        for (const QString &form : forms)
            if (AreaPage *page = findPage(form); page && !page->definition().areaTable.isEmpty())
                if (auto row = storedRow(page->definition().areaTable, fabrikNr, date))
                    rows[form] = *row;
        return rows;
    }

    // An answer the indicator held back behind a copy comes before the next transfer has ended: the
    // schedule waits for it, and the line's next proof (as the technician's next transfer would) meets
    // it. One that came later still no answer could place (the README names it). An answer held until
    // a closing command comes as the technician disconnects after the step (true: the schedule
    // disconnected); one held until B0 comes behind the converter script of the step's own write, or
    // else as the next transfer begins: its identification sends B0 first.
    bool meetHeldBackAnswer(SearchProgram &program, const Ledger &ledger)
    {
        const auto held = m_indicator.heldBack();
        if (!held || m_heldBackMet)
            return false;
        const sim::Simulator &sim = *program.sim;
        auto frameNumber = [&]() {
            int seen = 0;
            for (const sim::LogEvent &e : sim.events())
                if (e.kind == sim::LogEvent::In && e.text == held->frame && ++seen == held->ordinal)
                    return e.frame;
            return 0;
        };
        const int number = frameNumber();
        QString answer;
        auto answered = [&] {
            const auto events = sim.events();
            const auto out = std::find_if(events.begin(), events.end(), [&](const sim::LogEvent &e) {
                return e.kind == sim::LogEvent::Out && e.frame == number && e.meantMs >= held->ms;
            });
            if (out != events.end())
                answer = out->text;
            return number == 0 || out != events.end();
        };
        bool disconnected = false;
        if (!held->releasedBy.isEmpty() && !answered() && state().gblnOnline) {
            if (held->releasedBy == QLatin1String("B0")) {
                IdentifyIndicator();
            } else {
                program.window->toolbarClicked(QStringLiteral("Connected"));
                program.settle();
                disconnected = !state().gblnOnline;
            }
        }
        m_heldBackMet = true;
        const bool came = QTest::qWaitFor(answered, 3 * held->ms + 3000);
        if (!came) {
            // The line went before the answer left the indicator (after the proof that passed the copy):
            // the value the copy gave stands where no program could see it.
            m_outcome.messages << QStringLiteral("the answer held back never came (its line went)");
            m_beyondKnowing += ledger.standingOtherThanTheIndicators();
        } else if (!held->releasedBy.isEmpty())
            m_outcome.messages << QStringLiteral("the answer held back came at %1").arg(held->releasedBy);
        // The proof meets the answer where the program's next look at the line would.
        if (came && !answer.isEmpty() && state().gblnOnline)
            programHolds(answer);
        if (state().gblnOnline) {
            link::BusyGate::Hold transfer;
            link::proveStep();
        }
        program.settle();
        return disconnected;
    }
    // The frames whose exchange may release an answer held back in step i: the closing commands of
    // the disconnect after it; B0 on a model that sends it.
    QStringList releasersAfter(size_t i) const
    {
        // A restart's own closing commands would release an answer held in them for good.
        if (m_plan.ops[i] == Op::Restart)
            return {};
        QStringList ids = {QStringLiteral("B41"), QStringLiteral("B50")};
        if (m_plan.model != 3)
            ids << QStringLiteral("B0");
        return ids;
    }

    // ---- the run against the schedule's indicator
    void runDisturbed()
    {
        SearchProgram program(m_plan, m_line, m_scale);
        if (!program.started() || !program.startIndicator(m_plan, &m_indicator))
            return;
        for (const QString &form : m_forms)
            if (AreaPage *page = findPage(form))
                m_readFrames[form] = readFramesOf(page);
        auto rows = state().gconDB.prepare(
            QStringLiteral("SELECT ID, Adresse FROM tblAdressen WHERE IndicatorID = ?"));
        rows.bindAll(m_plan.model);
        while (rows.next())
            m_addresses.insert(rows.value(0).toString(), rows.value(1).toString());
        Ledger ledger;
        ledger.indicatorNow = [this, &program](const QString &id) -> std::optional<QString> {
            const sim::Simulator &sim = *program.sim;
            // An answer the indicator sent in place of the parameter's own is what it said it holds.
            if (const auto instead =
                    m_indicator.answeredInstead(QStringLiteral("<KL%1>").arg(m_addresses.value(id))))
                return instead;
            if (sim.parameterIds().contains(id))
                return sim.value(id);
            return commandAnswer(sim, id);
        };
        ledger.watch();
        program.frameSink = [&ledger](const QString &frame) { ledger.frameIn(frame); };
        program.setQuiet(m_plan.quietConnect);
        m_indicator.allowHoldingBack(false);
        m_outcome.identified = program.connect();
        if (!m_outcome.identified) {
            // A connect the faults broke: the schedule goes on over an undisturbed one.
            program.setQuiet(true);
            program.connect();
        }
        program.setQuiet(false);
        if (loadsBeforeSaving()) {
            program.setQuiet(true);
            storeConfiguration(program);
            program.setQuiet(false);
        }
        std::map<QString, QSet<int>> leftovers;
        for (size_t i = 0; i < m_plan.ops.size() && i < m_reference.size(); ++i) {
            const Op op = m_plan.ops[i];
            progress(QStringLiteral("disturbed run"), i);
            if (!state().gblnOnline) {
                program.setQuiet(true);
                m_indicator.allowHoldingBack(false);
                program.connect();
                program.setQuiet(false);
            }
            if (writes(op))
                program.changeIndicatorValues(changeSeed(m_plan.seed, i));
            const auto held = indicatorValues(*program.sim);
            if (i == 0)
                m_heldAtFirstStep = held;
            const QStringList scope = scopeOf(op);
            const ProgramState before = captureProgram(scope);
            const qsizetype messagesBefore = program.messages.messages.size();
            ledger.clear();
            if (op == Op::Type) {
                program.typedInto = m_reference[i].typedInto;
                program.typed = m_reference[i].typed;
            }
            if (op == Op::ClickOne)
                program.wantedControl = m_reference[i].actedOn.value(0);
            // The read before the one that loses the line knows the page whole.
            const bool quietStep = m_plan.quietSteps.count(i) > 0;
            if (quietStep)
                program.setQuiet(true);
            if (m_plan.aim && m_plan.aimStep == i)
                m_indicator.aimAt(aimedFrame(), *m_plan.aim);
            const bool around = m_plan.around && m_plan.around->step == i;
            const bool holder = holderStep(i);
            bool lostBeforeAround = false;
            m_pagesRebuilt = false;
            if (around)
                m_indicator.holdBackAfter(
                    ActionAround::frameToCopy(program.page(), m_plan.around->frameDraw,
                                              m_plan.aim && m_plan.aimStep == i ? aimedFrame() : QString()),
                    m_plan.around->beforeTheAnswer);
            if (holder) {
                HolderAct::arm(m_indicator, *m_plan.holder, program.page(),
                               m_plan.aim && m_plan.aimStep == i ? aimedFrame() : QString(), m_line, m_scale);
                m_holders.beforeStep(program, *m_plan.holder, true, &m_indicator);
            }
            const bool failureStep = m_plan.failure && FailureAct::actsAfter(*m_plan.failure, i);
            if (m_plan.failure && m_plan.failure->step == i)
                FailureAct::arm(m_indicator, *m_plan.failure, m_plan, program.page(), m_addresses, m_line,
                                m_scale);
            const bool losesInAMemory =
                m_plan.holder && m_plan.holder->way == Holder::MemoryWriteLost && m_plan.holder->step == i;
            if (losesInAMemory)
                m_indicator.loseLineInMemoryWrite(m_plan.holder->lossAt);
            // The user types where the undisturbed run typed, or nowhere when it found no box; and
            // clicks the control it clicked, or none.
            const bool acts = (op != Op::Type || !m_reference[i].typedInto.isEmpty()) &&
                              (op != Op::ClickOne || !m_reference[i].actedOn.isEmpty());
            program.actedOn.clear();
            m_indicator.allowHoldingBack(op != Op::ReadAll && op != Op::WriteAll);
            // The user's action around an answer is what meets it: no closing command or B0 releases it.
            // Nor where a way of failures holds the answer for a later act.
            const bool heldForTheWay =
                m_plan.failure && (failureStep || FailureAct::holdsPast(*m_plan.failure, i));
            m_indicator.allowReleaseBy(around || holder || heldForTheWay ? QStringList() : releasersAfter(i));
            if (m_plan.failure)
                m_failures.beforeStep(program, *m_plan.failure, i, true);
            if (acts)
                program.run(op, changeSeed(m_plan.seed, i));
            if (m_plan.failure) {
                m_failures.afterStep(program, *m_plan.failure, i);
                if (i == 0 && (op == Op::Read || op == Op::ReadAll))
                    m_failures.noteRead(ledger);
            }
            m_indicator.aimAt(QString(), Aim::LineLost);
            m_indicator.holdBackAfter(QString(), false);
            HolderAct::disarm(m_indicator);
            FailureAct::disarm(m_indicator);
            if (losesInAMemory)
                m_indicator.loseLineInMemoryWrite(-1);
            // A disconnect the schedule made to let the held-back answer come is no lost line.
            const bool lostInStep = !state().gblnOnline || state().gblnLineLost;
            bool disconnected = false;
            if (around) {
                lostBeforeAround = lostInStep;
                m_pagesRebuilt = m_plan.around->way == Around::Restart ||
                                 m_plan.around->way == Around::Language ||
                                 m_plan.around->way == Around::Model;
                const auto held = m_heldBackMet ? std::nullopt : m_indicator.heldBack();
                m_heldBackMet = m_heldBackMet || held.has_value();
                m_beyondKnowing += m_around.act(program, *m_plan.around, held, ledger, m_forms);
                m_outcome.around = QStringLiteral("%1 %2 the answer: %3")
                                       .arg(QLatin1String(aroundName(m_plan.around->way)),
                                            m_plan.around->beforeTheAnswer ? QStringLiteral("before")
                                                                           : QStringLiteral("after"),
                                            m_around.told);
                m_outcome.messages << QStringLiteral("around the held-back answer: ") + m_outcome.around;
            } else if (holder) {
                lostBeforeAround = lostInStep;
                const Holder way = m_plan.holder->way;
                // The pages built anew, or loaded from a stored configuration: a Null there is marked
                // as a load marks it.
                m_pagesRebuilt = startsAgain(way) || way == Holder::ModelInWait ||
                                 way == Holder::ModelPastWait || way == Holder::SaveThenOpen ||
                                 way == Holder::SaveThenLoad || locked(way);
                const auto held = m_heldBackMet ? std::nullopt : m_indicator.heldBack();
                m_heldBackMet = m_heldBackMet || held.has_value();
                m_beyondKnowing +=
                    m_holders.act(program, *m_plan.holder, held, ledger, m_forms, m_line, m_scale);
                for (const auto &[form, columns] : m_holders.userColumns)
                    m_userColumns[form] += columns;
                m_outcome.around =
                    QStringLiteral("%1: %2").arg(QLatin1String(holderName(way)), m_holders.told);
                m_outcome.messages << QStringLiteral("the holder's way: ") + m_outcome.around;
            } else if (failureStep) {
                lostBeforeAround = lostInStep;
                const FailureWay &way = *m_plan.failure;
                m_pagesRebuilt = way.way == Failure::AnswerInConnect || way.way == Failure::Replica ||
                                 (way.way == Failure::Locked &&
                                  (way.lockedAt == LockedAt::End || way.lockedAt == LockedAt::Connect)) ||
                                 (way.way == Failure::WriteThenLeave && way.leave != Leave::Disconnect);
                const bool meets = FailureAct::meetsTheHeldAnswer(way);
                const auto held = m_heldBackMet || !meets ? std::nullopt : m_indicator.heldBack();
                m_heldBackMet = m_heldBackMet || held.has_value();
                m_beyondKnowing +=
                    m_failures.act(program, way, i, held, ledger, m_forms, m_line, m_scale, true);
                if (!meets)
                    disconnected = meetHeldBackAnswer(program, ledger);
                for (const auto &[form, columns] : m_failures.userColumns)
                    m_userColumns[form] += columns;
                m_outcome.around = QStringLiteral("%1: %2").arg(way.describe(), m_failures.told);
                m_outcome.messages << QStringLiteral("the way of failures: ") + m_outcome.around;
            } else if (!heldForTheWay) {
                disconnected = meetHeldBackAnswer(program, ledger);
            }
            m_awaited = m_plan.failure ? m_failures.awaited(i) : QSet<QString>();
            if (quietStep)
                program.setQuiet(false);
            if (op == Op::ClickAll && acts)
                m_outcome.messages << QStringLiteral("passed through %1, typing nothing")
                                          .arg(program.passedThrough.join(QStringLiteral(", ")));
            if ((op == Op::ClickAll || op == Op::ClickOne) && acts) {
                m_outcome.messages << QStringLiteral("acted on %1 (the undisturbed run on %2)")
                                          .arg(program.actedOn.join(QStringLiteral(", ")),
                                               m_reference[i].actedOn.join(QStringLiteral(", ")));
                // A control the undisturbed run acted on and this one could not (disabled here) shows
                // what this run holds, not what the user's action made of it there.
                for (const QString &control : m_reference[i].actedOn)
                    if (!program.actedOn.contains(control))
                        m_boxesNotTyped.insert(control);
            }
            if (op == Op::Type) {
                m_outcome.messages << QStringLiteral(
                                          "typed \"%1\" into %2 (the undisturbed run \"%3\" into %4)")
                                          .arg(program.typed, program.typedInto, m_reference[i].typed,
                                               m_reference[i].typedInto);
                // A box this run could not type into (disabled over an unknown value) keeps its column.
                // A box of a value the page does not know that the search for one passed through stays
                // as it was: leaving an empty box gives it no value.
                if (program.typedInto.isEmpty()) {
                    m_boxesNotTyped.insert(m_reference[i].typedInto);
                    if (AreaPage *page = program.page())
                        for (const ParamDefinition &p : page->definition().params)
                            if (p.valueControl == m_reference[i].typedInto)
                                leftovers[m_plan.form].insert(p.column);
                }
            }
            // A restart leaves the program offline without losing anything on the line.
            const bool lost =
                op != Op::Restart &&
                (disconnected ? lostInStep || state().gblnLineLost
                              : !state().gblnOnline || state().gblnLineLost || lostBeforeAround);
            m_outcome.lineLost = m_outcome.lineLost || lost;
            const QStringList messages = program.messages.messages.mid(messagesBefore);
            const QString step = QStringLiteral("step %1 (%2)").arg(i + 1).arg(QLatin1String(opName(op)));

            if (link::BusyGate::isBusy() || state().gblnBusy)
                violation(QStringLiteral("hang"),
                          step + QStringLiteral(": the transfer did not release the busy gate"));
            if (!m_holdToEnding) {
                for (const QString &m : messages)
                    if (unwarrantedErrorBox(m))
                        violation(QStringLiteral("error box"),
                                  step + QStringLiteral(": ") + printableFrame(m));
                checkTaken(ledger, step);
                m_typedNow = op == Op::Type ? program.typedInto : QString();
                m_actedNow = op == Op::Type ? QStringList{program.typedInto} : program.actedOn;
                m_actedNow.removeAll(QString());
                if (op != Op::Type || !program.typedInto.isEmpty() || m_reference[i].typedInto.isEmpty())
                    checkPages(op, before, m_reference[i].pages, lost, leftovers, ledger, step);
                if (op == Op::ClickAll)
                    for (const QString &finding : std::as_const(program.passFindings))
                        violation(QStringLiteral("known by passing"), step + QStringLiteral(": ") + finding);
                checkIndicator(ledger, held, m_reference[i].indicatorAfter, before, *program.sim, messages,
                               step, lost);
                checkCalibrationWhole(ledger, step);
                for (const QString &d : unprovenDecisions(ledger, op == Op::Write))
                    violation(QStringLiteral("decision"), step + QStringLiteral(": ") + d);
                if (op == Op::Save)
                    checkStored(
                        storedRows(state().gstrFabrikNr, SqlDateFormat(state().gstrKonfigDatum), m_forms),
                        m_reference[i].saved, m_reference[i].pages,
                        step + QStringLiteral(": the saved configuration"),
                        KonfigId(state().gintIndicatorID, state().gstrFabrikNr,
                                 parseDateText(state().gstrKonfigDatum)));
                if (op == Op::Load)
                    checkLoaded(
                        storedRows(state().gstrFabrikNr, SqlDateFormat(state().gstrKonfigDatum), scope),
                        step + QStringLiteral(": the loaded configuration"));
                if (op == Op::Restart && program.started())
                    checkLoaded(storedRows(RowWorkingCopy, SqlDateFormat(RowSpecialDate()), scope),
                                step + QStringLiteral(": the working copy the start loaded"));
                if (holder)
                    m_holders.judge(program, ledger, m_forms, m_plan,
                                    [&](const QString &kind, const QString &text) {
                                        violation(kind, step + QStringLiteral(": ") + text);
                                    });
                if (m_plan.holdersDraw) {
                    checkOutOfForm(scope, step);
                    if (op == Op::Load)
                        checkOutOfFormLoaded(program, step);
                    if (writes(op))
                        checkMemoriesKept(before, held, scope, *program.sim, ledger, step);
                }
                if (around)
                    m_around.judge(program, ledger, m_forms, [&](const QString &kind, const QString &text) {
                        violation(kind, step + QStringLiteral(": ") + text);
                    });
                if (m_plan.failure)
                    m_failures.judge(program, *m_plan.failure, i, ledger, m_forms, m_plan, m_heldAtFirstStep,
                                     before, m_reference[i].failureFrames, step, lost,
                                     [&](const QString &kind, const QString &text) {
                                         violation(kind, step + QStringLiteral(": ") + text);
                                     });
                if (m_plan.failuresDraw) {
                    FailureAct::judgeBoxes(messages, [&](const QString &kind, const QString &text) {
                        violation(kind, step + QStringLiteral(": ") + text);
                    });
                    // A success box stands only over a transfer every frame of which went out and was
                    // answered: never over a lost line or a parameter named as failed and not made good.
                    const QStringList failed = ledger.failedAndNotMadeGood();
                    if (std::any_of(messages.begin(), messages.end(), isSuccessBox) &&
                        (lost || !failed.isEmpty()))
                        violation(QStringLiteral("success box"),
                                  step + QStringLiteral(": the success box came over a step that %1")
                                             .arg(lost ? QStringLiteral("lost the line")
                                                       : QStringLiteral("named %1 as failed")
                                                             .arg(failed.join(QStringLiteral(", ")))));
                }
            }
            for (const Ledger::Value &v : std::as_const(ledger.values)) {
                if (op == Op::Read || op == Op::ReadAll)
                    m_outcome.withdrawnInRead += v.withdrawn && !v.write ? 1 : 0;
                if (writes(op) && v.write && !v.withdrawn)
                    m_outcome.written.insert(v.addressId, normalised(v.value));
            }
            m_outcome.messages << messages;
        }
        // Leaving the program stores what the pages hold in the working copy.
        if (!m_holdToEnding && !link::BusyGate::isBusy()) {
            program.window->SaveWorkingCopy();
            checkStored(storedRows(RowWorkingCopy, SqlDateFormat(RowSpecialDate()), touchedPages()),
                        m_referenceWorkingCopy, m_referenceEnd, QStringLiteral("the working copy"));
        }
        for (const QString &id : program.sim->parameterIds())
            m_outcome.indicator.insert(id, normalised(program.sim->value(id)));
        m_outcome.framesIn = program.sim->framesIn();
        m_outcome.log = program.sim->log();
        m_outcome.events = program.sim->events();
        m_outcome.messages << program.unexpectedDialogs;
        for (AreaPage *page : openPages())
            m_outcome.protocols += page->protocolText();
        Ledger::stop();
    }

    static QString normalised(QString value) { return value.replace(QLatin1Char(','), QLatin1Char('.')); }
    static QSet<QString> framesOf(const Ledger &ledger)
    {
        QSet<QString> frames;
        for (const Ledger::Event &e : ledger.timeline)
            if (e.kind == Ledger::Event::FrameIn)
                frames.insert(e.text);
        return frames;
    }

    // The box of a length field that is no number is the program's answer to a malformed answer; for
    // well-formed answers that only came in the wrong place (a copy in front of an answer) it is a
    // fault of the program.
    static bool unwarrantedErrorBox(const QString &message)
    {
        if (!message.contains(QStringLiteral("Typen unverträglich")))
            return false;
        const qsizetype open = message.indexOf(QLatin1Char('('));
        const QString collected = message.mid(open + 1, message.lastIndexOf(QLatin1Char(')')) - open - 1);
        static const QRegularExpression lengthField(QStringLiteral("<KL(.{0,4})"));
        bool malformed = false;
        for (auto it = lengthField.globalMatch(collected); it.hasNext();) {
            const QString field = it.next().captured(1);
            bool number = field.size() == 4;
            for (const QChar c : field)
                number = number && c.isDigit();
            malformed = malformed || !number;
        }
        return open >= 0 && !malformed;
    }

    // What the indicator answers to a command, when the schedule knows it.
    std::optional<QString> commandAnswer(const sim::Simulator &sim, const QString &id) const
    {
        const sim::Config &c = sim.config();
        if (id == QLatin1String("B44"))
            return c.firmware;
        if (id == QLatin1String("B42"))
            return sim::typeCodeOf(c.model);
        if (id == QLatin1String("B43"))
            return c.boardNumber;
        if (id.size() == 3 && id.startsWith(QLatin1String("B3")))
            return c.optionCards.mid(id.at(2).digitValue(), 1);
        if (c.commandData.contains(id))
            return c.commandData.value(id);
        return std::nullopt;
    }

    // A memory's count and entries as the page and the indicator compare alike: blanks, NULs and
    // middle dots as blanks, none at an entry's or a field's end.
    static QStringList plainEntries(const std::optional<QString> &memory, int digits)
    {
        QStringList list;
        if (!memory)
            return list;
        list << memory->left(digits);
        for (const QString &e : memoryEntries(*memory, digits))
            list << plainEntry(e);
        return list;
    }
    // A memory's answer with a record out of its form leaves the memory unknown on the page (the
    // line takes the answer; the page must not take the record).
    void checkOutOfForm(const QStringList &scope, const QString &step)
    {
        for (const QString &form : scope) {
            AreaPage *page = findPage(form);
            if (!page)
                continue;
            for (const ParamDefinition &p : page->definition().params) {
                if (!isTextMemory(p.addressId))
                    continue;
                const auto content = m_indicator.answeredOutOfForm(
                    QStringLiteral("<KL%1>").arg(m_addresses.value(p.addressId)));
                const QVariant value = page->values().value(p.column);
                if (!content || isNull(value) || !page->knows(p.column))
                    continue;
                const int digits = countDigitsOf(p.addressId);
                if (plainEntries(memoryOfImage(value), digits) == plainEntries(*content, digits))
                    violation(
                        QStringLiteral("out of form"),
                        QStringLiteral("%1: %2 column %3 (%4) knows %5, an answer with a record out of its "
                                       "form")
                            .arg(step, form)
                            .arg(p.column)
                            .arg(p.addressId, shown(*content)));
            }
        }
    }
    // A stored memory image with a record out of its form loads as a memory the page does not know.
    void checkOutOfFormLoaded(const SearchProgram &program, const QString &step)
    {
        AreaPage *page = findPage(m_plan.form);
        if (!page)
            return;
        for (auto it = program.outOfFormColumns.cbegin(); it != program.outOfFormColumns.cend(); ++it)
            if (page->knows(it.key()) && !isNull(page->values().value(it.key())))
                violation(QStringLiteral("out of form"),
                          QStringLiteral("%1: %2 column %3 knows %4 loaded from the image %5, which holds a "
                                         "record out of its form")
                              .arg(step, m_plan.form)
                              .arg(it.key())
                              .arg(shown(page->values().value(it.key())), shown(it.value())));
    }
    // A write costs the page no memory it knew: it keeps what it held, or holds what the indicator
    // holds now (its read-back); and it makes no memory known the page did not know but the
    // indicator's own.
    void checkMemoriesKept(const ProgramState &before, const std::map<QString, QString> &held,
                           const QStringList &scope, const sim::Simulator &sim, const Ledger &ledger,
                           const QString &step)
    {
        for (const QString &form : scope) {
            AreaPage *page = findPage(form);
            if (!page || !before.count(form))
                continue;
            const PageState &pre = before.at(form);
            for (const ParamDefinition &p : page->definition().params) {
                // A memory this model's read never asks for (Quintor's sealed copies) is the page's own.
                if (!isTextMemory(p.addressId) || !sim.parameterIds().contains(p.addressId) ||
                    notReadOnThisModel(page, p))
                    continue;
                const int c = p.column;
                const QVariant was = pre.values.value(c), now = page->values().value(c);
                const int digits = countDigitsOf(p.addressId);
                const auto entries = [digits](const std::optional<QString> &memory) {
                    return plainEntries(memory, digits);
                };
                const QStringList indicator = entries(sim.value(p.addressId));
                const QString where =
                    QStringLiteral("%1 %2, column %3 (%4)").arg(step, form).arg(c).arg(p.addressId);
                const bool knewIt = !isNull(was) && pre.known.value(c);
                // A read-back the indicator answered with what the page cannot take leaves it unknown.
                const bool readBackUnfit =
                    m_indicator.answeredInstead(QStringLiteral("<KL%1>").arg(m_addresses.value(p.addressId)))
                        .has_value();
                // An answer owed to no frame withdrew the read the page knew it from (it may have been
                // another frame's): before the memory's clear went out the page holds it as not read and
                // the indicator keeps its own; once the clear went out, the page keeps what it writes.
                const auto heldBefore = held.find(p.addressId);
                const bool withdrawnUncleared = page->unknownWhy(c) == Unknown::Withdrawn &&
                                                heldBefore != held.end() &&
                                                entries(heldBefore->second) == indicator;
                // A later answer withdrew the read (of an earlier step) the page knew the memory from: a
                // clear or an image the write sent on that read's word leaves the memory unknown.
                const bool knownFromAWithdrawnRead =
                    std::any_of(ledger.timeline.begin(), ledger.timeline.end(), [&](const Ledger::Event &e) {
                        return e.kind == Ledger::Event::Withdrawn && e.text == p.addressId &&
                               ledger.values.value(e.serial).addressId.isEmpty();
                    });
                // A later answer withdrew the write's read-back: the page cannot tell what the write
                // left in the indicator, and holds it as not read.
                const bool readBackWithdrawn =
                    page->unknownWhy(c) == Unknown::Withdrawn && ledger.lastReadWithdrawn(p.addressId);
                if (knewIt) {
                    if (isNull(now)) {
                        if (!readBackUnfit && !withdrawnUncleared && !knownFromAWithdrawnRead &&
                            !readBackWithdrawn)
                            violation(QStringLiteral("memory lost on the page"),
                                      where +
                                          QStringLiteral(" held %1 before the write and holds Null after it")
                                              .arg(shown(was)));
                    } else if (entries(memoryOfImage(now)) != entries(memoryOfImage(was)) &&
                               entries(memoryOfImage(now)) != indicator)
                        violation(QStringLiteral("memory lost on the page"),
                                  where +
                                      QStringLiteral(" held %1 before the write and holds %2 after it, the "
                                                     "indicator %3")
                                          .arg(shown(was), shown(now), shown(sim.value(p.addressId))));
                } else if (!isNull(now) && page->knows(c) && entries(memoryOfImage(now)) != indicator) {
                    violation(QStringLiteral("memory made known"),
                              where +
                                  QStringLiteral(" was not known before the write and knows %1 after it, the "
                                                 "indicator holds %2")
                                      .arg(shown(now), shown(sim.value(p.addressId))));
                }
            }
        }
    }

    // The calibration's points go out whole, or B20 does not activate them: before B20 every point was
    // declared (or none, the closed seal keeping them all back), none failed, and none of them (the read
    // it came from, its acknowledgement) was withdrawn since the write's first point.
    void checkCalibrationWhole(const Ledger &ledger, const QString &step)
    {
        static const QStringList points = {"24", "25", "26", "27", "28", "29", "30", "31", "32", "33"};
        const QString update = m_addresses.value(QStringLiteral("B20"));
        QSet<QString> declared;
        QStringList broken;
        for (const Ledger::Event &e : ledger.timeline) {
            QString point;
            switch (e.kind) {
            case Ledger::Event::FrameIn:
                if (!update.isEmpty() && e.text == update) {
                    if (!broken.isEmpty() || (!declared.isEmpty() && declared.size() != points.size()))
                        violation(QStringLiteral("calibration"),
                                  QStringLiteral("%1: B20 went out after %2 of the points were declared, "
                                                 "over %3")
                                      .arg(step)
                                      .arg(declared.size())
                                      .arg(broken.isEmpty() ? QStringLiteral("nothing else")
                                                            : broken.join(QStringLiteral(", "))));
                    declared.clear();
                    broken.clear();
                    continue;
                }
                for (const QString &id : points)
                    if (e.text.size() == 12 &&
                        e.text.startsWith(QStringLiteral("<KS") + m_addresses.value(id)))
                        declared.insert(id);
                continue;
            case Ledger::Event::Failed:
                point = e.text;
                if (points.contains(point) && !declared.isEmpty())
                    broken << QStringLiteral("a failure of %1").arg(point);
                continue;
            case Ledger::Event::Withdrawn:
                point = ledger.values.value(e.serial).addressId;
                if (points.contains(point) && !declared.isEmpty())
                    broken << QStringLiteral("a withdrawal of %1").arg(point);
                continue;
            default:
                continue;
            }
        }
    }

    // Every value taken from an answer and left standing is what the indicator held for that
    // parameter when it was taken.
    void checkTaken(const Ledger &ledger, const QString &step)
    {
        for (const Ledger::Value &v : ledger.values) {
            if (v.withdrawn || v.write || !v.indicators || pastJudging(v.addressId))
                continue;
            if (normalised(v.value) != normalised(*v.indicators))
                violation(QStringLiteral("value taken"),
                          QStringLiteral("%1: %2 taken as %3, the indicator's is %4")
                              .arg(step, shown(v.value), v.addressId, shown(*v.indicators)));
        }
    }

    // The pages the step touched against the undisturbed run's.
    void checkPages(Op op, const ProgramState &before, const ProgramState &reference, bool lost,
                    std::map<QString, QSet<int>> &leftovers, const Ledger &ledger, const QString &step)
    {
        const bool read = op == Op::Read || op == Op::ReadAll;
        const bool transfer = read || writes(op);
        const QSet<QString> frames = framesOf(ledger);
        const bool userStep = userOp(op);
        // The steps whose controls the user acted on (Auto. Abfrage is a transfer of its own).
        const bool actsOnControls = userStep && op != Op::AutoQuery;
        for (const auto &[form, ref] : reference) {
            AreaPage *page = findPage(form);
            if (!page || !before.count(form))
                continue;
            const PageState &pre = before.at(form);
            // A transfer that never began on the page (its identification failed, the line was lost
            // before it) leaves the page as it was.
            if (transfer && !ranOn(form, frames)) {
                for (const ParamDefinition &p : page->definition().params)
                    if (sameValue(page->values().value(p.column), pre.values.value(p.column)))
                        leftovers[form].insert(p.column);
                continue;
            }
            const PageState now = capturePage(page);
            const auto &params = page->definition().params;
            // The columns a value beyond knowing (or one whose answer a later act awaits) fills, whole
            // or as one of its parts (Quintor's data line is made of the data blocks' answers).
            QSet<int> filledBeyondKnowing;
            for (const TransferStep &s : page->readPlan())
                if (s.op == StepOp::Read && s.column >= 0 && pastJudging(s.addressId))
                    filledBeyondKnowing.insert(s.column);
            const bool besideBeyondKnowing =
                !filledBeyondKnowing.isEmpty() ||
                std::any_of(params.begin(), params.end(),
                            [&](const ParamDefinition &p) { return pastJudging(p.addressId); });
            for (const ParamDefinition &p : params) {
                const int c = p.column;
                if (m_userColumns.count(form) && m_userColumns.at(form).contains(c))
                    continue;
                // What no answer the program could see disproves (SearchAround.h), and what the page
                // derived from it (the digital outputs keep a value as the list's or as the Absolut
                // flag by the function): the values taken are still judged against the indicator.
                if (pastJudging(p.addressId) || filledBeyondKnowing.contains(c) ||
                    (besideBeyondKnowing && !isNull(now.values.value(c)) &&
                     !sameValue(now.values.value(c), ref.values.value(c))))
                    continue;
                // The clock page shows the PC's date and time until it reads the indicator's (again
                // once it has been built anew).
                if ((!read || m_pagesRebuilt) && form == QLatin1String("frmClock") &&
                    (p.addressId == QLatin1String("B48") || p.addressId == QLatin1String("B49")))
                    continue;
                const QVariant value = now.values.value(c), wanted = ref.values.value(c);
                // What a write reads back is what the indicator holds after this run's write, which
                // may differ from the undisturbed one's: the values taken are checked against the
                // indicator itself.
                if (writes(op) && !sameValue(value, pre.values.value(c)))
                    continue;
                const QString where = QStringLiteral("%1 %2, column %3 (%4 %5)")
                                          .arg(step, form)
                                          .arg(c)
                                          .arg(p.addressId, p.valueControl);
                // A text memory the page did not know stays unknown whatever the user does to the
                // page's controls (only a read, a load or the standard values make it known), and so
                // does a value made of several controls that the user set only in part: the rest of it
                // would be guesses. Nor does a value become known as the empty text by the user's
                // action on other controls (the user's own choice of an empty value, the standard print
                // ticket, is made on its controls): it would be written. Unknown is a Null, or a value
                // the page says it does not know; known is a value the page says it knows (what it
                // writes and saves). The undisturbed run is no measure here: after a load of the same
                // Nulls it clicked the same controls.
                const bool wasUnknown = isNull(pre.values.value(c)) || !pre.known.value(c);
                if (actsOnControls && wasUnknown && !isNull(value) && now.known.value(c) &&
                    (isTextMemory(p.addressId) || (value.toString().isEmpty() && !actedOnAny(page, p)) ||
                     (madeOfSeveralControls(page, p) && !actedOnEvery(page, p)))) {
                    violation(QStringLiteral("known by a click"),
                              where + QStringLiteral(" was not known and holds %1 after the user acted on %2")
                                          .arg(shown(value), m_actedNow.join(QStringLiteral(", "))));
                    continue;
                }
                // A memory's image with a content's blanks as blanks or as middle dots is the same memory
                // (the read keeps the blanks it got, an image the page built again has the dots).
                const bool sameMemory = isTextMemory(p.addressId) && !isNull(value) && !isNull(wanted) &&
                                        plainEntries(memoryOfImage(value), countDigitsOf(p.addressId)) ==
                                            plainEntries(memoryOfImage(wanted), countDigitsOf(p.addressId));
                if (sameValue(value, wanted) || sameMemory) {
                    leftovers[form].remove(c);
                    if (now.boxes.contains(c) && now.boxes.value(c) != ref.boxes.value(c) &&
                        !m_boxesNotTyped.contains(p.valueControl))
                        violation(QStringLiteral("box"),
                                  QStringLiteral("%1 shows \"%2\", its value %3 shows \"%4\"")
                                      .arg(where, now.boxes.value(c), shown(value), ref.boxes.value(c)));
                    continue;
                }
                // After a lost line the columns the step did not reach keep what they held.
                if (sameValue(value, pre.values.value(c)) && (lost || leftovers[form].contains(c))) {
                    leftovers[form].insert(c);
                    continue;
                }
                // The user's doing: a value the user's action left as it was (a click refused, a box
                // this run found disabled where the undisturbed run typed), a value the user set on
                // its own controls, or one the page's own rules set or changed with the user's choice
                // (the maxima a number of ranges fills, both outputs switched on). A text memory or a
                // value of several controls the page did not know is judged above.
                if (actsOnControls && !isNull(value) &&
                    (sameValue(value, pre.values.value(c)) || !m_actedNow.isEmpty())) {
                    leftovers[form].insert(c);
                    continue;
                }
                if (isNull(value)) {
                    leftovers[form].remove(c);
                    const bool becameNull = read || !isNull(pre.values.value(c));
                    // A column this model's read never asks for is the page's own making (Quintor's sealed
                    // copies, which its read of the blocks empties only where it found blocks).
                    if (becameNull && now.protocol.isEmpty() && !quietColumn(page, c) &&
                        !notReadOnThisModel(page, p))
                        violation(QStringLiteral("unmarked"),
                                  where + QStringLiteral(
                                              " is Null, the indicator's is %1, and the protocol is empty")
                                              .arg(shown(wanted)));
                    // A page built again from the working copy holds a Null as every load does: named
                    // by its block (the mark of a load is the load's, a memory's list not red).
                    else if (becameNull && now.red.contains(c) && !now.red.value(c) && !isNull(wanted) &&
                             !p.addressId.startsWith(QLatin1Char('B')) && !quietColumn(page, c) &&
                             !gatedForModel(page, c) && !m_pagesRebuilt)
                        violation(QStringLiteral("unmarked"),
                                  where + QStringLiteral(
                                              " is Null and its control is not red (the indicator's is %1)")
                                              .arg(shown(wanted)));
                    // The start character the indicator answered with no number stays in its box, red.
                    const bool startAnswered =
                        now.red.value(c) && m_failures.showsTheStartAnswered(p.addressId, now.boxes.value(c));
                    if (now.boxes.contains(c) && !now.boxes.value(c).isEmpty() &&
                        now.boxes.value(c) != ref.boxes.value(c) && !startAnswered)
                        violation(
                            QStringLiteral("box"),
                            where + QStringLiteral(" is Null, its box shows \"%1\"").arg(now.boxes.value(c)));
                    continue;
                }
                // The indicator's own answer, taken and standing, where the undisturbed run's page put
                // something else in its place (a wait time a printer type without one clears).
                if (read && takenAsShown(ledger, p, value)) {
                    leftovers[form].insert(c);
                    continue;
                }
                // A column the page kept from before (a lost line's) that the user typed into holds the
                // user's edit of what its boxes showed: the user's doing, still not the indicator's.
                if (op == Op::Type && leftovers[form].contains(c) && !m_typedNow.isEmpty() &&
                    (p.valueControl == m_typedNow ||
                     std::find(p.controls.begin(), p.controls.end(), m_typedNow) != p.controls.end()))
                    continue;
                // A column this model's read never asks for is the page's own making (an empty image
                // of sealed copies beside the blocks it shows): after a write that left the indicator
                // otherwise than the undisturbed one, it follows what the page shows, not the reference.
                if (writes(op) && notReadOnThisModel(page, p))
                    continue;
                // A write that stopped before its read-back (a refused or unproven step of its own,
                // named in its protocol) leaves the page's values as they were: the user's, to write.
                if (writes(op) && sameValue(value, pre.values.value(c)))
                    continue;
                // A memory judged by the rule of a write from a withdrawn read, unchanged since.
                if (m_failures.judgedMemories.count(form) && m_failures.judgedMemories.at(form).contains(c) &&
                    sameValue(value, pre.values.value(c)))
                    continue;
                violation(QStringLiteral("value"),
                          where + QStringLiteral(" holds %1, the indicator's is %2 (before the step %3)")
                                      .arg(shown(value), shown(wanted), shown(pre.values.value(c))));
            }
        }
    }
    // The controls of a column, by name: its binding's, or those its row names.
    static QStringList controlsOf(AreaPage *page, const ParamDefinition &p)
    {
        QStringList names;
        if (const ValueBinding *b = page->binding(p))
            for (QWidget *w : b->widgets())
                names << w->objectName();
        if (names.isEmpty()) {
            names << p.valueControl;
            for (const QString &c : p.controls)
                names << c;
        }
        names.removeAll(QString());
        return names;
    }
    // A value several controls make together (bits over check boxes, octets over text boxes, a data
    // line over a box and texts): no one of them holds it whole. Each of a group of option buttons
    // holds the whole value; and a column whose parts are parameters of their own (Quintor's data
    // line, written part by part) is no one value: a part the user gives is that parameter's whole
    // value, and the indicator's check judges what each part's write left.
    static bool madeOfSeveralControls(AreaPage *page, const ParamDefinition &p)
    {
        for (const TransferStep &step : page->writePlan())
            if (step.column == p.column && step.part >= 0 && step.forModel(state().gintIndicatorID))
                return false;
        const ValueBinding *b = page->binding(p);
        if (!b)
            return p.controls.size() > 1 && p.bind != Bind::Options;
        const QList<QWidget *> widgets = b->widgets();
        return widgets.size() > 1 && !std::all_of(widgets.begin(), widgets.end(), [](QWidget *w) {
                   return qobject_cast<QRadioButton *>(w) != nullptr;
               });
    }
    bool actedOnAny(AreaPage *page, const ParamDefinition &p) const
    {
        const QStringList controls = controlsOf(page, p);
        return std::any_of(controls.begin(), controls.end(),
                           [this](const QString &c) { return m_actedNow.contains(c); });
    }
    bool actedOnEvery(AreaPage *page, const ParamDefinition &p) const
    {
        const QStringList controls = controlsOf(page, p);
        return !controls.isEmpty() && std::all_of(controls.begin(), controls.end(), [this](const QString &c) {
            return m_actedNow.contains(c);
        });
    }

    // The column shows the value taken for its parameter in this step (and standing), in the page's
    // unit.
    static bool takenAsShown(const Ledger &ledger, const ParamDefinition &p, const QVariant &value)
    {
        const Ledger::Value *last = nullptr;
        for (const Ledger::Value &v : ledger.values)
            if (v.addressId == p.addressId && !v.write)
                last = &v;
        if (!last || last->withdrawn || !last->indicators ||
            normalised(last->value) != normalised(*last->indicators))
            return false;
        bool ok = false;
        const double number = normalised(last->value).toDouble(&ok);
        return sameValue(value, last->value) || (ok && sameValue(value, number / p.deviceFactor));
    }
    // The transfer sent frames of the page (its reads, or its parameters' declarations).
    bool ranOn(const QString &form, const QSet<QString> &frames) const
    {
        const QSet<QString> &own = m_readFrames.value(form);
        if (own.isEmpty())
            return true;
        for (const QString &frame : frames) {
            if (own.contains(frame))
                return true;
            if (frame.startsWith(QLatin1String("<KS")) && frame.size() == 12 &&
                own.contains(QStringLiteral("<KL") + frame.mid(3, 4) + QLatin1Char('>')))
                return true;
        }
        return false;
    }
    // A column that only a quiet step fills (the script of the interface page): its failure goes
    // to no protocol.
    static bool notReadOnThisModel(AreaPage *page, const ParamDefinition &p)
    {
        for (const TransferStep &step : page->readPlan())
            if (step.column == p.column || step.addressId == p.addressId)
                return !step.models.empty() && std::find(step.models.begin(), step.models.end(),
                                                         state().gintIndicatorID) == step.models.end();
        return false;
    }
    // A column only other models' (or firmwares') reads fill holds no value of this indicator's: Null
    // there is no failure (Quintor's sealed copies), nor the page's fact of the model in place of a
    // stored Null (Quintor's alibi memory always overwrites).
    static bool gatedForModel(AreaPage *page, int column)
    {
        bool read = false, readHere = false;
        for (const TransferStep &step : page->readPlan()) {
            const ParamDefinition *p =
                step.column < 0 ? page->definition().paramForAddress(step.addressId) : nullptr;
            if (step.column == column || (p && p->column == column)) {
                read = true;
                readHere =
                    readHere || (step.forModel(state().gintIndicatorID) && (!step.when || step.when(*page)));
            }
        }
        return read && !readHere;
    }
    static bool quietColumn(AreaPage *page, int column)
    {
        for (const TransferStep &step : page->readPlan())
            if (step.column == column && step.quiet)
                return true;
        return false;
    }

    // Every parameter holds what was written, what it held, or what the program named in a failure.
    void checkIndicator(const Ledger &ledger, const std::map<QString, QString> &held,
                        const std::map<QString, QString> &reference, const ProgramState &before,
                        const sim::Simulator &sim, const QStringList &messages, const QString &step,
                        bool lost)
    {
        QString named = messages.join(QLatin1Char('\n'));
        for (AreaPage *page : openPages())
            named += page->protocolText();
        const bool framePieceAnnounced = named.contains(QStringLiteral("Teil eines Telegramms")) ||
                                         named.contains(QStringLiteral("piece of a frame"));
        for (const QString &id : sim.parameterIds()) {
            if (isMemoryCommand(id))
                continue;
            const QString now = normalised(sim.value(id));
            const QString was = normalised(held.count(id) ? held.at(id) : QString());
            const QString ref = normalised(reference.count(id) ? reference.at(id) : QString());
            QStringList acknowledged;
            QStringList sent = valuesSentFor(ledger, id);
            for (const Ledger::Value &v : ledger.values)
                if (v.write && v.addressId == id) {
                    sent << normalised(v.value);
                    if (!v.withdrawn)
                        acknowledged << normalised(v.value);
                }
            const QString where =
                QStringLiteral("%1: parameter %2 holds %3 (held %4, the undisturbed run wrote %5)")
                    .arg(step, id, shown(now), shown(was), shown(ref));
            if (isTextMemory(id)) {
                checkMemory(id, now, was, ref, memoryOnPages(id, before), ledger, where, lost);
                continue;
            }
            if (!acknowledged.isEmpty() && !ledger.failed.contains(id)) {
                if (now != acknowledged.last())
                    violation(
                        QStringLiteral("indicator"),
                        where +
                            QStringLiteral(", though %1 was acknowledged").arg(shown(acknowledged.last())));
                continue;
            }
            if (now == was || now == ref || sent.contains(now))
                continue;
            if (ledger.framePieceNamed(id) || (framePieceAnnounced && ledger.failed.contains(id)))
                continue;
            violation(
                looksLikeFramePiece(now) ? QStringLiteral("frame piece") : QStringLiteral("indicator"),
                where +
                    (ledger.failed.contains(id)
                         ? QStringLiteral(", named only as failed (status %1)").arg(ledger.failed.value(id))
                         : QStringLiteral(", not named")));
        }
    }

    // The values that went out behind the parameter's declarations (a write that failed after its
    // value went may have left it in the indicator).
    QStringList valuesSentFor(const Ledger &ledger, const QString &id) const
    {
        QStringList sent;
        const QString head = QStringLiteral("<KS") + m_addresses.value(id);
        for (size_t i = 0; i + 1 < ledger.timeline.size(); ++i) {
            const Ledger::Event &e = ledger.timeline[i];
            if (e.kind != Ledger::Event::FrameIn || e.text.size() != 12 || !e.text.startsWith(head))
                continue;
            // An empty value goes with its declaration: the initialisation.
            if (e.text.mid(7, 4).toInt() == 0) {
                sent << QString();
                continue;
            }
            for (size_t j = i + 1; j < ledger.timeline.size(); ++j)
                if (ledger.timeline[j].kind == Ledger::Event::FrameIn) {
                    const QString value = ledger.timeline[j].text;
                    if (value.size() == e.text.mid(7, 4).toInt() && !looksLikeFramePiece(value))
                        sent << normalised(value);
                    break;
                }
        }
        return sent;
    }

    // A text memory: as it was, as written, or part of what was written when named; never old
    // entries beside new ones, never a frame.
    void checkMemory(const QString &id, const QString &now, const QString &was, const QString &ref,
                     const std::optional<QString> &onPage, const Ledger &ledger, const QString &where,
                     bool lost)
    {
        if (now == was || now == ref || (onPage && now == *onPage))
            return;
        const int digits = countDigitsOf(id);
        const QStringList entries = memoryEntries(now, digits);
        // The page pads a block's name with blanks and shows its content's blanks as middle dots; the
        // indicator pads with NULs, and a variable's empty fixed-width field goes out as NULs. One entry
        // either way, whatever its length field says.
        const auto plain = plainEntry;
        auto plainEntries = [&](const QString &image) {
            QStringList list = memoryEntries(image, digits);
            for (QString &e : list)
                e = plain(e);
            return list;
        };
        // What the page held, written whole.
        if (onPage && now.left(digits) == onPage->left(digits) && plainEntries(now) == plainEntries(*onPage))
            return;
        QStringList allowed = memoryEntries(ref, digits);
        if (onPage)
            allowed << memoryEntries(*onPage, digits);
        // A command block whose delete the indicator refused, or that a lost line kept from being
        // deleted, stays beside the page's blocks; the refused delete is named in the protocol, the lost
        // line by its message (the values not yet transferred are unchanged).
        const bool deleteRefused =
            id == QLatin1String("48") && (ledger.failed.contains(QStringLiteral("49")) || lost);
        if (deleteRefused)
            allowed << memoryEntries(was, digits);
        // A command block's name as the page and the indicator both mean it (the page pads it with
        // blanks, the indicator with NULs).
        auto blockName = [](const QString &entry) {
            return entry.mid(5, 6).replace(QChar(0), QLatin1Char(' ')).trimmed();
        };
        // Under a closed seal the indicator keeps its sealed command blocks beside the page's: the
        // write left what the page held, and nothing else. A block's seal flag is the indicator's, not
        // the page's: the write sends a name and a content, through the sealed address where the
        // indicator holds the block sealed (it stays sealed) and through the plain one otherwise, where
        // the indicator keeps it unsealed (a block the page read as sealed that the indicator no
        // longer held goes in unsealed).
        if (id == QLatin1String("48") && state().gblnSealClosed && onPage) {
            const QStringList pageEntries = memoryEntries(*onPage, digits);
            const QStringList wasEntries = memoryEntries(was, digits);
            QStringList expected;
            for (const QString &p : pageEntries) {
                const auto sealedBefore =
                    std::find_if(wasEntries.begin(), wasEntries.end(), [&](const QString &e) {
                        return e.mid(4, 1) != QLatin1String("0") && blockName(e) == blockName(p);
                    });
                const QString asWritten =
                    p.left(4) +
                    (sealedBefore != wasEntries.end() ? sealedBefore->mid(4, 1) : QStringLiteral("0")) +
                    p.mid(5);
                allowed << asWritten;
                expected << plain(asWritten);
            }
            for (const QString &e : wasEntries)
                if (e.mid(4, 1) != QLatin1String("0") &&
                    std::none_of(pageEntries.begin(), pageEntries.end(),
                                 [&](const QString &p) { return blockName(p) == blockName(e); }))
                    expected << plain(e);
            QStringList held = plainEntries(now);
            held.sort();
            expected.sort();
            if (held == expected)
                return;
        }
        // Under a closed seal no write deletes a sealed block: one the page does not hold stays as it
        // was, and one whose change through the sealed address the indicator refused or left
        // unconfirmed (named by its own block) stays as it was as well, beside whatever a failed
        // entry of the unsealed ones left (a flag that is no number counts as sealed, as the page
        // counts it).
        if (id == QLatin1String("48") && state().gblnSealClosed) {
            const QStringList pageEntries = onPage ? memoryEntries(*onPage, digits) : QStringList();
            const bool sealedChangeFailed = ledger.failed.contains(QStringLiteral("48_S"));
            for (const QString &e : memoryEntries(was, digits)) {
                if (e.mid(4, 1) == QLatin1String("0"))
                    continue;
                const bool onThePage =
                    std::any_of(pageEntries.begin(), pageEntries.end(),
                                [&](const QString &p) { return blockName(p) == blockName(e); });
                if (!onThePage || sealedChangeFailed)
                    allowed << e;
            }
        }
        for (QString &e : allowed)
            e = plain(e);
        // A piece of a frame the program named as such (in the memory's block and its one message)
        // is the named part; the other entries are judged as ever.
        const bool pieceNamed = ledger.framePieceNamed(id);
        bool within = !entries.isEmpty() || now.left(digits).toInt() == 0;
        for (const QString &e : entries)
            within = within && (allowed.removeOne(plain(e)) || (pieceNamed && looksLikeFramePiece(e.mid(4))));
        const bool named = ledger.failed.contains(id) || ledger.failed.contains(clearOf(id)) || pieceNamed ||
                           deleteRefused ||
                           (id == QLatin1String("48") && ledger.failed.contains(QStringLiteral("48_S")));
        if (within && named)
            return;
        violation(
            QStringLiteral("memory"),
            where +
                (within ? QStringLiteral(", part of what was written, not named")
                        : QStringLiteral(", entries that are neither the old nor the new ones")) +
                (onPage ? QStringLiteral(" (the page held %1)").arg(printableFrame(*onPage)) : QString()));
    }

    // The memory as the page that writes it held it before the step (what it writes, known from a
    // read, a load or the user's edits).
    static std::optional<QString> memoryOnPages(const QString &id, const ProgramState &before)
    {
        for (const auto &[form, state] : before)
            if (AreaPage *page = findPage(form))
                for (const ParamDefinition &p : page->definition().params)
                    if (p.addressId == id)
                        return memoryOfImage(state.values.value(p.column));
        return std::nullopt;
    }

    // The pages hold what the stored configuration holds, column by column: a stored Null as a value
    // the page does not know (never the empty text, never a control's default); a stored value as it
    // is, or Null where the load's check refused it (named in the protocol).
    void checkLoaded(const std::map<QString, ValueArray> &rows, const QString &what)
    {
        for (const auto &[form, row] : rows) {
            AreaPage *page = findPage(form);
            if (!page)
                continue;
            const QString protocol = page->protocolText();
            for (const ParamDefinition &p : page->definition().params) {
                // The clock page shows the PC's date and time until it reads the indicator's.
                if (form == QLatin1String("frmClock") &&
                    (p.addressId == QLatin1String("B48") || p.addressId == QLatin1String("B49")))
                    continue;
                const QVariant stored = row.value(p.column), value = page->values().value(p.column);
                if (sameValue(value, stored) || (isNull(value) && !protocol.isEmpty()) ||
                    (isNull(stored) && gatedForModel(page, p.column)))
                    continue;
                violation(QStringLiteral("loaded"),
                          QStringLiteral("%1: %2 column %3 (%4) holds %5, the stored configuration %6")
                              .arg(what, form)
                              .arg(p.column)
                              .arg(p.addressId, shown(value), shown(stored)));
            }
        }
    }

    // A stored configuration (a save, the working copy) holds what an undisturbed run stores, wherever
    // the pages hold what they hold there, and Null wherever a page does not know a value, or (a saved
    // configuration, `konfigId`) the value marked as not proven where a later answer took it from the
    // page after the save.
    void checkStored(const std::map<QString, ValueArray> &rows,
                     const std::map<QString, ValueArray> &reference, const ProgramState &referencePages,
                     const QString &what, const QString &konfigId = {})
    {
        for (const auto &[form, wanted] : reference) {
            AreaPage *page = findPage(form);
            if (!page)
                continue;
            if (!rows.count(form)) {
                violation(QStringLiteral("stored"), what + QStringLiteral(" has no row of ") + form);
                continue;
            }
            const ValueArray &row = rows.at(form);
            const auto refPage = referencePages.find(form);
            const QString table = page->definition().areaTable;
            const QStringList marks =
                konfigId.isEmpty() ? QStringList() : unprovenColumns(state().gconDB, konfigId, table);
            const std::vector<db::ColumnInfo> columns =
                marks.isEmpty() ? std::vector<db::ColumnInfo>() : state().gconDB.columns(table);
            const auto marked = [&](int column) {
                return column >= 0 && size_t(column) < columns.size() && marks.contains(columns[column].name);
            };
            for (const ParamDefinition &p : page->definition().params) {
                const QVariant value = page->values().value(p.column);
                if (isNull(value) && !isNull(row.value(p.column)) && !marked(p.column)) {
                    violation(QStringLiteral("stored"),
                              QStringLiteral("%1: %2 column %3 (%4) holds %5 where the page does not know it")
                                  .arg(what, form)
                                  .arg(p.column)
                                  .arg(p.addressId, shown(row.value(p.column))));
                    continue;
                }
                if (refPage == referencePages.end() ||
                    !sameValue(value, refPage->second.values.value(p.column)))
                    continue;
                if (!sameValue(row.value(p.column), wanted.value(p.column)))
                    violation(QStringLiteral("stored"),
                              QStringLiteral(
                                  "%1: %2 column %3 (%4) holds %5 where the page holds %6, an undisturbed "
                                  "run stores %7")
                                  .arg(what, form)
                                  .arg(p.column)
                                  .arg(p.addressId, shown(row.value(p.column)), shown(value),
                                       shown(wanted.value(p.column))));
            }
        }
    }

    Plan m_plan;
    Line m_line;
    LineScale m_scale;
    Indicator &m_indicator;
    bool m_holdToEnding;
    bool m_heldBackMet = false;
    // The user's action around a held-back answer, and the parameters whose values it left beyond
    // any answer the program could see.
    ActionAround m_around;
    // The draw of every holder's way, and the columns its user's action set in the step (judged by
    // nothing here: the undisturbed run over TCP could not act alike).
    HolderAct m_holders;
    std::map<QString, QSet<int>> m_userColumns;
    QSet<QString> m_beyondKnowing;
    // The draw of failures' way (the undisturbed run's acts alike), the parameters whose values still
    // wait for the way's held-back answer, and what the indicator held before the first step.
    FailureAct m_failures;
    FailureAct m_failuresReference;
    QSet<QString> m_awaited;
    std::map<QString, QString> m_heldAtFirstStep;
    // Judged by nothing here: beyond any answer the program could see, or waiting for the answer.
    bool pastJudging(const QString &id) const
    {
        return m_beyondKnowing.contains(id) || m_awaited.contains(id);
    }
    bool m_pagesRebuilt = false; // the step's action built the pages again from the working copy
    QStringList m_forms;
    std::vector<StepRecord> m_reference;
    QHash<QString, QSet<QString>> m_readFrames; // by page
    QHash<QString, QString> m_addresses;        // parameter -> address
    ProgramState m_referenceEnd;
    std::map<QString, ValueArray> m_referenceWorkingCopy;
    ScheduleOutcome m_outcome;
    // The boxes the undisturbed run typed into and this one could not: each shows its value as the
    // page shows it, the undisturbed run's as typed ("02" and "2" of one data line).
    QSet<QString> m_boxesNotTyped;
    // The box the step being judged typed into (empty: none, or no typing step).
    QString m_typedNow;
    // The controls the step being judged acted on (typed into, clicked), by name.
    QStringList m_actedNow;
};

} // namespace sv::test
