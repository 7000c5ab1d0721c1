// Telling the preview that the show's files changed on disk. The platform
// side (inotify on Linux, ReadDirectoryChangesW on Windows) only reports that
// something happened under the watched paths; when to reload is decided
// here, by SaveSettler, so that the many small events of one save give one
// reload.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Editors keep swap and backup files beside the one being edited and write
// them while the author types; they are no part of the show. name: a file's
// or folder's last name part.
inline bool IsEditorScratch(std::string_view name) {
    if (name.empty()) return false;
    if (name[0] == '.' || name.back() == '~') return true;
    return name.size() > 4 && (name.substr(name.size() - 4) == ".swp" || name.substr(name.size() - 4) == ".swx");
}

class FileWatcher {
public:
    virtual ~FileWatcher() {}
    // Watches each path: a folder with everything below it (folders made
    // later included), or a single file (then its folder is watched, so a
    // file renamed over it or deleted and made again is seen too). false
    // with *error set when a path cannot be watched.
    virtual bool Watch(const std::vector<std::string>& paths, std::string* error) = 0;
    // Never waits: true when anything changed under the paths since the last
    // call.
    virtual bool TakeChanges() = 0;
    // What went wrong while the changes were read since the last call, one
    // message each ("can't ..."): the changes could not be read, or a folder
    // made below a watched one cannot be watched (its saves go unseen). The
    // preview tells them on stderr and goes on.
    std::vector<std::string> TakeProblems() {
        std::vector<std::string> taken;
        taken.swap(problems);
        return taken;
    }
    // Idles for up to milliseconds, or less once a change waits to be taken.
    virtual void Wait(int32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

protected:
    std::vector<std::string> problems;  // for TakeProblems
};

// An editor's save is a burst of events (truncate, write, close; or write a
// new file, rename it over, fix its attributes). A reload is due once the
// files have been quiet for kQuietSeconds after the last change seen.
class SaveSettler {
public:
    static constexpr double kQuietSeconds = 0.1;

    // now: any steadily rising clock in seconds.
    void Changed(double now) {
        pending = true;
        lastChange = now;
    }
    // True once per burst, when it has settled.
    bool Due(double now) {
        if (!pending || now - lastChange < kQuietSeconds) return false;
        pending = false;
        return true;
    }
    bool Pending() const { return pending; }

private:
    bool pending = false;
    double lastChange = 0;
};
