// Builders for the controls of a page: each sets the objectName the tables and tests use and the
// text number that ApplyLanguage turns into a caption (textId; tool tips tipId).
#pragma once

#include <initializer_list>
#include <utility>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace sv::layout {

QLabel *label(const char *name, int textId = 0);
QLineEdit *textBox(const char *name, bool enabled = true);
QComboBox *list(const char *name);
QCheckBox *checkBox(const char *name, int textId);
QRadioButton *option(const char *name, int textId);
QPushButton *button(const char *name, int textId);
// A frame with its title from a text number; textId 0 leaves the title blank.
QGroupBox *frame(const char *name, int textId = 0);

// A caption and its field in the next row of a grid; returns the row.
int addRow(QGridLayout *grid, QWidget *caption, QWidget *field);
// A widget across both columns of the next row.
int addWide(QGridLayout *grid, QWidget *widget);
// Rows of label + text box by name, the label texts counting up from firstTextId in steps of 10.
void addTextRows(QGridLayout *grid, std::initializer_list<std::pair<const char *, const char *>> rows,
                 int firstTextId);

} // namespace sv::layout
