// Reading the system's font configuration (every file of it, parsed) is the largest single cost before
// a window can show any text, and it needs nothing of the program: it starts on a worker the moment the
// program starts, before even the application object exists. Qt's font database, built from it at the
// first text, then finds it read.
#pragma once

namespace sv {

// Starts reading the font configuration on a worker. Call first thing in main(); calling it again
// does nothing.
void beginReadingFontConfiguration();

// Returns once the reading begun above has ended (at once if none was begun). Whoever builds the font
// database next calls it first, so that the configuration is not read twice at the same time.
void waitForFontConfiguration();

} // namespace sv
