// The alibi memory page against the simulator of every model over both lines: the overwrite switch
// read only from models 1, 2 and 4 up to firmware 10129, a write that sends nothing, WRITE disabled
// at every activation and connect, the overwrite pair hidden, a Max./Min. answer that names neither
// option, and answers that are no number, unknown on the page as in the save.
#include "core/ConfigSave.h"
#include "pages/statistics/frmAlibiSp.h"
#include "tests/pages/AreaPageFixture.h"
#include "ui/ControlMarks.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace sv;

namespace {

struct FirmwareCase {
    int model;
    qint64 firmware;
    test::Line line;
};

std::string firmwareCaseName(const ::testing::TestParamInfo<FirmwareCase> &info)
{
    return "Model" + std::to_string(info.param.model) + "Firmware" + std::to_string(info.param.firmware) +
           (info.param.line == test::Line::Tcp ? "Tcp" : "Pty");
}

class Alibi : public ::testing::TestWithParam<FirmwareCase>, public test::AreaPageFixture<frmAlibiSp> {
protected:
    void SetUp() override
    {
        setUpPage(GetParam().model, GetParam().line);
        state().glngFirmwareNr = GetParam().firmware;
    }
    void TearDown() override { tearDownPage(); }
    bool readsOverwrite() const { return GetParam().model != 3 && GetParam().firmware <= 10129; }
};

} // namespace

TEST_P(Alibi, ReadsTheOverwriteSwitchOnlyWhereItExists)
{
    setRow(QStringLiteral("konUeberschreiben = 1"));
    page->LoadKonfig(LkWorkingCopy);
    sim->setValue(QStringLiteral("155"), QStringLiteral("0"));
    sim->setValue(QStringLiteral("197"), QStringLiteral("1"));
    page->KonfigRead();
    QStringList frames{test::readFrame("152"), QStringLiteral("<KB31>"), test::readFrame("153"),
                       test::readFrame("154"), test::readFrame("155"),   test::readFrame("197")};
    if (!readsOverwrite())
        frames.removeAt(4);
    EXPECT_EQ(sim->framesIn(), frames);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_EQ(column(9).toInt(), readsOverwrite() ? 0 : 1); // not read: the memory overwrites
    // The box shows what was read, or stays as the reset left it (grey, a value not read; the pair
    // is hidden there): the loaded 1 is not the indicator's.
    EXPECT_EQ(w<QCheckBox>("chkUeberschreiben")->checkState(),
              readsOverwrite() ? Qt::Unchecked : Qt::PartiallyChecked);
    EXPECT_EQ(column(6).toString(), QStringLiteral("1"));
    EXPECT_TRUE(w<QCheckBox>("chkOptAlibiSp")->isChecked());
    EXPECT_EQ(w<QLineEdit>("txtMaxSpPlatz")->text(), QStringLiteral("10000"));
    EXPECT_TRUE(w<QRadioButton>("optSettings_AS_1")->isChecked());
    EXPECT_PROGRESS_MAXIMUM(host, 5);
    EXPECT_PROGRESS_VALUE(host, 5);

    sim->clearLog();
    page->appendProtocol(QStringLiteral("old"));
    page->KonfigWrite();
    EXPECT_TRUE(sim->framesIn().isEmpty());
    EXPECT_TRUE(page->protocolText().isEmpty());
    EXPECT_EQ(column(10).toString(), QStringLiteral("1"));
}

// A read the line drops on its last question: the values it took go with the unproven line, but
// where the switch is no parameter the memory overwrites all the same.
TEST_P(Alibi, ALostReadLeavesAModelWithoutTheSwitchOverwriting)
{
    setRow(QStringLiteral("konUeberschreiben = 1"));
    page->LoadKonfig(LkWorkingCopy);
    sim->addFault(sim::Fault(sim::Fault::Drop, test::readFrame("197")));
    page->KonfigRead();
    ASSERT_TRUE(state().gblnLineLost);
    if (readsOverwrite())
        EXPECT_TRUE(link::isNullValue(column(9)));
    else
        EXPECT_EQ(column(9).toInt(), 1);
}

TEST_P(Alibi, WriteStaysDisabledAndTheOverwritePairHidesAboveFirmware10129)
{
    QAction *write = page->toolbarButton(4);
    write->setEnabled(true);
    page->onActivated();
    EXPECT_FALSE(write->isEnabled());
    write->setEnabled(true);
    page->connectionChanged(true);
    EXPECT_FALSE(write->isEnabled());
    // The Quintor's page hid the pair with the working copy already.
    const bool hidden = GetParam().model == 3 || GetParam().firmware >= 10130;
    EXPECT_EQ(w("chkUeberschreiben")->isHidden(), hidden);
    EXPECT_EQ(w("lblUeberschreiben")->isHidden(), hidden);
    // Nothing shows it again.
    page->connectionChanged(false);
    state().glngFirmwareNr = 10000;
    page->connectionChanged(true);
    EXPECT_EQ(w("chkUeberschreiben")->isHidden(), hidden);
}

INSTANTIATE_TEST_SUITE_P(
    Models, Alibi,
    ::testing::Values(FirmwareCase{1, 10129, test::Line::Tcp}, FirmwareCase{1, 10130, test::Line::Pty},
                      FirmwareCase{2, 10129, test::Line::Pty}, FirmwareCase{2, 10130, test::Line::Tcp},
                      FirmwareCase{3, 10129, test::Line::Tcp}, FirmwareCase{3, 10129, test::Line::Pty},
                      FirmwareCase{4, 10129, test::Line::Tcp}, FirmwareCase{4, 10130, test::Line::Pty}),
    firmwareCaseName);

namespace {

class AlibiPage : public ::testing::Test, public test::AreaPageFixture<frmAlibiSp> {
protected:
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_F(AlibiPage, AMaxMinAnswerThatNamesNeitherIsMarkedAndKept)
{
    // Mended: it neither ends the read nor leaves the array without the answer.
    setUpPage(2, test::Line::Tcp);
    sim->setValue(QStringLiteral("197"), QStringLiteral("5"));
    page->KonfigRead();
    EXPECT_EQ(sim->framesIn().size(), 6);
    EXPECT_FALSE(w<QRadioButton>("optSettings_AS_0")->isChecked());
    EXPECT_FALSE(w<QRadioButton>("optSettings_AS_1")->isChecked());
    EXPECT_EQ(foreColor(w("optSettings_AS_0")), colorFromBgr(255));
    EXPECT_EQ(foreColor(w("optSettings_AS_1")), colorFromBgr(255));
    EXPECT_EQ(column(10).toString(), QStringLiteral("5"));
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Max./Min.")));

    setRow(QStringLiteral("konMaxMin = 7, konUeberschreiben = 1"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_EQ(column(10).toInt(), 7);
    EXPECT_EQ(foreColor(w("optSettings_AS_1")), colorFromBgr(255));
    // The load names the parameter by the first option alone.
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Parameter:\tMax.\n")))
        << page->protocolText().toStdString();
    // A stored overwrite of 1 hides the pair.
    EXPECT_TRUE(w("chkUeberschreiben")->isHidden());
}

namespace {

class AlibiLines : public ::testing::TestWithParam<test::Line>, public test::AreaPageFixture<frmAlibiSp> {
protected:
    void SetUp() override
    {
        setUpPage(1, GetParam());
        state().glngFirmwareNr = 10129;
    }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_P(AlibiLines, AnAnswerACheckBoxCannotShowIsKeptInItsColumn)
{
    struct Case {
        const char *id;
        const char *answer;
        int column;
        const char *box;
    } cases[] = {{"152", "7", 5, "chkAlibiSpAktiv"}, {"155", "-1", 9, "chkUeberschreiben"}};
    for (const auto &c : cases)
        sim->setValue(QString::fromLatin1(c.id), QString::fromLatin1(c.answer));
    page->KonfigRead();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The box stays as the reset left it, grey (never "off"); a save stores what the indicator
        // said.
        EXPECT_EQ(column(c.column).toString(), QString::fromLatin1(c.answer));
        EXPECT_EQ(w<QCheckBox>(c.box)->checkState(), Qt::PartiallyChecked);
        // Outside the limits 0..1 as well: named in the protocol.
        EXPECT_TRUE(
            page->protocolText().contains(QStringLiteral("Wert:\t\t") + QString::fromLatin1(c.answer)))
            << page->protocolText().toStdString();
    }
    // The read went on past them.
    EXPECT_EQ(w<QLineEdit>("txtMaxSpPlatz")->text(), QStringLiteral("10000"));
    EXPECT_EQ(sim->framesIn().size(), 6);
}

// An answer that is no number would be saved as Null (every column of the page holds a number): the
// page does not know it either. The overwrite box shows grey, Max./Min. no option, the caption red;
// the save stores Null and a load of it shows the value as unknown. (Mended: the page kept the answer
// as a value, the overwrite box showing "off", while the save lost it.)
TEST_P(AlibiLines, AnAnswerThatIsNoNumberIsUnknownOnThePageAsInTheSave)
{
    struct Case {
        const char *id;
        const char *answer;
        int column;
        const char *tableColumn;
    } cases[] = {{"155", "X", 9, "konUeberschreiben"},
                 {"155", "1A", 9, "konUeberschreiben"},
                 {"197", "X", 10, "konMaxMin"},
                 {"197", "1-", 10, "konMaxMin"}};
    auto *overwrite = w<QCheckBox>("chkUeberschreiben");
    const QList<QRadioButton *> options = {w<QRadioButton>("optSettings_AS_0"),
                                           w<QRadioButton>("optSettings_AS_1")};
    int saved = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " answered " + c.answer);
        sim->setValue(QStringLiteral("155"), QStringLiteral("1"));
        sim->setValue(QStringLiteral("197"), QStringLiteral("1"));
        sim->setValue(QString::fromLatin1(c.id), QString::fromLatin1(c.answer));
        sim->clearLog();
        page->KonfigRead();
        // The read went on past it.
        EXPECT_EQ(sim->framesIn().size(), 6);
        EXPECT_TRUE(page->protocolText().contains(QString::fromLatin1(c.answer)))
            << page->protocolText().toStdString();
        auto expectUnknown = [&](const char *when) {
            SCOPED_TRACE(when);
            EXPECT_TRUE(link::isNullValue(column(c.column))) << column(c.column).toString().toStdString();
            EXPECT_FALSE(page->knows(c.column));
            if (c.column == 9) {
                EXPECT_EQ(overwrite->checkState(), Qt::PartiallyChecked);
                EXPECT_EQ(foreColor(w("lblUeberschreiben")), colorFromBgr(255));
                EXPECT_TRUE(options[1]->isChecked()); // the other one read as it came
            } else {
                EXPECT_FALSE(options[0]->isChecked());
                EXPECT_FALSE(options[1]->isChecked());
                EXPECT_EQ(foreColor(options[0]), colorFromBgr(255));
                EXPECT_EQ(overwrite->checkState(), Qt::Checked);
            }
        };
        expectUnknown("after the read");

        ConfigSaveRequest request;
        request.fabrikNr = QStringLiteral("12345") + QString::number(saved++);
        request.saveDate = QStringLiteral("05.03.2024 14:15:16");
        ASSERT_TRUE(Config_Save(request).ok);
        EXPECT_TRUE(state()
                        .gconDB
                        .scalar(QStringLiteral("SELECT %1 FROM tblKon_AlibiSpeicher WHERE Fabrik_Nr = ?")
                                    .arg(QString::fromLatin1(c.tableColumn)),
                                request.fabrikNr)
                        .isNull());
        page->LoadKonfig(LkCurrent);
        expectUnknown("after a load of the save");
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, AlibiLines, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

TEST_F(AlibiPage, QuintorLoadsOverwriteAsOneWithoutACheck)
{
    setUpPage(3, test::Line::Tcp);
    setRow(QStringLiteral("konUeberschreiben = NULL"));
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_EQ(column(9).toInt(), 1);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_TRUE(w("lblUeberschreiben")->isHidden());
}
