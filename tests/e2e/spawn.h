// Programs a test starts and watches: the program with an environment of its
// own, waits with a time limit, and an X server (Xvfb) of the test's own for
// runs in a real window.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Starts a program with the given arguments and extra environment entries
// (an entry replaces the inherited one of its name), its output going to
// stdout.txt and stderr.txt in folder; signals are at their defaults in it.
// -1 when it cannot be started.
pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
                   const std::filesystem::path& folder);

// Waits up to limit for pid to end: its wait status, or -1 if it did not
// (then it is killed).
int WaitForExit(pid_t pid, std::chrono::seconds limit);

// True when the program is on the PATH.
bool HaveProgram(const char* name);

// An X server of our own on a display number it picks itself; its messages
// go to xvfb.txt in folder.
class VirtualScreen {
public:
    explicit VirtualScreen(const std::filesystem::path& folder);
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
    std::string display;  // ":N"; empty when no server could be started

private:
    pid_t pid = -1;
};

// Polls every 50 ms until done() holds, for at most limit.
template <typename Done>
bool WaitUntil(Done done, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
