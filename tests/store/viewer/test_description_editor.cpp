/*
 * Exercises the rich text converter and the dialog that edits a description kept in the database.
 * buildSample() fills a document and describe() flattens a document into comparable text, so a
 * round trip through a file is checked by comparing two strings. The dialog tests share a fixture
 * that builds the configuration tree and makes one node current; the editor takes its target from
 * that node while it is constructed, so tree, language and node text must be settled first.
 * Answers to message boxes are queued in ui.answers before a button is triggered, and what was
 * asked is read from ui.messages afterwards.
 */
#include "pages/common/AreaPage.h"
#include "pages/common/PageRegistry.h"
#include "store/RichTextFile.h"
#include "store/frmRTFEditor.h"
#include "tests/pages/PageTestSupport.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// A file that cannot be opened gives an empty array, just like an empty file, so a caller that
// needs the difference has to check for existence itself.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT leaves only this helper, not the calling test. The file is closed by the destructor
// on return, so the bytes are on disk before the editor opens it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// What the editor offers, paragraph by paragraph: text, bullet, alignment, and each run's
// bold / italic / underline / strike-through / colour.
QString describe(const QTextDocument &doc)
{
    // A centred paragraph "Mitte" becomes "  [c]<>Mitte", and a bold word in a bulleted one "*
    // <b>fett". Two documents compare equal when these lines match; properties left out here, such
    // as font family and size, do not count.
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Both prefixes are two characters wide, so a paragraph without a bullet is marked as
        // clearly as one with it.
        QString line = b.textList() ? QStringLiteral("* ") : QStringLiteral("  ");
        const Qt::Alignment a = b.blockFormat().alignment();
        line += a & Qt::AlignHCenter ? QStringLiteral("[c]")
                : a & Qt::AlignRight ? QStringLiteral("[r]")
                                     : QString();
        // Each fragment is a run of characters with one format, so a change of format starts a new
        // <...> group. An empty paragraph has no fragments and leaves only its prefix.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QString marks;
            // Heavier weights than Bold also count as bold; DemiBold does not.
            if (f.fontWeight() >= QFont::Bold)
                marks += QLatin1Char('b');
            if (f.fontItalic())
                marks += QLatin1Char('i');
            if (f.fontUnderline())
                marks += QLatin1Char('u');
            if (f.fontStrikeOut())
                marks += QLatin1Char('s');
            // Only a colour set explicitly is written, as #rrggbb: QColor(200, 0, 0) gives
            // #c80000. Text in the default colour stays unmarked, which keeps it distinct from
            // text set to black.
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                marks += f.foreground().color().name();
            // Passing both strings to one arg() call replaces them in a single pass, so a "%1"
            // inside the marks or the text would not be expanded again.
            line += QStringLiteral("<%1>%2").arg(marks, it.fragment().text());
        }
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

// A description with every kind of formatting the editor gives.
void buildSample(QTextDocument &doc)
{
    doc.clear();
    QTextCursor c(&doc);
    // The plain format is passed explicitly wherever formatting must stop, because text inserted
    // without a format takes over that of the cursor.
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italicRed;
    italicRed.setFontItalic(true);
    italicRed.setForeground(QColor(200, 0, 0));
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    QTextCharFormat struck;
    struck.setFontStrikeOut(true);
    c.insertText(QStringLiteral("Wägebereich "), plain);
    c.insertText(QStringLiteral("fett"), bold);
    c.insertText(QStringLiteral(" und "), plain);
    c.insertText(QStringLiteral("kursiv rot"), italicRed);
    // Starting the paragraph with the plain format ends the red italics of the run before it.
    c.insertBlock(QTextBlockFormat(), plain);
    // The list takes in the paragraph the cursor is in, which is why the new block is inserted
    // first.
    c.createList(QTextListFormat::ListDisc);
    c.insertText(QStringLiteral("Punkt 'eins' mit \"Zitat\""), underlined);
    // Without arguments the new block inherits the current block's format, including its list, so
    // this becomes the second bullet.
    c.insertBlock();
    c.insertText(QStringLiteral("Punkt {zwei} \\ ü€"), struck);
    // A fresh block format belongs to no list, so the centred paragraph ends the bullets as well
    // as changing the alignment.
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred, plain);
    c.insertText(QStringLiteral("Mitte"), plain);
}

// The parameter is the file extension, from which the file name of the round trip is built.
class RichTextFiles : public ::testing::TestWithParam<const char *> {
protected:
    QTemporaryDir dir;
};

TEST_P(RichTextFiles, FormattingSurvivesAFile)
{
    QTextDocument original;
    buildSample(original);
    const QString path = dir.filePath(QStringLiteral("Beschreibung.") + QLatin1String(GetParam()));
    ASSERT_EQ(writeRichTextFile(path, original), QString());
    QTextDocument read;
    ASSERT_EQ(readRichTextFile(path, read), QString());
    EXPECT_EQ(describe(read), describe(original));
    // Guards the comparison above: two descriptions that had both lost their bullets would still
    // be equal. The sample has exactly two bulleted paragraphs.
    EXPECT_EQ(describe(original).count(QStringLiteral("* ")), 2);
}

// "rtf" and "RTF" differ only in case, so an upper-case extension has to round-trip too.
INSTANTIATE_TEST_SUITE_P(Formats, RichTextFiles, ::testing::Values("rtf", "RTF", "html"));

TEST(RichTextConverter, WritesWesternCharactersAsHexEscapes)
{
    QTextDocument doc;
    buildSample(doc);
    const QByteArray rtf = documentToRtf(doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    // The letter ä is E4 in Windows-1252, hence \'e4 in the middle of the word.
    EXPECT_TRUE(rtf.contains("W\\'e4gebereich"));
    EXPECT_TRUE(rtf.contains("\\'80")) << "the euro sign of Windows-1252";
    // Braces delimit groups and the backslash starts a control word in RTF, so each must be
    // escaped in text. The sample's single backslash therefore appears as two.
    EXPECT_TRUE(rtf.contains("Punkt \\{zwei\\} \\\\"));
    EXPECT_TRUE(rtf.contains("{\\pntext"));
    // The colour of the italic run has to reach the colour table with its three components, 200, 0
    // and 0.
    EXPECT_TRUE(rtf.contains("\\red200\\green0\\blue0;"));
}

TEST(RichTextConverter, ReadsBulletsOfOtherWritersAndSkipsWhatItDoesNotKnow)
{
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil Symbol;}}"
        "{\\colortbl ;\\red0\\green0\\blue255;}{\\*\\generator Something 1.0;}{\\info{\\author X}}\r\n"
        "\\pard\\bullet\\tab Eins\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}Zwei\\par\r\n"
        "\\pard\\qr Normal \\cf1 blau\\cf0  {\\b fett}{\\ul unter}\\u8364?\\par\r\n}";
    QTextDocument doc;
    rtfToDocument(rtf, doc);
    EXPECT_EQ(describe(doc), QStringLiteral("* <>Eins\n"
                                            "* <>Zwei\n"
                                            "  [r]<>Normal <#0000ff>blau<> <b>fett<u>unter<>€"));
}

TEST(RichTextConverter, AFileThatIsNoRichTextIsTakenAsPlainText)
{
    QTextDocument doc;
    // The text does not begin with an RTF header, so its braces must stay in the text instead of
    // being read as a group.
    rtfToDocument("Zeile 1\nZeile {2}", doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Zeile 1\nZeile {2}"));
}

// The editor on the taring node of a Tolva tree in German, with the taring page loaded.
class DescriptionEditor : public ::testing::Test, public test::PageFixture {
protected:
    void SetUp() override
    {
        registerPage(QStringLiteral("frmTarieren"), [] { return new AreaPage(PageDefinition{}); });
        // These values and the page registration come before BuildConfigTree(), and the node is
        // then looked up in the finished tree by the page's window title.
        state().gintIndicatorID = 1;
        state().gintLanguageNr = 0;
        BuildConfigTree();
        page = findPage(QStringLiteral("frmTarieren"));
        ASSERT_NE(page, nullptr);
        node = nodeWithText(page->windowTitle());
        ASSERT_NE(node, nullptr);
        // The editor is constructed without arguments, so the current item is how a test tells it
        // which description to edit.
        host.tree.setCurrentItem(node);
    }
    void TearDown() override
    {
        closeAllPages();
        unregisterPage(QStringLiteral("frmTarieren"));
        resetRichTextDialogs();
    }
    // Walks the whole tree and compares the first column; the first match wins, and nullptr means
    // there was none.
    QTreeWidgetItem *nodeWithText(const QString &text)
    {
        for (QTreeWidgetItemIterator it(&host.tree); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        return nullptr;
    }
    // Feld_4 holds the description of a row and Feld_1, changed in one of the tests, the node
    // text.
    QString storedDescription(int id)
    {
        return state()
            .gconDB.scalar(QStringLiteral("SELECT Feld_4 FROM tblLevel_3 WHERE Level_3_ID = ?"), id)
            .toString();
    }
    // Selects characters [from, to) of the editor's text as the user would.
    static void select(frmRTFEditor &e, int from, int to)
    {
        // textCursor() returns a copy, so the changed cursor has to be set back to take effect.
        // With from equal to to, this only places the caret.
        QTextCursor c = e.RichTextBox1->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        e.RichTextBox1->setTextCursor(c);
    }

    AreaPage *page = nullptr;
    QTreeWidgetItem *node = nullptr;
};

TEST_F(DescriptionEditor, StoresTheTextWithApostrophesAndQuotesAndThePageShowsIt)
{
    // A node text with an apostrophe and quotes is looked up as it stands.
    const int id = node->data(0, Qt::UserRole).toString().mid(1).toInt();
    const QString nodeText = QStringLiteral("Tara's \"Speicher\"");
    // Row and tree node get the same new text, because the editor finds the row by the node's
    // text; changing only one of them would leave it without a target.
    state().gconDB.run(QStringLiteral("UPDATE tblLevel_3 SET Feld_1 = ? WHERE Level_3_ID = ?"), nodeText, id);
    node->setText(0, nodeText);
    // The row of the other language has a number higher by 10000. Its text is kept here to show
    // later that storing leaves it alone.
    const QString english = storedDescription(id + 10000);

    frmRTFEditor editor;
    ASSERT_TRUE(editor.target().valid) << ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(editor.target().table, QStringLiteral("tblLevel_3"));
    EXPECT_EQ(editor.target().form, QStringLiteral("frmTarieren"));
    EXPECT_EQ(editor.RichTextBox1->toPlainText(),
              QStringLiteral("Tarierspeicher, automatisches Löschen und Tarieren."));

    editor.RichTextBox1->setPlainText(QStringLiteral("Der 'Tara'-Wert heißt \"T\"."));
    editor.show();
    // Positions 4 to 9 of "Der 'Tara'-Wert" are the word with its two apostrophes, so exactly
    // 'Tara' turns bold.
    select(editor, 4, 10);
    QTest::mouseClick(editor.Toolbar1->widgetForAction(editor.button(11)), Qt::LeftButton);
    // The answer must be queued before the trigger, since the question is asked while button 19 is
    // being handled.
    ui.answers = {MsgAnswer::Ok};
    editor.button(19)->trigger();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(ui.messages,
              QStringList{QStringLiteral("Text speichern: Der Text wird in der Datenbank gespeichert")});

    QTextDocument stored;
    // The column holds HTML, so the stored value is loaded into a document before its text and
    // formatting are compared.
    stored.setHtml(storedDescription(id));
    EXPECT_EQ(stored.toPlainText(), QStringLiteral("Der 'Tara'-Wert heißt \"T\"."));
    EXPECT_EQ(describe(stored), QStringLiteral("  <>Der <b>'Tara'<>-Wert heißt \"T\"."));
    EXPECT_EQ(page->rtfBeschreibung->toPlainText(), QStringLiteral("Der 'Tara'-Wert heißt \"T\"."));
    EXPECT_EQ(storedDescription(id + 10000), english) << "the other language's row stays";
}

TEST_F(DescriptionEditor, CancellingTheQuestionOrTheEditorStoresNothing)
{
    // The node's user data is one character followed by the row number; mid(1) drops that
    // character before the conversion.
    const int id = node->data(0, Qt::UserRole).toString().mid(1).toInt();
    const QString before = storedDescription(id);
    frmRTFEditor editor;
    editor.RichTextBox1->setPlainText(QStringLiteral("neu"));
    ui.answers = {MsgAnswer::Cancel};
    editor.button(19)->trigger();
    // After Cancel the editor is not accepted and can still be used, so the test goes on to leave
    // it through its own cancel button.
    EXPECT_NE(editor.result(), QDialog::Accepted);
    QTest::mouseClick(editor.cmdAbbrechen, Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_EQ(storedDescription(id), before);
    EXPECT_EQ(page->rtfBeschreibung->toPlainText(),
              QStringLiteral("Tarierspeicher, automatisches Löschen und Tarieren."));
}

TEST_F(DescriptionEditor, WithoutANodeItOpensEmptyAndCannotStore)
{
    host.tree.setCurrentItem(nullptr);
    frmRTFEditor editor;
    EXPECT_FALSE(editor.target().valid);
    EXPECT_TRUE(editor.RichTextBox1->toPlainText().isEmpty());
    // Opening without a node already reports once. Triggering the store button adds two messages,
    // which makes three at the end.
    ASSERT_EQ(ui.messages.size(), 1);
    editor.RichTextBox1->setPlainText(QStringLiteral("x"));
    // Ok is queued so that storing fails for want of a target and not because the question was
    // declined.
    ui.answers = {MsgAnswer::Ok};
    editor.button(19)->trigger();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    EXPECT_EQ(ui.messages.size(), 3);
}

TEST_F(DescriptionEditor, ANodeWhoseRowIsNotFoundOpensEmptyWithoutTarget)
{
    // Only the text changes; the row number in the node's user data stays right. That alone does
    // not give the editor a target.
    node->setText(0, QStringLiteral("Umbenannt"));
    frmRTFEditor editor;
    EXPECT_FALSE(editor.target().valid);
    EXPECT_TRUE(editor.RichTextBox1->toPlainText().isEmpty());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Kein Datensatz für den Knoten 'Umbenannt'")));
}

TEST_F(DescriptionEditor, AFileRoundTripKeepsTheFormattingAndAsksBeforeOverwriting)
{
    frmRTFEditor editor;
    buildSample(*editor.RichTextBox1->document());
    const QString expected = describe(*editor.RichTextBox1->document());
    const QString path = dir.filePath(QStringLiteral("Text.rtf"));
    // Stands in for the file dialog: it checks the title and the suggested name and returns the
    // fixed path, so both saving and opening use the same file.
    richTextDialogs().saveFile = [&](QWidget *, const QString &title, const QString &preset,
                                     const QString &) {
        EXPECT_EQ(title, QStringLiteral("RichText-Datei speichern unter"));
        EXPECT_TRUE(preset.endsWith(QStringLiteral("Unbenannt.rtf")));
        return path;
    };
    richTextDialogs().openFile = [&](QWidget *, const QString &, const QString &, const QString &) {
        return path;
    };

    editor.button(3)->trigger();
    ASSERT_TRUE(QFile::exists(path));
    // A path that does not exist yet is written without a question.
    EXPECT_TRUE(ui.messages.isEmpty());
    const QByteArray written = fileBytes(path);

    // An existing file: No (and Enter, its default) leaves it untouched, Yes replaces it.
    editor.RichTextBox1->setPlainText(QStringLiteral("anders"));
    ui.answers = {MsgAnswer::No};
    editor.button(3)->trigger();
    EXPECT_EQ(fileBytes(path), written);
    EXPECT_TRUE(ui.messages.last().startsWith(QStringLiteral("Datei speichern: Die Datei '")));
    // With no answer queued the box falls back to its default, as pressing Enter would, and
    // ui.defaults records which one that was.
    ui.answers.clear();
    editor.button(3)->trigger();
    EXPECT_EQ(ui.defaults.last(), MsgAnswer::No);
    EXPECT_EQ(fileBytes(path), written);

    // Loading brings the sample back over "anders", formatting included.
    editor.button(2)->trigger();
    EXPECT_EQ(describe(*editor.RichTextBox1->document()), expected);

    ui.answers = {MsgAnswer::Yes};
    // The text has to be changed again, because the load above restored the sample and saving that
    // could not be told from leaving the file untouched.
    editor.RichTextBox1->setPlainText(QStringLiteral("anders"));
    editor.button(3)->trigger();
    EXPECT_NE(fileBytes(path), written);
}

TEST_F(DescriptionEditor, ATextFileIsOpenedOnlyAfterTheQuestion)
{
    const QString path = dir.filePath(QStringLiteral("notiz.txt"));
    writeBytes(path, "einfacher Text");
    richTextDialogs().openFile = [&](QWidget *, const QString &, const QString &, const QString &) {
        return path;
    };
    frmRTFEditor editor;
    const QString before = editor.RichTextBox1->toPlainText();
    // No must keep the editor's text as it was; the same file is then opened again with Yes.
    ui.answers = {MsgAnswer::No};
    editor.button(2)->trigger();
    EXPECT_EQ(editor.RichTextBox1->toPlainText(), before);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Datei öffnen: Die Datei '")));
    ui.answers = {MsgAnswer::Yes};
    editor.button(2)->trigger();
    EXPECT_EQ(editor.RichTextBox1->toPlainText(), QStringLiteral("einfacher Text"));
}

TEST_F(DescriptionEditor, TheToolbarFollowsTheSelection)
{
    frmRTFEditor editor;
    editor.RichTextBox1->setPlainText(QStringLiteral("eins\nzwei"));
    // A separate cursor on the document formats only "ei" and leaves the editor's own selection
    // alone.
    QTextCursor c(editor.RichTextBox1->document());
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.mergeCharFormat(bold);

    select(editor, 0, 4);
    EXPECT_FALSE(editor.button(11)->isChecked()) << "a partly bold selection";
    // On a mixed selection the button switches bold on for the whole word instead of removing it
    // from the part that has it.
    editor.button(11)->trigger();
    select(editor, 0, 4);
    EXPECT_TRUE(editor.button(11)->isChecked());

    // Bullets on the first paragraph only, then a selection over both: mixed switches them on.
    select(editor, 0, 1);
    editor.button(9)->trigger();
    EXPECT_EQ(editor.button(9)->toolTip(), QStringLiteral("Aufzählungszeichen entfernen"));
    // "eins" takes positions 0 to 3, the paragraph break 4 and "zwei" 5 to 8, so 0 to 7 touches
    // both paragraphs.
    select(editor, 0, 7);
    EXPECT_FALSE(editor.button(9)->isChecked());
    editor.button(9)->trigger();
    const QTextDocument &doc = *editor.RichTextBox1->document();
    EXPECT_TRUE(doc.begin().textList() && doc.begin().next().textList());
    // Now that both paragraphs have bullets, the same button removes them from both.
    editor.button(9)->trigger();
    EXPECT_FALSE(doc.begin().textList() || doc.begin().next().textList());
    EXPECT_EQ(editor.button(9)->toolTip(), QStringLiteral("Aufzählungszeichen einfügen"));

    // Position 5 is the first character of the second paragraph. Button 6 changes that paragraph
    // alone, so the first one still shows button 5 as checked.
    select(editor, 5, 6);
    editor.button(6)->trigger();
    select(editor, 0, 1);
    EXPECT_TRUE(editor.button(5)->isChecked());
    // An empty selection is enough to make the toolbar follow the caret's paragraph.
    select(editor, 6, 6);
    EXPECT_TRUE(editor.button(6)->isChecked());

    richTextDialogs().chooseColour = [](QWidget *, const QColor &) {
        return std::optional<QColor>(QColor(0, 128, 0));
    };
    select(editor, 5, 9);
    editor.button(16)->trigger();
    // Only "zwei" was coloured and it never became bold, so its run carries the colour and no
    // other mark.
    EXPECT_TRUE(describe(doc).endsWith(QStringLiteral("<#008000>zwei"))) << describe(doc).toStdString();

    // Two fonts in the selection: the dialog gets no common name, and the chosen font covers it all.
    QTextCursor two(editor.RichTextBox1->document());
    two.setPosition(0);
    two.setPosition(2, QTextCursor::KeepAnchor);
    QTextCharFormat serif;
    serif.setFontFamilies(QStringList{QStringLiteral("Serifenschrift")});
    two.mergeCharFormat(serif);
    QString presetFamily;
    richTextDialogs().chooseFont = [&](QWidget *, const QFont &preset) {
        presetFamily = preset.family();
        QFont chosen(QStringLiteral("Gewählt"), 14);
        chosen.setItalic(true);
        return std::optional<QFont>(chosen);
    };
    select(editor, 0, 4);
    editor.button(17)->trigger();
    EXPECT_NE(presetFamily, QStringLiteral("Serifenschrift"));
    // A cursor reports the format of the character before it: position 1 stands for the part that
    // had the serif font and position 3 for the part that did not. Both must now have the chosen
    // font.
    for (int pos : {1, 3}) {
        QTextCursor at(editor.RichTextBox1->document());
        at.setPosition(pos);
        EXPECT_EQ(at.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Gewählt")});
        EXPECT_TRUE(at.charFormat().fontItalic());
        EXPECT_EQ(at.charFormat().fontPointSize(), 14);
    }
    // The chosen font is italic, and the toolbar has to show that without a new selection.
    EXPECT_TRUE(editor.button(12)->isChecked());
}

} // namespace
