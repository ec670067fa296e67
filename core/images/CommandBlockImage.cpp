#include "core/images/CommandBlockImage.h"

#include "core/images/ImageText.h"

#include <QStringList>

namespace sv::images {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString withNuls(const QString &name)
{
    return QString(name).replace(QLatin1Char(' '), QChar(0));
}

QString reportLine(int number, const QString &page, const QString &device)
{
    static const QString none = QStringLiteral("-     ");
    return QString::number(number).rightJustified(2, QLatin1Char(' ')) + QLatin1Char('\t') +
           (page.isNull() ? none : page) + QStringLiteral("\t\t") + (device.isNull() ? none : device) + kCrLf;
}

} // namespace

BlockParse parseBlockImage(const QString &image, bool copies)
{
    BlockParse parse;
    const auto length = numberAt(image, 0, 4);
    const auto count = numberAt(image, 4, 2);
    if (!length || !count) {
        parse.complete = false;
        parse.rest = image;
        return parse;
    }
    parse.taken = true;
    const int last = *count > 0 ? *count - 1 : 0;
    parse.rows.assign(size_t(last + 1), BlockRow{});
    const QString rest = image.mid(6);
    // The head of an entry: length, (flag,) name.
    const int head = copies ? 10 : 11;
    if (rest.size() < head - 1 || rest.size() < qsizetype(head + 1) * last) {
        parse.complete = *count == 0;
        parse.rest = rest;
        return parse;
    }
    qsizetype pos = 0;
    for (int i = 0; i <= last; ++i) {
        const auto entryLength = numberAt(rest, pos, 4);
        const int contentOffset = head - 4;
        if (!entryLength || *entryLength < contentOffset || pos + 4 + *entryLength > rest.size()) {
            parse.complete = false;
            parse.rest = rest.mid(pos);
            return parse;
        }
        BlockRow &row = parse.rows[size_t(i)];
        qsizetype at = pos + 4;
        if (!copies)
            row.flag = rest.mid(at++, 1);
        row.name = QString(rest.mid(at, kBlockNameLength)).replace(QChar(0), QLatin1Char(' '));
        row.content = blanksToDots(rest.mid(at + kBlockNameLength, *entryLength - contentOffset));
        ++parse.filled;
        pos += 4 + *entryLength;
    }
    return parse;
}

namespace {

QString buildImage(const BlockTable &rows, bool copies)
{
    QString entries;
    int count = 0;
    for (const BlockRow &row : rows) {
        const bool leftOut =
            copies ? row.name.isEmpty() || row.content.isEmpty() : row.flag.isEmpty() || incompleteBlock(row);
        if (leftOut)
            continue;
        const QString body = (copies ? QString() : row.flag) + row.name + row.content;
        entries += digits(body.size(), 4) + body;
        ++count;
    }
    const QString afterLength = digits(count, 2) + entries;
    return digits(afterLength.size(), 4) + afterLength;
}

} // namespace

QString buildBlockImage(const BlockTable &blocks)
{
    return buildImage(blocks, false);
}

QString buildCopyImage(const BlockTable &copies)
{
    return buildImage(copies, true);
}

QString bareName(const QString &name)
{
    return QString(name).remove(QLatin1Char(' '));
}

QString paddedName(const QString &typed)
{
    return typed.leftJustified(kBlockNameLength, QLatin1Char(' '));
}

bool incompleteBlock(const BlockRow &row)
{
    return bareName(row.name).isEmpty() || row.content.isEmpty();
}

QString storedFromAnswer(const QString &answer)
{
    const QString blanks = QString(answer).replace(QChar(0), QLatin1Char(' '));
    return digits(blanks.size(), 4) + blanks;
}

QString blockValue(const BlockRow &row)
{
    return withNuls(row.name) + dotsToBlanks(row.content);
}

QString deleteValue(const BlockRow &row)
{
    return withNuls(row.name);
}

CapacityReport capacityReport(const BlockTable &blocks, const BlockTable &copies)
{
    CapacityReport report;
    QString lines = QStringLiteral("   \tzu übertragende\tversiegelte") + kCrLf +
                    QStringLiteral("   \tBefehlsblöcke\tBefehlsblöcke") + kCrLf +
                    QStringLiteral("   \tim Surtavel\tim Auswertegerät") + kCrLf +
                    QStringLiteral("---\t---------------\t----------------") + kCrLf +
                    QStringLiteral("Nr.\t     Name      \t      Name      ") + kCrLf +
                    QStringLiteral("---\t---------------\t----------------") + kCrLf;
    QStringList matched;
    for (size_t i = 0; i < blocks.size(); ++i) {
        QString device;
        for (const BlockRow &copy : copies) {
            if (!copy.name.isEmpty() && copy.name == blocks[i].name) {
                device = copy.name;
                matched << copy.name;
                break;
            }
        }
        lines += reportLine(int(i) + 1, blocks[i].name, device);
    }
    // The empty row of an indicator without sealed copies is no copy.
    for (size_t j = 0; j < copies.size(); ++j) {
        if (copies[j].name.isEmpty() || matched.contains(copies[j].name))
            continue;
        ++report.extraCopies;
        lines += reportLine(int(blocks.size() + 1 + j), QString(), copies[j].name);
    }
    lines += QString(52, QLatin1Char('-')) + kCrLf + kCrLf;
    for (const char *line : {"Im Auswertegerät sind bereits versiegelte Befehlsblöcke vorhanden,",
                             "die bei geschlossem Eichsiegel nicht gelöscht werden dürfen.",
                             "Die zu übertragenden Befehlsblöcke und die bereits vorhandenen",
                             "ergeben zusammen mehr als die 10 möglichen Befehlsblöcke.",
                             "Die Anzahl der zu übertragenden Befehlsblöcke muss reduziert werden."})
        lines += QString::fromUtf8(line) + kCrLf;
    report.text = lines;
    return report;
}

} // namespace sv::images
