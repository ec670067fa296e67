// The real window against the simulator: a time box of the battery page that still holds an entry
// when a write starts is checked as the focus leaves it, in a write-all as on the page's own WRITE,
// although the write-all moves the focus while the program is busy.
#include "core/Texts.h"
#include "mainwindow/ProgramServices.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/PageHost.h"
#include "tests/mainwindow/MainWindowFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;

namespace {

class WriteFocus : public ::testing::TestWithParam<test::Line>, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        registerProgramParts();
        startProgram(2);
        startIndicator(GetParam());
        mainWindowServices().showAreaChooser = [] {};
        mainWindowServices().showProtocol = [this](const QString &text) { protocols << text; };
    }
    void TearDown() override
    {
        stopProgram();
        mainWindowServices() = MainWindowServices{};
        pageServices() = PageServices{};
    }
    QStringList protocols;
};

} // namespace

TEST_P(WriteFocus, AnEmptiedTimeBoxWarnsInAWriteAllAsOnThePagesOwnWrite)
{
    connection().toggle();
    ASSERT_TRUE(state().gblnOnline) << answers.messages.join(QLatin1Char('\n')).toStdString();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QString caption = uiText(490); // "Ausschalt - Zeit [s]"

    const struct {
        const char *name;
        std::function<void(AreaPage *)> write;
    } cases[] = {
        {"page WRITE", [](AreaPage *page) { page->runToolbarKey(QStringLiteral("WRITE")); }},
        {"write-all",
         [this](AreaPage *) {
             answers.answers = {MsgAnswer::Ok}; // the write-all's question
             window->toolbarClicked(QStringLiteral("PCOUT"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ShowLoadedForm(QStringLiteral("frmBatteriebetrieb")));
        AreaPage *page = findPage(QStringLiteral("frmBatteriebetrieb"));
        ASSERT_NE(page, nullptr);
        auto *timer = page->findChild<QLineEdit *>(QStringLiteral("txtBatTimer"));
        timer->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([timer] { return timer->hasFocus(); }));
        timer->selectAll();
        QTest::keyClick(timer, Qt::Key_Backspace);
        ASSERT_TRUE(timer->text().isEmpty());
        answers.messages.clear();
        c.write(page);
        // The field check's warning as the focus leaves, then the write's refusal of the empty time.
        EXPECT_EQ(answers.messages.filter(caption).size(), 2)
            << answers.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(state().gblnBusy);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, WriteFocus, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);
