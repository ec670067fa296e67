// The variables page's editing: the selected record into the controls and an edit back into its
// record and the image, the list's New, Delete and moves, the length lists, the key rules of the
// text boxes and the check that can hold up navigation.
#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/images/VariablesImage.h"
#include "core/link/Validation.h"
#include "pages/variables_blocks/frmVariablen.h"
#include "ui/TypingLimit.h"
#include "ui/WidgetAdapters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <limits>

namespace sv {

using namespace images;

namespace {

// The longest input of each model: the entries of the two length lists.
int longestInput(int model)
{
    switch (model) {
    case 1:
        return 6;
    case 4:
        return 10;
    default:
        return 30;
    }
}

// Text that is empty, holds other characters or overflows an int gives nullopt, so callers can
// tell "no number" from a real 0.
std::optional<int> numberOf(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString checkField(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void frmVariablen::wireEditing()
{
    connect(m_list, &RecordListEditor::userSelected, this, [this] {
        MarkModified();
        VarAnz_Refresh();
    });
    connect(m_cmdNeu, &QPushButton::clicked, this, &frmVariablen::onNew);
    connect(m_cmdDelete, &QPushButton::clicked, this, &frmVariablen::onDelete);
    // The arrow buttons are looked up by object name, so they must already exist as children when
    // this method runs.
    connect(findChild<QToolButton *>(QStringLiteral("UpDown1_Up")), &QToolButton::clicked, this,
            [this] { onMove(-1); });
    connect(findChild<QToolButton *>(QStringLiteral("UpDown1_Down")), &QToolButton::clicked, this,
            [this] { onMove(1); });

    // The controls are wired through textEdited, activated and clicked, which Qt emits for the
    // user's action and not for setText, setCurrentIndex or setChecked. That lets VarAnz_Refresh
    // fill the controls without each assignment being written back as an edit. The flag in each
    // row tells onTextEdited whether to strip semicolons from that box.
    const std::tuple<QLineEdit *, int, bool> boxes[] = {{m_txtVarName, FieldVarName, true},
                                                        {m_txtAbdruck, FieldAbdruck, true},
                                                        {m_txtNachAbdruck, FieldNachAbdruck, true},
                                                        {m_txtEndZeichen, FieldEndZeichen, false},
                                                        {m_txtStandardWert, FieldStandardWert, false},
                                                        {m_txtAusgabeFormat, FieldAusgabeFormat, false}};
    for (const auto &[box, field, semicolonRule] : boxes) {
        connect(box, &QLineEdit::textEdited, this,
                [this, box, field, semicolonRule] { onTextEdited(box, field, semicolonRule); });
        box->installEventFilter(this);
    }
    installNumericKeyFilter(m_txtAusgabeFormat, false, true, 3);
    // This number is kept in column 6 of its own and is no field of a variable record, so it
    // bypasses BuildVariableRecord.
    connect(m_txtAnzeigeDauer, &QLineEdit::textEdited, this, [this](const QString &text) {
        MarkModified();
        if (numberOf(text))
            storeColumn(6, text); // an empty box leaves the last number
    });

    // The value comes as a function so that it is read when the signal fires, not when it is
    // connected. The slots below capture this lambda by copy, because the local is gone once
    // wireEditing returns.
    auto edit = [this](int field, std::function<QString()> value) {
        MarkModified();
        BuildVariableRecord({{field, value()}});
    };
    connect(m_cboEingabequelle, &QComboBox::activated, this,
            [this, edit] { edit(FieldEingabequelle, [this] { return controlField(FieldEingabequelle); }); });
    connect(m_cboVorgabeArt, &QComboBox::activated, this,
            [this, edit] { edit(FieldVorgabeArt, [this] { return controlField(FieldVorgabeArt); }); });
    const std::pair<QCheckBox *, int> checks[] = {{m_chkRomRam, FieldRomRam},
                                                  {m_chkAutoAbfrage, FieldAutoAbfrage},
                                                  {m_chkAutoAbdruck, FieldAutoAbdruck}};
    for (const auto &[box, field] : checks)
        connect(box, &QCheckBox::clicked, this,
                [box, field, edit] { edit(field, [box] { return checkField(box); }); });
    connect(m_optMaxLaenge, &QRadioButton::clicked, this,
            [edit] { edit(FieldEingabeEndeTyp, [] { return QStringLiteral("1"); }); });
    connect(m_optEndZeichen, &QRadioButton::clicked, this,
            [edit] { edit(FieldEingabeEndeTyp, [] { return QStringLiteral("0"); }); });
    // m_minIndex remembers the chosen minimum outside the list, because onMaximumChosen clears and
    // refills that list and must select the same entry again.
    connect(m_cboMin, &QComboBox::activated, this, [this](int index) {
        m_minIndex = index;
        BuildVariableRecord({{FieldMinLaenge, QString::number(index)}});
    });
    connect(m_cboMax, &QComboBox::activated, this, &frmVariablen::onMaximumChosen);
}

// Gives a control's present state as the text a record holds. A list without a selection gives an
// empty string. For the two lengths the index itself is the value, which holds because both lists
// start at 0 and count up by one.
QString frmVariablen::controlField(int field) const
{
    auto data = [](const QComboBox *box) {
        return box->currentIndex() < 0 ? QString() : QString::number(box->currentData().toLongLong());
    };
    auto index = [](const QComboBox *box) {
        return box->currentIndex() < 0 ? QString() : QString::number(box->currentIndex());
    };
    switch (field) {
    case FieldVarName:
        return m_txtVarName->text();
    case FieldAbdruck:
        return m_txtAbdruck->text();
    case FieldNachAbdruck:
        return m_txtNachAbdruck->text();
    case FieldEingabequelle:
        return data(m_cboEingabequelle);
    case FieldReserviert:
        return QStringLiteral("0");
    case FieldEingabeEndeTyp:
        return m_optMaxLaenge->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case FieldEndZeichen:
        return m_txtEndZeichen->text();
    case FieldMinLaenge:
        return index(m_cboMin);
    case FieldMaxLaenge:
        return index(m_cboMax);
    case FieldVorgabeArt:
        return data(m_cboVorgabeArt);
    case FieldStandardWert:
        return m_txtStandardWert->text();
    case FieldAusgabeFormat:
        return m_txtAusgabeFormat->text();
    case FieldRomRam:
        return checkField(m_chkRomRam);
    case FieldAutoAbfrage:
        return checkField(m_chkAutoAbfrage);
    default:
        return checkField(m_chkAutoAbdruck);
    }
}

// Writes the given fields into the selected record, then brings the image and the visible controls
// into line. With an empty list or no selection the record step is skipped, but the other two
// still run. The keys in changes must be below kVariableFieldCount, since the padding guarantees
// no more fields than that.
void frmVariablen::BuildVariableRecord(const QMap<int, QString> &changes)
{
    const int position = m_list->current();
    if (m_list->count() > 0 && position >= 0) {
        // Only what the user changed replaces the record's own fields; a field the record lacks is
        // taken from its control.
        QStringList fields = recordFields(m_list->record(position).value(0));
        // The present size is also the index of the next missing field: a record of 5 fields first
        // gets controlField(5), then controlField(6), and so on. The changes are applied after
        // this, so their indexes exist by then.
        while (fields.size() < kVariableFieldCount)
            fields << controlField(int(fields.size()));
        for (auto it = changes.begin(); it != changes.end(); ++it)
            fields[it.key()] = it.value();
        // List positions count from 0 and the numbers inside the records from 1, so the record at
        // position 2 is written as number 3.
        m_list->setRecord(position, {buildRecord(position + 1, fields)});
    }
    rebuildImage();
    applyInputRules();
}

void frmVariablen::rebuildImage()
{
    // Variables the page does not know stay unknown: an edit without a variable to go into (the list
    // is empty then) does not make them "no variables", which a write would clear the indicator to.
    if (!knows(5) && m_list->count() == 0)
        return;
    QStringList records;
    for (const QStringList &r : m_list->records())
        records << r.value(0);
    // The old value must be read before storeColumn replaces it. Storing an identical image
    // therefore does not count as an edit.
    const QVariant before = column(5);
    storeColumn(5, buildVariablesImage(records));
    // Only the user's edits rebuild the image; one that changed it made it the user's.
    if (column(5) != before)
        imageEdited(5);
    reportMemoryShare();
}

// The position in the list decides the number. After the second of four records is deleted, those
// numbered 3 and 4 become 2 and 3. The image is built once, after the loop, so it never contains a
// half-renumbered list.
void frmVariablen::renumberAll()
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->setRecord(i, {renumbered(m_list->record(i).value(0), i + 1)});
    rebuildImage();
}

void frmVariablen::applyInputRules()
{
    // No selection counts as -1 and so leaves the end-type frame visible; sources 0 and 1 hide it.
    const qint64 source =
        m_cboEingabequelle->currentIndex() < 0 ? -1 : m_cboEingabequelle->currentData().toLongLong();
    m_fraEingabeEndeTyp->setVisible(!(source == 0 || source == 1));
    m_txtEndZeichen->setVisible(m_optEndZeichen->isChecked());
}

void frmVariablen::fillLengthLists()
{
    // Model 1 gets the entries 0 to 6, seven in all. Index and value must stay equal, because
    // controlField, VarAnz_Refresh and onMaximumChosen use the index as the length.
    const int longest = longestInput(state().gintIndicatorID);
    for (QComboBox *box : {m_cboMin, m_cboMax}) {
        box->clear();
        for (int n = 0; n <= longest; ++n)
            box->addItem(QString::number(n), n);
    }
}

// Limits the minimum list to 0 up to the given maximum and selects an entry if it fits. With
// maximum 8, select 5 picks the entry 5, while 9 or -1 leaves the list without a selection.
void frmVariablen::refillMinimum(int maximum, int select)
{
    m_cboMin->setEnabled(false);
    m_cboMin->clear();
    for (int n = 0; n <= maximum; ++n)
        m_cboMin->addItem(QString::number(n), n);
    // A minimum above the maximum selects nothing.
    m_cboMin->setCurrentIndex(select >= 0 && select <= maximum ? select : -1);
    m_cboMin->setEnabled(true);
}

// Loads the selected record, or the fields for an empty list, into the controls; it does not
// change the record. The loop ends with the shorter of the record and kVariableFieldCount, so a
// short record leaves the controls of its missing fields as they were.
void frmVariablen::VarAnz_Refresh()
{
    // Text loaded from a record was not typed by the user, so leaveOutputFormat must not replace
    // it.
    m_outputFormatTyped = false;
    const int count = m_list->count();
    m_cmdNeu->setEnabled(count <= 9);
    m_cmdDelete->setEnabled(count > 0);
    const QStringList fields = count > 0 && m_list->current() >= 0
                                   ? recordFields(m_list->record(m_list->current()).value(0))
                                   : emptyListFields();
    // The minimum waits here until the maximum's field is reached, because the maximum decides how
    // many entries the minimum list has. This needs FieldMinLaenge to be numbered below
    // FieldMaxLaenge.
    std::optional<int> minimum;
    for (int i = 0; i < fields.size() && i < kVariableFieldCount; ++i) {
        const QString &f = fields.at(i);
        switch (i) {
        case FieldVarName:
            m_txtVarName->setText(f);
            break;
        case FieldAbdruck:
            m_txtAbdruck->setText(f);
            break;
        case FieldNachAbdruck:
            m_txtNachAbdruck->setText(f);
            break;
        case FieldEndZeichen:
            m_txtEndZeichen->setText(f);
            break;
        case FieldStandardWert:
            m_txtStandardWert->setText(f);
            break;
        case FieldAusgabeFormat:
            m_txtAusgabeFormat->setText(f);
            break;
        case FieldEingabequelle:
            // A field that is no number leaves the list's selection unchanged.
            if (const auto n = numberOf(f))
                SelectItemByData(*n, m_cboEingabequelle);
            m_fraEingabeEndeTyp->setVisible(!(f == QLatin1String("0") || f == QLatin1String("1")));
            break;
        case FieldVorgabeArt:
            if (const auto n = numberOf(f))
                SelectItemByData(*n, m_cboVorgabeArt);
            break;
        case FieldEingabeEndeTyp:
            // A value other than 1 or 0 leaves both radio buttons as they are.
            if (f == QLatin1String("1"))
                m_optMaxLaenge->setChecked(true);
            else if (f == QLatin1String("0"))
                m_optEndZeichen->setChecked(true);
            m_txtEndZeichen->setVisible(m_optEndZeichen->isChecked());
            break;
        case FieldMinLaenge:
            minimum = numberOf(f);
            break;
        case FieldMaxLaenge:
            // The maximum must be an entry of the list for the current model. With the seven
            // entries of model 1, 6 is accepted, while 7 leaves both length lists untouched.
            if (const auto maximum = numberOf(f); maximum && *maximum >= 0 && *maximum < m_cboMax->count()) {
                m_cboMax->setCurrentIndex(*maximum);
                refillMinimum(*maximum, minimum.value_or(-1));
                m_minIndex = minimum.value_or(0);
            }
            break;
        case FieldRomRam:
            m_chkRomRam->setChecked(f == QLatin1String("1"));
            break;
        case FieldAutoAbfrage:
            m_chkAutoAbfrage->setChecked(f == QLatin1String("1"));
            break;
        case FieldAutoAbdruck:
            m_chkAutoAbdruck->setChecked(f == QLatin1String("1"));
            break;
        default:
            break;
        }
    }
}

void frmVariablen::onNew()
{
    // A new variable beside ones the page does not know could only be written in their place.
    if (refusesUnknownMemory(5, QStringLiteral("Variablen")))
        return;
    const int selected = m_list->current();
    // This is the count including the new variable, so the limit is tested before anything is
    // appended.
    const int n = m_list->count() + 1;
    if (n > kMaxVariables)
        return;
    // A new variable starts as a copy of the selected one; the first from the template.
    const QString record = n == 1 || selected < 0 ? newVariableTemplate() : m_list->record(selected).value(0);
    m_list->append({record});
    m_cmdNeu->setEnabled(n <= 9);
    // The controls are loaded first, because BuildVariableRecord fills missing fields from them.
    // That call is needed even without changes: it gives the selected record the number of its
    // position and puts the list into the image.
    VarAnz_Refresh();
    BuildVariableRecord();
}

void frmVariablen::onDelete()
{
    if (!m_list->removeCurrent(RecordListEditor::AfterDelete::SameOrFirst))
        return;
    // The variables behind the deleted one take their new numbers before anything is sent or saved.
    renumberAll();
    VarAnz_Refresh();
    applyInputRules();
    m_cmdNeu->setEnabled(true);
}

void frmVariablen::onMove(int delta)
{
    // If moveCurrent reports that nothing moved, the numbers and the image stay as they are.
    if (m_list->moveCurrent(delta))
        renumberAll();
}

void frmVariablen::onTextEdited(QLineEdit *box, int field, bool semicolonRule)
{
    MarkModified();
    // A typed semicolon is already swallowed by eventFilter, so this catches one that arrives
    // another way, such as by pasting. The setText below emits no textEdited, so the method is not
    // entered again.
    if (semicolonRule && box->text().contains(QLatin1Char(';'))) {
        uiHost().messageBox(
            QStringLiteral("Bitte beachten Sie! Das Semikolon-Zeichen ';' ist unzulässig und wird gelöscht."),
            MsgButtons::Ok, MsgIcon::Warning);
        box->setText(QString(box->text()).remove(QLatin1Char(';')));
    }
    if (field == FieldAusgabeFormat)
        m_outputFormatTyped = true;
    // While the box holds no number the record keeps its last one. Clearing "12" leaves 12 in the
    // record until the box loses focus, when leaveOutputFormat writes 0. The typed flag is set
    // before this return so that it can.
    if (field == FieldAusgabeFormat && !numberOf(box->text()))
        return;
    BuildVariableRecord({{field, box->text()}});
}

void frmVariablen::onMaximumChosen()
{
    const int maximum = m_cboMax->currentIndex();
    if (maximum < 0)
        return;
    // A minimum that is missing or above the new maximum is raised or lowered to it. With minimum
    // 5 and a new maximum of 3, both become 3; with minimum 2 and maximum 8, the 2 is kept and the
    // refill further down selects it again.
    if (m_cboMin->currentIndex() < 0 || m_cboMax->currentData().toInt() < m_cboMin->currentData().toInt()) {
        refillMinimum(maximum, maximum);
        m_minIndex = maximum;
    }
    if (m_txtStandardWert->text().size() > maximum) {
        uiHost().messageBox(uiText(4290), MsgButtons::Ok);
        m_txtStandardWert->setFocus();
        // Marks the part that is too long: with 10 characters and maximum 6, the last 4 are
        // selected. The text is not cut here; leaveDefaultValue does that when the box is left.
        m_txtStandardWert->setSelection(maximum, int(m_txtStandardWert->text().size()) - maximum);
    }
    // What typing may reach (0: no limit); a longer text stays as it is.
    setTypingLimit(m_txtStandardWert, maximum > 0 ? maximum : std::numeric_limits<int>::max());
    refillMinimum(maximum, m_minIndex);
    // Both lengths go into the record in one step, so it never pairs the new maximum with the old
    // minimum. The minimum is read from its list, which is why the refill comes first.
    BuildVariableRecord(
        {{FieldMinLaenge, controlField(FieldMinLaenge)}, {FieldMaxLaenge, QString::number(maximum)}});
}

bool frmVariablen::nameKeyAllowed(QChar key) const
{
    const QString text = m_txtVarName->text();
    // A typed character replaces the selection, so with one its start is where the character will
    // land.
    const int caret =
        m_txtVarName->hasSelectedText() ? m_txtVarName->selectionStart() : m_txtVarName->cursorPosition();
    if (key == QLatin1Char(';'))
        return false;
    // In "ABCDEF" a point is refused at the end but accepted with the caret after the third
    // character. In "A.B" a comma is refused too, because point and comma share the one place.
    if (key == QLatin1Char('.') || key == QLatin1Char(',')) {
        // A point or comma never comes first, never after six characters, and only once.
        if (caret == 0 || (text.size() == 6 && caret == 6) || text.contains(QLatin1Char('.')) ||
            text.contains(QLatin1Char(',')))
            return false;
    }
    return true;
}

bool frmVariablen::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Keys that produce no text or several characters give a null character and pass.
        // Backspace and similar keys give a control character, which isPrint excludes, so the name
        // rule does not block editing.
        const QChar key = typed.size() == 1 ? typed.at(0) : QChar();
        if (key == QLatin1Char(';'))
            return true; // never in a record
        const bool printable = !key.isNull() && key.isPrint();
        if (box == m_txtVarName) {
            if (printable && !nameKeyAllowed(key))
                return true;
        }
    } else if (box && event->type() == QEvent::FocusOut && !state().gblnBusy) {
        // Switching to another window or opening a popup such as a context menu does not count as
        // leaving the box, so neither triggers a check or a message.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The first two boxes correct their own content, while the end character is only
            // checked and gets the focus back. That waits for the event loop, because the focus is
            // still changing during this event.
            if (box == m_txtStandardWert)
                leaveDefaultValue();
            else if (box == m_txtAusgabeFormat)
                leaveOutputFormat();
            else if (box == m_txtEndZeichen && All_Validate())
                QTimer::singleShot(0, box, [box] { box->setFocus(); });
        }
    }
    return ImagePage::eventFilter(watched, event);
}

void frmVariablen::leaveDefaultValue()
{
    const int maximum = m_cboMax->currentIndex();
    if (maximum < 0 || m_txtStandardWert->text().size() <= maximum)
        return;
    uiHost().messageBox(uiText(4300), MsgButtons::Ok);
    // Mended: the cut never leaves half an escape behind.
    m_txtStandardWert->setText(cutToLength(m_txtStandardWert->text(), maximum));
    // setText emits no textEdited, so the shortened text has to be written to the record here.
    BuildVariableRecord({{FieldStandardWert, m_txtStandardWert->text()}});
}

void frmVariablen::leaveOutputFormat()
{
    // Passing through a record's own field that is no number (as the indicator sent it or a
    // configuration held it) changes nothing: the 0 stands for a box the user left without one.
    if (numberOf(m_txtAusgabeFormat->text()) || !m_outputFormatTyped)
        return;
    m_txtAusgabeFormat->setText(QStringLiteral("0"));
    BuildVariableRecord({{FieldAusgabeFormat, QStringLiteral("0")}});
}

// Returns true when something is wrong, which is the case that holds up the user. An empty list
// has nothing to check and gives false. Both checks run, so two messages can appear in a row.
bool frmVariablen::All_Validate()
{
    if (m_list->count() == 0)
        return false;
    bool invalid = false;
    if (effectiveLength(m_txtEndZeichen->text()) > 2) {
        QApplication::beep();
        uiHost().messageBox(QStringLiteral("Die Länge des 'Endzeichens' ist zu groß."), MsgButtons::Ok,
                            MsgIcon::Critical);
        invalid = true;
    }
    // Without a selected maximum the default value is measured against 0.
    const int maximum = m_cboMax->currentIndex() < 0 ? 0 : m_cboMax->currentData().toInt();
    if (m_txtStandardWert->text().size() > defaultValueAllowance(m_txtStandardWert->text(), maximum)) {
        uiHost().messageBox(
            QStringLiteral("Die Länge des 'Standardwertes' ist größer als die definierte Maximallänge."),
            MsgButtons::Ok, MsgIcon::Critical);
        invalid = true;
    }
    // Mended: the check no longer rebuilds the variable from its controls; every edit has already.
    return invalid;
}

} // namespace sv
