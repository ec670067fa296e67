// Qt's own texts (the buttons of message boxes, the file dialogs, the context menus of text boxes)
// in the interface language: German uses the translations Qt ships (qtbase_de from Debian's
// qt6-translations-l10n); English is Qt's own language, and Polish reads English like the rest of
// the program's missing Polish texts.
#pragma once

namespace sv {

// Installs or removes the translation for the language; true when German texts are in use. Missing
// translation files leave Qt's English texts, without a message.
bool applyQtTranslations(int language);

} // namespace sv
