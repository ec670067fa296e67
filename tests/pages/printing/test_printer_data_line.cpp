// The data line of the printer settings page when its read is lost, against the simulator of every
// model over both lines. Quintor keeps it as three parameters (start character 190, block at rest 198,
// block in motion 199) that the page joins into one column, a failed part as an empty text: a part the
// page did not read is not written afterwards (no start character 0, no empty block name over the
// indicator's own), and the protocol says it was not read. The other models keep it as one parameter,
// which a failed read leaves Null. A part becomes known again by the user's typing into its box or by a
// load.
#include "core/Texts.h"
#include "pages/printing/PrinterParameters.h"
#include "pages/printing/frmDruckEinstellungen.h"
#include "tests/pages/io/PageOnLine.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace sv;

namespace {

using DataLinePage = test::PageOnLine<frmDruckEinstellungen>;

const QString kNotReadText = QStringLiteral("wurde nicht gelesen");

enum class Loss {
    Refused,  // the indicator refuses the read: a whole answer, nothing else goes with it
    NoNumber, // the answer's length field is no number: a sign of lost step
    Twice,    // the answer comes again in the next exchange: the value is withdrawn
    Stray,    // bytes behind the answer: what was taken since the last proof is withdrawn
};

struct DataLineRow {
    int model;
    const char *lost; // the parameter whose read is disturbed
    Loss loss;
};

void PrintTo(const DataLineRow &row, std::ostream *os)
{
    *os << "model " << row.model << " read of " << row.lost << " loss " << int(row.loss);
}

std::string dataLineRowName(const ::testing::TestParamInfo<std::tuple<DataLineRow, test::Line>> &info)
{
    const auto &[row, line] = info.param;
    static const char *const losses[] = {"Refused", "NoNumber", "Twice", "Stray"};
    return "Model" + std::to_string(row.model) + "Read" + row.lost + losses[int(row.loss)] +
           (line == test::Line::Tcp ? "Tcp" : "Pty");
}

// Stray bytes behind the answer of 73 (read after the data line) withdraw the data line with it.
const DataLineRow kDataLineRows[] = {
    {3, "190", Loss::Refused},  {3, "198", Loss::Refused}, {3, "199", Loss::Refused},
    {3, "198", Loss::NoNumber}, {3, "190", Loss::Twice},   {3, "199", Loss::Twice},
    {3, "73", Loss::Stray},     {1, "190", Loss::Refused}, {2, "190", Loss::NoNumber},
    {2, "73", Loss::Stray},     {4, "190", Loss::Twice},
};

// The data line's parameters of a model.
QStringList dataLineIds(int model)
{
    return model == 3 ? QStringList{QStringLiteral("190"), QStringLiteral("198"), QStringLiteral("199")}
                      : QStringList{QStringLiteral("190")};
}

class DataLineFixture : public DataLinePage {
public:
    void seedDataLine(int model)
    {
        // Data-line communication on: its boxes take typing.
        sim->setValue(QStringLiteral("192"), QStringLiteral("1"));
        if (model == 3) {
            sim->setValue(QStringLiteral("190"), QStringLiteral("002"));
            sim->setValue(QStringLiteral("198"), QStringLiteral("12"));
            sim->setValue(QStringLiteral("199"), QStringLiteral("34"));
        } else {
            sim->setValue(QStringLiteral("190"), QStringLiteral("02;12;34"));
        }
    }
    // The frames of the write that declare a parameter.
    QStringList declarations(const QString &id) const
    {
        const QString start = QStringLiteral("<KS") + id.rightJustified(4, QLatin1Char('0'));
        return sim->framesIn().filter(
            QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(start)));
    }
    // The protocol's blocks that name the data line and say it was not read.
    int notReadBlocks() const
    {
        int count = 0;
        for (const QString &block : page->protocolText().split(link::protocolRule()))
            if (block.contains(uiText(4200)) && block.contains(kNotReadText))
                ++count;
        return count;
    }
};

class DataLineLost : public ::testing::TestWithParam<std::tuple<DataLineRow, test::Line>>,
                     public DataLineFixture {
protected:
    void SetUp() override
    {
        setUpPage(row().model, std::get<1>(GetParam()), QStringLiteral("Drucker"));
        if (!HasFatalFailure())
            seedDataLine(row().model);
    }
    void TearDown() override { tearDownPage(); }
    const DataLineRow &row() const { return std::get<0>(GetParam()); }
};

} // namespace

TEST_P(DataLineLost, NothingTheReadLostIsWrittenAndTheProtocolSaysSo)
{
    // Mended: Quintor's write sent the start character 0 and empty block names for the parts its read
    // had lost, over the indicator's own, and said nothing.
    const QString frame = readFrame(row().lost);
    switch (row().loss) {
    case Loss::Refused:
        sim->addFault(sim::Fault(sim::Fault::Refuse, frame, 0, {}, 1));
        break;
    case Loss::NoNumber:
        sim->addFault(sim::Fault(sim::Fault::Reply, frame, 0, QStringLiteral("<KLzz0212>"), 1));
        break;
    case Loss::Twice:
        sim->config().turnaroundMs = 60;
        sim->addFault(sim::Fault(sim::Fault::Twice, frame, 10, {}, 1));
        break;
    case Loss::Stray:
        sim->addFault(sim::Fault(sim::Fault::Stray, frame, 0, QStringLiteral("xy"), 1));
        break;
    }
    page->KonfigRead();
    sim->config().turnaroundMs = 0;
    const QString readProtocol = page->protocolText();
    SCOPED_TRACE("read: " + readProtocol.toStdString());
    const QStringList ids = dataLineIds(row().model);
    std::map<QString, QString> held;
    for (const QString &id : ids)
        held[id] = sim->value(id);

    sim->clearLog();
    page->KonfigWrite();
    SCOPED_TRACE("write: " + page->protocolText().toStdString());
    SCOPED_TRACE("frames: " + sim->framesIn().join(QLatin1Char(' ')).toStdString());
    // The indicator keeps its data line: each part is written with the value read, or not at all.
    for (const QString &id : ids)
        EXPECT_EQ(sim->value(id), held[id]) << id.toStdString();
    int notWritten = 0;
    for (const QString &id : ids)
        notWritten += declarations(id).isEmpty() ? 1 : 0;
    if (ids.contains(QString::fromLatin1(row().lost))) {
        EXPECT_TRUE(declarations(QString::fromLatin1(row().lost)).isEmpty());
    }
    EXPECT_GE(notWritten, 1);
    if (row().model == 3) {
        // Each part not written is named as not read (the three share the data line's caption).
        EXPECT_EQ(notReadBlocks(), notWritten);
    } else {
        // The one parameter goes as Null: not sent, and named.
        EXPECT_TRUE(page->protocolText().contains(uiText(4200)));
    }
}

std::vector<std::tuple<DataLineRow, test::Line>> dataLineRows()
{
    std::vector<std::tuple<DataLineRow, test::Line>> list;
    for (const DataLineRow &r : kDataLineRows)
        for (test::Line line : {test::Line::Tcp, test::Line::Pty})
            list.emplace_back(r, line);
    return list;
}

INSTANTIATE_TEST_SUITE_P(Rows, DataLineLost, ::testing::ValuesIn(dataLineRows()), dataLineRowName);

// ------------------------------------------------------------------ known again

namespace {

class QuintorDataLine : public ::testing::TestWithParam<test::Line>, public DataLineFixture {
protected:
    void SetUp() override
    {
        setUpPage(3, GetParam(), QStringLiteral("Drucker"));
        if (HasFatalFailure())
            return;
        seedDataLine(3);
        // The start character's read fails.
        sim->addFault(sim::Fault(sim::Fault::Refuse, readFrame("190"), 0, {}, 1));
        page->KonfigRead();
        sim->clearLog();
    }
    void TearDown() override { tearDownPage(); }
};

} // namespace

TEST_P(QuintorDataLine, APartTheUserTypesIsWrittenAsTyped)
{
    type("txtEDV_0", QStringLiteral("7"));
    page->KonfigWrite();
    EXPECT_EQ(declarations(QStringLiteral("190")), QStringList{QStringLiteral("<KS01900001>")});
    EXPECT_EQ(sim->value(QStringLiteral("190")), QStringLiteral("7"));
    EXPECT_EQ(notReadBlocks(), 0) << page->protocolText().toStdString();
}

TEST_P(QuintorDataLine, APartTheUserTypesGoesAloneAndTheUnknownOneKeepsItsOwnBlock)
{
    // Mended: the block at rest the user typed was held back with the unknown start character, under a
    // block that said it had not been read.
    type("txtEDV_1", QStringLiteral("99"));
    page->KonfigWrite();
    SCOPED_TRACE(page->protocolText().toStdString());
    EXPECT_TRUE(declarations(QStringLiteral("190")).isEmpty());
    EXPECT_EQ(sim->value(QStringLiteral("190")), QStringLiteral("002"));
    EXPECT_EQ(sim->value(QStringLiteral("198")), QStringLiteral("99"));
    EXPECT_EQ(sim->value(QStringLiteral("199")), QStringLiteral("34"));
    // One block, the start character's: its read was refused.
    EXPECT_EQ(notReadBlocks(), 1);
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Der Wert wurde nicht gelesen;")));
}

TEST_P(QuintorDataLine, TheStandardValuesMakeEveryPartKnown)
{
    page->LoadKonfig(LkDefaults);
    const QStringList shown{box("txtEDV_0")->text(), box("txtEDV_1")->text(), box("txtEDV_2")->text()};
    page->KonfigWrite();
    EXPECT_EQ(sim->value(QStringLiteral("190")), dru::quintorStart(shown.at(0), false));
    EXPECT_EQ(sim->value(QStringLiteral("198")), shown.at(1));
    EXPECT_EQ(sim->value(QStringLiteral("199")), shown.at(2));
    EXPECT_EQ(notReadBlocks(), 0) << page->protocolText().toStdString();
}

TEST_P(QuintorDataLine, AReadMakesItKnownAgain)
{
    page->KonfigRead();
    page->KonfigWrite();
    EXPECT_EQ(sim->value(QStringLiteral("190")), QStringLiteral("002"));
    EXPECT_EQ(declarations(QStringLiteral("190")).size(), 1);
    EXPECT_EQ(notReadBlocks(), 0) << page->protocolText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lines, QuintorDataLine, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         test::lineName);
