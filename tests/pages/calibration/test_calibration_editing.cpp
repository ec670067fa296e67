// The calibration page's own controls: the choice of the number of points, the AD buttons by the
// online switch and the activation, the unit labels, the key filters and the field checks.
#include "core/Texts.h"
#include "core/link/ParameterAccess.h"
#include "core/link/SerialLink.h"
#include "core/link/TcpLink.h"
#include "tests/pages/calibration/WBJustageFixture.h"
#include "ui/ControlMarks.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;

namespace {

class JustageEdit : public ::testing::Test, public test::JustageOfflineBase {
protected:
    // The serial line is the chosen one (the capture is offered over it only); the enabling rules
    // do not need it open.
    void SetUp() override
    {
        link::setActiveLink(&serialLine);
        setUpPage(2);
    }
    void TearDown() override { link::setActiveLink(nullptr); }
    QString rowsEnabled() const
    {
        QString s;
        for (int i = 0; i < 5; ++i)
            s += weight(i)->isEnabled() && ad(i)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    link::SerialLink serialLine;
    QStringList texts(int from, int to) const
    {
        QStringList t;
        for (int i = from; i <= to; ++i)
            t << weight(i)->text() << ad(i)->text();
        return t;
    }
    void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        test::typeInto(box, text);
    }
};

} // namespace

TEST_F(JustageEdit, ChoosingMorePointsStartsTheNewOnesFromZero)
{
    page->LoadKonfig(LkDefaults);
    state().gblnOriginal = true;
    choosePoints(5);
    EXPECT_EQ(texts(2, 4), QStringList(6, QStringLiteral("0")));
    EXPECT_EQ(rowsEnabled(), QStringLiteral("11111"));
    EXPECT_FALSE(state().gblnOriginal);
    // A deliberate difference: the choice also puts the boxes into the array (leaving the array
    // behind the boxes would let a save keep what the page no longer shows).
    for (int c = 9; c <= 14; ++c)
        EXPECT_EQ(column(c).toString(), QStringLiteral("0")) << c;
    EXPECT_EQ(column(5).toInt(), 0); // the points in use are not touched
    EXPECT_EQ(column(8).toInt(), 500000);
}

TEST_F(JustageEdit, ChoosingFewerPointsMarksTheRestAsNotInUse)
{
    setWorkingCopy(QStringLiteral("jusGewicht3 = 100, jusAD3 = 1000, jusGewicht4 = 250, jusAD4 = 2000"));
    page->LoadKonfig(LkWorkingCopy);
    state().gblnLinkOpen = true;
    choosePoints(3);
    EXPECT_EQ(texts(2, 4), (QStringList{"100", "1000", "10000000", "10000000", "10000000", "10000000"}));
    EXPECT_EQ(rowsEnabled(), QStringLiteral("11100"));
    EXPECT_EQ(enabledButtons().mid(2), QStringLiteral("100"));
    EXPECT_EQ(column(11).toString(), QStringLiteral("10000000"));
    EXPECT_EQ(column(12).toString(), QStringLiteral("10000000"));

    // A point that keeps its weight keeps its texts when more are chosen again.
    choosePoints(4);
    EXPECT_EQ(texts(2, 3), (QStringList{"100", "1000", "0", "0"}));
}

TEST_F(JustageEdit, ChoosingWhileTheLinkIsClosedLeavesEveryOptionalButtonOff)
{
    page->LoadKonfig(LkDefaults);
    for (int i = 0; i < 5; ++i)
        adButton(i)->setEnabled(true);
    state().gblnLinkOpen = false;
    choosePoints(5);
    EXPECT_EQ(enabledButtons(), QStringLiteral("11000"));
    state().gblnLinkOpen = true;
    choosePoints(4);
    EXPECT_EQ(enabledButtons(), QStringLiteral("11110"));
}

TEST_F(JustageEdit, ChoosingAfterALoadWithoutRowRaisesNoError)
{
    state().gstrFabrikNr = QStringLiteral("999999");
    page->LoadKonfig(LkCurrent);
    ui.messages.clear();
    choosePoints(4);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('\n')).toStdString();
    // Empty boxes of points taken into use stay empty; the point not in use is marked.
    EXPECT_EQ(texts(2, 4), (QStringList{"", "", "", "", "10000000", "10000000"}));
    EXPECT_EQ(rowsEnabled(), QStringLiteral("11110"));
}

TEST_F(JustageEdit, ActivationEnablesTheButtonsOfThePointsInUseOnlyOnline)
{
    struct Case {
        bool online;
        int pointsChosen; // 0: none chosen
        const char *buttons;
    };
    const Case cases[] = {{true, 3, "11100"}, {false, 3, "00000"}, {true, 0, "11000"}, {true, 5, "11111"}};
    for (const Case &c : cases) {
        state().gblnOnline = c.online;
        if (c.pointsChosen)
            points()->setCurrentIndex(points()->findData(c.pointsChosen));
        else
            points()->setCurrentIndex(-1);
        page->onActivated();
        EXPECT_EQ(enabledButtons(), QLatin1String(c.buttons)) << c.online << " " << c.pointsChosen;
    }
    // Over TCP/IP no button is offered.
    link::TcpLink tcpLine;
    link::setActiveLink(&tcpLine);
    state().gblnOnline = true;
    page->onActivated();
    EXPECT_EQ(enabledButtons(), QStringLiteral("00000"));
    page->connectionChanged(true);
    EXPECT_EQ(enabledButtons(), QStringLiteral("00000"));
    link::setActiveLink(&serialLine);
}

TEST_F(JustageEdit, OnlineSwitchEnablesByTheListPositionAndOfflineDisablesAll)
{
    points()->setCurrentIndex(1);
    page->connectionChanged(true);
    EXPECT_EQ(enabledButtons(), QStringLiteral("11100"));
    points()->setCurrentIndex(-1);
    page->connectionChanged(true); // nothing chosen: the buttons keep their state
    EXPECT_EQ(enabledButtons(), QStringLiteral("11100"));
    page->connectionChanged(false);
    EXPECT_EQ(enabledButtons(), QStringLiteral("00000"));
}

TEST_F(JustageEdit, UnitLabelsFollowTheWeighingRangeUnitAtActivation)
{
    auto &range = state().gvarKon(QStringLiteral("gvarKonWBEinstellungen"));
    range = ValueArray(50);
    struct Case {
        int model;
        QVariant unit;
        const char *label;
    };
    const Case cases[] = {{2, 0, "[kg]"},   {2, 1, "[g]"},  {2, QVariant(), "[g]"},
                          {4, "0", "[kg]"}, {3, 1, "[kg]"}, {3, QVariant(), "[kg]"}};
    for (const Case &c : cases) {
        if (c.model != state().gintIndicatorID) {
            page.reset();
            setUpPage(c.model);
        }
        range[5] = c.unit;
        page->onActivated();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(w<QLabel>(QStringLiteral("lblEinheit_%1").arg(i))->text(), QLatin1String(c.label))
                << c.model << " " << c.unit.toString().toStdString();
    }
}

TEST_F(JustageEdit, KeyFiltersOfTheThreeFamilies)
{
    page->LoadKonfig(LkDefaults);
    page->show();
    type(weight(0), QStringLiteral("-1234567"));
    EXPECT_EQ(weight(0)->text(), QStringLiteral("123456")); // no sign, six digits
    type(weight(0), QStringLiteral("12345,67"));
    EXPECT_EQ(weight(0)->text(), QStringLiteral("12345,6")); // six digits and the separator
    type(ad(0), QStringLiteral("-1234,5"));
    EXPECT_EQ(ad(0)->text(), QStringLiteral("-1234,5"));
    type(value(0), QStringLiteral("-0,125"));
    EXPECT_EQ(value(0)->text(), QStringLiteral("-0,125"));

    // Typing in a weight box of point 3 limits it; the marker from the program still fits.
    choosePoints(3);
    type(weight(2), QStringLiteral("12345678"));
    EXPECT_EQ(weight(2)->text(), QStringLiteral("123456"));
    choosePoints(2);
    EXPECT_EQ(weight(2)->text(), QStringLiteral("10000000"));
}

TEST_F(JustageEdit, EditsReachTheArrayAndLoadingIsNoEdit)
{
    state().gblnOriginal = true;
    page->LoadKonfig(LkDefaults);
    EXPECT_TRUE(state().gblnOriginal);
    page->show();
    type(ad(1), QStringLiteral("480000"));
    type(value(2), QStringLiteral("7"));
    EXPECT_FALSE(state().gblnOriginal);
    EXPECT_EQ(column(8).toString(), QStringLiteral("480000"));
    EXPECT_EQ(column(18).toString(), QStringLiteral("7"));
}

TEST_F(JustageEdit, InvalidAdValueKeepsTheFocusInvalidWeightDoesNot)
{
    page->LoadKonfig(LkDefaults);
    page->show();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));

    type(ad(0), QStringLiteral("999999999"));
    weight(1)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().contains(QStringLiteral("AD-Wert ermitteln")))
        << ui.messages.first().toStdString();
    EXPECT_TRUE(ad(0)->hasFocus());

    type(ad(0), QStringLiteral("1000"));
    type(weight(1), QStringLiteral("1000000"));
    EXPECT_EQ(weight(1)->text(), QStringLiteral("100000")); // six digits at most
    ui.messages.clear();
    weight(1)->setText(QStringLiteral("-5"));
    value(0)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(foreColor(w(QStringLiteral("lblGewichtswert_1"))), QColor(Qt::red));
    EXPECT_TRUE(value(0)->hasFocus());
}
