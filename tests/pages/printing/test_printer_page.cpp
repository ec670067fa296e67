// The printer settings page without a line: tabs and boxes by model, loading (empty texts, unknown
// printer types, a missing row), the printer-type rules after loads and edits, the data line's
// boxes, the print key and the running number's check; and the rules as tables: printer fields,
// start character, the joined data line, and the wait time kept in seconds.
#include "core/Texts.h"
#include "pages/common/ValueBinding.h"
#include "pages/printing/PrinterParameters.h"
#include "pages/printing/frmDruckEinstellungen.h"
#include "tests/pages/io/PageOnLine.h"
#include "ui/ControlMarks.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>

#include <QCheckBox>

#include <gtest/gtest.h>

using namespace sv;

namespace {

const QString kTable = QStringLiteral("tblKon_DruckerEinstellungen");

class PrinterPage : public ::testing::Test, public test::PageOffline<frmDruckEinstellungen> {
protected:
    void open(int model)
    {
        page.reset();
        createPage(model, QStringLiteral("Drucker"));
        ui.messages.clear();
    }
    void loadWith(const QString &assignments, const QVariantList &values = {})
    {
        loadWorkingCopy(kTable, assignments, values);
    }
    QRadioButton *option(int n) const
    {
        return w<QRadioButton>(QStringLiteral("optDruckTaste_%1").arg(n).toLatin1());
    }
};

} // namespace

// The emphasis strings and the name go to the indicator as they stand: a stored one that holds a
// character Windows-1252 has no byte for loads red with a protocol block (the load goes on); typing or
// pasting such a character into any of them is refused.
TEST_F(PrinterPage, ATextTheIndicatorCannotReceiveLoadsRedAndCannotBeTyped)
{
    open(2);
    loadWith(QStringLiteral("druHervEin1 = ?"), {QStringLiteral("A漢")});
    EXPECT_EQ(box("txtHervohebungEin_0")->text(), QStringLiteral("A漢"));
    EXPECT_EQ(foreColor(w("lblHervorhebungEin_0")), QColor(Qt::red));
    EXPECT_EQ(foreColor(w("lblHervorhebungAus_0")), QColor(Qt::black));
    const QString protocol = page->protocolText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Vorgang:\tParameter-Laden\nParameter:\t")))
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Wert:\t\tA漢\n"))) << protocol.toStdString();

    for (const char *name : {"txtHervohebungAus_0", "txtName"}) {
        SCOPED_TRACE(name);
        QLineEdit *edit = box(name);
        edit->clear();
        for (const QChar c : QStringLiteral("1漢2"))
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(edit->text(), QStringLiteral("12"));
        QApplication::clipboard()->setText(QStringLiteral("3Ω"));
        edit->paste();
        EXPECT_EQ(edit->text(), QStringLiteral("12"));
    }
}

TEST_F(PrinterPage, OnlyTheNumberAndNameBoxesSelectTheirWholeTextOnFocus)
{
    open(2);
    page->show();
    QApplication::setActiveWindow(page.get());
    const struct {
        const char *box;
        int picture;
        bool selects;
    } cases[] = {
        {"txtLfdNr", 0, true},
        {"txtName", 0, true},
        {"txtWarteZeit_0", 1, true},
        {"txtDruckBreite_0", 1, true},
        {"txtDruckLaenge_0", 1, true},
        {"txtWarteZeit_1", 2, true},
        {"txtDruckBreite_1", 2, true},
        {"txtDruckLaenge_1", 2, true},
        {"txtHervohebungEin_0", 1, false},
        {"txtHervohebungAus_0", 1, false},
        {"txtHervohebungEin_1", 2, false},
        {"txtHervohebungAus_1", 2, false},
        {"txtEDV_0", 0, false},
        {"txtEDV_1", 0, false},
        {"txtEDV_2", 0, false},
    };
    for (const auto &c : cases) {
        for (const Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::TabFocusReason}) {
            SCOPED_TRACE(std::string(c.box) + (reason == Qt::TabFocusReason ? " by Tab" : " by a click"));
            ASSERT_TRUE(page->selectPicture(c.picture));
            QLineEdit *edit = box(c.box);
            edit->setEnabled(true);
            edit->setText(QStringLiteral("12"));
            page->rtfBeschreibung->setFocus();
            QApplication::processEvents();
            edit->deselect();
            edit->setFocus(reason);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), edit);
            ASSERT_FALSE(edit->text().isEmpty());
            EXPECT_EQ(edit->selectedText(), c.selects ? edit->text() : QString());
        }
    }
}

TEST_F(PrinterPage, TabsAndBoxesFollowTheModel)
{
    struct Case {
        int model;
        std::vector<int> pictures;
        bool reference1, datePrint;
        int startDigits;
    };
    const Case cases[] = {
        {1, {0, 1, 3}, false, false, 2},
        {2, {0, 1, 2, 3}, true, false, 2},
        {3, {0, 1, 3}, false, true, 3},
        {4, {0, 1, 2, 3}, true, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        open(c.model);
        EXPECT_EQ(page->tabPictures(), c.pictures);
        EXPECT_EQ(!w("chkRefStckZahl_0")->isHidden(), c.reference1);
        EXPECT_EQ(!w("chkDatePrint")->isHidden(), c.datePrint);
        EXPECT_EQ(list("cboDruckerTyp_1")->count(), 6); // both interfaces on every model
        EXPECT_EQ(list("cboAnzahlDruck_0")->count(), 11);
        EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
        // The start character takes two digits, three on Quintor.
        box("txtEDV_0")->setEnabled(true);
        box("txtEDV_0")->clear();
        QTest::keyClicks(box("txtEDV_0"), QStringLiteral("1234"));
        EXPECT_EQ(box("txtEDV_0")->text().size(), c.startDigits);
    }
}

TEST_F(PrinterPage, NullTextsAndANullTypeLoadUnknownAndAreEachReported)
{
    open(2);
    loadWith(QStringLiteral("druHervEin1 = NULL, druDruckTaste = NULL, druTyp1 = NULL"));
    // Mended: a Null text loaded as the empty text, which a write then sent over the indicator's own.
    EXPECT_TRUE(column(14).isNull());
    EXPECT_TRUE(column(24).isNull());
    EXPECT_FALSE(option(0)->isChecked());
    EXPECT_FALSE(option(1)->isChecked());
    // The missing type: no entry, a red label, the protocol lines of a missing value.
    EXPECT_EQ(list("cboDruckerTyp_0")->currentIndex(), -1);
    EXPECT_TRUE(column(5).isNull());
    EXPECT_EQ(foreColor(w("lblDruckerTyp_0")), QColor(Qt::red));
    // Each of the three is named as a value the configuration does not hold.
    EXPECT_EQ(page->protocolText().count(QStringLiteral("Wert:\t\tNull")), 3)
        << page->protocolText().toStdString();
    // Mended: a type without an entry forces nothing (the stored one ticket keeps its box).
    EXPECT_TRUE(list("cboAnzahlDruck_0")->isEnabled());
    EXPECT_EQ(list("cboAnzahlDruck_0")->currentData().toInt(), 1);
    EXPECT_TRUE(w("fraUniversellerDrucker_0")->isHidden());
}

TEST_F(PrinterPage, AStoredTypeNoEntryCarriesIsAddedOnceAndStays)
{
    open(4);
    for (int pass = 0; pass < 2; ++pass)
        loadWith(QStringLiteral("druTyp1 = 9, druTyp2 = 3"));
    EXPECT_EQ(list("cboDruckerTyp_0")->count(), 7);
    EXPECT_EQ(list("cboDruckerTyp_0")->currentText(), QStringLiteral("Unbekannt (9)"));
    EXPECT_EQ(list("cboDruckerTyp_1")->count(), 6);
    EXPECT_EQ(list("cboDruckerTyp_1")->currentData().toInt(), 3);
    // The entry stays for the page's life; a load of another type leaves it in the list.
    loadWith(QStringLiteral("druTyp1 = 2"));
    EXPECT_EQ(list("cboDruckerTyp_0")->count(), 7);
    EXPECT_EQ(list("cboDruckerTyp_0")->currentData().toInt(), 2);
}

TEST_F(PrinterPage, PrinterTypeAndTicketsDecideTheOtherFieldsAfterEveryChoice)
{
    open(2);
    test::showActive(page.get());
    loadWith(QStringLiteral("druTyp1 = 1, druAnzahl1 = 3, druWarteZeit1 = 4"));
    EXPECT_EQ(box("txtWarteZeit_0")->text(), QStringLiteral("4"));
    EXPECT_TRUE(box("txtWarteZeit_0")->isEnabled());

    choose("cboDruckerTyp_0", dru::UniversalPrinter);
    EXPECT_FALSE(w("fraUniversellerDrucker_0")->isHidden());
    EXPECT_EQ(column(5).toLongLong(), dru::UniversalPrinter);

    choose("cboDruckerTyp_0", dru::NoTickets);
    EXPECT_TRUE(w("fraUniversellerDrucker_0")->isHidden());
    EXPECT_EQ(list("cboAnzahlDruck_0")->currentData().toInt(), 0);
    EXPECT_FALSE(list("cboAnzahlDruck_0")->isEnabled());
    EXPECT_FALSE(w<QCheckBox>("chkRefStckZahl_0")->isEnabled());
    EXPECT_EQ(box("txtWarteZeit_0")->text(), QStringLiteral("0"));
    EXPECT_EQ(column(6).toInt(), 0);
    EXPECT_EQ(column(8).toInt(), 0);

    // Another type gives the boxes back; the wait time waits for two tickets.
    choose("cboDruckerTyp_0", 2);
    EXPECT_TRUE(list("cboAnzahlDruck_0")->isEnabled());
    EXPECT_FALSE(box("txtWarteZeit_0")->isEnabled());
    choose("cboAnzahlDruck_0", 2);
    EXPECT_TRUE(box("txtWarteZeit_0")->isEnabled());
    EXPECT_EQ(column(6).toLongLong(), 2);
    // Nothing else moved: interface 2 keeps its values.
    EXPECT_EQ(column(16).toInt(), 1);
}

TEST_F(PrinterPage, ATicketBoxWithoutAChoiceForcesNoWaitTime)
{
    // Mended: the specified rule treated a box without a selection as fewer than two tickets.
    open(2);
    loadWith(QStringLiteral("druAnzahl1 = 99, druWarteZeit1 = 1.5"));
    EXPECT_EQ(list("cboAnzahlDruck_0")->currentIndex(), -1);
    EXPECT_EQ(box("txtWarteZeit_0")->text(), QStringLiteral("1,5"));
    EXPECT_DOUBLE_EQ(column(8).toDouble(), 1.5);
    EXPECT_TRUE(box("txtWarteZeit_0")->isEnabled());
}

TEST_F(PrinterPage, TheDataLineBoxesRebuildTheColumnAndFollowTheSwitch)
{
    for (int model : {2, 3}) {
        SCOPED_TRACE(model);
        open(model);
        test::showActive(page.get());
        loadWith(QStringLiteral("konEDVCom = '5;12;34', konEDVComAktiv = 0"));
        EXPECT_EQ(box("txtEDV_0")->text(), model == 3 ? QStringLiteral("005") : QStringLiteral("05"));
        EXPECT_FALSE(box("txtEDV_2")->isEnabled());
        w<QCheckBox>("chkEDV")->click();
        EXPECT_TRUE(box("txtEDV_2")->isEnabled());
        EXPECT_TRUE(w("lblEDV_0")->isEnabled());
        EXPECT_EQ(column(dru::DataLineSwitchColumn).toInt(), 1);

        type("txtEDV_0", QString());
        EXPECT_EQ(column(dru::DataLineColumn).toString(),
                  model == 3 ? QStringLiteral("000;12;34") : QStringLiteral("00;12;34"));
        type("txtEDV_0", QStringLiteral("7"));
        EXPECT_EQ(column(dru::DataLineColumn).toString(),
                  model == 3 ? QStringLiteral("007;12;34") : QStringLiteral("07;12;34"));

        // 60 is never a start character: red, without a box.
        box("txtEDV_0")->setFocus();
        type("txtEDV_0", QStringLiteral("60"));
        box("txtLfdNr")->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(foreColor(w("lblEDV_0")), QColor(Qt::red));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(PrinterPage, ThePrintKeysOptionsAndItsName)
{
    open(1);
    test::showActive(page.get());
    loadWith(QStringLiteral("druDruckTaste = '12'"));
    EXPECT_TRUE(option(1)->isChecked());
    EXPECT_EQ(box("txtName")->text(), QStringLiteral("12"));

    state().gblnOriginal = true;
    option(0)->click();
    EXPECT_EQ(column(dru::PrintKeyColumn).toString(), QString());
    EXPECT_TRUE(box("txtName")->text().isEmpty());
    EXPECT_FALSE(box("txtName")->isEnabled());
    EXPECT_FALSE(state().gblnOriginal);

    option(1)->click();
    EXPECT_TRUE(box("txtName")->isEnabled());
    type("txtName", QStringLiteral("45"));
    EXPECT_EQ(column(dru::PrintKeyColumn).toString(), QStringLiteral("45"));

    // A name emptied and left: the standard ticket, chosen from the program (the box stays open).
    box("txtName")->setFocus();
    type("txtName", QString());
    box("txtLfdNr")->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(option(0)->isChecked());
    EXPECT_TRUE(box("txtName")->isEnabled());
    EXPECT_EQ(column(dru::PrintKeyColumn).toString(), QString());
}

TEST_F(PrinterPage, ARunningNumberOutsideItsRangeStartsAgainAt1)
{
    open(2);
    test::showActive(page.get());
    box("txtLfdNr")->setFocus();
    type("txtLfdNr", QStringLiteral("0"));
    state().gblnOriginal = true;
    box("txtName")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box("txtLfdNr")->text(), QStringLiteral("1"));
    EXPECT_EQ(column(dru::RunningNumberColumn).toString(), QStringLiteral("1"));
    EXPECT_EQ(foreColor(w("lblLfdNr")), QColor(Qt::red));
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_FALSE(state().gblnOriginal);
}

// A stored value outside its range is no box the user cleared or typed: passing through its box shows
// the range box and leaves it red as it stands, and no rule of the user's empty box replaces it (the
// running number's 1, the start character's 0). Mended: the running number became 1 and the start
// character 0 (the column 00;12;34 on Meridal), written over the indicator's.
TEST_F(PrinterPage, AStoredValueOutsideItsRangeIsNoEntryOfTheUser)
{
    struct Case {
        int model;
        const char *box;
        const char *assignments;
        int column;
        const char *stored;
    };
    const Case cases[] = {
        {2, "txtLfdNr", "druLfdNr = '0'", dru::RunningNumberColumn, "0"},
        {3, "txtLfdNr", "druLfdNr = ''", dru::RunningNumberColumn, ""},
        {2, "txtEDV_0", "konEDVCom = ';12;34', konEDVComAktiv = 1", dru::DataLineColumn, ";12;34"},
        {3, "txtEDV_0", "konEDVCom = 'ABC;12;34', konEDVComAktiv = 1", dru::DataLineColumn, "ABC;12;34"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " model " + std::to_string(c.model));
        open(c.model);
        test::showActive(page.get());
        loadWith(QString::fromLatin1(c.assignments));
        const QString shown = box(c.box)->text();
        ui.messages.clear();
        box(c.box)->setFocus();
        QApplication::processEvents();
        box("txtName")->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(box(c.box)->text(), shown);
        EXPECT_EQ(column(c.column).toString(), QString::fromLatin1(c.stored));
        EXPECT_EQ(foreColor(w(c.box == QLatin1String("txtLfdNr") ? "lblLfdNr" : "lblEDV_0")),
                  QColor(Qt::red));
        EXPECT_EQ(ui.messages.size(), 1) << ui.messages.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(PrinterPage, AMissingRowEmptiesEverythingInRed)
{
    open(3);
    state().gstrFabrikNr = QStringLiteral("999999");
    state().gstrKonfigDatum = QStringLiteral("01.01.2020 10:00:00");
    page->LoadKonfig(LkCurrent);
    EXPECT_TRUE(
        page->protocolText().startsWith(ExpandText(uiText(130)).section(QStringLiteral("\r\n"), 0, 0)));
    EXPECT_EQ(foreColor(w("lblEDV_1")), QColor(Qt::red));
    EXPECT_FALSE(option(0)->isChecked() || option(1)->isChecked());
    for (const QVariant &v : page->values())
        EXPECT_TRUE(v.isNull());
}

TEST(PrinterRules, PrinterTypeAndTicketsDecideFrameTicketsAndWaitTime)
{
    using O = std::optional<qint64>;
    struct Case {
        O type, tickets;
        bool frame, ticketsOn, noTickets, waitOn, noWait;
    };
    const Case cases[] = {
        {4, 3, true, true, false, true, false},  // universal printer
        {5, 3, false, false, true, false, true}, // no tickets, hence no wait time
        {1, 1, false, true, false, false, true}, // one ticket
        {1, 0, false, true, false, false, true},
        {1, 2, false, true, false, true, false},
        {1, 10, false, true, false, true, false},
        {7, 3, false, true, false, true, false},     // an unknown type is just another type
        {O(), 1, false, true, false, false, true},   // mended: no type forces nothing
        {O(), O(), false, true, false, true, false}, // mended: no tickets chosen forces no wait time
        {5, O(), false, false, true, false, true},
    };
    for (const Case &c : cases) {
        const dru::PrinterFields f = dru::printerFields(c.type, c.tickets);
        const std::string name =
            std::to_string(c.type.value_or(-1)) + "/" + std::to_string(c.tickets.value_or(-1));
        EXPECT_EQ(f.universalFrame, c.frame) << name;
        EXPECT_EQ(f.ticketsEnabled, c.ticketsOn) << name;
        EXPECT_EQ(f.forceNoTickets, c.noTickets) << name;
        EXPECT_EQ(f.waitEnabled, c.waitOn) << name;
        EXPECT_EQ(f.forceNoWait, c.noWait) << name;
    }
    EXPECT_EQ(dru::unknownTypeText(7), QStringLiteral("Unbekannt (7)"));
}

TEST(PrinterRules, TheDataLineStringAndItsStartCharacter)
{
    struct Case {
        const char *text;
        int model;
        const char *start;
    };
    const Case cases[] = {{"7", 1, "07"}, {"7", 3, "007"}, {"123", 2, "123"}, {"1234", 3, "1234"},
                          {"A", 2, "A"},  {"", 2, ""},     {"05", 3, "005"},  {"-5", 2, "-05"}};
    for (const Case &c : cases)
        EXPECT_EQ(dru::startCharacter(QString::fromLatin1(c.text), c.model), QString::fromLatin1(c.start))
            << c.text << " model " << c.model;
    // The user's own empty start character stands for 0.
    EXPECT_EQ(dru::joinDataLine(QString(), QStringLiteral("AB"), QStringLiteral("CD"), 2, true),
              QStringLiteral("00;AB;CD"));
    EXPECT_EQ(dru::joinDataLine(QStringLiteral("123"), QString(), QString(), 4, true),
              QStringLiteral("123;;"));
    EXPECT_EQ(dru::joinDataLine(QString(), QString(), QString(), 3, true), QStringLiteral("000;;"));
    EXPECT_EQ(dru::quintorStart(QStringLiteral("7"), true), QStringLiteral("7"));
    EXPECT_EQ(dru::quintorStart(QStringLiteral("A"), true), QStringLiteral("0"));
    EXPECT_EQ(dru::quintorStart(QString(), true), QStringLiteral("0"));
    // Mended: what the indicator sent (or a configuration held) is no box the user cleared: it goes as
    // it is, and the range check refuses it, never a 0 over the indicator's value.
    EXPECT_EQ(dru::joinDataLine(QString(), QStringLiteral("12"), QStringLiteral("34"), 2, false),
              QStringLiteral(";12;34"));
    EXPECT_EQ(dru::joinDataLine(QStringLiteral("7"), QString(), QString(), 2, false), QStringLiteral("07;;"));
    EXPECT_EQ(dru::quintorStart(QStringLiteral("ABC"), false), QStringLiteral("ABC"));
    EXPECT_EQ(dru::quintorStart(QString(), false), QString());
    EXPECT_EQ(dru::quintorStart(QStringLiteral(" "), false), QStringLiteral(" "));
    EXPECT_EQ(dru::quintorStart(QStringLiteral("002"), false), QStringLiteral("002"));
}

TEST(PrinterRules, TheWaitTimeIsKeptInSecondsAndGoesOutInWholeMilliseconds)
{
    const auto separators = state().gstrDecSep;
    state().gstrDecSep = {QStringLiteral(","), QStringLiteral(".")};
    const ParamDefinition *wait = dru::definition().paramForColumn(8);
    ASSERT_NE(wait, nullptr);
    // The indicator's milliseconds become the row's seconds.
    const std::pair<const char *, double> read[] = {{"2500", 2.5},  {"1", 0.001}, {"1100", 1.1},
                                                    {"999", 0.999}, {"0", 0.0},   {"60000", 60.0}};
    for (const auto &[ms, seconds] : read)
        EXPECT_DOUBLE_EQ(storedFromDevice(*wait, QString::fromLatin1(ms)).toDouble(), seconds) << ms;
    EXPECT_EQ(storedFromDevice(*wait, QStringLiteral("x")).toString(), QStringLiteral("x"));
    EXPECT_TRUE(storedFromDevice(*wait, QVariant()).isNull());

    // The box shows the row's seconds, to the millisecond.
    QLineEdit edit;
    ScaledTextBinding seconds(&edit, wait->scale, wait->decimals);
    const std::pair<double, const char *> shown[] = {
        {2.5, "2,5"}, {0.001, "0,001"}, {60.0, "60"}, {0.0, "0"}, {1.2346, "1,235"}};
    for (const auto &[stored, text] : shown) {
        ASSERT_TRUE(seconds.show(stored)) << stored;
        EXPECT_EQ(edit.text(), QString::fromLatin1(text)) << stored;
    }
    // What is typed is kept in seconds and goes out in whole milliseconds; no number goes out as
    // nothing at all.
    const std::pair<const char *, qint64> typed[] = {{"2,5", 2500}, {"1,1", 1100}, {"0,001", 1},
                                                     {"2", 2000},   {"0,3", 300},  {"99", 99000}};
    for (const auto &[text, ms] : typed) {
        edit.setText(QString::fromLatin1(text));
        const QVariant stored = seconds.value();
        EXPECT_DOUBLE_EQ(stored.toDouble(), double(ms) / 1000.0) << text;
        const QVariant sent = deviceFromStored(*wait, stored);
        EXPECT_EQ(sent.typeId(), QMetaType::LongLong) << text; // no fraction on the wire
        EXPECT_EQ(sent.toLongLong(), ms) << text;
    }
    for (const char *text : {"", "x"}) {
        edit.setText(QString::fromLatin1(text));
        EXPECT_TRUE(deviceFromStored(*wait, seconds.value()).isNull()) << text;
    }
    state().gstrDecSep = separators;
}
