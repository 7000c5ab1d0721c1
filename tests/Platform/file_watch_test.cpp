// The system's file watcher (inotify on Linux; ReadDirectoryChangesW on
// Windows, where this test runs under Wine) sees every way an editor saves,
// below the watched folder too, and ignores the editors' own scratch files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "Base/Platform/backends.h"
#include "Base/System/file-watch.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Events arrive through the kernel; give them a moment.
bool ChangedSoon(FileWatcher& watcher) {
    for (int i = 0; i < 50; i++) {
        if (watcher.TakeChanges()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

TEST(FileWatch, EverySaveIsSeenAndScratchFilesAreNot) {
    fs::path folder = fs::temp_directory_path() / ("lumora-watch-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "intro");
    Write(folder / "velmor.script", "old");
    Write(folder / "intro" / "velmor.mod", "old");
    std::unique_ptr<FileWatcher> watcher(CreateFileWatcher());
    std::string error;
    ASSERT_TRUE(watcher->Watch({folder.string()}, &error)) << error;
    EXPECT_FALSE(watcher->TakeChanges());

    struct Save {
        const char* how;
        std::function<void()> edit;
    } saves[] = {
        {"written in place", [&] { Write(folder / "velmor.script", "in place"); }},
        {"renamed over",
         [&] {
             Write(folder / "new.tmp", "renamed");
             fs::rename(folder / "new.tmp", folder / "velmor.script");
         }},
        {"deleted and made again",
         [&] {
             fs::remove(folder / "velmor.script");
             Write(folder / "velmor.script", "again");
         }},
        {"in a subfolder", [&] { Write(folder / "intro" / "velmor.mod", "new"); }},
        {"in a subfolder made after the watch began",
         [&] {
             fs::create_directories(folder / "later");
             ASSERT_TRUE(ChangedSoon(*watcher));
             Write(folder / "later" / "picture.tga", "new");
         }},
    };
    for (const Save& save : saves) {
        save.edit();
        EXPECT_TRUE(ChangedSoon(*watcher)) << save.how;
    }
    // What is left of the last save first: Windows may report a file's
    // making and its writing in reads a little apart.
    while (ChangedSoon(*watcher)) {
    }
    Write(folder / ".velmor.script.swp", "typing");
    Write(folder / "velmor.script~", "backup");
    EXPECT_FALSE(ChangedSoon(*watcher)) << "editor scratch files";
    watcher.reset();  // on Windows a folder held open cannot be removed
    fs::remove_all(folder);
}

// A single file (the archive) is watched through its folder: a rebuilt
// archive renamed over the old one counts, other files beside it do not.
TEST(FileWatch, ASingleFileIsWatchedThroughItsFolder) {
    fs::path folder = fs::temp_directory_path() / ("lumora-watch-file-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    Write(folder / "show.bigfile", "old");
    std::unique_ptr<FileWatcher> watcher(CreateFileWatcher());
    std::string error;
    ASSERT_TRUE(watcher->Watch({(folder / "show.bigfile").string()}, &error)) << error;
    Write(folder / "other.txt", "x");
    EXPECT_FALSE(ChangedSoon(*watcher));
    Write(folder / "show.bigfile.tmp", "new");
    fs::rename(folder / "show.bigfile.tmp", folder / "show.bigfile");
    EXPECT_TRUE(ChangedSoon(*watcher));
    EXPECT_FALSE(watcher->Watch({(folder / "missing" / "x").string()}, &error));
    EXPECT_FALSE(error.empty());
    watcher.reset();
    fs::remove_all(folder);
}
