// The indicator's command blocks as memory images: a four-digit length, a two-digit count and one
// entry per block (a four-digit length, the seal flag, the six-character name, the content), and
// the sealed copies in the same build without the flag. Parsing in the images' whole form, rebuilding,
// the wire forms and the capacity report of a sealed write are pure functions of their input; parsing
// checks every field against the text it reads from.
#pragma once

#include <QString>

#include <vector>

namespace sv::images {

inline constexpr int kBlockNameLength = 6;
inline constexpr int kMaxBlocks = 10;

// One row of a block table: the seal flag (empty in a copy and in a row never filled), the name of
// six characters padded with blanks, the content with a middle dot for every blank.
struct BlockRow {
    QString flag;
    QString name;
    QString content;
    // An entry without a name or without content, as an image gave it (the indicator keeps such
    // entries): it stays in the images rebuilt from the table until the user changes it, where a block
    // the user left incomplete is left out.
    bool asRead = false;
    bool operator==(const BlockRow &) const = default;
};
using BlockTable = std::vector<BlockRow>;

struct BlockParse {
    bool complete = false; // the image was taken apart whole
    BlockTable rows;       // every entry when complete, none otherwise
    QString rest;          // not complete: the text from where its form broke
};

// A stored image (with its length field) into a table; copies carry no flag. The image is taken only
// in its whole form (countedEntries, a two-digit count): every entry it counts, nothing behind them,
// and each entry at least as long as its head (a flag of one digit and the name; a copy's name).
// Anything else takes no row.
BlockParse parseBlockImage(const QString &image, bool copies);

// The images of a table: rows without a flag, a name or a content are left out (a copy needs a
// name and a content), unless they stand as read. No rows: "000200".
QString buildBlockImage(const BlockTable &blocks);
QString buildCopyImage(const BlockTable &copies);

// The name without its blanks, as the page shows and compares it.
QString bareName(const QString &name);
// A typed name padded with blanks to six characters.
QString paddedName(const QString &typed);
// A block that cannot be sent: no name, six blanks, or no content.
bool incompleteBlock(const BlockRow &row);

// The indicator's answer as a stored image: every NUL a blank, the length in front.
QString storedFromAnswer(const QString &answer);
// What a write of the block sends: the name with NULs for its blanks, then the content with
// blanks for its middle dots.
QString blockValue(const BlockRow &row);
// What a delete sends: the name with NULs for its blanks.
QString deleteValue(const BlockRow &row);

struct CapacityReport {
    QString text;
    int extraCopies = 0; // sealed copies in the indicator that no page block replaces
};
// The report of a write under a closed seal: each page block beside the indicator's sealed copy of
// the same name, then the copies no page block names.
CapacityReport capacityReport(const BlockTable &blocks, const BlockTable &copies);

} // namespace sv::images
