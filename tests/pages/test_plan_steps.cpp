// What a step of a read or write plan may carry beside its address: a control of its own to name and
// mark, a caption from the text table, a quiet command (no protocol), an earlier answer as its gate,
// a value built when it runs, a control byte, and a custom step that fills a column; and the parts
// pages share: octet forms, the subnet rule, multi-line text boxes and a page's own protocol block.
#include "core/Texts.h"
#include "pages/common/AreaPage.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/common/PageAction.h"
#include "pages/common/PageLayout.h"
#include "pages/common/ValueBinding.h"
#include "tests/link/LinkFixture.h"
#include "tests/pages/PageTestSupport.h"
#include "ui/ControlMarks.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// Both later steps of the write plan use this as their gate, so B90 has to be sent before them in
// the same plan. The stored answer must equal n exactly: with n = 1, an answer of "2" holds both
// steps back.
bool answered(const AreaPage &page, int n)
{
    return wholeNumber(page.lastAnswer(QStringLiteral("B90"))) == n;
}

// Column 5 has an address and its own label lblA, while column 6 has no address, so in a read only
// the custom step can fill it. The steps override these defaults, which lets the tests tell a
// step's setting from its parameter's.
PageDefinition stepsDefinition()
{
    PageDefinition d;
    d.form = QStringLiteral("frmSteps");
    d.areaTable = QStringLiteral("tblKon_Probe");
    d.valueArray = QStringLiteral("gvarKonSteps");
    d.params = {{.column = 5,
                 .addressId = QStringLiteral("900"),
                 .valueControl = QStringLiteral("txtA"),
                 .stateControl = QStringLiteral("lblA")},
                {.column = 6, .valueControl = QStringLiteral("txtB")}};
    // Address 900 is read twice on purpose: one faulty reply then exercises both ways to name a
    // step, a control other than lblA and a number of the text table. The command comes last and
    // must still run after both reads have failed.
    d.readPlan = {
        {.op = StepOp::Read,
         .addressId = QStringLiteral("900"),
         .column = 5,
         .stateControl = QStringLiteral("lblOther")},
        {.op = StepOp::Read, .addressId = QStringLiteral("900"), .column = 5, .captionText = 100},
        {.op = StepOp::Custom,
         .column = 6,
         .custom = [](AreaPage &page) { page.setColumn(6, QStringLiteral("gesetzt")); }},
        {.op = StepOp::Command, .addressId = QStringLiteral("B90"), .quiet = true},
    };
    // The order matters: B90 goes first because the gates of the two steps after it look at its
    // answer.
    d.writePlan = {
        {.op = StepOp::Command, .addressId = QStringLiteral("B90"), .quiet = true},
        {.op = StepOp::WriteLower,
         .addressId = QStringLiteral("B58"),
         .when = [](const AreaPage &page) { return answered(page, 1); },
         .stateControl = QStringLiteral("lblOther"),
         .value =
             [](AreaPage &page) {
                 // The value is put together when the step runs, from what column 5 holds at that
                 // moment: "40" goes out as "[40]".
                 return QVariant(QLatin1Char('[') + page.column(5).toString() + QLatin1Char(']'));
             }},
        {.op = StepOp::ControlByte,
         .addressId = QStringLiteral("B0"),
         .timeout = 0.1,
         .when = [](const AreaPage &page) { return answered(page, 1); }},
    };
    return d;
}

// A page with one tab, whose controls carry the names used in the definition. lblOther stands
// beside txtB but belongs to no parameter, so it can only be marked or named through a step.
class StepsPage : public AreaPage {
public:
    // The base class gets the definition before any control exists, so the definition can refer to
    // controls by name only.
    StepsPage() : AreaPage(stepsDefinition())
    {
        auto *grid = new QGridLayout(addAreaTab(1240));
        layout::addRow(grid, layout::label("lblA"), layout::textBox("txtA"));
        layout::addRow(grid, layout::label("lblOther"), layout::textBox("txtB"));
        setWindowTitle(QStringLiteral("Schritte"));
    }
};

class PlanSteps : public ::testing::Test, public test::LinkFixture {
protected:
    // The link and the table with its row come before the page, which is built on both. The row's
    // '40' is the value the write test expects to see sent, and 'alt' is what the custom step has
    // to replace. The log is cleared last, so that the frames a test compares are its own.
    void SetUp() override
    {
        setUpLink(test::Line::Tcp);
        test::createProbeTable(state().gconDB, {QStringLiteral("konA TEXT"), QStringLiteral("konB TEXT")});
        state().gconDB.run(QStringLiteral("UPDATE tblKon_Probe SET konA = '40', konB = 'alt'"));
        steps = std::make_unique<StepsPage>();
        steps->initialize();
        steps->control<QLabel>("lblA")->setText(QStringLiteral("A"));
        steps->control<QLabel>("lblOther")->setText(QStringLiteral("Anderes"));
        sim->clearLog();
    }
    // The page is destroyed while the link it was set up with still exists.
    void TearDown() override
    {
        steps.reset();
        tearDownLink();
    }
    std::unique_ptr<StepsPage> steps;
};

} // namespace

TEST_F(PlanSteps, AReadStepNamesAndMarksItsOwnControlAndACustomStepFillsItsColumn)
{
    // An empty answer is outside 0..100: both reads fail.
    sim->addFault(sim::Fault(sim::Fault::Reply, QStringLiteral("<KL0900>"), 0, QStringLiteral("<KL0000>")));
    // Any number would do here, since no step of the read plan is gated by it.
    sim->setCommandData(QStringLiteral("B90"), QStringLiteral("7"));
    steps->KonfigRead();
    const QString protocol = steps->protocolText();
    // The first names the step's control, the second the text table's caption.
    EXPECT_EQ(protocol.count(QStringLiteral("Parameter:\tAnderes")), 1) << protocol.toStdString();
    EXPECT_EQ(protocol.count(QStringLiteral("Parameter:\t") + uiText(100)), 1) << protocol.toStdString();
    // The mark has to land on the step's control, although parameter 5 names lblA.
    EXPECT_EQ(foreColor(steps->control<QWidget>("lblOther")), QColor(Qt::red));
    // The custom step's column is the read's own: not given back its value from before the read.
    EXPECT_EQ(steps->column(6).toString(), QStringLiteral("gesetzt"));
    // The custom step sets the column only, so the page itself has to bring the value to the text
    // box.
    EXPECT_EQ(steps->control<QLineEdit>("txtB")->text(), QStringLiteral("gesetzt"));
    // A command's answer is kept for later steps.
    EXPECT_EQ(steps->lastAnswer(QStringLiteral("B90")).toString(), QStringLiteral("7"));
}

TEST_F(PlanSteps, LaterStepsRunOnlyWhenAnEarlierAnswerAllowsThemAndSendWhatTheyBuild)
{
    // With "2" both gates are closed, so the command is the only frame sent.
    sim->setCommandData(QStringLiteral("B90"), QStringLiteral("2"));
    steps->KonfigWrite();
    EXPECT_EQ(sim->framesIn(), QStringList{QStringLiteral("<KB90>")});
    EXPECT_EQ(steps->lastAnswer(QStringLiteral("B90")).toString(), QStringLiteral("2"));

    // The same page writes again: the new answer must replace the kept "2", or the gates would
    // stay closed.
    sim->setCommandData(QStringLiteral("B90"), QStringLiteral("1"));
    sim->clearLog();
    steps->KonfigWrite();
    // With "1" all three steps run. The write takes two frames, the address and then the built
    // value, and the control byte goes out as the single character 27. It gets no reply, hence
    // four frames in and three out. The extra parentheses keep the macro from splitting the list
    // at its commas.
    EXPECT_EQ(sim->framesIn(), (QStringList{"<KB90>", "<Ks58>", "[40]", QString(QChar(27))}));
    EXPECT_EQ(sim->framesOut(), (QStringList{"1<KB>", "<Ks&>", "<Ks>"}));
    EXPECT_TRUE(steps->protocolText().isEmpty()) << steps->protocolText().toStdString();
}

TEST(PageParts, OctetFormsShowAndGiveBackAWholeAddressOnly)
{
    QLineEdit b0, b1, b2, b3;
    struct Case {
        OctetsForm form;
        const char *stored;
        QStringList shown; // empty: refused
        const char *value; // what the boxes give back
    };
    // Without a separator the text is cut into groups of three digits, so 12 digits fill four
    // boxes and 11 do not fit. With keepsUnfit such a text is accepted but shown as four empty
    // boxes, which is not the same as the empty list of a refusal. With fixedFirst the first box
    // shows 255 and nine digits fill the other three.
    const Case cases[] = {
        {{}, "192.168.001.020", {"192", "168", "001", "020"}, "192.168.001.020"},
        {{}, "10.0.0", {}, nullptr},
        {{.separator = QString()}, "010000000005", {"010", "000", "000", "005"}, "010000000005"},
        {{.separator = QString(), .keepsUnfit = true}, "01000000005", {"", "", "", ""}, nullptr},
        {{.separator = QString(), .fixedFirst = QStringLiteral("255")},
         "255192000",
         {"255", "255", "192", "000"},
         "255192000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Old text in the boxes makes sure that show() really writes each one, even where it must
        // leave it empty.
        for (auto *b : {&b0, &b1, &b2, &b3})
            b->setText(QStringLiteral("x"));
        OctetsBinding octets({&b0, &b1, &b2, &b3}, c.form);
        EXPECT_EQ(octets.show(QString::fromLatin1(c.stored)), !c.shown.isEmpty());
        if (c.shown.isEmpty())
            continue;
        EXPECT_EQ((QStringList{b0.text(), b1.text(), b2.text(), b3.text()}), c.shown);
        EXPECT_EQ(octets.value().toString(), QString::fromLatin1(c.value ? c.value : ""));
        // A null value also reads as an empty string, so only this check tells the two apart.
        EXPECT_EQ(octets.value().isNull(), c.value == nullptr);
    }
    for (const char *bad : {"", "256", "-1", "1a", "1234", " "})
        EXPECT_FALSE(OctetsBinding::octetOf(QString::fromLatin1(bad))) << bad;
    // Leading zeros are accepted and the number is read as decimal.
    EXPECT_EQ(OctetsBinding::octetOf(QStringLiteral("007")), 7);
}

TEST(PageParts, ATypedOctetAbove255Becomes255)
{
    QLineEdit b0, b1, b2;
    OctetsBinding octets({&b0, &b1, &b2}, {.separator = QString(), .fixedFirst = QStringLiteral("255")});
    int edits = 0;
    // Passing &b0 does not limit the callback to that box: the key typed into b1 below is counted.
    octets.onUserEdit(&b0, [&] { ++edits; });
    b1.setText(QStringLiteral("30"));
    // The key makes 300 out of "30", which is cut to 255. The count of one shows that neither
    // setText nor the correction is reported as a further edit.
    QTest::keyClick(&b1, Qt::Key_0);
    EXPECT_EQ(b1.text(), QStringLiteral("255"));
    EXPECT_EQ(edits, 1);
    b2.setText(QStringLiteral("0"));
    // The "0" is padded to three digits, and the fixed 255 of b0 is left out: "255" + "000".
    EXPECT_EQ(octets.value().toString(), QStringLiteral("255000"));
    QTest::keyClick(&b0, Qt::Key_1); // the fixed box is no part of the value
    EXPECT_EQ(edits, 1);
}

// The rule works bit by bit: an octet may have a one only where the octet to its left has one. So
// 48 (00110000) may follow 240 (11110000), but 15 (00001111) may not. Ones without gaps are not
// asked for, as 1 after 255 shows.
TEST(PageParts, AMaskOctetHasOnesOnlyWhereTheOctetBeforeHasThem)
{
    struct Case {
        int left, octet;
        bool follows;
    };
    const Case cases[] = {{255, 0, true},   {255, 255, true},  {192, 128, true}, {0, 0, true},
                          {0, 255, false},  {128, 192, false}, {255, 1, true},   {254, 1, false},
                          {240, 15, false}, {240, 48, true}};
    for (const Case &c : cases)
        EXPECT_EQ(maskOctetFollows(c.left, c.octet), c.follows) << c.left << " " << c.octet;
    EXPECT_EQ(octetBits(255), QStringLiteral("11111111"));
    EXPECT_EQ(octetBits(5), QStringLiteral("00000101"));
    // Only the low eight bits count: 259 gives the same digits as 3.
    EXPECT_EQ(octetBits(256 + 3), QStringLiteral("00000011"));
}

TEST(PageParts, AMultiLineEditorShowsBlanksAsDotsButItsValueHasBlanks)
{
    MiddleDotEdit script;
    MiddleDotBinding dots(&script);
    int edits = 0;
    dots.onUserEdit(&script, [&] { ++edits; });
    // The stored text has \r\n, the editor only \n, so the binding converts line ends as well as
    // blanks in both directions.
    EXPECT_TRUE(dots.show(QStringLiteral("a b\r\nc")));
    EXPECT_EQ(script.toPlainText(), QStringLiteral("a\u00B7b\nc"));
    EXPECT_EQ(dots.value().toString(), QStringLiteral("a b\r\nc"));
    EXPECT_EQ(edits, 0); // shown by the program
    // A null value is refused and leaves the text as it was: the value checked last still begins
    // with "a b".
    EXPECT_FALSE(dots.show(QVariant()));
    script.moveCursor(QTextCursor::End);
    QTest::keyClick(&script, Qt::Key_Space);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(dots.value().toString(), QStringLiteral("a b\r\nc "));

    // A free remark keeps its blanks, and a dot typed into it stays a dot.
    MiddleDotEdit remark;
    // With the dots switched off, text passes unchanged both ways, so a blank and a dot stay
    // different characters in the value.
    remark.setBlanksAsDots(false);
    MiddleDotBinding plain(&remark);
    plain.show(QStringLiteral("x y"));
    remark.moveCursor(QTextCursor::End);
    QTest::keyClicks(&remark, QStringLiteral(" \u00B7"));
    EXPECT_EQ(remark.toPlainText(), QStringLiteral("x y \u00B7"));
    EXPECT_EQ(plain.value().toString(), QStringLiteral("x y \u00B7"));
}

// Labels are padded with blanks to 14 characters, so the values line up, and a second line of the
// description is indented by the same 14. A rule of 59 hyphens closes the block, and it too ends
// with \r\n.
TEST(PageParts, APagesOwnProtocolBlockHasTheStandardForm)
{
    EXPECT_EQ(ownProtocolBlock(QStringLiteral("Parameter-Laden"), QStringLiteral("Protokoll"),
                               QStringLiteral("Xon/Xoff"),
                               {QStringLiteral("erste"), QStringLiteral("zweite")}),
              QStringLiteral("Vorgang:      Parameter-Laden\r\n"
                             "Parameter:    Protokoll\r\n"
                             "Wert:         Xon/Xoff\r\n"
                             "Beschreibung: erste\r\n"
                             "              zweite\r\n") +
                  QString(59, QLatin1Char('-')) + QStringLiteral("\r\n"));
}
