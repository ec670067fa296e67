// The AD buttons of the calibration page follow the real program's online switch: connecting to the
// simulator over the serial line enables the buttons of the points in use, disconnecting disables all
// five; over TCP/IP the capture is not offered, so they stay off. The general page's overload-counter
// reset reads the same serial line and follows the same switch. A value taken over from the capture
// window is painted as the window closes.
#include "mainwindow/ProgramServices.h"
#include "pages/calibration/frmADWert.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/PageHost.h"
#include "tests/mainwindow/MainWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sv;

namespace {

class JustageOnlineSwitch : public ::testing::TestWithParam<test::Line>, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        registerProgramParts();
        startProgram(2);
        startIndicator(GetParam());
    }
    void TearDown() override
    {
        stopProgram();
        mainWindowServices() = MainWindowServices{};
        pageServices() = PageServices{};
    }
    QString enabledButtons(AreaPage *page) const
    {
        QString s;
        for (int i = 0; i < 5; ++i)
            s += page->findChild<QPushButton *>(QStringLiteral("cmdADWerte_%1").arg(i))->isEnabled()
                     ? QLatin1Char('1')
                     : QLatin1Char('0');
        return s;
    }
};

} // namespace

TEST_P(JustageOnlineSwitch, ButtonsOfThePointsInUseGoOnWithTheLineAndAllGoOffWithoutIt)
{
    AreaPage *page = findPage(QStringLiteral("frmWBJustage"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(enabledButtons(page), QStringLiteral("00000"));
    page->findChild<QComboBox *>(QStringLiteral("cboJustagepunkte"))->setCurrentIndex(1); // 3 points

    connection().toggle();
    ASSERT_TRUE(state().gblnOnline) << answers.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(enabledButtons(page),
              GetParam() == test::Line::Pty ? QStringLiteral("11100") : QStringLiteral("00000"));
    // A change of the number of points or an activation does not offer it over TCP/IP either.
    auto *points = page->findChild<QComboBox *>(QStringLiteral("cboJustagepunkte"));
    points->setCurrentIndex(2);
    emit points->activated(2);
    page->onActivated();
    EXPECT_EQ(enabledButtons(page),
              GetParam() == test::Line::Pty ? QStringLiteral("11110") : QStringLiteral("00000"));

    connection().toggle();
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_EQ(enabledButtons(page), QStringLiteral("00000"));
}

TEST_P(JustageOnlineSwitch, OverloadCounterResetIsOnOnlyWhileTheSerialLineIsUp)
{
    // Differs from the page's description, which keeps the button enabled for good: over TCP/IP and
    // offline its click does nothing, so it must not look as if it did something.
    AreaPage *page = findPage(QStringLiteral("frmAllgemein"));
    ASSERT_NE(page, nullptr);
    auto *reset = page->findChild<QPushButton *>(QStringLiteral("cmdResetCounter"));
    EXPECT_FALSE(reset->isEnabled());

    connection().toggle();
    ASSERT_TRUE(state().gblnOnline) << answers.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(reset->isEnabled(), GetParam() == test::Line::Pty);
    page->onActivated();
    EXPECT_EQ(reset->isEnabled(), GetParam() == test::Line::Pty);

    connection().toggle();
    EXPECT_FALSE(state().gblnOnline);
    EXPECT_FALSE(reset->isEnabled());
    page->onActivated();
    EXPECT_FALSE(reset->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Lines, JustageOnlineSwitch, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);

namespace {

// What a box showed each time it was painted.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLineEdit *box) : m_box(box) { box->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::Paint)
            texts << m_box->text();
        return false;
    }

private:
    QLineEdit *m_box;
};

class JustageCaptureInTheWindow : public ::testing::Test, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        registerProgramParts();
        startProgram(2);
        sim::Config config;
        config.adStream = {QStringLiteral("5001;")};
        startIndicator(test::Line::Pty, config);
    }
    void TearDown() override
    {
        stopProgram();
        mainWindowServices() = MainWindowServices{};
        pageServices() = PageServices{};
    }
};

} // namespace

TEST_F(JustageCaptureInTheWindow, ATakenValueIsPaintedAsTheWindowCloses)
{
    connection().toggle();
    ASSERT_TRUE(state().gblnOnline) << answers.messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(ShowLoadedForm(QStringLiteral("frmWBJustage")));
    AreaPage *page = findPage(QStringLiteral("frmWBJustage"));
    ASSERT_NE(page, nullptr);
    auto *points = page->findChild<QComboBox *>(QStringLiteral("cboJustagepunkte"));
    points->setCurrentIndex(0); // 2 points
    emit points->activated(0);
    auto *box = page->findChild<QLineEdit *>(QStringLiteral("txtADWert_1"));
    auto *button = page->findChild<QPushButton *>(QStringLiteral("cmdADWerte_1"));
    ASSERT_TRUE(button->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }));
    QCoreApplication::processEvents(); // the page's first paints are done
    PaintedTexts painted(box);

    // "Übernehmen" as soon as the window shows the value.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<frmADWert *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && !dialog->txtADWert->text().isEmpty() &&
            dialog->cmdOK->isEnabled())
            QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
    user.start(5);
    button->click();
    user.stop();
    ASSERT_EQ(box->text(), QStringLiteral("5001"));
    // Painted before anything else happens: no later event is needed to bring the value on screen.
    EXPECT_TRUE(painted.texts.contains(QStringLiteral("5001")))
        << painted.texts.join(QLatin1Char('|')).toStdString();
}
