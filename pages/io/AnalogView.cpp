#include "pages/io/AnalogView.h"

namespace sv::ana {

ReferenceView referenceView(int model, bool maxSelected, bool quantitySelected)
{
    if (maxSelected)
        return {.toGross = quantitySelected, .quantityEnabled = false, .setpointEnabled = false};
    // Only Meridal and Sarvent count pieces; on the others the button stays disabled.
    const bool counts = model == 2 || model == 4;
    return {.toGross = false,
            .quantityEnabled = counts ? std::optional<bool>(true) : std::nullopt,
            .setpointEnabled = true};
}

} // namespace sv::ana
