// SIGINT, SIGTERM and SIGHUP end a run as letting go of escape does
// (Base/Platform/os.h).
#include <csignal>
#include <initializer_list>

#include "Base/Platform/os.h"

namespace {

volatile sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signal) {
    // The first one counts; the shutdown it starts is short and bounded, so
    // a second one is not needed to end the program.
    if (!gStopSignal) gStopSignal = signal;
}

void InstallStopSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old = {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        // Reads and writes under way go on rather than fail with EINTR.
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

void PrepareProcess() {
    // A file-size limit (ulimit -f) makes a write fail with EFBIG, which the
    // writers report with the file's name, instead of killing the program
    // with a half-written file behind it.
    signal(SIGXFSZ, SIG_IGN);
    InstallStopSignals();
}

const volatile sig_atomic_t* StopSignalFlag() { return &gStopSignal; }

int StopSignal() { return gStopSignal; }

int StopExitCode() { return gStopSignal ? 128 + gStopSignal : 0; }
