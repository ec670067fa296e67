// The animal weighing page against the simulator: the three fields follow the switch after a load,
// a read and a click; the load in the three modes (a special ticket stored without value is no
// missing value); the write of the switch from its element and of the fields from their texts; the
// field checks and key rules; a special ticket the page does not know is never written, and the
// write's protocol says why.
#include "core/link/ParameterAccess.h"
#include "tests/pages/calibration/AnswerDisturbance.h"
#include "tests/pages/calibration/WFFixture.h"
#include "ui/ControlMarks.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

const char *const kFields[] = {"txtTierPr",       "lblDauerTrPr",    "txtMakroTier",
                               "lblAnzDauerTier", "txtAnzDauerTier", "lblMakroTier"};

class AnimalBase : public test::wf::WfPageBase {
protected:
    // Whether the three fields and their labels are enabled, all alike (-1: they differ).
    int fieldsEnabled() const
    {
        int on = 0;
        for (const char *f : kFields)
            on += w(f)->isEnabled() ? 1 : 0;
        return on == 6 ? 1 : (on == 0 ? 0 : -1);
    }
};

class AnimalLoad : public ::testing::TestWithParam<int>, public AnimalBase {
protected:
    void SetUp() override { setUpPage(test::wf::maker<frmTier>(), 3, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }
};

class Animal : public ::testing::Test, public AnimalBase {
protected:
    void SetUp() override { setUpPage(test::wf::maker<frmTier>(), 1, test::Line::Pty); }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_F(Animal, TheFieldsFollowTheSwitch)
{
    // How the switch came to its state, and whether the fields are on afterwards.
    struct Case {
        const char *how;
        std::function<void()> act;
        int enabled;
    };
    const Case cases[] = {
        {"load 1",
         [&] {
             storeRow(LkWorkingCopy, {{6, 1}});
             page->LoadKonfig(LkWorkingCopy);
         },
         1},
        {"load 0",
         [&] {
             storeRow(LkWorkingCopy, {{6, 0}});
             page->LoadKonfig(LkWorkingCopy);
         },
         0},
        {"load 2 (grey)",
         [&] {
             storeRow(LkWorkingCopy, {{6, 2}});
             page->LoadKonfig(LkWorkingCopy);
         },
         1},
        {"click on", [&] { check("chkTierAktiv")->click(); }, 1},
        {"click off", [&] { check("chkTierAktiv")->click(); }, 0},
        {"read 2 (grey)",
         [&] {
             sim->setValue(QStringLiteral("166"), QStringLiteral("2"));
             page->KonfigRead();
         },
         1},
        {"read 0",
         [&] {
             sim->setValue(QStringLiteral("166"), QStringLiteral("0"));
             page->KonfigRead();
         },
         0},
        {"read 1",
         [&] {
             sim->setValue(QStringLiteral("166"), QStringLiteral("1"));
             page->KonfigRead();
         },
         1},
        // Code that sets the box is no edit: the fields follow only at the end of a load or read.
        {"set by code", [&] { check("chkTierAktiv")->setCheckState(Qt::Unchecked); }, 1},
        {"read 0 again",
         [&] {
             sim->setValue(QStringLiteral("166"), QStringLiteral("0"));
             page->KonfigRead();
         },
         0},
        // A load without a row clears everything but leaves the fields as they were.
        {"no row",
         [&] {
             state().gstrFabrikNr = QStringLiteral("999999");
             page->LoadKonfig(LkCurrent);
         },
         0},
        {"click on after no row", [&] { check("chkTierAktiv")->click(); }, 1},
        {"no row again",
         [&] {
             state().gstrFabrikNr = QStringLiteral("999999");
             page->LoadKonfig(LkCurrent);
         },
         1},
    };
    // At creation the working copy (switch off) has been loaded.
    EXPECT_EQ(fieldsEnabled(), 0);
    EXPECT_TRUE(check("chkTierAktiv")->isEnabled());
    for (const auto &c : cases) {
        c.act();
        EXPECT_EQ(fieldsEnabled(), c.enabled) << c.how;
        EXPECT_TRUE(check("chkTierAktiv")->isEnabled()) << c.how;
    }
}

TEST_P(AnimalLoad, StoredValuesWithNullAndOutOfRangeAndSeal)
{
    const int mode = GetParam();
    setSeal("181", true);
    storeRow(mode, {{5, QVariant()}, {6, 2}, {7, QVariant()}, {8, 150}});
    page->LoadKonfig(mode);

    const QString protocol = page->protocolText();
    // A measuring time without a value: its block, red, empty. So is a special ticket without a value
    // (mended: it loaded as an empty field without a line, as if it were a value).
    EXPECT_TRUE(protocol.contains(QStringLiteral("Parameter:\tMesszeit [s]\nWert:\t\tNull")))
        << protocol.toStdString();
    EXPECT_EQ(foreColor(w("lblDauerTrPr")), QColor(Qt::red));
    EXPECT_TRUE(box("txtTierPr")->text().isEmpty());
    EXPECT_TRUE(protocol.contains(QStringLiteral("Sonderdruckbeleg (Tierverwiegung)\nWert:\t\tNull")))
        << protocol.toStdString();
    EXPECT_EQ(foreColor(w("lblMakroTier")), QColor(Qt::red));
    EXPECT_TRUE(box("txtMakroTier")->text().isEmpty());
    EXPECT_TRUE(column(7).isNull());
    // The switch stored as 2 is grey (and out of range), the fields are on.
    EXPECT_EQ(check("chkTierAktiv")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(foreColor(check("chkTierAktiv")), QColor(Qt::red));
    EXPECT_EQ(fieldsEnabled(), 1);
    // The display time is out of range and protected by the seal.
    EXPECT_EQ(box("txtAnzDauerTier")->text(), QStringLiteral("150"));
    EXPECT_EQ(foreColor(w("lblAnzDauerTier")), QColor(Qt::red));
    EXPECT_TRUE(isSealMarked(box("txtAnzDauerTier")));
    EXPECT_FALSE(isSealMarked(check("chkTierAktiv")));
    EXPECT_TRUE(page->sealData());

    // The grey switch is unknown: nothing is sent for it and the protocol says so, without a box.
    // So are the measuring time and the special ticket, which the row holds no value for (mended: the
    // empty special ticket was declared empty, emptying the indicator's); the display time out of
    // range is refused with its box.
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB02>"}));
    EXPECT_EQ(host.messages.size(), 1) << host.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(page->protocolText().count(QStringLiteral("Wert:\t\tNull")), 3)
        << page->protocolText().toStdString();
    for (const QString &message : std::as_const(host.messages))
        EXPECT_FALSE(message.contains(QStringLiteral("Tier-Verwiegung aktiv"))) << message.toStdString();
    EXPECT_TRUE(
        page->protocolText().contains(QStringLiteral("Parameter:\tTier-Verwiegung aktiv\nWert:\t\tNull")))
        << page->protocolText().toStdString();
    EXPECT_EQ(column(6).toInt(), 2); // the write changes no element
}

INSTANTIATE_TEST_SUITE_P(Modes, AnimalLoad, ::testing::Values(LkDefaults, LkWorkingCopy, LkCurrent),
                         [](const auto &info) { return test::wf::modeName(info.param); });

TEST_F(Animal, TheSwitchIsWrittenFromItsElementTheFieldsFromTheirText)
{
    state().gstrFabrikNr = QStringLiteral("999999");
    page->LoadKonfig(LkCurrent);    // no row: every element Null, every field empty
    check("chkTierAktiv")->click(); // on: the fields take input
    type("txtTierPr", QStringLiteral("4"));
    type("txtAnzDauerTier", QStringLiteral("9"));
    type("txtMakroTier", QStringLiteral("12"));
    check("chkTierAktiv")->click(); // and off again: the element holds the box's 0
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KS01660001>", "0", "<KS01670001>", "4", "<KS01680002>", "12",
                                            "<KS01810001>", "9", "<KB02>"}));
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    // The write changed no element: each holds what was typed or clicked.
    EXPECT_EQ(column(5).toString(), QStringLiteral("4"));
    EXPECT_EQ(column(6).toInt(), 0);
}

TEST_F(Animal, AGreySwitchIsNotWrittenAndRaisesNoBox)
{
    struct Case {
        const char *answer; // what the indicator holds for "166"
        QStringList switchFrames;
    };
    const Case cases[] = {{"2", {}}, {"1", {"<KS01660001>", "1"}}, {"0", {"<KS01660001>", "0"}}};
    sim->setValue(QStringLiteral("167"), QStringLiteral("4"));
    sim->setValue(QStringLiteral("168"), QStringLiteral("12"));
    sim->setValue(QStringLiteral("181"), QStringLiteral("9"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        sim->setValue(QStringLiteral("166"), QString::fromLatin1(c.answer));
        page->KonfigRead();
        sim->clearLog();
        host.messages.clear();
        page->KonfigWrite();
        const QStringList fields{"<KS01670001>", "4", "<KS01680002>", "12", "<KS01810001>", "9", "<KB02>"};
        EXPECT_EQ(sim->framesIn(), c.switchFrames + fields);
        EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();
        // Unknown is not sent, and the protocol tells why.
        EXPECT_EQ(
            page->protocolText().contains(QStringLiteral("Parameter:\tTier-Verwiegung aktiv\nWert:\t\tNull")),
            c.switchFrames.isEmpty())
            << page->protocolText().toStdString();
    }
}

TEST_F(Animal, FieldChecksAndKeys)
{
    check("chkTierAktiv")->click(); // the fields on
    struct Check {
        const char *field;
        const char *typed;
        const char *label;
        bool valid;
    };
    const Check checks[] = {
        {"txtTierPr", "0", "lblDauerTrPr", false},          {"txtTierPr", "12", "lblDauerTrPr", true},
        {"txtAnzDauerTier", "0", "lblAnzDauerTier", false}, {"txtAnzDauerTier", "", "lblAnzDauerTier", false},
        {"txtAnzDauerTier", "99", "lblAnzDauerTier", true},
    };
    for (const auto &c : checks) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        host.messages.clear();
        type(c.field, QString::fromLatin1(c.typed));
        leave(box(c.field));
        EXPECT_EQ(foreColor(w(c.label)), c.valid ? QColor(Qt::black) : QColor(Qt::red));
        EXPECT_EQ(host.messages.size(), c.valid ? 0 : 1);
    }

    // The special ticket is never range-tested: leaving it turns its label black (also after a
    // failure was shown) and puts its text into column 7.
    setForeColor(w("lblMakroTier"), link::ColorRed);
    box("txtMakroTier")->setText(QStringLiteral("999999"));
    host.messages.clear();
    leave(box("txtMakroTier"));
    EXPECT_EQ(foreColor(w("lblMakroTier")), QColor(Qt::black));
    EXPECT_EQ(column(7).toString(), QStringLiteral("999999"));
    EXPECT_TRUE(host.messages.isEmpty());

    // An edit takes the red of a failure back at once.
    setForeColor(w("lblDauerTrPr"), link::ColorRed);
    type("txtTierPr", QStringLiteral("5"));
    EXPECT_EQ(foreColor(w("lblDauerTrPr")), QColor(Qt::black));
    EXPECT_EQ(column(5).toString(), QStringLiteral("5"));

    // Leaving the switch checks its value and leaves its element alone; grey (a value unknown) is
    // checked as cleared: no box, no red.
    check("chkTierAktiv")->setCheckState(Qt::PartiallyChecked);
    setForeColor(check("chkTierAktiv"), link::ColorRed);
    host.messages.clear();
    leave(check("chkTierAktiv"));
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(foreColor(check("chkTierAktiv")), QColor(Qt::black));
    EXPECT_EQ(column(6).toInt(), 1);

    // Digits only; the display time stops at 2 characters, the others at 6.
    const std::pair<const char *, const char *> keys[] = {
        {"txtTierPr", "12-3,45678"}, {"txtMakroTier", "1234567"}, {"txtAnzDauerTier", "1,23"}};
    const char *expected[] = {"123456", "123456", "12"};
    for (size_t i = 0; i < std::size(keys); ++i) {
        box(keys[i].first)->clear();
        QTest::keyClicks(box(keys[i].first), QString::fromLatin1(keys[i].second));
        EXPECT_EQ(box(keys[i].first)->text(), QString::fromLatin1(expected[i])) << keys[i].first;
    }
}

namespace {

class AnimalUnknownTicket : public ::testing::TestWithParam<std::tuple<int, test::Line>>, public AnimalBase {
protected:
    void SetUp() override
    {
        setUpPage(test::wf::maker<frmTier>(), std::get<0>(GetParam()), std::get<1>(GetParam()));
    }
    void TearDown() override { tearDownPage(); }
};

// The block a write leaves for a special ticket it does not know.
QString unknownTicketBlock(const char *why)
{
    return QStringLiteral("Vorgang:\tParameter-schreiben.\nParameter:\t Sonderdruckbeleg (Tierverwiegung)\n"
                          "Wert:\t\tNull\nBeschreibung:\tWert unbekannt (") +
           QString::fromUtf8(why) + QStringLiteral("); nicht geschrieben, das Gerät behält seinen Wert.\n") +
           link::protocolRule() + QLatin1Char('\n');
}

} // namespace

// A special ticket the page does not know is not written (the indicator keeps its own), also when
// the user passes through its empty box; the write's protocol names it and says why, rather than
// calling it an invalid value.
TEST_P(AnimalUnknownTicket, IsNotWrittenAndTheProtocolSaysWhy)
{
    struct Case {
        const char *how;
        std::function<void()> leaveUnknown;
        const char *why;
    };
    const Case cases[] = {
        {"a stored row without a ticket",
         [&] {
             storeRow(LkWorkingCopy, {{5, 4}, {6, 1}, {7, QVariant()}, {8, 9}});
             page->LoadKonfig(LkWorkingCopy);
             // Mended: the load said nothing of the ticket it did not hold.
             const QString load = page->protocolText();
             EXPECT_TRUE(load.contains(QStringLiteral("Sonderdruckbeleg (Tierverwiegung)\nWert:\t\tNull")))
                 << load.toStdString();
         },
         "in der geladenen Konfiguration nicht gespeichert"},
        {"a read the indicator refused",
         [&] {
             failRead("168");
             page->KonfigRead();
         },
         "nicht gelesen"},
        {"a read the line withdrew",
         [&] {
             test::disturbAnswer(*sim, QStringLiteral("<KL0168>"), test::AnswerDisturbance::Twice);
             page->KonfigRead();
             test::answerInTime(*sim);
         },
         "nicht gelesen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        sim->config().faults.clear();
        sim->setValue(QStringLiteral("166"), QStringLiteral("1"));
        sim->setValue(QStringLiteral("168"), QStringLiteral("12"));
        c.leaveUnknown();
        ASSERT_TRUE(box("txtMakroTier")->text().isEmpty());
        ASSERT_TRUE(column(7).isNull());
        // Passing through the empty box is no edit: the ticket stays unknown, and its label red.
        leave(box("txtMakroTier"));
        EXPECT_TRUE(column(7).isNull());
        EXPECT_EQ(foreColor(w("lblMakroTier")), QColor(Qt::red));

        sim->clearLog();
        host.messages.clear();
        page->KonfigWrite();
        const QString protocol = page->protocolText();
        SCOPED_TRACE(protocol.toStdString());
        EXPECT_TRUE(sim->framesIn().filter(QStringLiteral("<KS0168")).isEmpty())
            << sim->framesIn().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(sim->framesIn().last(), QStringLiteral("<KB02>"));
        EXPECT_EQ(sim->value(QStringLiteral("168")), QStringLiteral("12"));
        EXPECT_EQ(protocol.count(unknownTicketBlock(c.why)), 1);
        EXPECT_EQ(protocol.count(QStringLiteral("Sonderdruckbeleg")), 1);
        EXPECT_EQ(foreColor(w("lblMakroTier")), QColor(Qt::red));
        EXPECT_TRUE(column(7).isNull());
        EXPECT_TRUE(box("txtMakroTier")->text().isEmpty());
        EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();
    }

    // A ticket the user types is known and goes out.
    sim->config().faults.clear();
    page->KonfigRead(); // the switch on: the fields take input
    type("txtMakroTier", QStringLiteral("7"));
    sim->clearLog();
    page->KonfigWrite();
    EXPECT_TRUE(sim->framesIn().contains(QStringLiteral("<KS01680001>")));
    EXPECT_EQ(sim->value(QStringLiteral("168")), QStringLiteral("7"));
    EXPECT_FALSE(page->protocolText().contains(QStringLiteral("Sonderdruckbeleg")));
}

INSTANTIATE_TEST_SUITE_P(Models, AnimalUnknownTicket,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(test::Line::Tcp, test::Line::Pty)),
                         [](const auto &info) {
                             return "Model" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == test::Line::Tcp ? "Tcp" : "Pty");
                         });
