// The analogue output card in the program against the simulator: an indicator without the card has
// its analogue output area greyed after the connect, on every model that shows the area, and the
// page keeps READ and WRITE.
#include "mainwindow/ProgramServices.h"
#include "pages/common/AreaPage.h"
#include "tests/mainwindow/MainWindowFixture.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace sv;

namespace {

struct CardCase {
    int model;
    bool card;
    test::Line line;
};

class AnalogCard : public ::testing::TestWithParam<CardCase>, public test::MainWindowFixture {
protected:
    void TearDown() override { stopProgram(); }
};

std::string cardName(const ::testing::TestParamInfo<CardCase> &info)
{
    return "Model" + std::to_string(info.param.model) + (info.param.card ? "With" : "Without") +
           (info.param.line == test::Line::Tcp ? "Tcp" : "Pty");
}

} // namespace

TEST_P(AnalogCard, AMissingCardGreysTheAreaAndLeavesThePageItsButtons)
{
    const CardCase c = GetParam();
    registerProgramParts();
    startProgram(c.model);
    sim::Config config;
    config.optionCards = c.card ? QStringLiteral("11111") : QStringLiteral("11011");
    startIndicator(c.line, config);
    connection().toggle();
    ASSERT_TRUE(state().gblnOnline) << answers.messages.join(QLatin1Char('\n')).toStdString();

    const QString node = QStringLiteral("b") + QString::number(c.model) +
                         QString::number(state().gintLanguageNr) + QStringLiteral("0105");
    EXPECT_EQ(isNodeGreyed(node), !c.card);
    AreaPage *page = findPage(QStringLiteral("frmAnalogAusgang"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->toolbarButton(2)->isEnabled());
    EXPECT_TRUE(page->toolbarButton(4)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Models, AnalogCard,
                         ::testing::Values(CardCase{1, false, test::Line::Tcp},
                                           CardCase{2, false, test::Line::Pty},
                                           CardCase{4, false, test::Line::Tcp},
                                           CardCase{4, true, test::Line::Pty}),
                         cardName);
