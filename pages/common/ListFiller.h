// Fills a page's lists: from tblKonstanten (by form, control, model and language, in their sort
// order) or from a fixed list of texts and item data.
#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QComboBox;

namespace sv {

// The rows of tblKonstanten for the current model and language. An entry without text or item data
// is passed over: it could never be chosen or sent. Returns the number of entries added; a database
// failure is shown and adds nothing.
int fillListFromTable(QComboBox *box, const QString &form, const QString &control = QString());
// Texts with their item data, in the order given.
void fillFixedList(QComboBox *box, std::initializer_list<std::pair<const char *, qint64>> entries);

} // namespace sv
