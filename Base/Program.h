// The program: the command line picks a session (Base/Sessions.h), one per
// run mode. Main.cpp only calls ProgramMain.
#pragma once

#include "Base/CommandLine.h"

// Parses the command line and runs. Returns the exit code: 0 after a normal
// end, 2 for a bad command line (usage on stderr), 130, 143 or 129 for a run
// that SIGINT, SIGTERM or SIGHUP ended. Fatal errors exit with 1 from wherever
// they happen.
// commit: the git commit the program was built from ("" when unknown), for
// --version.
int ProgramMain(int argc, char** argv, const char* commit);

// Runs the session the parsed options ask for; returns its exit code.
int RunProgram(const ProgramOptions& options);
