#pragma once

namespace common {

// DCMTK's logger in both programs: silent unless asked for. DCMTK writes its warnings to
// the standard error, where a user of a desktop program never sees them, and a damaged
// file can make it write millions of them.
//
// The environment variable NORVANE_DCMTK_LOG asks for it: a level ("trace", "debug",
// "info", "warn", "error", "fatal") logs to the standard error from that level up, and
// the path of a DCMTK logger configuration file (log4cplus properties) applies that file.

// Call once at start-up, before DCMTK is used.
void ConfigureDcmtkLogging();

}  // namespace common
