// The general settings page against the simulator: the overload-counter reset over the serial line
// (also when the line withdraws its read-back), when it is refused and that it does nothing over
// TCP/IP, the tilt switch (hidden on two models, grey when its state is unknown), the load in the
// three modes, and the g value's field rules.
#include "core/link/BusyGate.h"
#include "pages/calibration/WFParameters.h"
#include "tests/pages/calibration/AnswerDisturbance.h"
#include "tests/pages/calibration/WFFixture.h"
#include "ui/ApplyLanguage.h"
#include "ui/ControlMarks.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace sv;

namespace {

class GeneralBase : public test::wf::WfPageBase {
protected:
    QPushButton *resetButton() const { return w<QPushButton>("cmdResetCounter"); }
};

// The reset works over the serial line only: its fixture is the pseudo-terminal.
class GeneralSerial : public ::testing::Test, public GeneralBase {
protected:
    void SetUp() override { setUpPage(test::wf::maker<frmAllgemein>(), 2, test::Line::Pty); }
    void TearDown() override { tearDownPage(); }
};

class GeneralLoad : public ::testing::TestWithParam<int>, public GeneralBase {
protected:
    void SetUp() override { setUpPage(test::wf::maker<frmAllgemein>(), 1, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
};

class General : public ::testing::Test, public GeneralBase {
protected:
    void SetUp() override { setUpPage(test::wf::maker<frmAllgemein>(), 1, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_F(GeneralSerial, ResetWritesZeroWaitsAndReadsTheCounterBack)
{
    sim->setValue(QStringLiteral("132"), QStringLiteral("17"));
    page->KonfigRead();
    ASSERT_EQ(box("txtZaehler")->text(), QStringLiteral("17"));
    page->appendProtocol(QStringLiteral("earlier\n"));
    state().gblnOriginal = true;
    sim->clearLog();

    ASSERT_TRUE(resetButton()->isEnabled());
    QElapsedTimer clock;
    clock.start();
    resetButton()->click();
    EXPECT_GE(clock.elapsed(), frmAllgemein::ResetSettleMs);
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS01320001>", "0", "<KL0132>"}));
    EXPECT_EQ(box("txtZaehler")->text(), QStringLiteral("0"));
    EXPECT_EQ(column(6).toString(), QStringLiteral("0"));
    // No question, no message, no change of the configuration's state; the protocol is kept.
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(state().gblnOriginal);
    EXPECT_EQ(page->protocolText(), QStringLiteral("earlier\n"));
    EXPECT_FALSE(state().gblnBusy);
    EXPECT_FALSE(link::BusyGate::isBusy());
}

TEST_F(GeneralSerial, ReadBackWithoutAValueKeepsTheBoxAndNullsTheColumn)
{
    sim->setValue(QStringLiteral("132"), QStringLiteral("17"));
    page->KonfigRead();
    failRead("132");
    sim->clearLog();
    resetButton()->click();
    EXPECT_EQ(sim->value(QStringLiteral("132")), QStringLiteral("0"));
    EXPECT_EQ(box("txtZaehler")->text(), QStringLiteral("17"));
    EXPECT_TRUE(column(6).isNull());
    EXPECT_EQ(foreColor(w("lblZaehler")), QColor(Qt::red));
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Parameter:\tAnzahl der Überlastungen")))
        << page->protocolText().toStdString();
}

namespace {

// The reset runs over the serial line only (over TCP/IP the button is off and a click sends
// nothing, see OverTcpTheResetDoesNothing): every model on the pseudo-terminal. The read-back is
// answered twice, so the line cannot prove the answer its own. (Stray bytes behind it make the
// serial line fail the read-back instead: a read-back without value, as in
// ReadBackWithoutAValueKeepsTheBoxAndNullsTheColumn.)
class GeneralResetWithdrawn : public ::testing::TestWithParam<int>, public GeneralBase {
protected:
    void SetUp() override { setUpPage(test::wf::maker<frmAllgemein>(), GetParam(), test::Line::Pty); }
    void TearDown() override { tearDownPage(); }
};

// The blocks of a protocol whose parameter line names the caption.
int blocksOf(const QString &protocol, const QString &caption)
{
    int count = 0;
    for (const QString &block : protocol.split(link::protocolRule()))
        if (block.contains(QStringLiteral("\t") + caption + QLatin1Char('\n')))
            ++count;
    return count;
}

} // namespace

TEST_P(GeneralResetWithdrawn, AWithdrawnReadBackLeavesTheCounterAsAFailedReadOfIt)
{
    const QString counterCaption = QStringLiteral("Anzahl der Überlastungen");
    sim->setValue(QStringLiteral("132"), QStringLiteral("17"));
    page->KonfigRead();
    ASSERT_EQ(box("txtZaehler")->text(), QStringLiteral("17"));
    ASSERT_EQ(foreColor(w("lblZaehler")), QColor(Qt::black));

    // What a failed read of the counter leaves: an empty box, Null, a red label.
    failRead("132");
    page->KonfigRead();
    const QString failedBox = box("txtZaehler")->text();
    const QVariant failedColumn = column(6);
    ASSERT_TRUE(failedBox.isEmpty());
    ASSERT_TRUE(failedColumn.isNull());
    ASSERT_EQ(foreColor(w("lblZaehler")), QColor(Qt::red));
    sim->config().faults.clear();
    page->KonfigRead();
    ASSERT_EQ(box("txtZaehler")->text(), QStringLiteral("17"));

    // The indicator clears its counter and answers the read-back "0" twice, which the line then cannot
    // prove the read-back's own.
    test::disturbAnswer(*sim, QStringLiteral("<KL0132>"), test::AnswerDisturbance::Twice);
    sim->clearLog();
    host.messages.clear();
    resetButton()->click();
    test::answerInTime(*sim);
    const QString protocol = page->protocolText();
    SCOPED_TRACE(protocol.toStdString());

    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS01320001>", "0", "<KL0132>"}));
    EXPECT_EQ(sim->value(QStringLiteral("132")), QStringLiteral("0"));
    EXPECT_TRUE(column(6).isNull());
    EXPECT_EQ(foreColor(w("lblZaehler")), QColor(Qt::red));
    // As a rule the copy comes in the next exchange, after the read-back took the "0", and the line
    // withdraws it. A program that looks at the line late finds both copies inside the read-back's own
    // exchange: that read-back yields no value at all.
    if (page->unknownWhy(wf::GeneralCounterColumn) == Unknown::Withdrawn) {
        // Nothing of the "0" stands: the box as the failed read left it. Deliberately unlike a read-back
        // that yields no value, which keeps the box's earlier count
        // (ReadBackWithoutAValueKeepsTheBoxAndNullsTheColumn): the line withdraws the write's
        // acknowledgement with the read-back, so neither the earlier count nor the new one is known.
        EXPECT_EQ(box("txtZaehler")->text(), failedBox);
        EXPECT_EQ(column(6), failedColumn);
        EXPECT_TRUE(protocol.contains(QStringLiteral("Parameter:\t") + counterCaption +
                                      QStringLiteral("\nAntwort:\t0\n")));
    } else {
        EXPECT_EQ(box("txtZaehler")->text(), QStringLiteral("17")); // the count it showed before the click
        EXPECT_TRUE(protocol.contains(QStringLiteral("enthält die Antwort eines anderen Telegramms")));
    }
    // One block for the counter's value; the write's own acknowledgement went with it (a sign withdraws
    // everything since the line last proved its step), and its block says so under the button's name.
    EXPECT_EQ(blocksOf(protocol, counterCaption), 1);
    EXPECT_EQ(blocksOf(protocol, QStringLiteral("Reset")), 1);
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(state().gblnBusy);
}

INSTANTIATE_TEST_SUITE_P(Models, GeneralResetWithdrawn, ::testing::Values(1, 2, 3, 4),
                         [](const auto &info) { return "Model" + std::to_string(info.param); });

TEST_F(General, OverTcpTheResetDoesNothing)
{
    sim->setValue(QStringLiteral("132"), QStringLiteral("17"));
    page->KonfigRead();
    state().gblnOriginal = true;
    sim->clearLog();
    EXPECT_FALSE(resetButton()->isEnabled());
    // A click that reaches the handler all the same (the button is off) sends nothing either.
    static_cast<frmAllgemein *>(page.get())->resetOverloadCounter();
    EXPECT_TRUE(sim->framesIn().isEmpty());
    EXPECT_EQ(sim->value(QStringLiteral("132")), QStringLiteral("17"));
    EXPECT_EQ(box("txtZaehler")->text(), QStringLiteral("17"));
    EXPECT_EQ(column(6).toString(), QStringLiteral("17"));
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(page->protocolText().isEmpty());
    EXPECT_TRUE(state().gblnOriginal);
}

TEST_F(GeneralSerial, ResetIsRefusedWhileATransferRunsAndWithoutALine)
{
    // Mended: the specified reset does not look at the busy flag, so a click during another
    // transfer would interleave two exchanges on one line.
    const struct {
        const char *name;
        std::function<void()> click;
    } cases[] = {
        {"busy flag",
         [&] {
             state().gblnBusy = true;
             resetButton()->click();
             state().gblnBusy = false;
         }},
        {"another transfer holds the line",
         [&] {
             link::BusyGate::Hold transfer;
             ASSERT_TRUE(transfer);
             resetButton()->click();
         }},
        {"offline",
         [&] {
             linkObject->close();
             resetButton()->click();
         }},
    };
    sim->setValue(QStringLiteral("132"), QStringLiteral("17"));
    page->KonfigRead();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearLog();
        c.click();
        EXPECT_TRUE(sim->framesIn().isEmpty());
        EXPECT_EQ(sim->value(QStringLiteral("132")), QStringLiteral("17"));
        EXPECT_EQ(box("txtZaehler")->text(), QStringLiteral("17"));
        EXPECT_TRUE(host.messages.isEmpty());
    }
}

TEST_F(GeneralSerial, ResetOfASealProtectedCounterSendsNothingWhileTheSealIsClosed)
{
    sim->setValue(QStringLiteral("132"), QStringLiteral("17"));
    state().gblnSealClosed = true; // "132" is protected in the template
    resetButton()->click();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KL0132>"}));
    EXPECT_EQ(box("txtZaehler")->text(), QStringLiteral("17"));
    EXPECT_TRUE(page->protocolText().isEmpty());
}

TEST_F(General, TiltSwitchShowsTheDevicesStateAndGreyIsNeverSent)
{
    struct Case {
        const char *answer; // nullptr: the read yields no value
        Qt::CheckState shown;
        QVariant kept;
        const char *sent; // nullptr: nothing sent
    };
    const Case cases[] = {
        {"1", Qt::Checked, 1, "1"},
        {"0", Qt::Unchecked, 0, "0"},
        {"2", Qt::PartiallyChecked, QVariant(), nullptr},
        // Mended: the specified page clears the box, keeps 0 and switches the tilt switch off with
        // the next write.
        {nullptr, Qt::PartiallyChecked, QVariant(), nullptr},
        {"7", Qt::PartiallyChecked, QVariant(), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "no value");
        sim->config().faults.clear();
        if (c.answer)
            sim->setValue(QStringLiteral("131"), QString::fromLatin1(c.answer));
        else
            failRead("131");
        page->KonfigRead();
        EXPECT_EQ(check("chkNeigungsschalter")->checkState(), c.shown);
        EXPECT_EQ(column(7).isNull(), c.kept.isNull());
        if (!c.kept.isNull()) {
            EXPECT_EQ(column(7).toInt(), c.kept.toInt());
        }
        sim->clearLog();
        page->KonfigWrite();
        const bool sent = sim->framesIn().contains(QStringLiteral("<KS01310001>"));
        EXPECT_EQ(sent, c.sent != nullptr);
        if (c.sent) {
            EXPECT_EQ(sim->value(QStringLiteral("131")), QString::fromLatin1(c.sent));
        } else {
            EXPECT_TRUE(
                page->protocolText().contains(QStringLiteral("Parameter:\tNeigungsschalter\nWert:\t\tNull")))
                << page->protocolText().toStdString();
        }
    }
}

TEST_F(General, TiltSwitchIsHiddenOnQuintorAndSarventOnly)
{
    for (int model = 1; model <= 4; ++model) {
        state().gintIndicatorID = model;
        recreatePage();
        page->show();
        EXPECT_EQ(w("fraNeigungsschalter")->isVisible(), model <= 2) << model;
        EXPECT_EQ(w("fraGwert")->isVisible(), true);
        page->hide();
    }
}

TEST_P(GeneralLoad, StoredValuesAndTheTiltSwitchsAbsoluteValue)
{
    const int mode = GetParam();
    struct Case {
        QVariant gravity, counter, tilt;
        const char *gravityShown;
        Qt::CheckState tiltShown;
        bool gravityRed, counterRed, tiltRed;
    };
    const Case cases[] = {
        {9.81, 3, -1, "9,81", Qt::Checked, false, false, false}, // a stored True
        {9.8, 0, 1, "9,8", Qt::Checked, false, false, false},
        {9.75, 2, 0, "9,75", Qt::Unchecked, false, false, false},
        {12, QVariant(), 2, "12", Qt::Checked, true, true, true}, // a load never shows grey for a value
        // Mended: a tilt switch stored without a value shows grey and is not sent as "off".
        {QVariant(), 1, QVariant(), "", Qt::PartiallyChecked, true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gravityShown);
        storeRow(mode, {{5, c.gravity}, {6, c.counter}, {7, c.tilt}});
        page->LoadKonfig(mode);
        EXPECT_EQ(box("txtGwert")->text(), QString::fromLatin1(c.gravityShown));
        EXPECT_EQ(check("chkNeigungsschalter")->checkState(), c.tiltShown);
        EXPECT_EQ(foreColor(w("fraGwert")) == QColor(Qt::red), c.gravityRed);
        EXPECT_EQ(foreColor(w("lblZaehler")) == QColor(Qt::red), c.counterRed);
        EXPECT_EQ(foreColor(check("chkNeigungsschalter")) == QColor(Qt::red), c.tiltRed);
        // The elements keep the stored values as they are.
        EXPECT_EQ(column(5).isNull(), c.gravity.isNull());
        if (!c.gravity.isNull()) {
            EXPECT_DOUBLE_EQ(column(5).toDouble(), c.gravity.toDouble());
        }
        EXPECT_EQ(column(7).isNull(), c.tilt.isNull());
        if (!c.tilt.isNull()) {
            EXPECT_EQ(column(7).toInt(), c.tilt.toInt());
        }
        // The g value and the counter are protected by the seal in the template.
        EXPECT_TRUE(isSealMarked(box("txtGwert")));
        EXPECT_TRUE(isSealMarked(box("txtZaehler")));
        EXPECT_FALSE(isSealMarked(check("chkNeigungsschalter")));
        EXPECT_TRUE(page->sealData());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, GeneralLoad, ::testing::Values(LkDefaults, LkWorkingCopy, LkCurrent),
                         [](const auto &info) { return test::wf::modeName(info.param); });

TEST_F(General, GravityValueKeysAndCheck)
{
    struct Keys {
        const char *before;
        int cursor; // -1: the whole text selected
        const char *typed;
        const char *after;
    };
    const Keys keys[] = {
        {"", 0, "9,81", "9,81"},
        {"9", 1, "-", "9"}, // no minus
        {"", 0, ",", ""},
        {"9", -1, ",", "9"},            // not first, not over a selection
        {"9,8", 3, ",", "9,8"},         // one separator only
        {"1234567", 7, "8", "1234567"}, // seven characters at most
        {"9,8066", 6, "5", "9,80665"},
        {"9,806651", 8, "2", "9,806651"}, // eight with the separator
    };
    QLineEdit *g = box("txtGwert");
    for (const auto &k : keys) {
        SCOPED_TRACE(std::string(k.before) + " + " + k.typed);
        g->setMaxLength(32767);
        g->setText(QString::fromUtf8(k.before));
        if (k.cursor < 0)
            g->selectAll();
        else
            g->setCursorPosition(k.cursor);
        QTest::keyClicks(g, QString::fromUtf8(k.typed));
        EXPECT_EQ(g->text(), QString::fromUtf8(k.after));
    }

    // Typing is an edit of column 5; leaving checks it against the limits (an empty box too).
    const struct {
        const char *typed;
        bool valid;
    } checks[] = {{"9,79", true}, {"9,95", false}, {"", false}, {"9,7", true}};
    for (const auto &c : checks) {
        SCOPED_TRACE(c.typed);
        host.messages.clear();
        type("txtGwert", QString::fromUtf8(c.typed));
        EXPECT_EQ(column(5).toString(), QString::fromUtf8(c.typed));
        leave(g);
        EXPECT_EQ(foreColor(w("fraGwert")), c.valid ? QColor(Qt::black) : QColor(Qt::red));
        EXPECT_EQ(host.messages.size(), c.valid ? 0 : 1);
        if (!c.valid) {
            EXPECT_TRUE(
                host.messages.first().startsWith(uiText(4250) + QStringLiteral(": Erdbeschleunigung")))
                << host.messages.first().toStdString();
        }
    }
    // The counter and the tilt switch have no check of their own.
    host.messages.clear();
    check("chkNeigungsschalter")->setCheckState(Qt::PartiallyChecked);
    leave(check("chkNeigungsschalter"));
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(General, ResetButtonTipInTheCurrentLanguage)
{
    const std::pair<int, const char *> tips[] = {{0, "Überlastzähler zurücksetzen"},
                                                 {1, "Reset overload counter"}};
    for (const auto &[language, tip] : tips) {
        state().gintLanguageNr = language;
        recreatePage();
        EXPECT_EQ(resetButton()->toolTip(), QString::fromUtf8(tip));
    }
}
