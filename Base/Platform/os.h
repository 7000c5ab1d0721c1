// What the operating system gives the program entry: the process's start, the
// stop requests (Ctrl+C and the like), the program's own folder, where F12's
// pictures go and the memory figures of --stats. Each system has its folder
// (Base/Platform/linux/, Base/Platform/windows/); the engine never calls it.
//
// A stop request ends a run as letting go of escape does: the handler only
// notes it, the frame loop ends after the frame it is in, and the usual
// shutdown follows (the music fades, the window closes, the sound device is
// released, an unfinished export's part file is removed). The program then
// exits with 128 + the signal's number, as a shell reports a program the
// signal ended: 130 for Ctrl+C (SIGINT), on Linux 143 for SIGTERM and 129
// for SIGHUP. On Windows closing the console ends the show as escape does,
// exit code 0.
#pragma once

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>

// Readies the process before anything else runs: the stop handlers (a signal
// that was ignored when the program started, by nohup or a background job
// of a script, stays ignored; installed before SDL starts, they are kept) and
// the system's conventions (on Windows the console, see there).
void PrepareProcess();

// The flag the frame loop watches (FrameLoopSettings::stop): not 0 once a
// stop was asked for.
const volatile sig_atomic_t* StopSignalFlag();

// The signal that asked the run to stop, 0 while none has (or when closing
// the console did, which counts as escape).
int StopSignal();

// 128 + StopSignal(), or 0 while no signal has arrived.
int StopExitCode();

// The folder of the running program's file; "" when it cannot be told.
std::string ProgramFolder();

// Where F12 saves its pictures by this system's own rule; "" where the
// program's rule (ScreenshotFolder, Base/FrameSinks.h) applies.
std::string SystemScreenshotFolder();

// The process's peak resident memory and its own memory now (not mapped from
// files), in KiB; 0 where the system does not tell.
int64_t PeakMemoryKiB();
int64_t OwnMemoryKiB();

// Between the names the program holds (from the command line, the
// environment or above, as fopen takes them) and std::filesystem's paths,
// for asking about, making and joining files and folders. On Windows the
// program's names are in the process's code page, which std::filesystem's
// own conversions do not follow (a narrow string goes in byte for byte and
// comes out as UTF-8), so a name with letters beyond ASCII would come out
// changed.
std::filesystem::path NativePath(const std::string& name);
std::string NativeName(const std::filesystem::path& path);

// True when there is a desktop to open a window on: on Linux an X11 display
// or a Wayland socket (DISPLAY, WAYLAND_DISPLAY, or Wayland's default socket
// in XDG_RUNTIME_DIR); on Windows always.
bool DisplayReachable();

// Whether this build can encode video (--export).
bool CanExportVideo();
