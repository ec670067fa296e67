// Rich text files for the description editor: our own reader and writer of the part of RTF the
// editor formats with (bold, italic, underline, strike-through, colour from a colour table, font
// name and size, paragraph alignment, bullet paragraphs), and HTML files through the document's own
// HTML. Qt reads no RTF; anything beyond this subset in a foreign file is passed over, its text kept.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace sv {

// The whole document as RTF. Characters of Windows-1252 above 127 are written as \'hh, others as
// \uN with a '?' fallback.
QByteArray documentToRtf(const QTextDocument &document);
// Replaces the document's content by the RTF text. A text that does not start with "{\rtf" is taken
// as plain text, as a rich-text box does with such a file.
void rtfToDocument(const QByteArray &rtf, QTextDocument &document);

// The document as the HTML we store and write: the text's own formats, without the character format
// a paragraph was begun with.
QString documentHtml(const QTextDocument &document);

// Files: the format follows the name (.htm / .html: HTML in UTF-8, anything else: RTF). Both return
// an empty text on success, otherwise why it failed; a failed write leaves no half file behind.
QString readRichTextFile(const QString &path, QTextDocument &document);
QString writeRichTextFile(const QString &path, const QTextDocument &document);

} // namespace sv
