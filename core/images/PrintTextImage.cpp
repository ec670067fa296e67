#include "core/images/PrintTextImage.h"

#include "core/images/ImageText.h"

namespace sv::images {

namespace {

bool inTable(int area, int type, int kind)
{
    return PrintTexts::validArea(area) && (type == EntryBlockName || type == EntryText) &&
           PrintTexts::validKind(kind);
}

// Entry length (4), type (1), kind (2) and at least nothing of content.
constexpr int kEntryHead = 7;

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
    const QString v = blanksToDots(answer);
    if (v.size() <= 2)
        return result;
    const auto count = numberAt(v, 0, 2);
    if (!count) {
        result.complete = false;
        result.rest = v;
        return result;
    }
    qsizetype pos = 2;
    for (int i = 0; i < *count; ++i) {
        const auto length = numberAt(v, pos, 4);
        const auto type = numberAt(v, pos + 4, 1);
        const auto kind = numberAt(v, pos + 5, 2);
        // The length counts type, kind and content; the content must lie within the answer.
        if (!length || !type || !kind || *length < 3 || pos + 4 + *length > v.size() ||
            (*type != EntryBlockName && *type != EntryText) || !PrintTexts::validKind(*kind)) {
            result.complete = false;
            result.rest = v.mid(pos);
            return result;
        }
        texts.setCell(area, *type, *kind, v.mid(pos + kEntryHead, *length - 3));
        ++result.entries;
        pos += 4 + *length;
    }
    return result;
}

PrintParse parseStoredImage(const QString &image, PrintTexts &texts, int area)
{
    // The stored length plays no part: the count and each entry's own length decide.
    return image.size() <= 2 ? PrintParse{} : parseAreaAnswer(image.mid(4), texts, area);
}

QString entryBody(int type, int kind, const QString &cell)
{
    return QString::number(type) + digits(kind, 2) + dotsToBlanks(cell);
}

bool fitsLengthField(const QString &image)
{
    return image.size() - 4 <= kMaxFieldLength;
}

} // namespace sv::images
