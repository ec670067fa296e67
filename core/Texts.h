// The numbered UI text table (German, English, Polish) and its lookup. A text number names a group
// base; the entry shown is base + language.
#pragma once

#include <QString>

#include <optional>

namespace sv {

// The exact entry of a number (base + language), if the table has one.
std::optional<QString> textEntry(int number);
// The text of a group in the given language; a missing entry falls back to German, and an unknown
// group gives an empty text, so a caller's reset steps always run.
QString uiText(int base, int language);
// The same in the current language (gintLanguageNr).
QString uiText(int base);
// A message of ours that the text table has no number for, in the interface language: German for
// language 0, English otherwise (the Polish texts fall back to English).
QString textFor(const QString &german, const QString &english);
// Turns the markers "vbCrLf" and "vbTab" into CR LF and TAB.
QString ExpandText(const QString &text);

} // namespace sv
