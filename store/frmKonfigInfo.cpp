/*
 * Shows the features of one configuration as aligned text lines in a read-only box. Form_Load
 * picks the source by gblnInfoFromMenu: storedConfigurationFeatures queries the header table with
 * the key in the shared state, while gridFeatures copies the displayed texts of a grid's current
 * row. Both build their lines with featureLine, so the two outputs look alike. The flag must be
 * set before the viewer is constructed, because loading happens in the constructor.
 */
#include "store/frmKonfigInfo.h"

#include "ui/FixedDialog.h"
#include "ui/Twips.h"

#include "core/ConfigDatabase.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "store/ConfigList.h"
#include "ui/FixedPitchFont.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>

namespace sv {

namespace {

constexpr int CaptionCell = 20;
constexpr int RemarkLength = 17;

// The header columns the viewer shows, in its order, with their caption numbers.
struct Feature {
    // Index into configColumnNames(), through which the column is found by name in the query
    // result.
    int column;
    // Number passed to uiText for the caption in the wanted language.
    int textId;
};
// The order here is the order of the lines. A new entry is shown as plain text unless featureValue
// gets a case for its column.
constexpr Feature Features[] = {
    {ColName, 3600},
    {ColFabrikNr, 3360},
    {ColDatum2, 3690},
    {ColDatum1, 3700},
    {ColBearbeiter, 3710},
    {ColVorgang, 3720},
    {ColBemerkungen, 1610},
    {ColPlatinenId, 3370},
    {ColFirmware, 3610},
    {ColSchreibschutz, 3620},
    {ColFreigabe, 3630},
    {ColOriginal, 3640},
    {ColProgrammVersion, 3650},
    {ColUserId, 3660},
    {ColPcId, 3670},
};

// Each column shown in its own form: the flags as the store grids mark them, the dates in our fixed
// date text. The flags are formatted from the value itself, so a remark that happens to contain the
// word for true or false is never touched.
QString featureValue(int column, const QVariant &value)
{
    // Null becomes an empty text before any formatter is called, so the feature keeps its line
    // with nothing after the colon.
    if (value.isNull())
        return QString();
    switch (column) {
    case ColDatum1:
    case ColDatum2:
        return configDateText(value);
    case ColSchreibschutz:
    case ColFreigabe:
    case ColOriginal:
        return configFlagText(value);
    case ColBemerkungen:
        return ShortenText(value.toString());
    default:
        return value.toString();
    }
}

} // namespace

// A text of exactly 17 characters stays whole. One of 18 becomes 17 plus " ...", 21 characters in
// all, so the result can be longer than the input.
QString ShortenText(const QString &text)
{
    if (text.size() <= RemarkLength)
        return text;
    return text.left(RemarkLength) + QStringLiteral(" ...");
}

// The caption is cut first because leftJustified only pads by default. "Firmware" gets 12 spaces
// and a caption of 25 characters loses 5, so the colon follows the 20th character either way.
QString featureLine(const QString &caption, const QString &value)
{
    return caption.left(CaptionCell).leftJustified(CaptionCell, QLatin1Char(' ')) + QStringLiteral(": ") +
           value + QStringLiteral("\r\n");
}

QString storedConfigurationFeatures(db::Database &db, const QString &fabrikNr, const QString &konfigDatum,
                                    int model, int language)
{
    const QDateTime date = parseDateText(konfigDatum);
    // An unreadable date stops here, before any query runs. Language 0 gets the German message,
    // every other number the English one.
    if (!date.isValid())
        throw db::DbError(db::DbError::Kind::Usage, language == 0 ? QStringLiteral("Typen unverträglich")
                                                                  : QStringLiteral("Type mismatch"));
    auto st =
        db.prepare(QStringLiteral("SELECT * FROM tblKonfigurationen WHERE Fabrik_Nr = ? AND Datum_2 = ? "
                                  "AND Indicator_ID = ?"));
    // The parsed date is bound in the form SqlDateFormat gives it, not as the caller's text, so
    // the spelling of konfigDatum does not have to match the stored one.
    st.bindAll(fabrikNr, SqlDateFormat(date), model);
    // Columns by name: a database whose header table gained columns keeps working.
    QHash<QString, int> position;
    // Names are lowered here and again at the lookup, so a difference in case does not hide a
    // column.
    for (int c = 0; c < st.columnCount(); ++c)
        position.insert(st.columnName(c).toLower(), c);
    QString text;
    while (st.next()) {
        // Starts afresh for each row; otherwise the lines of several matching rows would pile up.
        text.clear();
        for (const Feature &f : Features) {
            // A column the table lacks gives -1 and then a null value, so its line still appears,
            // only empty.
            const int at = position.value(configColumnNames().at(f.column).toLower(), -1);
            const QVariant value = at < 0 ? QVariant() : st.value(at);
            text += featureLine(uiText(f.textId, language), featureValue(f.column, value));
        }
    }
    return text;
}

QString gridFeatures(const QTableView *grid)
{
    QString text;
    const QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return text;
    const int row = grid->currentIndex().row();
    // The first two columns are passed over even if the grid shows them. Columns dragged to zero
    // width count as hidden.
    for (int c = 2; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 0)
            continue;
        const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Without a current row the captions are still listed, each with an empty value.
        const QString value = row < 0 ? QString() : model->index(row, c).data(Qt::DisplayRole).toString();
        text += featureLine(caption, value);
    }
    return text;
}

frmKonfigInfo::frmKonfigInfo(QWidget *parent, QTableView *grid) : QDialog(parent, fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmKonfigInfo"));
    setModal(true);
    // The show functions create the viewer on the stack, so Qt must not delete it on closing.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(px(5160), px(4350));

    txtKonfiguration = new QPlainTextEdit(this);
    txtKonfiguration->setObjectName(QStringLiteral("txtKonfiguration"));
    txtKonfiguration->setGeometry(px(120), px(120), px(4935), px(4015));
    txtKonfiguration->setReadOnly(true);
    // Set after setReadOnly, which changes the same flags; this way text can be selected with the
    // keyboard too.
    txtKonfiguration->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtKonfiguration->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtKonfiguration->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed pitch puts the colons of all lines in one column.
    QFont font = fixedPitchFont();
    font.setPointSizeF(8.25);
    txtKonfiguration->setFont(font);

    Form_Load(grid);
}

void frmKonfigInfo::Form_Load(QTableView *grid)
{
    SharedState &s = state();
    setWindowTitle(uiText(3730));
    txtKonfiguration->clear();
    QString text;
    try {
        // The flag wins over the grid: while it is set, a grid passed in is ignored.
        if (s.gblnInfoFromMenu) {
            text = storedConfigurationFeatures(s.gconDB, s.gstrFabrikNr, s.gstrKonfigDatum, s.gintIndicatorID,
                                               s.gintLanguageNr);
        } else {
            if (!grid) {
                // The search starts at the parent's top-level window and uses the active window
                // only when there is no parent.
                QWidget *active = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
                grid =
                    active ? active->findChild<QTableView *>(QStringLiteral("grdKonfigurationen")) : nullptr;
            }
            if (!grid)
                throw db::DbError(db::DbError::Kind::Usage,
                                  QStringLiteral("The calling window has no list of configurations."));
            text = gridFeatures(grid);
        }
    } catch (const db::DbError &e) {
        // After the message the viewer still opens, with an empty box, since text was never
        // assigned.
        uiHost().messageBox(e.message());
    }
    // The box shows plain line breaks; the lines themselves end in CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The last line's break is removed so that the box does not end in an empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    txtKonfiguration->setPlainText(text);
}

void showKonfigInfo(QWidget *owner)
{
    SharedState &s = state();
    // Set before the viewer is constructed and cleared after it is destroyed, so that a viewer
    // created later without the menu reads a grid again.
    s.gblnInfoFromMenu = true;
    {
        frmKonfigInfo viewer(owner);
        viewer.exec();
    }
    s.gblnInfoFromMenu = false;
}

void showKonfigInfoForGrid(QWidget *window, QTableView *grid)
{
    // Cleared first, as a flag still set would make the viewer show the current configuration
    // instead of the grid's row.
    state().gblnInfoFromMenu = false;
    frmKonfigInfo viewer(window, grid);
    viewer.exec();
}

} // namespace sv
