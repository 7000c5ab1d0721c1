// One session per run mode; the program picks one by the command line.
// Each returns the exit code (fatal errors exit with 1 from where they happen).
#pragma once

#include "Base/CommandLine.h"

// The show in a window or full screen, paced by the real clock, with sound
// (none with --mute).
int RunPlaySession(const ProgramOptions& options);

// --headless (with or without --record): no window and no sound; the frame
// counter is the clock, so two runs give identical frames.
int RunHeadlessSession(const ProgramOptions& options);

// --export: the show and its music encoded into a video file, headless;
// SIGINT, SIGTERM or SIGHUP stops it (exit code 128 + the signal, no file).
int RunExportSession(const ProgramOptions& options);

// --check: declared in Base/ShowCheck.h (CheckShow); --watch, the author's
// preview: in Base/Preview.h (RunPreview).
