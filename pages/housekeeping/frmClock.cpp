/*
 * Shows the indicator's date, time, calibration factor and a switch, and sends the clock and the
 * factor by buttons of their own. pageDefinition describes the boxes and transfer steps for
 * AreaPage; the constructor creates the widgets under the same names, and preparePage fills and
 * connects them. The date and time boxes go their own way: maskKey filters their keys,
 * ClockBoxBinding passes only valid entries on, and loadColumn puts the PC's time in them. Both
 * send buttons go through runSend, which brackets the send with the transfer's opening and closing
 * steps; connectionChanged decides whether they can be pressed.
 */
#include "pages/housekeeping/frmClock.h"

#include "core/Helpers.h"
#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/PageAction.h"
#include "pages/common/PageLayout.h"
#include "pages/common/PageRegistry.h"
#include "pages/housekeeping/ClockValues.h"
#include "ui/TypingLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace sv {

namespace {

constexpr int kDateColumn = 5;
constexpr int kTimeColumn = 6;
const QString kSetClockCaption = QStringLiteral("Geräte Datum/Uhrzeit setzen");

PagePolicy clockPolicy()
{
    // The switch and the factor keep what the indicator answered, also a value their control
    // cannot show.
    PagePolicy policy = PagePolicy::area();
    policy.refusedAnswer = RefusedAnswer::KeepAnswer;
    return policy;
}

// The date or time box: an edit reaches its column only while the box holds a valid date or time.
class ClockBoxBinding final : public TextBinding {
public:
    ClockBoxBinding(QLineEdit *edit, bool date) : TextBinding(edit), m_date(date) {}
    // While an entry is incomplete the column keeps its last valid value: deleting the last digit
    // of 12.05.2024 runs MarkModified but not the callback.
    void onUserEdit(QObject *context, std::function<void()> callback) const override
    {
        QLineEdit *edit = m_edit;
        const bool date = m_date;
        // textEdited fires for the user's edits and not for setText, so loadColumn and
        // insertSystemTime do not pass here. The lambda holds copies of the pointer and the flag,
        // so it does not need the binding itself.
        QObject::connect(edit, &QLineEdit::textEdited, context, [edit, date, callback] {
            const bool valid = date ? clock::parseDate(edit->text()).has_value()
                                    : clock::parseTime(edit->text()).has_value();
            if (valid)
                callback();
            else
                MarkModified();
        });
    }

private:
    bool m_date;
};

QString text(int number)
{
    return ExpandText(uiText(number));
}

} // namespace

const PageDefinition &frmClock::pageDefinition()
{
    // The factor, "85", is in the read plan but not in the write plan; it goes out from
    // sendCalibrationFactor.
    static const PageDefinition d{
        .form = QStringLiteral("frmClock"),
        .areaTable = QStringLiteral("tblKon_Uhr"),
        .valueArray = QStringLiteral("gvarKonUhr"),
        .updateCommands = {{QStringLiteral("B8"), QStringLiteral("Uhr Aktualisierung")}},
        .policy = clockPolicy(),
        .params = {{.column = kDateColumn,
                    .addressId = QStringLiteral("B48"),
                    .valueControl = QStringLiteral("txtDate"),
                    .bind = Bind::Custom,
                    .validates = false},
                   {.column = kTimeColumn,
                    .addressId = QStringLiteral("B49"),
                    .valueControl = QStringLiteral("txtTime"),
                    .bind = Bind::Custom,
                    .validates = false},
                   {.column = 7,
                    .addressId = QStringLiteral("84"),
                    .valueControl = QStringLiteral("chkAutoWS")},
                   {.column = 8,
                    .addressId = QStringLiteral("85"),
                    .valueControl = QStringLiteral("cboKalibFaktor"),
                    .stateControl = QStringLiteral("lblKalibrierfaktor"),
                    .bind = Bind::ListByText}},
        // The date and time are commands whose answers the columns keep; a write sends the switch only.
        .readPlan = {{.op = StepOp::Command,
                      .addressId = QStringLiteral("B48"),
                      .column = kDateColumn,
                      .caption = QStringLiteral("Geräte Datum")},
                     {.op = StepOp::Command,
                      .addressId = QStringLiteral("B49"),
                      .column = kTimeColumn,
                      .caption = QStringLiteral("Geräte Uhrzeit")},
                     {.op = StepOp::Read, .addressId = QStringLiteral("84")},
                     {.op = StepOp::Read, .addressId = QStringLiteral("85")}},
        .writePlan = {{.op = StepOp::Write, .addressId = QStringLiteral("84")}},
        .readProgressMaximum = 5,
        .writeProgressMaximum = 3,
    };
    return d;
}

frmClock::frmClock(QWidget *parent) : AreaPage(pageDefinition(), parent)
{
    using namespace layout;
    // The names given to the widgets must match those in pageDefinition and in the control()
    // calls.
    auto *outer = new QVBoxLayout(addAreaTab(500));

    auto *dateTime = frame("fraDateTime", 510);
    auto *grid = new QGridLayout(dateTime);
    addRow(grid, textBox("txtDate"), label("lblDate", 520));
    addRow(grid, textBox("txtTime"), label("lblTime", 530));
    // Taken after both rows are in, so the buttons land in the row below them.
    const int buttons = grid->rowCount();
    grid->addWidget(button("cmdSysDate", 540), buttons, 0);
    grid->addWidget(button("cmdDateSend", 550), buttons, 2);
    grid->setColumnStretch(1, 1);
    outer->addWidget(dateTime);

    auto *factor = frame("fraKalibFaktor");
    factor->setTitle(QString());
    auto *factorRow = new QGridLayout(factor);
    factorRow->addWidget(list("cboKalibFaktor"), 0, 0);
    factorRow->addWidget(label("lblKalibrierfaktor", 560), 0, 1);
    factorRow->addWidget(button("cmdKalibSend", 570), 0, 2);
    factorRow->setColumnStretch(1, 1);
    outer->addWidget(factor);

    auto *settings = frame("fraClockSettings");
    settings->setTitle(QString());
    auto *settingsRow = new QVBoxLayout(settings);
    settingsRow->addWidget(checkBox("chkAutoWS", 580));
    outer->addWidget(settings);
    outer->addStretch(1);
}

void frmClock::preparePage()
{
    control<QComboBox>("cboKalibFaktor")->addItems(clock::calibrationFactors());
    // The limits are the lengths of dd.MM.yyyy and HH:mm; maskKey reads them back through
    // typingLimit.
    for (auto [name, length] : {std::pair{"txtDate", 10}, std::pair{"txtTime", 5}}) {
        auto *box = control<QLineEdit>(name);
        setTypingLimit(box, length);
        box->setAlignment(Qt::AlignCenter);
        box->installEventFilter(this);
    }
    control<QCheckBox>("chkAutoWS")->installEventFilter(this);

    // Only the connection enables the two send buttons.
    auto *dateSend = control<QPushButton>("cmdDateSend");
    auto *factorSend = control<QPushButton>("cmdKalibSend");
    dateSend->setEnabled(false);
    factorSend->setEnabled(false);
    connect(dateSend, &QPushButton::clicked, this, &frmClock::sendDateTime);
    connect(factorSend, &QPushButton::clicked, this, &frmClock::sendCalibrationFactor);
    connect(control<QPushButton>("cmdSysDate"), &QPushButton::clicked, this, &frmClock::insertSystemTime);
}

// A Custom parameter is taken for a line edit, and for a time unless its column is kDateColumn, so
// a further Custom parameter would need a case of its own.
std::unique_ptr<ValueBinding> frmClock::makeBinding(const ParamDefinition &param)
{
    if (param.bind == Bind::Custom)
        return std::make_unique<ClockBoxBinding>(
            control<QLineEdit>(param.valueControl.toLatin1().constData()), param.column == kDateColumn);
    return AreaPage::makeBinding(param);
}

void frmClock::loadColumn(int column, const QVariant &stored)
{
    // A stored configuration shows the PC's date and time, never the stored ones.
    if (column == kDateColumn || column == kTimeColumn) {
        auto *box = control<QLineEdit>(column == kDateColumn ? "txtDate" : "txtTime");
        const QDateTime now = QDateTime::currentDateTime();
        box->setText(column == kDateColumn ? clock::dateText(now.date()) : clock::timeText(now.time()));
        // setText does not run the binding's callback, so the column is stored here, with the
        // box's own text so that both agree.
        storeColumn(column, box->text());
        return;
    }
    AreaPage::loadColumn(column, stored);
}

void frmClock::connectionChanged(bool online)
{
    AreaPage::connectionChanged(online);
    // Without the clock card the Tolva can set neither, the Quintor only the date and time.
    bool date = false;
    bool factor = false;
    // Without the card, indicator 1 gets neither button, 3 only the date, 2 and 4 both; with it,
    // both are enabled for any indicator. Offline both stay false.
    if (online) {
        const SharedState &s = state();
        const bool card = s.gbytOptClock != 0;
        date = card || s.gintIndicatorID != 1;
        factor = card || s.gintIndicatorID == 2 || s.gintIndicatorID == 4;
    }
    control<QWidget>("cmdDateSend")->setEnabled(date);
    control<QWidget>("cmdKalibSend")->setEnabled(factor);
}

// Runs one send as a page action with a progress step before and after it. When the outcome is not
// Ran, a protocol block gives the caption and a reason, text 584 for Busy and 587 otherwise. The
// lambdas refer to locals of their callers, so they must not be kept beyond the call.
void frmClock::runSend(const QString &caption, const std::function<void()> &send)
{
    const ActionOutcome outcome = runPageAction([&] {
        beginTransfer(120, 2);
        StepProgress();
        send();
        StepProgress();
        endTransfer(-1);
    });
    if (outcome != ActionOutcome::Ran)
        appendProtocol(protocolBlock(
            {text(4080), text(3990) + caption, text(outcome == ActionOutcome::Busy ? 584 : 587)}));
}

void frmClock::sendDateTime()
{
    // Read before the transfer begins, so what goes out is what the boxes held at the click.
    const QString date = control<QLineEdit>("txtDate")->text();
    const QString time = control<QLineEdit>("txtTime")->text();
    runSend(kSetClockCaption, [&] {
        // Cleared inside the action and not before it, so that a send which does not run leaves
        // the earlier protocol standing.
        rtbProtokoll->clear();
        // The command gets the fixed form and not the typed text: 1.2.2024 and 7:05 go out as
        // 01.02.2024 07:05.
        if (const auto value = clock::setClockValue(date, time)) {
            access(link::OpCommandValue, QStringLiteral("B60"), *value, kSetClockCaption, nullptr, 2.0,
                   link::DtNone);
            return;
        }
        // Nothing goes out: the indicator would set its clock to whatever it made of the text. The
        // box with the description alone is the send's error; the closing steps still run.
        uiHost().messageBox(clock::invalidDateTimeText(date, time), MsgButtons::Ok);
    });
}

void frmClock::sendCalibrationFactor()
{
    // The label's text is the caption of both the protocol and the access, and the label itself,
    // the factor's stateControl in pageDefinition, is handed on too.
    auto *caption = control<QLabel>("lblKalibrierfaktor");
    const QString factor = control<QComboBox>("cboKalibFaktor")->currentText();
    runSend(caption->text(), [&] {
        access(link::OpWrite, QStringLiteral("85"), factor, caption->text(), caption, 2.0, link::DtPlain);
    });
}

// Fills the boxes only; sending takes a click on cmdDateSend. One clock reading serves both, so
// around midnight the date and time still belong together.
void frmClock::insertSystemTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    control<QLineEdit>("txtDate")->setText(clock::dateText(now.date()));
    control<QLineEdit>("txtTime")->setText(clock::timeText(now.time()));
}

bool frmClock::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        maskKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event)))
        return true;
    return AreaPage::eventFilter(watched, event);
}

// Returns true to swallow a key and false to let it reach the box. Only key presses come here, so
// text pasted with the mouse is not masked; the parsers judge it.
bool frmClock::maskKey(QWidget *box, QKeyEvent *key)
{
    auto *date = control<QLineEdit>("txtDate");
    auto *time = control<QLineEdit>("txtTime");
    auto *autoWS = control<QCheckBox>("chkAutoWS");
    // Arrow keys carry no text and control characters are not printable, so neither counts as
    // typed.
    const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint();
    if (box == autoWS) {
        if (key->key() == Qt::Key_Tab) {
            time->setFocus(Qt::TabFocusReason);
            return true;
        }
        return typed; // only Backspace and keys that type nothing pass
    }
    if (box != date && box != time)
        return false;
    auto *edit = static_cast<QLineEdit *>(box);
    const bool isDate = edit == date;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        // On to the next field only with a complete entry.
        if (isDate ? clock::parseDate(edit->text()).has_value() : clock::parseTime(edit->text()).has_value())
            (isDate ? static_cast<QWidget *>(time) : autoWS)->setFocus(Qt::TabFocusReason);
        // Swallowed for an incomplete entry too, so Enter and Tab then leave the focus where it
        // is.
        return true;
    case Qt::Key_Backspace:
        return false;
    default:
        break;
    }
    if (!typed)
        return false;
    if (!key->text().at(0).isDigit())
        return true;
    // A full box takes a digit only in place of selected text: 12.05.2024 already has its 10
    // characters, so one more is dropped.
    if (edit->text().size() >= typingLimit(edit) && !edit->hasSelectedText())
        return true;
    // The separator comes with the next digit, not after the last one: with "12" in the box,
    // typing 0 first makes "12." and then "12.0". Backspace can therefore remove a dot without it
    // returning at once.
    const QString withDots = isDate ? clock::withSeparators(edit->text(), QLatin1Char('.'), {2, 5})
                                    : clock::withSeparators(edit->text(), QLatin1Char(':'), {2});
    // The text is set only when a separator was added, and the caret then goes behind it;
    // otherwise a digit typed in the middle stays in the middle.
    if (withDots != edit->text()) {
        edit->setText(withDots);
        edit->end(false);
    }
    return false; // the digit goes in at the caret
}

void registerClockPage()
{
    // The registry gets a function that makes the page, so none is built here; the name equals the
    // form in pageDefinition.
    registerPage(QStringLiteral("frmClock"), [] { return new frmClock; });
}

} // namespace sv
