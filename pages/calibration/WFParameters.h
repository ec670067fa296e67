// The parameter tables of the four weighing-function pages (taring, totalising, general settings,
// animal weighing): area table, value array, update command, frame policy, one row per parameter and
// the read and write orders where they differ from the column order. Load, read, write, the field
// handlers and the save all work from these definitions.
#pragma once

#include "pages/common/PageDefinition.h"

namespace sv::wf {

// frmTarieren: "50" tare memories (list), "51" automatic clearing, "52" auto tare; then "B1".
const PageDefinition &taringDefinition();
// frmSummieren: "53" subtotal printout, "54" automatic clearing, "55" tare memory, "56" display mode;
// written from the value array; then "B11".
const PageDefinition &totalisingDefinition();
// frmAllgemein: "1" g value, "132" overload counter (read only; the reset writes it), "131" tilt
// switch; then "B18".
const PageDefinition &generalDefinition();
// frmTier: "166" animal weighing on (written from the array), "167" measuring time, "168" special
// ticket, "181" display time; then "B2".
const PageDefinition &animalDefinition();

// Columns the pages' own steps use.
inline constexpr int GeneralCounterColumn = 6;
inline constexpr int GeneralTiltColumn = 7;
inline constexpr int AnimalActiveColumn = 6;
inline constexpr int AnimalTicketColumn = 7;

} // namespace sv::wf
