// The three memory images of the text pages, parsed from any text and built again.
#include "core/images/CommandBlockImage.h"
#include "core/images/PrintTextImage.h"
#include "core/images/VariablesImage.h"
#include "core/link/WireCodec.h"
#include "fuzz/targets/FuzzTargets.h"

#include <QByteArray>

#include <cstdlib>

namespace sv::fuzz {

namespace {

// One character per byte, so no input is shortened or refused before the parsers see it.
QString textOf(const uint8_t *data, size_t size)
{
    return link::fromWire(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
}

} // namespace

int printTexts(const uint8_t *data, size_t size)
{
    const QString text = textOf(data, size);
    for (int area : {images::AreaHeader, images::AreaFooter}) {
        // Both parses below work on this one object, so the image built afterwards holds what the
        // two left in it together.
        images::PrintTexts texts;
        const images::PrintParse answer = images::parseAreaAnswer(text, texts, area);
        images::PrintParse stored = images::parseStoredImage(text, texts, area);
        // An area is taken whole or not at all.
        if (answer.entries < 0 || stored.entries < 0 || (!answer.complete && answer.entries != 0) ||
            (!stored.complete && stored.entries != 0))
            std::abort();
        // What was taken builds an image that parses back to the same cells.
        const QString image = images::buildAreaImage(texts, area);
        // An image too long for its length field is not parsed back.
        if (images::fitsLengthField(image)) {
            images::PrintTexts again;
            const images::PrintParse back = images::parseStoredImage(image, again, area);
            // The cells are compared through their image: rebuilt from a fresh object, it has to
            // match character for character.
            if (!back.complete || images::buildAreaImage(again, area) != image)
                std::abort();
        }
    }
    return 0;
}

int variables(const uint8_t *data, size_t size)
{
    const QString text = textOf(data, size);
    const images::VariablesSplit split = images::splitVariables(text);
    // At most ten records come out, and a malformed text yields none at all.
    if (split.records.size() > 10 ||
        (split.stop == images::VariablesSplit::Stop::Malformed && !split.records.isEmpty()))
        std::abort();
    images::splitStoredVariables(text);
    for (const QString &record : split.records) {
        images::recordFields(record);
        images::variableWriteValue(record);
        images::effectiveLength(record);
    }
    images::buildVariablesImage(split.records);
    // A copy, since the text itself is const and the calls below still need it whole.
    QString rest = text;
    // The input length picks the count, 0 to 6 here and 0 to 10 for the cut below: 16 bytes give 2
    // and 5.
    images::TakeLeft(rest, int(size % 7));
    images::defaultValueAllowance(text, 20);
    images::cutToLength(text, int(size % 11));
    return 0;
}

int commandBlocks(const uint8_t *data, size_t size)
{
    const QString text = textOf(data, size);
    // The same text is read under both settings of the flag, which also picks the matching builder
    // below.
    for (bool copies : {false, true}) {
        const images::BlockParse parse = images::parseBlockImage(text, copies);
        // A parse that did not complete must hand out no rows.
        if (!parse.complete && !parse.rows.empty())
            std::abort();
        for (const auto &row : parse.rows) {
            images::incompleteBlock(row);
            images::blockValue(row);
            images::deleteValue(row);
            images::bareName(row.name);
        }
        const QString image =
            copies ? images::buildCopyImage(parse.rows) : images::buildBlockImage(parse.rows);
        // Nothing is compared here; the built image only has to be readable without a crash.
        images::parseBlockImage(image, copies);
        images::capacityReport(parse.rows, parse.rows);
    }
    images::storedFromAnswer(text);
    // At most eight characters go in; a shorter text, even an empty one, goes in whole.
    images::paddedName(text.left(8));
    return 0;
}

} // namespace sv::fuzz
