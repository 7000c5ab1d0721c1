// The program entry.
#include <csignal>

#include "Base/Program.h"
#include "Base/Platform/linux/stop-signal.h"
// The commit comes from a header the build writes, so only this file is
// rebuilt when it changes.
#include "build-commit.h"

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) makes a write fail with EFBIG, which the
    // writers report with the file's name, instead of killing the program
    // with a half-written file behind it.
    signal(SIGXFSZ, SIG_IGN);
    InstallStopSignals();
    return ProgramMain(argc, argv, kBuildCommit);
}
