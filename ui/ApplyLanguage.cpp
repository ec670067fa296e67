/*
 * Walks a window's child widgets and actions and replaces their texts with those of the given
 * language, as directed by numbers in dynamic properties. ApplyLanguage sets the window title,
 * hands each child to applyWidget, and gathers actions on the way to treat them at the end. Each
 * number passes through a parser, wholeNumber or leadingNumber, and then lookup, whose empty
 * result means that the existing text stays.
 */
#include "ui/ApplyLanguage.h"

#include "core/Texts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>
#include <optional>

namespace sv {

namespace {

const char *const kTextId = "textId";
const char *const kTipId = "tipId";
const char *const kTextIds = "textIds";
const char *const kTipIds = "tipIds";

// The whole value must be a number.
std::optional<int> wholeNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    // Surrounding blanks are allowed, but "150 Lesen" fails as a whole and gives no number.
    const int n = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The number the text begins with (after blanks), as a whole number; 0 when there is none.
int leadingNumber(const QVariant &value)
{
    const QString text = value.toString();
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const int start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i).isDigit())
            ++i;
    }
    bool ok = false;
    // A fraction is rounded to the nearest whole number, so "12.5" gives 13. A lone sign or an
    // empty match fails to convert and gives 0, which lookup turns down.
    const double d = text.mid(start, i - start).toDouble(&ok);
    return ok ? int(std::lround(d)) : 0;
}

// The single gate for all texts: no number, zero, a negative number or one without an entry gives
// nullopt, and the caller then leaves the control alone.
std::optional<QString> lookup(std::optional<int> base, int language)
{
    if (!base || *base <= 0 || !textEntry(*base))
        return std::nullopt;
    return uiText(*base, language);
}

QStringList idList(const QVariant &value)
{
    // A plain text has to be split here, because QVariant would turn it into a list with one
    // element. Empty parts are kept, so in "12,,14" the 14 still belongs to the third tab or
    // column.
    if (value.typeId() == QMetaType::QString)
        return value.toString().split(QLatin1Char(','));
    return value.toStringList();
}

// A tab widget or a bare tab bar: the captions and tool tips of their tabs by position.
template <class Tabs> void applyTabs(Tabs *tabs, int language)
{
    const QStringList textIds = idList(tabs->property(kTextIds));
    // Stops at the shorter of the two, so surplus numbers or tabs are ignored.
    for (int i = 0; i < tabs->count() && i < textIds.size(); ++i) {
        if (auto text = lookup(wholeNumber(textIds.at(i)), language))
            tabs->setTabText(i, *text);
    }
    QStringList tipIds = idList(tabs->property(kTipIds));
    if (tipIds.isEmpty())
        return;
    for (int i = 0; i < tabs->count() && i < tipIds.size(); ++i) {
        if (auto text = lookup(wholeNumber(tipIds.at(i)), language)) {
            tabs->setTabToolTip(i, *text);
            // Only an applied number is emptied, and its place in the list stays, so the remaining
            // numbers keep pointing at their tabs.
            tipIds[i].clear();
        }
    }
    tabs->setProperty(kTipIds, tipIds);
}

void applyHeaders(QAbstractItemView *view, int language)
{
    QAbstractItemModel *model = view->model();
    // The header texts are stored in the model, so a view must have its model before the language
    // is applied.
    if (!model)
        return;
    const QStringList ids = idList(view->property(kTextIds));
    for (int column = 0; column < ids.size() && column < model->columnCount(); ++column) {
        if (auto text = lookup(wholeNumber(ids.at(column)), language))
            model->setHeaderData(column, Qt::Horizontal, *text, Qt::DisplayRole);
    }
}

void applyWidget(QWidget *widget, int language)
{
    const QVariant textId = widget->property(kTextId);
    if (textId.isValid()) {
        // The order of the casts matters: a QCheckBox is also a QAbstractButton, and would accept
        // a leading number if the button branch came first.
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (auto text = lookup(wholeNumber(textId), language))
                label->setText(*text);
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            if (auto text = lookup(wholeNumber(textId), language))
                check->setText(*text);
        } else if (auto *menu = qobject_cast<QMenu *>(widget)) {
            if (auto text = lookup(wholeNumber(textId), language))
                menu->setTitle(*text);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (auto text = lookup(leadingNumber(textId), language))
                button->setText(*text);
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            if (auto text = lookup(leadingNumber(textId), language))
                group->setTitle(*text);
        }
    }
    const QVariant tipId = widget->property(kTipId);
    if (tipId.isValid()) {
        if (auto text = lookup(leadingNumber(tipId), language)) {
            widget->setToolTip(*text);
            // Setting an invalid QVariant removes the dynamic property.
            widget->setProperty(kTipId, QVariant());
        }
    }
    // The tab bar inside a QTabWidget is itself found as a child widget; its tabs are handled
    // through the QTabWidget, so only a bar with another parent is treated on its own.
    if (auto *tabs = qobject_cast<QTabWidget *>(widget))
        applyTabs(tabs, language);
    else if (auto *bar = qobject_cast<QTabBar *>(widget);
             bar && !qobject_cast<QTabWidget *>(bar->parentWidget()))
        applyTabs(bar, language);
    else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
        applyHeaders(view, language);
}

void applyAction(QAction *action, int language)
{
    if (auto text = lookup(wholeNumber(action->property(kTextId)), language))
        action->setText(*text);
    if (auto text = lookup(wholeNumber(action->property(kTipId)), language)) {
        action->setToolTip(*text);
        action->setProperty(kTipId, QVariant());
    }
}

} // namespace

void ApplyLanguage(QWidget *window, int language)
{
    if (!window)
        return;
    if (auto title = lookup(wholeNumber(window->property(kTextId)), language))
        window->setWindowTitle(*title);

    // One action can hang on a menu, a toolbar and the window at once; the set makes sure it is
    // handled a single time.
    QSet<QAction *> actions;
    const auto collectActions = [&actions](QWidget *w) {
        for (QAction *a : w->actions())
            actions.insert(a);
    };
    // findChildren does not return the window itself, so the actions added to it are collected
    // separately.
    collectActions(window);
    for (QAction *a : window->findChildren<QAction *>())
        actions.insert(a);
    for (QWidget *child : window->findChildren<QWidget *>()) {
        applyWidget(child, language);
        // Catches actions that a child shows but that are owned by an object outside this window.
        collectActions(child);
    }
    for (QAction *action : std::as_const(actions))
        applyAction(action, language);
}

} // namespace sv
