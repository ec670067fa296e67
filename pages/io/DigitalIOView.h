// What one digital output shows for its function code: the detail controls of a list value, a typed
// value or a typed range, and whether the value label reads "Wert" or "Min".
#pragma once

#include <QtGlobal>

#include <optional>

namespace sv::dio {

// Function codes of an output (the item data of its function list).
enum FunctionCode : int { FnNone = 0, FnList = 1, FnValue = 2, FnRange = 3 };

struct OutputView {
    enum class Caption { Unchanged, Value, Min };
    bool switching = false;               // lblSchaltverhalten, cboSchaltverhalten
    Caption caption = Caption::Unchanged; // of lblWert
    bool valueLabel = false;              // lblWert
    bool valueText = false;               // txtWert
    bool maximum = false;                 // lblWertMax, txtWertMax
    bool valueList = false;               // cboWert (in the place of txtWert)
    bool absolute = false;                // chkAbsolut
    bool reference = false;               // lblBezug, cboBezug
    bool link = false;                    // lblVerknüpfung, cboVerknuepfung
    bool operator==(const OutputView &) const = default;
};

// The view of an output with this function code; nothing (the output stays as it is) when no
// function is chosen or the code is none of the four.
std::optional<OutputView> outputView(std::optional<qint64> functionCode);

} // namespace sv::dio
