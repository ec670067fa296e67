// The user's action around an answer the indicator held back past its transfer's proof (SearchPlan's
// Around): one of the page's last reads answers twice, the next read's own answer is held back for one
// to three time-outs, and the user saves, exports, ends and starts again, switches the language or
// the model and back, or disconnects and connects, as soon as the read has ended or once the answer
// has come. The program looks at the line before it takes values out of the pages and watches it
// between transfers: when the answer comes, what it disproves leaves the pages, the working copy
// (Null) and every configuration saved since (marked as not proven and named in a message), the
// transfer file an export wrote included.
//
// What no answer can show stays out of it: an answer that comes after the action has closed the line
// reaches no program, and the value the copy gave is judged by nothing, nor what the page derives from
// it (an answer that comes into the closing commands is the draw of those commands'). The user acts
// after the answer once it has reached the program, not while it is on its way.
#pragma once

#include "core/ConfigDatabase.h"
#include "core/ValueTrail.h"
#include "tests/search/SearchChecks.h"
#include "tests/search/SearchProgram.h"
#include "tools/simulator/FrameLog.h"

#include <functional>
#include <optional>
#include <random>

namespace sv::test {

// When input reached the program's line: an answer that left the indicator has come once the
// line signalled input after it left (a transfer that takes it itself meets it there, and the
// wait then ends at its bound).
class ArrivalWatch {
public:
    ArrivalWatch()
    {
        if (link::Link *line = link::activeLink())
            m_connection =
                QObject::connect(line, &link::Link::dataArrived, [this] { m_lastUs = sim::monotonicUs(); });
    }
    ~ArrivalWatch() { QObject::disconnect(m_connection); }
    ArrivalWatch(const ArrivalWatch &) = delete;
    ArrivalWatch &operator=(const ArrivalWatch &) = delete;
    void waitFor(qint64 leftUs)
    {
        (void)QTest::qWaitFor([&] { return m_lastUs >= leftUs || !state().gblnOnline; }, 2000);
    }
    bool cameAfter(qint64 leftUs) const { return m_lastUs >= leftUs; }

private:
    QMetaObject::Connection m_connection;
    qint64 m_lastUs = 0;
};

// The number the simulator gave the held-back answer's frame (0: it has not come).
inline int heldBackFrameNumber(const sim::Simulator &sim, const Indicator::HeldBack &held)
{
    int seen = 0;
    for (const sim::LogEvent &e : sim.events())
        if (e.kind == sim::LogEvent::In && e.text == held.frame && ++seen == held.ordinal)
            return e.frame;
    return 0;
}

// Whether the held-back answer has gone: when it left the indicator (monotonic µs), or 0 when the
// line it was owed on went first; none while it is still held.
inline std::optional<qint64> heldBackGone(const sim::Simulator &sim, const Indicator::HeldBack &held)
{
    const int number = heldBackFrameNumber(sim, held);
    if (number == 0)
        return std::nullopt;
    for (const sim::LogEvent &e : sim.events()) {
        // The line went with the answer still owed: it never leaves.
        if (e.kind == sim::LogEvent::Out && e.frame >= number && e.text == QLatin1String("{drop}"))
            return 0;
        if (e.kind == sim::LogEvent::Out && e.frame == number && e.meantMs >= held.ms)
            return e.atUs;
    }
    return std::nullopt;
}

// When the held-back answer left the indicator, if it has (monotonic µs).
inline std::optional<qint64> heldBackLeftNow(const sim::Simulator &sim, const Indicator::HeldBack &held)
{
    const auto gone = heldBackGone(sim, held);
    return gone && *gone > 0 ? gone : std::nullopt;
}

// When the held-back answer left the indicator (monotonic µs); none when it did not within its
// bound (the line it was owed on went first).
inline std::optional<qint64> heldBackLeft(SearchProgram &program, const Indicator::HeldBack &held)
{
    const sim::Simulator &sim = *program.sim;
    if (heldBackFrameNumber(sim, held) == 0)
        return std::nullopt;
    std::optional<qint64> gone;
    (void)QTest::qWaitFor([&] { return (gone = heldBackGone(sim, held)).has_value(); }, 3 * held.ms + 3000);
    return gone && *gone > 0 ? gone : std::nullopt;
}

class ActionAround {
public:
    using Violation = std::function<void(const QString &kind, const QString &text)>;

    // The read whose answer comes twice (the next read's own held back behind the copy): one of the
    // page's reads for this model, the last ones more often, so that the held-back answer comes after
    // the read's proof. Never `besides` (a fault the schedule aims at a read already). notTheLast:
    // never the page's last read either, whose next frame is the transfer's proof (no answer is held
    // back there).
    static QString frameToCopy(AreaPage *page, quint64 draw, const QString &besides, bool notTheLast = false)
    {
        QStringList frames;
        if (page)
            for (const TransferStep &step : page->readPlan()) {
                if (step.addressId.isEmpty() || step.op != StepOp::Read ||
                    !step.forModel(state().gintIndicatorID))
                    continue;
                const QString frame = QStringLiteral("<KL%1>").arg(addressOf(step.addressId));
                if (frame != besides && !frames.contains(frame) && !isIdentificationFrame(frame))
                    frames << frame;
            }
        if (notTheLast && frames.size() > 1)
            frames.removeLast();
        if (frames.isEmpty())
            return {};
        std::mt19937_64 rng(draw);
        const auto n = quint64(frames.size());
        return frames.at(qsizetype(n - 1 - std::min(rng() % n, rng() % n)));
    }

    // The undisturbed run acts at once; a way that closed the line connects again.
    static void actUndisturbed(SearchProgram &program, Around way)
    {
        program.actAround(way);
        if (closesLine(way))
            program.connect();
    }

    // Right after the step's transfer: the action before the answer or after it, and a connect again
    // when it closed the line. `held`: the answer held back in the step (none: nothing was). Returns
    // the parameters whose values no answer the program could see disproves (the answer came after
    // the action had closed the line).
    QSet<QString> act(SearchProgram &program, const AroundHeldBack &plan,
                      const std::optional<Indicator::HeldBack> &held, const Ledger &ledger,
                      const QStringList &forms)
    {
        m_plan = plan;
        begin(ledger, forms);
        QSet<QString> beyondKnowing;
        // The value the copy gave stands where nothing the program could see disproves it.
        const auto copiesStandUnseen = [&] {
            for (const Ledger::Value &v : ledger.values)
                if (!v.write && !v.withdrawn && v.indicators &&
                    normalised(v.value) != normalised(*v.indicators))
                    beyondKnowing.insert(v.addressId);
        };
        program.setQuiet(true);
        ArrivalWatch arrivals;
        if (!held) {
            told = QStringLiteral("nothing held back");
            program.actAround(plan.way);
        } else if (plan.beforeTheAnswer) {
            const qint64 began = sim::monotonicUs();
            program.actAround(plan.way);
            const std::optional<qint64> left = heldBackLeft(program, *held);
            // What the program makes of the answer is judged once it has come (offline, it never does).
            if (left)
                arrivals.waitFor(*left);
            settle(program);
            if (!left) {
                told = QStringLiteral("the answer never came (its line went)");
                copiesStandUnseen();
            } else if (*left < began) {
                told = QStringLiteral("the answer came before the action");
            } else if (closesLine(plan.way)) {
                told = QStringLiteral("the answer came after the action had begun to close the line");
                copiesStandUnseen();
            } else {
                told = QStringLiteral("the answer came after the action had begun");
            }
        } else {
            const std::optional<qint64> left = heldBackLeft(program, *held);
            // The user acts once the answer has come to the program, not while it is on its way.
            if (left)
                arrivals.waitFor(*left);
            settle(program);
            told = left ? QStringLiteral("the answer came before the action")
                        : QStringLiteral("the answer never came (its line went)");
            // The line went before the answer could leave the indicator: the copy stood in for it unseen.
            if (!left)
                copiesStandUnseen();
            program.actAround(plan.way);
        }
        if (closesLine(plan.way))
            program.connect();
        program.setQuiet(false);
        m_beyondKnowing = beyondKnowing;
        return beyondKnowing;
    }

    // After the step's checks: every store the action wrote (the saved configuration and its copy in
    // the transfer file, or the working copy) holds, of each value a withdrawal took from the pages
    // after the action began, Null, or (a saved configuration) the value marked as not proven and
    // named in a message, or what the page still stands by.
    void judge(SearchProgram &program, const Ledger &ledger, const QStringList &forms,
               const Violation &violation) const
    {
        Stores stores;
        stores.saved = m_plan.way == Around::Save || m_plan.way == Around::Export;
        stores.exported = m_plan.way == Around::Export;
        stores.workingCopy =
            m_plan.way == Around::Restart || m_plan.way == Around::Language || m_plan.way == Around::Model;
        judgeStores(program, ledger, forms, violation, QLatin1String(aroundName(m_plan.way)), stores);
    }

    // Where the judgement looks from here on: what the pages hold, the ledger's place, the
    // configurations saved so far.
    void begin(const Ledger &ledger, const QStringList &forms, const QSet<QString> &beyondKnowing = {})
    {
        m_before = captureProgram(forms);
        m_workingCopyBefore.clear();
        for (const QString &form : forms)
            if (AreaPage *page = findPage(form); page && !page->definition().areaTable.isEmpty())
                if (auto row = storedRow(page->definition().areaTable, RowWorkingCopy,
                                         SqlDateFormat(RowSpecialDate())))
                    m_workingCopyBefore[form] = *row;
        m_mark = ledger.timeline.size();
        m_konfigsBefore = savedKonfigIds();
        m_beyondKnowing = beyondKnowing;
    }
    void setBeyondKnowing(const QSet<QString> &beyondKnowing) { m_beyondKnowing = beyondKnowing; }
    // The stores an action wrote: the configurations saved since begin(), their copies in the
    // transfer file, the working copy.
    struct Stores {
        bool required = true; // a save was sure to store a configuration
        bool saved = false;
        bool exported = false;
        bool workingCopy = false;
        // The way's save of the working copy could not be written: another program held the
        // database locked over it.
        bool workingCopyUnwritten = false;
        // The replica the save wrote too (its path; empty: none).
        QString replica;
    };
    // Every store of those holds, of each value a withdrawal took from the pages since begin(), Null,
    // or (a saved configuration and its copy) the value marked as not proven and named in a message,
    // or what the page still stands by.
    void judgeStores(SearchProgram &program, const Ledger &ledger, const QStringList &forms,
                     const Violation &violation, const QString &wayName, const Stores &stores) const
    {
        QSet<QString> withdrawn;
        for (size_t k = m_mark; k < ledger.timeline.size(); ++k)
            if (ledger.timeline[k].kind == Ledger::Event::Withdrawn)
                withdrawn.insert(ledger.timeline[k].text);
        const ProgramState after = captureProgram(forms);
        const QString said = program.messages.messages.join(QLatin1Char('\n'));
        auto judgeStore = [&](db::Database &db, const QString &konfigId, bool workingCopy,
                              const QString &what) {
            for (const QString &form : forms) {
                AreaPage *page = findPage(form);
                if (!page || page->definition().areaTable.isEmpty() || !m_before.count(form) ||
                    !after.count(form))
                    continue;
                const QString table = page->definition().areaTable;
                auto st = db.prepare(QStringLiteral("SELECT * FROM %1 WHERE Konfig_ID = ?").arg(table));
                st.bindAll(konfigId);
                if (!st.next())
                    continue;
                const QStringList marks = workingCopy ? QStringList() : unprovenColumns(db, konfigId, table);
                for (const ParamDefinition &p : page->definition().params) {
                    const int c = p.column;
                    if (c < 0 || c >= st.columnCount() || !withdrawn.contains(p.addressId) ||
                        m_beyondKnowing.contains(p.addressId))
                        continue;
                    const QVariant stored = st.value(c), then = m_before.at(form).values.value(c);
                    const PageState &now = after.at(form);
                    if (isNull(stored) || isNull(then) || !sameValue(stored, then) ||
                        (!isNull(now.values.value(c)) && now.known.value(c)))
                        continue;
                    if (marks.contains(st.columnName(c)))
                        continue;
                    // A working copy the way could not write holds what it held before: no value of
                    // the held-back read was in it then (a read writes no working copy), and one the
                    // page took that happens to be alike (a small alphabet of values) is not the page's.
                    if (workingCopy && stores.workingCopyUnwritten && m_workingCopyBefore.count(form) &&
                        sameValue(stored, m_workingCopyBefore.at(form).value(c)))
                        continue;
                    violation(QStringLiteral("kept"),
                              QStringLiteral("%1 (%2): %3 column %4 (%5) keeps %6, which a later answer took "
                                             "from the page, %7")
                                  .arg(what, wayName, form)
                                  .arg(c)
                                  .arg(p.addressId, shown(stored),
                                       workingCopy ? QStringLiteral("instead of Null")
                                                   : QStringLiteral("unmarked")));
                }
            }
            if (workingCopy || !db.hasTable(UnprovenTable))
                return;
            auto marked =
                db.prepare(QStringLiteral("SELECT Tabelle, Spalte, Parameter FROM %1 WHERE Konfig_ID = ?")
                               .arg(UnprovenTable));
            marked.bindAll(konfigId);
            while (marked.next())
                if (!said.contains(marked.value(2).toString()))
                    violation(
                        QStringLiteral("unnamed"),
                        QStringLiteral("%1 (%2): %3.%4 (%5) is marked as not proven, and no message names "
                                       "it")
                            .arg(what, wayName, marked.value(0).toString(), marked.value(1).toString(),
                                 marked.value(2).toString()));
        };
        db::Database &db = state().gconDB;
        if (stores.saved) {
            QStringList saved = savedKonfigIds();
            for (const QString &k : m_konfigsBefore)
                saved.removeAll(k);
            if (saved.isEmpty() && stores.required)
                violation(QStringLiteral("stored"),
                          QStringLiteral("the save around the held-back answer stored "
                                         "nothing"));
            for (const QString &konfigId : saved)
                judgeStore(db, konfigId, false, QStringLiteral("the configuration saved"));
            if (stores.exported) {
                try {
                    db::Database file = db::Database::open(program.exportPath());
                    for (const QString &konfigId : saved) {
                        if (file.scalar(QStringLiteral(
                                            "SELECT COUNT(*) FROM tblKonfigurationen WHERE Konfig_ID = ?"),
                                        konfigId)
                                .toInt() == 0)
                            violation(QStringLiteral("export"),
                                      QStringLiteral("the transfer file holds no copy of %1").arg(konfigId));
                        judgeStore(file, konfigId, false, QStringLiteral("the transfer file's copy"));
                    }
                } catch (const db::DbError &e) {
                    violation(QStringLiteral("export"),
                              QStringLiteral("the transfer file cannot be read: %1").arg(e.message()));
                }
            }
        }
        if (stores.saved && !stores.replica.isEmpty()) {
            QStringList saved = savedKonfigIds();
            for (const QString &k : m_konfigsBefore)
                saved.removeAll(k);
            try {
                db::Database replica = db::Database::open(stores.replica);
                for (const QString &konfigId : saved)
                    judgeStore(replica, konfigId, false, QStringLiteral("the replica's copy"));
            } catch (const db::DbError &e) {
                violation(QStringLiteral("replica"),
                          QStringLiteral("the replica cannot be read: %1").arg(e.message()));
            }
        }
        if (stores.workingCopy) {
            const QString konfigId =
                db.scalar(QStringLiteral("SELECT Konfig_ID FROM tblKonfigurationen WHERE Fabrik_Nr = ? AND "
                                         "Indicator_ID = ?"),
                          RowWorkingCopy, state().gintIndicatorID)
                    .toString();
            judgeStore(db, konfigId, true, QStringLiteral("the working copy"));
        }
    }

    // How the action met the answer, for the report.
    QString told;

private:
    static QString normalised(QString value) { return value.replace(QLatin1Char(','), QLatin1Char('.')); }
    static QString addressOf(const QString &addressId)
    {
        return state()
            .gconDB
            .scalar(QStringLiteral("SELECT Adresse FROM tblAdressen WHERE ID = ? AND IndicatorID = ?"),
                    addressId, state().gintIndicatorID)
            .toString();
    }
    static bool isIdentificationFrame(const QString &frame)
    {
        return frame == QLatin1String("<KL0002>") || frame == QLatin1String("<KL0114>") ||
               frame == QLatin1String("<KL0178>");
    }

public:
    // The configurations of the model saved so far (not the working copy, not the defaults).
    static QStringList savedKonfigIds()
    {
        QStringList ids;
        auto st =
            state().gconDB.prepare(QStringLiteral("SELECT Konfig_ID FROM tblKonfigurationen WHERE "
                                                  "Indicator_ID = ? AND Fabrik_Nr NOT IN (?, 'Default')"));
        st.bindAll(state().gintIndicatorID, RowWorkingCopy);
        while (st.next())
            ids << st.value(0).toString();
        return ids;
    }

private:
    static void settle(SearchProgram &program)
    {
        program.settle();
        program.settle();
    }
    AroundHeldBack m_plan;
    ProgramState m_before;
    std::map<QString, ValueArray> m_workingCopyBefore; // by form, when begin() looked
    size_t m_mark = 0;
    QStringList m_konfigsBefore;
    QSet<QString> m_beyondKnowing;
};

} // namespace sv::test
