// The configuration-features viewer: the header data of one stored configuration as plain text, one
// "caption: value" line per feature in a fixed-pitch box. Opened from the file menu it reads the
// current configuration's header row; opened from a store dialog it copies what the dialog's grid
// shows in its current row. It changes nothing anywhere.
#pragma once

#include "core/db/Database.h"

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QTableView;

namespace sv {

// A remark longer than 17 characters shows its first 17 and " ...".
QString ShortenText(const QString &text);
// The caption in a cell of exactly 20 characters (padded or cut), ": ", the value and CR LF.
QString featureLine(const QString &caption, const QString &value);

// The fifteen feature lines of the header row with this key, in the given language (empty when no
// row matches; the last row wins should several match). Throws db::DbError.
QString storedConfigurationFeatures(db::Database &db, const QString &fabrikNr, const QString &konfigDatum,
                                    int model, int language);
// One line per shown grid column from the third on, with the header and the current row's text.
QString gridFeatures(const QTableView *grid);

class frmKonfigInfo : public QDialog {
    Q_OBJECT
public:
    // With gblnInfoFromMenu set the current configuration is shown; otherwise the current row of
    // `grid`, or of the grid named grdKonfigurationen in the active window when none is given.
    explicit frmKonfigInfo(QWidget *parent = nullptr, QTableView *grid = nullptr);

    QPlainTextEdit *txtKonfiguration = nullptr;

private:
    void Form_Load(QTableView *grid);
};

// File menu: gblnInfoFromMenu is set while the viewer is open.
void showKonfigInfo(QWidget *owner);
// Store dialogs (a double click in their grid): the grid's current row.
void showKonfigInfoForGrid(QWidget *window, QTableView *grid);

} // namespace sv
