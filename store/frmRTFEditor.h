// The editor of the area descriptions: takes the description of the area whose node is selected in
// the main window's tree from its loaded page, lets the user format it (alignment, bullets, bold,
// italic, underline, strike-through, colour, font), load it from and save it to a rich text or HTML
// file, and stores it as HTML in the node's tree-table row (Feld_4); the page shows it at once.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QPushButton;
class QTextCursor;
class QTextEdit;
class QToolBar;

namespace sv {

// The row an edit goes to; `valid` is false until a look-up found it.
struct DescriptionTarget {
    QString table;    // tblLevel_2 .. tblLevel_5
    QString idColumn; // Level_2_ID .. Level_5_ID
    qint32 rowId = 0;
    QString form; // Feld_3: the page the node opens
    bool valid = false;
};

// The node's tree-table row by its key (level letter a..d and row id) and its text. Throws
// db::DbError when the row cannot be read; a key of another letter or a row without a page gives an
// invalid target.
DescriptionTarget FindNodeRow(const QString &nodeKey, const QString &nodeText);

// The common dialogs the editor opens; tests replace them. An empty name or no value is a cancel.
struct RichTextDialogs {
    std::function<QString(QWidget *parent, const QString &title, const QString &folder,
                          const QString &filter)>
        openFile;
    std::function<QString(QWidget *parent, const QString &title, const QString &preset,
                          const QString &filter)>
        saveFile;
    std::function<std::optional<QColor>(QWidget *parent, const QColor &preset)> chooseColour;
    std::function<std::optional<QFont>(QWidget *parent, const QFont &preset)> chooseFont;
};
RichTextDialogs &richTextDialogs();
// Back to the real file, colour and font dialogs.
void resetRichTextDialogs();

class frmRTFEditor : public QDialog {
    Q_OBJECT
public:
    explicit frmRTFEditor(QWidget *parent = nullptr);

    // Toolbar buttons by their index 1..19 (separators included).
    QAction *button(int index) const { return m_buttons.at(std::size_t(index)); }
    const DescriptionTarget &target() const { return m_target; }
    // What a click on the button with this index does.
    void Toolbar1_ButtonClick(int index);

    QToolBar *Toolbar1 = nullptr;
    QTextEdit *RichTextBox1 = nullptr;
    QPushButton *cmdAbbrechen = nullptr;

private:
    void Form_Load();
    void loadFile();
    void saveFile();
    void toggleBullets();
    void chooseColour();
    void chooseFont();
    void storeInDatabase();
    void RichTextBox1_SelChange();

    std::array<QAction *, 20> m_buttons{};
    DescriptionTarget m_target;
};

// The Extras menu's "RTF-Editor": shows the editor modally.
void showRTFEditor(QWidget *owner);

} // namespace sv
