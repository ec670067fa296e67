/*
 * Makes the controls of a page and sets them in a two-column grid. Each builder goes through
 * named(), which stores the object name and, for a number above 0, the textId property. The
 * controls come back without a parent, so the caller owns them until a layout or widget takes
 * them.
 */
#include "pages/common/PageLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace sv::layout {

namespace {

template <class W> W *named(W *w, const char *name, int textId)
{
    // Source texts are UTF-8: a control name may hold an umlaut ("lblVerknüpfung").
    w->setObjectName(QString::fromUtf8(name));
    if (textId > 0)
        w->setProperty("textId", textId);
    return w;
}

} // namespace

QLabel *label(const char *name, int textId)
{
    // The number itself is the first caption: text 150 shows "150" until a real text replaces it.
    return named(new QLabel(textId > 0 ? QString::number(textId) : QString()), name, textId);
}

QLineEdit *textBox(const char *name, bool enabled)
{
    auto *e = named(new QLineEdit, name, 0);
    e->setEnabled(enabled);
    return e;
}

QComboBox *list(const char *name)
{
    auto *c = named(new QComboBox, name, 0);
    c->setEditable(false);
    return c;
}

QCheckBox *checkBox(const char *name, int textId)
{
    return named(new QCheckBox(QString::number(textId)), name, textId);
}

QRadioButton *option(const char *name, int textId)
{
    return named(new QRadioButton(QString::number(textId)), name, textId);
}

QPushButton *button(const char *name, int textId)
{
    return named(new QPushButton(QString::number(textId)), name, textId);
}

QGroupBox *frame(const char *name, int textId)
{
    auto *g = named(new QGroupBox, name, textId);
    if (textId <= 0)
        g->setTitle(QStringLiteral("  "));
    return g;
}

int addRow(QGridLayout *grid, QWidget *caption, QWidget *field)
{
    // QGridLayout counts one row even when empty, so the first caption lands in row 1.
    const int row = grid->rowCount();
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
    return row;
}

int addWide(QGridLayout *grid, QWidget *widget)
{
    const int row = grid->rowCount();
    grid->addWidget(widget, row, 0, 1, 2);
    return row;
}

void addTextRows(QGridLayout *grid, std::initializer_list<std::pair<const char *, const char *>> rows,
                 int firstTextId)
{
    int textId = firstTextId;
    // Starting at 300, three rows get the texts 300, 310 and 320.
    for (const auto &[lbl, txt] : rows) {
        addRow(grid, label(lbl, textId), textBox(txt));
        textId += 10;
    }
}

} // namespace sv::layout
