/*
 * Runs a modal editor for the HTML description of one tree node. Construction builds the toolbar
 * and text box, then loads: the current tree node leads to a table row, and the open page named in
 * that row supplies the text. Toolbar clicks pass through one dispatcher that formats the
 * selection, exchanges text with files or stores it, while caret and selection changes flow back
 * and set the toggle buttons. The row found at load time is the one written later, so without it
 * the editor still formats and uses files but refuses to store.
 */
#include "store/frmRTFEditor.h"

#include "ui/FixedDialog.h"
#include "ui/Twips.h"

#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/UiHost.h"
#include "pages/common/AreaPage.h"
#include "pages/common/ConfigTree.h"
#include "pages/common/PageHost.h"
#include "store/RichTextFile.h"

#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QTreeWidget>

#include <set>

namespace sv {

namespace {

// The tip names what the next click does, so BulletsOffTip goes with a pressed button and
// BulletsOnTip with a released one.
const QString BulletsOffTip = QStringLiteral("Aufzählungszeichen entfernen");
const QString BulletsOnTip = QStringLiteral("Aufzählungszeichen einfügen");

// One clickable toolbar entry; checkable entries mirror the state of the selected text, the others
// start an action.
struct ButtonSpec {
    int index;
    const char *text; // shown in place of a picture
    const char *tip;
    bool checkable;
};
// The index ties an entry to its slot in m_buttons and to its case in Toolbar1_ButtonClick, so
// renumbering one means changing all three.
constexpr ButtonSpec Buttons[] = {
    {2, "Öffnen", "'RichText-Datei' öffnen", false},
    {3, "Speichern", "Text als 'RichText-Datei' speichern", false},
    {5, "Links", "Markierten Text linksbündig ausrichten", true},
    {6, "Mitte", "Markierten Text zentriert ausrichten", true},
    {7, "Rechts", "Markierten Text rechtsbündig ausrichten", true},
    {9, "•", "Aufzählungszeichen", true},
    {11, "F", "Markierten Text Bold=fett formatieren", true},
    {12, "K", "Markierten Text Italic=kursiv formatieren", true},
    {13, "U", "Markierten Text unterstrichen formatieren", true},
    {14, "S", "Markierten Text durchgestrichen formatieren", true},
    {16, "Farbe", "Neue Textfarbe für den markierten Text", false},
    {17, "Schrift", "Neue Schriftart für den markierten Text", false},
    {19, "DB", "Text in der Datenbank speichern", false},
};
// Together with Buttons this must cover 1 to 19 without a gap: the constructor looks up each index
// that is not listed here in Buttons and uses the result unchecked.
constexpr int Separators[] = {1, 4, 8, 10, 15, 18};

// The character formats the selection covers (the format at the caret when nothing is selected).
QList<QTextCharFormat> selectionFormats(const QTextCursor &cursor)
{
    // Without a selection the single caret format stands in, so callers need no special case for a
    // bare caret.
    if (!cursor.hasSelection())
        return {cursor.charFormat()};
    QList<QTextCharFormat> formats;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextDocument *doc = cursor.document();
    // A block starting exactly at the selection's end is left out here, since none of its
    // characters are selected.
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Keeps fragments that overlap the half-open range from start to end. With a selection
            // from 3 to 7, a fragment at 0 of length 3 ends at 3 and is skipped, one at 2 of
            // length 4 counts, and one at 7 is skipped.
            if (f.position() < end && f.position() + f.length() > start)
                formats << f.charFormat();
        }
    }
    // A selection holding only a paragraph break has no fragments. The fallback keeps the list
    // non-empty, which uniform() needs for first() and which keeps allFormats() from being true
    // for nothing.
    if (formats.isEmpty())
        formats << cursor.charFormat();
    return formats;
}

// The paragraphs the selection touches, or the caret's paragraph when nothing is selected, since
// start and end are then equal.
QList<QTextBlock> selectionBlocks(const QTextCursor &cursor)
{
    QList<QTextBlock> blocks;
    const QTextDocument *doc = cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = doc->findBlock(start); block.isValid(); block = block.next()) {
        blocks << block;
        // The paragraph containing the end position is included. With a first block at 0 of length
        // 6 and a selection from 2 to 6, 0 + 6 is not greater than 6, so the block starting at 6
        // is added too, although none of its characters are selected.
        if (block.position() + block.length() > end)
            break;
    }
    return blocks;
}

// True only when the predicate holds for the whole selection; a mixed selection gives false, so
// its toggle button shows as released and the next click switches the format on everywhere.
template <typename F> bool allFormats(const QTextCursor &cursor, F predicate)
{
    const QList<QTextCharFormat> formats = selectionFormats(cursor);
    return std::all_of(formats.begin(), formats.end(), predicate);
}

// One value for the whole selection, or none when it is mixed.
template <typename F>
auto uniform(const QTextCursor &cursor, F get) -> std::optional<decltype(get(QTextCharFormat()))>
{
    const QList<QTextCharFormat> formats = selectionFormats(cursor);
    auto first = get(formats.first());
    for (const QTextCharFormat &f : formats)
        if (!(get(f) == first))
            return std::nullopt;
    return first;
}

QString fileDialogFilter(const QString &listFilter)
{
    // "Name (*.x)|*.x|Other (*.y)|*.y" in the form the file dialog takes.
    const QStringList parts = listFilter.split(QLatin1Char('|'));
    QStringList names;
    // Steps over name and pattern pairs and keeps the names, which already carry their pattern in
    // brackets: "A (*.x)|*.x|B (*.y)|*.y" becomes "A (*.x);;B (*.y)". A trailing part without a
    // partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        names << parts.at(i);
    return names.join(QStringLiteral(";;"));
}

} // namespace

// ---------------------------------------------------------------- look-up

DescriptionTarget FindNodeRow(const QString &nodeKey, const QString &nodeText)
{
    static const QString letters = QStringLiteral("abcd");
    DescriptionTarget target;
    // The comparison is case-sensitive, so "B17" is treated like a key of a foreign letter and
    // gives the invalid target without an error.
    const int letter = nodeKey.isEmpty() ? -1 : int(letters.indexOf(nodeKey.at(0)));
    if (letter < 0)
        return target;
    // Letter a is level 2, so key "b17" has letter 1 and leads to level 3: table tblLevel_3,
    // column Level_3_ID, row 17. The names put into the SQL text are built from this number alone.
    const int level = letter + 2;
    const QString table = QStringLiteral("tblLevel_%1").arg(level);
    const QString idColumn = QStringLiteral("Level_%1_ID").arg(level);
    bool ok = false;
    const qint32 rowId = nodeKey.mid(1).toInt(&ok);
    // A known letter with no usable number behind it, such as "b" or "bx", is an error rather than
    // a node without a description.
    if (!ok)
        throw db::DbError(db::DbError::Kind::Usage,
                          QStringLiteral("Der Knotenschlüssel '%1' ist ungültig.").arg(nodeKey));
    // The node text is a bound value: apostrophes and quotes in it are just text.
    auto st = state().gconDB.prepare(
        QStringLiteral("SELECT Feld_3, %1 FROM %2 WHERE Feld_1 = ? AND %1 = ?").arg(idColumn, table));
    // The order follows the placeholders: Feld_1 is compared with the node text, the id column
    // with the row id. Both must match, so a node whose text no longer fits its row is not found.
    st.bindAll(nodeText, rowId);
    if (!st.next())
        throw db::DbError(db::DbError::Kind::Sql,
                          QStringLiteral("Kein Datensatz für den Knoten '%1' (%2).").arg(nodeText, nodeKey));
    const QVariant form = st.value(0);
    if (form.isNull())
        return target; // a node without a page has no description to edit
    // The fields are filled only after every check has passed, so a caller sees either a complete
    // target or one with valid still false.
    target.table = table;
    target.idColumn = idColumn;
    target.rowId = st.value(1).toInt();
    target.form = form.toString();
    target.valid = true;
    return target;
}

// ---------------------------------------------------------------- dialogs

RichTextDialogs &richTextDialogs()
{
    static RichTextDialogs dialogs;
    static bool initialised = false;
    // The flag is set before the reset because resetRichTextDialogs() calls back into this
    // function. The nested call must find it set and simply return the object; otherwise the two
    // would call each other without end.
    if (!initialised) {
        initialised = true;
        resetRichTextDialogs();
    }
    return dialogs;
}

// Overwrites all four entries, so any replacement installed earlier is gone afterwards.
void resetRichTextDialogs()
{
    RichTextDialogs &d = richTextDialogs();
    d.openFile = [](QWidget *parent, const QString &title, const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, title, folder, filter);
    };
    d.saveFile = [](QWidget *parent, const QString &title, const QString &preset, const QString &filter) {
        // The editor asks about an existing file itself.
        return QFileDialog::getSaveFileName(parent, title, preset, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    d.chooseColour = [](QWidget *parent, const QColor &preset) -> std::optional<QColor> {
        // An invalid preset means the selection has no single colour; the dialog then starts at
        // black. Cancelling yields an invalid colour, which is passed on as no value.
        const QColor c = QColorDialog::getColor(preset.isValid() ? preset : QColor(Qt::black), parent);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    d.chooseFont = [](QWidget *parent, const QFont &preset) -> std::optional<QFont> {
        bool ok = false;
        // Cancelling still returns a font, so only the ok flag tells a choice from a cancel.
        const QFont f = QFontDialog::getFont(&ok, preset, parent);
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };
}

// ---------------------------------------------------------------- window

frmRTFEditor::frmRTFEditor(QWidget *parent) : QDialog(parent, fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmRTFEditor"));
    setModal(true);
    setWindowTitle(QStringLiteral("RTF-Editor (RichText, formatierter Text)"));
    setFixedSize(px(6000), px(6570));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setGeometry(0, 0, px(6000), px(420));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The exclusive group keeps one alignment pressed at a time: checking one of 5, 6 and 7
    // releases the other two.
    auto *alignment = new QActionGroup(this);
    alignment->setExclusive(true);
    // Slot 0 of m_buttons stays null so that the index can be used directly as the position;
    // separators take up slots as well.
    for (int index = 1; index <= 19; ++index) {
        if (std::find(std::begin(Separators), std::end(Separators), index) != std::end(Separators)) {
            m_buttons[std::size_t(index)] = Toolbar1->addSeparator();
            continue;
        }
        const auto button = std::find_if(std::begin(Buttons), std::end(Buttons),
                                         [index](const ButtonSpec &b) { return b.index == index; });
        QAction *action = Toolbar1->addAction(QString::fromUtf8(button->text));
        action->setObjectName(QStringLiteral("Toolbar1_%1").arg(index));
        action->setToolTip(QString::fromUtf8(button->tip));
        action->setCheckable(button->checkable);
        if (index >= 5 && index <= 7)
            alignment->addAction(action);
        // triggered fires for a user's click but not for setChecked(). RichTextBox1_SelChange can
        // therefore update the buttons without formatting the text; with toggled it would feed its
        // own changes back into the document.
        connect(action, &QAction::triggered, this, [this, index] { Toolbar1_ButtonClick(index); });
        m_buttons[std::size_t(index)] = action;
    }
    m_buttons[5]->setChecked(true);
    if (QStyle *st = style()) {
        m_buttons[2]->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
        m_buttons[3]->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    }

    RichTextBox1 = new QTextEdit(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setGeometry(px(120), px(600), px(4215), px(5775));
    RichTextBox1->setAcceptRichText(true);
    // Both signals are needed: the caret can move with no selection, and a selection can change
    // while the caret position stays. The handler uses the buttons, so the toolbar has to be
    // complete before these connections.
    connect(RichTextBox1, &QTextEdit::cursorPositionChanged, this, [this] { RichTextBox1_SelChange(); });
    connect(RichTextBox1, &QTextEdit::selectionChanged, this, [this] { RichTextBox1_SelChange(); });

    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    cmdAbbrechen->setGeometry(px(4560), px(620), px(1215), px(375));
    // Push buttons in a dialog are automatic defaults unless told otherwise; switching this off
    // keeps Enter from pressing the button and discarding the text.
    cmdAbbrechen->setAutoDefault(false);
    // Esc rejects the dialog as well: the editor's text is discarded either way.
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    // Has to come last, as it fills the text box and sets the toolbar buttons.
    Form_Load();
}

void frmRTFEditor::Form_Load()
{
    // Starts from an invalid target, so the early returns below leave the window open with storing
    // refused.
    m_target = DescriptionTarget{};
    try {
        PageHost *host = pageHost();
        QTreeWidget *tree = host ? host->treeView() : nullptr;
        QTreeWidgetItem *node = tree ? tree->currentItem() : nullptr;
        if (!node) {
            uiHost().messageBox(QStringLiteral("Im Bereichsbaum ist kein Knoten gewählt."));
            return;
        }
        // The key is kept in the item's user data of column 0, the visible text of the same column
        // serves as the second search condition.
        m_target = FindNodeRow(node->data(0, Qt::UserRole).toString(), node->text(0));
    } catch (const db::DbError &e) {
        m_target = DescriptionTarget{};
        // The engine's number leads the text when there is one; our own look-up failures have none.
        uiHost().messageBox((e.engineCode() != 0 ? QString::number(e.engineCode()) : QString()) +
                            e.message());
        return;
    }
    // The node has no page or its key has no matching table. That is not an error, so the editor
    // opens empty without a message.
    if (!m_target.valid)
        return;
    // The page is found by its exact window name.
    for (AreaPage *page : openPages()) {
        // The text is copied through HTML into the editor's own document, so the page keeps its
        // old description until the edit is stored.
        if (page->objectName() == m_target.form)
            RichTextBox1->setHtml(page->rtfBeschreibung->toHtml());
    }
    // Setting the text need not move the caret, so the buttons are brought into line explicitly.
    RichTextBox1_SelChange();
}

// For checkable buttons the action has already switched when this runs, so isChecked() gives the
// state the user wants, not the one before the click.
void frmRTFEditor::Toolbar1_ButtonClick(int index)
{
    QTextCursor cursor = RichTextBox1->textCursor();
    QTextCharFormat format;
    switch (index) {
    case 2:
        loadFile();
        break;
    case 3:
        saveFile();
        break;
    case 5:
    case 6:
    case 7:
        RichTextBox1->setAlignment(index == 5   ? Qt::AlignLeft
                                   : index == 6 ? Qt::AlignHCenter
                                                : Qt::AlignRight);
        break;
    case 9:
        toggleBullets();
        break;
    case 11:
        // Each of these cases sets a single property and merges it, so the other formats in the
        // selection survive. For a half-bold selection the button was released, the click checks
        // it, and all of the text becomes bold.
        format.setFontWeight(button(11)->isChecked() ? QFont::Bold : QFont::Normal);
        RichTextBox1->mergeCurrentCharFormat(format);
        break;
    case 12:
        format.setFontItalic(button(12)->isChecked());
        RichTextBox1->mergeCurrentCharFormat(format);
        break;
    case 13:
        format.setFontUnderline(button(13)->isChecked());
        RichTextBox1->mergeCurrentCharFormat(format);
        break;
    case 14:
        format.setFontStrikeOut(button(14)->isChecked());
        RichTextBox1->mergeCurrentCharFormat(format);
        break;
    case 16:
        chooseColour();
        break;
    case 17:
        chooseFont();
        break;
    case 19:
        storeInDatabase();
        break;
    // Separator indexes and any other number do nothing.
    default:
        break;
    }
}

void frmRTFEditor::loadFile()
{
    const QString name = richTextDialogs().openFile(
        this, QStringLiteral("RichText-Datei öffnen"), programFolder(),
        fileDialogFilter(QStringLiteral("RichText-Datei (*.rtf)|*.rtf|HTML-Datei (*.htm *.html)|*.htm;*.html|"
                                        "Textdatei (*.txt)|*.txt")));
    if (name.isEmpty())
        return;
    // Lower case is used for the suffix test only: "TEXT.RTF" counts as known, while the file is
    // opened under its name as chosen.
    const QString lower = name.toLower();
    const bool known = lower.endsWith(QLatin1String(".rtf")) || lower.endsWith(QLatin1String(".htm")) ||
                       lower.endsWith(QLatin1String(".html"));
    // Plain text files are offered in the filter but also get this question, since only the rich
    // text and HTML suffixes count as known.
    if (!known && uiHost().messageBox(QStringLiteral("Die Datei '") + name +
                                          QStringLiteral("'\r\nist eventuell keine RichText-Datei !"
                                                         "\r\n\r\nWollen Sie diese Datei trotzdem öffnen ?"),
                                      MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Datei öffnen"),
                                      MsgAnswer::Yes) != MsgAnswer::Yes)
        return;
    uiHost().setBusyCursor(true);
    // Read into a separate document first: a file that cannot be read leaves the text as it is.
    QTextDocument loaded;
    // The HTML taken from this document carries its default font, so using the editor's keeps text
    // without a font of its own looking as it does in the box.
    loaded.setDefaultFont(RichTextBox1->document()->defaultFont());
    const QString error = readRichTextFile(name, loaded);
    // Restored before the error check so that the message box does not appear under the busy
    // cursor.
    uiHost().setBusyCursor(false);
    if (!error.isEmpty()) {
        uiHost().messageBox(error);
        return;
    }
    // Replaces the whole text and with it the undo history. The target stays as it was, so the
    // loaded text reaches the database only through the store button.
    RichTextBox1->setHtml(loaded.toHtml());
}

void frmRTFEditor::saveFile()
{
    const QString name = richTextDialogs().saveFile(
        this, QStringLiteral("RichText-Datei speichern unter"),
        QDir(programFolder()).filePath(QStringLiteral("Unbenannt.rtf")),
        fileDialogFilter(
            QStringLiteral("RichText-Datei (*.rtf)|*.rtf|HTML-Datei (*.htm *.html)|*.htm;*.html")));
    if (name.isEmpty())
        return;
    // The question comes before anything is written; answering No ends the save without going back
    // to the file dialog.
    if (QFileInfo::exists(name) &&
        uiHost().messageBox(
            QStringLiteral("Die Datei '") + name +
                QStringLiteral("' existiert bereits !\r\n\r\nWollen Sie diese Datei überschreiben ?"),
            // One Enter never overwrites a file: No is the default.
            MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Datei speichern"),
            MsgAnswer::No) != MsgAnswer::Yes)
        return;
    // The new file replaces the old one only once it is completely written.
    const QString error = writeRichTextFile(name, *RichTextBox1->document());
    if (!error.isEmpty())
        uiHost().messageBox(error);
}

// Switches bullets for whole paragraphs, even when only part of one is selected. Bullets come off
// only if all touched paragraphs have them: with two of three bulleted, the click puts all three
// into one list.
void frmRTFEditor::toggleBullets()
{
    QTextCursor cursor = RichTextBox1->textCursor();
    const QList<QTextBlock> blocks = selectionBlocks(cursor);
    const bool allBullets = std::all_of(blocks.begin(), blocks.end(),
                                        [](const QTextBlock &b) { return b.textList() != nullptr; });
    // Groups the removals, indents and list creation below, so that a single undo reverts the
    // click.
    cursor.beginEditBlock();
    if (!allBullets) {
        // Off or mixed: one list for the whole selection.
        QTextCursor whole(cursor);
        // Paragraphs leave their old lists first, so the new list does not share them with lists
        // that reach beyond the selection.
        for (const QTextBlock &b : blocks)
            if (QTextList *list = b.textList())
                list->remove(b);
        QTextListFormat listFormat;
        listFormat.setStyle(QTextListFormat::ListDisc);
        whole.createList(listFormat);
        // State and tip are set here because a change of paragraph format need not move the caret
        // and so may not reach RichTextBox1_SelChange.
        button(9)->setChecked(true);
        button(9)->setToolTip(BulletsOffTip);
    } else {
        for (const QTextBlock &b : blocks) {
            if (QTextList *list = b.textList())
                list->remove(b);
            QTextCursor c(b);
            // Must be read after the removal. A format taken earlier would still refer to the
            // list, and setting it would put the paragraph back in.
            QTextBlockFormat f = b.blockFormat();
            // Taking a paragraph out of a list leaves the list's indent on it; zero brings the
            // text back to the margin.
            f.setIndent(0);
            c.setBlockFormat(f);
        }
        button(9)->setChecked(false);
        button(9)->setToolTip(BulletsOnTip);
    }
    cursor.endEditBlock();
}

void frmRTFEditor::chooseColour()
{
    const QTextCursor cursor = RichTextBox1->textCursor();
    // Text without a colour of its own counts as black, so it agrees with text explicitly set to
    // black. A red word next to an uncoloured one is mixed and gives no preset.
    const auto preset = uniform(cursor, [](const QTextCharFormat &f) {
        return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor(Qt::black);
    });
    const auto chosen = richTextDialogs().chooseColour(this, preset.value_or(QColor()));
    if (!chosen)
        return;
    RichTextBox1->setTextColor(*chosen);
}

void frmRTFEditor::chooseFont()
{
    const QTextCursor cursor = RichTextBox1->textCursor();
    // The default font supplies whatever the selection cannot: if family or size is mixed, the
    // dialog shows the default value for it.
    QFont preset = RichTextBox1->document()->defaultFont();
    if (const auto family = uniform(cursor, [](const QTextCharFormat &f) { return f.font().family(); }))
        preset.setFamily(*family);
    // A font sized in pixels reports a point size of -1, which must not be passed to
    // setPointSizeF().
    if (const auto size = uniform(cursor, [](const QTextCharFormat &f) { return f.font().pointSizeF(); });
        size && *size > 0)
        preset.setPointSizeF(*size);
    preset.setBold(
        allFormats(cursor, [](const QTextCharFormat &f) { return f.fontWeight() >= QFont::Bold; }));
    preset.setItalic(allFormats(cursor, [](const QTextCharFormat &f) { return f.fontItalic(); }));
    preset.setStrikeOut(allFormats(cursor, [](const QTextCharFormat &f) { return f.fontStrikeOut(); }));
    preset.setUnderline(allFormats(cursor, [](const QTextCharFormat &f) { return f.fontUnderline(); }));
    const auto chosen = richTextDialogs().chooseFont(this, preset);
    if (!chosen)
        return;
    // Merges family, size and the four styles over the whole selection, including those that were
    // mixed and that the user did not touch in the dialog. Colour is not part of the format and
    // stays.
    QTextCharFormat format;
    format.setFontFamilies(QStringList{chosen->family()});
    // Without a point size the property is left unset, and the merge keeps the sizes already in
    // the text.
    if (chosen->pointSizeF() > 0)
        format.setFontPointSize(chosen->pointSizeF());
    format.setFontWeight(chosen->bold() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chosen->italic());
    format.setFontStrikeOut(chosen->strikeOut());
    format.setFontUnderline(chosen->underline());
    RichTextBox1->mergeCurrentCharFormat(format);
    // The merge does not move the caret, so the bold, italic, underline and strike-through buttons
    // are refreshed by hand.
    RichTextBox1_SelChange();
}

void frmRTFEditor::storeInDatabase()
{
    if (uiHost().messageBox(QStringLiteral("Der Text wird in der Datenbank gespeichert"),
                            MsgButtons::OkCancel, MsgIcon::Question, QStringLiteral("Text speichern"),
                            MsgAnswer::Ok) != MsgAnswer::Ok)
        return;
    // True after a load that found no node, no page or no row; the window stays open, so the text
    // can still be saved to a file.
    if (!m_target.valid) {
        uiHost().messageBox(QStringLiteral("Es ist kein Bereich gewählt; der Text wurde nicht gespeichert."));
        return;
    }
    // Taken once, so the database row and the open page receive the same text.
    const QString html = documentHtml(*RichTextBox1->document());
    try {
        db::Database &db = state().gconDB;
        // Table and column come from the fixed list of tree tables; the text is a bound value, so
        // apostrophes and quotes are stored as typed.
        db.run(QStringLiteral("UPDATE %1 SET Feld_4 = ? WHERE %2 = ?").arg(m_target.table, m_target.idColumn),
               html, m_target.rowId);
        // An UPDATE that matches no row succeeds without an error, so the count is what reveals a
        // row deleted since the editor opened. The exception is caught just below and leaves the
        // window open with the text intact.
        if (db.changes() != 1)
            throw db::DbError(
                db::DbError::Kind::Sql,
                QStringLiteral("Der Datensatz des Bereichs ist nicht mehr vorhanden; der Text wurde "
                               "nicht gespeichert."));
    } catch (const db::DbError &e) {
        uiHost().messageBox(e.message());
        return;
    }
    // Pages are updated only after the write succeeded, so a failed store does not leave a page
    // showing text the database lacks.
    for (AreaPage *page : openPages()) {
        if (page->objectName() == m_target.form)
            page->setDescription(html);
    }
    accept();
}

// Reads the text and sets the buttons; it does not change the document.
void frmRTFEditor::RichTextBox1_SelChange()
{
    const QTextCursor cursor = RichTextBox1->textCursor();
    const QList<QTextBlock> blocks = selectionBlocks(cursor);
    // Collects the distinct horizontal alignments; the mask removes vertical flags that would make
    // equal paragraphs look different.
    std::set<int> alignments;
    for (const QTextBlock &b : blocks)
        alignments.insert(
            int(b.blockFormat().alignment() & (Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight)));
    // With mixed alignments the button pressed last stays pressed, as no single one would be
    // right.
    if (alignments.size() == 1) {
        const int a = *alignments.begin();
        // Left is the fallback: a justified paragraph has none of the three flags, gives 0 and
        // shows button 5.
        QAction *pressed = a & Qt::AlignHCenter ? button(6) : a & Qt::AlignRight ? button(7) : button(5);
        pressed->setChecked(true);
    }
    const bool bullets =
        !blocks.isEmpty() && std::all_of(blocks.begin(), blocks.end(),
                                         [](const QTextBlock &b) { return b.textList() != nullptr; });
    button(9)->setChecked(bullets);
    button(9)->setToolTip(bullets ? BulletsOffTip : BulletsOnTip);
    // Weights above bold count as bold too, the same test chooseFont uses for its preset.
    button(11)->setChecked(
        allFormats(cursor, [](const QTextCharFormat &f) { return f.fontWeight() >= QFont::Bold; }));
    button(12)->setChecked(allFormats(cursor, [](const QTextCharFormat &f) { return f.fontItalic(); }));
    button(13)->setChecked(allFormats(cursor, [](const QTextCharFormat &f) { return f.fontUnderline(); }));
    button(14)->setChecked(allFormats(cursor, [](const QTextCharFormat &f) { return f.fontStrikeOut(); }));
}

void showRTFEditor(QWidget *owner)
{
    // The editor lives for this one call. The result of exec() is not needed, because storing has
    // already updated the row and the open pages before the dialog closes.
    frmRTFEditor editor(owner);
    editor.exec();
}

} // namespace sv
