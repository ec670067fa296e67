/*
 * Holds the table of print texts and converts one area of it to and from its image.
 * parseStoredImage drops the length field and passes the remainder to parseAreaAnswer, which has
 * each entry checked before it writes the first cell. Parsed content carries middle dots, which
 * entryBody turns back into blanks.
 */
#include "core/images/PrintTextImage.h"

#include "core/images/ImageText.h"

namespace sv::images {

namespace {

// Guards the indexing in cell and setCell, where areas count from 1 and are shifted down by one.
bool inTable(int area, int type, int kind)
{
    return PrintTexts::validArea(area) && (type == EntryBlockName || type == EntryText) &&
           PrintTexts::validKind(kind);
}

} // namespace

QString PrintTexts::cell(int area, int type, int kind) const
{
    return inTable(area, type, kind) ? m_cells[size_t(area - 1)][size_t(type)][size_t(kind)] : QString();
}

void PrintTexts::setCell(int area, int type, int kind, const QString &content)
{
    if (inTable(area, type, kind))
        m_cells[size_t(area - 1)][size_t(type)][size_t(kind)] = content;
}

void PrintTexts::clearArea(int area)
{
    if (!validArea(area))
        return;
    for (auto &type : m_cells[size_t(area - 1)])
        for (auto &c : type)
            c.clear();
}

void PrintTexts::clear()
{
    clearArea(AreaHeader);
    clearArea(AreaFooter);
}

int PrintTexts::entryCount(int area) const
{
    int n = 0;
    for (int type : {EntryBlockName, EntryText})
        for (int kind = 0; kind <= kLastDocumentKind; ++kind)
            n += cell(area, type, kind).isEmpty() ? 0 : 1;
    return n;
}

QString buildAreaImage(const PrintTexts &texts, int area)
{
    QString entries;
    int count = 0;
    for (int type : {EntryBlockName, EntryText}) {
        for (int kind = 0; kind <= kLastDocumentKind; ++kind) {
            const QString content = texts.cell(area, type, kind);
            if (content.isEmpty())
                continue;
            // Type 1, kind 3 and content "AB" give the body "103AB" and the entry "0005103AB";
            // alone in its area it makes the image "0011010005103AB".
            const QString body = QString::number(type) + digits(kind, 2) + content;
            entries += digits(body.size(), 4) + body;
            ++count;
        }
    }
    const QString afterLength = digits(count, 2) + entries;
    return digits(afterLength.size(), 4) + afterLength;
}

PrintParse parseAreaAnswer(const QString &answer, PrintTexts &texts, int area)
{
    PrintParse result;
    // One character replaces one character, so the length fields still match the text.
    const QString v = blanksToDots(answer);
    // Type and kind lie inside the entry's length; the content is the rest of it.
    const CountedEntries form = countedEntries(v, 2, [](const QString &body) {
        const auto type = numberAt(body, 0, 1);
        const auto kind = numberAt(body, 1, 2);
        return type && kind && (*type == EntryBlockName || *type == EntryText) &&
               PrintTexts::validKind(*kind);
    });
    if (!form.whole) {
        result.complete = false;
        result.rest = form.rest;
        return result;
    }
    for (const ImageEntry &entry : form.entries) {
        // The check above has already read both numbers, so they can be dereferenced. Cells the
        // answer does not name keep their content; of two entries for one cell the later wins,
        // though both are counted.
        texts.setCell(area, *numberAt(entry.body, 0, 1), *numberAt(entry.body, 1, 2), entry.body.mid(3));
        ++result.entries;
    }
    return result;
}

PrintParse parseStoredImage(const QString &image, PrintTexts &texts, int area)
{
    if (const auto answer = withoutLengthField(image))
        return parseAreaAnswer(*answer, texts, area);
    return {0, false, image};
}

QString entryBody(int type, int kind, const QString &cell)
{
    return QString::number(type) + digits(kind, 2) + dotsToBlanks(cell);
}

bool fitsLengthField(const QString &image)
{
    // Beyond 9999 digits writes a fifth digit, which only makes the difference larger, so the
    // result is still false.
    return image.size() - 4 <= kMaxFieldLength;
}

} // namespace sv::images
