// Saves what the pages hold over the working-copy row, as the program does when a model is left.
#pragma once

#include "core/ConfigDatabase.h"
#include "core/ConfigSave.h"

namespace sv::test {

inline ConfigSaveResult saveOverWorkingCopy()
{
    ConfigSaveRequest request;
    request.fabrikNr = RowWorkingCopy;
    request.saveDate = request.creationDate = regionalDateText(RowSpecialDate());
    request.mode = SaveOverwrite;
    return Config_Save(request);
}

} // namespace sv::test
