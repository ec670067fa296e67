/*
 * Lists the configurations of an older database file in a modal dialog and copies the marked ones
 * into the program's own database. The constructor builds and connects the widgets, then Form_Load
 * attaches the old file, fills the grid's model and compares the table columns. Every selection
 * change updates m_marked, an ordered list of configuration keys, and ImportFromOldDatabase hands
 * that list to CopyConfigurations. Questions about duplicates travel through the shared state: the
 * key is read from gstrDupKonfigID and the answer is left in gbytDupChoice.
 */
#include "store/frmImportDB.h"

#include "ui/FixedDialog.h"
#include "ui/Twips.h"

#include "core/Exchange.h"
#include "core/OldDatabaseImport.h"
#include "core/SharedState.h"
#include "core/UiHost.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <array>

namespace sv {

namespace {

// The grid's captions, the same in every language.
const std::array<const char *, ConfigColumnCount> Captions = {
    "Konfig_ID",  "Indicator_ID", "Bezeichnung",     "Fabrik Nr.",   "Geändert am", "Erstellt am",
    "Bearbeiter", "Vorgang",      "Bemerkungen",     "Platinen Nr.", "Firmware",    "Schreibgeschützt",
    "Freigabe",   "Original",     "Programmversion", "User",         "Computer"};

// Replaces only the horizontal captions; records, searching and sorting come unchanged from
// ConfigListModel.
class ImportListModel final : public ConfigListModel {
public:
    using ConfigListModel::ConfigListModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The range test keeps the index inside Captions. Row headers and roles other than the
        // display text fall through to the base class.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < ConfigColumnCount)
            return QString::fromUtf8(Captions[std::size_t(section)]);
        return ConfigListModel::headerData(section, orientation, role);
    }
};

} // namespace

namespace {

// The buttons of the design, widened to hold "Alle markieren" and kept to the window's right margin.
constexpr int kButtonWidth = 1500;
// 7680 + 1335 - 1500 = 7515, so the right edge stays at 9015, the same as the grid's (120 + 8895),
// whatever the button width is.
constexpr int kButtonLeft = 7680 + 1335 - kButtonWidth;

} // namespace

frmImportDB::frmImportDB(QWidget *parent) : QDialog(parent, fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmImportDB"));
    setModal(true);
    setWindowTitle(QStringLiteral("Datenimport aus einer vorherigen Surtavel.mdb"));
    setFixedSize(px(9180), px(7770));

    m_model = new ImportListModel(this);
    grdKonfigurationen = new QTableView(this);
    grdKonfigurationen->setObjectName(QStringLiteral("grdKonfigurationen"));
    grdKonfigurationen->setGeometry(px(120), px(120), px(8895), px(5895));
    // The view creates its selection model here, so the selectionChanged connection below has to
    // come after this call. Setting another model later would bring a new selection model without
    // that connection.
    grdKonfigurationen->setModel(m_model);
    grdKonfigurationen->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdKonfigurationen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdKonfigurationen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's own header sorting stays off because grdKonfigurationen_HeadClick sorts the model
    // itself with a single direction flag.
    grdKonfigurationen->setSortingEnabled(false);
    connect(grdKonfigurationen->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { grdKonfigurationen_HeadClick(column); });
    connect(grdKonfigurationen, &QTableView::doubleClicked, this, [this] { grdKonfigurationen_DblClick(); });
    connect(grdKonfigurationen->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(); });

    txtImportHelp = new QPlainTextEdit(this);
    txtImportHelp->setObjectName(QStringLiteral("txtImportHelp"));
    txtImportHelp->setGeometry(px(240), px(6240), px(7095), px(1335));
    txtImportHelp->setReadOnly(true);
    txtImportHelp->setFrameShape(QFrame::NoFrame);
    QPalette help = txtImportHelp->palette();
    help.setColor(QPalette::Base, help.color(QPalette::ToolTipBase));
    help.setColor(QPalette::Text, help.color(QPalette::ToolTipText));
    txtImportHelp->setPalette(help);

    cmdAll = new QPushButton(QStringLiteral("Alle markieren"), this);
    cmdAll->setObjectName(QStringLiteral("cmdAll"));
    cmdAll->setGeometry(px(kButtonLeft), px(6240), px(kButtonWidth), px(375));
    connect(cmdAll, &QPushButton::clicked, this, [this] { cmdAll_Click(); });
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(px(kButtonLeft), px(6720), px(kButtonWidth), px(375));
    connect(OKButton, &QPushButton::clicked, this, [this] { ImportFromOldDatabase(); });
    CancelButton = new QPushButton(QStringLiteral("Beenden"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(px(kButtonLeft), px(7200), px(kButtonWidth), px(375));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Must stay last: it writes the help text, hides grid columns and switches the OK button, so
    // all widgets have to exist.
    Form_Load();
}

void frmImportDB::Form_Load()
{
    txtImportHelp->setPlainText(QStringLiteral(
        "Konfiguration durch  Klick auf den Datensatzmarkierer wählen (mit gedrückter 'Strg-Taste' können "
        "auch mehrere Konfigurationen markiert werden). Mit 'OK_Button' bestätigen. Die markierten "
        "Konfigurationen werden importiert."));
    // The path is kept in a member so that the listing, the column comparison and the later copy
    // all work on the same file.
    m_path = state().gstrOldDbPath;
    // The key columns are hidden in the view only; the model still holds them, and the marking
    // reads ColKonfigId from there.
    for (int c : {int(ColKonfigId), int(ColIndicatorId)})
        grdKonfigurationen->setColumnHidden(c, true);
    // Disabled before anything can fail, so the early return below leaves a dialog that can only
    // be closed.
    OKButton->setEnabled(false);

    try {
        // An empty path is raised as a DbError so that it takes the same way out as a file that
        // cannot be opened: one message and no import.
        if (m_path.isEmpty())
            throw db::DbError(db::DbError::Kind::Open,
                              QStringLiteral("Es ist keine Datenbank einer vorherigen Version vorhanden."));
        // The old file has to be attached before the search, which reads its tables under the
        // schema name that ExchangeFile supplies.
        m_old = std::make_unique<ExchangeFile>(state().gconDB, m_path);
        ConfigSearch all;
        all.model = 0; // every model; the special rows are never listed
        m_model->search(state().gconDB, all, ExchangeFile::schema());
    } catch (const db::DbError &e) {
        m_old.reset();
        uiHost().messageBox(e.message());
        return;
    }
    // Depends on rows being listed, not on rows being marked.
    OKButton->setEnabled(m_model->rowCount() > 0);

    // Problems in this step are only reported: the list stays and OK remains enabled. At most one
    // box appears, because a template error is shown only when the main comparison reported none.
    const ColumnSyncResult sync = CompareTableColumns(state().gconDB, m_path, transferTemplatePath());
    if (!sync.error.isEmpty())
        uiHost().messageBox(sync.error);
    else if (!sync.templateError.isEmpty())
        uiHost().messageBox(sync.templateError);
}

void frmImportDB::selectionChanged()
{
    // Remembered by key in the order marked, so a later sort does not change what goes first.
    QStringList now;
    for (const QModelIndex &index : grdKonfigurationen->selectionModel()->selectedRows())
        now << m_model->record(index.row())[ColKonfigId].toString();
    // Keys no longer selected are dropped first, then new ones are appended, so the rest keep
    // their order. With B, A remembered and A, C now selected, B goes and C is added, giving A, C.
    // A row unmarked and marked again therefore moves to the end.
    m_marked.erase(
        std::remove_if(m_marked.begin(), m_marked.end(), [&](const QString &k) { return !now.contains(k); }),
        m_marked.end());
    for (const QString &k : now)
        if (!m_marked.contains(k))
            m_marked << k;
}

void frmImportDB::grdKonfigurationen_HeadClick(int column)
{
    // One direction for all columns, flipped at every click; the first click sorts ascending.
    m_sortAsc = !m_sortAsc;
    m_model->sort(column, m_sortAsc ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void frmImportDB::grdKonfigurationen_DblClick()
{
    if (m_model->rowCount() == 0)
        return;
    const QModelIndex current = grdKonfigurationen->currentIndex();
    if (!current.isValid())
        return;
    // A row is selected only when nothing is, so a double click leaves an existing multiple
    // selection alone. Selecting it here also runs selectionChanged, which adds its key to
    // m_marked.
    if (!grdKonfigurationen->selectionModel()->hasSelection())
        grdKonfigurationen->selectRow(current.row());
    showConfigDetails(this, grdKonfigurationen);
}

void frmImportDB::cmdAll_Click()
{
    if (m_model->rowCount() == 0)
        return;
    // Marked from the first row to the last, in that order.
    grdKonfigurationen->clearSelection();
    m_marked.clear();
    grdKonfigurationen->selectAll();
    // selectAll has already run selectionChanged, which filled m_marked in the order the selection
    // model reported. The list is emptied again so that the loop alone decides the order.
    m_marked.clear();
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_marked << m_model->record(row)[ColKonfigId].toString();
    // NoUpdate moves the current cell to the first row without reducing the selection to it.
    // ColName is used because the key columns are hidden and cannot show a current cell.
    grdKonfigurationen->selectionModel()->setCurrentIndex(m_model->index(0, ColName),
                                                          QItemSelectionModel::NoUpdate);
}

int frmImportDB::ImportFromOldDatabase()
{
    SharedState &s = state();
    // Called back by the copy for a duplicate. It holds the shared state by reference, so
    // gstrDupKonfigID is read when the question is asked, not when the lambda is made. No is the
    // default button, so a quick Enter keeps the existing configuration.
    const auto ask = [&s] {
        const MsgAnswer answer =
            uiHost().messageBox(QStringLiteral("Eine Konfiguration vom: '") + s.gstrDupKonfigID +
                                    QStringLiteral("' ist bereits vorhanden.\r\nMöchten Sie die vorhandene "
                                                   "Konfiguration überschreiben?"),
                                MsgButtons::YesNoCancel, MsgIcon::None, QString(), MsgAnswer::No);
        // Any answer other than Yes or No counts as cancel.
        s.gbytDupChoice = answer == MsgAnswer::Yes  ? DupOverwrite
                          : answer == MsgAnswer::No ? DupKeep
                                                    : DupCancel;
    };
    // Replaces a choice left over from an earlier run before the copy starts.
    s.gbytDupChoice = DupKeep;
    const ExchangeResult result =
        CopyConfigurations(s.gconDB, m_path, ExchangeDirection::Import, m_marked, ask);
    // With an open error nothing else in the result is looked at, and the caller gets 0.
    if (!result.openError.isEmpty()) {
        uiHost().messageBox(result.openError);
        return 0;
    }
    // A configuration that failed was rolled back whole and is not counted.
    for (const ExchangeFailure &f : result.failures)
        uiHost().messageBox(QStringLiteral("'") + f.konfigId + QStringLiteral("': ") + f.message);
    // Cancel at a duplicate ends the run without the summary.
    if (!result.cancelled)
        uiHost().messageBox(QString::number(result.copied) +
                                QStringLiteral(" Konfiguration(en) wurde erfolgreich importiert."),
                            MsgButtons::Ok, MsgIcon::Information);
    // After a cancel this still counts the configurations copied before it, although no summary
    // was shown.
    return result.copied;
}

// The constructor has already loaded the list and shown any error, so the dialog opens even when
// loading failed. Leaving the function destroys it and with it the attached old file.
void showImportDB(QWidget *owner)
{
    frmImportDB dialog(owner);
    dialog.exec();
}

} // namespace sv
