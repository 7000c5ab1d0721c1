// Writes that fail part-way: a file-size limit (ulimit -f) and a full disk (a
// tiny tmpfs, where the test may mount one). An export or a recording ends
// with exit code 1 and a message naming the file and the cause, leaving no
// half file; the frames recorded before the failing one stay. A screenshot
// that cannot be written is reported, and the show goes on.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/show_run.h"

namespace fs = std::filesystem;

namespace {

// Black for 0.2 s (frames 0 to 14, a few hundred bytes each as PNG), then a
// plasma (far over 64 KiB a frame), with no end: only the failure stops an
// export or a recording.
const char kShow[] =
    "[EFFECTS]\r\n1 ScreenClearer\r\n2 Plasma\r\n"
    "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: 0\r\n"
    "[EVENT]\r\nTIME\r\n0.2\r\n1 2\r\n";
constexpr int32_t kFirstBigFrame = 15;  // the first frame drawn after the 0.2 s event

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool HasEntryStartingWith(const fs::path& folder, const std::string& prefix) {
    if (!fs::is_directory(folder)) return false;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

enum class Output { Export, Record, Screenshot };

struct WriteCase {
    const char* name;
    Output output;
    const char* args;  // after --archive
};

const WriteCase kCases[] = {
    {"export", Output::Export, "--export show.mp4 --scale 2"},
    {"record", Output::Record, "--headless --record rec"},
    {"screenshot", Output::Screenshot, "--headless --frames 40 --stats --press 0.25:f12"},
};

// Runs every case in place, a folder whose files may not grow past the
// limit, with before (such as "ulimit -f 32 &&") ahead of the program, and
// checks what it left; cause is the system's text for the failure.
void RunCases(ShowRun& run, const fs::path& place, const std::string& before, const std::string& cause) {
    for (const WriteCase& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(place)) fs::remove_all(entry.path());
        fs::path out = run.Folder() / "stdout.txt", err = run.Folder() / "stderr.txt";
        std::string command = "cd '" + place.string() + "' && " + before + " timeout -s KILL 120 '" +
                              LUMORA_BINARY_DIR "/lumora' --archive '" + (run.Folder() / "show.bigfile").string() +
                              "' " + c.args + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << "killed by a signal: " << ReadFile(err);
        std::string errors = ReadFile(err);
        switch (c.output) {
            case Output::Export:
                EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
                EXPECT_NE(errors.find("show.mp4: " + cause), std::string::npos) << errors;
                EXPECT_FALSE(HasEntryStartingWith(place, "show.mp4")) << "a half file is left";
                break;
            case Output::Record: {
                EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
                EXPECT_NE(errors.find(".png: " + cause), std::string::npos) << errors;
                // The frames before the first big one are whole; none after it is left.
                for (int32_t k = 0; k < kFirstBigFrame; k++) {
                    char name[32];
                    snprintf(name, sizeof name, "frame-%06d.png", k);
                    EXPECT_TRUE(ReadPicture(place / "rec" / name).IsFilledWith(0)) << name;
                }
                int32_t files = 0;
                for (const auto& entry : fs::directory_iterator(place / "rec")) (void)entry, files++;
                EXPECT_EQ(files, kFirstBigFrame);
                break;
            }
            case Output::Screenshot:
                EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
                EXPECT_NE(errors.find("lumora-000018.png: " + cause), std::string::npos) << errors;
                EXPECT_FALSE(HasEntryStartingWith(place, "lumora-")) << "a cut screenshot is left";
                EXPECT_NE(ReadFile(out).find("frames: 40,"), std::string::npos) << "the show did not go on";
                break;
        }
    }
}

TEST(WriteFailure, AFileSizeLimitIsReportedAndLeavesNoHalfFile) {
    ShowRun run;
    run.PackShow(kShow);
    fs::path place = run.Folder() / "limited";
    fs::create_directories(place);
    // No "trap '' XFSZ": the program itself must not die of the limit.
    RunCases(run, place, "ulimit -f 32 &&", "File too large");
}

TEST(WriteFailure, AFullDiskIsReportedAndLeavesNoHalfFile) {
    ShowRun run;
    run.PackShow(kShow);
    fs::path place = run.Folder() / "tiny";
    fs::create_directories(place);
    if (mount("tmpfs", place.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    struct Unmount {
        fs::path place;
        ~Unmount() { umount(place.c_str()); }
    } unmount{place};
    RunCases(run, place, "", "No space left on device");
}

}  // namespace
