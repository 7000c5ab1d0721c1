// The process on Windows: the console, Ctrl+C, the program's folder, F12's
// folder and the memory figures.
//
// lumora.exe is a console program, so that in a console (cmd, PowerShell, a
// script) it works as on Linux: the console waits for it, its exit code is
// seen, stderr and stdout reach the console, a pipe or a file, and Ctrl+C
// stops it. Started from Explorer (a double-click) Windows gives it a console
// of its own, which nobody reads: that one is let go at once, so only the
// show's window stays.
#include <windows.h>
#include <mmsystem.h>
#include <psapi.h>
#include <shlobj.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>

#include "Base/Platform/os.h"
#include "Base/Platform/windows/code-page.h"
#include "Base/System/timer.h"

namespace {

volatile sig_atomic_t gStopSignal = 0;
// Set when closing the console asked for the stop: it counts as escape.
volatile sig_atomic_t gConsoleClosed = 0;

// Runs on a thread of its own that Windows starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (!gStopSignal) gStopSignal = SIGINT;
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (!gStopSignal) {
            gConsoleClosed = 1;
            gStopSignal = SIGTERM;
        }
        // Windows ends the process once this returns (or after 5 s): the
        // wait lets the frame loop finish its shutdown first, and the
        // process's exit ends this thread.
        Sleep(4500);
        return TRUE;
    default:
        return FALSE;
    }
}

// The frame pacer's sleep. Sleep() and the standard library's sleep (which
// rounds up to whole milliseconds) wake a millisecond or more late, and the
// frames with them: a high-resolution waitable timer (Windows 10 1803 and
// later) wakes within a fraction of one. Without it, whole milliseconds
// rounded down, and the pacer spins the rest.
void SleepPrecisely(double seconds) {
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif
    static HANDLE timer =
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (timer) {
        LARGE_INTEGER due;
        due.QuadPart = -(LONGLONG)(seconds * 1e7);  // relative, in 100 ns units
        if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(timer, INFINITE);
            return;
        }
    }
    Sleep((DWORD)(seconds * 1000.0));
}

// A folder a file can be made in: tried by making (and removing) one, since
// Windows' access rights are not told by a mode.
bool Writable(const std::wstring& folder) {
    if (folder.empty()) return false;
    std::wstring probe = folder + L"\\lumora-write-test.tmp";
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

std::wstring ProgramFolderWide() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), (DWORD)path.size());
        if (length == 0) return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);  // a long path: try again with room
    }
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

void PrepareProcess() {
    // Alone in its console: started from Explorer. Let the console go.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    // The frames are paced by sleeping to just before each one is due; by
    // default Windows wakes a sleeper only every 15.6 ms, which no show at 70
    // frames a second survives. 1 ms, for the whole run.
    timeBeginPeriod(1);
    Clock::UseSleeper(SleepPrecisely);
}

const volatile sig_atomic_t* StopSignalFlag() { return &gStopSignal; }

int StopSignal() { return gConsoleClosed ? 0 : gStopSignal; }

int StopExitCode() { return StopSignal() ? 128 + StopSignal() : 0; }

std::string ProgramFolder() { return NarrowFromWide(ProgramFolderWide()); }

// Beside the program when that folder can be written (a zip unpacked on the
// desktop, say), else the user's Pictures folder.
std::string SystemScreenshotFolder() {
    std::wstring program = ProgramFolderWide();
    if (Writable(program)) return NarrowFromWide(program);
    PWSTR pictures = nullptr;
    std::string found;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &pictures)) && Writable(pictures))
        found = NarrowFromWide(pictures);
    CoTaskMemFree(pictures);
    return found.empty() ? std::string(".") : found;
}

// The process's memory figures; all 0 when Windows does not give them.
static PROCESS_MEMORY_COUNTERS_EX MemoryCounters() {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&counters, sizeof counters))
        counters = {};
    return counters;
}

int64_t PeakMemoryKiB() { return (int64_t)(MemoryCounters().PeakWorkingSetSize / 1024); }

// The private bytes: what the process itself allocated. Windows gives the
// same figure as the commit charge (PagefileUsage), which is all Wine fills.
int64_t OwnMemoryKiB() {
    PROCESS_MEMORY_COUNTERS_EX counters = MemoryCounters();
    return (int64_t)((counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage) / 1024);
}

std::filesystem::path NativePath(const std::string& name) { return WideFromNarrow(name); }
std::string NativeName(const std::filesystem::path& path) { return NarrowFromWide(path.wstring()); }

bool DisplayReachable() { return true; }

bool CanExportVideo() { return false; }
