// The program entry.
#include "Base/Program.h"

int main(int argc, char** argv) { return ProgramMain(argc, argv); }
