// Gives a freshly built window the texts of the current language from the text numbers its
// controls carry in dynamic properties (numbers are group bases; the language is added at lookup,
// a missing entry falls back to German, an unknown number leaves the text as designed).
//
// Property scheme:
//   "textId"  (number) on the window             -> windowTitle
//             on a QLabel, QCheckBox              -> text
//             on a QMenu                          -> title
//             on a QAction (menu item, tool key)  -> text
//             on any other QAbstractButton        -> text   (leading number of the value, see below)
//             on a QGroupBox                      -> title  (leading number of the value)
//   "tipId"   (number) on a QAction or a widget   -> toolTip
//   "textIds" (list)   on a QTabWidget            -> tab texts, one number per tab
//             on an item view (tree, table)       -> horizontal header texts, one per column
//   "tipIds"  (list)   on a QTabWidget            -> tab tool tips, one number per tab
// A list is a QStringList, a QVariantList or a comma-separated text; an empty entry skips that tab
// or column.
//
// "textId" and "textIds" stay, so a second application (after a language switch) translates again.
// "tipId" and "tipIds" are consumed: an applied tool-tip number is removed, so a second
// application leaves those tool tips in the language of the first one.
//
// A number must be a whole number, except on buttons and group boxes other than check boxes, where
// the leading number of the text counts ("150 Lesen" gives 150). Anything else is skipped quietly.
#pragma once

class QWidget;

namespace sv {

void ApplyLanguage(QWidget *window, int language);

} // namespace sv
