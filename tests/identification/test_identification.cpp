// The identification against the simulated indicator: the frames of every model over both lines,
// the device data it fills, and each way it can fail.
#include "core/Identification.h"
#include "core/link/BusyGate.h"
#include "core/link/ParameterAccess.h"
#include "core/link/TakenValues.h"
#include "tests/identification/IdentFixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <map>

namespace sv::test {
namespace {

QStringList optionFrames()
{
    return {"<KB30>", "<KB31>", "<KB32>", "<KB33>", "<KB34>"};
}

// The frames up to the password, as a successful run sends them.
QStringList framesUpToPassword(int model, const QString &password)
{
    QStringList frames;
    if (model != 3)
        frames << kConverterOff;
    frames << "<KB40>"
           << "<KB44>"
           << "<KB42>"
           << "<KL0178>"
           << "<KL0114>"
           << "<KL0002>"
           << "<KB43>"
           << "<KB45" + password + ">";
    return frames;
}

// Deliberately more than the sequence: the line proves its step with frames whose answers the run
// has just fixed before the run's values count, and before a refused password opens the dialog, so
// that the dialog never asks because of an answer that was another query's. The run asked reads and
// commands, so it asks two, one of each kind (a deliberate change from one): the one asked longest
// ago (the firmware query), then the factory number. An answer a command still owed could be the
// firmware's, one a read owed the factory number's; none can be both.
const QStringList kProofs = {QStringLiteral("<KB44>"), QStringLiteral("<KL0002>")};

// The display after every run, successful or not.
void expectDisplayReset(const HeadlessUiHost &host)
{
    EXPECT_EQ(host.statusText(), "Status:");
    EXPECT_FALSE(host.progressVisible());
    EXPECT_FALSE(host.busyCursor);
}

class IdentifyModel : public ::testing::TestWithParam<std::tuple<int, Line>>, public IdentFixture {
protected:
    void SetUp() override
    {
        setUpLink(std::get<1>(GetParam()), std::get<0>(GetParam()), [](sim::Config &c) {
            c.firmware = "V1.02.07";
            c.revision = "12";
            c.sealClosed = true;
            c.factoryNumber = "654321";
            c.boardNumber = "B-4711";
            c.optionCards = "10110";
        });
    }
    void TearDown() override { tearDownLink(); }
};

TEST_P(IdentifyModel, SendsTheSequenceAndFillsTheDeviceData)
{
    const int model = std::get<0>(GetParam());
    SharedState &s = state();
    s.gbytOptAlibi = 1; // from an earlier run; this indicator has no such card
    setPasswordPrompt([] { ADD_FAILURE() << "the password was accepted"; });

    ASSERT_TRUE(IdentifyIndicator());

    EXPECT_EQ(sim->framesIn(), framesUpToPassword(model, "654321") + optionFrames() + kProofs);
    EXPECT_EQ(s.gstrFirmware, "V1.02.07");
    EXPECT_EQ(s.glngFirmwareNr, 10207);
    EXPECT_EQ(s.gbytRevision, 12);
    EXPECT_TRUE(s.gblnSealClosed);
    EXPECT_EQ(s.gstrDeviceFabrikNr, "654321");
    EXPECT_EQ(s.gstrPlatinenNr, "B-4711");
    EXPECT_EQ(s.gstrDevicePassword, "654321"); // the factory number is the default password
    EXPECT_EQ(
        (std::array{s.gbytOptClock, s.gbytOptAlibi, s.gbytOptAnalog, s.gbytOptEthernet, s.gbytOptProfibus}),
        (std::array{1, 0, 1, 1, 0}));
    // Left in configuration mode for the transfer that follows.
    EXPECT_TRUE(sim->configurationMode());
    EXPECT_EQ(sim->converterOn(), model == 3);
    EXPECT_TRUE(host.messages.isEmpty());
    expectDisplayReset(host);
    EXPECT_EQ(host.progressValue(), 14);
    EXPECT_EQ(host.progressMaximum(), 17);
    setPasswordPrompt({});
}

INSTANTIATE_TEST_SUITE_P(EveryModel, IdentifyModel,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(Line::Tcp, Line::Pty)),
                         [](const auto &info) {
                             return "Model" + std::to_string(std::get<0>(info.param)) +
                                    lineName(std::get<1>(info.param));
                         });

class Identify : public ::testing::TestWithParam<Line>, public IdentFixture {
protected:
    void TearDown() override
    {
        setPasswordPrompt({});
        tearDownLink();
    }
    // A failed identification sends no closing commands: no "B41", no "B50" to a device that has
    // just proved not to be the chosen model.
    void expectNoClosingFrames()
    {
        const QStringList in = sim->framesIn();
        EXPECT_FALSE(in.contains("<KB41>"));
        EXPECT_FALSE(in.contains(kConverterOn));
    }
};

TEST_P(Identify, WrongTypeCodeFailsWithTheBoxAndNoClosingCommands)
{
    setUpLink(GetParam(), 1, [](sim::Config &c) { c.typeCode = "M1R"; });

    EXPECT_FALSE(IdentifyIndicator());

    // Before it decides against the indicator it asks the type once more, which must come the same (a
    // deliberate addition: a late answer of another query must not pass for the type).
    EXPECT_EQ(sim->framesIn(), (QStringList{kConverterOff, "<KB40>", "<KB44>", "<KB42>", "<KB42>"}));
    expectNoClosingFrames();
    EXPECT_EQ(host.messages, QStringList{"Verbindung fehlgeschlagen."});
    EXPECT_EQ(host.progressValue(), 17);
    expectDisplayReset(host);
}

TEST_P(Identify, RefusedFirmwareQueryKeepsTheFirmwareUnknown)
{
    setUpLink(GetParam(), 2, [](sim::Config &c) { c.faults << sim::Fault{sim::Fault::Refuse, "<KB44>"}; });

    EXPECT_FALSE(IdentifyIndicator());

    EXPECT_EQ(sim->framesIn(), (QStringList{kConverterOff, "<KB40>", "<KB44>"}));
    expectNoClosingFrames();
    EXPECT_EQ(state().glngFirmwareNr, 99999);
    EXPECT_TRUE(state().gstrFirmware.isEmpty());
    EXPECT_EQ(host.messages, QStringList{"Verbindung fehlgeschlagen."});
    expectDisplayReset(host);
}

TEST_P(Identify, SilentIndicatorFailsOnTheFirmwareQuery)
{
    setUpLink(GetParam(), 3, [](sim::Config &c) { c.faults << sim::Fault{sim::Fault::Silence}; });

    EXPECT_FALSE(IdentifyIndicator());

    // The Quintor has no converter to switch off.
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB40>", "<KB44>"}));
    EXPECT_EQ(state().glngFirmwareNr, 99999);
    EXPECT_EQ(host.messages, QStringList{"Verbindung fehlgeschlagen."});
    EXPECT_EQ(state().gvarStatus.toInt(), link::StCmdNak);
    expectDisplayReset(host);
}

TEST_P(Identify, RefusedPasswordAndCancelStillReadsTheOptionCards)
{
    setUpLink(GetParam(), 4, [](sim::Config &c) {
        c.password = "777777";
        c.optionCards = "01000";
    });
    int prompts = 0;
    setPasswordPrompt([&] {
        ++prompts;
        state().gblnPasswordOk = false; // the user cancels
    });

    EXPECT_FALSE(IdentifyIndicator());

    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(sim->framesIn(), framesUpToPassword(4, "123456") + kProofs + optionFrames());
    expectNoClosingFrames();
    EXPECT_EQ(state().gbytOptAlibi, 1);
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(host.progressValue(), 17);
    expectDisplayReset(host);
}

TEST_P(Identify, PasswordReplacedInTheDialogIsKeptForTheNextRun)
{
    setUpLink(GetParam(), 1, [](sim::Config &c) { c.password = "42"; });
    int prompts = 0;
    // What the dialog does on OK: pads, sends and reads the answer.
    setPasswordPrompt([&] {
        ++prompts;
        SharedState &s = state();
        s.gstrDevicePassword = "42    ";
        const QVariant answer =
            link::Get_VLCSRE(s.gvarStatus, "B45", s.gstrDevicePassword, link::OpCommandValue, "Passwort",
                             nullptr, nullptr, -1, 2, 0);
        s.gblnPasswordOk = answer.toString() == "1";
    });

    ASSERT_TRUE(IdentifyIndicator());
    // The proof at the end asks a known frame of a kind nothing since the last proof (the firmware,
    // just before the dialog) was answered with: only commands went since, so the factory number.
    const QStringList sent = framesUpToPassword(1, "123456") + kProofs + QStringList{"<KB4542    >"} +
                             optionFrames() + QStringList{"<KL0002>"};
    EXPECT_EQ(sim->framesIn(), sent);
    EXPECT_TRUE(sim->configurationMode());

    sim->clearLog();
    ASSERT_TRUE(IdentifyIndicator());
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(sim->framesIn(), framesUpToPassword(1, "42    ") + optionFrames() + kProofs);
}

TEST_P(Identify, UnansweredPasswordCountsAsAccepted)
{
    setUpLink(GetParam(), 2, [](sim::Config &c) { c.faults << sim::Fault{sim::Fault::Silence, "<KB45"}; });
    setPasswordPrompt([] { ADD_FAILURE() << "no answer is no refusal"; });

    EXPECT_TRUE(IdentifyIndicator());
    // The unanswered password put the line in doubt: before the option cards it waited for quiet,
    // nothing came, and the values before it stand.
    EXPECT_EQ(sim->framesIn(), framesUpToPassword(2, "123456") + optionFrames() + kProofs);
}

// The type's answer comes again inside the next query's exchange, a read: another frame's answer where
// a length field is due is a sign of lost step, not a garbled answer. No error box; the value it
// spoiled is withdrawn, and the identification asks once more.
TEST_P(Identify, ACopiedAnswerInsideAReadIsASignNotAnErrorBox)
{
    setUpLink(GetParam(), 2, [](sim::Config &c) {
        c.turnaroundMs = 20;
        c.faults << sim::Fault{sim::Fault::Twice, "<KB42>", 10, {}, 1};
    });
    setPasswordPrompt([] { ADD_FAILURE() << "the factory number was read as the indicator sent it"; });

    EXPECT_TRUE(IdentifyIndicator());
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join('\n').toStdString();
    EXPECT_EQ(state().gbytRevision, 3);
    EXPECT_EQ(state().gstrDeviceFabrikNr, QStringLiteral("123456"));
    // Every password that went out is the factory number.
    for (const QString &frame : sim->framesIn()) {
        if (frame.startsWith(QLatin1String("<KB45"))) {
            EXPECT_EQ(frame, QStringLiteral("<KB45123456>"));
        }
    }
}

// The configuration mode's empty answer copied into the firmware's exchange, the firmware's own
// answer late behind it: the firmware is not taken as empty, nor the type as the firmware.
TEST_P(Identify, ACopiedEmptyAnswerIsNotTheFirmware)
{
    setUpLink(GetParam(), 2, [](sim::Config &c) {
        c.turnaroundMs = 20;
        c.faults << sim::Fault{sim::Fault::Twice, "<KB40>", 10, {}, 1}
                 << sim::Fault{sim::Fault::Late, "<KB44>", 60, {}, 1};
    });
    // Every value a run took that was not its query's answer is withdrawn: none stands as proven.
    std::map<quint64, link::TakenEvent> standing;
    link::setTakenObserver([&](const link::TakenEvent &e) {
        if (e.kind == link::TakenEvent::Taken)
            standing[e.serial] = e;
        else if (e.kind == link::TakenEvent::Withdrawn)
            standing.erase(e.serial);
    });

    EXPECT_TRUE(IdentifyIndicator());
    link::setTakenObserver({});
    const std::map<QString, QString> answers = {{"B44", "V1.01.23"}, {"B42", "M1R"}, {"2", "123456"}};
    for (const auto &[serial, e] : standing)
        if (const auto own = answers.find(e.addressId); own != answers.end()) {
            EXPECT_EQ(e.value, own->second) << e.addressId.toStdString();
        }
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join('\n').toStdString();
    EXPECT_EQ(state().gstrFirmware, QStringLiteral("V1.01.23"));
    EXPECT_EQ(state().glngFirmwareNr, 10123);
    EXPECT_EQ(state().gstrDeviceFabrikNr, QStringLiteral("123456"));
}

TEST_P(Identify, ALineLostOnTheWayEndsItAtOnceWithoutAnotherFrameOrABox)
{
    // Pseudo-terminal: the indicator's side of it closes; TCP: the peer resets the connection.
    setUpLink(GetParam(), 1, [](sim::Config &c) { c.faults << sim::Fault{sim::Fault::Drop, "<KL0178>"}; });

    SleepClock clock;
    EXPECT_FALSE(IdentifyIndicator());
    // Nine queries were still to come, each with 2 s: none of them waits.
    EXPECT_LT(clock.sleptMs(), 1500);

    EXPECT_TRUE(state().gblnLineLost);
    EXPECT_EQ(state().gvarStatus.toInt(), link::StLineLost);
    EXPECT_EQ(sim->framesIn(), (QStringList{kConverterOff, "<KB40>", "<KB44>", "<KB42>", "<KL0178>"}));
    // The lost line has its own message (the main window's); "Verbindung fehlgeschlagen." is not it.
    EXPECT_TRUE(host.messages.isEmpty());
    expectDisplayReset(host);
}

INSTANTIATE_TEST_SUITE_P(BothLines, Identify, ::testing::Values(Line::Tcp, Line::Pty),
                         [](const auto &info) { return std::string(lineName(info.param)); });

// The type check: leading blanks are allowed, nothing else differs.
struct TypeCase {
    const char *answer;
    bool accepted;
};

class TypeCode : public ::testing::TestWithParam<TypeCase>, public IdentFixture {
protected:
    void SetUp() override
    {
        const QString code = QString::fromUtf8(GetParam().answer);
        setUpLink(Line::Tcp, 1, [&](sim::Config &c) { c.typeCode = code; });
    }
    void TearDown() override { tearDownLink(); }
};

TEST_P(TypeCode, IsComparedExactly)
{
    EXPECT_EQ(IdentifyIndicator(), GetParam().accepted);
    EXPECT_EQ(host.messages.size(), GetParam().accepted ? 0 : 1);
    EXPECT_FALSE(sim->framesIn().contains("<KB41>"));
}

INSTANTIATE_TEST_SUITE_P(Answers, TypeCode,
                         ::testing::Values(TypeCase{"T1V", true}, TypeCase{"   T1V", true},
                                           TypeCase{"t1v", false}, TypeCase{"T1V ", false},
                                           TypeCase{"T1VX", false}, TypeCase{"Q7N", false}));

// Each value that cannot be taken keeps what it had; the sequence goes on.
struct ValueCase {
    const char *name;
    const char *firmware;
    const char *revision;
    bool refuseSeal;
    qint64 firmwareNr;
    int revisionAfter;
    bool sealClosed;
};

class DeviceValues : public ::testing::TestWithParam<ValueCase>, public IdentFixture {
protected:
    void SetUp() override
    {
        const ValueCase &v = GetParam();
        setUpLink(Line::Tcp, 1, [&](sim::Config &c) {
            c.firmware = QString::fromUtf8(v.firmware);
            c.revision = QString::fromUtf8(v.revision);
            // Where the seal's read fails the indicator's seal is open: it must not count as such.
            c.sealClosed = !v.refuseSeal;
            if (v.refuseSeal)
                // An answer whose length field is no number ends the read at once, as a failure.
                c.faults << sim::Fault{sim::Fault::Refuse, "<KL0114>"};
        });
    }
    void TearDown() override { tearDownLink(); }
};

TEST_P(DeviceValues, AreTakenOrKept)
{
    const ValueCase &v = GetParam();
    state().gbytRevision = 9; // the previous identification's
    EXPECT_TRUE(IdentifyIndicator());
    EXPECT_EQ(state().glngFirmwareNr, v.firmwareNr);
    EXPECT_EQ(state().gbytRevision, v.revisionAfter);
    EXPECT_EQ(state().gblnSealClosed, v.sealClosed);
    EXPECT_EQ(state().gblnSealKnown, !v.refuseSeal);
    EXPECT_EQ(state().gbytOptProfibus, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceValues,
                         ::testing::Values(ValueCase{"Plain", "V1.01.23", "255", false, 10123, 255, true},
                                           ValueCase{"NoDigits", "Vx.y", "0", false, 0, 0, true},
                                           ValueCase{"RevisionAboveByte", "V1.01.23", "300", false, 10123, 9,
                                                     true},
                                           ValueCase{"RevisionNotNumber", "V2", "abc", false, 2, 9, true},
                                           // A seal the indicator did not tell counts as closed, not as open:
                                           // protected parameters must not go out on a guess.
                                           ValueCase{"SealReadFails", "V1.01.23", "4", true, 10123, 4, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(IdentifyGate, IsRefusedWhileAnotherTransferWaits)
{
    HeadlessUiHost host;
    setUiHost(&host);
    bool inner = true;
    {
        link::BusyGate::Hold transfer;
        QTimer::singleShot(0, [&] { inner = IdentifyIndicator(); });
        link::BusyGate::processEvents();
        link::BusyGate::processEvents();
    }
    EXPECT_FALSE(inner);
    EXPECT_TRUE(host.statusText().isEmpty()); // it did not even start
    setUiHost(nullptr);
}

} // namespace
} // namespace sv::test
