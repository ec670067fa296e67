// Reading and writing the printer settings page against the simulator of every model, over both
// lines: the exact frames in their order (Quintor's data line as three parameters), the tabs on the
// way, B4 at the end, and what the printer type, the check boxes and the wait time do with answers
// and values the page cannot take.
#include "core/ConfigDatabase.h"
#include "core/ConfigSave.h"
#include "core/Texts.h"
#include "pages/printing/PrinterParameters.h"
#include "pages/printing/frmDruckEinstellungen.h"
#include "tests/pages/WorkingCopySave.h"
#include "tests/pages/io/PageOnLine.h"
#include "ui/ControlMarks.h"

#include <QRadioButton>
#include <QTabBar>

#include <QCheckBox>

#include <gtest/gtest.h>

using namespace sv;

namespace {

using Line = test::PageOnLine<frmDruckEinstellungen>;

QStringList readFrames(int model)
{
    QStringList frames;
    for (const char *id : {"61", "63", "125", "192", "190", "198", "199", "57", "58", "60", "59", "200",
                           "73", "74", "75",  "76",  "69",  "70",  "71",  "72", "77", "78", "79", "80"}) {
        const bool quintorOnly = qstrcmp(id, "198") == 0 || qstrcmp(id, "199") == 0;
        if (!quintorOnly || model == 3)
            frames << Line::readFrame(id);
    }
    return frames;
}

// The template's defaults with the data line 7 / 12 / 34 and a wait time of 2,5 s on interface 1.
QStringList defaultWriteFrames(int model)
{
    QStringList frames;
    // An empty value goes as the declaration alone.
    auto write = [&](const char *id, const QString &value) { frames << Line::writeFrames(id, value); };
    write("61", QStringLiteral("1"));
    write("63", QStringLiteral("0"));
    write("125", QString());
    write("192", QStringLiteral("0"));
    if (model == 3) {
        write("190", QStringLiteral("7"));
        write("198", QStringLiteral("12"));
        write("199", QStringLiteral("34"));
    } else {
        write("190", QStringLiteral("07;12;34"));
    }
    const std::pair<const char *, const char *> printers[] = {
        {"57", "1"}, {"58", "1"},  {"60", "2500"}, {"59", "0"}, {"200", "0"}, {"73", "40"},
        {"74", "0"}, {"75", ""},   {"76", ""},     {"69", "1"}, {"70", "1"},  {"71", "0"},
        {"72", "0"}, {"77", "40"}, {"78", "0"},    {"79", ""},  {"80", ""}};
    for (const auto &[id, value] : printers)
        write(id, QString::fromLatin1(value));
    frames << QStringLiteral("<KB04>");
    return frames;
}

class PrinterTransfer : public ::testing::TestWithParam<std::tuple<int, test::Line>>,
                        public test::PageOnLine<frmDruckEinstellungen> {
protected:
    void SetUp() override { setUpPage(model(), std::get<1>(GetParam()), QStringLiteral("Drucker")); }
    void TearDown() override { tearDownPage(); }
    int model() const { return std::get<0>(GetParam()); }
};

} // namespace

TEST_P(PrinterTransfer, ReadAsksEveryPrinterOnEveryModelAndJoinsQuintorsDataLine)
{
    const bool quintor = model() == 3;
    sim->setValue(QStringLiteral("190"), quintor ? QStringLiteral("2") : QStringLiteral("2;AB;CD"));
    sim->setValue(QStringLiteral("198"), QStringLiteral("AB"));
    sim->setValue(QStringLiteral("199"), QStringLiteral("CD"));
    sim->setValue(QStringLiteral("58"), QStringLiteral("3"));
    sim->setValue(QStringLiteral("60"), QStringLiteral("2500"));
    page->tbsBereich->setCurrentIndex(page->tbsBereich->count() - 1);
    recordTabs();
    page->KonfigRead();

    EXPECT_EQ(sim->framesIn(), readFrames(model()));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(tabsShown, model() == 2 || model() == 4 ? (QList<int>{0, 1, 2, 3}) : (QList<int>{0, 1, 3}));
    EXPECT_PROGRESS_MAXIMUM(host, dru::ReadProgressMaximum);
    EXPECT_PROGRESS_VALUE(host, dru::ReadProgressMaximum); // the bar stops full

    EXPECT_EQ(column(dru::DataLineColumn).toString(), QStringLiteral("2;AB;CD"));
    EXPECT_EQ(box("txtEDV_0")->text(), quintor ? QStringLiteral("002") : QStringLiteral("02"));
    EXPECT_EQ(box("txtEDV_1")->text(), QStringLiteral("AB"));
    EXPECT_EQ(box("txtEDV_2")->text(), QStringLiteral("CD"));
    // The data line is off: its boxes too.
    EXPECT_FALSE(box("txtEDV_1")->isEnabled());
    // The indicator's milliseconds are seconds in the box and in the column.
    EXPECT_EQ(box("txtWarteZeit_0")->text(), QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(column(8).toDouble(), 2.5);
    EXPECT_TRUE(box("txtWarteZeit_0")->isEnabled()); // three tickets
    // Interface 2 prints one ticket: no wait time, whatever the indicator holds.
    EXPECT_EQ(box("txtWarteZeit_1")->text(), QStringLiteral("0"));
    EXPECT_FALSE(box("txtWarteZeit_1")->isEnabled());
    EXPECT_TRUE(w<QRadioButton>("optDruckTaste_0")->isChecked());
}

TEST_P(PrinterTransfer, WriteSendsEveryPrinterOnEveryModelThenB4)
{
    box("txtEDV_0")->setText(QStringLiteral("7"));
    box("txtEDV_1")->setText(QStringLiteral("12"));
    box("txtEDV_2")->setText(QStringLiteral("34"));
    box("txtWarteZeit_0")->setText(QStringLiteral("2,5"));
    page->tbsBereich->setCurrentIndex(page->tbsBereich->count() - 1);
    recordTabs();
    page->KonfigWrite();

    EXPECT_EQ(sim->framesIn(), defaultWriteFrames(model()));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(tabsShown, model() == 2 || model() == 4 ? (QList<int>{0, 1, 2, 3}) : (QList<int>{0, 1, 3}));
    if (std::get<1>(GetParam()) == test::Line::Tcp) {
        EXPECT_PROGRESS_MAXIMUM(host, dru::WriteProgressMaximum);
    }
    EXPECT_FALSE(host.progressVisible());
}

INSTANTIATE_TEST_SUITE_P(Models, PrinterTransfer,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         test::modelLineName);

// The wait time is seconds in the box, the column and the store, milliseconds on the indicator.
class PrinterWaitTime : public ::testing::TestWithParam<test::Line>,
                        public test::PageOnLine<frmDruckEinstellungen> {
protected:
    void SetUp() override { setUpPage(2, GetParam(), QStringLiteral("Drucker")); }
    void TearDown() override { tearDownPage(); }
    QStringList sentWait() const
    {
        const QStringList frames = sim->framesIn();
        const int at = int(frames.indexOf(QRegularExpression(QStringLiteral("<KS0060\\d{4}>"))));
        return at < 0 ? QStringList{} : frames.mid(at, 2);
    }
    QVariant storedWait() const
    {
        return state().gconDB.scalar(QStringLiteral("SELECT druWarteZeit1 FROM tblKon_DruckerEinstellungen "
                                                    "WHERE Fabrik_Nr = ? AND IndicatorID = 2"),
                                     RowWorkingCopy);
    }
    void saveWorkingCopy()
    {
        const auto saved = test::saveOverWorkingCopy();
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    }
};

TEST_P(PrinterWaitTime, IsReadTypedStoredLoadedAndWrittenInItsOwnUnit)
{
    // Read: 2500 ms on the indicator is 2,5 s in the box and 2.5 in the column and the store.
    sim->setValue(QStringLiteral("58"), QStringLiteral("3"));
    sim->setValue(QStringLiteral("60"), QStringLiteral("2500"));
    page->KonfigRead();
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(box("txtWarteZeit_0")->text(), QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(column(8).toDouble(), 2.5);
    saveWorkingCopy();
    EXPECT_DOUBLE_EQ(storedWait().toDouble(), 2.5);

    // Typed: 3 s is 3 in the column and goes out as 3000 ms.
    test::showActive(page.get());
    type("txtWarteZeit_0", QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(column(8).toDouble(), 3.0);
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sentWait(), (QStringList{"<KS00600004>", "3000"}));
    EXPECT_EQ(sim->value(QStringLiteral("60")), QStringLiteral("3000"));
    saveWorkingCopy();
    EXPECT_DOUBLE_EQ(storedWait().toDouble(), 3.0);

    // Loaded: a stored 2.5 shows as 2,5 s and goes out as 2500 ms.
    state().gconDB.run(QStringLiteral("UPDATE tblKon_DruckerEinstellungen SET druWarteZeit1 = 2.5 WHERE "
                                      "Fabrik_Nr = ? AND IndicatorID = 2"),
                       RowWorkingCopy);
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(box("txtWarteZeit_0")->text(), QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(column(8).toDouble(), 2.5);
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sentWait(), (QStringList{"<KS00600004>", "2500"}));
    EXPECT_EQ(sim->value(QStringLiteral("60")), QStringLiteral("2500"));
}

INSTANTIATE_TEST_SUITE_P(Lines, PrinterWaitTime, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         [](const ::testing::TestParamInfo<test::Line> &info) {
                             return std::string(info.param == test::Line::Tcp ? "Tcp" : "Pty");
                         });

// Single cases on Meridal over TCP.
class PrinterTransferCases : public ::testing::Test, public test::PageOnLine<frmDruckEinstellungen> {
protected:
    void SetUp() override { setUpPage(2, test::Line::Tcp, QStringLiteral("Drucker")); }
    void TearDown() override { tearDownPage(); }
    QStringList sent(const char *id) const
    {
        const QStringList frames = sim->framesIn();
        const int at = int(frames.indexOf(
            QRegularExpression(QStringLiteral("<KS%1\\d{4}>")
                                   .arg(QString::fromLatin1(id).rightJustified(4, QLatin1Char('0'))))));
        return at < 0 ? QStringList{} : frames.mid(at, 2);
    }
};

TEST_F(PrinterTransferCases, AnUnknownPrinterTypeGetsOneEntryAndIsWrittenBack)
{
    sim->setValue(QStringLiteral("57"), QStringLiteral("7"));
    sim->setValue(QStringLiteral("69"), QStringLiteral("5")); // no tickets
    sim->setValue(QStringLiteral("70"), QStringLiteral("4"));
    sim->setValue(QStringLiteral("72"), QStringLiteral("3000"));
    for (int pass = 0; pass < 2; ++pass)
        page->KonfigRead();
    // Mended: one entry, however often the code comes, and only when no entry carries it.
    EXPECT_EQ(list("cboDruckerTyp_0")->count(), 7);
    EXPECT_EQ(list("cboDruckerTyp_0")->currentText(), QStringLiteral("Unbekannt (7)"));
    EXPECT_EQ(column(5).toString(), QStringLiteral("7"));
    // Type 5: no tickets, hence no wait time, both written as 0.
    EXPECT_EQ(list("cboAnzahlDruck_1")->currentData().toInt(), 0);
    EXPECT_FALSE(list("cboAnzahlDruck_1")->isEnabled());
    EXPECT_FALSE(w<QCheckBox>("chkRefStckZahl_1")->isEnabled());
    EXPECT_EQ(column(17).toInt(), 0);
    EXPECT_EQ(column(19).toInt(), 0);
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sent("57"), (QStringList{"<KS00570001>", "7"}));
    EXPECT_EQ(sent("70"), (QStringList{"<KS00700001>", "0"}));
    EXPECT_EQ(sent("72"), (QStringList{"<KS00720001>", "0"}));
}

TEST_F(PrinterTransferCases, AnswersTheControlsRefuseAreNullAndAreReportedWhenWritten)
{
    sim->setValue(QStringLiteral("59"), QStringLiteral("5")); // no check state
    sim->setValue(QStringLiteral("63"), QStringLiteral("x")); // no list entry
    sim->setValue(QStringLiteral("61"), QString());           // out of range, still shown
    page->KonfigRead();
    EXPECT_TRUE(column(7).isNull());
    EXPECT_TRUE(column(11).isNull());
    EXPECT_EQ(column(9).toString(), QString());
    EXPECT_EQ(foreColor(w("lblLfdNr")), QColor(Qt::red));

    sim->clearLog();
    host.messages.clear();
    box("txtWarteZeit_0")->clear(); // an empty wait time
    page->KonfigWrite();
    // The check box never clicked since holds Null and is not sent; nor are the empty number, the
    // list without a choice and the empty wait time, each reported (mended for the wait time, which
    // the specified write left out without a word).
    EXPECT_TRUE(sent("59").isEmpty());
    EXPECT_TRUE(sent("63").isEmpty());
    EXPECT_TRUE(sent("61").isEmpty());
    EXPECT_TRUE(sent("60").isEmpty());
    const QString protocol = page->protocolText();
    EXPECT_EQ(protocol.count(QStringLiteral("Wert:\t\tNull")), 3) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Wartezeit, [s]"))) << protocol.toStdString();
    EXPECT_EQ(sim->framesIn().last(), QStringLiteral("<KB04>"));
}

TEST_F(PrinterTransferCases, ThePrintKeyGoesAsANameOrAsAnEmptyValue)
{
    sim->setValue(QStringLiteral("125"), QStringLiteral("12"));
    page->KonfigRead();
    EXPECT_TRUE(w<QRadioButton>("optDruckTaste_1")->isChecked());
    EXPECT_EQ(box("txtName")->text(), QStringLiteral("12"));
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sent("125"), (QStringList{"<KS01250002>", "12"}));

    w<QRadioButton>("optDruckTaste_0")->click();
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_EQ(sent("125").value(0), QStringLiteral("<KS01250000>"));
    EXPECT_EQ(sim->value(QStringLiteral("125")), QString());
}

TEST(PrinterQuintor, AFailedStartCharacterJoinsAsAnEmptyText)
{
    test::PageOnLine<frmDruckEinstellungen> quintor;
    quintor.setUpPage(3, test::Line::Tcp, QStringLiteral("Drucker"));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    quintor.sim->addFault(
        sim::Fault(sim::Fault::Reply, QStringLiteral("<KL0190>"), 0, QStringLiteral("<KL0000>")));
    quintor.sim->setValue(QStringLiteral("198"), QStringLiteral("AB"));
    quintor.sim->setValue(QStringLiteral("199"), QStringLiteral("CD"));
    quintor.page->KonfigRead();
    EXPECT_EQ(quintor.column(dru::DataLineColumn).toString(), QStringLiteral(";AB;CD"));
    EXPECT_EQ(quintor.box("txtEDV_0")->text(), QString());
    EXPECT_EQ(quintor.box("txtEDV_2")->text(), QStringLiteral("CD"));
    EXPECT_EQ(foreColor(quintor.w("lblEDV_0")), QColor(Qt::red));
    EXPECT_TRUE(quintor.page->protocolText().contains(uiText(4200)))
        << quintor.page->protocolText().toStdString();
    quintor.tearDownPage();
}
