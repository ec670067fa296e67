// The four weighing-function pages against the simulator of every model that shows them, over both
// lines: the exact frames of a read and of the write that follows it (what was read goes back
// unchanged), the progress, the tab restored at the end, and a refused update command that stays in
// the page's protocol.
#include "tests/pages/calibration/WFFixture.h"

#include <QTabBar>

#include <gtest/gtest.h>

using namespace sv;
using test::wf::maker;

namespace {

struct PageCase {
    const char *form;
    test::wf::PageMaker make;
    std::vector<int> models; // the models whose tree shows the page
    // The read order with what the indicator holds (none of it the factory value).
    std::vector<std::pair<const char *, const char *>> device;
    std::vector<const char *> writeOrder;
    const char *command;
    const char *commandCaption;
    int readMaximum, writeMaximum;
};

const PageCase &pageCase(const char *form)
{
    static const std::vector<PageCase> cases = {
        {"frmTarieren",
         maker<frmTarieren>(),
         {1, 2, 4},
         {{"50", "1"}, {"51", "1"}, {"52", "1"}},
         {"50", "51", "52"},
         "<KB01>",
         "Tarieren Aktualisierung",
         4,
         5},
        {"frmSummieren",
         maker<frmSummieren>(),
         {2, 4},
         {{"53", "1"}, {"54", "0"}, {"55", "1"}, {"56", "2"}},
         {"53", "54", "55", "56"},
         "<KB11>",
         "Summieren Aktualisierung",
         5,
         6},
        // The overload counter is read but never written; the tilt switch is read and written on
        // every model, also where its frame is hidden.
        {"frmAllgemein",
         maker<frmAllgemein>(),
         {1, 2, 3, 4},
         {{"1", "9.8"}, {"132", "17"}, {"131", "1"}},
         {"1", "131"},
         "<KB18>",
         "Allgemein-Aktualisierung",
         4,
         4},
        {"frmTier",
         maker<frmTier>(),
         {1, 2, 3, 4},
         {{"166", "1"}, {"167", "12"}, {"168", "4711"}, {"181", "7"}},
         {"166", "167", "168", "181"},
         "<KB02>",
         "Tier-Programm Aktualisierung",
         5,
         6},
    };
    for (const auto &c : cases)
        if (QLatin1String(c.form) == QLatin1String(form))
            return c;
    throw std::logic_error("no such page");
}

QString adr(const char *id)
{
    return QString::fromLatin1(id).rightJustified(4, QLatin1Char('0'));
}

struct FrameCase {
    const char *form;
    int model;
    test::Line line;
};

std::vector<FrameCase> frameCases()
{
    std::vector<FrameCase> list;
    for (const char *form : {"frmTarieren", "frmSummieren", "frmAllgemein", "frmTier"})
        for (int model : pageCase(form).models)
            for (test::Line line : {test::Line::Tcp, test::Line::Pty})
                list.push_back({form, model, line});
    return list;
}

std::string frameCaseName(const ::testing::TestParamInfo<FrameCase> &info)
{
    return std::string(info.param.form) + "Model" + std::to_string(info.param.model) +
           (info.param.line == test::Line::Tcp ? "Tcp" : "Pty");
}

class WfFrames : public ::testing::TestWithParam<FrameCase>, public test::wf::WfPageBase {
protected:
    void SetUp() override { setUpPage(pc().make, GetParam().model, GetParam().line); }
    void TearDown() override { tearDownPage(); }
    const PageCase &pc() const { return pageCase(GetParam().form); }
};

} // namespace

TEST_P(WfFrames, ReadAsksInItsOrderAndTheWriteSendsBackWhatWasRead)
{
    for (const auto &[id, value] : pc().device)
        sim->setValue(QString::fromLatin1(id), QString::fromLatin1(value));
    page->tbsBereich->setCurrentIndex(1); // the protocol tab
    page->KonfigRead();

    QStringList reads;
    for (const auto &[id, value] : pc().device)
        reads << QStringLiteral("<KL%1>").arg(adr(id));
    EXPECT_EQ(sim->framesIn(), reads);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_PROGRESS_MAXIMUM(host, pc().readMaximum);
    EXPECT_PROGRESS_VALUE(host, pc().readMaximum);
    EXPECT_EQ(page->tbsBereich->currentIndex(), 1);
    EXPECT_EQ(host.statusText(), QStringLiteral("Status:"));

    sim->clearLog();
    page->KonfigWrite();
    QStringList writes;
    for (const char *id : pc().writeOrder) {
        QString value;
        for (const auto &[readId, readValue] : pc().device)
            if (QLatin1String(readId) == QLatin1String(id))
                value = QString::fromLatin1(readValue);
        writes << QStringLiteral("<KS%1%2>").arg(adr(id)).arg(value.size(), 4, 10, QLatin1Char('0')) << value;
    }
    writes << QString::fromLatin1(pc().command);
    EXPECT_EQ(sim->framesIn(), writes);
    EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    EXPECT_PROGRESS_MAXIMUM(host, pc().writeMaximum);
    EXPECT_PROGRESS_VALUE(host, pc().writeMaximum);
    EXPECT_FALSE(host.progressVisible());
    EXPECT_EQ(page->tbsBereich->currentIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, WfFrames, ::testing::ValuesIn(frameCases()), frameCaseName);

// A refused command waits out its time-out: once per page, on either line.
class WfRefusedCommand : public WfFrames {};

TEST_P(WfRefusedCommand, LeavesItsBlockInThePagesProtocol)
{
    // The update command goes on behalf of the page (a deliberate difference: the taring,
    // totalising and animal weighing pages send theirs without a window), so a write-all never
    // reports success over a refused one.
    sim->addFault(sim::Fault(sim::Fault::Refuse, QString::fromLatin1(pc().command)));
    page->KonfigWrite();
    EXPECT_EQ(sim->framesIn().last(), QString::fromLatin1(pc().command));
    const QString protocol = page->protocolText();
    EXPECT_TRUE(protocol.contains(test::wf::plain(ExpandText(uiText(4130))))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QString::fromUtf8(pc().commandCaption))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("<KS?>"))) << protocol.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, WfRefusedCommand,
                         ::testing::Values(FrameCase{"frmTarieren", 1, test::Line::Tcp},
                                           FrameCase{"frmSummieren", 2, test::Line::Pty},
                                           FrameCase{"frmAllgemein", 3, test::Line::Tcp},
                                           FrameCase{"frmTier", 4, test::Line::Pty}),
                         frameCaseName);
