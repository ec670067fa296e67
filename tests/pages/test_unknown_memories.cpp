// What the program does not know it does not write, against the simulator over both lines. A text
// memory or the converter script whose read failed or was withdrawn after an earlier good read is
// neither cleared nor written again: the indicator keeps it, and the protocol says it was not read
// (the write of a page that knows nothing of a memory used to empty it). A step that a command's
// answer decides is decided once: B47's answer withdrawn after the script went out still sends B0,
// which ends the converter's script mode, and no message says the script could not go. And a frame of ours
// the indicator takes into an appending memory (a late acknowledgement of the declaration) leaves it holding
// exactly the page's entries. A clear the indicator did not acknowledge stops that memory's write, and
// a memory the page does not know stays unknown through the user's edits.
#include "core/images/VariablesImage.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/MiddleDotEdit.h"
#include "tests/pages/RegisteredPageFixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>

namespace sv::test {
namespace {

const QString kNotRead = QStringLiteral("Der Inhalt wurde nicht gelesen");

std::string printable(QString text)
{
    return text.replace(QChar(0), QLatin1Char('~')).toStdString();
}

QString variableRecord(int number, const QString &name)
{
    return images::buildRecord(number, {name, QStringLiteral("Artikel"), QStringLiteral("\\013\\010"),
                                        QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1"),
                                        QString(), QStringLiteral("1"), QStringLiteral("6"),
                                        QStringLiteral("2"), QString(), QStringLiteral("6"),
                                        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
}

QString block(const QString &name, const QString &content)
{
    const QString body = QStringLiteral("0") + name.leftJustified(6, QChar(0)) + content;
    return QStringLiteral("%1").arg(body.size(), 4, 10, QLatin1Char('0')) + body;
}

// The memories of a model 2 indicator that has something in each, and a converter script.
void seedMemories(sim::Simulator &sim)
{
    sim.setValue(QStringLiteral("45"), QStringLiteral("002") + variableRecord(1, QStringLiteral("Art.1")) +
                                           variableRecord(2, QStringLiteral("Kunde")));
    sim.setValue(QStringLiteral("48"), QStringLiteral("02") +
                                           block(QStringLiteral("12"), QStringLiteral("A B")) +
                                           block(QStringLiteral("7"), QStringLiteral("C")));
    sim.setValue(QStringLiteral("41"), QStringLiteral("010007103Kopf"));
    // In the order a write leaves them: block names before texts.
    sim.setValue(QStringLiteral("43"), QStringLiteral("0200060101230007101Fuss"));
    sim.setCommandData(QStringLiteral("B55"), QStringLiteral("SKRIPT 1"));
    // The connection runs over interface 1: the script goes out.
    sim.setCommandData(QStringLiteral("B47"), QStringLiteral("1"));
}

// How the read of a memory goes wrong after a first read that went right: refused; its answer copied
// into the next exchange, so the proof withdraws it; the line lost under it (then connected again); a
// well-framed answer the page cannot take apart (a count that is no number, too few entries, another
// frame's answer).
enum class Loss { Failed, Withdrawn, LineLost, Malformed };

struct Row {
    const char *form;
    const char *memory; // the memory (or command) whose read is lost
    Loss loss;
    // Its clear or the write that would put something else there.
    QStringList notWritten;
    const char *answer = nullptr; // Malformed: what the indicator answers instead
    // The memories the write names as not read: a lost line also withdraws what the read took before
    // it (the header, read before the footer).
    int notRead = 1;
};

// A withdrawal needs an exchange of the page after the memory's read to show (the script's read
// is the page's last).
const Row kRows[] = {
    {"frmVariablen", "45", Loss::Failed, {"45", "46"}},
    {"frmVariablen", "45", Loss::Withdrawn, {"45", "46"}},
    {"frmMakros", "48", Loss::Failed, {"48", "49", "48_S"}},
    {"frmMakros", "48", Loss::Withdrawn, {"48", "49", "48_S"}},
    {"frmKopfFusstexte", "41", Loss::Withdrawn, {"41", "42"}},
    {"frmKopfFusstexte", "43", Loss::Failed, {"43", "44"}},
    {"frmSchnittstellen", "B55", Loss::Failed, {}},
    // Mended: the list that held the indicator's entries went empty, and the write cleared the
    // memory (or deleted every block) and wrote nothing.
    {"frmVariablen", "45", Loss::LineLost, {"45", "46"}},
    {"frmMakros", "48", Loss::LineLost, {"48", "49", "48_S"}},
    {"frmKopfFusstexte", "41", Loss::LineLost, {"41", "42"}},
    {"frmKopfFusstexte", "43", Loss::LineLost, {"41", "42", "43", "44"}, nullptr, 2},
    // Mended: the answer was kept as the memory's image with no entries, and the write emptied the
    // indicator's memory.
    {"frmVariablen", "45", Loss::Malformed, {"45", "46"}, "<KL0003T1V>"},
    {"frmVariablen", "45", Loss::Malformed, {"45", "46"}, "<KL0005X1Y2Z>"},
    {"frmVariablen", "45", Loss::Malformed, {"45", "46"}, "<KL0006123456>"},
    {"frmMakros", "48", Loss::Malformed, {"48", "49", "48_S"}, "<KL0003T1V>"},
    {"frmMakros", "48", Loss::Malformed, {"48", "49", "48_S"}, "<KL0006123456>"},
    {"frmKopfFusstexte", "41", Loss::Malformed, {"41", "42"}, "<KL0003T1V>"},
    {"frmKopfFusstexte", "43", Loss::Malformed, {"43", "44"}, "<KL0006123456>"},
    // Mended: an answer that is not the count with exactly its entries (empty, too short, a count of
    // none with text behind it, more entries than the count) was taken as the whole memory.
    {"frmVariablen", "45", Loss::Malformed, {"45", "46"}, "<KL0000>"},
    {"frmVariablen", "45", Loss::Malformed, {"45", "46"}, "<KL00010>"},
    {"frmVariablen", "45", Loss::Malformed, {"45", "46"}, "<KL000200>"},
    {"frmVariablen", "45", Loss::Malformed, {"45", "46"}, "<KL0006000X;Y>"},
    {"frmVariablen",
     "45",
     Loss::Malformed,
     {"45", "46"},
     "<KL0019001"
     "0004001A"
     "0004002B>"},
    {"frmMakros", "48", Loss::Malformed, {"48", "49", "48_S"}, "<KL000500X;Y>"},
    {"frmMakros",
     "48",
     Loss::Malformed,
     {"48", "49", "48_S"},
     "<KL002601"
     "0008012    A"
     "0008013    B>"},
    {"frmKopfFusstexte", "41", Loss::Malformed, {"41", "42"}, "<KL0000>"},
    {"frmKopfFusstexte", "43", Loss::Malformed, {"43", "44"}, "<KL0021010007103Kopf0004101A>"},
};

const char *lossName(Loss loss)
{
    static const char *const names[] = {"Failed", "Withdrawn", "LineLost", "Malformed"};
    return names[int(loss)];
}

void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.form << " memory " << row.memory << " " << lossName(row.loss)
        << (row.answer ? std::string(" ") + row.answer : std::string());
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<Row, Line>> &info)
{
    const auto &[row, line] = info.param;
    std::string answer;
    for (const char *c = row.answer; c && *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            answer += *c;
    return std::string(row.form) + row.memory + lossName(row.loss) + answer +
           (line == Line::Tcp ? "Tcp" : "Pty");
}

// The page of a row on model 2, its memories seeded in the indicator.
template <class R>
class MemoryPage : public ::testing::TestWithParam<std::tuple<R, Line>>, public RegisteredPageFixture {
protected:
    void SetUp() override
    {
        const auto &[row, line] = this->GetParam();
        setUpPage(row.form, 2, line);
        if (!this->HasFatalFailure())
            seedMemories(*sim);
    }
    void TearDown() override { tearDownPage(); }
    // A read that leaves the memory unknown (after a first read that went right): its answer
    // refused, copied so that the proof withdraws it, cut off by a lost line (the line then comes
    // back), or one the page cannot take apart.
    void readLosing(const char *memory, Loss loss, const char *answer = nullptr)
    {
        page->KonfigRead();
        ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
        const QString frame = frameOf(QString::fromLatin1(memory));
        switch (loss) {
        case Loss::Failed:
            sim->addFault({sim::Fault::Refuse, frame, 0, {}, 1});
            break;
        case Loss::Withdrawn:
            answerTwice(frame);
            break;
        case Loss::LineLost:
            sim->addFault({sim::Fault::Drop, frame, 0, {}, 1});
            break;
        case Loss::Malformed:
            sim->addFault({sim::Fault::Reply, frame, 0, QString::fromLatin1(answer), 1});
            break;
        }
        page->KonfigRead();
        answerAtOnce();
        if (loss == Loss::LineLost) {
            ASSERT_TRUE(state().gblnLineLost);
            reconnect(std::get<1>(this->GetParam()));
        }
    }
};

class UnknownMemory : public MemoryPage<Row> {};

TEST_P(UnknownMemory, IsNeitherClearedNorWritten)
{
    const Row &row = std::get<0>(GetParam());
    ASSERT_NO_FATAL_FAILURE(readLosing(row.memory, row.loss, row.answer));
    const QString frame = frameOf(QString::fromLatin1(row.memory));
    const auto before = indicator();
    // The page shows the memory as not known: its column Null, and the read's protocol named it.
    const int imageColumn = page->definition().paramForAddress(QString::fromLatin1(row.memory))
                                ? page->definition().paramForAddress(QString::fromLatin1(row.memory))->column
                                : -1;
    if (imageColumn >= 0) {
        EXPECT_TRUE(link::isNullValue(page->values().value(imageColumn)));
        EXPECT_FALSE(page->protocolText().isEmpty());
    }
    const QString script = sim->config().commandData.value(QStringLiteral("B55"));

    sim->clearLog();
    host.messages.clear();
    page->KonfigWrite();
    const QString protocol = page->protocolText();
    SCOPED_TRACE(protocol.toStdString());
    SCOPED_TRACE("frames: " + sim->framesIn().join(QLatin1Char(' ')).toStdString());
    for (const QString &id : row.notWritten)
        EXPECT_TRUE(declarationsOf(id).isEmpty()) << id.toStdString();
    // The script: no lower-case declaration, no control byte that would end a script mode never begun,
    // no message about the interface.
    EXPECT_FALSE(sim->framesIn().contains(QStringLiteral("<Ks58>")));
    EXPECT_TRUE(host.messages.filter(QStringLiteral("Schnittstelle_1")).isEmpty())
        << host.messages.join('\n').toStdString();
    EXPECT_EQ(sim->config().commandData.value(QStringLiteral("B55")), script);
    EXPECT_EQ(indicator(), before);
    EXPECT_EQ(protocol.count(kNotRead), row.notRead);
}

INSTANTIATE_TEST_SUITE_P(Pages, UnknownMemory, ::testing::Combine(::testing::ValuesIn(kRows), bothLines()),
                         rowName);

// ------------------------------------------------------------------ a decision taken once

// A page of model 2 over the test's line, its memories seeded in the indicator.
class SeededPage : public ::testing::TestWithParam<Line>, public RegisteredPageFixture {
protected:
    explicit SeededPage(const char *form) : m_form(form) {}
    void SetUp() override
    {
        setUpPage(m_form, 2, GetParam());
        if (!HasFatalFailure())
            seedMemories(*sim);
    }
    void TearDown() override { tearDownPage(); }

private:
    const char *m_form;
};

class ScriptDecision : public SeededPage {
protected:
    ScriptDecision() : SeededPage("frmSchnittstellen") {}
};

TEST_P(ScriptDecision, IsTakenOnAProvenB47AnswerAndASignAfterTheScriptStillSendsB0AndNoMessage)
{
    page->KonfigRead();
    ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    // The acknowledgement of the script's declaration comes again while the script goes out: a sign
    // of lost step, which withdraws what was taken since the line was last known in step.
    sim->addFault({sim::Fault::Twice, QStringLiteral("<Ks58>"), 10, {}, 1});
    host.messages.clear();
    page->KonfigWrite();
    SCOPED_TRACE(page->protocolText().toStdString());
    SCOPED_TRACE("frames: " + sim->log().join(QLatin1Char(' ')).toStdString());
    // The script is decided on B47's answer once the line has proven it: a known question goes
    // between B47 and the script's declaration, so the decision rests on a proven answer.
    const QStringList in = sim->framesIn();
    const qsizetype b47 = in.indexOf(QStringLiteral("<KB47>"));
    ASSERT_GE(b47, 0);
    const QStringList log = sim->log();
    EXPECT_TRUE(log.join(QLatin1Char(' ')).contains(QStringLiteral("in: <KB47> out: 1<KB> in: <KL0998>")));
    // The copy is an answer no frame was owed: an exchange the proof passed may have taken another
    // frame's answer, so it reaches back past the proof (a deliberate change: before, a sign reached
    // no further than the last proof). An acknowledgement can have stood only for an exchange owed
    // one: the writes' acknowledgements are named uncertain, B47's answer is no acknowledgement and
    // stands, and so does the decision taken on it.
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Baudrate")));
    EXPECT_FALSE(page->protocolText().contains(QStringLiteral("RS232 Nummer")));
    // The script's own acknowledgement came among the copy: the script is marked uncertain, not
    // refused.
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Skript")));
    // The script went, so B0 (the control byte 27) follows it to end the converter's script mode, and
    // nothing says the script could not go. The value's exchange ran to its time-out: B0 did not run
    // into the script, which the indicator keeps whole.
    const QString joined = log.join(QLatin1Char(' '));
    const qsizetype script = joined.indexOf(QStringLiteral("in: <Ks58>"));
    ASSERT_GE(script, 0);
    EXPECT_TRUE(joined.mid(script).contains(QStringLiteral("{27}")));
    EXPECT_EQ(sim->config().commandData.value(QStringLiteral("B55")), QStringLiteral("SKRIPT 1"));
    EXPECT_FALSE(sim->converterOn());
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lines, ScriptDecision, ::testing::Values(Line::Tcp, Line::Pty), lineName);

// ------------------------------------------------------------------ frames taken into a memory

struct LateRow {
    const char *form;
    const char *memory;
    // The declaration's time-out on the page. The acknowledgement comes after three of them, while
    // the line regains step, so the indicator takes the regain's frames as the entry.
    int timeOutMs;
};

// The time-outs shrink so that three of them pass in a few seconds.
constexpr double kLateScale = 0.1;

const LateRow kLateRows[] = {{"frmVariablen", "45", 15000}, {"frmMakros", "48", 25000}};

void PrintTo(const LateRow &row, std::ostream *os)
{
    *os << row.form << " memory " << row.memory;
}

std::string lateName(const ::testing::TestParamInfo<std::tuple<LateRow, Line>> &info)
{
    const auto &[row, line] = info.param;
    return std::string(row.form) + (line == Line::Tcp ? "Tcp" : "Pty");
}

class FrameTakenIntoMemory : public MemoryPage<LateRow> {};

TEST_P(FrameTakenIntoMemory, LeavesExactlyThePagesEntries)
{
    const LateRow &row = std::get<0>(GetParam());
    const QString memory = QString::fromLatin1(row.memory);
    page->KonfigRead();
    page->KonfigWrite();
    ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    const QString written = sim->value(memory);

    sim->clearLog();
    // The identification's known answers: the regain tries one after another.
    test::setKnownAnswersOf(*sim);
    link::setTimeOutScale(kLateScale);
    const int timeOutMs = int(row.timeOutMs * kLateScale);
    sim->addFault({sim::Fault::Late, declarationOf(memory), 3 * timeOutMs + 250, {}, 1});
    page->KonfigWrite();
    link::setTimeOutScale(1);
    SCOPED_TRACE(page->protocolText().toStdString());
    SCOPED_TRACE("frames: " + sim->framesIn().join(QLatin1Char(' ')).toStdString());
    EXPECT_FALSE(state().gblnLineLost);
    // The indicator did take a frame as an entry, and the page wrote its memory again whole.
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("erst bestätigt, als weitere Telegramme")));
    EXPECT_EQ(sim->value(memory), written);
}

INSTANTIATE_TEST_SUITE_P(Pages, FrameTakenIntoMemory,
                         ::testing::Combine(::testing::ValuesIn(kLateRows), bothLines()), lateName);

// ------------------------------------------------------------------ a clear not acknowledged

const QString kNotCleared = QStringLiteral("Das Gerät hat das Löschen nicht bestätigt");

enum class ClearAnswer { Refused, Silent };

struct ClearRow {
    const char *form;
    const char *clear;  // the clear's address
    const char *memory; // the memory it clears, whose entries must then not go
    ClearAnswer answer;
    // The page's other memory, which is cleared and written as usual (nullptr: none).
    const char *other;
};

// A silent clear costs its time-out (45 s for the variables, 20 s for a text area): one row has it.
const ClearRow kClearRows[] = {
    {"frmVariablen", "46", "45", ClearAnswer::Refused, nullptr},
    {"frmKopfFusstexte", "42", "41", ClearAnswer::Refused, "43"},
    {"frmKopfFusstexte", "44", "43", ClearAnswer::Silent, "41"},
};

void PrintTo(const ClearRow &row, std::ostream *os)
{
    *os << row.form << " clear " << row.clear
        << (row.answer == ClearAnswer::Refused ? " refused" : " silent");
}

std::string clearName(const ::testing::TestParamInfo<std::tuple<ClearRow, Line>> &info)
{
    const auto &[row, line] = info.param;
    return std::string(row.form) + "Clear" + row.clear +
           (row.answer == ClearAnswer::Refused ? "Refused" : "Silent") + (line == Line::Tcp ? "Tcp" : "Pty");
}

class UnacknowledgedClear : public MemoryPage<ClearRow> {};

TEST_P(UnacknowledgedClear, StopsThatMemorysWriteWithOneBlock)
{
    // Mended: the entries followed a clear the indicator had not acknowledged and stood there after the
    // old ones, and the one block called the clear an invalid value.
    const ClearRow &row = std::get<0>(GetParam());
    page->KonfigRead();
    ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    const auto before = indicator();

    const QString clear = declarationOf(QString::fromLatin1(row.clear));
    sim->addFault(
        {row.answer == ClearAnswer::Refused ? sim::Fault::Refuse : sim::Fault::Silence, clear, 0, {}, 1});
    sim->clearLog();
    page->KonfigWrite();
    const QString protocol = page->protocolText();
    SCOPED_TRACE(protocol.toStdString());
    SCOPED_TRACE("frames: " + sim->framesIn().join(QLatin1Char(' ')).toStdString());
    // The clear went out; not one entry followed it, so the indicator holds its entries once, as before.
    EXPECT_EQ(declarationsOf(QString::fromLatin1(row.clear)).size(), 1);
    EXPECT_TRUE(declarationsOf(QString::fromLatin1(row.memory)).isEmpty());
    EXPECT_EQ(indicator(), before);
    // One block says it: not cleared, not written; none calls the clear an invalid value.
    EXPECT_EQ(protocol.count(kNotCleared), 1);
    EXPECT_FALSE(protocol.contains(QStringLiteral("Unzulässiger"))) << "a clear is no value";
    // The page's other memory is cleared and written as ever.
    if (row.other) {
        EXPECT_FALSE(declarationsOf(QString::fromLatin1(row.other)).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, UnacknowledgedClear,
                         ::testing::Combine(::testing::ValuesIn(kClearRows), bothLines()), clearName);

// ------------------------------------------------------------------ a clear the page cannot prove

// The indicator clears the memory, but its acknowledgement cannot be proven the clear's: a copy right
// behind it, a stray acknowledgement beside it, or the acknowledgement after the clear's time-out.
enum class Unproven { Copied, StrayAcknowledgement, StrayDeclarationAcknowledgement, Late };

struct UnprovenRow {
    const char *form;
    const char *clear;
    const char *memory;
    Unproven how;
};

const UnprovenRow kUnprovenRows[] = {
    {"frmVariablen", "46", "45", Unproven::Copied},
    {"frmVariablen", "46", "45", Unproven::StrayAcknowledgement},
    {"frmKopfFusstexte", "42", "41", Unproven::StrayDeclarationAcknowledgement},
    {"frmKopfFusstexte", "44", "43", Unproven::Late},
};

void PrintTo(const UnprovenRow &row, std::ostream *os)
{
    *os << row.form << " clear " << row.clear << " " << int(row.how);
}

std::string unprovenName(const ::testing::TestParamInfo<std::tuple<UnprovenRow, Line>> &info)
{
    const auto &[row, line] = info.param;
    static const char *const hows[] = {"Copied", "StrayAck", "StrayDeclarationAck", "Late"};
    return std::string(row.form) + "Clear" + row.clear + hows[int(row.how)] +
           (line == Line::Tcp ? "Tcp" : "Pty");
}

// The clears' time-outs (45 s, 20 s) shrink so that a late acknowledgement passes in two seconds; it
// comes half a probe's time-out after the clear's, while the line regains its step.
constexpr double kClearScale = 0.1;

class UnprovenClear : public MemoryPage<UnprovenRow> {};

TEST_P(UnprovenClear, AsksTheMemoryAndWritesTheEntriesIntoTheClearedMemory)
{
    // Mended: the page wrote no entry into the memory the indicator had cleared, and its block said
    // the memory counted as not cleared. The page proves its step and asks the memory's count: none,
    // so the entries follow, and the memory holds them as before the write.
    const UnprovenRow &row = std::get<0>(GetParam());
    page->KonfigRead();
    ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    // What a write leaves in the indicator (its entries in the form a write sends them).
    page->KonfigWrite();
    ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    const auto written = indicator();
    const QString clear = declarationOf(QString::fromLatin1(row.clear));
    switch (row.how) {
    case Unproven::Copied:
        sim->config().turnaroundMs = kTurnaroundMs;
        sim->addFault({sim::Fault::Twice, clear, 5, {}, 1});
        break;
    case Unproven::StrayAcknowledgement:
        sim->addFault({sim::Fault::Stray, clear, 0, QStringLiteral("<KS>"), 1});
        break;
    case Unproven::StrayDeclarationAcknowledgement:
        sim->addFault({sim::Fault::Stray, clear, 0, QStringLiteral("<KS&>"), 1});
        break;
    case Unproven::Late:
        link::setTimeOutScale(kClearScale);
        sim->addFault(
            {sim::Fault::Late, clear, int(20000 * kClearScale) + int(2000 * kClearScale) / 2, {}, 1});
        break;
    }
    sim->clearLog();
    page->KonfigWrite();
    answerAtOnce();
    link::setTimeOutScale(1);
    const QString protocol = page->protocolText();
    SCOPED_TRACE(protocol.toStdString());
    SCOPED_TRACE("frames: " + sim->framesIn().join(QLatin1Char(' ')).toStdString());
    EXPECT_FALSE(state().gblnLineLost);
    // The entries followed the clear, and the memory holds them once, as after any write.
    EXPECT_FALSE(declarationsOf(QString::fromLatin1(row.memory)).isEmpty());
    const QString memory = QString::fromLatin1(row.memory);
    EXPECT_EQ(printable(sim->value(memory)), printable(written.at(memory)))
        << sim->log().join('\n').toStdString();
    EXPECT_FALSE(protocol.contains(kNotCleared));
    EXPECT_FALSE(protocol.contains(QStringLiteral("nicht bekannt")));
}

INSTANTIATE_TEST_SUITE_P(Pages, UnprovenClear,
                         ::testing::Combine(::testing::ValuesIn(kUnprovenRows), bothLines()), unprovenName);

class ClearNotKnown : public SeededPage {
protected:
    ClearNotKnown() : SeededPage("frmVariablen") {}
};

TEST_P(ClearNotKnown, WhenTheCountCannotBeAskedEitherNothingIsWrittenAndTheBlockSaysSo)
{
    page->KonfigRead();
    ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    // The clear is refused, and so is the question after it: whether the memory is cleared is not known.
    sim->addFault({sim::Fault::Refuse, declarationOf(QStringLiteral("46")), 0, {}, 1});
    sim->addFault({sim::Fault::Refuse, frameOf(QStringLiteral("45")), 0, {}, 1});
    sim->clearLog();
    page->KonfigWrite();
    const QString protocol = page->protocolText();
    SCOPED_TRACE(protocol.toStdString());
    EXPECT_TRUE(declarationsOf(QStringLiteral("45")).isEmpty());
    EXPECT_EQ(protocol.count(QStringLiteral("ob er gelöscht ist, ist nicht bekannt")), 1);
    EXPECT_FALSE(protocol.contains(kNotCleared)) << "a block never states what is not known";
}

INSTANTIATE_TEST_SUITE_P(Lines, ClearNotKnown, ::testing::Values(Line::Tcp, Line::Pty), lineName);

// A line lost while the header's entries go out, after both areas were cleared: both memories are
// named, the footer's too, which the write never reached.
class TextsCutShort : public SeededPage {
protected:
    TextsCutShort() : SeededPage("frmKopfFusstexte") {}
};

TEST_P(TextsCutShort, NamesEveryClearedMemory)
{
    page->KonfigRead();
    ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    sim->addFault({sim::Fault::Drop, declarationOf(QStringLiteral("41")) + QStringLiteral("0"), 0, {}, 1});
    page->KonfigWrite();
    const QString protocol = page->protocolText();
    SCOPED_TRACE(protocol.toStdString());
    ASSERT_TRUE(state().gblnLineLost);
    ASSERT_FALSE(declarationsOf(QStringLiteral("44")).isEmpty()) << "both clears went out";
    const QString cutShort = QStringLiteral("nachdem das Löschen dieses Speichers gesendet war");
    EXPECT_EQ(protocol.count(cutShort), 2);
    EXPECT_TRUE(protocol.contains(QStringLiteral("Kopftexte")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Fusstexte")));
}

INSTANTIATE_TEST_SUITE_P(Lines, TextsCutShort, ::testing::Values(Line::Tcp, Line::Pty), lineName);

// A read's answer owed to no frame comes just before the header's clear acknowledgement: it reopens the
// read the page's images came from, after the header's clear went out. The header's write has begun,
// and what the indicator held there is gone: the page keeps its entries, as not proven, and writes
// them, and the header's block says so (not that the line was lost, which it was not). The footer, whose
// write had not begun, is neither cleared nor written. (Changed: the header's entries did not follow, and the
// page dropped them, so that nothing could write them again.)
TEST_P(TextsCutShort, KeepsAndWritesAMemoryWithdrawnAfterItsClearAndNamesIt)
{
    page->KonfigRead();
    ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    const QString header = sim->value(QStringLiteral("41"));
    const QVariant image = page->values().value(5);
    sim->addFault(
        {sim::Fault::StrayBefore, declarationOf(QStringLiteral("42")), 0, QStringLiteral("<KL00011>"), 1});
    page->KonfigWrite();
    const QString protocol = page->protocolText();
    SCOPED_TRACE(protocol.toStdString());
    SCOPED_TRACE("frames: " + sim->framesIn().join(QLatin1Char(' ')).toStdString());
    ASSERT_FALSE(state().gblnLineLost);
    ASSERT_FALSE(declarationsOf(QStringLiteral("42")).isEmpty()) << "the header's clear went out";
    EXPECT_FALSE(declarationsOf(QStringLiteral("41")).isEmpty());
    EXPECT_EQ(sim->value(QStringLiteral("41")), header);
    EXPECT_EQ(page->values().value(5), image);
    EXPECT_TRUE(declarationsOf(QStringLiteral("44")).isEmpty());
    EXPECT_TRUE(declarationsOf(QStringLiteral("43")).isEmpty());
    EXPECT_FALSE(protocol.contains(QStringLiteral("Verbindung ging verloren")));
    EXPECT_EQ(protocol.count(QStringLiteral("Die Seite behält ihre Einträge als nicht bewiesen")), 1);
    EXPECT_TRUE(std::as_const(*page).knowledge().unproven(5));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Kopftexte")));
}

// ------------------------------------------------------------------ unknown through the user's edits

// What the user does on the page after the read of its memory was lost.
enum class Edit { AutoQuery, TypeName, NewVariable, NewBlock, TypeText };

struct EditRow {
    const char *form;
    const char *memory; // the memory whose read is lost
    Loss loss;
    Edit edit;
    QStringList notWritten; // the memory, its clear or deletes
    int imageColumn;        // the memory's image, which stays unknown (Null)
    bool refused;           // the edit is refused with a message
};

const EditRow kEditRows[] = {
    {"frmVariablen", "45", Loss::Failed, Edit::AutoQuery, {"45", "46"}, 5, false},
    {"frmVariablen", "45", Loss::Withdrawn, Edit::AutoQuery, {"45", "46"}, 5, false},
    {"frmVariablen", "45", Loss::Failed, Edit::TypeName, {"45", "46"}, 5, false},
    {"frmVariablen", "45", Loss::Withdrawn, Edit::NewVariable, {"45", "46"}, 5, true},
    {"frmMakros", "48", Loss::Failed, Edit::NewBlock, {"48", "49", "48_S"}, 5, true},
    {"frmMakros", "48", Loss::Withdrawn, Edit::NewBlock, {"48", "49", "48_S"}, 5, true},
    {"frmKopfFusstexte", "41", Loss::Failed, Edit::TypeText, {"41", "42"}, 5, true},
    {"frmKopfFusstexte", "41", Loss::Withdrawn, Edit::TypeText, {"41", "42"}, 5, true},
};

void PrintTo(const EditRow &row, std::ostream *os)
{
    *os << row.form << " memory " << row.memory << (row.loss == Loss::Failed ? " failed" : " withdrawn")
        << " edit " << int(row.edit);
}

std::string editName(const ::testing::TestParamInfo<std::tuple<EditRow, Line>> &info)
{
    const auto &[row, line] = info.param;
    static const char *const edits[] = {"AutoQuery", "TypeName", "NewVariable", "NewBlock", "TypeText"};
    return std::string(row.form) + (row.loss == Loss::Failed ? "Failed" : "Withdrawn") +
           edits[int(row.edit)] + (line == Line::Tcp ? "Tcp" : "Pty");
}

class UnknownThroughEdits : public MemoryPage<EditRow> {
protected:
    template <class T> T *control(const char *name) const
    {
        return page->findChild<T *>(QLatin1String(name));
    }
    void edit(Edit e)
    {
        switch (e) {
        case Edit::AutoQuery:
            control<QAbstractButton>("chkAutoAbfrage")->click();
            break;
        case Edit::TypeName:
            QTest::keyClicks(control<QLineEdit>("txtVarName"), QStringLiteral("Neu"));
            break;
        case Edit::NewVariable:
            control<QAbstractButton>("cmdNeu")->click();
            break;
        case Edit::NewBlock:
            control<QAbstractButton>("cmdNewMakro")->click();
            break;
        case Edit::TypeText: // one key: its refusal's box takes the focus
            QTest::keyClicks(control<MiddleDotEdit>("txtDatensatz"), QStringLiteral("N"));
            break;
        }
    }
};

TEST_P(UnknownThroughEdits, StaysUnknownAndIsNotWritten)
{
    // Mended: an edit turned the unknown memory into one without entries (or with only the new one),
    // and the write cleared the indicator's entries to that. A new entry is refused with a message now;
    // an edit that has no entry to go into changes nothing, as on a memory known to be empty.
    const EditRow &row = std::get<0>(GetParam());
    ASSERT_NO_FATAL_FAILURE(readLosing(row.memory, row.loss));
    const QString frame = frameOf(QString::fromLatin1(row.memory));
    ASSERT_TRUE(link::isNullValue(page->values().value(row.imageColumn)));
    const auto before = indicator();

    host.messages.clear();
    edit(row.edit);
    // Only a read, a load or the standard values make the memory known; a refused edit says how.
    EXPECT_TRUE(link::isNullValue(page->values().value(row.imageColumn)))
        << page->values().value(row.imageColumn).toString().toStdString();
    EXPECT_EQ(host.messages.filter(QStringLiteral("ist nicht bekannt")).size(), row.refused ? 1 : 0)
        << host.messages.join('\n').toStdString();
    if (row.edit == Edit::TypeText) {
        EXPECT_TRUE(control<MiddleDotEdit>("txtDatensatz")->text().isEmpty()) << "the refused key is undone";
    }

    sim->clearLog();
    page->KonfigWrite();
    const QString protocol = page->protocolText();
    SCOPED_TRACE(protocol.toStdString());
    SCOPED_TRACE("frames: " + sim->framesIn().join(QLatin1Char(' ')).toStdString());
    for (const QString &id : row.notWritten)
        EXPECT_TRUE(declarationsOf(id).isEmpty()) << id.toStdString();
    EXPECT_EQ(indicator(), before);
    EXPECT_EQ(protocol.count(kNotRead), 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, UnknownThroughEdits,
                         ::testing::Combine(::testing::ValuesIn(kEditRows), bothLines()), editName);

// A load of the standard values gives the memory its content again: New takes a variable, and the
// write clears the indicator's and writes the page's.
class KnownByStandardValues : public SeededPage {
protected:
    KnownByStandardValues() : SeededPage("frmVariablen") {}
};

TEST_P(KnownByStandardValues, NewTakesAVariableAgain)
{
    sim->addFault({sim::Fault::Refuse, frameOf(QStringLiteral("45")), 0, {}, 1});
    page->KonfigRead();
    page->LoadKonfig(LkDefaults);
    host.messages.clear();
    page->findChild<QAbstractButton *>(QStringLiteral("cmdNeu"))->click();
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join('\n').toStdString();
    EXPECT_EQ(page->findChild<QListWidget *>(QStringLiteral("lstVariablen"))->count(), 1);
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(declarationsOf(QStringLiteral("46")).size(), 1);
    EXPECT_EQ(declarationsOf(QStringLiteral("45")).size(), 1);
    EXPECT_EQ(sim->value(QStringLiteral("45")).left(3), QStringLiteral("001"));
}

INSTANTIATE_TEST_SUITE_P(Lines, KnownByStandardValues, ::testing::Values(Line::Tcp, Line::Pty), lineName);

} // namespace
} // namespace sv::test
