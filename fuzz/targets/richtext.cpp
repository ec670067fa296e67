#include "fuzz/targets/FuzzTargets.h"
#include "store/RichTextFile.h"

#include <QByteArray>
#include <QTextDocument>

namespace sv::fuzz {

int richText(const uint8_t *data, size_t size)
{
    QTextDocument document;
    rtfToDocument(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), document);
    // Whatever was read can be written and read again.
    const QByteArray written = documentToRtf(document);
    QTextDocument again;
    rtfToDocument(written, again);
    documentHtml(again);
    return 0;
}

} // namespace sv::fuzz
