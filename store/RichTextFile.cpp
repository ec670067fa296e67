/*
 * Converts between QTextDocument and RTF or HTML, and reads and writes such files. Writing RTF
 * takes two passes over the document: the first gathers the fonts and colours for the tables, the
 * second writes the paragraphs with indexes into them. Reading goes through RtfReader, which turns
 * the bytes into paragraphs of equally formatted runs plus a font and a colour table;
 * rtfToDocument() then rebuilds blocks, lists and formats from these. The reader understands what
 * the writer produces and passes over control words it does not know.
 */
#include "store/RichTextFile.h"

#include "core/link/WireCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

#include <cctype>
#include <memory>
#include <vector>

namespace sv {

namespace {

constexpr QChar Bullet(0x2022);

// The suffix alone picks the format, in any case ("A.HTM" is HTML); other names count as RTF.
// Reading and writing both ask here, so a name means the same format in both directions.
bool isHtmlName(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

// ---------------------------------------------------------------- writing

QString familyOf(const QTextCharFormat &format)
{
    // A format may list several families; an RTF run names one font, so the first one stands for
    // all. The result is empty when the format sets none.
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

// Both passes of documentToRtf() use this test, so a colour the second pass looks up has been put
// in the table by the first.
bool hasColour(const QTextCharFormat &format)
{
    return format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush;
}

// Writes text so that the output stays plain ASCII. Backslash and braces are escaped because they
// are RTF syntax, and line breaks inside a paragraph become \line, since \par would start a new
// paragraph.
void appendEscaped(QByteArray &out, const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u == QChar::Nbsp) {
            out += "\\~";
        } else if (u == '\n' || u == '\r') {
            out += "\\line ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else {
            const QByteArray wire = link::toWire(QString(c));
            if (u >= 0x80 && wire != "?") {
                out += QByteArray("\\'") + QByteArray::number(uchar(wire.at(0)), 16).rightJustified(2, '0');
            } else {
                // Signed 16-bit, as RTF counts, with '?' for readers that do not know \u.
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
    }
}

} // namespace

// Tables must be complete before the body is written, because runs refer to fonts and colours by
// their place in them.
QByteArray documentToRtf(const QTextDocument &document)
{
    QStringList fonts;
    QList<QColor> colours;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QString family = familyOf(format);
            if (!family.isEmpty() && !fonts.contains(family))
                fonts << family;
            if (hasColour(format) && !colours.contains(format.foreground().color()))
                colours << format.foreground().color();
        }
    }
    const QString defaultFamily = document.defaultFont().family();
    // \deff needs a valid index even if no run names the default font. Prepending shifts the other
    // entries, which does no harm as no index has been written yet.
    if (!fonts.contains(defaultFamily))
        fonts.prepend(defaultFamily);

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff" + QByteArray::number(fonts.indexOf(defaultFamily)) +
                     "\r\n{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil ";
        appendEscaped(out, fonts.at(i));
        out += ";}";
    }
    // The lone semicolon is entry 0, the automatic colour. Real colours therefore start at 1,
    // which is why the body adds 1 to the list index.
    out += "}\r\n{\\colortbl ;";
    for (const QColor &c : colours)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ';';
    out += "}\r\n";

    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        out += "\\pard";
        // The vertical flags are masked off first; a paragraph with none of the three tested flags
        // is written as left aligned.
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        out += align & Qt::AlignHCenter   ? "\\qc"
               : align & Qt::AlignRight   ? "\\qr"
               : align & Qt::AlignJustify ? "\\qj"
                                          : "\\ql";
        // The \pntext group is the bullet as plain text for readers that do not know \pn; the \pn
        // group describes the list itself. \fi-360\li720 makes a hanging indent, which our own
        // reader ignores.
        if (block.textList())
            out += "{\\pntext\\bullet\\tab}{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\bullet}}\\fi-360\\li720";
        // Ends the last control word, so that it is not read together with the text that follows.
        out += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            out += '{';
            // Remembers where the group's content begins, to tell later whether a control word was
            // written.
            const qsizetype groupStart = out.size();
            if (format.fontWeight() >= QFont::Bold)
                out += "\\b";
            if (format.fontItalic())
                out += "\\i";
            if (format.fontUnderline())
                out += "\\ul";
            if (format.fontStrikeOut())
                out += "\\strike";
            if (hasColour(format))
                out += "\\cf" + QByteArray::number(colours.indexOf(format.foreground().color()) + 1);
            if (const QString family = familyOf(format); !family.isEmpty())
                out += "\\f" + QByteArray::number(fonts.indexOf(family));
            // RTF counts font sizes in half points: 10.5 pt is written as \fs21.
            if (format.fontPointSize() > 0)
                out += "\\fs" + QByteArray::number(qRound(format.fontPointSize() * 2));
            if (out.size() > groupStart)
                out += ' '; // ends the last control word; a group without any needs none
            appendEscaped(out, it.fragment().text());
            out += '}';
        }
        // \par goes between paragraphs, not after the last one; the reader would otherwise be told
        // of a paragraph end that adds nothing.
        if (block.next().isValid())
            out += "\\par\r\n";
    }
    out += "\r\n}\r\n";
    return out;
}

// ---------------------------------------------------------------- reading

namespace {

// Character formatting in force at one point of the RTF. Colour 0, font -1 and size 0 mean that
// nothing was set, and formatOf() then leaves the document's default. The comparison decides
// whether new text joins the current run or starts another.
struct CharState {
    bool bold = false, italic = false, underline = false, strike = false;
    int colour = 0;
    int font = -1;
    int halfPoints = 0;
    int skipAfterUnicode = 1;
    bool operator==(const CharState &) const = default;
};

// What becomes of the text in a group: it is shown, collected into the font table, used to close a
// colour entry, or dropped for the remaining values.
enum class Dest { Text, FontTable, ColourTable, BulletText, BulletDef, Skip };

// State that RTF scopes by braces. An opening brace copies it and the closing one restores the
// outer state, so formatting and destination do not leak out of a group.
struct Group {
    CharState chars;
    Dest dest = Dest::Text;
};

struct Run {
    QString text;
    CharState chars;
};

struct Paragraph {
    Qt::Alignment align = Qt::AlignLeft;
    bool bullet = false;
    std::vector<Run> runs;
};

// Single-pass reader: parse() walks the bytes, controlWord() splits off control words and symbols,
// apply() acts on the words and text() delivers characters to the destination of the current
// group. Call parse() once, then read the three public results.
class RtfReader {
public:
    explicit RtfReader(const QByteArray &rtf) : m_in(rtf) {}

    std::vector<Paragraph> paragraphs;
    QHash<int, QString> fonts;
    QList<QColor> colours; // entry 0 is normally the automatic colour (an empty entry)

    void parse()
    {
        // The bottom group has to exist before anything else, since group() takes the last element
        // without a check.
        m_groups.push_back(Group{});
        while (m_pos < m_in.size()) {
            const char c = m_in.at(m_pos++);
            switch (c) {
            case '{':
                m_groups.push_back(m_groups.back());
                // Stays true up to the next item, because a destination word counts just as the
                // first word of its group. The two cases that continue skip the reset below;
                // controlWord() clears the flag itself.
                m_groupStart = true;
                continue;
            case '}':
                endGroup();
                break;
            case '\\':
                controlWord();
                continue;
            case '\r':
            case '\n':
                break;
            default:
                text(link::fromWire(QByteArray(1, c)));
                break;
            }
            m_groupStart = false;
        }
        // A last paragraph without its \par counts when it holds anything.
        if (!m_para.runs.empty() || paragraphs.empty())
            endParagraph();
    }

private:
    Group &group() { return m_groups.back(); }

    void endGroup()
    {
        // Catches a font entry whose group closes without the usual semicolon.
        if (group().dest == Dest::FontTable && m_fontId >= 0 && !m_fontName.trimmed().isEmpty())
            fonts.insert(m_fontId, m_fontName.trimmed());
        // The bottom group is kept even when there are more closing than opening braces, so
        // group() stays valid.
        if (m_groups.size() > 1)
            m_groups.pop_back();
    }

    void text(const QString &t)
    {
        if (t.isEmpty())
            return;
        switch (group().dest) {
        case Dest::Text:
            if (m_unicodeSkip > 0) {
                --m_unicodeSkip;
                return;
            }
            // Text in unchanged formatting extends the last run, so a word read byte by byte ends
            // up as one run.
            if (m_para.runs.empty() || !(m_para.runs.back().chars == group().chars))
                m_para.runs.push_back(Run{QString(), group().chars});
            m_para.runs.back().text += t;
            break;
        case Dest::FontTable:
            for (const QChar c : t) {
                // A semicolon ends the entry: \f0 Arial; stores "Arial" under 0. The number goes
                // back to -1 so that stray text is not stored under the old font.
                if (c == QLatin1Char(';')) {
                    if (m_fontId >= 0 && !m_fontName.trimmed().isEmpty())
                        fonts.insert(m_fontId, m_fontName.trimmed());
                    m_fontName.clear();
                    m_fontId = -1;
                } else {
                    m_fontName += c;
                }
            }
            break;
        case Dest::ColourTable:
            if (t.contains(QLatin1Char(';'))) {
                // Each semicolon closes one entry. From ;\red255\green0\blue0; the list becomes an
                // invalid colour at 0 and red at 1, so \cf1 finds red. An entry without components
                // must still be added, or later indexes would shift.
                colours << (m_colourSet ? m_colour : QColor());
                m_colour = QColor(0, 0, 0);
                m_colourSet = false;
            }
            break;
        default:
            break;
        }
    }

    void endParagraph()
    {
        // Works on a copy: alignment and bullet stay in m_para and hold for the following
        // paragraphs until \pard, while the bullet found below from the text applies to this
        // paragraph alone.
        Paragraph p = m_para;
        // A paragraph that starts with a bullet sign and a blank or tab is a bullet paragraph too.
        if (!p.bullet && !p.runs.empty() && p.runs.front().text.size() >= 2 &&
            p.runs.front().text.at(0) == Bullet &&
            (p.runs.front().text.at(1) == QLatin1Char('\t') ||
             p.runs.front().text.at(1) == QLatin1Char(' '))) {
            p.bullet = true;
            p.runs.front().text.remove(0, 2);
            // The sign may have been a run of its own, with the text in the next one; the emptied
            // run is then removed.
            if (p.runs.front().text.isEmpty())
                p.runs.erase(p.runs.begin());
        }
        paragraphs.push_back(std::move(p));
        m_para.runs.clear();
    }

    // Called with m_pos just behind the backslash. A letter starts a control word with an optional
    // number; any other character is a one-character symbol.
    void controlWord()
    {
        if (m_pos >= m_in.size())
            return;
        const char c = m_in.at(m_pos);
        if (!std::isalpha(uchar(c))) {
            ++m_pos;
            const bool wasStart = m_groupStart;
            m_groupStart = false;
            switch (c) {
            case '\'': {
                bool ok = false;
                const int code = m_in.mid(m_pos, 2).toInt(&ok, 16);
                // Moves on over both digits even if they are not hexadecimal. This may step past
                // the end of the input, which the loop in parse() takes as finished.
                m_pos += 2;
                if (ok)
                    text(link::fromWire(QByteArray(1, char(code))));
                break;
            }
            case '*':
                if (wasStart)
                    m_ignorable = true;
                // The mark itself must not use up the group start: in {\*\pn the word pn still has
                // to count as the first.
                m_groupStart = wasStart;
                break;
            case '~':
                text(QString(QChar::Nbsp));
                break;
            // A backslash before a line break means the same as \par. Of a CR LF pair, parse()
            // skips the second byte.
            case '\r':
            case '\n':
                if (group().dest == Dest::Text)
                    endParagraph();
                break;
            case '\\':
            case '{':
            case '}':
                text(QString(QLatin1Char(c)));
                break;
            default: // \- \_ \| \: and the like carry nothing we show
                break;
            }
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && std::isalpha(uchar(m_in.at(m_pos))))
            ++m_pos;
        const QByteArray word = m_in.mid(start, m_pos - start);
        const qsizetype numStart = m_pos;
        if (m_pos < m_in.size() && m_in.at(m_pos) == '-')
            ++m_pos;
        while (m_pos < m_in.size() && std::isdigit(uchar(m_in.at(m_pos))))
            ++m_pos;
        const bool hasNumber = m_pos > numStart;
        const int number = hasNumber ? m_in.mid(numStart, m_pos - numStart).toInt() : 0;
        // One blank after a control word belongs to the word; a second one is text.
        if (m_pos < m_in.size() && m_in.at(m_pos) == ' ')
            ++m_pos;
        // Both flags are taken and cleared before apply() runs, so they hold for this word and not
        // for the next.
        const bool groupStart = m_groupStart;
        const bool ignorable = m_ignorable;
        m_groupStart = false;
        m_ignorable = false;
        apply(word, hasNumber, number, groupStart, ignorable);
    }

    // Acts on one control word. The destination is settled first, as it decides what the remaining
    // words mean; formatting and characters are handled for Text alone.
    void apply(const QByteArray &w, bool hasNumber, int n, bool groupStart, bool ignorable)
    {
        Group &g = group();
        CharState &cs = g.chars;
        // A switch without a number turns on, as does any number but 0: \b is bold on, \b0 bold
        // off.
        const bool on = !hasNumber || n != 0;
        if (groupStart) {
            if (w == "fonttbl") {
                g.dest = Dest::FontTable;
                return;
            }
            if (w == "colortbl") {
                g.dest = Dest::ColourTable;
                return;
            }
            // The group holds the bullet as text for simple readers. It marks the paragraph and
            // its text is dropped, otherwise the sign would show twice.
            if (w == "pntext" || w == "listtext") {
                g.dest = Dest::BulletText;
                m_para.bullet = true;
                return;
            }
            // Must come before the test of ignorable, because the group is usually written as
            // {\*\pn and would be skipped with its bullet mark.
            if (w == "pn") {
                g.dest = Dest::BulletDef;
                return;
            }
            static const QList<QByteArray> skipped = {
                "stylesheet", "info",    "pict",    "object",    "header",  "footer",   "headerl",
                "headerr",    "footerl", "footerr", "listtable", "fldinst", "xmlnstbl", "listoverridetable"};
            // A group marked with \* that was not recognised above is to be left out whole, as RTF
            // demands. Groups nested in it inherit Skip by the copy made at the opening brace.
            if (ignorable || skipped.contains(w)) {
                g.dest = Dest::Skip;
                return;
            }
        }
        if (g.dest == Dest::FontTable) {
            if (w == "f")
                m_fontId = n;
            return;
        }
        if (g.dest == Dest::ColourTable) {
            if (w == "red")
                m_colour.setRed(n);
            else if (w == "green")
                m_colour.setGreen(n);
            else if (w == "blue")
                m_colour.setBlue(n);
            else
                return;
            // Tells an entry with components, even a black one, from an empty entry meaning the
            // automatic colour.
            m_colourSet = true;
            return;
        }
        if (g.dest == Dest::BulletDef) {
            if (w == "pnlvlblt")
                m_para.bullet = true;
            return;
        }
        if (g.dest != Dest::Text)
            return;

        if (w == "par") {
            endParagraph();
        } else if (w == "pard") {
            // Resets just the paragraph properties; character formatting is left to \plain and the
            // closing brace.
            m_para.align = Qt::AlignLeft;
            m_para.bullet = false;
        } else if (w == "ql") {
            m_para.align = Qt::AlignLeft;
        } else if (w == "qc") {
            m_para.align = Qt::AlignHCenter;
        } else if (w == "qr") {
            m_para.align = Qt::AlignRight;
        } else if (w == "qj") {
            m_para.align = Qt::AlignJustify;
        } else if (w == "ls") {
            // The number is not looked at: the list table it refers to is skipped, so list
            // paragraphs come out as bullets.
            m_para.bullet = true;
        } else if (w == "plain") {
            const int skip = cs.skipAfterUnicode;
            cs = CharState{};
            cs.skipAfterUnicode = skip;
        } else if (w == "b") {
            cs.bold = on;
        } else if (w == "i") {
            cs.italic = on;
        } else if (w == "ul") {
            cs.underline = on;
        } else if (w == "ulnone") {
            cs.underline = false;
        } else if (w == "strike") {
            cs.strike = on;
        } else if (w == "cf") {
            cs.colour = n;
        } else if (w == "f") {
            cs.font = n;
        } else if (w == "fs") {
            cs.halfPoints = n;
        } else if (w == "uc") {
            cs.skipAfterUnicode = n;
        } else if (w == "u") {
            // Undoes the signed 16-bit form: -1279 + 65536 = 64257, U+FB01. The skip count is set
            // after text(), which would otherwise swallow the character itself.
            text(QString(QChar(char16_t(n < 0 ? n + 65536 : n))));
            m_unicodeSkip = cs.skipAfterUnicode;
        } else if (w == "tab") {
            text(QStringLiteral("\t"));
        } else if (w == "line") {
            text(QString(QChar::LineSeparator));
        } else if (w == "bullet") {
            text(QString(Bullet));
        } else if (w == "emdash") {
            text(QString(QChar(0x2014)));
        } else if (w == "endash") {
            text(QString(QChar(0x2013)));
        } else if (w == "lquote") {
            text(QString(QChar(0x2018)));
        } else if (w == "rquote") {
            text(QString(QChar(0x2019)));
        } else if (w == "ldblquote") {
            text(QString(QChar(0x201C)));
        } else if (w == "rdblquote") {
            text(QString(QChar(0x201D)));
        }
    }

    // A reference, not a copy: the bytes must outlive the reader.
    const QByteArray &m_in;
    qsizetype m_pos = 0;
    std::vector<Group> m_groups;
    bool m_groupStart = false;
    bool m_ignorable = false;
    int m_unicodeSkip = 0;
    Paragraph m_para;
    int m_fontId = -1;
    QString m_fontName;
    QColor m_colour{0, 0, 0};
    bool m_colourSet = false;
};

// Sets just the properties the RTF gave, so everything else follows the document. A colour index
// outside the table, an automatic colour entry and an unknown font number are passed over, and
// half points are halved again, 21 giving 10.5 pt.
QTextCharFormat formatOf(const CharState &cs, const RtfReader &reader)
{
    QTextCharFormat f;
    if (cs.bold)
        f.setFontWeight(QFont::Bold);
    if (cs.italic)
        f.setFontItalic(true);
    if (cs.underline)
        f.setFontUnderline(true);
    if (cs.strike)
        f.setFontStrikeOut(true);
    if (cs.colour > 0 && cs.colour < reader.colours.size() && reader.colours.at(cs.colour).isValid())
        f.setForeground(reader.colours.at(cs.colour));
    if (reader.fonts.contains(cs.font))
        f.setFontFamilies(QStringList{reader.fonts.value(cs.font)});
    if (cs.halfPoints > 0)
        f.setFontPointSize(cs.halfPoints / 2.0);
    return f;
}

} // namespace

// Replaces the document's content. Input that does not begin as RTF, empty input included, is
// taken as plain text.
void rtfToDocument(const QByteArray &rtf, QTextDocument &document)
{
    document.clear();
    if (!rtf.trimmed().startsWith("{\\rtf")) {
        const QString text = QString::fromUtf8(rtf);
        // Bytes that are not valid UTF-8 decode to the replacement character; its presence sends
        // the text through the wire code instead.
        document.setPlainText(text.contains(QChar::ReplacementCharacter) ? link::fromWire(rtf) : text);
        return;
    }
    RtfReader reader(rtf);
    reader.parse();

    QTextCursor cursor(&document);
    QTextList *list = nullptr;
    bool first = true;
    for (const Paragraph &p : reader.paragraphs) {
        // A cleared document already has one empty block, which the first paragraph uses. The
        // explicit default formats keep the new block from inheriting those of the previous one.
        if (!first)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        first = false;
        QTextBlockFormat block;
        block.setAlignment(p.align);
        // Set before the block joins a list: list membership is part of the block format, and a
        // fresh format would remove it.
        cursor.setBlockFormat(block);
        if (p.bullet) {
            // Neighbouring bullet paragraphs share one list; a paragraph without a bullet ends it
            // and the next bullet starts a new one. The document owns the lists, so dropping the
            // pointer frees nothing.
            if (list)
                list->add(cursor.block());
            else
                list = cursor.createList(QTextListFormat::ListDisc);
        } else {
            list = nullptr;
        }
        for (const Run &run : p.runs)
            cursor.insertText(run.text, formatOf(run.chars, reader));
    }
}

QString documentHtml(const QTextDocument &document)
{
    // A paragraph keeps the character format that was current when it was begun; the HTML export
    // writes it onto the paragraph, where it would dress text that never had it (an underline
    // running on into the next bullet). The text's own formats are all the description needs.
    // Copied through a fragment, not clone(): Qt's clone() crashes on a document whose only paragraph
    // is an empty bullet (found by fuzzing the reader).
    auto copy = std::make_unique<QTextDocument>();
    // toHtml() writes the default font onto the body, so the copy needs the same one as the
    // original.
    copy->setDefaultFont(document.defaultFont());
    QTextCursor cursor(copy.get());
    cursor.insertFragment(QTextDocumentFragment(&document));
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        // setBlockCharFormat() works on the block the cursor stands in. It changes no text, so
        // walking on through the blocks stays valid.
        cursor.setPosition(block.position());
        cursor.setBlockCharFormat(QTextCharFormat());
    }
    return copy->toHtml();
}

// Returns an empty string on success, otherwise the error text. The document is touched after the
// whole file has been read, so a failed read leaves its content as it was.
QString readRichTextFile(const QString &path, QTextDocument &document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray content = file.readAll();
    // readAll() has no error result of its own and may hand back part of the file.
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (isHtmlName(path))
        document.setHtml(QString::fromUtf8(content));
    else
        rtfToDocument(content, document);
    return QString();
}

// Returns an empty string on success, otherwise the error text. QSaveFile writes to a temporary
// file and puts it in place at commit(), so an existing file survives a failure.
QString writeRichTextFile(const QString &path, const QTextDocument &document)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(isHtmlName(path) ? documentHtml(document).toUtf8() : documentToRtf(document));
    // Also fails when the write above failed, which is why its result is not tested there.
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace sv
