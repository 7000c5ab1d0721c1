// SIGINT, SIGTERM and SIGHUP end a run as letting go of escape does: the
// handler only notes the signal, the frame loop ends after the frame it is
// in, and the usual shutdown follows (the music fades, the window closes, the
// sound device is released, an unfinished export's part file is removed).
// The program then exits with 128 + the signal's number (130, 143, 129), as
// a shell reports a program the signal ended.
#pragma once

#include <csignal>

// Installs the handlers. A signal that was ignored when the program started
// (nohup, a background job of a script) stays ignored. Installed before SDL
// starts, they are kept: SDL only puts its own where there is none.
void InstallStopSignals();

// The flag the frame loop watches (FrameLoopSettings::stop): the signal's
// number once one has arrived, 0 before.
const volatile sig_atomic_t* StopSignalFlag();

// The signal that asked the run to stop, 0 while none has.
int StopSignal();

// 128 + StopSignal(), or 0 while no signal has arrived.
int StopExitCode();
