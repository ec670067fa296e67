// The 44 parameters of the weighing range page in one table (column, address, controls, caption,
// data types, how a value reaches its control, tab, key filter of its text box), and the orders in
// which the page reads and writes them. Load, read, write, the field handlers and the save all work
// from this table.
#pragma once

#include "pages/common/PageDefinition.h"

#include <span>

namespace sv::wb {

// How a value reaches its control.
enum class Show {
    Text,          // the text box shows the value
    TimesMinus100, // the text box shows the value x -100 (a lower zeroing limit: fraction -> percent)
    Times100,      // the text box shows the value x 100 (an upper zeroing limit)
    Check,         // check state 0, 1 or 2
    ItemData,      // the list entry with this item data
    Position,      // the list entry at this position (the unit list)
    Options,       // the two range-mode option buttons
};

// What an edit of a text box stores.
enum class Edit {
    None,      // not a text box
    Plain,     // the text as typed
    ZeroLimit, // the percentage as a fraction (x 0.01 or x -0.01), Null when it is no number
    TestTime,  // the text, copied on to the zeroing and taring test times
    Display,   // disabled box: shows values, never edited
};

struct WbParam {
    int column;               // column of tblKon_WBEinstellungen = element of gvarKonWBEinstellungen
    const char *id;           // AddressID in tblAdressen
    const char *valueControl; // the control that shows the value
    const char *stateControl; // the control that names the parameter and takes its colours
    const char *rangeFrame;   // range frame whose caption comes before the label's (or nullptr)
    int loadType;             // data type of the check when loading (DtPlain or DtNone)
    int transferType;         // data type of read, write and read-back (DtPlain, DtTimes100, DtTimesMinus100)
    Show show;
    int picture; // picBereich index of its tab: 0 Zifferblatt, 1 Filter, 2 Null, 3 Ruhe, 4 Schleppzeiger,
                 // 5 Zaehlen
    Edit edit;
    bool decimals;        // the key filter lets one decimal separator through
    int maxLength;        // key filter length
    int maxLengthQuintor; // the same on Quintor (model 3)
};

// The whole catalogue, in column order (5 to 48).
std::span<const WbParam> parameters();
const WbParam *parameterByColumn(int column);
const WbParam *parameterById(const char *id);
const WbParam *parameterByControl(const QString &objectName);

// The read order: 44 addresses.
std::span<const char *const> readOrder();

// One row of the write: a write of the array value, a read-back into the box, or the update command.
struct WriteRow {
    enum Kind { Write, ReadBack, Command } kind;
    const char *id;
    int steps; // progress steps after the row
};
std::span<const WriteRow> writeRows();

// The progress maximum of a write by model (the rows step further; the bar stops at its maximum).
int writeProgressMaximum(int model);

inline constexpr int FirstColumn = 5;
inline constexpr int LastColumn = 48;
inline constexpr const char *UpdateCommand = "B19";
inline constexpr const char *UpdateCaption = "WB-Einstellungen Aktualisierung";

// The frame's view of the table.
PageDefinition pageSpec();

} // namespace sv::wb
