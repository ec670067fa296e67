/*
 * Converts values to text and steers single keystrokes, list selections and the progress bar.
 * Widgets are reached only through the host or the access interfaces handed in, so the functions
 * keep no data of their own between calls. Values that cannot be handled are reported in a message
 * box and control then returns normally, so a caller sees an empty text or an unchanged selection,
 * not an error code.
 */
#include "core/Helpers.h"

#include "core/ConfigDatabase.h"
#include "core/SharedState.h"
#include "core/UiHost.h"

#include <QDateTime>
#include <QLocale>

namespace sv {

namespace {

// Lists, maps and objects have no text of their own.
bool hasText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QStringList:
    case QMetaType::QByteArrayList:
    case QMetaType::QObjectStar:
    case QMetaType::VoidStar:
        return false;
    default:
        break;
    }
    // Pointer types registered at run time have ids that no case above can list; their flags give
    // them away.
    if (value.metaType().flags() & (QMetaType::PointerToQObject | QMetaType::IsPointer))
        return false;
    return value.canConvert<QString>();
}

QString numberText(double d)
{
    // As the user writes numbers: the locale's decimal separator, no group separators.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The shortest form that reads back as the same double: 0.1 stays 0.1 without trailing
    // rounding digits.
    return locale.toString(d, 'g', QLocale::FloatingPointShortest);
}

} // namespace

void StepProgress()
{
    UiHost &host = uiHost();
    const int value = host.progressValue();
    // Callers may step too often: from 3 to a maximum of 17, runProgressToEnd calls this 15 times
    // for 14 steps, and the last call must change nothing.
    if (host.progressMaximum() > value)
        host.setProgressValue(value + 1);
}

void MarkModified()
{
    if (!state().gblnBusy)
        state().gblnOriginal = false;
}

QString GetText(const QVariant &value)
{
    // Has to come before hasText: an invalid QVariant converts to nothing and would raise the
    // message.
    if (value.isNull())
        return QString();
    if (!hasText(value)) {
        uiHost().messageBox(QStringLiteral("13\r\nType mismatch: a value of type %1 has no text.")
                                .arg(QString::fromLatin1(value.typeName())),
                            MsgButtons::Ok, MsgIcon::None);
        return QString();
    }
    // QVariant's own conversion ignores the locale and writes "true" in lower case and dates in
    // ISO form, hence the separate cases.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        return regionalDateText(value.toDateTime());
    default:
        return value.toString();
    }
}

bool isAllDigits(const QString &text)
{
    // The loop below would accept an empty text.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString DigitsOnly(const QVariant &text)
{
    const QString source = text.isNull() ? QString() : text.toString();
    QString digits;
    for (const QChar c : source) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    // Never empty, so toLongLong on the result can fail only by overflow.
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

void SelectItemByData(qint64 value, ItemDataListAccess &list)
{
    // Item data are compared as 16-bit numbers; a larger value cannot match any entry.
    if (value < -32768 || value > 32767) {
        uiHost().messageBox(QStringLiteral("Overflow"));
        return;
    }
    int selected = -1;
    for (int i = 0; i < list.count(); ++i) {
        // No early exit: searching 5 in 5, 7, 5 selects index 2.
        if (list.itemData(i) == value)
            selected = i;
    }
    list.setCurrentIndex(selected);
}

QString localDecimalSeparator()
{
    return QLocale().decimalPoint();
}

void NumericKeyFilter(int &keyAscii, bool allowDecimal, bool allowNegative, TextBoxAccess &box)
{
    const QString separator = localDecimalSeparator();
    const int separatorCode = separator.isEmpty() ? -1 : separator.at(0).unicode();
    // The separator of the other kind is taken as the locale's: dropping it would make "12,5" typed
    // under an English locale 125, a value ten times too large that nobody notices.
    const int otherSeparator = separatorCode == ',' ? '.' : ',';
    // Precedes the branches so that a converted key meets the separator rules: under a comma
    // locale "." (46) becomes 44.
    if (keyAscii == otherSeparator && separatorCode > 0)
        keyAscii = separatorCode;
    const QString text = box.text();
    const bool hasSeparator = !separator.isEmpty() && text.contains(separator.at(0));
    const bool hasMinus = text.contains(QLatin1Char('-'));

    const bool caretAtStart = box.selectionStart() == 0;
    // Also true for an empty box, where both lengths are 0.
    const bool allSelected = box.selectionLength() == text.length();

    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == KeyBackspace || keyAscii == KeyEnter) {
        // passes
    } else if (keyAscii == KeyMinus) {
        if (!allowNegative || hasMinus || !(caretAtStart || allSelected))
            keyAscii = 0;
    } else if (keyAscii == separatorCode) {
        // The text before the key must already be a number: "12" takes a separator, "-" alone does
        // not.
        bool numeric = false;
        QLocale().toDouble(text, &numeric);
        if (!allowDecimal || !numeric || hasSeparator || caretAtStart || allSelected)
            keyAscii = 0;
    } else {
        keyAscii = 0;
    }
}

} // namespace sv
