// The parameters of the two automatic output pages, which share tblKon_AutoAusgabe and
// gvarKonAutoAusgabe: columns 5..12 hold 105..112 for both (column 8, the serial interface 108, is
// transferred by the single-setting page only), columns 13..16 hold the main page's unstable side
// 193..196. Columns 5 and 6 carry the state of the unstable and the stable side together.
#pragma once

#include "pages/common/PageDefinition.h"

namespace sv::aa {

inline constexpr int UnstableColumn = 5;              // 105: 255 permanent, else no output while unstable
inline constexpr int StableColumn = 6;                // 106: 255 permanent, 1..10 outputs, 0 (with 5) off
inline constexpr int CommandBlockColumn = 7;          // 107: empty for the standard print ticket
inline constexpr int PortColumn = 8;                  // 108
inline constexpr int IntervalColumn = 10;             // 110
inline constexpr int UnstableCommandBlockColumn = 13; // 193
inline constexpr int UnstableIntervalColumn = 14;     // 194

// The main page frmAutoAusgabe (ends its write with B5).
const PageDefinition &mainDefinition();
// The single-setting page frmAutoAusgabeOld (no update command).
const PageDefinition &singleDefinition();

} // namespace sv::aa
