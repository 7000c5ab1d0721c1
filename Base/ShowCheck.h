// --check: the script and the data its effects load, checked without playing,
// and the show's timeline as the sequencer will run it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Base/CommandLine.h"

class FxProcessor;

// One event of an untouched headless run: the frame it runs in and the script
// time that frame reads (frame / 70 s).
struct TimelineEntry {
    int32_t eventIndex;
    int64_t frame;
    double time;
};

// The frames in which the loaded script's TIME events run when nothing moves
// the script on early: each waits from the frame the previous one ran in, and
// at most one runs per frame. Stops at the first event of another type.
std::vector<TimelineEntry> ComputeTimeline(FxProcessor& sequencer);

// The frame count of an untouched run (the finish event's frame plus the one
// after it), or 0 when the script has no reachable finish command.
int64_t ShowFrameCount(FxProcessor& sequencer);

// The names a "4 ID ..." command line hands over: every word with a colon,
// up to the colon ("4 7 Color: 255 Speed:2" gives Color and Speed).
std::vector<std::string> ParameterNamesInCommand(const char* text);

// Runs the check; prints the faults (or the timeline) on stdout. Returns the
// exit code: 1 when anything is wrong, else 0.
int CheckShow(const ProgramOptions& options);
