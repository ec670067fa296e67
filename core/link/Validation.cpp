/*
 * Checks values against a minimum and a maximum and reports those that fail. Variants and texts
 * are first turned into optional numbers, where an empty optional means "not a number", and only
 * then compared, with both bounds inclusive. One check scales the value by its data type and
 * writes failures to a log; the other compares values as they come and only shows a box. Parsing
 * and formatting both depend on the decimal separators in the shared state, so these must be set
 * before any call.
 */
#include "core/link/Validation.h"

#include "core/SharedState.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/LogFiles.h"

#include <QDateTime>

#include <cmath>

namespace sv::link {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString rangeLines(const QString &min, const QString &max, const QString &standard)
{
    return QStringLiteral("Min = ") + min + kCrLf + QStringLiteral("Max = ") + max + kCrLf +
           QStringLiteral("Standard = ") + standard;
}

void warningBox(const QString &caption, const QString &shown, const QString &range)
{
    uiHost().messageBox(caption + QStringLiteral(" = ") + shown + kCrLf + kCrLf + range, MsgButtons::Ok,
                        MsgIcon::Warning, uiText(4250));
}

// A point is accepted whatever the separator is, because only the separator is replaced: with ",",
// both "1,5" and "1.5" give 1.5. "1.234,5" becomes "1.234.5" and fails, so grouped thousands are
// not read.
std::optional<double> parseWith(QString text, const QString &separator)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (separator != QLatin1String("."))
        text.replace(separator, QLatin1String("."));
    for (const QChar c : text) {
        // Only what a decimal number is written with; keeps "inf", "nan" and hex out.
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E')))
            return std::nullopt;
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> numberOf(const QVariant &value)
{
    if (isNullValue(value))
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toDouble();
    case QMetaType::Bool:
        // A Boolean counts as -1 / 0, as everywhere in the program.
        return value.toBool() ? -1.0 : 0.0;
    default:
        return parseLocalNumber(value.toString());
    }
}

} // namespace

// A variant holding an empty string is valid and so not null here; CheckRange treats the two
// differently.
bool isNullValue(const QVariant &value)
{
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

QString numberText(double value)
{
    QString text = QString::number(value, 'g', 15);
    // The 'g' format turns to an exponent below 1e-4, so 0.00002 arrives as "2e-05" and is
    // rewritten as "0.000020", which the trimming below cuts to "0.00002". Smaller values keep
    // their exponent.
    if (text.contains(QLatin1Char('e')) && std::fabs(value) >= 1e-5 && std::fabs(value) < 1e15)
        text = QString::number(value, 'f', 6);
    // Both tests protect digits that count: without a point, "100" would shrink to "1", and with
    // an exponent, "1.5e-10" would become "1.5e-1".
    if (text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text.replace(QLatin1Char('.'), state().gstrDecSep[0]);
}

QString valueText(const QVariant &value)
{
    if (isNullValue(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

std::optional<double> parseLocalNumber(const QString &text)
{
    const auto &sep = state().gstrDecSep;
    if (auto v = parseWith(text, sep[0]))
        return v;
    // The second separator gets its turn only when the first does not occur in the text, so a text
    // that fails with the first one in it is not reinterpreted.
    if (!text.contains(sep[0]))
        return parseWith(text, sep[1]);
    return std::nullopt;
}

// Min and Max apply to the scaled value: with DtTimes100, 0.5 is compared as 50. A data type
// outside the known range passes unchecked.
bool ValidateValue(const QVariant &Value, const QString &Min, const QString &Max, const QString &Standard,
                   const QString &Caption, int Operation, int DataType)
{
    if (DataType <= DtNone || DataType > DtZeroIfE7)
        return true;

    std::optional<double> scaled;
    const auto number = numberOf(Value);
    switch (DataType) {
    case DtPlain:
        scaled = number;
        break;
    case DtTimes100:
        if (number)
            scaled = *number * 100.0;
        break;
    case DtTimesMinus100:
        if (number)
            scaled = *number * -100.0;
        break;
    case DtPer1000:
        if (number)
            scaled = *number / 1000.0;
        break;
    case DtTimes1000:
        if (number)
            scaled = *number * 1000.0;
        break;
    case DtList: {
        const QString text = valueText(Value);
        if (!text.isEmpty()) {
            // Only the part before the first ";" counts, so "12;abc" is checked as 12.
            scaled = parseLocalNumber(text.section(QLatin1Char(';'), 0, 0));
            // The list entry 60 is never a valid choice; refused without a word.
            if (scaled && *scaled == 60.0)
                return false;
        }
        break;
    }
    case DtZeroIfE7:
        if (number)
            scaled = *number == 10000000.0 ? 0.0 : *number;
        break;
    }

    const auto min = parseLocalNumber(Min);
    const auto max = parseLocalNumber(Max);
    if (scaled && min && max && *scaled >= *min && *scaled <= *max)
        return true;

    // A value or bound that is no number also ends up here and is refused. The box depends on the
    // operation, the log entry does not; the box shows the scaled number, the log the value as
    // given.
    const QString range = rangeLines(Min, Max, Standard);
    if (Operation == 1 || Operation == 4)
        warningBox(Caption, scaled ? numberText(*scaled) : QString(), range);
    const QDateTime now = QDateTime::currentDateTime();
    const QString entry = QStringLiteral("F") + state().gstrDeviceFabrikNr + QStringLiteral(", Read: ") +
                          now.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
                          now.toString(QStringLiteral("HH:mm:ss")) + kCrLf + Caption + QStringLiteral(" = ") +
                          valueText(Value) + kCrLf + range + kCrLf + QString(43, QLatin1Char('-'));
    SaveErro(entry);
    return false;
}

bool CheckRange(const QVariant &Value, const QVariant &Min, const QVariant &Max, const QVariant &Standard,
                const QString &Caption)
{
    const QString text = valueText(Value);
    const auto value = numberOf(Value);
    const auto min = numberOf(Min);
    const auto max = numberOf(Max);
    const QString range = rangeLines(valueText(Min), valueText(Max), valueText(Standard));
    if (value && min && max) {
        if (*min <= *value && *value <= *max)
            return true;
        warningBox(Caption, text, range);
        return false;
    }
    // Must come before the empty-text test: a null value also has an empty text and would pass
    // there.
    if (isNullValue(Value))
        return false;
    // An empty text or a lone "-" is accepted as no entry; other text, or a number whose bounds
    // can't be read, is warned about and refused.
    if (text.isEmpty() || text == QLatin1String("-"))
        return true;
    warningBox(Caption, text, range);
    return false;
}

} // namespace sv::link
