// Load, read and write of the weighing range page, each in the order its parameters keep.
#include "core/ConfigDatabase.h"
#include "core/Helpers.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/ParameterAccess.h"
#include "pages/weighing_range/frmWBEinstellungen.h"
#include "ui/ControlMarks.h"
#include "ui/WidgetAdapters.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

#include <cmath>
#include <optional>

namespace sv {

using namespace wb;

namespace {

constexpr int kQuintor = 3;

std::optional<double> numberOf(const QVariant &value)
{
    if (link::isNullValue(value))
        return std::nullopt;
    return link::parseLocalNumber(link::valueText(value));
}

// x times the factor, never as -0 (a zero limit of 0 must not reach a box or the wire as "-0").
double scaled(double x, double factor)
{
    const double d = x * factor;
    return d == 0.0 ? 0.0 : d;
}

void setRadio(QRadioButton *radio, bool on)
{
    const bool exclusive = radio->autoExclusive();
    radio->setAutoExclusive(false);
    radio->setChecked(on);
    radio->setAutoExclusive(exclusive);
}

} // namespace

QWidget *frmWBEinstellungen::valueOf(const WbParam &p) const
{
    return findChild<QWidget *>(QLatin1String(p.valueControl));
}

QWidget *frmWBEinstellungen::stateOf(const WbParam &p) const
{
    return findChild<QWidget *>(QLatin1String(p.stateControl));
}

QString frmWBEinstellungen::captionOf(const WbParam &p) const
{
    QString caption;
    QWidget *w = stateOf(p);
    if (auto *l = qobject_cast<QLabel *>(w))
        caption = l->text();
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        caption = b->text();
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        caption = g->title();
    if (p.rangeFrame) {
        if (auto *range = findChild<QGroupBox *>(QLatin1String(p.rangeFrame)))
            caption = range->title() + QLatin1Char(' ') + caption;
    }
    return caption;
}

QVariant frmWBEinstellungen::accessParam(int operation, const WbParam &p, const QVariant &value, int dataType)
{
    return access(operation, QString::fromLatin1(p.id), value, captionOf(p), stateOf(p), 2.0, dataType);
}

void frmWBEinstellungen::storeColumn(int column, const QVariant &value)
{
    auto &v = values();
    if (column >= 0 && column < v.size())
        v[column] = value;
}

bool frmWBEinstellungen::showInControl(const WbParam &p, const QVariant &value, bool byPosition)
{
    if (link::isNullValue(value))
        return false;
    QWidget *w = valueOf(p);
    switch (p.show) {
    case Show::Text:
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            edit->setText(link::valueText(value));
            return true;
        }
        return false;
    case Show::TimesMinus100:
    case Show::Times100: {
        const auto n = numberOf(value);
        auto *edit = qobject_cast<QLineEdit *>(w);
        if (!n || !edit)
            return false;
        edit->setText(link::numberText(scaled(*n, p.show == Show::Times100 ? 100.0 : -100.0)));
        return true;
    }
    case Show::Check: {
        const auto n = numberOf(value);
        auto *check = qobject_cast<QCheckBox *>(w);
        if (!n || !check || std::fabs(*n) > 32767)
            return false;
        const int state = int(std::lround(*n));
        if (state < 0 || state > 2)
            return false;
        check->setCheckState(state == 0 ? Qt::Unchecked : (state == 1 ? Qt::Checked : Qt::PartiallyChecked));
        return true;
    }
    case Show::Position:
    case Show::ItemData: {
        const auto n = numberOf(value);
        auto *box = qobject_cast<QComboBox *>(w);
        if (!n || !box || std::fabs(*n) > 2147483647.0)
            return false;
        const qint64 wanted = std::llround(*n);
        if (byPosition && p.show == Show::Position) {
            if (wanted < 0 || wanted >= box->count())
                return false;
            box->setCurrentIndex(int(wanted));
            return true;
        }
        // A number that matches no entry is no failure: the list stays without a selection.
        SelectItemByData(wanted, box);
        return true;
    }
    case Show::Options:
        setOptions(value);
        return true;
    }
    return false;
}

void frmWBEinstellungen::setOptions(const QVariant &value)
{
    const auto n = numberOf(value);
    if (!n)
        return;
    setRadio(control<QRadioButton>("optMehrTeilung"), *n == 1.0);
    setRadio(control<QRadioButton>("optMehrBereich"), *n == 0.0);
}

void frmWBEinstellungen::unitIntoRangeLabels()
{
    // Everything after the first comma is the unit of the last time; without a comma nothing stays.
    auto withUnit = [this](const char *name) {
        auto *l = control<QLabel>(name);
        const QString text = l->text();
        const int comma = int(text.indexOf(QLatin1Char(',')));
        const QString head = comma < 0 ? QString() : text.left(comma + 1);
        l->setText(head + QStringLiteral(" [") + control<QComboBox>("cboGewichtsEinheit")->currentText() +
                   QLatin1Char(']'));
        return l->text();
    };
    const QString max = withUnit("lblMaxB1");
    const QString division = withUnit("lblTeilungB1");
    control<QLabel>("lblMaxB2")->setText(max);
    control<QLabel>("lblMaxB3")->setText(max);
    control<QLabel>("lblTeilungB2")->setText(division);
    control<QLabel>("lblTeilungB3")->setText(division);
}

void frmWBEinstellungen::LoadKonfig(int mode)
{
    rtbProtokoll->clear();
    // The seal flag and the yellow marks of this page only ever grow while the page lives.
    const RowKey key = rowKeyFor(mode);
    try {
        auto st = state().gconDB.prepare(QStringLiteral(
            "SELECT * FROM tblKon_WBEinstellungen WHERE Fabrik_Nr = ? AND konDate = ? AND IndicatorID = ?"));
        st.bindAll(key.fabrikNr, key.date, state().gintIndicatorID);
        const bool found = st.next();
        dimensionValues(st.columnCount());
        if (!found) {
            // The page's own caption names the area, also while another page is in front.
            appendProtocol(ExpandText(uiText(130)) + caption() + QStringLiteral("\r\n") +
                           ExpandText(uiText(140)));
            ResetControls(255);
            update();
            return;
        }
        ResetControls(0);
        const int last = std::min(st.columnCount() - 1, LastColumn);
        for (int column = FirstColumn; column <= last; ++column)
            loadColumn(column, st.value(column));
        UpdateDependentControls();
    } catch (const db::DbError &e) {
        uiHost().messageBox(e.message(), MsgButtons::Ok, MsgIcon::Critical, caption());
    }
    update();
}

void frmWBEinstellungen::loadColumn(int column, const QVariant &stored)
{
    const WbParam &p = *parameterByColumn(column);
    const bool quintor = state().gintIndicatorID == kQuintor;
    if (column == 32 && quintor)
        return; // Quintor has no scale type: no check, nothing shown, the element stays Null

    // Check and show. The zeroing limits are checked and shown as percentages.
    bool checked = true;
    QVariant checkValue = stored;
    if (p.show == Show::TimesMinus100 || p.show == Show::Times100) {
        if (!link::isNullValue(stored)) {
            const auto n = numberOf(stored);
            if (n)
                checkValue = scaled(*n, p.show == Show::Times100 ? 100.0 : -100.0);
            else
                checked = false; // a stored text that is no number cannot be scaled
        }
    }
    if (checked) {
        const QVariant result = accessParam(link::OpLoadCheck, p, checkValue, p.loadType);
        if (p.show == Show::TimesMinus100 || p.show == Show::Times100) {
            if (auto *edit = qobject_cast<QLineEdit *>(valueOf(p)); edit && !link::isNullValue(result))
                edit->setText(link::valueText(result));
        } else if (p.show != Show::Options) {
            showInControl(p, result, true);
        }
    }
    storeColumn(column, stored);

    const bool sealed = state().gblnAdrEichsiegelschutz;
    if (sealed) {
        if (p.show == Show::Options) {
            markSealProtected(control<QWidget>("optMehrBereich"));
            markSealProtected(control<QWidget>("optMehrTeilung"));
        } else {
            markSealProtected(valueOf(p));
        }
        mblnSealData = true;
    }

    switch (column) {
    case 5:
        unitIntoRangeLabels();
        if (quintor) {
            control<QWidget>("cboGewichtsEinheit")->hide();
            control<QWidget>("lblGewichtsEinheit")->hide();
        }
        break;
    case 13: {
        const auto n = numberOf(stored);
        if (n && *n == 0.0) {
            setRadio(control<QRadioButton>("optMehrBereich"), true);
        } else if (n && *n == 1.0) {
            setRadio(control<QRadioButton>("optMehrTeilung"), true);
        } else {
            setForeColor(control<QWidget>("optMehrBereich"), link::ColorRed);
            setForeColor(control<QWidget>("optMehrTeilung"), link::ColorRed);
        }
        break;
    }
    case 32:
        FilterControl();
        break;
    case 33:
        if (quintor) {
            control<QWidget>("cboWaagenTypF")->hide();
            control<QWidget>("lblWaagenTypF")->hide();
            control<QWidget>("lblFilterNr")->setEnabled(true);
            FilterControl();
        }
        break;
    default:
        break;
    }
}

void frmWBEinstellungen::KonfigRead()
{
    ResetControls(0);
    rtbProtokoll->clear();
    beginTransfer(110, 45);
    StepProgress();
    const int remembered = tbsBereich->currentIndex();
    selectPicture(0);
    int picture = 0;
    for (const char *id : readOrder()) {
        const WbParam &p = *parameterById(id);
        if (p.picture != picture) {
            picture = p.picture;
            // A tab the model does not show is not selected; its reads run behind the one in front.
            selectPicture(picture);
        }
        const QVariant answer = accessParam(link::OpRead, p, QVariant(), p.transferType);
        if (p.show == Show::Options) {
            storeColumn(p.column, answer);
            setOptions(answer);
        } else {
            // An answer the control cannot take is not kept either.
            const bool shown = showInControl(p, answer, false);
            storeColumn(p.column, shown ? answer : QVariant());
        }
        StepProgress();
        if (p.column == 40)
            FilterControl(); // after the last filter setting, before the conversion time
    }
    UpdateDependentControls();
    endTransfer(remembered);
}

void frmWBEinstellungen::KonfigWrite()
{
    if (skippedInWriteAll())
        return;
    rtbProtokoll->clear();
    beginTransfer(120, writeProgressMaximum(state().gintIndicatorID));
    const int remembered = tbsBereich->currentIndex();
    selectPicture(0);
    int picture = 0;
    for (const WriteRow &row : writeRows()) {
        if (row.kind == WriteRow::Command) {
            // On behalf of this page, so a refused update command leaves its block in this protocol.
            access(link::OpCommand, QString::fromLatin1(row.id), QVariant(),
                   QString::fromLatin1(UpdateCaption), nullptr, 2.0, link::DtNone);
        } else {
            const WbParam &p = *parameterById(row.id);
            if (p.picture != picture) {
                picture = p.picture;
                selectPicture(picture);
            }
            if (row.kind == WriteRow::Write) {
                const QVariant value = p.column < values().size() ? values().at(p.column) : QVariant();
                accessParam(link::OpWrite, p, value, p.transferType);
            } else {
                const QVariant answer = accessParam(link::OpRead, p, QVariant(), link::DtPlain);
                if (!link::isNullValue(answer))
                    showInControl(p, answer, false);
                storeColumn(p.column, answer);
            }
        }
        for (int i = 0; i < row.steps; ++i)
            StepProgress();
    }
    endTransfer(remembered);
}

} // namespace sv
