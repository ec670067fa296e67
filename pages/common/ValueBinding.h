// How one parameter's value reaches its controls and comes back from them. A value travels in its
// stored form (as the value array, the database and the indicator hold it); a binding shows it in
// the form the controls show (a percentage, seconds, one bit per box), and gives back the stored
// form of what the controls hold, which is what an edit stores and what a write from the controls
// sends.
#pragma once

#include "pages/common/PageDefinition.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace sv {

class ValueBinding {
public:
    virtual ~ValueBinding() = default;

    // Shows a stored value; false when the controls cannot take it (they keep what they showed).
    virtual bool show(const QVariant &stored) = 0;
    // The stored form of what the controls hold; Null when they hold no value.
    virtual QVariant value() const = 0;
    // The stored value in the form the controls show it, which is what the load check compares with
    // the address row's limits; nothing when it cannot be converted (no check then).
    virtual std::optional<QVariant> toShown(const QVariant &stored) const { return stored; }
    // Back from the shown form (the load check hands the shown form back).
    virtual QVariant fromShown(const QVariant &shown) const { return shown; }
    // What the field check compares: the controls' value in the shown form.
    virtual QVariant shownValue() const { return value(); }
    // Every control the binding drives: seal marks, user edits, editing locks.
    virtual QList<QWidget *> widgets() const = 0;
    // Calls back on every edit by the user (user-only signals, never a value set from code).
    virtual void onUserEdit(QObject *context, std::function<void()> callback) const;
    // Leaves the controls as the page's reset leaves them (resetValueControl on each): what a value
    // the indicator took back shows, as a failed read shows it.
    virtual void clear();
    // The value is made of several controls (bits over check boxes, octets over text boxes, a date
    // over lists): no one control holds the whole value, so while it is unknown an edit of one part
    // would make a whole of guesses. The skeleton refuses such an edit (AreaPage::onUserEdit).
    virtual bool composite() const { return false; }
    // Whether the controls hold the whole value last shown. A composite value its controls could not
    // take (a key lock value of the wrong shape) stays in the array as it came, but no part of it is
    // known in the controls: no edit of a part, and no write composed from them.
    virtual bool showsWhole() const { return true; }
    // Shows that the value is not known: by default as the reset leaves the controls (empty, no
    // selection, grey where a box can be grey); check boxes of a composite value all grey, never
    // "off".
    virtual void showUnknown() { clear(); }
};

// A text box shows the value as text.
class TextBinding : public ValueBinding {
public:
    explicit TextBinding(QLineEdit *edit) : m_edit(edit) {}
    bool show(const QVariant &stored) override;
    QVariant value() const override;
    QList<QWidget *> widgets() const override;
    void onUserEdit(QObject *context, std::function<void()> callback) const override;

protected:
    QLineEdit *m_edit;
};

// A text box shows the value times a factor: x100 and x-100 for percentages held as fractions, 1 for
// a number shown to so many decimals (seconds to the millisecond). With decimals >= 0 the shown
// number is rounded to that many digits (half away from zero).
class ScaledTextBinding : public TextBinding {
public:
    ScaledTextBinding(QLineEdit *edit, double scale, int decimals = -1)
        : TextBinding(edit), m_scale(scale), m_decimals(decimals)
    {
    }
    bool show(const QVariant &stored) override;
    QVariant value() const override;
    std::optional<QVariant> toShown(const QVariant &stored) const override;
    QVariant fromShown(const QVariant &shown) const override;
    QVariant shownValue() const override;

    // The two conversions on their own, for tests and the pages' own rules.
    std::optional<double> shownNumber(const QVariant &stored) const;
    QVariant storedFromText(const QString &text) const;

private:
    double m_scale;
    int m_decimals;
};

// A check box: 0 off, 1 on, 2 grey. Grey is no value (Null): a grey box is never written. A box the
// page made tristate shows a value it cannot take (a failed read, a Null load) as grey, and grey is
// its empty state after a reset (kGreyWhenEmpty). Grey comes only from a value, never from a click:
// a click that would land on grey goes on to ticked. A grey that shows a 2 the indicator or the
// stored configuration holds is that value to the field check (kGreyHoldsValue).
class CheckBinding : public ValueBinding {
public:
    explicit CheckBinding(QCheckBox *box);
    bool show(const QVariant &stored) override;
    QVariant value() const override;
    // The field check compares the box's state as a number. A grey that shows a 2 is checked as 2,
    // so a user passing through leaves it as it was judged (red when out of limits); a grey for a
    // value unknown or one the box cannot show is checked as 0, cleared: the user entered nothing a
    // check could refuse.
    QVariant shownValue() const override;
    QList<QWidget *> widgets() const override;
    void onUserEdit(QObject *context, std::function<void()> callback) const override;

private:
    QCheckBox *m_box;
    bool m_greyForUnknown;
};

// A list: the entry by item data, by position or by text.
class ListBinding : public ValueBinding {
public:
    enum class By { Data, Position, Text };
    ListBinding(QComboBox *box, By by) : m_box(box), m_by(by) {}
    bool show(const QVariant &stored) override;
    QVariant value() const override;
    QList<QWidget *> widgets() const override;
    void onUserEdit(QObject *context, std::function<void()> callback) const override;

private:
    QComboBox *m_box;
    By m_by;
};

// Option buttons, each standing for one value. A value no button stands for selects none.
class OptionGroupBinding : public ValueBinding {
public:
    OptionGroupBinding(QList<QRadioButton *> buttons, std::vector<qint64> values)
        : m_buttons(std::move(buttons)), m_values(std::move(values))
    {
    }
    bool show(const QVariant &stored) override;
    QVariant value() const override;
    QList<QWidget *> widgets() const override;
    void onUserEdit(QObject *context, std::function<void()> callback) const override;

private:
    QList<QRadioButton *> m_buttons;
    std::vector<qint64> m_values;
};

// Check boxes, each standing for one bit of a number. While the number is unknown every box is grey.
class BitsBinding : public ValueBinding {
public:
    BitsBinding(QList<QCheckBox *> boxes, std::vector<qint64> bits);
    bool show(const QVariant &stored) override;
    QVariant value() const override;
    QList<QWidget *> widgets() const override;
    void onUserEdit(QObject *context, std::function<void()> callback) const override;
    bool composite() const override { return true; }
    void showUnknown() override;

private:
    QList<QCheckBox *> m_boxes;
    std::vector<qint64> m_bits;
};

// How an address's octets stand in its value.
struct OctetsForm {
    // Between the octets; empty: three digits each, run together ("192168001020").
    QString separator = QStringLiteral(".");
    // The first box shows this octet, which the value leaves out (a subnet mask's fixed 255).
    QString fixedFirst;
    // A value of another shape is no refusal: it stays the value while the boxes stay empty.
    bool keepsUnfit = false;
};

// An address over several text boxes, one octet each ("192.168.001.020"). The value exists only
// when every box holds a whole number 0..255; it keeps three digits per octet, so a partial address
// is never stored or sent. A typed octet above 255 becomes 255.
class OctetsBinding : public ValueBinding {
public:
    explicit OctetsBinding(QList<QLineEdit *> boxes, OctetsForm form = {})
        : m_boxes(std::move(boxes)), m_form(std::move(form))
    {
    }
    bool show(const QVariant &stored) override;
    QVariant value() const override;
    QList<QWidget *> widgets() const override;
    void onUserEdit(QObject *context, std::function<void()> callback) const override;
    bool composite() const override { return editable().size() > 1; }
    // A value of another shape that the form keeps stands in the array while no box shows a part of
    // it: the address is not known in the boxes.
    bool showsWhole() const override { return m_whole; }

    // A box's text as an octet: a whole number 0..255 of at most three digits.
    static std::optional<int> octetOf(const QString &text);

private:
    QList<QLineEdit *> editable() const;

    QList<QLineEdit *> m_boxes;
    OctetsForm m_form;
    bool m_whole = true; // the boxes show the whole value last shown
};

// A subnet mask's octet may have a 1 bit only where the octet before it has one.
bool maskOctetFollows(int left, int octet);
// The lowest eight bits of a number, most significant first ("11111111").
QString octetBits(int value);

class MiddleDotEdit;

// A multi-line editor (MiddleDotEdit) shows the value as its text, with CR LF line breaks; where the
// editor shows blanks as middle dots, the value has blanks again.
class MiddleDotBinding : public ValueBinding {
public:
    explicit MiddleDotBinding(MiddleDotEdit *edit) : m_edit(edit) {}
    bool show(const QVariant &stored) override;
    QVariant value() const override;
    QList<QWidget *> widgets() const override;
    void onUserEdit(QObject *context, std::function<void()> callback) const override;

private:
    MiddleDotEdit *m_edit;
};

// The page's own rules, as functions.
class CustomBinding : public ValueBinding {
public:
    struct Functions {
        std::function<bool(const QVariant &)> show;
        std::function<QVariant()> value;
        QList<QWidget *> widgets;
        std::function<void(QObject *, std::function<void()>)> onUserEdit;
        // What the page's reset does to these controls, when it is more than the stock reset of
        // each (a grid refilled empty); empty: resetValueControl on each widget.
        std::function<void()> clear;
        // The value is made of several controls (ValueBinding::composite).
        bool composite = false;
        // How the controls show that the value is unknown; empty: as clear() leaves them.
        std::function<void()> showUnknown;
    };
    explicit CustomBinding(Functions f) : m_f(std::move(f)) {}
    bool show(const QVariant &stored) override { return m_f.show ? m_f.show(stored) : false; }
    QVariant value() const override { return m_f.value ? m_f.value() : QVariant(); }
    QList<QWidget *> widgets() const override { return m_f.widgets; }
    void onUserEdit(QObject *context, std::function<void()> callback) const override;
    void clear() override;
    bool composite() const override { return m_f.composite; }
    void showUnknown() override;

private:
    Functions m_f;
};

// Property of a check box whose empty state (after ResetControls) is grey: set by CheckBinding on a
// box the page made tristate.
inline constexpr char kGreyWhenEmpty[] = "greyWhenEmpty";
// Property of a check box whose grey shows a value 2 (not an unknown one): set by CheckBinding::show,
// gone when the box leaves grey or is emptied by showEmpty.
inline constexpr char kGreyHoldsValue[] = "greyHoldsValue";

// A check box as a reset leaves it: grey when the page made it tristate, else cleared; no value.
void showEmpty(QCheckBox *box);
// A check box that shows an unknown value grey: grey after every reset, and a click never lands on
// grey (it goes on to ticked), so grey comes only from the program.
void greyWhenUnknown(QCheckBox *box);
// Every box grey: the value they stand for together is not known.
void showGrey(const QList<QCheckBox *> &boxes);

// Empties one value control as the page's reset does: a text box or multi-line editor empty, a list
// without a selection, a check box cleared (grey where kGreyWhenEmpty), an option button off. False
// for any other kind of widget (left as it is); the edit inside an editable list belongs to the list.
bool resetValueControl(QWidget *widget);

// The stock binding a parameter row asks for, on the controls found under root; nullptr when its
// value control does not exist (Bind::Custom always gives nullptr: the page makes those).
std::unique_ptr<ValueBinding> makeStockBinding(const ParamDefinition &param, QWidget *root);

// Helpers the bindings share with the pages: a value as a whole number (Null, a text that is no
// number and a fraction give nothing), and a number x a factor without the sign of a negative zero.
std::optional<qint64> wholeNumber(const QVariant &value);
double scaledNumber(double value, double factor);

// A parameter the indicator holds in another unit than its row (ParamDefinition::deviceFactor): the
// row's value from the indicator's, and the indicator's from the row's. On the way in a value that
// is no number stays as it came (its controls then refuse it); on the way out it is Null, which is
// not sent.
QVariant storedFromDevice(const ParamDefinition &param, const QVariant &device);
QVariant deviceFromStored(const ParamDefinition &param, const QVariant &stored);

} // namespace sv
