// The indicator's text memories as the simulator keeps them: header texts ("41", cleared by "42"),
// footer texts ("43", "44"), variables ("45", "46") and command blocks ("48", sealed writes "48_S",
// deletes "49", sealed copies "113"). Each memory's value is what a read of it answers (the count and
// the entries); a write adds one entry or record, within the model's capacity. Pure functions of the
// memories as they stand and the rules of the run.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sv::sim {

struct MemoryRules {
    int model = 1;
    bool sealClosed = false;
    // Block names (without padding) whose writes through "48" or "48_S" the indicator refuses.
    QStringList refusedBlocks;
    // The current value of a memory by its key ("41", "48" ...).
    std::function<QString(const QString &id)> valueOf;
};

// What a write does: the acknowledgement, and the memory it changes (empty id: none) with its new
// value, which stands only when the acknowledgement goes out as it is.
struct MemoryWrite {
    QString reply;
    QString id;
    QString value;
};

// Nothing when the key is no text memory. An empty value is the declaration alone.
std::optional<MemoryWrite> writeTextMemory(const QString &id, const QString &value, const MemoryRules &rules);

// The keys of the memories and what each holds when it is empty.
QStringList textMemoryIds();
QString emptyTextMemory(const QString &id);

} // namespace sv::sim
