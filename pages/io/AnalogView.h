// The enabling rule of the analogue output: with the maximum as reference point there is no set
// point, no ramp and no piece count; with the set point the piece count is offered on the models
// that count pieces.
#pragma once

#include <optional>

namespace sv::ana {

struct ReferenceView {
    bool toGross = false;                // the piece count goes back to gross (element 6 := 0)
    std::optional<bool> quantityEnabled; // "Stückzahl"; nothing: it keeps its state
    bool setpointEnabled = false;        // set point and ramp, with their frames
    bool operator==(const ReferenceView &) const = default;
};

// maxSelected: "Max" is the chosen reference point (no choice counts as the set point).
ReferenceView referenceView(int model, bool maxSelected, bool quantitySelected);

} // namespace sv::ana
