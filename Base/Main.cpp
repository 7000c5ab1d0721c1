// The program entry.
#include "Base/Program.h"
#include "Base/Platform/os.h"
// The commit comes from a header the build writes, so only this file is
// rebuilt when it changes.
#include "build-commit.h"

int main(int argc, char** argv) {
    PrepareProcess();
    return ProgramMain(argc, argv, kBuildCommit);
}
