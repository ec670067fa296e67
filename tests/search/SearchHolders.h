// The user's actions of the draw of every holder (SearchPlan's Holder) around an answer the indicator
// held back behind a copy, each of which makes a holder the withdrawal has to reach: the page loaded
// from a configuration saved before the answer came (the page's OPEN or the main toolbar's load), a
// store another program holds locked while the answer comes and over the End, save or load after it,
// the closing waits of End, a disconnect or a model switch (the answer inside B50's wait, or past
// every wait: then over TCP it is lost with the connection, over the serial line it waits for the
// next connect), the calibration page's AD capture with the answer inside its stream (serial line
// only), a save dialog open across the answer (the toolbar's, and read-all's automatic one with the
// board's answer held back behind the type's).
//
// Both runs of a schedule act alike; the undisturbed one has no answer to wait for. What the
// program could not see stays out of the judgement: an answer past every wait over TCP. One a start
// again finds waiting on the serial line takes back what End kept of the last transfers' reach, and
// the connect names it.
#pragma once

#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/link/SerialLink.h"
#include "core/link/TcpLink.h"
#include "tests/search/LockHolder.h"
#include "tests/search/SearchAround.h"

#include <memory>

namespace sv::test {

// Runs what closes the line (End, a disconnect, a switch) and returns when the program closed its
// device (monotonic µs): an answer that left after it waits on the serial line for the next connect.
inline qint64 closeNotingTheDevice(const std::function<void()> &close)
{
    qint64 closedAtUs = 0;
    QIODevice *device = nullptr;
    if (auto *tcp = qobject_cast<link::TcpLink *>(link::activeLink()))
        device = &tcp->socket();
    else if (auto *serial = qobject_cast<link::SerialLink *>(link::activeLink()))
        device = &serial->port();
    QMetaObject::Connection closing;
    if (device)
        closing = QObject::connect(device, &QIODevice::aboutToClose, [&closedAtUs] {
            if (!closedAtUs)
                closedAtUs = sim::monotonicUs();
        });
    close();
    QObject::disconnect(closing);
    return closedAtUs ? closedAtUs : sim::monotonicUs();
}

// B50 as the model's indicator takes it (a control byte).
inline QString b50Frame(int model)
{
    return QChar(
        state()
            .gconDB
            .scalar(QStringLiteral("SELECT Adresse FROM tblAdressen WHERE ID = 'B50' AND IndicatorID = ?"),
                    model)
            .toInt());
}

class HolderAct {
public:
    using Violation = ActionAround::Violation;

    // The frame whose answer goes twice, the next read's own held back behind the copy, and until
    // what: "user" (the schedule lets it come), B50 (the closing command, ms after it), B53 (the AD
    // stream's start). Armed before the step's transfer.
    static void arm(Indicator &indicator, const HolderWay &way, AreaPage *page, const QString &besides,
                    Line line, const LineScale &scale)
    {
        if (way.way == Holder::AutoSaveDialog) {
            indicator.holdBoardBehindTheType(true);
            return;
        }
        if (!holdsInARead(way.way))
            return;
        const QString frame = ActionAround::frameToCopy(page, way.frameDraw, besides, true);
        switch (way.way) {
        case Holder::EndInWait:
        case Holder::DisconnectInWait:
        case Holder::ModelInWait:
        case Holder::EndPastWait:
        case Holder::DisconnectPastWait:
        case Holder::ModelPastWait:
            indicator.holdBackAfterUntil(frame, QStringLiteral("B50"), afterB50Ms(way, scale));
            break;
        case Holder::ADCapture:
            // The capture runs on the serial line only: over TCP the answer comes as any held back.
            if (line == Line::Pty)
                indicator.holdBackAfterUntil(frame, QStringLiteral("B53"), 150 + way.timeDraw % 300);
            else
                indicator.holdBackAfter(frame, false);
            break;
        default:
            indicator.holdBackAfterUntil(frame, QStringLiteral("user"), 0);
            break;
        }
    }
    // How long after B50 the answer is meant to come: within the first half of its wait (2 s scaled),
    // or two to four waits after it.
    static int afterB50Ms(const HolderWay &way, const LineScale &scale)
    {
        const int t = scale.timeOutMs;
        return pastTheWait(way.way) ? 2 * t + way.timeDraw % (2 * t)
                                    : t / 5 + way.timeDraw % std::max(1, 3 * t / 10);
    }
    static void disarm(Indicator &indicator)
    {
        indicator.holdBackAfter(QString(), false);
        indicator.holdBoardBehindTheType(false);
    }

    // Before the step's transfer: read-all's automatic save, its dialog left open until the answer
    // held back in the identification has come (let come once the dialog is up).
    // `indicator`: the disturbed run's, which holds the board's answer back during the step: the
    // dialog waits for that answer, not for one the step has not drawn yet.
    void beforeStep(SearchProgram &program, const HolderWay &way, bool disturbed,
                    const Indicator *indicator = nullptr)
    {
        m_way = way;
        m_released = false;
        m_releasedAtUs = 0;
        m_heldBy = indicator;
        m_held.reset();
        if (way.way != Holder::AutoSaveDialog)
            return;
        // The dialog saves inside the step: what was stored before it is what the step found.
        m_konfigsBefore = ActionAround::savedKonfigIds();
        SettingsStore::setValue(key::AutoSaveKonfig, QStringLiteral("1"));
        m_dialogWatch = actOnNextDialog(program.fillSaveDialog(), [this, &program, disturbed](QWidget *) {
            return !disturbed || letComeAndArrived(program);
        });
    }

    // The undisturbed run's actions, as the disturbed run takes them.
    void actUndisturbed(SearchProgram &program, const HolderWay &way)
    {
        m_way = way;
        m_held.reset();
        perform(program, [] {});
    }

    // Right after the step's transfer: the way's actions, the held-back answer let come where the way
    // puts it. Returns the parameters whose values no answer the program could see disproves.
    QSet<QString> act(SearchProgram &program, const HolderWay &way,
                      const std::optional<Indicator::HeldBack> &held, const Ledger &ledger,
                      const QStringList &forms, Line line, const LineScale &scale)
    {
        m_way = way;
        m_held = held;
        m_line = line;
        m_left.reset();
        m_leftOffline = false;
        m_waitMs = scale.timeOutMs;
        m_startedUs = sim::monotonicUs();
        m_stores.begin(ledger, forms);
        if (way.way != Holder::AutoSaveDialog)
            m_konfigsBefore = ActionAround::savedKonfigIds();
        m_messagesAtConnect = -1;
        m_lockedOverEnd = false;
        program.setQuiet(true);
        told.clear();
        if (!held)
            told = QStringLiteral("nothing held back");
        perform(program, [&] { meet(program); });
        // An automatic save dialog that never came (the read-all stopped) lets the answer come now.
        if (way.way == Holder::AutoSaveDialog) {
            if (m_dialogWatch)
                delete m_dialogWatch.data();
            meet(program);
        }
        // An answer that left while the program had no line open (an identification again had
        // failed and closed it) waits on the serial line: the technician's next connect meets it,
        // before anything of the step is judged.
        if (held && line == Line::Pty && m_leftOffline && !state().gblnOnline)
            connect(program);
        program.setQuiet(false);
        QSet<QString> beyondKnowing;
        m_waitMs = scale.timeOutMs;
        if (held && told.isEmpty())
            told = whenItCame();
        // What no program could see: an answer that never came (the line went first: the copy stood
        // in for it unseen); one past every wait, or one that left while the program had no line open,
        // lost with a TCP connection or with the serial device End closed; one held back for a time
        // (not for B50) that came once the way had begun to close the line. Over the serial line an
        // answer that left once the program had closed its device waits for the next connect, which
        // takes back what End kept of the last transfers' reach.
        const bool waitsForTheConnect = line == Line::Pty && m_left && *m_left >= m_closedAtUs;
        const bool unseen =
            held && (!m_left ||
                     ((m_pastTheWait || m_leftOffline) &&
                      (line == Line::Tcp || (startsAgain(way.way) && !waitsForTheConnect))) ||
                     (closesLine(way.way) && held->releasedBy.isEmpty() && *m_left >= m_startedUs));
        m_unseen = unseen;
        if (unseen)
            beyondKnowing = ledger.standingOtherThanTheIndicators();
        // A start again keeps nothing of a value that no page's column holds (a box that only shows
        // it): the answer that disproves it comes to a program run that never had it.
        else if (held && startsAgain(way.way))
            for (const QString &id : ledger.standingOtherThanTheIndicators())
                if (!heldByAColumn(id, forms))
                    beyondKnowing.insert(id);
        m_stores.setBeyondKnowing(beyondKnowing);
        return beyondKnowing;
    }
    static bool heldByAColumn(const QString &id, const QStringList &forms)
    {
        for (const QString &form : forms)
            if (const AreaPage *page = findPage(form))
                if (const ParamDefinition *p = page->definition().paramForAddress(id); p && p->column >= 0)
                    return true;
        return false;
    }
    // Whether the last act's answer was one no program could see, and whether it left the indicator.
    bool unseen() const { return m_unseen; }
    bool arrived() const { return m_left.has_value(); }

    // After the step's checks: the stores the way wrote, the board a dialog stored, the word of an
    // answer a start again found waiting.
    void judge(SearchProgram &program, const Ledger &ledger, const QStringList &forms, const Plan &plan,
               const Violation &violation) const
    {
        ActionAround::Stores stores;
        const Holder w = m_way.way;
        // Read-all's automatic save comes only after a read-all that ended.
        stores.required = w != Holder::AutoSaveDialog;
        stores.saved = w == Holder::SaveThenOpen || w == Holder::SaveThenLoad || locked(w) ||
                       w == Holder::SaveDialog || w == Holder::AutoSaveDialog;
        stores.workingCopy = startsAgain(w) || w == Holder::ModelInWait || w == Holder::ModelPastWait;
        stores.workingCopyUnwritten = w == Holder::LockedEnd && m_lockedOverEnd;
        if (stores.saved || stores.workingCopy)
            m_stores.judgeStores(program, ledger, forms, violation, QLatin1String(holderName(w)), stores);
        if (w == Holder::AutoSaveDialog || w == Holder::SaveDialog) {
            // The board a dialog stored is the indicator's, or none: never another answer's.
            QStringList saved = ActionAround::savedKonfigIds();
            for (const QString &k : m_konfigsBefore)
                saved.removeAll(k);
            for (const QString &konfigId : saved) {
                const QString board =
                    state()
                        .gconDB
                        .scalar(
                            QStringLiteral("SELECT Platinen_ID FROM tblKonfigurationen WHERE Konfig_ID = ?"),
                            konfigId)
                        .toString();
                if (board != plan.boardNumber && board != QLatin1String("000000") && !board.isEmpty())
                    violation(
                        QStringLiteral("board"),
                        QStringLiteral("the configuration saved (%1) stores the board %2, the indicator's "
                                       "is %3")
                            .arg(QLatin1String(holderName(w)), shown(board), shown(plan.boardNumber)));
            }
        }
        // A start again that found the answer waiting on the serial line names it. Only an answer that
        // left once the program had closed its device waits there: one that came between the end of the
        // wait and the close (a program slowed by the machine's load) went with the closed device.
        // (After a line an identification again lost, the loss has taken back the reach already: the
        // connect may find nothing left to name.)
        if (w == Holder::EndPastWait && m_line == Line::Pty && m_pastTheWait && m_left &&
            *m_left >= m_closedAtUs && m_messagesAtConnect >= 0 &&
            program.messages.messages.size() <= m_messagesAtConnect)
            violation(QStringLiteral("unnamed"),
                      QStringLiteral("the connect after a start again found the held-back answer waiting on "
                                     "the line and said nothing"));
    }

    // How the way met the answer, for the report.
    QString told;
    // The columns the user's action set (the captured AD value), by page: the undisturbed run, over
    // TCP, captures nothing.
    std::map<QString, QSet<int>> userColumns;

private:
    static QString normalised(QString value) { return value.replace(QLatin1Char(','), QLatin1Char('.')); }
    static void settle(SearchProgram &program)
    {
        program.settle();
        program.settle();
    }

    // The way's actions; `meet` lets the held-back answer come and waits until it has reached the
    // program (or could not).
    void perform(SearchProgram &program, const std::function<void()> &meet)
    {
        const Holder w = m_way.way;
        switch (w) {
        case Holder::SaveThenOpen:
        case Holder::SaveThenLoad:
            program.run(Op::Save, 0);
            if (w == Holder::SaveThenOpen)
                program.run(Op::Load, 0);
            else
                program.loadFromMainToolbar();
            meet();
            break;
        case Holder::LockedEnd:
        case Holder::LockedSave:
        case Holder::LockedLoad: {
            program.run(Op::Save, 0);
            {
                LockHolder lock("write");
                if (!lock.locked())
                    told = QStringLiteral("the database could not be locked");
                m_lockedOverEnd = w == Holder::LockedEnd && lock.locked();
                meet();
                if (w == Holder::LockedEnd)
                    endAndStart(program);
                else if (w == Holder::LockedSave)
                    program.run(Op::Save, 0);
                else
                    program.loadFromMainToolbar();
            }
            // The lock gone: the configuration saved before it, opened.
            program.run(Op::Load, 0);
            if (!state().gblnOnline)
                connect(program);
            break;
        }
        case Holder::EndInWait:
        case Holder::EndPastWait:
            endAndStart(program);
            meet();
            connect(program);
            break;
        case Holder::DisconnectInWait:
        case Holder::DisconnectPastWait:
        case Holder::ModelInWait:
        case Holder::ModelPastWait:
            closeLine([&] { program.disconnect(); });
            meet();
            if (w == Holder::ModelInWait || w == Holder::ModelPastWait) {
                program.window->switchModel(program.plan().model % 4 + 1);
                program.settle();
                program.window->switchModel(program.plan().model);
                ensurePagesBuilt();
                program.settle();
            }
            connect(program);
            break;
        case Holder::ADCapture:
            capture(program, meet);
            break;
        case Holder::SaveDialog:
            program.saveOnceReady([this, &program](QWidget *) {
                if (!m_held)
                    return true;
                return letComeAndArrived(program);
            });
            break;
        default:
            break;
        }
    }

    // End as the user ends the program (the working copy kept, the line closed) and a start again.
    void endAndStart(SearchProgram &program)
    {
        closeLine([&] {
            program.restart();
            program.settle();
        });
    }
    // Runs what closes the line, noting when the program closed its device.
    void closeLine(const std::function<void()> &close) { m_closedAtUs = closeNotingTheDevice(close); }
    void connect(SearchProgram &program)
    {
        if (state().gblnOnline)
            return;
        const qsizetype before = program.messages.messages.size();
        program.connect();
        program.settle();
        m_messagesAtConnect = before;
    }

    // The capture of one point's AD value on the calibration page: the button of a point in use, the
    // value the window shows taken over ("Übernehmen") once the held-back answer has come in the
    // stream. Nothing over TCP, where the capture stays off.
    void capture(SearchProgram &program, const std::function<void()> &meet)
    {
        AreaPage *page = program.page();
        if (!page || !link::onSerialLine() || !state().gblnOnline) {
            meet();
            return;
        }
        ShowLoadedForm(page->objectName());
        program.settle();
        QList<QPushButton *> buttons;
        for (int i = 0; i < 10; ++i)
            if (auto *b = page->findChild<QPushButton *>(QStringLiteral("cmdADWerte_%1").arg(i));
                b && b->isEnabled() && b->isVisibleTo(page))
                buttons << b;
        if (buttons.isEmpty()) {
            meet();
            return;
        }
        QPushButton *button = buttons.at(qsizetype(m_way.formDraw % quint64(buttons.size())));
        const int point = button->objectName().section(QLatin1Char('_'), 1).toInt();
        QElapsedTimer clock;
        clock.start();
        // Acts inside the capture's own loop, which the click below runs until the window goes.
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer, &program, clock] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("frmADWert"))
                return;
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
            const bool answered =
                !m_held || m_held->releasedBy != QLatin1String("B53") || arrivedAfterRelease(program);
            if (ok && ok->isEnabled() && answered) {
                timer->stop();
                QTest::mouseClick(ok, Qt::LeftButton);
            } else if (clock.elapsed() > 5000) {
                timer->stop();
                dialog->reject();
            }
        });
        m_released = false;
        timer->start(20);
        QTest::mouseClick(button, Qt::LeftButton);
        program.settle();
        delete timer;
        if (const ParamDefinition *ad = page->definition().paramForAddress(QString::number(29 + point)))
            userColumns[page->objectName()].insert(ad->column);
        meet();
    }

    // Lets the held-back answer come (once) and tells whether it has reached the program: asked over
    // and over while a dialog stands open, never waiting itself.
    bool letComeAndArrived(SearchProgram &program)
    {
        if (!m_held && m_heldBy)
            m_held = m_heldBy->heldBack();
        if (!m_held)
            return true;
        if (!m_released) {
            m_released = true;
            m_releasedAtUs = sim::monotonicUs();
            m_watch = std::make_unique<ArrivalWatch>();
            program.sim->release(QStringLiteral("user"));
        }
        // A line that went before the dialog was up (an identification again that lost it) brings
        // the answer nowhere: the dialog is the user's at once. Waiting for it would leave the
        // dialog to the sweeper of unexpected dialogs, whose Cancel saves nothing.
        if (!state().gblnOnline)
            return true;
        // An answer held for a time (not until the user) that left before the dialog was up came
        // before it: there is nothing to wait for, and the line's watch, begun now, never sees it.
        if (const auto left = heldBackLeftNow(*program.sim, *m_held); left && *left < m_releasedAtUs) {
            m_left = left;
            return true;
        }
        return arrivedAfterRelease(program) || sim::monotonicUs() - m_releasedAtUs > 5'000'000;
    }
    // The released (or, in the AD stream, let-come) answer has left and reached the program's line.
    bool arrivedAfterRelease(SearchProgram &program)
    {
        if (!m_watch)
            m_watch = std::make_unique<ArrivalWatch>();
        const auto left = heldBackLeftNow(*program.sim, *m_held);
        if (!left)
            return false;
        m_left = left;
        return m_watch->cameAfter(*left) || !state().gblnOnline;
    }

    // The held-back answer comes: released where the way lets it come now, then awaited until it has
    // left the indicator and reached the program (a closed line never gets it).
    void meet(SearchProgram &program)
    {
        if (!m_held)
            return;
        ArrivalWatch arrivals;
        if (m_held->releasedBy == QLatin1String("user") && !m_released) {
            m_released = true;
            m_releasedAtUs = sim::monotonicUs();
            program.sim->release(QStringLiteral("user"));
        }
        const std::optional<qint64> left = m_left ? m_left : heldBackLeft(program, *m_held);
        // Left while the program had no line open (its connect had failed and closed it): over TCP it
        // went with no connection, on the serial line it waits for the next connect.
        m_leftOffline = left && !state().gblnOnline;
        if (left)
            arrivals.waitFor(*left);
        settle(program);
        m_left = left;
        m_pastTheWait = false;
        if (!left)
            return;
        // Past B50's wait, as it happened: the answer left later than the wait the program owes (its
        // 2 s, less a tenth for its own look at the line) after the indicator took B50, and the
        // program did wait so long, or the answer was meant to come past it. An answer meant within
        // the wait that the program closed the line before is one it missed.
        if (m_held->releasedBy == QLatin1String("B50")) {
            const QString b50 = b50Frame(program.plan().model);
            qint64 took = 0;
            for (const sim::LogEvent &e : program.sim->events())
                if (e.kind == sim::LogEvent::In && e.text == b50 && e.atUs <= *left && e.atUs >= m_startedUs)
                    took = e.atUs;
            const qint64 owed = qint64(m_waitMs) * 900;
            m_pastTheWait =
                took > 0 && *left - took > owed &&
                (m_closedAtUs - took > owed || afterB50Ms(m_way, LineScale{0, m_waitMs}) >= m_waitMs);
        }
    }

    QString whenItCame() const
    {
        if (!m_left)
            return QStringLiteral("the answer never came (its line went)");
        if (*m_left < m_startedUs)
            return QStringLiteral("the answer came before the action");
        if (m_held->releasedBy == QLatin1String("B50"))
            return m_pastTheWait ? QStringLiteral("the answer came past B50's wait")
                                 : QStringLiteral("the answer came inside B50's wait");
        if (m_held->releasedBy == QLatin1String("B53"))
            return QStringLiteral("the answer came in the AD stream");
        return QStringLiteral("the answer came once the way had begun");
    }

    HolderWay m_way;
    std::optional<Indicator::HeldBack> m_held;
    const Indicator *m_heldBy = nullptr;
    Line m_line = Line::Tcp;
    ActionAround m_stores;
    QStringList m_konfigsBefore;
    QPointer<QTimer> m_dialogWatch;
    std::unique_ptr<ArrivalWatch> m_watch;
    bool m_released = false;
    qint64 m_releasedAtUs = 0;
    qint64 m_startedUs = 0;
    qint64 m_closedAtUs = 0;
    std::optional<qint64> m_left;
    bool m_pastTheWait = false;
    bool m_leftOffline = false;
    int m_waitMs = 100;
    qsizetype m_messagesAtConnect = -1;
    bool m_lockedOverEnd = false; // End's save of the working copy met the other program's lock
    bool m_unseen = false;
};

} // namespace sv::test
