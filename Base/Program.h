// The program: start-up, the paced frame loop and the shutdown, in the order
// the services depend on each other. Main.cpp only calls ProgramMain.
#pragma once

#include <cstdint>
#include <string>

#include "Base/CommandLine.h"

class Sound;

// Parses the command line and runs. Returns the exit code: 0 after a normal
// end, 2 for a bad command line (usage on stderr). Fatal errors exit with 1
// from wherever they happen.
int ProgramMain(int argc, char** argv);

// Runs the show with parsed options; returns the exit code (0).
int RunProgram(const ProgramOptions& options);

// The music fade-out after the last frame: volume 100, 95, ..., 0 (21 steps),
// with a 1 ms pause after each.
void FadeOutMusic(Sound& sound);
