#include "core/images/VariablesImage.h"

#include "core/images/ImageText.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <optional>

namespace sv::images {

namespace {

// Record length (4) and variable number (3).
constexpr int kRecordHead = 7;

std::optional<int> wholeNumber(const QString &text)
{
    return numberAt(text, 0, int(text.size()));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The fields the page sets by lists, switches and a number box, by their widths: the input source,
// the reserved field, the end-of-input rule, the default's kind and the three switches one digit; the
// lengths one or two digits (the longest model holds 30); the output format a number of at most three
// digits with its minus. A list without a selection leaves its field empty, so empty is in form too.
// The texts (name, prints, end characters, default value) take any characters.
bool fieldsOfTheirWidths(const QStringList &fields)
{
    static const QRegularExpression oneDigit(QStringLiteral("^[0-9]?$"));
    static const QRegularExpression length(QStringLiteral("^[0-9]{0,2}$"));
    static const QRegularExpression format(QStringLiteral("^-?[0-9]{0,3}$"));
    static const std::pair<int, const QRegularExpression *> widths[] = {
        {3, &oneDigit}, {4, &oneDigit}, {5, &oneDigit},  {7, &length},    {8, &length},
        {9, &oneDigit}, {11, &format},  {12, &oneDigit}, {13, &oneDigit}, {14, &oneDigit}};
    return std::all_of(std::begin(widths), std::end(widths), [&fields](const auto &width) {
        return width.second->match(fields.at(width.first)).hasMatch();
    });
}

// A record as the indicator keeps it (past its length): the variable number of three digits, from 1
// up to ten (or up to the count, where a memory counts more than ten and the split stops at the
// eleventh), then the fifteen fields of their widths. A shorter record, a number that is no number or
// out of its range, another number of fields or a field wider than the page could have set is no
// variable: written back, it would put garbage in the indicator.
bool recordInForm(const QString &body, int count)
{
    const auto number = numberAt(body, 0, 3);
    if (!number || *number < 1 || *number > std::max(kMaxVariables, count))
        return false;
    QString rest = body.mid(3);
    rest.remove(QChar(0));
    const QStringList fields = rest.split(QLatin1Char(';'));
    return fields.size() == kVariableFieldCount && fieldsOfTheirWidths(fields);
}

} // namespace

QString emptyVariablesImage()
{
    return QStringLiteral("0003000");
}

QString newVariableTemplate()
{
    return QStringLiteral("0034001Var.001;;\\013\\010;1;0;1;;1;6;2;;6;0;0;0");
}

QStringList emptyListFields()
{
    return QStringLiteral(";;;0;;0;;;;0;;;0;0;0").split(QLatin1Char(';'));
}

VariablesSplit splitVariables(const QString &text)
{
    VariablesSplit split;
    const int count = numberAt(text, 0, 3).value_or(0);
    const CountedEntries form =
        countedEntries(text, 3, [count](const QString &body) { return recordInForm(body, count); });
    if (!form.whole) {
        split.stop = VariablesSplit::Stop::Malformed;
        split.rest = form.rest;
    }
    for (size_t i = 0; i < form.entries.size(); ++i) {
        if (i == size_t(kMaxVariables)) {
            split.stop = VariablesSplit::Stop::TooMany;
            split.rest = text.mid(form.entries[i].at);
            break;
        }
        QString body = form.entries[i].body;
        body.remove(QChar(0));
        split.records << digits(body.size(), 4) + body;
    }
    split.image = buildVariablesImage(split.records);
    return split;
}

VariablesSplit splitStoredVariables(const QString &image)
{
    if (image == QLatin1String("000"))
        return splitVariables(image);
    if (const auto answer = withoutLengthField(image))
        return splitVariables(*answer);
    VariablesSplit split;
    split.stop = VariablesSplit::Stop::Malformed;
    split.rest = image;
    split.image = buildVariablesImage({});
    return split;
}

QString buildVariablesImage(const QStringList &records)
{
    const QString joined = records.join(QString());
    return digits(joined.size() + 3, 4) + digits(records.size(), 3) + joined;
}

QString buildRecord(int number, const QStringList &fields)
{
    QStringList clean;
    for (const QString &f : fields)
        clean << QString(f).remove(QLatin1Char(';'));
    const QString body = digits(number, 3) + clean.join(QLatin1Char(';'));
    return digits(body.size(), 4) + body;
}

QStringList recordFields(const QString &record)
{
    return record.mid(kRecordHead).split(QLatin1Char(';'));
}

QString renumbered(const QString &record, int number)
{
    if (record.size() < kRecordHead)
        return record;
    return record.left(4) + digits(number, 3) + record.mid(kRecordHead);
}

QString TakeLeft(QString &text, int n)
{
    const QString taken = text.left(n);
    text = text.mid(n);
    return taken;
}

int effectiveLength(const QString &text)
{
    QString rest = text;
    int length = 0;
    while (!rest.isEmpty()) {
        if (TakeLeft(rest, 1) != QLatin1String("\\")) {
            ++length;
            continue;
        }
        int escapeDigits = 0;
        while (escapeDigits < 3 && !rest.isEmpty() && isDigit(rest.at(0))) {
            TakeLeft(rest, 1);
            ++escapeDigits;
        }
        // Three digits are one character; fewer count as they stand, backslash included.
        length += escapeDigits == 3 ? 1 : 1 + escapeDigits;
    }
    return length;
}

int defaultValueAllowance(const QString &text, int maxLength)
{
    int allowance = maxLength;
    for (qsizetype b = text.indexOf(QLatin1Char('\\')); b >= 0; b = text.indexOf(QLatin1Char('\\'), b + 1)) {
        if (wholeNumber(text.mid(b + 1, 3)))
            allowance += 3;
    }
    return allowance;
}

QString cutToLength(const QString &text, int n)
{
    if (n < 0 || text.size() <= n)
        return text;
    // A backslash with three digits that the cut would split goes whole.
    for (qsizetype b = std::max<qsizetype>(0, n - 3); b < n; ++b) {
        if (text.at(b) == QLatin1Char('\\') && b + 4 > n && numberAt(text, b + 1, 3))
            return text.left(b);
    }
    return text.left(n);
}

QString variableWriteValue(const QString &record)
{
    const QStringList fields = record.split(QLatin1Char(';'));
    const int last = std::min<int>(int(fields.size()), kVariableFieldCount) - 1;
    auto numberOf = [&](int field) {
        return field < fields.size() ? wholeNumber(fields.at(field)) : std::nullopt;
    };
    QString value;
    for (int i = 0; i <= last; ++i) {
        QString f = fields.at(i);
        if (i == FieldVarName) {
            f = f.mid(4); // the record's length is not sent; its number is
        } else if (i == FieldEingabeEndeTyp) {
            if (const auto source = numberOf(FieldEingabequelle); source && *source < 2)
                f = QStringLiteral("1");
        } else if (i == FieldStandardWert) {
            // A NUL after the text never joins an escape, so the shortfall is filled at once. No list
            // offers more than 99 characters: a larger figure is no length.
            const int maxLength = std::min(numberOf(FieldMaxLaenge).value_or(0), 99);
            f += QString(std::max(0, maxLength - effectiveLength(f)), QChar(0));
        }
        value += f;
        if (i != FieldAutoAbdruck)
            value += QLatin1Char(';');
    }
    return value;
}

} // namespace sv::images
