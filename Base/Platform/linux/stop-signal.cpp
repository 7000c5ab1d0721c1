#include "Base/Platform/linux/stop-signal.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signal) {
    // The first one counts; the shutdown it starts is short and bounded, so
    // a second one is not needed to end the program.
    if (!gStopSignal) gStopSignal = signal;
}

}  // namespace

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

const volatile sig_atomic_t* StopSignalFlag() { return &gStopSignal; }

int StopSignal() { return gStopSignal; }

int StopExitCode() { return gStopSignal ? 128 + gStopSignal : 0; }
