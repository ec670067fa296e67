// The view rules of the I/O pages as pure functions: what a digital output shows for its function
// code, and what the analogue output enables for its reference point on each model.
#include "pages/io/AnalogView.h"
#include "pages/io/DigitalIOView.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(DigitalOutputView, EachFunctionCodeShowsItsDetailSettings)
{
    using C = dio::OutputView::Caption;
    struct Row {
        std::optional<qint64> code;
        std::optional<dio::OutputView> view;
    };
    const Row rows[] = {
        // No function: everything hidden, the caption as it was.
        {0, dio::OutputView{}},
        // A value from the list, in the place of the typed value.
        {1, dio::OutputView{.switching = true, .caption = C::Value, .valueLabel = true, .valueList = true}},
        // A typed value with reference, link and Absolut.
        {2, dio::OutputView{.switching = true,
                            .caption = C::Value,
                            .valueLabel = true,
                            .valueText = true,
                            .absolute = true,
                            .reference = true,
                            .link = true}},
        // A typed range: "Min" and "Max".
        {3, dio::OutputView{.switching = true,
                            .caption = C::Min,
                            .valueLabel = true,
                            .valueText = true,
                            .maximum = true,
                            .absolute = true,
                            .reference = true,
                            .link = true}},
        // No choice, or a code of no view: the output stays as it is.
        {std::nullopt, std::nullopt},
        {4, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto &r : rows)
        EXPECT_EQ(dio::outputView(r.code), r.view) << (r.code ? *r.code : -99);
}

TEST(DigitalOutputView, TheTypedValueAndTheListNeverShowTogether)
{
    for (qint64 code = 0; code <= 3; ++code) {
        const auto view = dio::outputView(code);
        ASSERT_TRUE(view);
        EXPECT_FALSE(view->valueText && view->valueList) << code;
        EXPECT_LE(int(view->maximum), int(view->valueText)) << "a maximum without a minimum, code " << code;
    }
}

TEST(AnalogReferenceView, TheReferencePointEnablesSetPointRampAndPieceCount)
{
    struct Row {
        int model;
        bool maxSelected, quantitySelected;
        ana::ReferenceView view;
    };
    const Row rows[] = {
        // "Max": no set point, no ramp, no piece count; a piece count goes back to gross.
        {2, true, true, {.toGross = true, .quantityEnabled = false, .setpointEnabled = false}},
        {2, true, false, {.toGross = false, .quantityEnabled = false, .setpointEnabled = false}},
        {1, true, true, {.toGross = true, .quantityEnabled = false, .setpointEnabled = false}},
        // The set point (or no choice): set point and ramp; the piece count on Meridal and Sarvent.
        {2, false, false, {.toGross = false, .quantityEnabled = true, .setpointEnabled = true}},
        {4, false, true, {.toGross = false, .quantityEnabled = true, .setpointEnabled = true}},
        {1, false, false, {.toGross = false, .quantityEnabled = std::nullopt, .setpointEnabled = true}},
        {3, false, true, {.toGross = false, .quantityEnabled = std::nullopt, .setpointEnabled = true}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(ana::referenceView(r.model, r.maxSelected, r.quantitySelected), r.view)
            << r.model << " " << r.maxSelected << " " << r.quantitySelected;
}
