#include "store/frmExportImport.h"

#include "ui/Twips.h"

#include "core/ConfigDatabase.h"
#include "core/Exchange.h"
#include "core/Helpers.h"
#include "core/SettingsKeys.h"
#include "core/SharedState.h"
#include "core/StartUp.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/ValueTrail.h"
#include "core/link/Transport.h"
#include "store/ConfigSearchFrame.h"
#include "store/frmKonExited.h"
#include "ui/ApplyLanguage.h"
#include "ui/FitTexts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextDocument>

#include <cmath>
#include <optional>

namespace sv {

namespace {

// The client area the dialog is designed at, which is also its smallest.
constexpr int kDesignWidth = 10605;
constexpr int kDesignHeight = 6585;

const QString HelpExport = QStringLiteral(
    "Konfiguration durch  Klick auf den Datensatzmarkierer wählen (mit gedrückter 'Strg-Taste' können auch "
    "mehrere Konfigurationen markiert werden). Mit 'OK_Button' bestätigen. Die markierten Konfigurationen "
    "werden exportiert.");
const QString HelpImport = QStringLiteral(
    "Konfiguration durch  Klick auf den Datensatzmarkierer wählen (mit gedrückter 'Strg-Taste' können auch "
    "mehrere Konfigurationen markiert werden). Mit 'OK_Button' bestätigen. Die markierten Konfigurationen "
    "werden importiert. ");

// The direction of one sort flag for all header clicks, kept for the whole program run.
bool &sortAscending()
{
    static bool ascending = false;
    return ascending;
}

bool isExportMode(int mode)
{
    return mode == ExImExportFile || mode == ExImExportReplica;
}

ExportFileChooser &fileChooser()
{
    static ExportFileChooser chooser;
    return chooser;
}

DuplicateAsker &duplicateAsker()
{
    static DuplicateAsker asker;
    return asker;
}

QString defaultChooseExportFile(QWidget *parent, const QString &startFolder)
{
    const QString filter = databaseFileFilter();
    // The question about an existing file is ours, asked after the choice.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Daten speichern unter"),
                                        QDir(startFolder).filePath(QStringLiteral("Transfer_Surtavel.mdb")),
                                        filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

} // namespace

frmExportImport::frmExportImport(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmExportImport"));
    setModal(true);
    setMinimumSize(px(kDesignWidth), px(kDesignHeight));
    resize(px(kDesignWidth), px(kDesignHeight));

    fraSuchen = new ConfigSearchFrame(QStringLiteral("lblFeld_%1"), QStringLiteral("lblText_%1"), this);
    fraSuchen->setGeometry(px(120), 0, px(10335), px(975));
    connect(fraSuchen, &ConfigSearchFrame::searchEdited, this, [this] { BuildSearchQuery(); });
    const int fieldLeft[2] = {120, 6360};
    const int textLeft[2] = {2160, 8400};
    for (int i = 0; i < 2; ++i) {
        fraSuchen->fieldLabel(i)->setGeometry(px(fieldLeft[i]), px(240), px(1935), px(255));
        fraSuchen->fieldBox(i)->setGeometry(px(fieldLeft[i]), px(480), px(1935), px(315));
        fraSuchen->textLabel(i)->setGeometry(px(textLeft[i]), px(240), px(1815), px(255));
        fraSuchen->textBox(i)->setGeometry(px(textLeft[i]), px(480), px(1815), px(315));
        fraSuchen->joinButton(i)->setGeometry(px(4440 + 720 * i), px(480), px(700), px(255));
    }

    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));

    m_model = new ConfigListModel(this);
    m_model->setMarkable(true);
    grdKonfigurationen = new QTableView(this);
    grdKonfigurationen->setObjectName(QStringLiteral("grdKonfigurationen"));
    grdKonfigurationen->setModel(m_model);
    grdKonfigurationen->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdKonfigurationen->setSelectionMode(QAbstractItemView::SingleSelection);
    grdKonfigurationen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdKonfigurationen->horizontalHeader()->setSectionsClickable(true);
    grdKonfigurationen->verticalHeader()->setDefaultSectionSize(px(285));
    // The marks are the dialog's to set (see the click), not the check box delegate's.
    m_model->setMarksShownOnly(true);
    grdKonfigurationen->viewport()->installEventFilter(this);
    connect(grdKonfigurationen, &QTableView::clicked, this,
            [this](const QModelIndex &index) { grdKonfigurationen_Click(index); });
    connect(grdKonfigurationen, &QTableView::doubleClicked, this, [this] { grdKonfigurationen_DblClick(); });
    connect(grdKonfigurationen->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { grdKonfigurationen_HeadClick(column); });
    // A mark set or cleared in the check box column shows in the caption line at once.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (roles.contains(Qt::CheckStateRole)) {
                    captionMarked();
                    updateButtons();
                }
            });

    txtExImHelp = new QPlainTextEdit(this);
    txtExImHelp->setObjectName(QStringLiteral("txtExImHelp"));
    txtExImHelp->setReadOnly(true);
    txtExImHelp->setFrameShape(QFrame::NoFrame);
    txtExImHelp->setBackgroundRole(QPalette::ToolTipBase);
    txtExImHelp->viewport()->setBackgroundRole(QPalette::ToolTipBase);
    txtExImHelp->setAutoFillBackground(true);

    chkKonLaden = new QCheckBox(this);
    chkKonLaden->setObjectName(QStringLiteral("chkKonLaden"));
    chkKonLaden->setProperty("textId", 3540);
    chkKonLaden->setChecked(true);

    cmdAllKon = new QPushButton(this);
    cmdAllKon->setObjectName(QStringLiteral("cmdAllKon"));
    cmdAllKon->setProperty("textId", 3550);
    connect(cmdAllKon, &QPushButton::clicked, this, [this] { cmdAllKon_Click(); });
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

frmExportImport::~frmExportImport() = default;

void frmExportImport::Form_Load()
{
    auto &s = state();
    uiHost().setBusyCursor(false);
    ApplyLanguage(this, s.gintLanguageNr);
    fitTextControls(fraSuchen);
    m_mode = s.gbytExImMode;
    switch (m_mode) {
    case ExImExportFile:
        setWindowTitle(uiText(3570));
        break;
    case ExImExportReplica:
        setWindowTitle(QStringLiteral("Konfiguration(en) ins Replikat exportieren"));
        break;
    case ExImImportReplica:
        setWindowTitle(QStringLiteral("Konfiguration(en) aus Replikat importieren"));
        break;
    default:
        setWindowTitle(uiText(3580));
        break;
    }
    chkKonLaden->setVisible(m_mode == ExImImportFile || m_mode == ExImImportReplica);
    txtExImHelp->setPlainText(isExportMode(m_mode) ? HelpExport : HelpImport);

    // The search fields of the load dialog, from the program's database, whatever the source.
    QList<SearchField> fields;
    try {
        fields = readSearchFields(s.gconDB, s.gintIndicatorID, s.gintLanguageNr);
    } catch (const db::DbError &e) {
        showError(e.engineCode(), e.message());
    }
    fraSuchen->setFields(fields);
    m_model->setHeaders(fields, s.gintLanguageNr);
    grdKonfigurationen->setColumnHidden(ColKonfigId, true);
    grdKonfigurationen->setColumnHidden(ColIndicatorId, true);

    m_listOpen = openSource();
    if (m_listOpen) {
        ConfigSearch all;
        all.model = m_mode == ExImImportPrevious ? 0 : s.gintIndicatorID;
        try {
            showList(all);
        } catch (const db::DbError &e) {
            m_listOpen = false;
            showError(e.engineCode(), e.message());
        }
    }
    if (!m_listOpen)
        captionCount();
    updateButtons();
}

bool frmExportImport::openSource()
{
    auto &s = state();
    if (m_mode == ExImExportReplica)
        s.gstrExImFile = s.gstrReplicaPath;
    else if (m_mode == ExImImportPrevious)
        s.gstrExImFile = s.gstrOldDbPath;
    if (m_mode == ExImExportFile)
        return true;

    // The program's own database is never the other side of an exchange.
    if (isLiveDatabase(s.gstrExImFile)) {
        uiHost().messageBox(uiText(3850), MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    try {
        m_file = std::make_unique<ExchangeFile>(s.gconDB, s.gstrExImFile);
        s.gconDB.checkIntegrity(ExchangeFile::schema());
    } catch (const db::DbError &e) {
        m_file.reset();
        showError(e.engineCode(), e.message());
        return false;
    }
    return true;
}

QString frmExportImport::listSchema() const
{
    return m_file && !isExportMode(m_mode) ? ExchangeFile::schema() : QStringLiteral("main");
}

void frmExportImport::showList(ConfigSearch search)
{
    // Mode 2 offers only what the replica lacks.
    if (m_mode == ExImExportReplica && m_file)
        search.absentFrom = ExchangeFile::schema();
    m_model->search(state().gconDB, search, listSchema());
    grdKonfigurationen->horizontalHeader()->setSortIndicatorShown(false);
    // Dates with their time, names and numbers whole.
    grdKonfigurationen->resizeColumnsToContents();
    captionCount();
}

void frmExportImport::BuildSearchQuery()
{
    if (!m_listOpen)
        return;
    const ConfigSearch search = fraSuchen->search(m_mode == ExImImportPrevious ? 0 : state().gintIndicatorID);
    try {
        showList(search);
    } catch (const db::DbError &e) {
        // The list keeps the rows it showed.
        uiHost().messageBox(e.message());
        return;
    }
    // A search without hits leaves nothing to click: the list goes grey with OK and "Alle markieren".
    grdKonfigurationen->setEnabled(m_model->rowCount() > 0);
    updateButtons();
}

void frmExportImport::grdKonfigurationen_Click(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The check box toggles its row's mark; a click anywhere else on a row marks it.
    QStyleOptionViewItem option;
    option.initFrom(grdKonfigurationen);
    option.rect = grdKonfigurationen->visualRect(m_model->index(index.row(), ColName));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect checkBox = grdKonfigurationen->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator,
                                                                       &option, grdKonfigurationen);
    const bool onCheckBox = index.column() == ColName && checkBox.contains(m_pressPosition);
    m_model->setMarked(index.row(), onCheckBox ? !m_model->isMarked(index.row()) : true);
    captionMarked();
}

void frmExportImport::grdKonfigurationen_DblClick()
{
    const QModelIndex current = grdKonfigurationen->currentIndex();
    if (m_model->rowCount() == 0 || !current.isValid())
        return;
    if (m_model->markedRows().isEmpty())
        m_model->setMarked(current.row(), true);
    grdKonfigurationen->selectRow(current.row());
    showConfigDetails(this, grdKonfigurationen);
}

void frmExportImport::grdKonfigurationen_HeadClick(int column)
{
    bool &ascending = sortAscending();
    const Qt::SortOrder order = ascending ? Qt::DescendingOrder : Qt::AscendingOrder;
    ascending = !ascending;
    m_model->sort(column, order);
    grdKonfigurationen->horizontalHeader()->setSortIndicatorShown(true);
    grdKonfigurationen->horizontalHeader()->setSortIndicator(column, order);
}

void frmExportImport::cmdAllKon_Click()
{
    m_model->setAllMarked(true);
    captionMarked();
}

void frmExportImport::OKButton_Click()
{
    if (m_running || !m_listOpen || m_model->markedCount() == 0)
        return;
    auto &s = state();
    QString second;
    switch (m_mode) {
    case ExImExportFile:
        second = chooseExportFile();
        if (second.isEmpty())
            return;
        break;
    case ExImExportReplica:
        second = s.gstrReplicaPath;
        break;
    default:
        second = s.gstrExImFile;
        break;
    }
    // Checked again here: an export target is only known now, and nothing may be asked or copied
    // with the program's own database on the other side.
    if (isLiveDatabase(second)) {
        uiHost().messageBox(uiText(3850), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    runCopy(second);
}

QString frmExportImport::chooseExportFile()
{
    for (;;) {
        const QString start = startFolderFromSetting(key::Export);
        const ExportFileChooser &chooser = fileChooser();
        const QString path = chooser ? chooser(this, start) : defaultChooseExportFile(this, start);
        if (path.isEmpty() || QFileInfo(path).fileName().isEmpty())
            return {};
        if (isLiveDatabase(path)) {
            uiHost().messageBox(uiText(3850), MsgButtons::Ok, MsgIcon::Critical);
            continue;
        }
        bool fresh = true;
        if (QFileInfo::exists(path)) {
            // Yes replaces the file (and every configuration in it) by an empty one: No is the default.
            fresh = uiHost().messageBox(uiText(3840), MsgButtons::YesNo, MsgIcon::Question,
                                        QStringLiteral("Datei existiert bereits"),
                                        MsgAnswer::No) == MsgAnswer::Yes;
        }
        if (fresh) {
            const QString error = createTransferFile(path);
            if (!error.isEmpty()) {
                uiHost().messageBox(error, MsgButtons::Ok, MsgIcon::Critical);
                return {};
            }
        }
        writeSetting(key::Export, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        QCoreApplication::processEvents();
        return path;
    }
}

void frmExportImport::runCopy(const QString &secondPath)
{
    auto &s = state();
    const ExchangeDirection direction =
        isExportMode(m_mode) ? ExchangeDirection::Export : ExchangeDirection::Import;
    const QList<int> marked = m_model->markedRows();
    QStringList keys;
    for (int row : marked)
        keys << GetText(m_model->record(row)[ColKonfigId]);

    m_running = true;
    setEnabled(false);
    const auto ask = [this] {
        const DuplicateAsker &asker = duplicateAsker();
        if (asker)
            asker(this);
        else
            showDuplicateChoice(this);
        repaint();
    };
    const auto progress = [](int) { QCoreApplication::processEvents(); };
    // What the copy marks before, in and after it is told in one word, once the run has ended.
    std::optional<MarksToldTogether> together(std::in_place);
    // An answer waiting on the line that disproves a saved value marks it before the copy takes it.
    if (s.gblnOnline)
        link::meetWaitingAnswers();
    // A withdrawal the database could not take when it came is applied before the copy reads it (or
    // marked in the transfer file once the copy has ended).
    applyPendingWithdrawals();
    const ExchangeResult result = CopyConfigurations(s.gconDB, secondPath, direction, keys, ask, progress);
    // One that came while the copy read the database is applied now that it has ended.
    applyPendingWithdrawals();
    setEnabled(true);
    m_running = false;
    together.reset();

    if (!result.openError.isEmpty())
        uiHost().messageBox(result.openError, MsgButtons::Ok, MsgIcon::Critical);

    // The configuration to load after an import: the one marked first among those really imported
    // (a duplicate kept at the question was not).
    const bool wantLoad =
        chkKonLaden->isChecked() && (m_mode == ExImImportFile || m_mode == ExImImportReplica);
    QString loadFabrikNr, loadDate;
    if (wantLoad) {
        for (int row : marked) {
            const ConfigRecord &r = m_model->record(row);
            if (!result.copiedKeys.contains(GetText(r[ColKonfigId])))
                continue;
            const QDateTime date = parseDateText(GetText(r[ColDatum2]));
            if (!date.isValid())
                continue;
            loadFabrikNr = GetText(r[ColFabrikNr]);
            loadDate = regionalDateText(date);
            break;
        }
    }

    uiHost().setBusyCursor(false);
    uiHost().messageBox(exchangeClosingMessage(direction, result, loadFabrikNr, loadDate), MsgButtons::Ok,
                        MsgIcon::Information);
    if (!loadFabrikNr.isEmpty()) {
        s.gstrFabrikNr = loadFabrikNr;
        s.gstrKonfigDatum = loadDate;
        uiHost().setMainCaption(QStringLiteral("Zerlo-Surtavel  [ID-") + loadFabrikNr +
                                QStringLiteral(" vom ") + loadDate + QLatin1Char(']'));
        s.gblnLoadChosen = true;
    }
    accept();

    // A transfer file that took the whole run is compacted; the dialog is gone by then.
    if (m_mode == ExImExportFile && result.done && result.openError.isEmpty()) {
        if (const DbFailure failure = CompressDB(secondPath))
            showErrorBox(failure.number, failure.description, uiText(3210));
    }
}

void frmExportImport::captionCount()
{
    lblCaption->setText(uiText(3560) + QString::number(m_model->rowCount()));
}

void frmExportImport::captionMarked()
{
    lblCaption->setText(uiText(3680) + QString::number(m_model->markedCount()) + QLatin1Char('/') +
                        QString::number(m_model->rowCount()));
}

void frmExportImport::updateButtons()
{
    // Nothing marked, nothing to copy: OK waits for a mark, so a run never reports 0 configurations
    // as copied successfully.
    const bool any = m_listOpen && m_model->rowCount() > 0;
    OKButton->setEnabled(any && m_model->markedCount() > 0);
    cmdAllKon->setEnabled(any);
}

void frmExportImport::showError(int number, const QString &description)
{
    showErrorBox(number, description);
}

bool frmExportImport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdKonfigurationen->viewport() && event->type() == QEvent::MouseButtonPress)
        m_pressPosition = static_cast<QMouseEvent *>(event)->position().toPoint();
    return QDialog::eventFilter(watched, event);
}

void frmExportImport::closeEvent(QCloseEvent *event)
{
    // The copy runs to its end; the window goes with its closing step.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmExportImport::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = width(), h = height();
    const int dW = w - px(kDesignWidth), dH = h - px(kDesignHeight);
    const int captionHeight = lblCaption->sizeHint().height();
    // The help takes the lines its text needs at this width (the list gives up the room), so it
    // never needs a scroll bar.
    QTextDocument help;
    help.setDefaultFont(txtExImHelp->font());
    help.setDocumentMargin(txtExImHelp->document()->documentMargin());
    help.setPlainText(txtExImHelp->toPlainText());
    help.setTextWidth(px(10335) + dW - 2 * txtExImHelp->frameWidth());
    const int helpHeight =
        std::max(px(735), int(std::ceil(help.size().height())) + 2 * txtExImHelp->frameWidth() + 2);
    const int helpExtra = helpHeight - px(735);
    fraSuchen->resize(px(10335) + dW, fraSuchen->height());
    // The caption line heads the list, inside the list's designed place.
    lblCaption->setGeometry(px(120), px(1200), px(10335) + dW, captionHeight);
    grdKonfigurationen->setGeometry(px(120), px(1200) + captionHeight, px(10335) + dW,
                                    px(3975) + dH - captionHeight - helpExtra);
    txtExImHelp->setGeometry(px(120), px(5280) + dH - helpExtra, px(10335) + dW, helpHeight);
    chkKonLaden->setGeometry(px(120), px(6120) + dH, std::max(px(4815), textWidthNeeded(chkKonLaden)),
                             px(375));
    cmdAllKon->setGeometry(px(5760) + dW, px(6120) + dH, px(1815), px(375));
    OKButton->setGeometry(px(7920) + dW, px(6120) + dH, px(1215), px(375));
    CancelButton->setGeometry(px(9240) + dW, px(6120) + dH, px(1215), px(375));
}

void showExportImport(QWidget *owner)
{
    frmExportImport dialog(owner);
    dialog.exec();
}

void installExchange()
{
    // After an upgrade the previous version's configurations come through this dialog, in its mode
    // for the previous database.
    setExportImportRunner([] { showExportImport(nullptr); });
    setDatabaseFileChooser([] { return chooseDatabaseFile(nullptr); });
}

QString startFolderFromSetting(const QString &settingKey)
{
    const QString folder = readSetting(settingKey);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : userProfileFolder();
}

QString chooseImportFile(QWidget *owner)
{
    const QString path = QFileDialog::getOpenFileName(
        owner, QStringLiteral("Öffnen."), startFolderFromSetting(key::Import), databaseFileFilter());
    if (path.isEmpty())
        return {};
    writeSetting(key::Import, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    return path;
}

QString databaseFileFilter()
{
    return textFor(QStringLiteral("Surtavel-Datenbanken (*.mdb);;Alle Dateien (*)"),
                   QStringLiteral("Surtavel databases (*.mdb);;All files (*)"));
}

QString chooseDatabaseFile(QWidget *owner)
{
    return QFileDialog::getOpenFileName(
        owner, textFor(QStringLiteral("Datenbank wählen"), QStringLiteral("Choose database")),
        startFolderFromSetting(key::Import), databaseFileFilter());
}

void setExportFileChooser(ExportFileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

void setDuplicateAsker(DuplicateAsker asker)
{
    duplicateAsker() = std::move(asker);
}

} // namespace sv
