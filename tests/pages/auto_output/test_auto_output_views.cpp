// The rules of the automatic output pages as pure functions: what each page shows for its stored
// values and output-kind choices, the count rule of the single-setting page's write, and the unit of
// its minimum weight change.
#include "pages/auto_output/AutoOutputView.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

const QVariant null;
const QVariant text0 = QStringLiteral("0");
const QVariant text255 = QStringLiteral("255");

} // namespace

TEST(AutoOutputView, TheStateColumnsAndOutputKindsGiveWhatTheMainPageShows)
{
    struct Row {
        QVariant unstable, stable;
        bool stableBlock, unstableBlock;
        int countIndex;
        aa::MainView view;
    };
    const aa::MainView off{.switchedOn = false};
    const Row rows[] = {
        // Both sides 0, as text or as number: off, nothing else decided.
        {text0, text0, true, true, 3, off},
        {0, text0, false, false, -1, off},
        // Both permanent: every frame of the unstable side, its command block as chosen.
        {text255,
         255,
         false,
         true,
         -1,
         {.on = true,
          .switchedOn = true,
          .unstablePermanent = true,
          .unstableFrames = true,
          .unstableBlockBox = true,
          .stablePermanent = true,
          .interval = true}},
        // Unstable permanent, stable duplicates with the first count: no interval.
        {255,
         text0,
         true,
         false,
         0,
         {.on = true,
          .switchedOn = true,
          .unstablePermanent = true,
          .unstableFrames = true,
          .unstableBlockBox = false,
          .stableBlockBox = true,
          .stablePermanent = false,
          .countAndMinimum = true}},
        // Unstable no output, stable 3 duplicates: the interval.
        {0,
         QStringLiteral("3"),
         false,
         true,
         2,
         {.on = true,
          .switchedOn = true,
          .unstablePermanent = false,
          .stablePermanent = false,
          .countAndMinimum = true,
          .interval = true}},
        // Mended: nothing read showed "Ein", "Keine Ausgabe" and "Duplikate", choices the page did not
        // know. The sides are shown, and no option of what is not known is chosen.
        {null, null, false, false, -1, {.on = true, .countAndMinimum = true}},
        // Only one side "0" is not off; with the other not known, neither is on or off.
        {text0, null, false, false, -1, {.on = true, .unstablePermanent = false, .countAndMinimum = true}},
        // One side known above 0 is on, whatever the other.
        {null,
         text255,
         false,
         false,
         -1,
         {.on = true, .switchedOn = true, .stablePermanent = true, .interval = true}},
    };
    int i = 0;
    for (const auto &r : rows)
        EXPECT_EQ(aa::mainView(r.unstable, r.stable, r.stableBlock, r.unstableBlock, r.countIndex), r.view)
            << "row " << i++;
}

TEST(AutoOutputView, TheStateColumnsAndCommandBlockGiveWhatTheSingleSettingPageShows)
{
    using M = aa::SingleView::Mode;
    struct Row {
        QVariant unstable, stable, block;
        aa::SingleView view;
    };
    const Row rows[] = {
        {0, text0, QStringLiteral("12"), {.switchedOn = false}}, // off: nothing else decided
        {text255,
         255,
         QString(),
         {.on = true, .switchedOn = true, .mode = M::Permanent, .commandBlock = false}},
        {0,
         QStringLiteral("4"),
         QStringLiteral("12"),
         {.on = true, .switchedOn = true, .mode = M::AtStandstill, .count = 4, .commandBlock = true}},
        // A count above 10 is added to the list and chosen.
        {text0,
         15,
         QString(),
         {.on = true,
          .switchedOn = true,
          .mode = M::AtStandstill,
          .extraCount = QStringLiteral("15"),
          .count = 15,
          .commandBlock = false}},
        {0,
         255,
         QString(),
         {.on = true,
          .switchedOn = true,
          .mode = M::AtStandstill,
          .extraCount = QStringLiteral("255"),
          .count = 255,
          .commandBlock = false}},
        // 255 at unstable with a count: on, no mode chosen; no command block known, no kind chosen.
        {255, 3, null, {.on = true, .switchedOn = true}},
        // Mended: nothing read showed the switch on and the standard print ticket. Neither is known:
        // the switch grey, no mode and no output kind chosen.
        {null, null, null, {.on = true, .mode = M::Unknown}},
        // The unstable side answered, the stable one not: it may be off, and the mode and the count
        // are not known (it showed "at standstill" without a count).
        {0, null, QStringLiteral("7"), {.on = true, .mode = M::Unknown, .commandBlock = true}},
    };
    int i = 0;
    for (const auto &r : rows)
        EXPECT_EQ(aa::singleView(r.unstable, r.stable, r.block), r.view) << "row " << i++;
}

TEST(AutoOutputView, TheCountRuleStopsMoreThanTenOutputsAtStandstillOnNewerFirmware)
{
    struct Row {
        QVariant unstable, stable;
        qint64 firmware;
        bool refused;
    };
    const Row rows[] = {
        {0, 10, 10129, false},                  // exactly 10 passes
        {0, 11, 10129, true},                   // 1.01.29
        {0, 11, 10128, false},                  // older firmware takes it
        {255, 20, 10129, false},                // permanent output
        {0, QStringLiteral("11"), 10129, true}, // a count held as text
        {text255, 11, 10200, false},            // 255 held as text
        {0, null, 10129, false},                // no count: the parameter itself is reported missing
        {null, 12, 10129, false},               // no unstable value decides nothing
        {QStringLiteral("x"), 12, 10129, true}, // anything but 255 is no permanent output
    };
    int i = 0;
    for (const auto &r : rows)
        EXPECT_EQ(aa::countRuleRefuses(r.unstable, r.stable, r.firmware), r.refused) << "row " << i++;
}

TEST(AutoOutputView, TheMinimumWeightChangeTakesTheWeighingRangeUnit)
{
    struct Row {
        int model;
        std::optional<QVariant> unit;
        const char *suffix;
    };
    const Row rows[] = {
        {1, QVariant(0), " [kg]"},  {2, QVariant(QStringLiteral("0")), " [kg]"},
        {4, QVariant(1), " [g]"},   {1, QVariant(), " [g]"},
        {2, std::nullopt, " [kg]"}, {3, QVariant(1), " [kg]"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(aa::weightUnitSuffix(r.model, r.unit), QString::fromLatin1(r.suffix)) << r.model;
}
