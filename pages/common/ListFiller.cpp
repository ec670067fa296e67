/*
 * Fills combo boxes with texts and 64-bit item data, either replacing the content from a database
 * query or appending a fixed list.
 */
#include "pages/common/ListFiller.h"

#include "core/SharedState.h"
#include "core/UiHost.h"

#include <QComboBox>

namespace sv {

int fillListFromTable(QComboBox *box, const QString &form, const QString &control)
{
    // Emptied before the query, so a failing prepare leaves no entries from an earlier model or
    // language.
    box->clear();
    int added = 0;
    try {
        auto st = state().gconDB.prepare(QStringLiteral(
            "SELECT WertName, WertID FROM tblKonstanten WHERE FormName = ? AND ControlName = ? "
            "AND IndiactorID = ? AND LanguageNr = ? ORDER BY Sort ASC"));
        // Values follow the order of the placeholders; without a control name, the box's
        // objectName must equal ControlName.
        st.bindAll(form, control.isEmpty() ? box->objectName() : control, state().gintIndicatorID,
                   state().gintLanguageNr);
        while (st.next()) {
            const QVariant name = st.value(0);
            const QVariant id = st.value(1);
            if (name.isNull() || id.isNull())
                continue;
            box->addItem(name.toString(), id.toLongLong());
            ++added;
        }
    } catch (const db::DbError &e) {
        uiHost().messageBox(e.message(), MsgButtons::Ok, MsgIcon::Critical);
    }
    return added;
}

void fillFixedList(QComboBox *box, std::initializer_list<std::pair<const char *, qint64>> entries)
{
    // Nothing is cleared here, so a second call appends its entries again.
    for (const auto &[text, data] : entries)
        box->addItem(QString::fromUtf8(text), data);
}

} // namespace sv
