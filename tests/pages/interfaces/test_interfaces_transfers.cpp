// Reading and writing the interface page against the simulator of every model, over both lines: the
// exact frames in their order, the steps gated by model, by the indicator's revision (the script
// read) and by the interface that carries the connection (the script write, framed by the characters
// 234 and 235, acknowledged in lower case), the tabs on the way, and what bad values leave behind.
#include "core/ConfigDatabase.h"
#include "core/ConfigSave.h"
#include "core/Identification.h"
#include "core/Texts.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/interfaces/SSTParameters.h"
#include "pages/interfaces/frmSchnittstellen.h"
#include "tests/pages/WorkingCopySave.h"
#include "tests/pages/io/PageOnLine.h"
#include "ui/ControlMarks.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;

namespace {

using Line = test::PageOnLine<frmSchnittstellen>;

const QString kA = QString(QChar(0xEA));
const QString kB = QString(QChar(0xEB));

QStringList readFrames(bool script)
{
    QStringList frames;
    for (const char *id : {"36", "37", "38", "39", "40", "104", "102", "64", "65", "66", "67", "68", "103",
                           "183", "184", "185", "186", "187", "188"})
        frames << Line::readFrame(id);
    if (script)
        frames << QStringLiteral("<KB55>");
    return frames;
}

void addWrite(QStringList &frames, const char *id, const QString &value)
{
    frames << Line::writeFrames(id, value);
}

// The write of the template's defaults; the script goes (with B0 after it) when given.
QStringList defaultWriteFrames(int model, const std::optional<QString> &script)
{
    QStringList frames;
    const std::pair<const char *, const char *> interface1[] = {
        {"36", "4"}, {"37", "8"}, {"38", "0"}, {"39", "0"}, {"40", "0"}, {"104", "0"}, {"102", "0"}};
    for (const auto &[id, v] : interface1)
        addWrite(frames, id, QString::fromLatin1(v));
    if (model == 2 || model == 4) {
        const std::pair<const char *, const char *> interface2[] = {{"64", "4"}, {"65", "8"}, {"66", "0"},
                                                                    {"67", "0"}, {"68", "0"}, {"103", "0"}};
        for (const auto &[id, v] : interface2)
            addWrite(frames, id, QString::fromLatin1(v));
    }
    addWrite(frames, "183", QStringLiteral("192168000100"));
    addWrite(frames, "184", QStringLiteral("10001"));
    addWrite(frames, "185", QStringLiteral("255255000"));
    addWrite(frames, "186", QStringLiteral("192168000001"));
    addWrite(frames, "188", QStringLiteral("3"));
    if (model != 3) {
        frames << QStringLiteral("<KB47>");
        if (script)
            frames << QStringLiteral("<Ks58>") << kA + *script + kB << QString(QChar(27));
    }
    frames << QStringLiteral("<KB03>") << QStringLiteral("<KB22>");
    return frames;
}

class SstTransfer : public ::testing::TestWithParam<std::tuple<int, test::Line>>,
                    public test::PageOnLine<frmSchnittstellen> {
protected:
    void SetUp() override { setUpPage(model(), std::get<1>(GetParam()), QStringLiteral("Schnittstellen")); }
    void TearDown() override { tearDownPage(); }
    int model() const { return std::get<0>(GetParam()); }
    MiddleDotEdit *script() const { return w<MiddleDotEdit>("txtFIFO"); }
};

} // namespace

TEST_P(SstTransfer, ReadAsksEveryInterfaceOnEveryModelThenTheScript)
{
    state().gbytRevision = 3;
    sim->setCommandData(QStringLiteral("B55"), QStringLiteral("A B"));
    sim->setValue(QStringLiteral("183"), QStringLiteral("010000000005"));
    page->tbsBereich->setCurrentIndex(page->tbsBereich->count() - 1); // the protocol tab
    recordTabs();
    page->KonfigRead();

    EXPECT_EQ(sim->framesIn(), readFrames(true));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    // Tabs of groups the model does not show are never brought to the front.
    const QList<int> expected = model() == 1   ? QList<int>{0, 2, 3, 4, 5}
                                : model() == 3 ? QList<int>{0, 2, 5}
                                               : QList<int>{0, 1, 2, 3, 4, 5};
    EXPECT_EQ(tabsShown, expected);
    EXPECT_PROGRESS_MAXIMUM(host, sst::ReadProgressMaximum);
    EXPECT_EQ(host.statusText(), QStringLiteral("Status:"));

    // The octets keep their leading zeros; the whole answer is the column.
    EXPECT_EQ(box("txtIP_0")->text(), QStringLiteral("010"));
    EXPECT_EQ(box("txtIP_3")->text(), QStringLiteral("005"));
    EXPECT_EQ(column(sst::IpColumn).toString(), QStringLiteral("010000000005"));
    EXPECT_EQ(box("txtSubMaske_0")->text(), QStringLiteral("255"));
    EXPECT_EQ(box("txtSubMaske_3")->text(), QStringLiteral("000"));
    EXPECT_EQ(box("txtMacAdresse")->text(), QStringLiteral("00-00-00-00-00-00"));
    // The script shows its blanks as dots and keeps them in its column; the remark is emptied.
    EXPECT_EQ(script()->toPlainText(), QStringLiteral("A\u00B7B"));
    EXPECT_EQ(column(sst::ScriptColumn).toString(), QStringLiteral("A B"));
    EXPECT_EQ(column(sst::RemarkColumn).toString(), QString());
    EXPECT_FALSE(column(sst::RemarkColumn).isNull());
    // The type of interface 2 is never asked: always the entry with code 0.
    EXPECT_EQ(column(sst::Type2Column).toInt(), 0);
    EXPECT_EQ(list("cboSpeed_1")->currentData().toInt(), 4);
    EXPECT_EQ(list("cboComTyp_1")->currentIndex(), model() == 2 || model() == 4 ? 0 : -1);
}

TEST_P(SstTransfer, WriteSendsTheControlsAndTheFramedScriptOverInterface1ThenB3AndB22)
{
    sim->setCommandData(QStringLiteral("B47"), QStringLiteral("1"));
    script()->setText(QStringLiteral("A\u00B7B"));
    page->tbsBereich->setCurrentIndex(page->tbsBereich->count() - 1);
    recordTabs();
    page->KonfigWrite();

    const bool converter = model() != 3;
    EXPECT_EQ(sim->framesIn(),
              defaultWriteFrames(model(), converter ? std::optional(QStringLiteral("A B")) : std::nullopt));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    if (converter) {
        // Declaration and value of the script are acknowledged in lower case.
        const QStringList out = sim->framesOut();
        const int declared = int(out.indexOf(QStringLiteral("<Ks&>")));
        ASSERT_GE(declared, 0) << out.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(out.value(declared + 1), QStringLiteral("<Ks>"));
        // What went in is what the indicator reads back.
        EXPECT_EQ(sim->config().commandData.value(QStringLiteral("B55")), QStringLiteral("A B"));
    }
    // Quintor shows its protocol tab while the Profibus ID goes.
    const QList<int> expected = model() == 1   ? QList<int>{0, 2, 3, 4, 5}
                                : model() == 3 ? QList<int>{0, 2, 5}
                                               : QList<int>{0, 1, 2, 3, 4, 5};
    EXPECT_EQ(tabsShown, expected);
    EXPECT_EQ(host.progressMaximum() >= sst::WriteProgressMaximum, true);
    EXPECT_FALSE(host.progressVisible());
}

INSTANTIATE_TEST_SUITE_P(Models, SstTransfer,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         test::modelLineName);

// Single cases on Meridal over TCP.
class SstTransferCases : public ::testing::Test, public test::PageOnLine<frmSchnittstellen> {
protected:
    void SetUp() override { setUpPage(2, test::Line::Tcp, QStringLiteral("Schnittstellen")); }
    void TearDown() override { tearDownPage(); }
    MiddleDotEdit *script() const { return w<MiddleDotEdit>("txtFIFO"); }
};

TEST_F(SstTransferCases, TheScriptGoesOnlyWhenB47NamesInterface1)
{
    struct Case {
        const char *b47; // nullptr: no answer data
        const char *script;
        bool sent;
        bool message;
    };
    const Case cases[] = {
        {"2", "A B", false, true},   // another interface: the technician is told
        {"2", "", false, false},     // nothing to send: nothing said
        {nullptr, "X", false, true}, // no valid answer counts as another interface
        {"1", "", true, false},      // the empty script still goes: the two framing characters alone
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.b47 ? c.b47 : "none") + " / " + c.script);
        sim->config().commandData.remove(QStringLiteral("B47"));
        if (c.b47)
            sim->setCommandData(QStringLiteral("B47"), QString::fromLatin1(c.b47));
        script()->setText(QString::fromLatin1(c.script).replace(QLatin1Char(' '), QChar(0x00B7)));
        sim->clearLog();
        host.messages.clear();
        page->KonfigWrite();
        const QStringList frames = sim->framesIn();
        EXPECT_EQ(frames.contains(QStringLiteral("<Ks58>")), c.sent);
        EXPECT_EQ(frames.contains(QString(QChar(27))), c.sent);
        if (c.sent) {
            EXPECT_EQ(frames.value(int(frames.indexOf(QStringLiteral("<Ks58>"))) + 1), kA + kB);
        }
        EXPECT_EQ(host.messages.contains(sst::scriptOnlyOverInterface1()), c.message)
            << host.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(frames.mid(frames.size() - 2), (QStringList{"<KB03>", "<KB22>"}));
        EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    }
}

// A script that holds a character Windows-1252 has no byte for: the indicator would take a '?' in its
// place. Stored (imported, or kept by an earlier build), it loads red with a protocol block; typing or
// pasting another one is refused; the write sends nothing of it, fails it with its own block and goes
// on with the rest of the page.
class SstOffWire : public ::testing::TestWithParam<test::Line>, public test::PageOnLine<frmSchnittstellen> {
protected:
    void SetUp() override { setUpPage(2, GetParam(), QStringLiteral("Schnittstellen")); }
    void TearDown() override { tearDownPage(); }
    MiddleDotEdit *script() const { return w<MiddleDotEdit>("txtFIFO"); }
};

TEST_P(SstOffWire, AStoredScriptWithACharacterOffTheWireLoadsRedAndIsNeverSent)
{
    const QString stored = QStringLiteral("Wä€漢<x>ok");
    state().gconDB.run(
        QStringLiteral("UPDATE tblKon_Schnittstellen SET sstSkript = ?, sstSkriptBemerkung = ? "
                       "WHERE Fabrik_Nr = ? AND IndicatorID = ?"),
        stored, QStringLiteral("Bemerkung 漢"), RowWorkingCopy, 2);
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_EQ(script()->text(), QStringLiteral("Wä€漢<x>ok"));
    EXPECT_EQ(column(sst::ScriptColumn).toString(), stored);
    EXPECT_EQ(foreColor(w("fraFIFO")), QColor(Qt::red));
    const QString loaded = page->protocolText();
    EXPECT_TRUE(loaded.contains(QStringLiteral("Parameter-Laden"))) << loaded.toStdString();
    EXPECT_TRUE(loaded.contains(QStringLiteral("漢"))) << loaded.toStdString();
    // The remark never goes to the indicator: it holds what it likes.
    EXPECT_EQ(loaded.count(QStringLiteral("Parameter-Laden")), 1) << loaded.toStdString();

    // Another such character is refused where it would enter; the remark takes it.
    script()->moveCursor(QTextCursor::End);
    QTest::sendKeyEvent(QTest::Click, script(), Qt::Key_unknown, QStringLiteral("Ω"), Qt::NoModifier);
    QApplication::clipboard()->setText(QStringLiteral(" Ω"));
    script()->paste();
    EXPECT_EQ(script()->text(), QStringLiteral("Wä€漢<x>ok"));
    auto *remark = w<MiddleDotEdit>("txtFIFOBemerkung");
    remark->moveCursor(QTextCursor::End);
    QTest::sendKeyEvent(QTest::Click, remark, Qt::Key_unknown, QStringLiteral("Ω"), Qt::NoModifier);
    EXPECT_EQ(remark->text(), QStringLiteral("Bemerkung 漢Ω"));

    // The write over interface 1 sends the page but nothing of the script, not even its declaration.
    sim->setCommandData(QStringLiteral("B47"), QStringLiteral("1"));
    sim->clearLog();
    page->KonfigWrite();
    const QStringList frames = sim->framesIn();
    EXPECT_FALSE(frames.contains(QStringLiteral("<Ks58>"))) << frames.join(QLatin1Char(' ')).toStdString();
    for (const QString &frame : frames)
        EXPECT_FALSE(frame.contains(QStringLiteral("ok"))) << frame.toStdString();
    EXPECT_TRUE(frames.contains(QStringLiteral("<KB47>")));
    EXPECT_EQ(frames.mid(frames.size() - 2), (QStringList{"<KB03>", "<KB22>"}));
    EXPECT_EQ(sim->config().commandData.value(QStringLiteral("B55")), QString())
        << "the indicator keeps no script";
    const QString written = page->protocolText();
    EXPECT_TRUE(written.contains(QStringLiteral("Parameter-schreiben"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("Es wurde nichts gesendet"))) << written.toStdString();
    EXPECT_EQ(foreColor(w("fraFIFO")), QColor(Qt::red));
}

INSTANTIATE_TEST_SUITE_P(Lines, SstOffWire, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

// A revision-1 indicator has no script memory: its read asks nothing for the script, so the script
// of the configuration loaded before is not the indicator's. The read leaves it Null and the box
// empty, a save stores Null, and a write over interface 1 sends the empty script (the two framing
// characters alone), never the earlier one.
class SstRevisionOne : public ::testing::TestWithParam<test::Line>,
                       public test::PageOnLine<frmSchnittstellen> {
protected:
    void SetUp() override { setUpPage(2, GetParam(), QStringLiteral("Schnittstellen")); }
    void TearDown() override { tearDownPage(); }
    MiddleDotEdit *script() const { return w<MiddleDotEdit>("txtFIFO"); }
};

TEST_P(SstRevisionOne, AReadLeavesTheLoadedScriptOutOfTheArrayTheStoreAndTheWrite)
{
    state().gconDB.run(QStringLiteral("UPDATE tblKon_Schnittstellen SET sstSkript = ? WHERE Fabrik_Nr = ? "
                                      "AND IndicatorID = ?"),
                       QStringLiteral("alt skript"), RowWorkingCopy, 2);
    page->LoadKonfig(LkWorkingCopy);
    ASSERT_EQ(column(sst::ScriptColumn).toString(), QStringLiteral("alt skript"));
    ASSERT_EQ(script()->toPlainText(), QStringLiteral("alt\u00B7skript"));

    // The identification reads the revision the read is gated on.
    sim->setValue(QStringLiteral("178"), QStringLiteral("1"));
    ASSERT_TRUE(IdentifyIndicator());
    ASSERT_EQ(state().gbytRevision, 1);
    sim->clearLog();
    page->KonfigRead();
    // The page's frames, then the one that proves the line's step with what the identification
    // fixed (the type, asked longest ago after the identification's own proof).
    EXPECT_EQ(sim->framesIn(), readFrames(false) + QStringList{QStringLiteral("<KB42>")});
    EXPECT_TRUE(column(sst::ScriptColumn).isNull());
    EXPECT_TRUE(script()->toPlainText().isEmpty());
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();

    const auto saved = test::saveOverWorkingCopy();
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_TRUE(state()
                    .gconDB
                    .scalar(QStringLiteral("SELECT sstSkript FROM tblKon_Schnittstellen WHERE Fabrik_Nr = ? "
                                           "AND IndicatorID = 2"),
                            RowWorkingCopy)
                    .isNull());

    sim->setCommandData(QStringLiteral("B47"), QStringLiteral("1"));
    sim->clearLog();
    page->KonfigWrite();
    const QStringList frames = sim->framesIn();
    const int declared = int(frames.indexOf(QStringLiteral("<Ks58>")));
    ASSERT_GE(declared, 0) << frames.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(frames.value(declared + 1), kA + kB);
    for (const QString &frame : frames)
        EXPECT_FALSE(frame.contains(QStringLiteral("skript"))) << frame.toStdString();
    EXPECT_EQ(sim->config().commandData.value(QStringLiteral("B55")), QString());
}

INSTANTIATE_TEST_SUITE_P(Lines, SstRevisionOne, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

// Meridal over both lines, the script going over interface 1.
class SstSlowScriptStore : public SstRevisionOne {};

// An indicator slow to store the script acknowledges its lower-case declaration after the
// declaration's time-out. Nothing goes out before that acknowledgement: the framed script follows
// it, so the indicator takes no question of the line as the script, and the rest of the write (B0,
// B3, B22) goes as with an acknowledgement in time.
TEST_P(SstSlowScriptStore, AScriptDeclarationAcknowledgedLateIsFollowedByTheScriptAndTheRestOfTheWrite)
{
    sim->setCommandData(QStringLiteral("B47"), QStringLiteral("1"));
    script()->setText(QStringLiteral("A\u00B7B"));
    sim->addFault(sim::Fault(sim::Fault::Late, QStringLiteral("<Ks58>"), 2500, {}, 1));
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), defaultWriteFrames(2, QStringLiteral("A B")));
    EXPECT_EQ(sim->config().commandData.value(QStringLiteral("B55")), QStringLiteral("A B"));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();
}

// One that acknowledges only after three of the declaration's time-outs has taken the line's first
// question as the script. The script is written again once the line is in step, and the write goes
// on; the script's block says its first write failed.
TEST_P(SstSlowScriptStore, AScriptTakenFromAQuestionOfTheLineIsWrittenAgain)
{
    // The line regains step with the identification's four known answers, as it does in use: its
    // first question goes into the script, a later one brings its answer.
    test::setKnownAnswersOf(*sim);
    sim->setCommandData(QStringLiteral("B47"), QStringLiteral("1"));
    script()->setText(QStringLiteral("A\u00B7B"));
    sim->addFault(sim::Fault(sim::Fault::Late, QStringLiteral("<Ks58>"), 7000, {}, 1));
    sim->clearLog();
    page->KonfigWrite();
    const QStringList frames = sim->framesIn();
    const int first = int(frames.indexOf(QStringLiteral("<Ks58>")));
    const int again = int(frames.lastIndexOf(QStringLiteral("<Ks58>")));
    ASSERT_LT(first, again) << frames.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(frames.mid(again), (QStringList{QStringLiteral("<Ks58>"), kA + QStringLiteral("A B") + kB,
                                              QString(QChar(27)), QStringLiteral("<KB03>"),
                                              QStringLiteral("<KB22>"), frames.last() /* the proof */}));
    EXPECT_EQ(sim->config().commandData.value(QStringLiteral("B55")), QStringLiteral("A B"));
    EXPECT_FALSE(state().gblnLineLost);
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Adresse:\tSkript")))
        << page->protocolText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lines, SstSlowScriptStore, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

TEST_F(SstTransferCases, ARefusedScriptReadGoesToNoProtocolAndLeavesTheScriptEmpty)
{
    // After its time-out of 6 s.
    script()->setText(QStringLiteral("gespeichert"));
    page->storeColumn(sst::ScriptColumn, QStringLiteral("gespeichert"));
    state().gbytRevision = 2;
    sim->addFault(sim::Fault(sim::Fault::Refuse, QStringLiteral("<KB55>")));
    page->KonfigRead();
    EXPECT_EQ(sim->framesIn().last(), QStringLiteral("<KB55>"));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_TRUE(column(sst::ScriptColumn).isNull());
    EXPECT_TRUE(script()->toPlainText().isEmpty());
}

TEST_F(SstTransferCases, XonXoffReadOnInterface1IsReplacedAndReported)
{
    sim->setValue(QStringLiteral("40"), QStringLiteral("1"));
    sim->setValue(QStringLiteral("68"), QStringLiteral("1"));
    page->KonfigRead();
    EXPECT_EQ(column(sst::HandshakeColumn).toInt(), 0);
    EXPECT_EQ(list("cboHandshak_0")->currentData().toInt(), 0);
    EXPECT_FALSE(w("lblXonXoff")->isHidden());
    EXPECT_EQ(page->protocolText(),
              QStringLiteral("Vorgang:      Parameter-Lesen\n"
                             "Parameter:    Protokoll\n"
                             "Wert:         Xon/Xoff\n"
                             "Beschreibung: Achtung! Die nicht mehr unterstützte Einstellu\n"
                             "              ng 'Xon/Xoff' wurde durch 'Hardware' ersetzt.\n") +
                  QString(59, QLatin1Char('-')) + QStringLiteral("\n"));
    // Interface 2 keeps Xon/Xoff.
    EXPECT_EQ(column(16).toString(), QStringLiteral("1"));
    EXPECT_EQ(list("cboHandshak_1")->currentData().toInt(), 1);
    // The indicator itself still holds 1 until the page is written.
    EXPECT_EQ(sim->value(QStringLiteral("40")), QStringLiteral("1"));
}

TEST_F(SstTransferCases, AnAddressWithAnEmptyOrForeignOctetIsNotSent)
{
    // Mended: the specified write sent the boxes' texts joined, so an empty box sent a short group
    // and a group left empty sent an empty declaration that could clear the indicator's address.
    box("txtIP_2")->clear();
    box("txtGetway_1")->setText(QStringLiteral("3a"));
    for (int i = 1; i <= 3; ++i)
        box(QStringLiteral("txtSubMaske_%1").arg(i).toLatin1().constData())->clear();
    sim->setCommandData(QStringLiteral("B47"), QStringLiteral("2"));
    page->KonfigWrite();
    const QString frames = sim->framesIn().join(QLatin1Char(' '));
    EXPECT_FALSE(frames.contains(QStringLiteral("<KS0183"))) << frames.toStdString();
    EXPECT_FALSE(frames.contains(QStringLiteral("<KS0185"))) << frames.toStdString();
    EXPECT_FALSE(frames.contains(QStringLiteral("<KS0186"))) << frames.toStdString();
    EXPECT_TRUE(frames.contains(QStringLiteral("<KS01840005>"))) << frames.toStdString();
    EXPECT_EQ(sim->value(QStringLiteral("183")), QStringLiteral("192168000100")); // untouched
    for (const char *frame : {"fraIPadr", "fraSubMaske", "fraGetway"})
        EXPECT_EQ(foreColor(w(frame)), QColor(Qt::red)) << frame;
    EXPECT_EQ(page->protocolText().count(QStringLiteral("Wert:\t\tNull")), 3)
        << page->protocolText().toStdString();
}
