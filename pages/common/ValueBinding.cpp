/*
 * Moves parameter values between their stored form and the page's controls. makeStockBinding picks
 * a binding from the parameter row; its show converts a value and fills the controls, value reads
 * them back, and onUserEdit reports changes by the user. Numeric text and numbers take one path,
 * through numberOf and wholeNumber. For check boxes, two dynamic properties carry what the box
 * state alone cannot tell: whether empty means grey, and whether grey stands for a 2.
 * storedFromDevice and deviceFromStored convert units apart from the controls.
 */
#include "pages/common/ValueBinding.h"

#include "core/Helpers.h"
#include "core/images/ImageText.h"
#include "core/link/Validation.h"
#include "pages/common/MiddleDotEdit.h"
#include "ui/WidgetAdapters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

namespace sv {

namespace {

std::optional<double> numberOf(const QVariant &value)
{
    if (link::isNullValue(value))
        return std::nullopt;
    return link::parseLocalNumber(link::valueText(value));
}

void setRadio(QRadioButton *radio, bool on)
{
    // Without the group's exclusivity, so that "none selected" can be shown.
    const bool exclusive = radio->autoExclusive();
    // While auto-exclusive, a checked radio button cannot be unchecked from code, so switching off
    // the last one would have no effect.
    radio->setAutoExclusive(false);
    radio->setChecked(on);
    radio->setAutoExclusive(exclusive);
}

template <class Button>
void connectClicks(const QList<Button *> &buttons, QObject *context, const std::function<void()> &callback)
{
    // clicked comes from a click, not from setChecked or setCheckState, so show does not trigger
    // the callback. The connection ends when context is destroyed.
    for (Button *b : buttons)
        QObject::connect(b, &Button::clicked, context, [callback] { callback(); });
}

} // namespace

std::optional<qint64> wholeNumber(const QVariant &value)
{
    const auto n = numberOf(value);
    // Up to 9.0e15 a double holds every whole number exactly (the limit is 2^53, about 9.007e15),
    // so the cast loses nothing. 2500.0 gives 2500; 2.5 gives nothing, and so does NaN, which is
    // not equal to itself.
    if (!n || std::fabs(*n) > 9.0e15 || *n != std::floor(*n))
        return std::nullopt;
    return qint64(*n);
}

double scaledNumber(double value, double factor)
{
    const double d = value * factor;
    // -0.0 compares equal to 0.0, so 0 times -100 comes out as plain 0 and not as -0.
    return d == 0.0 ? 0.0 : d;
}

QVariant storedFromDevice(const ParamDefinition &param, const QVariant &device)
{
    // A factor of 0 would divide by zero below, so it counts as no conversion here. With a factor
    // of 1000, 2500 from the device becomes 2.5.
    if (param.deviceFactor == 1.0 || param.deviceFactor == 0.0)
        return device;
    const auto n = numberOf(device);
    if (!n)
        return device;
    return scaledNumber(*n, 1.0 / param.deviceFactor);
}

QVariant deviceFromStored(const ParamDefinition &param, const QVariant &stored)
{
    if (param.deviceFactor == 1.0)
        return stored;
    const auto n = numberOf(stored);
    if (!n)
        return {};
    const double device = scaledNumber(*n, param.deviceFactor);
    // Whole device units (milliseconds) go as whole numbers: 2.5 s is 2500, not 2500.0000000000005.
    const double whole = std::round(device);
    // Only a result within 1e-6 of a whole number is converted, and only below 9.0e15, where it
    // fits a qint64. With a factor of 1000, 0.0025 goes out as the double 2.5.
    if (std::fabs(device - whole) < 1e-6 && std::fabs(whole) < 9.0e15)
        return qint64(whole);
    return device;
}

void ValueBinding::onUserEdit(QObject *, std::function<void()>) const {}

void ValueBinding::clear()
{
    for (QWidget *w : widgets())
        resetValueControl(w);
}

bool resetValueControl(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        // The edit inside an editable list is a child of the QComboBox; emptying it here would
        // leave the list's index selected.
        if (qobject_cast<QComboBox *>(widget->parentWidget()))
            return false;
        edit->clear();
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        combo->setCurrentIndex(-1);
    } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        showEmpty(check);
    } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        setRadio(radio, false);
    } else if (auto *text = qobject_cast<MiddleDotEdit *>(widget)) {
        text->setText(QString());
    } else {
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ text

bool TextBinding::show(const QVariant &stored)
{
    if (link::isNullValue(stored))
        return false;
    m_edit->setText(link::valueText(stored));
    return true;
}

QVariant TextBinding::value() const
{
    return m_edit->text();
}

QList<QWidget *> TextBinding::widgets() const
{
    return {m_edit};
}

void TextBinding::onUserEdit(QObject *context, std::function<void()> callback) const
{
    QObject::connect(m_edit, &QLineEdit::textEdited, context, [callback] { callback(); });
}

std::optional<double> ScaledTextBinding::shownNumber(const QVariant &stored) const
{
    const auto n = numberOf(stored);
    if (!n)
        return std::nullopt;
    double shown = scaledNumber(*n, m_scale);
    if (m_decimals >= 0) {
        // With a scale of 100 and one decimal, 0.1234 becomes 12.34, then 123.4, is rounded to
        // 123, and shows as 12.3.
        const double unit = std::pow(10.0, m_decimals);
        shown = std::round(shown * unit) / unit; // std::round: half away from zero
        // A small negative number can round to -0.0: -0.0004 at the same scale gives round(-0.4).
        // The assignment drops the sign.
        if (shown == 0.0)
            shown = 0.0;
    }
    return shown;
}

QVariant ScaledTextBinding::storedFromText(const QString &text) const
{
    const auto n = link::parseLocalNumber(text);
    if (!n || m_scale == 0.0)
        return {};
    const double stored = *n / m_scale;
    // Whole device units (milliseconds) stay whole numbers; fractions (percent / 100) stay doubles.
    const double whole = std::round(stored);
    // A scale below 1 means stored units are finer than shown ones: 2.5 at 0.001 is stored as
    // 2500. At a scale of 100, a shown 100 is stored as the double 1.0 and stays so.
    if (std::fabs(m_scale) < 1.0 && std::fabs(stored - whole) < 1e-6)
        return qint64(whole);
    return stored == 0.0 ? 0.0 : stored;
}

bool ScaledTextBinding::show(const QVariant &stored)
{
    const auto shown = shownNumber(stored);
    if (!shown)
        return false;
    m_edit->setText(link::numberText(*shown));
    return true;
}

QVariant ScaledTextBinding::value() const
{
    // Reads the text in the box, not the value given to show, so rounding carries over: 0.1234
    // shown as 12.3 comes back as 0.123.
    return storedFromText(m_edit->text());
}

std::optional<QVariant> ScaledTextBinding::toShown(const QVariant &stored) const
{
    if (link::isNullValue(stored))
        return QVariant(); // the check reports the missing value
    const auto shown = shownNumber(stored);
    if (!shown)
        return std::nullopt; // a stored text that is no number cannot be scaled
    return *shown;
}

QVariant ScaledTextBinding::fromShown(const QVariant &shown) const
{
    if (link::isNullValue(shown))
        return {};
    return storedFromText(link::valueText(shown));
}

QVariant ScaledTextBinding::shownValue() const
{
    return m_edit->text();
}

// ------------------------------------------------------------------ check box

namespace {

// A box that shows grey is tristate from then on, and a tristate box's clicks would pass through
// grey; connected before any edit handler, so the edit sees ticked.
void keepClicksOffGrey(QCheckBox *box)
{
    // A click takes a tristate box from off to grey; this moves it on to ticked. Handlers run in
    // the order they were connected, and setCheckState emits no second clicked, so there is no
    // loop.
    QObject::connect(box, &QCheckBox::clicked, box, [box] {
        if (box->checkState() == Qt::PartiallyChecked)
            box->setCheckState(Qt::Checked);
    });
}

} // namespace

void greyWhenUnknown(QCheckBox *box)
{
    box->setProperty(kGreyWhenEmpty, true);
    keepClicksOffGrey(box);
}

void showGrey(const QList<QCheckBox *> &boxes)
{
    for (QCheckBox *box : boxes) {
        box->setCheckState(Qt::PartiallyChecked);
        // Cleared by hand because the stateChanged handler of CheckBinding keeps the flag while
        // the state is grey, and no signal comes if the box was grey already.
        box->setProperty(kGreyHoldsValue, false);
    }
}

// Tristate is read once, here, because showing a 2 later turns it on for any box. A page that
// wants grey for unknown values must set tristate before making the binding.
CheckBinding::CheckBinding(QCheckBox *box) : m_box(box), m_greyForUnknown(box->isTristate())
{
    if (m_greyForUnknown)
        box->setProperty(kGreyWhenEmpty, true);
    keepClicksOffGrey(box);
    // Whatever takes the box out of grey takes the value grey stood for with it.
    QObject::connect(box, &QCheckBox::stateChanged, box, [box](int state) {
        if (state != Qt::PartiallyChecked)
            box->setProperty(kGreyHoldsValue, false);
    });
}

bool CheckBinding::show(const QVariant &stored)
{
    const auto n = wholeNumber(stored);
    if (!n || *n < 0 || *n > 2) {
        if (m_greyForUnknown) {
            m_box->setCheckState(Qt::PartiallyChecked);
            m_box->setProperty(kGreyHoldsValue, false);
        }
        return false;
    }
    m_box->setCheckState(*n == 0 ? Qt::Unchecked : (*n == 1 ? Qt::Checked : Qt::PartiallyChecked));
    // Written every time, since a box already grey for an unknown value gets no stateChanged when
    // a 2 arrives.
    m_box->setProperty(kGreyHoldsValue, *n == 2);
    return true;
}

QVariant CheckBinding::value() const
{
    switch (m_box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::Unchecked:
        return 0;
    default:
        return {};
    }
}

QVariant CheckBinding::shownValue() const
{
    if (m_box->checkState() != Qt::PartiallyChecked)
        return value();
    return m_box->property(kGreyHoldsValue).toBool() ? 2 : 0;
}

QList<QWidget *> CheckBinding::widgets() const
{
    return {m_box};
}

void CheckBinding::onUserEdit(QObject *context, std::function<void()> callback) const
{
    connectClicks(QList<QCheckBox *>{m_box}, context, callback);
}

void showEmpty(QCheckBox *box)
{
    box->setCheckState(box->property(kGreyWhenEmpty).toBool() ? Qt::PartiallyChecked : Qt::Unchecked);
    box->setProperty(kGreyHoldsValue, false);
}

// ------------------------------------------------------------------ list

bool ListBinding::show(const QVariant &stored)
{
    if (link::isNullValue(stored))
        return false;
    switch (m_by) {
    case By::Data: {
        const auto n = wholeNumber(stored);
        if (!n || std::llabs(*n) > 2147483647LL)
            return false;
        // A number that matches no entry is no failure: the list stays without a selection.
        SelectItemByData(*n, m_box);
        return true;
    }
    case By::Position: {
        const auto n = wholeNumber(stored);
        if (!n || *n < 0 || *n >= m_box->count())
            return false;
        m_box->setCurrentIndex(int(*n));
        return true;
    }
    case By::Text: {
        const QString text = link::valueText(stored);
        const int index = m_box->findText(text);
        if (index >= 0) {
            m_box->setCurrentIndex(index);
            return true;
        }
        if (m_box->isEditable()) {
            // Deselecting empties the edit line, so it must come before setEditText or the text
            // would be lost.
            m_box->setCurrentIndex(-1);
            m_box->setEditText(text);
            return true;
        }
        return false;
    }
    }
    return false;
}

QVariant ListBinding::value() const
{
    // In an editable list typed text counts although no entry is selected; otherwise an index of
    // -1 means no value.
    if (m_by == By::Text)
        return m_box->isEditable() || m_box->currentIndex() >= 0 ? QVariant(m_box->currentText())
                                                                 : QVariant();
    if (m_box->currentIndex() < 0)
        return {};
    if (m_by == By::Position)
        return m_box->currentIndex();
    return m_box->currentData().toLongLong();
}

QList<QWidget *> ListBinding::widgets() const
{
    return {m_box};
}

void ListBinding::onUserEdit(QObject *context, std::function<void()> callback) const
{
    QObject::connect(m_box, &QComboBox::activated, context, [callback] { callback(); });
    // activated covers a choice from the list, textEdited each change typed. The list must be
    // editable by now, since its line edit is looked up once.
    if (m_box->isEditable() && m_box->lineEdit())
        QObject::connect(m_box->lineEdit(), &QLineEdit::textEdited, context, [callback] { callback(); });
}

// ------------------------------------------------------------------ option buttons

bool OptionGroupBinding::show(const QVariant &stored)
{
    if (link::isNullValue(stored))
        return false;
    // A value no button stands for, a number or not, selects none; the value itself stays valid.
    const auto n = numberOf(stored);
    // Buttons and values pair by index. With values 0, 1 and 3, a stored 3 checks the third button
    // and a stored 2 unchecks all three. Comparing as doubles keeps 1.5 from matching 1.
    for (int i = 0; i < m_buttons.size() && size_t(i) < m_values.size(); ++i)
        setRadio(m_buttons.at(i), n && *n == double(m_values[size_t(i)]));
    return true;
}

QVariant OptionGroupBinding::value() const
{
    for (int i = 0; i < m_buttons.size() && size_t(i) < m_values.size(); ++i)
        if (m_buttons.at(i)->isChecked())
            return m_values[size_t(i)];
    return {};
}

QList<QWidget *> OptionGroupBinding::widgets() const
{
    QList<QWidget *> list;
    for (auto *b : m_buttons)
        list << b;
    return list;
}

void OptionGroupBinding::onUserEdit(QObject *context, std::function<void()> callback) const
{
    connectClicks(m_buttons, context, callback);
}

// ------------------------------------------------------------------ bits

BitsBinding::BitsBinding(QList<QCheckBox *> boxes, std::vector<qint64> bits)
    : m_boxes(std::move(boxes)), m_bits(std::move(bits))
{
    for (QCheckBox *box : m_boxes)
        greyWhenUnknown(box);
}

void BitsBinding::showUnknown()
{
    showGrey(m_boxes);
}

bool BitsBinding::show(const QVariant &stored)
{
    const auto n = wholeNumber(stored);
    if (!n || *n < 0)
        return false;
    // With bits 1, 2 and 4, a stored 5 ticks the first and third boxes and clears the second.
    for (int i = 0; i < m_boxes.size() && size_t(i) < m_bits.size(); ++i)
        m_boxes.at(i)->setCheckState((*n & m_bits[size_t(i)]) ? Qt::Checked : Qt::Unchecked);
    return true;
}

QVariant BitsBinding::value() const
{
    qint64 v = 0;
    // Adds up ticked boxes only. A grey box counts as not set, so the result is a number, never
    // Null, even while the value is unknown.
    for (int i = 0; i < m_boxes.size() && size_t(i) < m_bits.size(); ++i)
        if (m_boxes.at(i)->checkState() == Qt::Checked)
            v |= m_bits[size_t(i)];
    return v;
}

QList<QWidget *> BitsBinding::widgets() const
{
    QList<QWidget *> list;
    for (auto *b : m_boxes)
        list << b;
    return list;
}

void BitsBinding::onUserEdit(QObject *context, std::function<void()> callback) const
{
    connectClicks(m_boxes, context, callback);
}

// ------------------------------------------------------------------ octets

std::optional<int> OctetsBinding::octetOf(const QString &text)
{
    const QString t = text.trimmed();
    // The length limit also keeps toInt from overflowing. Leading zeros are read as decimal: "020"
    // is 20.
    if (t.isEmpty() || t.size() > 3 || !isAllDigits(t))
        return std::nullopt;
    const int octet = t.toInt();
    return octet <= 255 ? std::optional<int>(octet) : std::nullopt;
}

QList<QLineEdit *> OctetsBinding::editable() const
{
    // With a fixed first octet the first box only displays it, so it takes no part in splitting,
    // reading or edit signals.
    return m_form.fixedFirst.isEmpty() ? m_boxes : m_boxes.mid(1);
}

bool OctetsBinding::show(const QVariant &stored)
{
    if (link::isNullValue(stored))
        return false;
    const QList<QLineEdit *> boxes = editable();
    const QString text = link::valueText(stored);
    QStringList parts;
    if (!m_form.separator.isEmpty()) {
        parts = text.split(m_form.separator);
    } else if (text.size() == 3 * boxes.size()) {
        // Four boxes need exactly 12 characters: "192168001020" is cut into 192, 168, 001 and 020.
        // With any other length parts stays empty and the shape test below fails.
        for (int i = 0; i < boxes.size(); ++i)
            parts << text.mid(3 * i, 3);
    }
    if (parts.size() != boxes.size()) {
        if (!m_form.keepsUnfit)
            return false;
        // Uses m_boxes rather than boxes, so the fixed first box is emptied too. m_whole then
        // makes showsWhole() false until a fitting value is shown.
        for (auto *box : m_boxes)
            box->clear();
        m_whole = false;
        return true;
    }
    if (!m_form.fixedFirst.isEmpty())
        m_boxes.first()->setText(m_form.fixedFirst);
    for (int i = 0; i < parts.size(); ++i)
        boxes.at(i)->setText(parts.at(i));
    m_whole = true;
    return true;
}

QVariant OctetsBinding::value() const
{
    QStringList parts;
    for (auto *box : editable()) {
        const auto octet = octetOf(box->text());
        // Only a whole address: a partial one is never sent or stored.
        if (!octet)
            return {};
        // Pads with zeros to three digits, so 1 becomes 001 and 20 becomes 020, whatever the user
        // typed.
        parts << QStringLiteral("%1").arg(*octet, 3, 10, QLatin1Char('0'));
    }
    return parts.join(m_form.separator);
}

QList<QWidget *> OctetsBinding::widgets() const
{
    QList<QWidget *> list;
    for (auto *b : m_boxes)
        list << b;
    return list;
}

void OctetsBinding::onUserEdit(QObject *context, std::function<void()> callback) const
{
    for (auto *box : editable())
        QObject::connect(box, &QLineEdit::textEdited, context, [box, callback] {
            bool ok = false;
            // toInt runs before ok is read, and && fixes that order. Typing 300 puts 255 in the
            // box; setText emits no textEdited, and the callback runs after it, so it reads the
            // corrected octet.
            if (box->text().toInt(&ok) > 255 && ok)
                box->setText(QStringLiteral("255"));
            callback();
        });
}

bool maskOctetFollows(int left, int octet)
{
    // After 240 (11110000), 224 (11100000) passes and 248 (11111000) fails at bit 3. After 255
    // every octet passes, after 0 only 0.
    for (int bit = 0; bit < 8; ++bit)
        if (!(left & (1 << bit)) && (octet & (1 << bit)))
            return false;
    return true;
}

QString octetBits(int value)
{
    // The mask drops higher bits: 261 gives 00000101.
    return QStringLiteral("%1").arg(value & 0xFF, 8, 2, QLatin1Char('0'));
}

// ------------------------------------------------------------------ multi-line text

bool MiddleDotBinding::show(const QVariant &stored)
{
    if (link::isNullValue(stored))
        return false;
    const QString text = link::valueText(stored);
    // value() reverses this step; both ask the editor for blanksAsDots at the time of the call, so
    // the setting must not change in between.
    m_edit->setText(m_edit->blanksAsDots() ? images::blanksToDots(text) : text);
    return true;
}

QVariant MiddleDotBinding::value() const
{
    return m_edit->blanksAsDots() ? images::dotsToBlanks(m_edit->text()) : m_edit->text();
}

QList<QWidget *> MiddleDotBinding::widgets() const
{
    return {m_edit};
}

void MiddleDotBinding::onUserEdit(QObject *context, std::function<void()> callback) const
{
    QObject::connect(m_edit, &MiddleDotEdit::textEdited, context, [callback] { callback(); });
}

// ------------------------------------------------------------------ custom

void CustomBinding::onUserEdit(QObject *context, std::function<void()> callback) const
{
    if (m_f.onUserEdit)
        m_f.onUserEdit(context, std::move(callback));
}

void CustomBinding::clear()
{
    if (m_f.clear)
        m_f.clear();
    else
        ValueBinding::clear();
}

void CustomBinding::showUnknown()
{
    // The fallback is the virtual clear above, so a page's own clear function is used when it has
    // one.
    if (m_f.showUnknown)
        m_f.showUnknown();
    else
        clear();
}

// ------------------------------------------------------------------ factory

std::unique_ptr<ValueBinding> makeStockBinding(const ParamDefinition &param, QWidget *root)
{
    auto find = [root](const QString &name) { return root->findChild<QWidget *>(name); };
    QWidget *w = find(param.valueControl);
    Bind bind = param.bind;
    if (bind == Bind::Custom)
        return nullptr;
    // Auto picks by the widget's class. A control not found leaves w null, fails all three casts
    // and ends in nullptr.
    if (bind == Bind::Auto) {
        if (qobject_cast<QLineEdit *>(w))
            bind = Bind::Text;
        else if (qobject_cast<QComboBox *>(w))
            bind = Bind::ListByData;
        else if (qobject_cast<QCheckBox *>(w))
            bind = Bind::Check;
        else
            return nullptr;
    }
    // The argument only passes the type. The list follows the order of param.controls, which the
    // option and bit bindings pair by index with param.options.
    auto all = [&]<class T>(T *) {
        QList<T *> list;
        for (const QString &name : param.controls)
            if (auto *c = root->findChild<T *>(name))
                list << c;
        return list;
    };
    switch (bind) {
    case Bind::Text:
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return std::make_unique<TextBinding>(e);
        break;
    case Bind::Scaled:
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return std::make_unique<ScaledTextBinding>(e, param.scale, param.decimals);
        break;
    case Bind::Check:
        if (auto *c = qobject_cast<QCheckBox *>(w))
            return std::make_unique<CheckBinding>(c);
        break;
    case Bind::ListByData:
    case Bind::ListByPosition:
    case Bind::ListByText:
        if (auto *c = qobject_cast<QComboBox *>(w))
            return std::make_unique<ListBinding>(c, bind == Bind::ListByData       ? ListBinding::By::Data
                                                    : bind == Bind::ListByPosition ? ListBinding::By::Position
                                                                                   : ListBinding::By::Text);
        break;
    case Bind::Options:
        return std::make_unique<OptionGroupBinding>(all(static_cast<QRadioButton *>(nullptr)), param.options);
    case Bind::Bits:
        return std::make_unique<BitsBinding>(all(static_cast<QCheckBox *>(nullptr)), param.options);
    case Bind::Octets:
        // Uses the default OctetsForm: dots between octets and no fixed first one.
        return std::make_unique<OctetsBinding>(all(static_cast<QLineEdit *>(nullptr)));
    default:
        break;
    }
    return nullptr;
}

} // namespace sv
