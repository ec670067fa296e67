// The header and footer texts of the printed documents: per area (headers, footers) and document kind
// (0 to 10) either a text or the name of a command block. The indicator keeps each area as one memory
// image: a four-digit length, a two-digit count and the entries, each a four-digit length, the entry
// type, the kind in two digits and the content. Building and parsing are pure functions of their
// input; parsing checks every field against the text it reads from and takes an area only in its
// whole form, or nothing of it.
#pragma once

#include <QString>

#include <array>

namespace sv::images {

enum PrintArea : int { AreaHeader = 1, AreaFooter = 2 };
enum PrintEntryType : int { EntryBlockName = 0, EntryText = 1 };
inline constexpr int kLastDocumentKind = 10;

// The text table: one cell per area, entry type and document kind. A text cell holds the text as the
// editor shows it (blanks as middle dots, line breaks CR LF); a name cell the digits as typed.
class PrintTexts {
public:
    static bool validKind(int kind) { return kind >= 0 && kind <= kLastDocumentKind; }
    static bool validArea(int area) { return area == AreaHeader || area == AreaFooter; }

    QString cell(int area, int type, int kind) const;
    // Cells outside the table are ignored.
    void setCell(int area, int type, int kind, const QString &content);
    void clearArea(int area);
    void clear();
    // The number of non-empty cells of an area.
    int entryCount(int area) const;

private:
    std::array<std::array<std::array<QString, kLastDocumentKind + 1>, 2>, 2> m_cells;
};

// The stored image of an area: block names of kinds 0..10, then texts of kinds 0..10; empty cells
// give no entry. An area without entries is "000200".
QString buildAreaImage(const PrintTexts &texts, int area);

// What a parse took and, when the area was not whole, where its form broke.
struct PrintParse {
    int entries = 0; // entries stored into the table
    bool complete = true;
    QString rest; // the part from where the form broke
};

// Fills an area from the indicator's answer (the image without its length field: count, then the
// entries); every blank becomes a middle dot. The answer is taken only in its whole form
// (countedEntries, a two-digit count; "00" holds nothing), each entry of a type and a kind the table
// has; anything else leaves the table as it was.
PrintParse parseAreaAnswer(const QString &answer, PrintTexts &texts, int area);
// The same from a stored image (past its length field).
PrintParse parseStoredImage(const QString &image, PrintTexts &texts, int area);

// The value one write of an entry sends: the type digit, the kind in two digits and the cell with
// every middle dot turned back into a blank.
QString entryBody(int type, int kind, const QString &cell);

// Whether the image's length still fits its four-digit field.
bool fitsLengthField(const QString &image);

} // namespace sv::images
