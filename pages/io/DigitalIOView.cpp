/*
 * Turns an output's function code into the set of detail controls to show, as a plain value that
 * touches no widget.
 */
#include "pages/io/DigitalIOView.h"

namespace sv::dio {

std::optional<OutputView> outputView(std::optional<qint64> functionCode)
{
    if (!functionCode)
        return std::nullopt;
    using C = OutputView::Caption;
    switch (*functionCode) {
    case FnNone:
        // A view with every detail off, which is not the same as the empty result for an unknown
        // code.
        return OutputView{};
    case FnList:
        return OutputView{.switching = true, .caption = C::Value, .valueLabel = true, .valueList = true};
    case FnValue:
    case FnRange: {
        // A range is a typed value plus a maximum, so its first box is captioned Min.
        const bool range = *functionCode == FnRange;
        return OutputView{.switching = true,
                          .caption = range ? C::Min : C::Value,
                          .valueLabel = true,
                          .valueText = true,
                          .maximum = range,
                          .absolute = true,
                          .reference = true,
                          .link = true};
    }
    default:
        return std::nullopt;
    }
}

} // namespace sv::dio
