// --check: the script and the data its effects load, checked without playing,
// and the show's timeline as the sequencer will run it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Base/CommandLine.h"
#include "Base/System/utils.h"

// Loads the script into gFxProcessor (which must hold none) and checks it
// and the data its effects load, as --check does; returns every fault in
// the order of the script's lines (one that names none first), empty when
// there is none. The display, the renderer and the show's data must be set
// up. A fatal error unwinds to here through a FatalErrorGuard of its own.
std::vector<ShowFault> FindShowFaults();

// The names a "4 ID ..." command line hands over: every word with a colon,
// up to the colon ("4 7 Color: 255 Speed:2" gives Color and Speed).
std::vector<std::string> ParameterNamesInCommand(const char* text);

// Runs the check; prints the faults (or the timeline) on stdout. Returns the
// exit code: 1 when anything is wrong, else 0.
int CheckShow(const ProgramOptions& options);
