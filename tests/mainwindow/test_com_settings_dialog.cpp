#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "core/SharedState.h"
#include "core/UiHost.h"
#include "core/link/BusyGate.h"
#include "mainwindow/frmComSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace sv;

namespace {

// Holds one dialog at a time together with the host and the settings folder it works on. The
// helpers look widgets up by object name in the current dialog, so open() has to run before any of
// them.
class ComSettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        setUiHost(&host);
        SettingsStore::setLocation(tmp.filePath(QStringLiteral("settings")));
    }
    void TearDown() override
    {
        // The dialog goes first, while the shared state and the host it was opened with are still
        // in place.
        dialog.reset();
        resetSharedState();
        setUiHost(nullptr);
    }

    // Opens a new dialog in place of the former one. The port probe is replaced by a function
    // returning the given numbers, so no serial hardware is needed; it holds its own copy of them
    // and stays valid after this call. State and store must be set before, since the dialog fills
    // its lists from them.
    frmComSettings &open(std::vector<int> ports = {1, 3})
    {
        dialog = std::make_unique<frmComSettings>(nullptr, [ports] { return ports; });
        dialog->show();
        dialog->activateWindow();
        // Focus moves and the selection on entering a box need an active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    // A missing widget is recorded as a failure with its name, but the test goes on with a null
    // pointer, so a misspelt name can end in a crash just after that message.
    template <typename T> T *child(const QString &name) const
    {
        T *w = dialog->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QComboBox *list(const char *name) const { return child<QComboBox>(QString::fromLatin1(name)); }
    QLineEdit *octet(int i) const { return child<QLineEdit>(QStringLiteral("txtIP_%1").arg(i)); }
    QLineEdit *port() const { return child<QLineEdit>(QStringLiteral("txtPort")); }
    QPushButton *button(const char *name) const { return child<QPushButton>(QString::fromLatin1(name)); }
    // The first tab names the kind of line: "RS232" for a serial port, "TCP/IP" for a network
    // address.
    QString tabText() const { return child<QTabWidget>(QStringLiteral("tbsOptions"))->tabText(0); }
    bool frameShown(const char *name) const
    {
        // Asks whether the frame would show with the dialog, leaving aside whether the dialog
        // itself is on the screen.
        return child<QGroupBox>(QString::fromLatin1(name))->isVisibleTo(dialog.get());
    }
    bool okEnabled() const { return button("cmdOK")->isEnabled(); }

    // Replaces an octet or port text as a user does: focus (which selects it all), then typing.
    void retype(QLineEdit *box, const QString &text)
    {
        box->setFocus(Qt::TabFocusReason);
        // Selects again by hand, because setFocus does nothing on a box that already has the
        // focus.
        box->selectAll();
        // Emptying the box separately lets an empty text work too: retype(box, "") leaves the box
        // blank.
        QTest::keyClick(box, Qt::Key_Backspace);
        // The keys all go to this box, even if one of them moves the focus on. Tests that need the
        // keys to follow the focus use typeIntoFocus.
        QTest::keyClicks(box, text);
    }
    void chooseTcp(const QString &a, const QString &b, const QString &c, const QString &d, const QString &p)
    {
        // TCP/IP is the last entry however many serial ports are listed: with Com1 and Com3 it has
        // index 2.
        list("cboComPC")->setCurrentIndex(list("cboComPC")->count() - 1);
        retype(octet(0), a);
        retype(octet(1), b);
        retype(octet(2), c);
        retype(octet(3), d);
        retype(port(), p);
    }

    QTemporaryDir tmp;
    HeadlessUiHost host;
    // Null until the first open(). The result and the texts can still be read after the dialog has
    // closed, because the object lives until the next open() or TearDown.
    std::unique_ptr<frmComSettings> dialog;
};

// Each case stores some settings, opens the dialog and compares every list, the visible frames and
// OK with what is expected. A stored value that its list does not offer leaves that list without a
// selection, and one such gap is enough to disable OK.
TEST_F(ComSettingsDialog, FillsItsListsFromTheStore)
{
    struct Case {
        const char *name;
        const char *comPort; // stored "ComPort"; nullptr: not stored
        // The port in use according to the shared state, kept apart from the stored text. Above 0
        // it is added to the list when the probe does not report it.
        int gintComPort;
        const char *comSettings; // nullptr: not stored
        const char *handshaking; // nullptr: not stored
        std::vector<int> ports;
        const char *portEntry;
        const char *speed; // "" : no selection
        const char *parity;
        const char *dataBits;
        const char *stopBits;
        // Index in the handshake list, which equals the stored number for 0 to 2; -1 means no
        // selection.
        int handshake;
        bool tcpShown;
        bool ok;
    } cases[] = {
        {"serial as stored",
         "3",
         3,
         "19200,E,8,2",
         "1",
         {1, 3},
         "Com3",
         "19200",
         "Grade",
         "8",
         "2",
         1,
         false,
         true},
        {"stop bits 1.5 not in the list",
         "3",
         3,
         "9600,N,8,1.5",
         "2",
         {1, 3},
         "Com3",
         "9600",
         "Keine",
         "8",
         "",
         2,
         false,
         false},
        {"mark parity not in the list",
         "1",
         1,
         "9600,M,8,1",
         "0",
         {1, 3},
         "Com1",
         "9600",
         "",
         "8",
         "1",
         0,
         false,
         false},
        {"handshake outside 0..2",
         "1",
         1,
         "9600,N,8,1",
         "7",
         {1, 3},
         "Com1",
         "9600",
         "Keine",
         "8",
         "1",
         -1,
         false,
         false},
        // The port the program uses is listed although the probe does not find it now: the dialog
        // opens on the line in use, and OK keeps it. (Mended: the first port found was chosen, or
        // TCP/IP when none was, and OK moved the line there unasked.)
        {"stored port not found now: listed and chosen",
         "5",
         5,
         "4800,O,8,1",
         "2",
         {1, 3},
         "Com5",
         "4800",
         "Ungrade",
         "8",
         "1",
         2,
         false,
         true},
        {"no port opens: the stored one listed and chosen",
         "2",
         2,
         "9600,N,8,1",
         "2",
         {},
         "Com2",
         "9600",
         "Keine",
         "8",
         "1",
         2,
         false,
         true},
        {"nothing stored: presets",
         nullptr,
         0,
         nullptr,
         nullptr,
         {1, 3},
         "Com1",
         "9600",
         "Keine",
         "8",
         "1",
         2,
         false,
         true},
        {"TCP/IP",
         "0",
         0,
         "192.168.001.020:10001",
         "1",
         {1, 3},
         "TCP/IP",
         "9600",
         "Keine",
         "8",
         "1",
         2,
         true,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resetSharedState();
        // Every case gets a settings place of its own, so that a nullptr in the table really means
        // "not stored" and no value of an earlier case shines through.
        SettingsStore::setLocation(tmp.filePath(QString::fromLatin1(c.name)));
        if (c.comPort)
            SettingsStore::setValue(key::ComPort, QString::fromLatin1(c.comPort));
        if (c.comSettings)
            SettingsStore::setValue(key::ComSettings, QString::fromLatin1(c.comSettings));
        if (c.handshaking)
            SettingsStore::setValue(key::Handshaking, QString::fromLatin1(c.handshaking));
        state().gintComPort = c.gintComPort;
        open(c.ports);

        QStringList entries;
        for (int i = 0; i < list("cboComPC")->count(); ++i)
            entries << list("cboComPC")->itemText(i);
        // The ports found, and the program's own among them.
        std::vector<int> listed = c.ports;
        // With ports 1 and 3 and port 5 in use the list must read Com1, Com3, Com5, TCP/IP. Port 0
        // stands for TCP/IP and adds no serial entry.
        if (c.gintComPort > 0 && std::find(listed.begin(), listed.end(), c.gintComPort) == listed.end())
            listed.push_back(c.gintComPort);
        // The added port takes its place by number, not at the end of the serial ports.
        std::sort(listed.begin(), listed.end());
        QStringList expectedEntries;
        for (int n : listed)
            expectedEntries << QStringLiteral("Com%1").arg(n);
        expectedEntries << QStringLiteral("TCP/IP");
        EXPECT_EQ(entries, expectedEntries);

        EXPECT_EQ(list("cboComPC")->currentText(), QString::fromLatin1(c.portEntry));
        EXPECT_EQ(list("cboSpeed")->currentText(), QString::fromLatin1(c.speed));
        EXPECT_EQ(list("cboParity")->currentText(), QString::fromUtf8(c.parity));
        EXPECT_EQ(list("cboDataBits")->currentText(), QString::fromLatin1(c.dataBits));
        EXPECT_EQ(list("cboStopBits")->currentText(), QString::fromLatin1(c.stopBits));
        // The TCP/IP case stores handshake "1" but expects index 2: with a network address stored,
        // the serial lists show their presets instead.
        EXPECT_EQ(list("cboHandshak")->currentIndex(), c.handshake);
        EXPECT_EQ(tabText(), c.tcpShown ? QStringLiteral("TCP/IP") : QStringLiteral("RS232"));
        EXPECT_EQ(frameShown("fraHost"), c.tcpShown);
        EXPECT_EQ(frameShown("fraPort"), c.tcpShown);
        EXPECT_EQ(frameShown("fraSpeed"), !c.tcpShown);
        EXPECT_EQ(frameShown("fraFormat"), !c.tcpShown);
        EXPECT_EQ(frameShown("fraHandshak"), !c.tcpShown);
        EXPECT_EQ(okEnabled(), c.ok);
        // This list exists in the dialog but stays hidden in every case, whichever kind of line is
        // chosen.
        EXPECT_FALSE(list("cboComAG")->isVisibleTo(dialog.get()));
    }
}

// The stored address is cut into its four octets and the port without turning them into numbers:
// "000" stays "000" and does not become "0".
TEST_F(ComSettingsDialog, StoredTcpHostKeepsItsLeadingZerosInTheBoxes)
{
    SettingsStore::setValue(key::ComPort, QStringLiteral("0"));
    SettingsStore::setValue(key::ComSettings, QStringLiteral("127.000.000.001:4001"));
    open();
    EXPECT_EQ(octet(0)->text(), QStringLiteral("127"));
    EXPECT_EQ(octet(1)->text(), QStringLiteral("000"));
    EXPECT_EQ(octet(2)->text(), QStringLiteral("000"));
    EXPECT_EQ(octet(3)->text(), QStringLiteral("001"));
    EXPECT_EQ(port()->text(), QStringLiteral("4001"));
}

TEST_F(ComSettingsDialog, ChoosingAPortSwitchesBetweenSerialAndTcpFrames)
{
    // Starts on a serial port, so the first switch to TCP/IP is a real change. The list is Com1,
    // Com3, TCP/IP: index 2 is the network entry, index 1 is Com3.
    state().gintComPort = 1;
    open();
    ASSERT_EQ(tabText(), QStringLiteral("RS232"));
    list("cboComPC")->setCurrentIndex(2);
    EXPECT_EQ(tabText(), QStringLiteral("TCP/IP"));
    EXPECT_TRUE(frameShown("fraHost"));
    EXPECT_FALSE(frameShown("fraSpeed"));
    list("cboComPC")->setCurrentIndex(1);
    EXPECT_EQ(tabText(), QStringLiteral("RS232"));
    EXPECT_FALSE(frameShown("fraHost"));
    EXPECT_TRUE(frameShown("fraSpeed"));
}

// Follows the rules of an octet box one by one: the limit of 255, the signs it drops, the move to
// the next box and the refusal of a pasted text.
TEST_F(ComSettingsDialog, OctetBoxTakesDigitsUpTo255AndMovesOn)
{
    SettingsStore::setValue(key::ComPort, QStringLiteral("0"));
    SettingsStore::setValue(key::ComSettings, QStringLiteral("192.168.001.020:10001"));
    open();
    // A third digit that makes 256 or more is refused: back to "30" with the caret where it was.
    retype(octet(0), QStringLiteral("300"));
    EXPECT_EQ(octet(0)->text(), QStringLiteral("30"));
    EXPECT_EQ(octet(0)->cursorPosition(), 2);
    // The refused digit leaves two digits in the box, so it does not count as full and the focus
    // stays.
    EXPECT_EQ(dialog->focusWidget(), octet(0));

    // Letters and signs are dropped (the dot has a job of its own, below).
    retype(octet(1), QStringLiteral("1a-,2"));
    // Of "1a-,2" the digits 1 and 2 remain. Two digits do not fill the box, so the next retype
    // starts in the same one.
    EXPECT_EQ(octet(1)->text(), QStringLiteral("12"));

    // A full box passes the focus on: octet to octet, the last octet to the port box.
    retype(octet(1), QStringLiteral("255"));
    EXPECT_EQ(octet(1)->text(), QStringLiteral("255"));
    EXPECT_EQ(dialog->focusWidget(), octet(2));
    retype(octet(3), QStringLiteral("123"));
    EXPECT_EQ(dialog->focusWidget(), port());
    // The box reached by the move has its whole text selected, ready to be typed over.
    EXPECT_EQ(port()->selectedText(), port()->text());

    // A pasted text with a letter is refused as a whole.
    octet(2)->setFocus(Qt::TabFocusReason);
    octet(2)->selectAll();
    // insert() puts in the whole text in one step, as a paste does. The old "001" comes back,
    // rather than the digit 1 being kept.
    octet(2)->insert(QStringLiteral("1x"));
    EXPECT_EQ(octet(2)->text(), QStringLiteral("001"));
}

// Typing into whatever box has the focus, key by key, as a user does.
void typeIntoFocus(const QString &keys)
{
    for (const QChar c : keys) {
        // Asked anew for each key, since the key before may have moved the focus to another box.
        QWidget *target = QApplication::focusWidget();
        // Ends only this helper when no widget has the focus; the calling test goes on with its
        // own checks.
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, c.toLatin1());
    }
}

// The three-digit rule alone turned "127.0.0.1" into 127.001.000.000 (the dot was dropped and the
// third digit of "0", "0", "1" moved on): a dot closes the octet instead, so what is typed is what
// is stored.
TEST_F(ComSettingsDialog, ADottedAddressTypedTheUsualWayIsStoredAsTyped)
{
    struct Case {
        const char *typed;
        const char *stored;
    } cases[] = {
        {"127.0.0.1", "127.000.000.001:4001"},       {"192.168.1.20", "192.168.001.020:4001"},
        {"10.0.0.254", "010.000.000.254:4001"},      {"1.22.255.3", "001.022.255.003:4001"},
        {"255.255.255.255", "255.255.255.255:4001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Set again for each row, because OK in the row before has stored that row's address.
        SettingsStore::setValue(key::ComPort, QStringLiteral("0"));
        SettingsStore::setValue(key::ComSettings, QStringLiteral("000.000.000.000:4001"));
        open();
        octet(0)->setFocus(Qt::TabFocusReason);
        octet(0)->selectAll();
        typeIntoFocus(QString::fromLatin1(c.typed));
        // The last octet is closed by Tab or by its third digit; either way the port box is next.
        if (dialog->focusWidget() == octet(3))
            QTest::keyClick(octet(3), Qt::Key_Tab);
        // Checked before OK is clicked: the port box has been reached but not typed into, so the
        // stored port must remain 4001.
        EXPECT_EQ(dialog->focusWidget(), port());
        QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(SettingsStore::value(key::ComSettings), QString::fromLatin1(c.stored));
    }
}

TEST_F(ComSettingsDialog, ADotMovesFromTheFourthOctetToThePortAndIsNeverText)
{
    SettingsStore::setValue(key::ComPort, QStringLiteral("0"));
    SettingsStore::setValue(key::ComSettings, QStringLiteral("192.168.001.020:10001"));
    open();
    // A single digit does not fill the box, so here it is the dot that moves the focus.
    retype(octet(3), QStringLiteral("7."));
    EXPECT_EQ(octet(3)->text(), QStringLiteral("7"));
    EXPECT_EQ(dialog->focusWidget(), port());
    // In the port box a dot is dropped like any other sign.
    QTest::keyClicks(port(), QStringLiteral("4.1"));
    // Entering the port box selected the old "10001", so the first digit replaced it; without that
    // selection the five digits would still be there.
    EXPECT_EQ(port()->text(), QStringLiteral("41"));

    // An emptied box has no octet to close: the dot stays where it is and adds nothing.
    retype(octet(1), QStringLiteral(""));
    typeIntoFocus(QStringLiteral("."));
    EXPECT_EQ(dialog->focusWidget(), octet(1));
    EXPECT_EQ(octet(1)->text(), QString());
}

// The letter is dropped and does not count: 1, 0, 0, 0, 2 make five digits, and the fifth moves
// the focus to OK. With a shorter port number the focus stays in the box.
TEST_F(ComSettingsDialog, FivePortDigitsMoveTheFocusToOk)
{
    SettingsStore::setValue(key::ComPort, QStringLiteral("0"));
    SettingsStore::setValue(key::ComSettings, QStringLiteral("127.000.000.001:1"));
    open();
    retype(port(), QStringLiteral("1x0002"));
    EXPECT_EQ(port()->text(), QStringLiteral("10002"));
    EXPECT_EQ(dialog->focusWidget(), button("cmdOK"));
}

TEST_F(ComSettingsDialog, OkWaitsForAValidAndCompleteChoice)
{
    // Valid ports run from 1 to 65535, both ends included. The box itself accepts 65536 and 99999
    // while typing; it is OK that stays disabled. One empty octet is enough to disable it as well.
    struct Case {
        const char *octets[4];
        const char *port;
        bool ok;
    } cases[] = {
        {{"192", "168", "1", "20"}, "10001", true},    {{"0", "0", "0", "0"}, "1", true},
        {{"255", "255", "255", "255"}, "65535", true}, {{"192", "", "1", "20"}, "10001", false},
        {{"192", "168", "1", "20"}, "", false},        {{"192", "168", "1", "20"}, "0", false},
        {{"192", "168", "1", "20"}, "65536", false},   {{"192", "168", "1", "20"}, "99999", false},
    };
    // One dialog serves all rows, so OK also has to come back after a row that disabled it.
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.port);
        chooseTcp(QString::fromLatin1(c.octets[0]), QString::fromLatin1(c.octets[1]),
                  QString::fromLatin1(c.octets[2]), QString::fromLatin1(c.octets[3]),
                  QString::fromLatin1(c.port));
        EXPECT_EQ(okEnabled(), c.ok);
    }

    // Serial: every list needs a choice; the default button completes them.
    list("cboComPC")->setCurrentIndex(0);
    // Nothing is stored in this test, so the serial lists still hold their presets and are
    // complete at once.
    EXPECT_TRUE(okEnabled());
    for (const char *name : {"cboSpeed", "cboDataBits", "cboParity", "cboStopBits", "cboHandshak"}) {
        SCOPED_TRACE(name);
        // Index -1 clears the selection. Only one list is cleared at a time, so each of the five
        // has to block OK by itself.
        list(name)->setCurrentIndex(-1);
        EXPECT_FALSE(okEnabled());
        QTest::mouseClick(button("cmdDefault"), Qt::LeftButton);
        EXPECT_TRUE(okEnabled());
    }
}

// OK writes the choice to the shared state and to the settings store alike, and both are checked.
// Octets are padded, "1" to "001" and "20" to "020", while the port is written as typed.
TEST_F(ComSettingsDialog, OkStoresTheTcpChoiceWithThreeDigitOctets)
{
    state().gintHandshaking = 1;
    // Not chosen on any list used in this test: OK passes the value from the shared state on to
    // the store.
    state().gintComIndicator = 2;
    open();
    chooseTcp(QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("1"), QStringLiteral("20"),
              QStringLiteral("10001"));
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(state().gintComPort, 0);
    EXPECT_EQ(state().gstrComSettings, QStringLiteral("192.168.001.020:10001"));
    EXPECT_EQ(state().gintHandshaking, 1); // TCP/IP keeps the handshake as it was
    EXPECT_EQ(SettingsStore::value(key::ComSettings), QStringLiteral("192.168.001.020:10001"));
    EXPECT_EQ(SettingsStore::value(key::ComPort), QStringLiteral("0"));
    EXPECT_EQ(SettingsStore::value(key::Handshaking), QStringLiteral("1"));
    EXPECT_EQ(SettingsStore::value(key::ComIndicator), QStringLiteral("2"));
}

TEST_F(ComSettingsDialog, AClickIntoAnOctetBoxSelectsItsTextForTyping)
{
    SettingsStore::setValue(key::ComPort, QStringLiteral("0"));
    SettingsStore::setValue(key::ComSettings, QStringLiteral("192.168.001.020:10001"));
    open();
    for (QLineEdit *box : {octet(2), port()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
        // Lets pending events run, so that a selection made only after the click has been handled
        // is there before the check.
        QCoreApplication::processEvents();
        EXPECT_EQ(box->selectedText(), box->text()) << "the full box would take no digit";
        QTest::keyClicks(box, QStringLiteral("7"));
        // The digit has replaced the whole text. Had the click just placed the caret, "001" would
        // have been kept in the octet box.
        EXPECT_EQ(box->text(), QStringLiteral("7"));
    }
}

TEST_F(ComSettingsDialog, EnterPressesOkOnlyWhileItIsEnabled)
{
    SettingsStore::setValue(key::ComPort, QStringLiteral("0"));
    SettingsStore::setValue(key::ComSettings, QStringLiteral("192.168.001.020:10001"));
    open();
    // Port 0 is out of range and disables OK, while the rest of the address stays valid.
    retype(port(), QStringLiteral("0"));
    EXPECT_FALSE(okEnabled());
    QTest::keyClick(port(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible()) << "a disabled OK is not pressed by Enter";
    retype(port(), QStringLiteral("502"));
    // Three digits do not fill the port box, so the focus is still there and Return is handled
    // from inside it.
    QTest::keyClick(port(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(SettingsStore::value(key::ComSettings), QStringLiteral("192.168.001.020:502"));
}

TEST_F(ComSettingsDialog, APortOutsideTheRangeSaysWhyOkIsDisabled)
{
    SettingsStore::setValue(key::ComPort, QStringLiteral("0"));
    SettingsStore::setValue(key::ComSettings, QStringLiteral("192.168.001.020:10001"));
    // The dialog is opened again for each language. Nothing is confirmed with OK in between, so
    // both rounds start from the same stored address.
    for (const int language : {0, 1}) {
        state().gintLanguageNr = language;
        open();
        auto *why = child<QLabel>(QStringLiteral("lblPortRange"));
        EXPECT_EQ(why->text(), language == 0 ? QStringLiteral("Anschlussnummer 1 bis 65535")
                                             : QStringLiteral("Port number 1 to 65535"));
        const struct {
            const char *port;
            bool shown;
        } cases[] = {{"10001", false}, {"0", true}, {"65536", true}, {"", true}, {"65535", false}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.port);
            retype(port(), QString::fromLatin1(c.port));
            EXPECT_EQ(why->isVisibleTo(dialog.get()), c.shown);
            // The host address is valid throughout, so the port alone decides: the explanation
            // shows exactly when OK is disabled.
            EXPECT_EQ(okEnabled(), !c.shown);
        }
        // A serial choice has no port number to explain.
        list("cboComPC")->setCurrentIndex(0);
        EXPECT_FALSE(why->isVisibleTo(dialog.get()));
    }
}

TEST_F(ComSettingsDialog, OkStoresTheSerialChoice)
{
    // Starts from a stored TCP/IP line, so that OK has to replace both the port number 0 and the
    // address text by serial values.
    SettingsStore::setValue(key::ComPort, QStringLiteral("0"));
    SettingsStore::setValue(key::ComSettings, QStringLiteral("010.000.000.001:80"));
    state().gintComIndicator = 1;
    // The list is now Com1, Com3, Com12, TCP/IP. Index and port number differ, so storing the
    // index by mistake would show up.
    open({1, 3, 12});
    list("cboComPC")->setCurrentIndex(1); // Com3
    list("cboSpeed")->setCurrentIndex(list("cboSpeed")->findText(QStringLiteral("9600")));
    // The parity list runs even, odd, none, stored as the letters E, O and N.
    list("cboParity")->setCurrentIndex(2); // none
    list("cboStopBits")->setCurrentIndex(0);
    list("cboHandshak")->setCurrentIndex(2);
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(state().gintComPort, 3);
    // The parts are speed, parity letter, data bits and stop bits. The data bits were not touched
    // and come from the preset 8.
    EXPECT_EQ(state().gstrComSettings, QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(state().gintHandshaking, 2);
    EXPECT_EQ(SettingsStore::value(key::ComSettings), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(SettingsStore::value(key::ComPort), QStringLiteral("3"));
    EXPECT_EQ(SettingsStore::value(key::Handshaking), QStringLiteral("2"));
    EXPECT_EQ(SettingsStore::value(key::ComIndicator), QStringLiteral("1"));

    // A two-digit port number and the other parities.
    open({1, 3, 12});
    list("cboComPC")->setCurrentIndex(2); // Com12
    list("cboSpeed")->setCurrentIndex(list("cboSpeed")->findText(QStringLiteral("38400")));
    list("cboParity")->setCurrentIndex(1); // odd
    list("cboStopBits")->setCurrentIndex(1);
    list("cboHandshak")->setCurrentIndex(0);
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    // Parity index 1 gives "O" and stop bits index 1 gives 2, so neither part is simply the index
    // written out.
    EXPECT_EQ(SettingsStore::value(key::ComSettings), QStringLiteral("38400,O,8,2"));
    EXPECT_EQ(SettingsStore::value(key::ComPort), QStringLiteral("12"));
    EXPECT_EQ(SettingsStore::value(key::Handshaking), QStringLiteral("0"));
}

TEST_F(ComSettingsDialog, CancelAndEscapeChangeNothing)
{
    SettingsStore::setValue(key::ComPort, QStringLiteral("3"));
    SettingsStore::setValue(key::ComSettings, QStringLiteral("19200,E,8,2"));
    SettingsStore::setValue(key::Handshaking, QStringLiteral("1"));
    state().gintComPort = 3;
    state().gstrComSettings = QStringLiteral("19200,E,8,2");
    state().gintHandshaking = 1;
    // OK would write this value to the store under ComIndicator. The key is not set beforehand, so
    // its absence at the end proves that nothing was written.
    state().gintComIndicator = 2;

    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "Cancel");
        open();
        // Turns every part of the choice away from the stored serial line, so there is something
        // to discard when the dialog closes.
        chooseTcp(QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                  QStringLiteral("4001"));
        if (escape)
            QTest::keyClick(port(), Qt::Key_Escape);
        else
            QTest::mouseClick(button("cmdCancel"), Qt::LeftButton);

        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(state().gintComPort, 3);
        EXPECT_EQ(state().gstrComSettings, QStringLiteral("19200,E,8,2"));
        EXPECT_EQ(state().gintHandshaking, 1);
        EXPECT_EQ(SettingsStore::value(key::ComPort), QStringLiteral("3"));
        EXPECT_EQ(SettingsStore::value(key::ComSettings), QStringLiteral("19200,E,8,2"));
        EXPECT_EQ(SettingsStore::value(key::Handshaking), QStringLiteral("1"));
        EXPECT_FALSE(SettingsStore::contains(key::ComIndicator));
    }
}

// The default button sets the five serial lists back to 9600, none, 8, 1 and hardware handshake.
// The chosen port entry and the network address stay as they are, and nothing is stored before OK.
TEST_F(ComSettingsDialog, DefaultSetsTheSerialListsOnly)
{
    SettingsStore::setValue(key::ComPort, QStringLiteral("0"));
    SettingsStore::setValue(key::ComSettings, QStringLiteral("192.168.001.020:10001"));
    open();
    // Moves the lists away from the presets first; otherwise the checks would hold even if the
    // button did nothing.
    list("cboSpeed")->setCurrentIndex(0);
    list("cboParity")->setCurrentIndex(0);
    list("cboStopBits")->setCurrentIndex(1);
    list("cboHandshak")->setCurrentIndex(-1);
    QTest::mouseClick(button("cmdDefault"), Qt::LeftButton);

    EXPECT_EQ(list("cboSpeed")->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(list("cboDataBits")->currentText(), QStringLiteral("8"));
    // Checks the number attached to the entry, because its visible text depends on the language.
    EXPECT_EQ(list("cboParity")->currentData().toInt(), 2);
    EXPECT_EQ(list("cboStopBits")->currentText(), QStringLiteral("1"));
    EXPECT_EQ(list("cboHandshak")->currentText(), QStringLiteral("Hardware"));
    EXPECT_EQ(list("cboComPC")->currentText(), QStringLiteral("TCP/IP"));
    EXPECT_EQ(octet(3)->text(), QStringLiteral("020"));
    EXPECT_EQ(port()->text(), QStringLiteral("10001"));
    EXPECT_FALSE(SettingsStore::contains(key::Handshaking));
}

// While the program is online the dialog only displays the line in use: its settings frame and OK
// are disabled.
TEST_F(ComSettingsDialog, OnlineTheSettingsAreShownButCannotBeChanged)
{
    SettingsStore::setValue(key::ComPort, QStringLiteral("4"));
    SettingsStore::setValue(key::ComSettings, QStringLiteral("9600,N,8,1"));
    state().gintComPort = 4;
    state().gblnOnline = true;
    state().gblnLinkOpen = true;
    // Port 4 is ours and open, so the probe cannot open it; it is offered all the same.
    open({1, 3});
    EXPECT_EQ(list("cboComPC")->currentText(), QStringLiteral("Com4"));
    EXPECT_FALSE(child<QWidget>(QStringLiteral("fraSample1"))->isEnabled());
    EXPECT_FALSE(okEnabled());
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    // Rejected is also the result of a dialog that has not been closed yet, so the check shows
    // that the click on the disabled OK was not accepted.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(SettingsStore::value(key::ComPort), QStringLiteral("4"));
}

TEST_F(ComSettingsDialog, TextsFollowTheLanguage)
{
    // Has to be set before open(), since the texts are checked as the dialog shows them when it
    // opens.
    state().gintLanguageNr = 1;
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Settings..."));
    EXPECT_EQ(child<QGroupBox>(QStringLiteral("fraComPC"))->title(), QStringLiteral("COM port"));
    EXPECT_EQ(child<QGroupBox>(QStringLiteral("fraFormat"))->title(), QStringLiteral("Transmission format"));
    // This title and the Cancel button are expected in German even in language 1, unlike the texts
    // around them.
    EXPECT_EQ(child<QGroupBox>(QStringLiteral("fraHost"))->title(), QStringLiteral("Hostadresse"));
    EXPECT_EQ(button("cmdDefault")->text(), QStringLiteral("Default"));
    EXPECT_EQ(button("cmdCancel")->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(list("cboParity")->itemText(0), QStringLiteral("Even"));
    EXPECT_EQ(list("cboParity")->itemText(2), QStringLiteral("None"));
    EXPECT_EQ(list("cboHandshak")->itemText(0), QStringLiteral("No"));
}

// Whether showConnectionSettings put a dialog up; one that opens is closed again at once.
bool opensDialog(QWidget *owner)
{
    bool opened = false;
    // Queued before the call below, because a modal dialog returns only once it is closed: nothing
    // after the call could close it. The timer fires inside the dialog's event loop instead.
    QTimer::singleShot(0, [&opened] {
        if (auto *d = qobject_cast<frmComSettings *>(QApplication::activeModalWidget())) {
            opened = true;
            d->reject();
        }
    });
    showConnectionSettings(owner);
    // If no dialog opened, the timer is still waiting. It has to fire here, while the local
    // variable it refers to still exists.
    QCoreApplication::processEvents();
    return opened;
}

TEST_F(ComSettingsDialog, RefusedWhileTheBusyGateIsHeld)
{
    QWidget owner;
    {
        // Takes the gate for this block only and gives it back at the closing brace, so the second
        // call runs with the gate free.
        link::BusyGate::Hold hold;
        ASSERT_TRUE(hold.acquired());
        EXPECT_FALSE(opensDialog(&owner));
    }
    // The same call with the same owner now opens the dialog, so the refusal above came from the
    // gate and from nothing else.
    EXPECT_TRUE(opensDialog(&owner));
}

} // namespace
