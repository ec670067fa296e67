// Editing the variables: the list's New, Delete and moves with the numbers renewed from the
// positions, an edit rebuilding only what the user changed, the key and length rules of the boxes,
// the length lists, and the check that can hold up navigation.
#include "core/Texts.h"
#include "tests/pages/variables_blocks/VariablesFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <functional>

using namespace sv;

namespace {

class VariablesEditing : public ::testing::Test, public test::VariablesPageBase {
protected:
    void SetUp() override { setUpPage(1, test::Line::Tcp); }
    void TearDown() override { tearDownPage(); }

    void loadThree()
    {
        loadImage(images::buildVariablesImage({test::variableRecord(1, QStringLiteral("A")),
                                               test::variableRecord(2, QStringLiteral("B")),
                                               test::variableRecord(3, QStringLiteral("C"))}));
    }
    // The name and number of each variable in the image, in order.
    QStringList imageNames() const
    {
        const images::VariablesSplit split = images::splitVariables(image().mid(4));
        QStringList names;
        for (const QString &r : split.records)
            names << r.mid(4, 3) + images::recordFields(r).value(0);
        return names;
    }
    QComboBox *combo(const char *name) const { return w<QComboBox>(name); }
};

} // namespace

TEST_F(VariablesEditing, DeleteAndMoveRenumberTheVariablesAtOnce)
{
    // Mended: a moved or later variable kept its old number until its next edit, so the indicator
    // got two variables of one number.
    loadThree();
    pick(1);
    click("cmdDelete");
    EXPECT_EQ(entries(), (QStringList{"Variable 1", "Variable 2"}));
    EXPECT_EQ(imageNames(), (QStringList{"001A", "002C"}));
    EXPECT_EQ(list()->currentRow(), 1); // the entry now at the deleted place
    EXPECT_EQ(box("txtVarName")->text(), QStringLiteral("C"));

    pick(0);
    click("UpDown1_Down");
    EXPECT_EQ(list()->currentRow(), 1);
    EXPECT_EQ(imageNames(), (QStringList{"001C", "002A"}));
    click("UpDown1_Down"); // at the end: nothing
    EXPECT_EQ(imageNames(), (QStringList{"001C", "002A"}));

    // Deleting the last entry selects the first; deleting the only one leaves the empty image.
    click("cmdDelete");
    EXPECT_EQ(list()->currentRow(), 0);
    click("cmdDelete");
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(image(), QStringLiteral("0003000"));
    EXPECT_FALSE(w<QPushButton>("cmdDelete")->isEnabled());
}

TEST_F(VariablesEditing, NavigationWithoutEditsLeavesTheImageAsItWas)
{
    // Mended: the check before every tree click rebuilt the selected variable from its controls,
    // turning a minimum above the maximum into -1 and filling fields the record left empty.
    const QString odd = images::buildRecord(1, QStringLiteral("X;;;2;0;1;;8;6;2;;6;0;0;0").split(';'));
    const QString other = images::buildRecord(2, QStringLiteral("Y;Druck;;0;0;0;;;;0;;;0;0;0").split(';'));
    const QString stored = images::buildVariablesImage({odd, other});
    loadImage(stored);
    for (int row : {1, 0, 1})
        pick(row);
    EXPECT_FALSE(page->All_Validate());
    EXPECT_EQ(image(), stored);
    EXPECT_FALSE(image().contains(QStringLiteral("-1")));
    EXPECT_EQ(combo("cboMin")->currentIndex(), -1); // the minimum above the maximum selects nothing
}

TEST_F(VariablesEditing, NewStartsFromTheTemplateAndThenCopiesTheSelectedVariable)
{
    click("cmdNeu");
    EXPECT_EQ(entries(), QStringList{"Variable 1"});
    EXPECT_EQ(box("txtVarName")->text(), QStringLiteral("Var.001"));
    EXPECT_EQ(combo("cboMax")->currentIndex(), 6);
    EXPECT_TRUE(w<QRadioButton>("optMaxLaenge")->isChecked());
    const QString first = images::buildRecord(1, images::recordFields(images::newVariableTemplate()));
    EXPECT_EQ(image(), images::buildVariablesImage({first}));

    box("txtVarName")->clear();
    type("txtVarName", QStringLiteral("Kasse"));
    click("cmdNeu");
    EXPECT_EQ(imageNames(), (QStringList{"001Kasse", "002Kasse"}));
    for (int i = 0; i < 8; ++i)
        click("cmdNeu");
    EXPECT_EQ(list()->count(), 10);
    EXPECT_FALSE(w<QPushButton>("cmdNeu")->isEnabled());
    click("cmdDelete");
    EXPECT_TRUE(w<QPushButton>("cmdNeu")->isEnabled());
}

TEST_F(VariablesEditing, AnEditChangesItsFieldAndKeepsSemicolonsOut)
{
    loadThree();
    state().gblnOriginal = true;
    box("txtAbdruck")->clear();
    type("txtAbdruck", QStringLiteral("Ki;lo"));
    EXPECT_EQ(images::recordFields(images::splitVariables(image().mid(4)).records.first()).value(1),
              QStringLiteral("Kilo"));
    EXPECT_FALSE(state().gblnOriginal);

    QApplication::clipboard()->setText(QStringLiteral(";x"));
    box("txtAbdruck")->paste();
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_EQ(box("txtAbdruck")->text(), QStringLiteral("Kilox"));

    // The name: a point or comma never first, once, and as a seventh character only.
    box("txtVarName")->clear();
    type("txtVarName", QStringLiteral(".ABC.DEF,G"));
    EXPECT_EQ(box("txtVarName")->text(), QStringLiteral("ABC.DEF"));
    box("txtVarName")->clear();
    type("txtVarName", QStringLiteral("ABCDEFG."));
    EXPECT_EQ(box("txtVarName")->text(), QStringLiteral("ABCDEF"));
}

TEST_F(VariablesEditing, TheNameBoxKeepsTheCaretAndTheSelectionOfEveryKey)
{
    // The name's limit is on what is typed: the editing keys act where the caret and the selection are.
    loadThree();
    struct Case {
        const char *name;
        std::function<void(QLineEdit *)> keys;
        const char *expected;
    } cases[] = {
        {"Ctrl+A, then typing over a full name",
         [](QLineEdit *e) {
             QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(e, QStringLiteral("XY"));
         },
         "XY"},
        {"Home, then a letter",
         [](QLineEdit *e) {
             QTest::keyClick(e, Qt::Key_Home);
             QTest::keyClick(e, Qt::Key_Backspace); // nothing before the caret
             QTest::keyClick(e, Qt::Key_Delete);
             QTest::keyClicks(e, QStringLiteral("Z"));
         },
         "ZBCDEF"},
        {"Delete in the middle, then a point",
         [](QLineEdit *e) {
             QTest::keyClick(e, Qt::Key_Home);
             QTest::keyClick(e, Qt::Key_Right);
             QTest::keyClick(e, Qt::Key_Right);
             QTest::keyClick(e, Qt::Key_Delete);
             QTest::keyClicks(e, QStringLiteral(".1"));
         },
         "AB.1DEF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit *name = box("txtVarName");
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("ABCDEF"));
        ASSERT_EQ(name->text(), QStringLiteral("ABCDEF"));
        c.keys(name);
        EXPECT_EQ(name->text(), QString::fromLatin1(c.expected));
        EXPECT_EQ(images::recordFields(images::splitVariables(image().mid(4)).records.first()).value(0),
                  QString::fromLatin1(c.expected));
    }
}

TEST_F(VariablesEditing, TheLengthListsFollowTheMaximum)
{
    loadImage(images::buildVariablesImage(
        {images::buildRecord(1, QStringLiteral("A;;;2;0;1;;3;6;2;ABCDEFGH;6;0;0;0").split(';'))}));
    EXPECT_EQ(combo("cboMin")->count(), 7);
    EXPECT_EQ(combo("cboMax")->count(), 7); // Tolva: 0 to 6, once also after a second load
    page->LoadKonfig(LkWorkingCopy);
    EXPECT_EQ(combo("cboMax")->count(), 7);

    // A maximum below the minimum takes the minimum with it; a default value too long is shown.
    test::chooseData(combo("cboMax"), 2);
    EXPECT_EQ(combo("cboMin")->count(), 3);
    EXPECT_EQ(combo("cboMin")->currentIndex(), 2);
    ASSERT_EQ(host.messages.size(), 1) << host.messages.join('|').toStdString();
    EXPECT_EQ(host.messages.first(), uiText(4290));
    EXPECT_EQ(box("txtStandardWert")->text().size(), 8);
    const QStringList fields = images::recordFields(images::splitVariables(image().mid(4)).records.first());
    EXPECT_EQ(fields.value(7), QStringLiteral("2"));
    EXPECT_EQ(fields.value(8), QStringLiteral("2"));

    // Leaving the box cuts it to the maximum.
    test::leaveField(box("txtStandardWert"));
    EXPECT_EQ(box("txtStandardWert")->text(), QStringLiteral("AB"));
    EXPECT_EQ(host.messages.last(), uiText(4300));
}

TEST_F(VariablesEditing, LeavingTheDefaultValueNeverCutsAnEscapeInHalf)
{
    // Mended: the cut counted characters and left "\0" behind.
    loadImage(images::buildVariablesImage(
        {images::buildRecord(1, QStringLiteral("A;;;2;0;1;;1;5;2;AB\\013;6;0;0;0").split(';'))}));
    test::leaveField(box("txtStandardWert"));
    EXPECT_EQ(box("txtStandardWert")->text(), QStringLiteral("AB"));
    EXPECT_EQ(images::recordFields(images::splitVariables(image().mid(4)).records.first()).value(10),
              QStringLiteral("AB"));
}

// Leaving the output format without a number makes it 0 where the user left the box so; a record's own
// empty field (as the indicator sent it, or a configuration held it) is passed through as it stands.
// Mended: passing through a record's empty output format wrote 0 into the record.
TEST_F(VariablesEditing, TheOutputFormatsZeroStandsForTheUsersBoxOnly)
{
    loadImage(images::buildVariablesImage(
        {images::buildRecord(1, QStringLiteral("A;;;2;0;1;;1;6;2;;;0;0;0").split(';'))}));
    const QString loaded = image();
    test::leaveField(box("txtAusgabeFormat"));
    EXPECT_EQ(box("txtAusgabeFormat")->text(), QString());
    EXPECT_EQ(image(), loaded);

    test::typeInto(box("txtAusgabeFormat"), QStringLiteral("5"));
    test::typeInto(box("txtAusgabeFormat"), QString());
    test::leaveField(box("txtAusgabeFormat"));
    EXPECT_EQ(box("txtAusgabeFormat")->text(), QStringLiteral("0"));
    EXPECT_EQ(images::recordFields(images::splitVariables(image().mid(4)).records.first()).value(11),
              QStringLiteral("0"));
}

TEST_F(VariablesEditing, TheCheckBeforeNavigationCountsEscapes)
{
    struct Case {
        const char *end, *standard;
        int maximum;
        int boxes;
    };
    const Case cases[] = {
        {"\\013\\010", "", 6, 0}, {"ABC", "", 6, 1},  {"A\\1", "", 6, 1},    {"\\0123", "", 6, 0},
        {"", "\\013AB", 3, 0},    {"", "ABCD", 3, 1}, {"ABC", "ABCD", 3, 2},
    };
    for (const Case &c : cases) {
        loadImage(images::buildVariablesImage(
            {images::buildRecord(1, QStringLiteral("A;;;2;0;0;%1;1;%2;2;%3;6;0;0;0")
                                        .arg(QString::fromLatin1(c.end), QString::number(c.maximum),
                                             QString::fromLatin1(c.standard))
                                        .split(';'))}));
        host.messages.clear();
        EXPECT_EQ(page->All_Validate(), c.boxes > 0) << c.end << " / " << c.standard;
        EXPECT_EQ(host.messages.size(), c.boxes) << c.end << " / " << c.standard;
    }
    // An empty list never holds anything up.
    loadImage(QStringLiteral("0003000"));
    box("txtEndZeichen")->setText(QStringLiteral("ABCD"));
    EXPECT_FALSE(page->All_Validate());
}

TEST_F(VariablesEditing, TheDisplayTimeKeepsItsLastNumber)
{
    box("txtAnzeigeDauer")->clear();
    type("txtAnzeigeDauer", QStringLiteral("250"));
    EXPECT_EQ(column(6).toString(), QStringLiteral("250"));
    QTest::keyClick(box("txtAnzeigeDauer"), Qt::Key_A); // the key filter drops it
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(box("txtAnzeigeDauer"), Qt::Key_Backspace);
    EXPECT_EQ(column(6).toString(), QStringLiteral("2"));
}

TEST_F(VariablesEditing, ALoadWithoutARowEmptiesTheListAndTheArray)
{
    loadThree();
    state().gstrFabrikNr = QStringLiteral("999999");
    state().gstrKonfigDatum = QStringLiteral("01.01.2020");
    page->LoadKonfig(LkCurrent);
    EXPECT_EQ(list()->count(), 0);
    for (const QVariant &v : page->values())
        EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(page->protocolText().contains(QStringLiteral("Seite")));
    EXPECT_EQ(combo("cboMax")->count(), 7); // the lists keep their entries
}

TEST_F(VariablesEditing, TheFieldsBesideTheListStayInSightInTheProgramsFirstWindow)
{
    // Mended: in the main window's first size the list took its full width and the fields scrolled
    // out of sight behind it: "Var.001" showed as "Var.00" with the box's end cut off.
    click("cmdNeu");
    page->resize(750, 520);
    page->show();
    QCoreApplication::processEvents();
    auto *scroll = w<QScrollArea>("scrBereich");
    for (const char *name : {"txtVarName", "txtAbdruck", "txtNachAbdruck", "txtAnzeigeDauer"}) {
        const QLineEdit *field = box(name);
        const QRect inViewport(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport)) << name;
    }
    EXPECT_GE(box("txtVarName")->width(),
              box("txtVarName")->fontMetrics().horizontalAdvance(QStringLiteral("Var.001")));
}
