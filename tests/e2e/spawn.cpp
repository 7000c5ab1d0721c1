/*
 * Starts, waits for and stops the child processes of end-to-end tests through posix_spawn.
 * StartProgram lays extra environment entries over the inherited ones and sends the child's output
 * to files in a folder. WaitForExit polls with a deadline and kills on timeout. VirtualScreen runs
 * Xvfb, learns its display number through a pipe and ends the server in its destructor.
 */
#include "tests/e2e/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace fs = std::filesystem;

pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
                   const fs::path& folder) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& extra : extraEnvironment)
            replaced |= extra.compare(0, extra.find('=') + 1, entry, 0, entry.find('=') + 1) == 0;
        if (!replaced) environment.push_back(entry);
    }
    for (const std::string& e : extraEnvironment) environment.push_back(e);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // envp points into the strings of environment, so that vector must stay unchanged until
    // posix_spawnp returns.
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (folder / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    // All signals go back to their default action and none stay blocked, whatever the test runner
    // ignored or masked, so a signal sent later reaches the program.
    posix_spawnattr_setsigdefault(&attributes, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

int WaitForExit(pid_t pid, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        // WNOHANG keeps the loop from blocking; the status comes back only once this pid has been
        // reaped.
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // On timeout the child is killed and then reaped, so no zombie stays behind.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

bool HaveProgram(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

VirtualScreen::VirtualScreen(const fs::path& folder) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // With -displayfd 3 the server writes its display number to descriptor 3, here the write end
    // of the pipe.
    posix_spawn_file_actions_adddup2(&files, pipeEnds[1], 3);
    posix_spawn_file_actions_addopen(&files, 2, (folder / "xvfb.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // -noreset: left to itself the server starts over whenever its last
    // client leaves, and a window opened in that moment finds no display.
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
    if (posix_spawnp(&pid, "Xvfb", &files, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    // Without this close, read would block for good if the server exited without writing.
    close(pipeEnds[1]);
    // The server writes its display number once it is ready.
    char text[16] = {};
    // A reply such as "5\n" becomes ":5"; the zeroed last byte ends the text for atoi.
    ssize_t got = pid > 0 ? read(pipeEnds[0], text, sizeof text - 1) : -1;
    close(pipeEnds[0]);
    if (got > 0) {
        display = std::to_string(atoi(text));
        display.insert(display.begin(), ':');
    }
}

VirtualScreen::~VirtualScreen() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}
