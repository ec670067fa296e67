// Joins the windows of the program at start: registers the page classes, points the main window's and
// the pages' hooks at the real dialogs, and installs the identification.
#pragma once

namespace sv {

class frmMainMDI;

// Before the main window exists: pages by form name, the identification and its password prompt.
void registerProgramParts();
// Once the main window exists: its menus' and toolbar's dialogs.
void installWindowServices(frmMainMDI *window);

} // namespace sv
