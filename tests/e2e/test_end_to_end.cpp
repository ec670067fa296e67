// The whole program as a technician uses it, offscreen, against the simulator: a first start with an
// empty settings store, the model chosen in the chooser, connect, read all, change a value, write all,
// save, restart, open the saved configuration, disconnect.
#include "core/ConfigDatabase.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/Texts.h"
#include "core/images/VariablesImage.h"
#include "core/link/ParameterAccess.h"
#include "mainwindow/Connection.h"
#include "mainwindow/ProgramServices.h"
#include "mainwindow/frmLoadIndicator.h"
#include "mainwindow/frmMainMDI.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "tests/Installation.h"
#include "tests/PlayedSchedule.h"
#include "tests/TestSupport.h"
#include "tests/e2e/PageEdits.h"
#include "tools/simulator/Simulator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

using namespace sv;

namespace {

enum class Line { Tcp, Pty };
struct Scenario {
    int model;
    Line line;
};

std::string scenarioName(const ::testing::TestParamInfo<Scenario> &info)
{
    return "Model" + std::to_string(info.param.model) + (info.param.line == Line::Tcp ? "Tcp" : "Pty");
}

// Acts on the next modal dialog as soon as it is up (the program opens it with exec()).
void whenModal(std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(20);
}

// The program started as a technician starts it, with a simulated indicator beside it.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        installation = std::make_unique<test::Installation>();
        registerProgramParts();
    }
    void TearDown() override
    {
        window.reset();
        sim.reset();
        mainWindowServices() = MainWindowServices{};
        installation.reset();
    }

    // The chooser as a user meets it: pick the model, OK.
    void startProgram(int model)
    {
        frmLoadIndicator chooser;
        chooser.setPrepareMainWindow([this] {
            window = std::make_unique<frmMainMDI>();
            installWindowServices(window.get());
            window->setMessageHost(&answers);
            auto &s = mainWindowServices();
            s.showDeviceProperties = [this] { ++deviceProperties; };
            s.showProtocol = [this](const QString &text) { protocols << text; };
            window->buildTree();
        });
        chooser.setShowMainWindow([this] { window->show(); });
        chooser.show();
        const int option = model - 1; // Option1_0 Tolva .. Option1_3 Sarvent
        chooser.findChild<QRadioButton *>(QStringLiteral("Option1_%1").arg(option))->click();
        QTest::mouseClick(chooser.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        ASSERT_EQ(chooser.startResult(), InitResult::Ok);
        ASSERT_TRUE(window);
    }
    void restartProgram(int model)
    {
        window->close();
        window.reset();
        state().gconDB.close();
        resetSharedState();
        startProgram(model);
    }
    void connectToIndicator(Line line)
    {
        if (line == Line::Tcp) {
            state().gintComPort = 0;
            state().gstrComSettings = QStringLiteral("127.000.000.001:%1").arg(port);
        } else {
            state().gintComPort = 5;
            SettingsStore::setValue(comDeviceKey(5), ptyPath);
            state().gstrComSettings = QStringLiteral("9600,N,8,1");
        }
        window->toolbarClicked(QStringLiteral("Connected"));
    }
    void startIndicator(int model, Line line)
    {
        sim::Config config;
        config.model = model;
        config.databasePath = test::templatePath();
        sim = std::make_unique<sim::Simulator>(config);
        ASSERT_TRUE(sim->load());
        if (line == Line::Tcp)
            port = sim->listenTcp();
        else
            ptyPath = sim->openPty();
    }
    // The edits of every page this model shows, with their controls.
    std::vector<std::pair<test::PageEdit, QWidget *>> editsOfModel(int model)
    {
        std::vector<std::pair<test::PageEdit, QWidget *>> list;
        for (const auto &edit : test::pageEdits()) {
            if (!edit.models.empty() &&
                std::find(edit.models.begin(), edit.models.end(), model) == edit.models.end())
                continue;
            if (AreaPage *page = findPage(edit.form))
                list.emplace_back(edit, page->findChild<QWidget *>(edit.control));
        }
        return list;
    }
    // The technician's edit, through the signals a real one sends.
    static void applyEdit(QWidget *w, const QString &value)
    {
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            edit->clear();
            edit->setFocus();
            QTest::keyClicks(edit, value);
        } else if (auto *list = qobject_cast<QComboBox *>(w)) {
            const int index = list->findData(value.toLongLong());
            ASSERT_GE(index, 0) << list->objectName().toStdString() << " has no " << value.toStdString();
            list->setCurrentIndex(index);
            emit list->activated(index);
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            if (check->isChecked() != (value == QLatin1String("1")))
                check->click();
        } else if (auto *text = qobject_cast<QPlainTextEdit *>(w)) {
            text->selectAll();
            text->setFocus();
            QTest::keyClick(text, Qt::Key_Delete);
            QTest::keyClicks(text, value);
        } else {
            FAIL() << "no editable control";
        }
    }
    static QString shownValue(QWidget *w)
    {
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return edit->text();
        if (auto *list = qobject_cast<QComboBox *>(w))
            return list->currentIndex() < 0 ? QString() : list->currentData().toString();
        if (auto *check = qobject_cast<QCheckBox *>(w))
            return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        if (auto *text = qobject_cast<QPlainTextEdit *>(w))
            return text->toPlainText();
        return {};
    }
    void expectEditsShown(int model)
    {
        for (const auto &[edit, w] : editsOfModel(model)) {
            ASSERT_NE(w, nullptr) << edit.form.toStdString() << " " << edit.control.toStdString();
            EXPECT_EQ(shownValue(w), edit.value)
                << edit.form.toStdString() << " " << edit.control.toStdString();
        }
    }

    QLineEdit *maxField()
    {
        AreaPage *page = findPage(QStringLiteral("frmWBEinstellungen"));
        return page ? page->findChild<QLineEdit *>(QStringLiteral("txtMaxB1")) : nullptr;
    }

    std::unique_ptr<test::Installation> installation;
    HeadlessUiHost answers;
    std::unique_ptr<frmMainMDI> window;
    std::unique_ptr<sim::Simulator> sim;
    quint16 port = 0;
    QString ptyPath;
    int deviceProperties = 0;
    QStringList protocols;
};

class EndToEnd : public ProgramRun, public ::testing::WithParamInterface<Scenario> {};

} // namespace

TEST_P(EndToEnd, ReadChangeWriteSaveRestartLoadDisconnect)
{
    const Scenario sc = GetParam();
    startIndicator(sc.model, sc.line);
    sim->setValue(QStringLiteral("5"), QStringLiteral("1500"));
    startProgram(sc.model);
    EXPECT_EQ(SettingsStore::value(key::Languages),
              QStringLiteral("0")); // taken from the database's settings row

    connectToIndicator(sc.line);
    ASSERT_TRUE(state().gblnOnline) << answers.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(deviceProperties, 1);
    EXPECT_EQ(state().gstrDeviceFabrikNr, QStringLiteral("123456"));

    // Read all: the weighing range page fills from the indicator.
    sim->clearLog();
    answers.answers = {MsgAnswer::Ok};
    window->toolbarClicked(QStringLiteral("PCIN"));
    ASSERT_NE(maxField(), nullptr);
    EXPECT_EQ(maxField()->text(), QStringLiteral("1500"));
    EXPECT_TRUE(sim->framesIn().contains(QStringLiteral("<KL0005>")));
    EXPECT_TRUE(protocols.isEmpty()) << protocols.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(answers.messages.last(), uiText(4180));

    // The technician changes a value on every page (a new maximum among them) and writes everything back.
    const auto edits = editsOfModel(sc.model);
    ASSERT_FALSE(edits.empty());
    for (const auto &[edit, w] : edits) {
        ASSERT_NE(w, nullptr) << edit.form.toStdString() << " " << edit.control.toStdString();
        if (edit.prepare)
            edit.prepare(findPage(edit.form));
        applyEdit(w, edit.value);
    }
    EXPECT_FALSE(state().gblnOriginal);
    sim->clearLog();
    answers.answers = {MsgAnswer::Ok};
    whenModal([](QWidget *areaChooser) { // every area goes
        QTest::mouseClick(areaChooser->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    window->toolbarClicked(QStringLiteral("PCOUT"));
    EXPECT_TRUE(protocols.isEmpty()) << protocols.join(QLatin1Char('\n')).toStdString();
    for (const auto &[edit, w] : edits)
        EXPECT_EQ(sim->value(edit.addressId), edit.sent)
            << edit.form.toStdString() << " " << edit.control.toStdString();
    const QStringList frames = sim->framesIn();
    const int declaration = frames.indexOf(QStringLiteral("<KS00050004>"));
    ASSERT_GE(declaration, 0) << frames.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(frames.value(declaration + 1), QStringLiteral("2500"));
    EXPECT_TRUE(frames.contains(QStringLiteral("<KB19>")));

    // Save it through the save dialog under the indicator's factory number.
    whenModal([](QWidget *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    window->toolbarClicked(QStringLiteral("SpeichernUnter"));
    EXPECT_EQ(state().gstrFabrikNr, QStringLiteral("123456"));
    const QString savedDate = state().gstrKonfigDatum;
    EXPECT_EQ(state()
                  .gconDB
                  .scalar(QStringLiteral("SELECT count(*) FROM tblKonfigurationen WHERE Fabrik_Nr = ? AND "
                                         "Indicator_ID = ?"),
                          QStringLiteral("123456"), sc.model)
                  .toInt(),
              1);

    // Disconnect, leave, start again: the stored configuration opens with the changed value.
    sim->clearLog();
    window->toolbarClicked(QStringLiteral("DISCONNECTED"));
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_EQ(sim->framesIn().value(0), QStringLiteral("<KB41>"));
    restartProgram(sc.model);
    ASSERT_NE(maxField(), nullptr);
    expectEditsShown(sc.model); // the working copy kept them too

    maxField()->setText(QStringLiteral("1"));
    whenModal([](QWidget *dialog) {
        auto *grid = dialog->findChild<QTableView *>(QStringLiteral("grdKonfigurationen"));
        grid->selectRow(0);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    protocols.clear();
    window->toolbarClicked(QStringLiteral("Öffnen"));
    // What was read from the indicator loads without a word: nothing in it is missing or wrong (on a
    // Quintor, neither the sealed blocks' copies its read leaves empty).
    EXPECT_TRUE(protocols.isEmpty()) << protocols.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(state().gstrFabrikNr, QStringLiteral("123456"));
    EXPECT_EQ(state().gstrKonfigDatum, savedDate);
    expectEditsShown(sc.model);
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Zerlo-Surtavel  [ID-123456 vom ") + savedDate + QStringLiteral("]"));
    window->close();
}

INSTANTIATE_TEST_SUITE_P(Program, EndToEnd,
                         ::testing::Values(Scenario{1, Line::Tcp}, Scenario{2, Line::Pty},
                                           Scenario{3, Line::Tcp}, Scenario{4, Line::Pty}),
                         scenarioName);

namespace {

// A slow indicator (every answer 250 ms after its frame) that answers one frame 2.5 s after its
// time-out in the middle of a read-all and a write-all of every page (model 2): the answer carries
// no address, yet no page takes a value from another parameter's answer and the indicator never
// keeps a frame as a value. The late answer withdraws what its page took since the page began, each
// value with its protocol block; every other value, in the program and in the indicator, equals an
// undisturbed run (which runs without the turnaround, to keep the test short).
constexpr int kTimeOutMs = 2000; // the weighing range page's time-out for ID 8
constexpr int kTurnaroundMs = 250;
constexpr int kLateAfterTimeOutMs = 2500;

class LateAnswerAcrossAllAreas : public ProgramRun, public ::testing::WithParamInterface<Line> {
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        startIndicator(2, GetParam());
        // The indicator's clock stands still, so that both reads see the same minute.
        sim->setCommandData(QStringLiteral("B48"), QStringLiteral("12.12.2026"));
        sim->setCommandData(QStringLiteral("B49"), QStringLiteral("10:30"));
        startProgram(2);
        connectToIndicator(GetParam());
        ASSERT_TRUE(state().gblnOnline) << answers.messages.join(QLatin1Char('\n')).toStdString();
    }
    void slowWithOneLateAnswer(const QString &frame)
    {
        sim->config().turnaroundMs = kTurnaroundMs;
        sim->addFault(
            sim::Fault{sim::Fault::Late, frame, kTimeOutMs + kLateAfterTimeOutMs - kTurnaroundMs, {}, 1});
        judgeFromHere();
    }
    // From here on the schedule is judged as it happens.
    void judgeFromHere()
    {
        firstFrame = test::lastFrameNumber(sim->events()) + 1;
        sent.watch(link::activeLink(), test::bytesTaken(sim->events()));
    }
    // Whether every answer but the late one came in its time: a machine too busy to keep the slow
    // indicator's 250 ms inside the 2 s leaves only what holds under any timing to be checked.
    test::PlayedSchedule played() const
    {
        return test::judgeSchedule(sim->events(), sent, {kTimeOutMs, 0, true}, firstFrame);
    }
    void readAll()
    {
        answers.answers = {MsgAnswer::Ok};
        window->toolbarClicked(QStringLiteral("PCIN"));
    }
    std::map<QString, ValueArray> pageValues() const
    {
        std::map<QString, ValueArray> values;
        for (AreaPage *page : openPages())
            values[page->objectName()] = page->values();
        return values;
    }
    int protocolBlocks() const
    {
        int blocks = 0;
        for (const QString &protocol : protocols)
            blocks += int(protocol.count(link::protocolRule()));
        return blocks;
    }
    void writeAll()
    {
        answers.answers = {MsgAnswer::Ok};
        whenModal([](QWidget *areaChooser) {
            QTest::mouseClick(areaChooser->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        window->toolbarClicked(QStringLiteral("PCOUT"));
    }
    test::SentBytes sent;
    int firstFrame = 1;
    // The IDs a write declared (the address is the ID in four digits).
    QStringList declaredIds() const
    {
        QStringList ids;
        for (const QString &frame : sim->framesIn())
            if (frame.startsWith(QLatin1String("<KS")) && frame.size() == 12)
                ids << QString::number(frame.mid(3, 4).toInt());
        ids.removeDuplicates();
        return ids;
    }
};

TEST_P(LateAnswerAcrossAllAreas, ReadAllTakesNoValueFromAnotherParameter)
{
    readAll();
    ASSERT_TRUE(protocols.isEmpty()) << protocols.join(QLatin1Char('\n')).toStdString();
    const auto undisturbed = pageValues();
    protocols.clear();
    slowWithOneLateAnswer(QStringLiteral("<KL0008>"));
    readAll();
    int failed = 0;
    QSet<QString> failedForms;
    for (const auto &[form, values] : pageValues()) {
        const ValueArray &before = undisturbed.at(form);
        ASSERT_EQ(values.size(), before.size()) << form.toStdString();
        for (int c = 0; c < values.size(); ++c) {
            if (values[c] == before[c])
                continue;
            ++failed;
            EXPECT_TRUE(values[c].isNull())
                << form.toStdString() << " column " << c << " holds " << values[c].toString().toStdString();
            failedForms << form;
        }
    }
    if (const test::PlayedSchedule schedule = played(); !schedule.asMeant()) {
        test::noteNotJudged("the read-all with one late answer", schedule);
        window->close();
        return;
    }
    // Every page proves the line's step at its end: what the late answer withdraws (the values taken
    // on its page since that page began) never reaches another page.
    EXPECT_EQ(failedForms, QSet<QString>{QStringLiteral("frmWBEinstellungen")});
    EXPECT_GE(failed, 1);
    EXPECT_EQ(protocolBlocks(), failed) << protocols.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(state().gblnOnline);
    window->close();
}

// Over an indicator whose values were all changed, with the acknowledgement of the declaration of ID
// 8 2.5 s late: nothing goes out before it comes, its value follows, and the indicator ends with every
// value written.
TEST_P(LateAnswerAcrossAllAreas, WriteAllLeavesNoFrameInTheIndicator)
{
    readAll();
    protocols.clear();
    sim->clearLog();
    writeAll();
    ASSERT_TRUE(protocols.isEmpty()) << protocols.join(QLatin1Char('\n')).toStdString();
    const QStringList ids = declaredIds();
    ASSERT_GT(ids.size(), 100);
    QMap<QString, QString> written;
    const QString untouched = QStringLiteral("untouched");
    for (const QString &id : ids) {
        // The memory-clearing commands (42, 44, 46) are declared with no value the indicator keeps.
        if (sim->value(id).isEmpty())
            continue;
        written[id] = sim->value(id);
        sim->setValue(id, untouched);
    }
    protocols.clear();
    slowWithOneLateAnswer(QStringLiteral("<KS0008"));
    writeAll();
    int differing = 0;
    for (const QString &id : written.keys()) {
        if (sim->value(id) == written[id])
            continue;
        ++differing;
        EXPECT_EQ(sim->value(id), untouched) << "ID " << id.toStdString();
    }
    if (const test::PlayedSchedule schedule = played(); !schedule.asMeant()) {
        test::noteNotJudged("the write-all with one late acknowledgement", schedule);
        window->close();
        return;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(protocolBlocks(), 0) << protocols.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(state().gblnOnline);
    window->close();
}

// A read-all in which the line withdraws the variables' memory (an indicator that takes a moment for
// each answer sends that one twice), then a write-all: the indicator ends exactly as after an
// undisturbed read-all and write-all. What the page does not know is neither cleared nor written
// (the write-all used to clear the indicator's variables and write none), the rest goes as read.
TEST_P(LateAnswerAcrossAllAreas, AWriteAllAfterAWithdrawalLeavesTheIndicatorAsAnUndisturbedOne)
{
    const QString variable = images::buildRecord(
        1, {QStringLiteral("Art.1"), QStringLiteral("Artikel"), QStringLiteral("\\013\\010"),
            QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1"), QString(), QStringLiteral("1"),
            QStringLiteral("6"), QStringLiteral("2"), QString(), QStringLiteral("6"), QStringLiteral("0"),
            QStringLiteral("0"), QStringLiteral("0")});
    sim->setValue(QStringLiteral("45"), QStringLiteral("001") + variable);
    sim->setValue(QStringLiteral("48"), QStringLiteral("0100100") +
                                            QStringLiteral("12").leftJustified(6, QChar(0)) +
                                            QStringLiteral("A B"));
    sim->setValue(QStringLiteral("41"), QStringLiteral("010007103Kopf"));
    sim->setCommandData(QStringLiteral("B55"), QStringLiteral("SKRIPT 1"));
    sim->setCommandData(QStringLiteral("B47"), QStringLiteral("1"));
    auto indicator = [this] {
        std::map<QString, QString> values;
        for (const QString &id : sim->parameterIds())
            values[id] = sim->value(id);
        values[QStringLiteral("B55")] = sim->config().commandData.value(QStringLiteral("B55"));
        return values;
    };
    judgeFromHere();
    readAll();
    writeAll();
    if (!protocols.isEmpty()) {
        // An undisturbed indicator the machine kept from answering in time is no undisturbed run:
        // there is nothing to measure the disturbed one against.
        if (const test::PlayedSchedule schedule = played(); !schedule.asMeant()) {
            test::noteNotJudged("the undisturbed read-all and write-all", schedule);
            window->close();
            return;
        }
    }
    ASSERT_TRUE(protocols.isEmpty()) << protocols.join(QLatin1Char('\n')).toStdString();
    const auto undisturbed = indicator();

    sim->config().turnaroundMs = 20;
    sim->addFault(sim::Fault{sim::Fault::Twice, QStringLiteral("<KL0045>"), 3, {}, 1});
    readAll();
    sim->config().turnaroundMs = 0;
    const QString readProtocol = protocols.join(QLatin1Char('\n'));
    EXPECT_TRUE(readProtocol.contains(QStringLiteral("Variablen"))) << readProtocol.toStdString();
    protocols.clear();
    writeAll();
    EXPECT_EQ(indicator(), undisturbed) << protocols.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(state().gblnOnline);
    window->close();
}

INSTANTIATE_TEST_SUITE_P(Program, LateAnswerAcrossAllAreas, ::testing::Values(Line::Tcp, Line::Pty),
                         [](const ::testing::TestParamInfo<Line> &info) {
                             return std::string(info.param == Line::Tcp ? "Tcp" : "Pty");
                         });

} // namespace
