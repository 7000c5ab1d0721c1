// The file watcher of a build without one (the Windows one): the program
// refuses --watch before a run starts (CanWatchFiles), so a watch that gets
// here anyway fails with the reason.
#include "Base/Platform/backends.h"
#include "Base/System/file-watch.h"

namespace {

class NullWatcher : public FileWatcher {
public:
    bool Watch(const std::vector<std::string>&, std::string* error) override {
        *error = "can't watch files: this build has no file watcher";
        return false;
    }
    bool TakeChanges() override { return false; }
};

}  // namespace

FileWatcher* CreateFileWatcher() { return new NullWatcher; }
