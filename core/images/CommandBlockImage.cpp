/*
 * Converts between the flat text image of a block list and a table of rows, and forms the texts
 * sent to the indicator. Parsing turns NULs in names into blanks and blanks in contents into
 * middle dots; blockValue reverses both for the wire, while the image builders write the rows as
 * they stand. Blocks and sealed copies share one parser and one builder, told apart by a flag. The
 * capacity report relies on both tables holding names padded alike. No state is kept between
 * calls.
 */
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
    // Six characters wide like a padded name, so the columns stay aligned. It stands in for a null
    // string only; an empty one that is not null prints as nothing.
    static const QString none = QStringLiteral("-     ");
    return QString::number(number).rightJustified(2, QLatin1Char(' ')) + QLatin1Char('\t') +
           (page.isNull() ? none : page) + QStringLiteral("\t\t") + (device.isNull() ? none : device) + kCrLf;
}

} // namespace

BlockParse parseBlockImage(const QString &image, bool copies)
{
    BlockParse parse;
    const auto answer = withoutLengthField(image);
    if (!answer) {
        parse.rest = image;
        return parse;
    }
    // The head of an entry past its length: (flag,) name. The flag is one digit: a block whose flag
    // is anything else is no block the indicator keeps, and whether it is sealed is not known.
    const int head = copies ? kBlockNameLength : kBlockNameLength + 1;
    const CountedEntries form = countedEntries(*answer, 2, [head, copies](const QString &body) {
        return body.size() >= head && (copies || numberAt(body, 0, 1));
    });
    // One bad entry discards the whole image: rows stays empty even when earlier entries were
    // sound.
    if (!form.whole) {
        parse.rest = form.rest;
        return parse;
    }
    parse.complete = true;
    for (const ImageEntry &entry : form.entries) {
        BlockRow row;
        const QString &body = entry.body;
        if (!copies)
            row.flag = body.left(1);
        // 0 for a copy, 1 for a block, whose name follows the one-digit flag.
        const int at = head - kBlockNameLength;
        row.name = QString(body.mid(at, kBlockNameLength)).replace(QChar(0), QLatin1Char(' '));
        row.content = blanksToDots(body.mid(head));
        row.asRead = copies ? bareName(row.name).isEmpty() || row.content.isEmpty() : incompleteBlock(row);
        parse.rows.push_back(row);
    }
    return parse;
}

namespace {

QString buildImage(const BlockTable &rows, bool copies)
{
    QString entries;
    int count = 0;
    for (const BlockRow &row : rows) {
        // A copy's name is tested unstripped, so six blanks count as a name here, while
        // incompleteBlock treats them as none.
        const bool leftOut =
            copies ? row.name.isEmpty() || row.content.isEmpty() : row.flag.isEmpty() || incompleteBlock(row);
        if (leftOut && !row.asRead)
            continue;
        const QString body = (copies ? QString() : row.flag) + row.name + row.content;
        entries += digits(body.size(), 4) + body;
        ++count;
    }
    // The length covers the count and the entries but not itself. One block with flag 1, name
    // "ABC" padded to six and content "XY" has a body of 9, so the entry takes 13, the length is
    // 15 and the image starts "0015010009".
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
    // Pads but does not cut: a longer name stays longer and would shift into the content when the
    // image is parsed again.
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
            // Compares the padded names exactly, case included; the first copy that matches is
            // taken.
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
        // The number follows the copy's own place in its table, matched copies included: with 3
        // blocks, the second copy gets 5 even if the first was matched above.
        lines += reportLine(int(blocks.size() + 1 + j), QString(), copies[j].name);
    }
    lines += QString(52, QLatin1Char('-')) + kCrLf + kCrLf;
    // These sentences are added whatever the counts are; nothing here compares them with
    // kMaxBlocks, so the caller decides when the report applies.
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
