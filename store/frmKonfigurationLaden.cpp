#include "store/frmKonfigurationLaden.h"

#include "ui/Twips.h"

#include "core/ConfigDatabase.h"
#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "store/ConfigSearchFrame.h"
#include "ui/ApplyLanguage.h"
#include "ui/FitTexts.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace sv {

namespace {

// The inner size the dialog is designed at, which is also its smallest.
constexpr int kDesignWidth = 9435;
constexpr int kDesignHeight = 6630;

const QString QuestionTitle = QStringLiteral("Bitte beachten Sie");

// The direction of the last header click. It belongs to the dialog, not to one opening of it: the
// first click after the next opening sorts the other way.
bool mblnSortAsc = false;

} // namespace

frmKonfigurationLaden::frmKonfigurationLaden(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmKonfigurationLaden"));
    setModal(true);
    setProperty("textId", 3590);
    setWindowTitle(uiText(3590, 0));
    setMinimumSize(px(kDesignWidth), px(kDesignHeight));
    resize(px(kDesignWidth), px(kDesignHeight));

    fraSuchen = new ConfigSearchFrame(QStringLiteral("Label1_%1"), QStringLiteral("Label2_%1"), this);
    fraSuchen->setGeometry(px(120), px(120), px(9135), px(1095));
    connect(fraSuchen, &ConfigSearchFrame::searchEdited, this, [this] { BuildSearchQuery(); });

    // The two halves of the search frame: field box and text box, left and right of "und"/"oder".
    const int left[2] = {120, 5400};
    const int textLeft[2] = {2040, 7320};
    const int boxTop[2] = {500, 480};
    for (int i = 0; i < 2; ++i) {
        fraSuchen->fieldLabel(i)->setGeometry(px(left[i]), px(240), px(1215), px(255));
        fraSuchen->fieldBox(i)->setGeometry(px(left[i]), px(boxTop[i]), px(1815), px(315));
        fraSuchen->textLabel(i)->setGeometry(px(textLeft[i]), px(240), px(1335), px(255));
        fraSuchen->textBox(i)->setGeometry(px(textLeft[i]), px(boxTop[i]), px(1575), px(315));
    }
    // "und" and "oder", captions on the left; placed once their texts are known (Form_Load).
    for (int i = 0; i < 2; ++i)
        fraSuchen->joinButton(i)->setLayoutDirection(Qt::RightToLeft);

    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));

    m_model = new ConfigListModel(this);
    grdKonfigurationen = new QTableView(this);
    grdKonfigurationen->setObjectName(QStringLiteral("grdKonfigurationen"));
    grdKonfigurationen->setModel(m_model);
    grdKonfigurationen->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdKonfigurationen->setSelectionMode(QAbstractItemView::SingleSelection);
    grdKonfigurationen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdKonfigurationen->horizontalHeader()->setSectionsClickable(true);
    grdKonfigurationen->horizontalHeader()->setSortIndicatorShown(false);
    grdKonfigurationen->verticalHeader()->setDefaultSectionSize(px(285));
    grdKonfigurationen->installEventFilter(this);
    connect(grdKonfigurationen->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { grdKonfigurationen_HeadClick(column); });
    connect(grdKonfigurationen, &QTableView::doubleClicked, this, [this] { grdKonfigurationen_DblClick(); });
    connect(grdKonfigurationen->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateOk(); });
    // A new list (a search) starts without a selection.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateOk(); });

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setEnabled(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

void frmKonfigurationLaden::Form_Load()
{
    auto &s = state();
    ApplyLanguage(this, s.gintLanguageNr);
    placeJoinButtons();
    fitTextControls(fraSuchen);
    s.gblnLoadChosen = false;

    QList<SearchField> fields;
    ConfigSearch all;
    all.model = s.gintIndicatorID;
    try {
        // The field list and the list from one state of the file. A store that cannot be read (another
        // program holds it locked) ends the opening with one box: a dialog without its column names,
        // search fields and configurations would only lead to more boxes.
        db::ReadLock oneState(s.gconDB);
        fields = readSearchFields(s.gconDB, s.gintIndicatorID, s.gintLanguageNr);
        m_model->search(s.gconDB, all);
    } catch (const db::DbError &e) {
        m_listRead = false;
        showError(e.engineCode(), e.message() + QStringLiteral("\r\n") + nothingLoadedText());
        return;
    }
    fraSuchen->setFields(fields);
    m_model->setHeaders(fields, s.gintLanguageNr);
    grdKonfigurationen->setColumnHidden(ColKonfigId, true);
    grdKonfigurationen->setColumnHidden(ColIndicatorId, true);
    // Dates with their time, names and numbers whole.
    grdKonfigurationen->resizeColumnsToContents();
    bindCaption();

    if (m_model->rowCount() == 0) {
        grdKonfigurationen->setEnabled(false);
        fraSuchen->setEnabled(false);
    }
    updateOk();
}

void frmKonfigurationLaden::BuildSearchQuery()
{
    auto &s = state();
    try {
        m_model->search(s.gconDB, fraSuchen->search(s.gintIndicatorID));
    } catch (const db::DbError &e) {
        // The list keeps its rows and stays usable.
        showError(e.engineCode(), e.message());
        return;
    }
    grdKonfigurationen->setEnabled(m_model->rowCount() > 0);
    grdKonfigurationen->horizontalHeader()->setSortIndicatorShown(false);
    grdKonfigurationen->resizeColumnsToContents();
    bindCaption();
    updateOk();
}

void frmKonfigurationLaden::grdKonfigurationen_HeadClick(int column)
{
    // One direction flag for every column: each header click turns it over.
    mblnSortAsc = !mblnSortAsc;
    const Qt::SortOrder order = mblnSortAsc ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_model->sort(column, order);
    grdKonfigurationen->horizontalHeader()->setSortIndicatorShown(true);
    grdKonfigurationen->horizontalHeader()->setSortIndicator(column, order);
}

void frmKonfigurationLaden::grdKonfigurationen_DblClick()
{
    if (m_model->rowCount() == 0)
        return;
    if (selectedRow() < 0) {
        const QModelIndex current = grdKonfigurationen->currentIndex();
        if (!current.isValid())
            return;
        grdKonfigurationen->selectRow(current.row());
    }
    showConfigDetails(this, grdKonfigurationen);
}

void frmKonfigurationLaden::grdKonfigurationen_Delete()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const ConfigRecord record = m_model->record(row);

    // A flag that is Null or no truth value counts as not protected; the question is asked in
    // every case.
    const QString flag = configFlagText(record[ColSchreibschutz]);
    const QString question =
        flag == QStringLiteral("  X")
            ? QStringLiteral(
                  "Die Konfiguration ist Schreibgeschützt.\r\n\r\nMöchten Sie die Konfiguration trotz dem "
                  "löschen?")
            : QStringLiteral("Möchten Sie die Konfiguration löschen?");
    // One Enter never deletes a configuration: No is the default.
    if (uiHost().messageBox(question, MsgButtons::YesNo, MsgIcon::Warning, QuestionTitle, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return;

    try {
        deleteConfiguration(state().gconDB, record);
    } catch (const db::DbError &e) {
        showError(e.engineCode(), e.message());
        return;
    }
    m_model->removeRecord(row);
    // The list would move the selection to a neighbour; a load must be chosen, not left over.
    grdKonfigurationen->selectionModel()->clearSelection();
    bindCaption();
    if (m_model->rowCount() == 0) {
        grdKonfigurationen->setEnabled(false);
        // Without any stored configuration of the model left, searching has nothing to find;
        // after a search the frame stays, so the other configurations can be found again.
        bool anyLeft = true;
        try {
            ConfigSearch all;
            all.model = state().gintIndicatorID;
            anyLeft = anyConfiguration(state().gconDB, all);
        } catch (const db::DbError &) {
        }
        fraSuchen->setEnabled(anyLeft);
    }
    updateOk();
}

void frmKonfigurationLaden::cmdOK_Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const ConfigRecord &record = m_model->record(row);
    const QDateTime date = parseDateText(GetText(record[ColDatum2]));
    if (!date.isValid()) {
        showError(13,
                  QStringLiteral("The stored date \"%1\" is not a date.").arg(GetText(record[ColDatum2])));
        return;
    }
    auto &s = state();
    bool ok = false;
    const qint64 firmware = DigitsOnly(record[ColFirmware]).toLongLong(&ok);
    s.glngKonfigFirmware = ok ? firmware : 0;
    s.gstrKonfigDatum = regionalDateText(date);
    s.gstrFabrikNr = GetText(record[ColFabrikNr]);
    s.gblnLoadChosen = true;
    accept();
}

void frmKonfigurationLaden::placeJoinButtons()
{
    // Between the first text box and the second half, each as wide as its caption; the second half
    // moves right when the two need more room than the design gave them.
    int left = fraSuchen->textBox(0)->geometry().right() + 1 + px(90);
    for (int i = 0; i < 2; ++i) {
        QRadioButton *join = fraSuchen->joinButton(i);
        join->setGeometry(left, px(500), join->sizeHint().width(), px(255));
        left = join->geometry().right() + 1 + px(60);
    }
    const int shift = left + px(60) - fraSuchen->fieldLabel(1)->x();
    if (shift > 0)
        for (QWidget *w :
             {static_cast<QWidget *>(fraSuchen->fieldLabel(1)),
              static_cast<QWidget *>(fraSuchen->fieldBox(1)), static_cast<QWidget *>(fraSuchen->textLabel(1)),
              static_cast<QWidget *>(fraSuchen->textBox(1))})
            w->move(w->x() + shift, w->y());
}

int frmKonfigurationLaden::selectedRow() const
{
    const QModelIndexList rows = grdKonfigurationen->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void frmKonfigurationLaden::updateOk()
{
    cmdOK->setEnabled(grdKonfigurationen->isEnabled() && selectedRow() >= 0);
}

void frmKonfigurationLaden::bindCaption()
{
    lblCaption->setText(uiText(3560) + QString::number(m_model->rowCount()));
}

void frmKonfigurationLaden::showError(int number, const QString &description)
{
    showErrorBox(number, description);
}

void frmKonfigurationLaden::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The list and the search frame grow with the dialog; the buttons keep to its lower right.
    const int w = width(), h = height();
    const int gridTop = px(1440);
    const int captionHeight = lblCaption->sizeHint().height();
    fraSuchen->resize(w - px(kDesignWidth - 9135), fraSuchen->height());
    lblCaption->setGeometry(px(120), gridTop, w - px(kDesignWidth - 9135), captionHeight);
    grdKonfigurationen->setGeometry(px(120), gridTop + captionHeight, w - px(kDesignWidth - 9135),
                                    h - gridTop - captionHeight - px(kDesignHeight - 5895));
    cmdOK->setGeometry(w - px(kDesignWidth - 6480), h - px(kDesignHeight - 6120), px(1335), px(375));
    cmdCancel->setGeometry(w - px(kDesignWidth - 8040), h - px(kDesignHeight - 6120), px(1215), px(375));
}

bool frmKonfigurationLaden::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdKonfigurationen && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        grdKonfigurationen_Delete();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void showLoadDialog(QWidget *parent)
{
    frmKonfigurationLaden dialog(parent);
    if (dialog.listRead())
        dialog.exec();
}

} // namespace sv
