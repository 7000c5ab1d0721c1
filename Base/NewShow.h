// lumora --new DIR: starts a show of one's own in a new folder, over the
// shipped archive, and says how to preview it.
#pragma once

#include "Base/CommandLine.h"

// Makes options.newShow (a folder that does not exist yet, or an empty one)
// with the starter script, the archive's music as intro/velmor.mod and a
// README, then prints the command that previews it. 0 when done; 1 with a
// message naming the folder or file and the fault, leaving no file behind.
int MakeNewShow(const ProgramOptions& options);
