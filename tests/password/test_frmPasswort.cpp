// The device password dialog against the simulated indicator: what each OK sends, what keeps it
// open, how it closes, and the dialog opened by the identification.
#include "core/Identification.h"
#include "mainwindow/frmPasswort.h"
#include "tests/identification/IdentFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace sv::test {
namespace {

class PasswordDialog : public ::testing::Test, public IdentFixture {
protected:
    void start(const QString &devicePassword, const QList<sim::Fault> &faults = {})
    {
        setUpLink(Line::Tcp, 1, [&](sim::Config &c) {
            c.password = devicePassword;
            c.faults = faults;
        });
        dialog = std::make_unique<frmPasswort>();
        dialog->show();
        box = dialog->findChild<QLineEdit *>("txtPassword");
        ok = dialog->findChild<QPushButton *>("cmdOK");
        ASSERT_TRUE(box && ok);
    }
    void TearDown() override
    {
        dialog.reset();
        setPasswordPrompt({});
        tearDownLink();
    }
    std::unique_ptr<frmPasswort> dialog;
    QLineEdit *box = nullptr;
    QPushButton *ok = nullptr;
};

struct PadCase {
    const char *name;
    const char *typed;
    const char *sent;
};

class PasswordPadding : public PasswordDialog, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PasswordPadding, SendsSixCharactersAndClosesWhenAccepted)
{
    const PadCase &c = GetParam();
    start(QString::fromUtf8(c.sent));
    QTest::keyClicks(box, QString::fromUtf8(c.typed));
    QTest::mouseClick(ok, Qt::LeftButton);

    EXPECT_EQ(sim->framesIn(), QStringList{"<KB45" + QString::fromUtf8(c.sent) + ">"});
    EXPECT_EQ(state().gstrDevicePassword, QString::fromUtf8(c.sent));
    EXPECT_TRUE(state().gblnPasswordOk);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(host.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Typed, PasswordPadding,
                         ::testing::Values(PadCase{"Two", "ab", "ab    "}, PadCase{"Six", "abcdef", "abcdef"},
                                           PadCase{"Longer", "abcdefgh", "abcdef"},
                                           PadCase{"Empty", "", "      "}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PasswordDialog, RefusalShowsTheAnswerAndKeepsTheDialogOpen)
{
    start("4711");
    QTest::keyClicks(box, "0815");
    QTest::keyClick(box, Qt::Key_Return); // Enter acts as OK

    EXPECT_EQ(sim->framesIn(), QStringList{"<KB450815  >"});
    EXPECT_EQ(host.messages,
              QStringList{"Anmeldung: Vorgang: \t\tPasswort-Abfrage\r\nParameter: \tPasswort\r\n"
                          "Wert: \t\t0\r\nBeschreibung:\tUngültiges Passwort.\r\n\t\tBitte "
                          "versuchen Sie es noch einmal!"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(box->selectedText(), "0815");
    // The refused password stays for the next identification.
    EXPECT_EQ(state().gstrDevicePassword, "0815  ");

    // The next try replaces the selected text.
    QTest::keyClicks(box, "4711");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(box->text(), "4711");
    EXPECT_EQ(sim->framesIn().last(), "<KB454711  >");
    EXPECT_TRUE(state().gblnPasswordOk);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PasswordDialog, NoAnswerKeepsItOpenWithoutAMessage)
{
    start("4711", {sim::Fault{sim::Fault::Silence, "<KB45"}});
    QTest::keyClicks(box, "4711");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(state().gblnPasswordOk);
}

// The password goes to the indicator in Windows-1252: a character it lacks is refused as it is typed
// or pasted, as in every box that feeds the indicator, so OK never fails without a word over it.
TEST_F(PasswordDialog, RefusesWhatWindows1252LacksAsItIsTypedOrPasted)
{
    start(QStringLiteral("ä€x"));
    for (const QChar c : QStringLiteral("ä漢€")) // each as a key of its own, as a keyboard sends it
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(box->text(), QStringLiteral("ä€"));
    QApplication::clipboard()->setText(QStringLiteral("x漢"));
    box->paste();
    EXPECT_EQ(box->text(), QStringLiteral("ä€")) << "a pasted text holding one is refused whole";
    QApplication::clipboard()->setText(QStringLiteral("x"));
    box->paste();
    QTest::mouseClick(ok, Qt::LeftButton);

    EXPECT_EQ(sim->framesIn(), QStringList{QStringLiteral("<KB45ä€x   >")});
    EXPECT_TRUE(state().gblnPasswordOk);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(PasswordDialog, EscCancelAndCloseBoxCountAsNotAccepted)
{
    start("4711");
    auto *cancel = dialog->findChild<QPushButton *>("cmdCancel");
    ASSERT_TRUE(cancel);
    state().gblnPasswordOk = true; // an earlier showing accepted one
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(state().gblnPasswordOk);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    for (const auto &closeIt : std::initializer_list<std::function<void()>>{
             [&] { QTest::mouseClick(cancel, Qt::LeftButton); }, [&] { dialog->close(); }}) {
        state().gblnPasswordOk = true;
        dialog->show();
        closeIt();
        EXPECT_FALSE(state().gblnPasswordOk);
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_TRUE(sim->framesIn().isEmpty());
}

// Types into the dialog as soon as the identification has opened it, then clicks a button.
void answerDialogWhenShown(const QString &typed, const char *button)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, typed, button] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dlg = qobject_cast<frmPasswort *>(w);
            if (!dlg || !dlg->isVisible())
                continue;
            poll->deleteLater();
            poll->stop();
            QTest::keyClicks(dlg->findChild<QLineEdit *>("txtPassword"), typed);
            dlg->findChild<QPushButton *>(QString::fromLatin1(button))->click();
            return;
        }
    });
    poll->start(10);
}

TEST_F(PasswordDialog, IdentificationOpensItOnARefusedPassword)
{
    start("4711");
    dialog.reset();
    installPasswordPrompt();
    answerDialogWhenShown("4711", "cmdOK");

    ASSERT_TRUE(IdentifyIndicator());

    const QStringList in = sim->framesIn();
    // Before the dialog the line proves its step (deliberately frames more): the refusal must be the
    // indicator's answer to this password. The identification asked reads and commands, so an
    // answer still owed could stand for one probe of either kind: one of each, the firmware's and
    // the factory number's.
    EXPECT_EQ(in.mid(8, 5), (QStringList{"<KB45123456>", "<KB44>", "<KL0002>", "<KB454711  >", "<KB30>"}));
    EXPECT_TRUE(sim->configurationMode());
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(PasswordDialog, IdentificationFailsWhenTheDialogIsCancelled)
{
    start("4711");
    dialog.reset();
    installPasswordPrompt();
    answerDialogWhenShown("", "cmdCancel");

    EXPECT_FALSE(IdentifyIndicator());
    // A refused password fails the identification without closing commands.
    EXPECT_FALSE(sim->framesIn().contains(QStringLiteral("<KB41>")));
    EXPECT_TRUE(host.messages.isEmpty());
}

} // namespace
} // namespace sv::test
