// The file watcher on Linux's inotify: one watch per folder, each folder below
// a watched one included, read without blocking once per frame.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "Base/Platform/backends.h"
#include "Base/System/file-watch.h"

namespace fs = std::filesystem;

namespace {

// What an edit touches: a file written in place, made, deleted or renamed
// over, and folders made or removed below a watched one.
constexpr uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                             IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

class InotifyWatcher : public FileWatcher {
public:
    ~InotifyWatcher() override {
        if (fd >= 0) close(fd);
    }

    bool Watch(const std::vector<std::string>& paths, std::string* error) override {
        if (fd < 0) fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0) {
            *error = std::string("can't watch files: ") + strerror(errno);
            return false;
        }
        for (const std::string& path : paths) {
            std::error_code ec;
            if (fs::is_directory(path, ec)) {
                if (!AddTree(path, error)) return false;
            } else {
                fs::path file(path);
                fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
                if (!AddFolder(folder.string(), file.filename().string(), error)) return false;
            }
        }
        return true;
    }

    // Wakes at once on an event, so a save is seen when it lands.
    void Wait(int32_t milliseconds) override {
        if (fd < 0) {
            FileWatcher::Wait(milliseconds);
            return;
        }
        pollfd ready{fd, POLLIN, 0};
        poll(&ready, 1, milliseconds);
    }

    bool TakeChanges() override {
        if (fd < 0) return false;
        bool changed = false;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN) {
                // The changes are lost: a reload makes sure nothing is missed.
                problems.push_back(std::string("can't read the file changes: ") + strerror(errno));
                changed = true;
            }
            if (n <= 0) break;
            for (char* at = buffer; at < buffer + n;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(at);
                at += sizeof(inotify_event) + event->len;
                if (event->mask & IN_Q_OVERFLOW) {
                    changed = true;
                    continue;
                }
                auto watched = folders.find(event->wd);
                if (watched == folders.end()) continue;
                const Folder& folder = watched->second;
                if (event->mask & IN_IGNORED) {
                    folders.erase(watched);
                    continue;
                }
                const char* name = event->len ? event->name : "";
                if (!folder.only.empty()) {
                    if (folder.only == name) changed = true;
                    continue;
                }
                if (*name && IsEditorScratch(name)) continue;
                changed = true;
                // A folder made (or moved in) below a watched one is watched too.
                // One that is gone again already is no problem.
                if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO))) {
                    std::string path = folder.path + "/" + name, error;
                    std::error_code ec;
                    if (!AddTree(path, &error) && fs::is_directory(path, ec)) problems.push_back(error);
                }
            }
        }
        return changed;
    }

private:
    struct Folder {
        std::string path;
        std::string only;  // not empty: only this file in the folder counts
    };

    bool AddFolder(const std::string& path, const std::string& only, std::string* error) {
        int wd = inotify_add_watch(fd, path.c_str(), kEvents);
        if (wd < 0) {
            *error = "can't watch " + path + ": " + strerror(errno);
            return false;
        }
        folders[wd] = Folder{path, only};
        return true;
    }

    bool AddTree(const std::string& path, std::string* error) {
        if (!AddFolder(path, "", error)) return false;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            if (it->is_directory(ec) && !IsEditorScratch(it->path().filename().c_str()))
                if (!AddFolder(it->path().string(), "", error)) return false;
        }
        return true;
    }

    int fd = -1;
    std::map<int, Folder> folders;  // by watch descriptor
};

}  // namespace

FileWatcher* CreateFileWatcher() { return new InotifyWatcher; }
