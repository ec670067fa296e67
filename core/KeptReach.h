// What the last transfers of a program run proved, kept with the working copy at End: the values a
// later answer could still show to be another frame's, the places they went (the working copies and
// the configurations saved since) and what the writes sent from them. The next start takes it up, so
// that its first connect, meeting an answer the indicator still owed the last run (waiting on the
// serial line, or coming while the identification runs), takes those values back from the pages, the
// working copy and the saved configurations as the last run would have, and names it once.
//
// One file beside the database, written whole once End has kept the working copy, and taken (read and
// removed) by the next start. A run that ends without writing it (a crash between the working copy and
// the file) leaves none: its next connect names such an answer without placing it, and never takes
// back a value by a record of another working copy.
#pragma once

#include "core/link/ParameterAccess.h"

#include <QString>

#include <map>

namespace sv {

// End closes the pages before it keeps the working copy from their arrays: while one lives, it holds
// the values within reach that the pages held when it was made, in the cells of those arrays, so that
// the working copy kept keeps their reach. Nothing loads an array meanwhile.
class HeldInArrays final : public link::ProtocolSink {
public:
    HeldInArrays();
    ~HeldInArrays() override;
    HeldInArrays(const HeldInArrays &) = delete;
    HeldInArrays &operator=(const HeldInArrays &) = delete;
    void appendProtocol(const QString &) override {}
    HeldCells heldCells(quint64 serial) const override;

private:
    std::map<quint64, HeldCells> m_cells;
};

// End has kept the working copy: what is within reach goes into the file for the next start (no file
// when nothing is). False when the file could not be written.
bool keepReachForNextStart();
// The start has opened the database: what the last run kept is taken up, and its file removed (one
// that cannot be removed is not trusted: a later start would take it up again).
void takeUpKeptReach();
// The file beside the database.
QString keptReachFile(const QString &databasePath);

} // namespace sv
