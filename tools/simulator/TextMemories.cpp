/*
 * Works out what a write does to text memories kept as plain strings, a count followed by
 * length-prefixed entries, and stores nothing itself. writeTextMemory picks a handler by key; the
 * handler fetches the current string through rules.valueOf, splits it with Entries::parse, edits
 * the list and joins it again. Additions and replacements then go through changed(), which weighs
 * the new value against the model's capacity. The caller must store the returned value, or the
 * next write starts from the old one.
 */
#include "tools/simulator/TextMemories.h"

#include <algorithm>

namespace sv::sim {

namespace {

const QString kAck = QStringLiteral("<KS>");
const QString kRefused = QStringLiteral("<KS?>");

constexpr int kSharedPool = 3000; // Tolva, Meridal, Sarvent: texts, variables and blocks together
// Applies to "41" and "43" separately: a full one leaves the other its whole area.
constexpr int kQuintorTextArea = 250;
constexpr int kQuintorBlocks = 1800;
constexpr int kMaxTextEntries = 22;
constexpr int kMaxVariables = 10;
constexpr int kMaxBlocks = 10;
constexpr int kBlockName = 6;

// Pads with zeros on the left, so 7 at width 4 gives "0007"; a number with more digits than the
// width is written in full, not cut.
QString field(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Unreadable or empty text counts as 0, so an empty memory parses as one without entries.
int number(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

// A memory as count and entries; every entry keeps its four-digit length.
struct Entries {
    int countDigits;
    QStringList items;

    static Entries parse(const QString &memory, int countDigits)
    {
        Entries e{countDigits, {}};
        const int count = number(memory.left(countDigits));
        qsizetype pos = countDigits;
        // Stops at the stated count or when no whole length field is left. In "020003abc0002de"
        // the first entry starts at 2 and is "0003abc"; the next starts at 2 + 4 + 3 = 9 and is
        // "0002de".
        for (int i = 0; i < count && pos + 4 <= memory.size(); ++i) {
            const int length = number(memory.mid(pos, 4));
            e.items << memory.mid(pos, 4 + length);
            pos += 4 + length;
        }
        return e;
    }
    QString text() const { return field(int(items.size()), countDigits) + items.join(QString()); }
    static QString body(const QString &item) { return item.mid(4); }
    static QString item(const QString &body) { return field(int(body.size()), 4) + body; }
};

// The bytes a memory takes as the budget counts them: its count plus everything after the count.
int poolSize(const QString &memory, int countDigits)
{
    // An entry costs its content, its four length digits and one more through the count:
    // "010003abc" takes 1 + 9 - 2 = 8.
    return memory.size() > countDigits ? number(memory.left(countDigits)) + int(memory.size()) - countDigits
                                       : 0;
}

// The characters of the contents alone, past each entry's head.
int contentSize(const QString &memory, int countDigits, int headPerEntry)
{
    const Entries e = Entries::parse(memory, countDigits);
    int size = 0;
    for (const QString &item : e.items)
        size += int(item.size()) - headPerEntry;
    return size;
}

bool withinCapacity(const QString &id, const QString &newValue, const MemoryRules &rules)
{
    // Puts the new value in place of the stored one, so the sum is the one after the write and a
    // replaced entry is not counted twice.
    auto current = [&](const QString &key) { return key == id ? newValue : rules.valueOf(key); };
    if (rules.model == 3) {
        // The head of 7 is the four length digits and the three characters of type and kind.
        if (id == QLatin1String("41") || id == QLatin1String("43"))
            return contentSize(newValue, 2, 7) <= kQuintorTextArea;
        // The head of 11 is four length digits, the seal flag and six characters of name.
        if (id == QLatin1String("48"))
            return contentSize(newValue, 2, 11) <= kQuintorBlocks;
        return true; // Quintor does not budget its variables
    }
    const int used = poolSize(current(QStringLiteral("41")), 2) + poolSize(current(QStringLiteral("43")), 2) +
                     poolSize(current(QStringLiteral("45")), 3) + poolSize(current(QStringLiteral("48")), 2);
    return used <= kSharedPool;
}

MemoryWrite changed(const QString &id, const QString &value, const MemoryRules &rules)
{
    if (!withinCapacity(id, value, rules))
        return {kRefused, {}, {}};
    return {kAck, id, value};
}

MemoryWrite addTextEntry(const QString &id, const QString &body, const MemoryRules &rules)
{
    Entries e = Entries::parse(rules.valueOf(id), 2);
    if (body.size() < 3)
        return {kRefused, {}, {}};
    // One entry per entry type and kind: a second write of the same one replaces it.
    const QString typeAndKind = body.left(3);
    const auto same = std::find_if(e.items.begin(), e.items.end(), [&](const QString &item) {
        return Entries::body(item).left(3) == typeAndKind;
    });
    // A replacement keeps the entry's place and the count, so it still goes through when the
    // memory already holds its maximum of entries.
    if (same != e.items.end())
        *same = Entries::item(body);
    else if (e.items.size() >= kMaxTextEntries)
        return {kRefused, {}, {}};
    else
        e.items << Entries::item(body);
    return changed(id, e.text(), rules);
}

// Appends without looking for an equal entry: writing the same variable twice takes two of the
// places.
MemoryWrite addVariable(const QString &body, const MemoryRules &rules)
{
    Entries e = Entries::parse(rules.valueOf(QStringLiteral("45")), 3);
    if (e.items.size() >= kMaxVariables)
        return {kRefused, {}, {}};
    e.items << Entries::item(body);
    return changed(QStringLiteral("45"), e.text(), rules);
}

// Strips the padding so that a name from the wire compares equal to the unpadded names in
// refusedBlocks. Stored blocks are matched with their padding instead.
QString bareName(const QString &name)
{
    QString bare = name;
    bare.remove(QChar(0));
    bare.remove(QLatin1Char(' '));
    return bare;
}

// A block entry: length, seal flag, the name of six characters, the content.
QString blockName(const QString &item)
{
    // Skips the four length digits and the seal flag.
    return item.mid(5, kBlockName);
}
bool blockSealed(const QString &item)
{
    return number(item.mid(4, 1)) > 0;
}

MemoryWrite writeBlock(const QString &value, bool sealedWrite, const MemoryRules &rules)
{
    if (value.size() < kBlockName)
        return {kRefused, {}, {}};
    const QString name = value.left(kBlockName);
    const QString content = value.mid(kBlockName);
    if (rules.refusedBlocks.contains(bareName(name)))
        return {kRefused, {}, {}};
    Entries e = Entries::parse(rules.valueOf(QStringLiteral("48")), 2);
    const auto same = std::find_if(e.items.begin(), e.items.end(),
                                   [&](const QString &item) { return blockName(item) == name; });
    // A replaced block keeps its own seal flag: a plain write leaves a sealed block sealed, and a
    // sealed write does not seal a plain one.
    if (same != e.items.end()) {
        // Under a closed seal a sealed block changes only through the sealed write.
        if (blockSealed(*same) && rules.sealClosed && !sealedWrite)
            return {kRefused, {}, {}};
        *same = Entries::item(Entries::body(*same).left(1) + name + content);
    } else if (e.items.size() >= kMaxBlocks) {
        return {kRefused, {}, {}};
    } else {
        // Only a new block takes its flag from the kind of write.
        e.items << Entries::item((sealedWrite ? QStringLiteral("1") : QStringLiteral("0")) + name + content);
    }
    return changed(QStringLiteral("48"), e.text(), rules);
}

MemoryWrite deleteBlock(const QString &name, const MemoryRules &rules)
{
    Entries e = Entries::parse(rules.valueOf(QStringLiteral("48")), 2);
    const auto same = std::find_if(e.items.begin(), e.items.end(),
                                   [&](const QString &item) { return blockName(item) == name; });
    if (same == e.items.end())
        return {kAck, {}, {}}; // nothing of that name: nothing to do
    if (blockSealed(*same) && rules.sealClosed)
        return {kRefused, {}, {}}; // sealed blocks stay while the seal is closed
    // Needs no capacity check, since removing an entry can only make the memory smaller.
    e.items.erase(same);
    return {kAck, QStringLiteral("48"), e.text()};
}

} // namespace

QStringList textMemoryIds()
{
    return {QStringLiteral("41"), QStringLiteral("43"), QStringLiteral("45"), QStringLiteral("48"),
            QStringLiteral("113")};
}

QString emptyTextMemory(const QString &id)
{
    // The count of the variables has three digits, that of the other memories two; the parsers
    // above rely on these widths.
    return id == QLatin1String("45") ? QStringLiteral("000") : QStringLiteral("00");
}

std::optional<MemoryWrite> writeTextMemory(const QString &id, const QString &value, const MemoryRules &rules)
{
    if (id == QLatin1String("42") || id == QLatin1String("44") || id == QLatin1String("46")) {
        // The declaration alone clears the memory; a value is no clear.
        if (!value.isEmpty())
            return MemoryWrite{kRefused, {}, {}};
        // Each clearing key is one above its memory: "42" clears "41", "44" clears "43", "46"
        // clears "45".
        const QString memory = QString::number(id.toInt() - 1);
        return MemoryWrite{kAck, memory, emptyTextMemory(memory)};
    }
    const bool memory = id == QLatin1String("41") || id == QLatin1String("43") || id == QLatin1String("45") ||
                        id == QLatin1String("48") || id == QLatin1String("48_S") || id == QLatin1String("49");
    // Leaves the key to the caller. This includes "113", which textMemoryIds lists but no write
    // reaches.
    if (!memory)
        return std::nullopt;
    if (value.isEmpty())
        return MemoryWrite{kRefused, {}, {}}; // these memories are cleared by their own keys
    if (id == QLatin1String("41") || id == QLatin1String("43"))
        return addTextEntry(id, value, rules);
    if (id == QLatin1String("45"))
        return addVariable(value, rules);
    if (id == QLatin1String("49"))
        return deleteBlock(value.left(kBlockName), rules);
    return writeBlock(value, id == QLatin1String("48_S"), rules);
}

} // namespace sv::sim
