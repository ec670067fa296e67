/*
 * Lets the user store the current configuration, either as a new one or over the stored one the
 * shared state points to. The constructor builds the widgets and ends with Form_Load, which fills
 * them from the shared state, the settings and, where one is found, the database row. The handlers
 * then keep the save mode, the replication answer and the device-data flags up to date, and
 * cmdOK_Click gathers it all into a ConfigSaveRequest for Config_Save. Only after a successful
 * save do the shared factory number and date move on to the saved configuration. A panel laid over
 * the dialog edits the two pick lists behind the combo boxes.
 */
#include "store/frmKonfigurationSpeichern.h"

#include "ui/FixedDialog.h"
#include "ui/Twips.h"

#include "core/ConfigDatabase.h"
#include "core/Helpers.h"
#include "core/Identification.h"
#include "core/SettingsKeys.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/Transport.h"
#include "pages/common/ConfigTree.h"
#include "ui/ApplyLanguage.h"
#include "ui/FitTexts.h"
#include "ui/SelectOnFocus.h"
#include "ui/WidgetAdapters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

namespace sv {

namespace {

// Layout sizes here are in twips and go through px before a widget gets them.
constexpr int kDesignWidth = 4410;
constexpr int kDesignHeight = 6285;
// Serves both as the height of the replication frame and as the distance by which Form_Load moves
// the buttons up when that frame is not needed, so the two stay in step.
constexpr int kReplicFrameHeight = 735;
// The limit is applied while an entry is typed (PickEntryDelegate), when the panel closes
// (cmdCancel_Click) and when the setting is read (splitPickList).
constexpr int kPickEntryLength = 25;
// Factory numbers have at most six digits (the key of every stored configuration).
constexpr int kFabrikNrLength = 6;

const QString QuestionTitle = QStringLiteral("Bitte beachten Sie");
// Also separates the entries within a stored pick list: joinPickList and splitPickList must use
// the same string, or lists already saved would come back as one entry.
const QString LineBreak = QStringLiteral("\r\n");

// Entries of a pick list are as long as the list's field allows.
class PickEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The base class picks the editor by the type of the item's data; for text that is a
        // QLineEdit. Another kind of editor, or none, passes through unchanged.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(kPickEntryLength);
        return editor;
    }
};

// Reading in Form_Load and writing in cmdCancel_Click both take the key from here, so a list is
// written back to the place it came from.
QString pickListKey(frmKonfigurationSpeichern::PickList list)
{
    return list == frmKonfigurationSpeichern::Editors ? key::Editor : key::Process;
}

// The text form matters: the result ends up in gstrKonfigDatum, which Form_Load parses with
// parseDateText to find the row again.
QString nowText()
{
    return regionalDateText(QDateTime::currentDateTime());
}

} // namespace

// Puts the separator before an entry only once there is text in front of it. Empty entries at the
// start therefore vanish ("", "A" gives "A"), while one in the middle survives as two separators
// in a row.
QString joinPickList(const QStringList &entries)
{
    QString result;
    for (const QString &entry : entries) {
        if (!result.isEmpty())
            result += LineBreak + entry;
        else
            result = entry;
    }
    return result;
}

QStringList splitPickList(const QString &setting)
{
    // Splitting an empty string would give one empty entry, not an empty list, and the combo box
    // would then offer a blank line.
    if (setting.isEmpty())
        return {};
    QStringList entries = setting.split(LineBreak);
    for (QString &e : entries)
        e.truncate(kPickEntryLength);
    return entries;
}

// Creates the widgets at fixed positions and connects them. Form_Load has to come last, because it
// fills, moves and hides widgets made here.
frmKonfigurationSpeichern::frmKonfigurationSpeichern(QWidget *parent) : QDialog(parent, fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmKonfigurationSpeichern"));
    setModal(true);
    setProperty("textId", 3740);
    setWindowTitle(uiText(3740, 0));

    fraKonfiguration = new QGroupBox(QStringLiteral("Identifikationsmerkmale"), this);
    fraKonfiguration->setObjectName(QStringLiteral("fraKonfiguration"));
    fraKonfiguration->setProperty("textId", 3750);
    fraKonfiguration->setGeometry(px(120), px(120), px(4095), px(3135));

    // The QRect holds twips, not pixels, so its four numbers are converted one by one.
    const auto label = [this](const QString &name, const QString &text, int textId, QRect twips) {
        auto *l = new QLabel(text, fraKonfiguration);
        l->setObjectName(name);
        l->setProperty("textId", textId);
        l->setGeometry(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
        return l;
    };
    lblBearbeiter =
        label(QStringLiteral("lblBearbeiter"), QStringLiteral("Bearbeiter"), 3710, {240, 360, 1935, 255});
    lblBearbeiter->setProperty("tipId", 4310);
    // The right click that opens the pick-list menu arrives through eventFilter, because a plain
    // QLabel has no signal for it.
    lblBearbeiter->installEventFilter(this);
    lblFabrikationsnummer = label(QStringLiteral("lblFabrikationsnummer"), QStringLiteral("Fabrik-Nummer:"),
                                  3360, {2640, 360, 1215, 255});
    lblVorgang = label(QStringLiteral("lblVorgang"), QStringLiteral("Vorgang"), 3720, {240, 1080, 1935, 255});
    lblVorgang->setProperty("tipId", 4320);
    lblVorgang->installEventFilter(this);
    lblPlatinenNr = label(QStringLiteral("lblPlatinenNr"), QStringLiteral("Platinen-Nummer:"), 3370,
                          {2640, 1080, 1215, 255});
    lblBemerkungen =
        label(QStringLiteral("lblBemerkungen"), QStringLiteral("Bemerkungen"), 1610, {240, 1920, 1695, 255});

    const auto combo = [this](const QString &name, int top) {
        auto *box = new QComboBox(fraKonfiguration);
        box->setObjectName(name);
        box->setEditable(true);
        // Without this, Enter in the box would add the typed text to its list. Entries are meant
        // to change only through the pick-list panel, which also writes the setting.
        box->setInsertPolicy(QComboBox::NoInsert);
        // Completion is our own type-ahead (CheckList), not the box's.
        box->setCompleter(nullptr);
        box->setGeometry(px(240), px(top), px(2055), px(315));
        // Key releases go to the line edit inside the editable box, not to the box itself, so the
        // filter has to sit there; eventFilter compares against the same object.
        box->lineEdit()->installEventFilter(this);
        // A name proposed from the stored configuration (an editor, a process) is replaced by the first
        // key typed, however the box takes the focus.
        selectWholeTextOnFocus(box);
        return box;
    };
    cboBearbeiter = combo(QStringLiteral("cboBearbeiter"), 600);
    cboVorgang = combo(QStringLiteral("cboVorgang"), 1320);

    txtFabrikationsnummer = new QLineEdit(fraKonfiguration);
    txtFabrikationsnummer->setObjectName(QStringLiteral("txtFabrikationsnummer"));
    txtFabrikationsnummer->setGeometry(px(2640), px(600), px(1215), px(315));
    installNumericKeyFilter(txtFabrikationsnummer, false, false, kFabrikNrLength);
    txtPlatinenNr = new QLineEdit(fraKonfiguration);
    txtPlatinenNr->setObjectName(QStringLiteral("txtPlatinenNr"));
    txtPlatinenNr->setGeometry(px(2640), px(1320), px(1215), px(315));
    installNumericKeyFilter(txtPlatinenNr, false, false, 32767);

    txtBemerkungen = new QPlainTextEdit(fraKonfiguration);
    txtBemerkungen->setObjectName(QStringLiteral("txtBemerkungen"));
    // Tab moves on to the next field instead of putting a tab character into the remarks.
    txtBemerkungen->setTabChangesFocus(true);
    txtBemerkungen->setGeometry(px(240), px(2160), px(3615), px(735));

    // Radio buttons exclude each other among the children of one parent. The save mode and the
    // replication answer therefore need a group box each, or choosing one would clear the other.
    fraSpeichernArt = new QGroupBox(QStringLiteral("Speicherungsart"), this);
    fraSpeichernArt->setObjectName(QStringLiteral("fraSpeichernArt"));
    fraSpeichernArt->setProperty("textId", 3760);
    fraSpeichernArt->setGeometry(px(120), px(3360), px(4095), px(975));
    optSpeichernUnter = new QRadioButton(QStringLiteral("als neue Konfiguration speichern"), fraSpeichernArt);
    optSpeichernUnter->setObjectName(QStringLiteral("optSpeichernUnter"));
    optSpeichernUnter->setProperty("textId", 3780);
    optSpeichernUnter->setGeometry(px(120), px(240), px(3495), px(255));
    optSpeichernUnter->setChecked(true);
    // The clicked signal follows a user's click but not setChecked. Code that sets a radio button
    // itself must therefore call the handler too, as Form_Load and optSpeichern_Click do.
    connect(optSpeichernUnter, &QRadioButton::clicked, this, [this] { optSpeichernUnter_Click(); });
    optSpeichern =
        new QRadioButton(QStringLiteral("vorhandene Konfiguration überschreiben"), fraSpeichernArt);
    optSpeichern->setObjectName(QStringLiteral("optSpeichern"));
    optSpeichern->setProperty("textId", 3770);
    optSpeichern->setGeometry(px(120), px(600), px(3615), px(255));
    connect(optSpeichern, &QRadioButton::clicked, this, [this] { optSpeichern_Click(); });

    chkSchreibgeschuetzt = new QCheckBox(QStringLiteral("Schreibgeschützt"), this);
    chkSchreibgeschuetzt->setObjectName(QStringLiteral("chkSchreibgeschuetzt"));
    chkSchreibgeschuetzt->setProperty("textId", 3620);
    chkSchreibgeschuetzt->setGeometry(px(240), px(4440), px(1695), px(255));
    // A new configuration is proposed as write-protected; when Form_Load finds a stored row, that
    // row's own state replaces this default.
    chkSchreibgeschuetzt->setChecked(true);

    fraReplicFree = new QGroupBox(QStringLiteral("Konfiguration replizieren?"), this);
    fraReplicFree->setObjectName(QStringLiteral("fraReplicFree"));
    fraReplicFree->setGeometry(px(120), px(4820), px(4095), px(kReplicFrameHeight));
    fraReplicFree->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(255, 0, 0); }"));
    fraReplicFree->hide();
    // The index is the answer: Option1_Click stores it as m_replicateChoice, so 1 stands for yes
    // and 0 for no.
    Option1[1] = new QRadioButton(QStringLiteral("Ja"), fraReplicFree);
    Option1[1]->setGeometry(px(120), px(330), px(975), px(255));
    Option1[0] = new QRadioButton(QStringLiteral("Nein"), fraReplicFree);
    Option1[0]->setGeometry(px(1080), px(330), px(1215), px(255));
    for (int i = 0; i < 2; ++i) {
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(px(1680), px(5760), px(1215), px(375));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    cmdAbbrechen->setGeometry(px(3000), px(5760), px(1215), px(375));
    cmdAbbrechen->setAutoDefault(false);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    // The pick-list editor, laid over the dialog while it is open.
    fraPopUpMenu = new QFrame(this);
    fraPopUpMenu->setObjectName(QStringLiteral("fraPopUpMenu"));
    fraPopUpMenu->setFrameShape(QFrame::NoFrame);
    fraPopUpMenu->setAutoFillBackground(true);
    Frame1 = new QGroupBox(fraPopUpMenu);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(px(40), px(120), px(4095), px(4815));
    grdDataEdit = new QListWidget(Frame1);
    grdDataEdit->setObjectName(QStringLiteral("grdDataEdit"));
    grdDataEdit->setGeometry(px(120), px(240), px(3855), px(3855));
    // A view does not take ownership of its delegate; having the list as parent is what gets it
    // deleted.
    grdDataEdit->setItemDelegate(new PickEntryDelegate(grdDataEdit));
    grdDataEdit->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                 QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    const auto panelButton = [this](const QString &name, const QString &text, int textId, int left) {
        auto *b = new QPushButton(text, Frame1);
        b->setObjectName(name);
        b->setProperty("textId", textId);
        // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus
        // would then take over Enter from OK.
        b->setAutoDefault(false);
        b->setGeometry(px(left), px(4320), px(1215), px(375));
        return b;
    };
    cmdNew1 = panelButton(QStringLiteral("cmdNew1"), QStringLiteral("Neu"), 1290, 120);
    connect(cmdNew1, &QPushButton::clicked, this, [this] { cmdNew1_Click(); });
    cmdDelete1 = panelButton(QStringLiteral("cmdDelete1"), QStringLiteral("Löschen"), 1300, 1320);
    connect(cmdDelete1, &QPushButton::clicked, this, [this] { cmdDelete1_Click(); });
    cmdCancel = panelButton(QStringLiteral("cmdCancel"), QStringLiteral("Beenden"), 3100, 2760);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    mnuPopUp = new QMenu(this);
    mnuPopUp->setObjectName(QStringLiteral("mnuPopUp"));
    mnuEdit = mnuPopUp->addAction(QStringLiteral("Bearbeiten..."));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->setProperty("textId", 4270);
    connect(mnuEdit, &QAction::triggered, this, [this] { mnuEdit_Click(); });

    setFixedSize(px(kDesignWidth), px(kDesignHeight));
    Form_Load();
}

// Runs once, from the constructor. Fills the dialog in stages: replication question, pick lists,
// numbers from the shared state, and last the stored row, whose values replace what the earlier
// stages put in.
void frmKonfigurationSpeichern::Form_Load()
{
    auto &s = state();
    // What the dialog offers (the board number) is what the line still stands by.
    if (s.gblnOnline)
        link::meetWaitingAnswers();
    collapsePanel();
    m_saveMode = SaveNew;
    ApplyLanguage(this, s.gintLanguageNr);

    switch (s.gbytReplication) {
    case 0:
        // No replica: the question's room is given back.
        fraReplicFree->hide();
        // In design units the buttons go from 5760 to 5025 and the dialog height from 6285 to
        // 5550. The move is relative to the current position, so running it twice would shift them
        // twice.
        cmdOK->move(cmdOK->x(), cmdOK->y() - px(kReplicFrameHeight));
        cmdAbbrechen->move(cmdAbbrechen->x(), cmdAbbrechen->y() - px(kReplicFrameHeight));
        setFixedSize(width(), height() - px(kReplicFrameHeight));
        m_replicateChoice = 0;
        break;
    case 1:
        // The technician must answer before OK.
        fraReplicFree->show();
        // Option1_Click enables the button again as soon as either answer is clicked.
        cmdOK->setEnabled(false);
        break;
    case 2:
        fraReplicFree->show();
        Option1[1]->setChecked(true);
        // setChecked alone would leave m_replicateChoice unset and the caption red.
        Option1_Click(1);
        break;
    case 3:
        fraReplicFree->show();
        Option1[0]->setChecked(true);
        Option1_Click(0);
        break;
    default:
        break;
    }

    // The texts of the language chosen, whole.
    fitTextControls(this);

    for (PickList list : {Editors, Processes}) {
        m_lists[list] = splitPickList(readSetting(pickListKey(list)));
        QComboBox *box = list == Editors ? cboBearbeiter : cboVorgang;
        box->addItems(m_lists[list]);
        // Adding items to an empty combo box selects the first one. Clearing index and text keeps
        // the first editor or process from being proposed as if it had been chosen.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }

    txtPlatinenNr->setEnabled(false);
    txtFabrikationsnummer->setText(s.gstrFabrikNr);
    txtPlatinenNr->setText(s.gstrPlatinenNr);
    // What was just read shows the device data of the identification: they follow the indicator
    // while the dialog is open (a later answer may withdraw them, the indicator is identified again),
    // the factory number until the technician types another.
    m_boardFromDevice = s.gblnFreshFromDevice;
    // The factory number follows the device only if the shared number is the one the device
    // reported; the board number needs no such test, because its field is disabled and cannot be
    // typed into.
    m_factoryFromDevice = s.gblnFreshFromDevice && s.gstrFabrikNr == s.gstrDeviceFabrikNr;
    // Connected after the field has its first text. The m_showingDeviceData test tells the
    // dialog's own updates from typing: without it, showDeviceData would end the link to the
    // device the first time it changed the number.
    connect(txtFabrikationsnummer, &QLineEdit::textChanged, this, [this] {
        if (!m_showingDeviceData)
            m_factoryFromDevice = false;
    });
    addDeviceDataObserver(this, [this] { showDeviceData(); });

    if (s.gblnFreshFromDevice) {
        // What was just read from the indicator can only become a new configuration.
        optSpeichern->setEnabled(false);
        // Leaves before the database lookup, so the numbers just identified stay in the fields and
        // the mode remains SaveNew.
        return;
    }
    // The working copy and the factory defaults are no stored configurations to overwrite.
    const QDateTime date = parseDateText(s.gstrKonfigDatum);
    bool found = false;
    if (s.gstrFabrikNr != RowWorkingCopy && s.gstrFabrikNr != RowFactoryDefault && date.isValid()) {
        try {
            auto st =
                s.gconDB.prepare(QStringLiteral("SELECT Platinen_ID, Bearbeiter, Vorgang, Bemerkungen, "
                                                "Schreibschutz, Datum_1 FROM tblKonfigurationen "
                                                "WHERE Fabrik_Nr = ? AND Datum_2 = ? AND Indicator_ID = ?"));
            // A stored configuration is identified by factory number, save date and indicator
            // together; the date is bound in the database's format, not the regional one.
            st.bindAll(s.gstrFabrikNr, SqlDateFormat(date), s.gintIndicatorID);
            if (st.next()) {
                found = true;
                txtPlatinenNr->setText(GetText(st.value(0)));
                cboBearbeiter->setEditText(GetText(st.value(1)));
                cboVorgang->setEditText(GetText(st.value(2)));
                txtBemerkungen->setPlainText(GetText(st.value(3)));
                s.gstrPlatinenNr = GetText(st.value(0));
                // Kept apart from the check box, which the user may change: optSpeichern_Click has
                // to ask about the protection that is stored, not the one shown.
                m_storedProtection = st.value(4).toLongLong() != 0;
                chkSchreibgeschuetzt->setChecked(m_storedProtection);
                m_storedCreation = parseDateText(GetText(st.value(5)));
            }
        } catch (const db::DbError &e) {
            showError(windowTitle(), e.engineCode(), e.message());
        }
    }
    // Covers the reserved rows, an unreadable date, no matching row and a query that failed before
    // a row arrived. With nothing to overwrite, only saving as new remains.
    if (!found) {
        optSpeichern->setEnabled(false);
        txtPlatinenNr->setText(QStringLiteral("000000"));
    }
}

void frmKonfigurationSpeichern::optSpeichernUnter_Click()
{
    m_saveMode = SaveNew;
    txtFabrikationsnummer->setEnabled(true);
}

// Switches to overwriting, first putting back the stored number in case another was typed. If the
// stored configuration is protected and the user answers no, the dialog returns to saving as new.
void frmKonfigurationSpeichern::optSpeichern_Click()
{
    // An overwrite keeps the current factory number.
    txtFabrikationsnummer->setText(state().gstrFabrikNr);
    txtFabrikationsnummer->setEnabled(false);
    m_saveMode = SaveOverwrite;
    if (!m_storedProtection)
        return;
    const QString question = QStringLiteral("Die Konfiguration ist Schreibgeschützt.") + LineBreak +
                             LineBreak + QStringLiteral("Möchten Sie den Schreibschutz aufheben?");
    // Yes only keeps the overwrite chosen (nothing is written before OK), so it stays the default.
    if (uiHost().messageBox(question, MsgButtons::YesNo, MsgIcon::Warning, QuestionTitle, MsgAnswer::Yes) ==
        MsgAnswer::Yes)
        return; // the check box keeps its state: the technician clears it to lift the protection
    m_saveMode = SaveNew;
    optSpeichernUnter->setChecked(true);
    optSpeichernUnter_Click();
}

// Any answer is enough to allow OK; the caption turns from red to black to show that the question
// is settled.
void frmKonfigurationSpeichern::Option1_Click(int index)
{
    cmdOK->setEnabled(true);
    m_replicateChoice = index;
    fraReplicFree->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(0, 0, 0); }"));
}

// Called by the device data observer and again at the start of cmdOK_Click. Each field is
// refreshed only while its flag says it still shows device data, so a typed factory number is left
// alone.
void frmKonfigurationSpeichern::showDeviceData()
{
    const SharedState &s = state();
    m_showingDeviceData = true;
    if (m_boardFromDevice)
        txtPlatinenNr->setText(s.gstrPlatinenNr);
    if (m_factoryFromDevice)
        txtFabrikationsnummer->setText(s.gstrDeviceFabrikNr);
    m_showingDeviceData = false;
}

// Saves in a fixed order: refresh the device data, check the number, build the request, save, and
// only then change the shared state. Each early return leaves the dialog open with its fields in
// place.
void frmKonfigurationSpeichern::cmdOK_Click()
{
    if (m_saving)
        return;
    // A second call while this one is still running returns at the test above. The rollback resets
    // the flag on every way out, so a rejected number or a failed save does not block the next
    // attempt.
    const QScopedValueRollback saving(m_saving, true);
    auto &s = state();
    // The device data are taken as the line stands now: an answer that came while the dialog was open
    // may have withdrawn them (they are unknown then, never the withdrawn ones).
    if (s.gblnOnline)
        link::meetWaitingAnswers();
    showDeviceData();
    const bool overwrite = m_saveMode != SaveNew;
    // An overwrite keeps the stored number as it is; a new one must be a factory number.
    const QString fabrikNr = overwrite ? s.gstrFabrikNr : txtFabrikationsnummer->text();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    // Accepts "7" and "000123", refuses an empty field, "12a" and "1234567". An overwrite skips
    // the test, since its number comes from the shared state and not from the field.
    if (!overwrite && !digits.match(fabrikNr).hasMatch()) {
        uiHost().messageBox(s.gintLanguageNr == 0
                                ? QStringLiteral("Die Fabrik-Nummer muss aus 1 bis 6 Ziffern bestehen.")
                                : QStringLiteral("The serial number must consist of 1 to 6 digits."),
                            MsgButtons::Ok, MsgIcon::Warning, QuestionTitle);
        txtFabrikationsnummer->setFocus();
        return;
    }

    // Taken once, so that the save date, the creation date of a new configuration, the caption and
    // gstrKonfigDatum all carry the same moment.
    const QString now = nowText();
    ConfigSaveRequest request;
    request.fabrikNr = fabrikNr;
    request.saveDate = now;
    // A stored creation date that is no date would refuse the overwrite for good; the
    // configuration then counts as created now.
    request.creationDate = overwrite && m_storedCreation.isValid() ? regionalDateText(m_storedCreation) : now;
    // Yes is passed as -1 and no as 0; on reading, Form_Load takes any nonzero protection value as
    // set.
    request.replicate = m_replicateChoice != 0 ? -1 : 0;
    request.writeProtect = chkSchreibgeschuetzt->isChecked() ? -1 : 0;
    request.platinenNr = txtPlatinenNr->text();
    request.bearbeiter = cboBearbeiter->currentText();
    request.vorgang = cboVorgang->currentText();
    request.bemerkungen = txtBemerkungen->toPlainText();
    request.mode = overwrite ? SaveOverwrite : SaveNew;
    request.progressMaximum = treeNodeCount();

    // The save takes the values every page loaded.
    ensurePagesBuilt();
    // Config_Save has shown why a save failed; the dialog stays open with everything as it was.
    if (!Config_Save(request))
        return;

    // While this flag is set, Form_Load refuses overwriting. Clearing it after the save lets the
    // next dialog look up the configuration by the number and date set below.
    s.gblnFreshFromDevice = false;
    uiHost().setMainCaption(QStringLiteral("Zerlo-Surtavel  [ID-") + fabrikNr + QStringLiteral(" vom ") +
                            regionalDateText(parseDateText(now)) + QStringLiteral("]"));
    s.gstrFabrikNr = fabrikNr;
    s.gstrKonfigDatum = now;
    accept();
}

// Remembers which list is meant before the menu opens: popup returns at once, and both
// mnuEdit_Click and cmdCancel_Click later rely on m_editList.
void frmKonfigurationSpeichern::label_MouseDown(PickList list, const QPoint &globalPos)
{
    m_editList = list;
    mnuPopUp->popup(globalPos);
}

// Opens the panel and fills it from m_lists. Its height is taken from the position of OK, so it
// ends just above the buttons whether or not Form_Load moved them up: with OK at 5025 it is 4965
// high, enough for Frame1, which ends at 4935.
void frmKonfigurationSpeichern::mnuEdit_Click()
{
    fraPopUpMenu->setGeometry(px(80), px(20), width() - px(160), cmdOK->y() - px(60));
    fraPopUpMenu->show();
    fraPopUpMenu->raise();
    setWindowTitle(uiText(4330));
    grdDataEdit->clear();
    for (const QString &entry : m_lists[m_editList]) {
        auto *item = new QListWidgetItem(entry, grdDataEdit);
        // List items are not editable by default; without the flag the edit triggers and the
        // delegate would have no effect.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    if (grdDataEdit->count() > 0)
        grdDataEdit->setCurrentRow(0);
}

void frmKonfigurationSpeichern::cmdNew1_Click()
{
    auto *item = new QListWidgetItem(QString(), grdDataEdit);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    grdDataEdit->setCurrentItem(item);
    // Opens the editor at once, as the new entry at the end of the list is still empty.
    grdDataEdit->editItem(item);
}

void frmKonfigurationSpeichern::cmdDelete1_Click()
{
    const int row = grdDataEdit->currentRow();
    // The current row is -1 in an empty list. takeItem only detaches the item and hands it to the
    // caller, hence the delete.
    if (row >= 0)
        delete grdDataEdit->takeItem(row);
}

// Closes the panel and keeps its changes: the entries go into m_lists, the matching combo box and
// the setting. This happens at once and does not depend on the dialog's OK.
void frmKonfigurationSpeichern::cmdCancel_Click()
{
    setWindowTitle(uiText(3740));
    collapsePanel();
    QStringList entries;
    for (int i = 0; i < grdDataEdit->count(); ++i)
        entries << grdDataEdit->item(i)->text().left(kPickEntryLength);
    m_lists[m_editList] = entries;

    QComboBox *box = m_editList == Editors ? cboBearbeiter : cboVorgang;
    // Clearing an editable box also empties its text field, so what the user had entered is saved
    // first and put back after the refill.
    const QString text = box->currentText();
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(-1);
    box->setEditText(text);
    writeSetting(pickListKey(m_editList), joinPickList(entries));
}

// Completes the typed text with the first entry that begins with it, ignoring case. If none does,
// the typed text stays, tracked in m_typeAhead, which starts afresh whenever the field holds a
// single character.
void frmKonfigurationSpeichern::CheckList(QComboBox *box)
{
    QLineEdit *edit = box->lineEdit();
    const QString t = edit->text();
    if (t.size() == 1)
        m_typeAhead = t;

    // The box is filled in several steps; only the end result is drawn.
    box->setUpdatesEnabled(false);
    for (int i = 0; i < box->count(); ++i) {
        const QString item = box->itemText(i);
        if (item.startsWith(t, Qt::CaseInsensitive)) {
            box->setCurrentIndex(i);
            edit->setText(item);
            // Selects only the added part, so the next key replaces it. Typing "me" with an entry
            // "Meier" shows "Meier" with "ier" selected (start 2, length 3); typing "y" then gives
            // "Mey".
            edit->setSelection(int(t.size()), int(item.size() - t.size()));
            break;
        }
        if (t.toUpper().contains(m_typeAhead.toUpper())) {
            m_typeAhead += t.mid(m_typeAhead.size());
            edit->setText(m_typeAhead);
            edit->setCursorPosition(int(m_typeAhead.size()));
        } else {
            m_typeAhead = t;
        }
    }
    box->setUpdatesEnabled(true);
}

// The explicit hide is needed even before the dialog appears, because Qt shows child widgets
// together with their parent unless they were hidden.
void frmKonfigurationSpeichern::collapsePanel()
{
    fraPopUpMenu->setGeometry(px(20), px(20), 0, 0);
    fraPopUpMenu->hide();
}

void frmKonfigurationSpeichern::showError(const QString &title, int number, const QString &description)
{
    showErrorBox(number, description, title);
}

bool frmKonfigurationSpeichern::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == lblBearbeiter || watched == lblVorgang)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton)
            label_MouseDown(watched == lblBearbeiter ? Editors : Processes,
                            mouse->globalPosition().toPoint());
        // The press is not consumed, so the label still handles it as usual.
        return false;
    }
    if (event->type() == QEvent::KeyRelease &&
        (watched == cboBearbeiter->lineEdit() || watched == cboVorgang->lineEdit())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only the letters A to Z complete. Backspace, Delete and the arrow keys must not, or the
        // proposed rest would return as soon as the user erased it. The release is used because
        // the field has taken in the character by then.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            CheckList(watched == cboBearbeiter->lineEdit() ? cboBearbeiter : cboVorgang);
    }
    return QDialog::eventFilter(watched, event);
}

// Blocks until the dialog closes. The result of exec is not passed on; a successful save shows in
// gstrFabrikNr and gstrKonfigDatum, which cancelling leaves as they were.
void showSaveDialog(QWidget *parent)
{
    frmKonfigurationSpeichern dialog(parent);
    dialog.exec();
}

} // namespace sv
