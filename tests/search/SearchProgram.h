// The whole program of one schedule: a fresh installation, the main window with every page of the
// model, and an indicator simulator in this process behind TCP on loopback or a pseudo-terminal. The
// steps run as a technician starts them: the toolbars' keys, typing into a box, a click, the load and
// save dialogs.
#pragma once

#include "core/ConfigDatabase.h"
#include "core/ProcessMemory.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/link/BusyGate.h"
#include "core/link/Link.h"
#include "core/link/Transport.h"
#include "mainwindow/Connection.h"
#include "mainwindow/ProgramServices.h"
#include "mainwindow/frmMainMDI.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/PageHost.h"
#include "store/frmExportImport.h"
#include "tests/Installation.h"
#include "tests/TestSupport.h"
#include "tests/search/SearchChecks.h"
#include "tests/search/SearchIndicators.h"
#include "tests/search/SearchPlan.h"
#include "tools/simulator/Simulator.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <set>

namespace sv::test {

// Every frame the indicator took and every answer it sent, counted across the test program's
// schedules: a schedule whose count still moves is being played, however slowly a busy machine plays
// it (the hang guard of the search watches it).
inline std::atomic<quint64> &lineActivity()
{
    static std::atomic<quint64> count{0};
    return count;
}

// The property of a dialog a watch of the search waits on until its `ready` holds: the sweeper of
// unexpected dialogs leaves it up (the watch's own wait is bounded).
constexpr const char *kAwaitedDialog = "awaitedBySearch";

// Acts on the next modal dialog as soon as it is up (the program opens it with exec()), or once
// `ready` holds while it is up (asked every 10 ms, told the dialog); one the act left open (a refused
// entry) is closed as by its Cancel, so that no step waits for a user. The watch goes when it has
// acted; deleting it first stops it.
inline QPointer<QTimer> actOnNextDialog(std::function<void(QWidget *)> act,
                                        std::function<bool(QWidget *)> ready = {})
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act, ready] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog && ready && !ready(dialog)) {
            // The dialog is the one the watch waits on: expected, not one to sweep away.
            dialog->setProperty(kAwaitedDialog, true);
            return;
        }
        if (dialog) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
            QTimer::singleShot(200, [open = QPointer<QWidget>(dialog)] {
                if (auto *d = qobject_cast<QDialog *>(open.data()); d && d->isVisible())
                    d->reject();
            });
        }
    });
    timer->start(10);
    return timer;
}

// An answer the indicator has handed to its line has reached the program's side of it: the bytes
// wait in the program's input, where its next look at the line meets them. False when the line went
// or they did not come.
inline bool programHolds(const QString &answer)
{
    return QTest::qWaitFor(
        [&] {
            if (link::Link *line = link::activeLink())
                state().gstrRxBuffer += line->takeInput();
            return state().gblnOnline && QString::fromLatin1(state().gstrRxBuffer).contains(answer);
        },
        5000);
}

// The pages with transfers, in tree order (the text-only pages take part in none).
inline QStringList transferPages()
{
    QStringList forms;
    for (AreaPage *page : openPages())
        if (!page->readPlan().empty() || !page->writePlan().empty())
            forms << page->objectName();
    return forms;
}

class SearchProgram {
public:
    // The program started with the plan's model, every page built.
    SearchProgram(const Plan &plan, Line line, LineScale scale) : m_plan(plan), m_line(line)
    {
        installation = std::make_unique<Installation>();
        registerProgramParts();
        if (!startProgram())
            return;
        link::setTimeOutScale(scale.factor);
        // A dialog no step expects (the password prompt of a refused login) would wait for a user:
        // one still open at the second look is closed as by its Cancel, and named.
        m_sweeper.setInterval(250);
        QObject::connect(&m_sweeper, &QTimer::timeout, [this] {
            QWidget *dialog = sweepDialogs ? QApplication::activeModalWidget() : nullptr;
            if (dialog && dialog->property(kAwaitedDialog).toBool())
                dialog = nullptr;
            if (dialog && dialog == m_seenDialog) {
                unexpectedDialogs << dialog->metaObject()->className();
                if (auto *d = qobject_cast<QDialog *>(dialog))
                    d->reject();
                dialog = nullptr;
            }
            m_seenDialog = dialog;
        });
        m_sweeper.start();
    }
    // The indicator of the plan (its page chosen by now) behind the line; indicator: the faults of
    // the run (nullptr: an undisturbed one).
    bool startIndicator(const Plan &plan, Indicator *indicator)
    {
        m_plan = plan;
        m_indicator = indicator;
        sim::Config config;
        config.databasePath = SettingsStore::value(key::DB_Path);
        plan.configure(config);
        if (indicator) {
            config.turnaroundMs = indicator->turnaround();
            config.dropWhileBusy = indicator->dropBusy();
            config.faultsFor = [this](const QString &frame) {
                if (!m_indicator)
                    return QList<sim::Fault>();
                if (m_quiet) {
                    m_indicator->cameQuietly(frame);
                    return QList<sim::Fault>();
                }
                return m_indicator->faultsFor(frame);
            };
        }
        sim = std::make_unique<sim::Simulator>(config);
        QString error;
        if (!sim->load(&error)) {
            ADD_FAILURE() << error.toStdString();
            sim.reset();
            return false;
        }
        plan.seedMemories(*sim);
        sim->setLogSink([this](const QString &line) {
            ++lineActivity();
            if (frameSink && line.startsWith(QLatin1String("in: ")))
                frameSink(line.mid(4));
        });
        if (m_line == Line::Tcp) {
            const quint16 port = sim->listenTcp();
            state().gintComPort = 0;
            state().gstrComSettings = QStringLiteral("127.000.000.001:%1").arg(port);
        } else {
            openPty();
        }
        return true;
    }
    ~SearchProgram()
    {
        // The closing commands of leaving the program go to an undisturbed indicator, unwatched.
        frameSink = nullptr;
        setQuiet(true);
        if (window)
            window->close();
        window.reset();
        sim.reset();
        mainWindowServices() = MainWindowServices{};
        link::setTimeOutScale(1);
        installation.reset();
    }
    SearchProgram(const SearchProgram &) = delete;
    SearchProgram &operator=(const SearchProgram &) = delete;

    bool started() const { return window != nullptr; }

    // The program closed as a user closes it (the pages' values kept as the working copy, the line
    // closed) and started again on the same installation: a new process in all but its address
    // space, the shared state fresh and every module's memory forgotten (what the program keeps
    // across a start is in its files), every page loading the working copy as it is built. Offline.
    // whileStopped: what happens while no program runs (a file removed).
    void restart(const std::function<void()> &whileStopped = {})
    {
        const int comPort = state().gintComPort;
        const QString comSettings = state().gstrComSettings;
        const int handshaking = state().gintHandshaking;
        // A working copy another program's lock keeps from being saved: End asks, and a start again
        // has left without it.
        messages.choices = {frmMainMDI::LeaveWithoutWorkingCopy};
        window->close();
        messages.choices.clear();
        window.reset();
        settle();
        mainWindowServices() = MainWindowServices{};
        ProcessMemory::forgetAll();
        if (whileStopped)
            whileStopped();
        resetSharedState();
        if (!startProgram())
            return;
        state().gintComPort = comPort;
        state().gstrComSettings = comSettings;
        state().gintHandshaking = handshaking;
        m_ptyFresh = false;
    }
    // Frames and answers undisturbed while set.
    void setQuiet(bool quiet)
    {
        m_quiet = quiet;
        if (sim && m_indicator) {
            sim->config().turnaroundMs = quiet ? 0 : m_indicator->turnaround();
            sim->config().dropWhileBusy = !quiet && m_indicator->dropBusy();
        }
    }

    // An indicator of another process: its TCP port or the path of its pseudo-terminal.
    void useIndicatorAt(const QString &where)
    {
        if (m_line == Line::Tcp) {
            state().gintComPort = 0;
            state().gstrComSettings = QStringLiteral("127.000.000.001:%1").arg(where);
        } else {
            usePty(where);
        }
    }

    // The connect of the toolbar; true when the program is online.
    bool connect()
    {
        // A dropped line closed the indicator's side for good. Where the plan keeps the line, a
        // disconnect or a start again leaves it open: what came on it since waits for the connect.
        if (m_line == Line::Pty && sim && !m_ptyFresh && !(m_plan.keepLine && sim->ptyOpen()))
            openPty();
        m_ptyFresh = false;
        window->toolbarClicked(QStringLiteral("Connected"));
        settle();
        return state().gblnOnline;
    }
    // Lets the window's deferred work run (the lost line's message waits until the transfer ended).
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    AreaPage *page() const { return findPage(m_plan.form); }
    const Plan &plan() const { return m_plan; }

    // ---- the steps
    void run(Op op, quint64 actionSeed)
    {
        switch (op) {
        case Op::Read:
            trigger(2);
            break;
        case Op::Write:
            trigger(4);
            break;
        case Op::ReadAll:
            messages.answers = {MsgAnswer::Ok};
            window->toolbarClicked(QStringLiteral("PCIN"));
            break;
        case Op::WriteAll:
            messages.answers = {MsgAnswer::Ok};
            window->toolbarClicked(QStringLiteral("PCOUT"));
            break;
        case Op::Type:
            typeIntoABox(actionSeed);
            break;
        case Op::AutoQuery:
            clickAutoQuery();
            break;
        case Op::Load:
            load();
            break;
        case Op::Save:
            save();
            break;
        case Op::ClickAll:
        case Op::ClickOne:
            clickControls(actionSeed, op == Op::ClickAll);
            break;
        case Op::Restart:
            restart();
            break;
        }
        messages.answers.clear();
        settle();
    }

    // ---- the user's actions around a held-back answer
    // The user's action (SearchPlan's Around), up to the connect that follows one that closed the
    // line: that one comes once the held-back answer has had its time.
    void actAround(Around way)
    {
        switch (way) {
        case Around::Save:
            run(Op::Save, 0);
            break;
        case Around::Export:
            run(Op::Save, 0);
            exportAll();
            break;
        case Around::Restart:
            restart();
            break;
        case Around::Language:
            window->switchLanguage(1);
            settle();
            window->switchLanguage(0);
            ensurePagesBuilt();
            settle();
            break;
        case Around::Model:
            disconnect();
            window->switchModel(m_plan.model % 4 + 1);
            settle();
            window->switchModel(m_plan.model);
            ensurePagesBuilt();
            settle();
            break;
        case Around::Reconnect:
            disconnect();
            break;
        }
    }
    // The main toolbar's load of the stored configuration saved last.
    void loadFromMainToolbar()
    {
        actOnNextDialog(chooseLastSaved);
        window->toolbarClicked(QStringLiteral("Öffnen"));
        settle();
    }
    // The main toolbar's save, its dialog left open until `ready` holds (asked while it is up).
    void saveOnceReady(std::function<bool(QWidget *)> ready)
    {
        save(std::move(ready));
        settle();
    }
    // The stored configuration the next load brings (the last one saved) holds, in each memory of the
    // page, a record out of its form.
    void storeOutOfForm(quint64 seed)
    {
        AreaPage *p = page();
        if (!p || p->definition().areaTable.isEmpty())
            return;
        std::mt19937_64 rng(seed);
        auto pick = [&](int n) { return n <= 1 ? 0 : int(rng() % quint64(n)); };
        QStringList names;
        auto info =
            state().gconDB.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(p->definition().areaTable));
        while (info.next())
            names << info.value(1).toString();
        for (const ParamDefinition &param : p->definition().params) {
            if (!isTextMemory(param.addressId) || param.column >= names.size())
                continue;
            const QString content = memoryOutOfForm(
                QStringLiteral("<KL%1>").arg(param.addressId.toInt(), 4, 10, QLatin1Char('0')), pick);
            const QString image = QStringLiteral("%1").arg(content.size(), 4, 10, QLatin1Char('0')) + content;
            outOfFormColumns.insert(param.column, image);
            state().gconDB.run(
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE Fabrik_Nr = ? AND konDate = ? AND IndicatorID = ?")
                    .arg(p->definition().areaTable, names.at(param.column)),
                image, state().gstrFabrikNr, SqlDateFormat(state().gstrKonfigDatum), m_plan.model);
        }
    }
    // The columns storeOutOfForm() filled, and the images it stored.
    QHash<int, QString> outOfFormColumns;

    // The transfer file every stored configuration goes to, in the installation's folder.
    QString exportPath() const { return installation->dir.filePath(QStringLiteral("Transfer_Search.mdb")); }
    // The export of the file menu, every stored configuration marked.
    void exportAll()
    {
        const QString path = exportPath();
        // A new transfer file is made from the shipped transfer template.
        QFile::copy(transferTemplatePath(),
                    installation->dir.filePath(QStringLiteral("program/Resources/Transfer_Surtavel.mdb")));
        setExportFileChooser([path](QWidget *, const QString &) { return path; });
        actOnNextDialog([](QWidget *dialog) {
            if (auto *all = dialog->findChild<QPushButton *>(QStringLiteral("cmdAllKon")))
                QTest::mouseClick(all, Qt::LeftButton);
            if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("OKButton")))
                QTest::mouseClick(ok, Qt::LeftButton);
        });
        if (auto *item = window->findChild<QAction *>(QStringLiteral("mnuExport")))
            item->trigger();
        setExportFileChooser({});
        settle();
    }
    // The toolbar's disconnect, when online.
    void disconnect()
    {
        if (!state().gblnOnline)
            return;
        window->toolbarClicked(QStringLiteral("DISCONNECTED"));
        settle();
    }

    // The stored configuration the next load brings (the last one saved) holds Null in some of the
    // page's columns, as a save after a failed read leaves them: the text memories' and the values
    // made of several controls more often than the others.
    void storeNulls(quint64 seed)
    {
        AreaPage *p = page();
        if (!p || p->definition().areaTable.isEmpty())
            return;
        std::mt19937_64 rng(seed);
        QStringList names;
        auto info =
            state().gconDB.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(p->definition().areaTable));
        while (info.next())
            names << info.value(1).toString();
        std::vector<int> columns, preferred;
        for (const ParamDefinition &param : p->definition().params) {
            if (param.addressId.isEmpty() || param.column >= names.size())
                continue;
            columns.push_back(param.column);
            const ValueBinding *b = p->binding(param);
            if (param.addressId == QLatin1String("41") || param.addressId == QLatin1String("43") ||
                param.addressId == QLatin1String("45") || param.addressId == QLatin1String("48") ||
                param.addressId == QLatin1String("113") || (b && b->widgets().size() > 1))
                preferred.push_back(param.column);
        }
        if (columns.empty())
            return;
        std::set<int> chosen;
        const int n = 1 + int(rng() % 3);
        for (int i = 0; i < n; ++i) {
            const std::vector<int> &from = !preferred.empty() && rng() % 2 == 0 ? preferred : columns;
            chosen.insert(from[size_t(rng() % from.size())]);
        }
        for (int c : chosen)
            state().gconDB.run(
                QStringLiteral("UPDATE %1 SET %2 = NULL WHERE Fabrik_Nr = ? AND konDate = ? AND "
                               "IndicatorID = ?")
                    .arg(p->definition().areaTable, names.at(c)),
                state().gstrFabrikNr, SqlDateFormat(state().gstrKonfigDatum), m_plan.model);
    }

    // Before a write: the indicator's values are no longer those the page holds, as if changed at its
    // keys, so that a write that does not reach a parameter shows. The same in both runs of a
    // schedule.
    void changeIndicatorValues(quint64 seed)
    {
        std::mt19937_64 rng(seed);
        auto pick = [&](int n) { return n <= 1 ? 0 : int(rng() % quint64(n)); };
        static const QStringList fixed = {"2", "114", "178", "42", "44", "46", "49", "48_S", "113"};
        for (const QString &id : sim->parameterIds()) {
            if (fixed.contains(id) || (m_plan.keepMemories && isTextMemory(id)))
                continue;
            const QString now = sim->value(id);
            if (m_plan.firstSearch) {
                sim->setValue(id, now + QStringLiteral("7"));
                continue;
            }
            QStringList choices;
            if (id == QLatin1String("41"))
                choices = MemoryChoices::headers();
            else if (id == QLatin1String("43"))
                choices = MemoryChoices::footers();
            else if (id == QLatin1String("45"))
                choices = MemoryChoices::variables();
            else if (id == QLatin1String("48"))
                choices = MemoryChoices::blocks(m_plan.sealClosed);
            else
                choices = alphabetWithin(id);
            if (choices.isEmpty()) {
                sim->setValue(id, now + QStringLiteral("7"));
                continue;
            }
            choices.removeAll(now);
            if (!choices.isEmpty())
                sim->setValue(id, choices.at(pick(int(choices.size()))));
        }
    }
    // The values of the small alphabet within a parameter's limits.
    QStringList alphabetWithin(const QString &id) const
    {
        // An indicator of another process: its limits are not at hand.
        if (!sim)
            return {};
        bool minOk = false, maxOk = false;
        const double min = sim->minimumOf(id).toDouble(&minOk);
        const double max = sim->maximumOf(id).toDouble(&maxOk);
        QStringList fitting;
        if (!minOk || !maxOk)
            return fitting;
        QStringList alphabet = sim::kSmallAlphabet;
        alphabet << m_plan.factoryNumber;
        alphabet.removeDuplicates();
        for (const QString &v : alphabet)
            if (const double n = v.toDouble(); n >= min && n <= max)
                fitting << v;
        return fitting;
    }

    std::unique_ptr<Installation> installation;
    HeadlessUiHost messages;
    std::unique_ptr<frmMainMDI> window;
    std::unique_ptr<sim::Simulator> sim;
    std::function<void(const QString &)> frameSink;
    // The gathered protocols of read-all and write-all, and the dialogs closed unasked.
    QStringList protocols;
    QStringList unexpectedDialogs;
    // Off while a step keeps a dialog open for a while itself (the AD capture's window).
    bool sweepDialogs = true;
    // What the step typed, and where (empty: nothing typed). Set before a step: the box and value
    // to type (the undisturbed run's choice).
    QString typedInto, typed;
    // The controls a click step acted on, by name, in order. Set before a step of one click: the
    // control to act on (the undisturbed run's choice).
    QStringList actedOn;
    QString wantedControl;
    // The boxes the last pass went through, and what it changed of a value the page did not know: the
    // value made known or given another value (empty: nothing).
    QStringList passedThrough;
    QStringList passFindings;

    // The user's keys on one control of the page: its tab shown, the focus given to it as a click
    // gives it, the keys, then the focus taken away, so that its check on leaving runs. False when the
    // page has no such control the user can reach.
    bool keysOn(const QString &name, const std::function<void(QWidget *)> &keys)
    {
        AreaPage *p = page();
        if (!p)
            return false;
        show();
        auto *w = p->named<QWidget>(name);
        if (!w || !showTabOf(p, w) || !userControl(w))
            return false;
        w->setFocus(Qt::MouseFocusReason);
        settle();
        keys(w);
        settle();
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        settle();
        return true;
    }

    // The user passes through the page's controls of those names, typing and choosing nothing: each
    // takes the focus as a click gives it and loses it to the next, the last one to another box of its
    // tab (or to none), so that every check on leaving runs. Nothing the page did not know may become
    // known by it.
    void passThrough(const QStringList &names)
    {
        passedThrough.clear();
        passFindings.clear();
        AreaPage *p = page();
        if (!p)
            return;
        show();
        const PageState before = capturePage(p);
        QWidget *last = nullptr;
        for (const QString &name : names) {
            auto *w = p->named<QWidget>(name);
            if (!w || !showTabOf(p, w) || !userControl(w))
                continue;
            w->setFocus(Qt::MouseFocusReason);
            settle();
            passedThrough << name;
            last = w;
        }
        if (!last)
            return;
        // Out of the last one into another box of its tab, as a click there would take it.
        QWidget *other = nullptr;
        for (auto *edit : p->findChildren<QLineEdit *>())
            if (edit != last && userControl(edit) && !names.contains(edit->objectName())) {
                other = edit;
                break;
            }
        if (other) {
            other->setFocus(Qt::MouseFocusReason);
            settle();
        }
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        settle();
        const PageState after = capturePage(p);
        for (const ParamDefinition &param : p->definition().params) {
            const int c = param.column;
            if (before.known.value(c))
                continue;
            if (after.known.value(c) || !sameValue(after.values.value(c), before.values.value(c)))
                passFindings << QStringLiteral(
                                    "column %1 (%2 %3) was not known and holds %4 (known: %5) after "
                                    "the user passed through %6")
                                    .arg(c)
                                    .arg(param.addressId, param.valueControl, shown(after.values.value(c)),
                                         after.known.value(c) ? QStringLiteral("yes") : QStringLiteral("no"),
                                         passedThrough.join(QStringLiteral(", ")));
        }
    }

private:
    // The program's start: the database, the model, the main window with every page built (each
    // page loads the working copy as it is built).
    bool startProgram()
    {
        if (InitApplication() != InitResult::Ok) {
            ADD_FAILURE() << "the program did not start";
            return false;
        }
        state().gintIndicatorID = m_plan.model;
        state().gintLanguageNr = 0;
        window = std::make_unique<frmMainMDI>();
        installWindowServices(window.get());
        window->setMessageHost(&messages);
        auto &services = mainWindowServices();
        services.showDeviceProperties = [] {};
        services.showAreaChooser = {}; // every area goes
        services.showProtocol = [this](const QString &text) { protocols << text; };
        window->buildTree();
        window->show();
        ensurePagesBuilt();
        return true;
    }

    void openPty()
    {
        const QString path = sim->openPty();
        if (path.isEmpty()) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        usePty(path);
    }
    void usePty(const QString &path)
    {
        state().gintComPort = 7;
        SettingsStore::setValue(comDeviceKey(7), path);
        state().gstrComSettings = QStringLiteral("9600,N,8,1");
        state().gintHandshaking = 0;
        m_ptyFresh = true;
    }
    void trigger(int button)
    {
        if (AreaPage *p = page())
            if (QAction *key = p->toolbarButton(button); key && key->isEnabled())
                key->trigger();
    }
    void show()
    {
        ShowLoadedForm(m_plan.form);
        settle();
    }
    // A box of the page the user can type into: on any of its tabs, enabled, not read-only. When
    // typedInto and typed name a box and a value, those; afterwards they say what was typed where
    // (empty: nothing).
    void typeIntoABox(quint64 seed)
    {
        const QString wantedBox = std::exchange(typedInto, QString());
        const QString wantedValue = std::exchange(typed, QString());
        AreaPage *p = page();
        if (!p)
            return;
        show();
        std::mt19937_64 rng(seed);
        struct Box {
            int tab;
            QLineEdit *edit;
        };
        std::vector<Box> boxes;
        for (int tab = 0; tab + 1 < p->tbsBereich->count(); ++tab) {
            p->tbsBereich->setCurrentIndex(tab);
            settle();
            for (QLineEdit *edit : p->findChildren<QLineEdit *>())
                if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly() &&
                    !edit->objectName().isEmpty() && (wantedBox.isEmpty() || edit->objectName() == wantedBox))
                    boxes.push_back({tab, edit});
        }
        if (boxes.empty())
            return;
        const Box box = boxes[size_t(rng() % boxes.size())];
        p->tbsBereich->setCurrentIndex(box.tab);
        settle();
        // A value within the limits of the box's parameter; a short text for the others.
        QString value = QStringLiteral("Art7");
        for (const ParamDefinition &param : p->definition().params)
            if (param.valueControl == box.edit->objectName()) {
                const QStringList fitting = alphabetWithin(param.addressId);
                value =
                    fitting.isEmpty() ? QStringLiteral("7") : fitting.at(qsizetype(rng() % fitting.size()));
            }
        if (!wantedValue.isEmpty())
            value = wantedValue;
        typedInto = box.edit->objectName();
        typed = value;
        box.edit->setFocus();
        replaceText(box.edit, value);
    }
    // The user's keys: to the end, everything deleted, the new text typed.
    static void replaceText(QLineEdit *edit, const QString &text)
    {
        QTest::keyClick(edit, Qt::Key_End);
        for (qsizetype n = edit->text().size(); n > 0; --n)
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // The controls a user clicks, ticks or types into: check boxes, option buttons, lists, text boxes
    // and editors, enabled and not read-only. "Auto. Abfrage" starts a transfer of its own (the step
    // of its own clicks it).
    static bool userControl(QWidget *w)
    {
        if (w->objectName().isEmpty() || !w->isVisible() || !w->isEnabled() ||
            w->objectName() == QLatin1String("chkAutoAbfrage"))
            return false;
        if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) || qobject_cast<QComboBox *>(w))
            return true;
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return !edit->isReadOnly() && !qobject_cast<QComboBox *>(edit->parentWidget());
        if (auto *editor = qobject_cast<QPlainTextEdit *>(w))
            return !editor->isReadOnly();
        return false;
    }
    // Every control of the page the user can act on (all), or one drawn from them, acted on as a user
    // does: a click on a box or a button, the next entry of a list, a value typed over a box's text, a
    // text typed at an editor's end. The focus leaves the last one, so that its field check runs.
    void clickControls(quint64 seed, bool all)
    {
        QString wanted = std::exchange(wantedControl, QString());
        if (wanted.isEmpty())
            wanted = m_plan.wantedControl;
        actedOn.clear();
        AreaPage *p = page();
        if (!p)
            return;
        show();
        std::mt19937_64 rng(seed);
        struct Control {
            int tab;
            QPointer<QWidget> widget;
        };
        std::vector<Control> controls;
        QSet<QWidget *> seen;
        for (int tab = 0; tab + 1 < p->tbsBereich->count(); ++tab) {
            p->tbsBereich->setCurrentIndex(tab);
            settle();
            for (QWidget *w : p->findChildren<QWidget *>())
                if (!seen.contains(w) && userControl(w) && (wanted.isEmpty() || w->objectName() == wanted)) {
                    seen.insert(w);
                    controls.push_back({tab, w});
                }
        }
        if (controls.empty())
            return;
        // First the focus passes through every box of a value the page does not know, nothing typed:
        // leaving a box empty gives it no value.
        if (all) {
            QStringList unknown;
            for (const Control &c : controls)
                if (c.widget && !knowsValueOf(p, c.widget))
                    unknown << c.widget->objectName();
            passThrough(unknown);
            show();
        }
        if (!all) {
            const Control one = controls[size_t(rng() % controls.size())];
            controls = {one};
        }
        for (const Control &c : controls) {
            if (!c.widget)
                continue;
            p->tbsBereich->setCurrentIndex(c.tab);
            settle();
            // An earlier action may have taken a control away (a printer type without a wait time).
            if (!c.widget || !userControl(c.widget))
                continue;
            actOn(p, c.widget, rng);
            actedOn << c.widget->objectName();
            settle();
        }
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        settle();
    }
    // Selects the tab that shows the control; false when none does.
    bool showTabOf(AreaPage *p, QWidget *w)
    {
        for (int tab = 0; tab + 1 < p->tbsBereich->count() && !w->isVisible(); ++tab) {
            p->tbsBereich->setCurrentIndex(tab);
            settle();
        }
        return w->isVisible();
    }
    // Whether the page knows the value the control shows: that of its parameter, or (a box of a
    // memory's entries, bound to none) whether it shows anything.
    static bool knowsValueOf(AreaPage *p, QWidget *w)
    {
        for (const ParamDefinition &param : p->definition().params) {
            const ValueBinding *b = p->binding(param);
            const bool bound = b ? b->widgets().contains(w)
                                 : (param.valueControl == w->objectName() ||
                                    std::find(param.controls.begin(), param.controls.end(),
                                              w->objectName()) != param.controls.end());
            if (bound)
                return p->knows(param.column);
        }
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return !edit->text().isEmpty();
        if (auto *editor = qobject_cast<QPlainTextEdit *>(w))
            return !editor->toPlainText().isEmpty();
        return true;
    }
    void actOn(AreaPage *p, QWidget *w, std::mt19937_64 &rng)
    {
        if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            QTest::mouseClick(static_cast<QAbstractButton *>(w), Qt::LeftButton);
        } else if (auto *box = qobject_cast<QComboBox *>(w)) {
            if (box->count() == 0)
                return;
            box->setFocus();
            QTest::keyClick(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            QString value = QStringLiteral("Art7");
            for (const ParamDefinition &param : p->definition().params)
                if (param.valueControl == edit->objectName()) {
                    const QStringList fitting = alphabetWithin(param.addressId);
                    value = fitting.isEmpty() ? QStringLiteral("7")
                                              : fitting.at(qsizetype(rng() % fitting.size()));
                }
            edit->setFocus();
            replaceText(edit, value);
        } else if (auto *editor = qobject_cast<QPlainTextEdit *>(w)) {
            editor->setFocus();
            editor->moveCursor(QTextCursor::End);
            QTest::keyClicks(editor, QStringLiteral("Art7"));
        }
    }

    void clickAutoQuery()
    {
        AreaPage *p = page();
        if (!p)
            return;
        show();
        auto *box = p->findChild<QCheckBox *>(QStringLiteral("chkAutoAbfrage"));
        if (!box)
            return;
        for (int tab = 0; tab + 1 < p->tbsBereich->count() && !box->isVisible(); ++tab) {
            p->tbsBereich->setCurrentIndex(tab);
            settle();
        }
        if (box->isVisible() && box->isEnabled())
            QTest::mouseClick(box, Qt::LeftButton);
    }
    // The page's OPEN: the stored configuration saved last (the one saved before the schedule, or
    // by an earlier step).
    void load()
    {
        actOnNextDialog(chooseLastSaved);
        trigger(8);
    }
    static void chooseLastSaved(QWidget *dialog)
    {
        auto *grid = dialog->findChild<QTableView *>(QStringLiteral("grdKonfigurationen"));
        if (grid && grid->model())
            grid->selectRow(grid->model()->rowCount() - 1);
        if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")))
            QTest::mouseClick(ok, Qt::LeftButton);
    }
    // The main toolbar's save, under the indicator's factory number when the dialog asks for one. A
    // configuration's key holds the second it was saved in: a second save of the schedule waits for the
    // next one, as a user's would come later (the same key is refused as existing).
    void save(std::function<bool(QWidget *)> ready = {})
    {
        (void)QTest::qWaitFor([this] { return QDateTime::currentSecsSinceEpoch() != m_lastSaveSecond; },
                              2000);
        // The user clicks once the program is free again (an identification again that a withdrawal
        // started, say): the toolbar refuses a click while anything runs.
        (void)QTest::qWaitFor([] { return !state().gblnBusy && !link::BusyGate::isBusy(); }, 30000);
        const QPointer<QTimer> watch = actOnNextDialog(fillSaveDialog(), std::move(ready));
        window->toolbarClicked(QStringLiteral("SpeichernUnter"));
        // A click refused after all opened no dialog: the watch must not act on a later one.
        delete watch.data();
        m_lastSaveSecond = QDateTime::currentSecsSinceEpoch();
    }

public:
    // What the user does in the save dialog: the indicator's factory number where it asks for one,
    // then OK.
    std::function<void(QWidget *)> fillSaveDialog() const
    {
        return [number = m_plan.factoryNumber](QWidget *dialog) {
            if (auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("txtFabrikationsnummer"));
                box && box->isEnabled()) {
                box->setFocus();
                replaceText(box, number);
            }
            if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")))
                QTest::mouseClick(ok, Qt::LeftButton);
        };
    }
    // The moment of a save (the second a configuration's key holds).
    void noteSaved() { m_lastSaveSecond = QDateTime::currentSecsSinceEpoch(); }

private:
    Plan m_plan;
    Line m_line;
    Indicator *m_indicator = nullptr;
    bool m_quiet = false;
    bool m_ptyFresh = false;
    qint64 m_lastSaveSecond = 0;
    QTimer m_sweeper;
    QPointer<QWidget> m_seenDialog;
};

} // namespace sv::test
