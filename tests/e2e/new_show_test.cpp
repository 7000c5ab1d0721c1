// lumora --new: a folder of one's own over the shipped archive, whose printed
// preview command, run with --check instead of --watch, is clean; a folder
// that is not empty is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "show_run.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(NewShow, ThePrintedPreviewChecksClean) {
    ShowRun run;
    fs::copy_file(LUMORA_BINARY_DIR "/velmorquenta.bigfile", run.Folder() / "show.bigfile");
    ASSERT_EQ(run.RunPlain("--new 'my show'"), 0) << run.errors;

    const fs::path mine = run.Folder() / "my show";
    EXPECT_EQ(ReadText(mine / "velmor.script"), ReadText(LUMORA_SOURCE_DIR "/data/sources/new-show/velmor.script"));
    EXPECT_EQ(ReadText(mine / "intro/velmor.mod"), ReadText(LUMORA_BINARY_DIR "/data-gen/intro/velmor.mod"));
    EXPECT_TRUE(fs::is_regular_file(mine / "README"));

    // The command as printed, absolute paths and all, with --check for --watch.
    size_t at = run.output.find(" --watch ");
    ASSERT_NE(at, std::string::npos) << run.output;
    size_t begin = run.output.rfind('\n', at) + 1, end = run.output.find('\n', at);
    std::string command = run.output.substr(begin, end - begin);
    EXPECT_NE(command.find("--data '" + fs::absolute(mine).string() + "'"), std::string::npos) << command;
    EXPECT_NE(command.find("--archive " + fs::absolute(run.Folder() / "show.bigfile").string()), std::string::npos)
        << command;
    command.replace(command.find(" --watch "), 9, " --check ");
    int status = system(("cd /tmp && " + command + " >'" + (run.Folder() / "check.txt").string() + "' 2>&1").c_str());
    std::string check = ReadText(run.Folder() / "check.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << check;
    // The folder's script is the one played (it starts Lines over SinPlasma
    // and ends at 60 s), over the archive's.
    EXPECT_NE(check.find("(Lines)"), std::string::npos) << check;
    EXPECT_NE(check.find("60.000 s"), std::string::npos) << check;

    // Not again into the same folder, nor into a file; nothing is changed.
    for (const char* target : {"'my show'", "show.bigfile"}) {
        ASSERT_EQ(run.RunPlain(std::string("--new ") + target), 1) << target;
        EXPECT_NE(run.errors.find("lumora: "), std::string::npos) << run.errors;
    }
    EXPECT_NE(run.errors.find("not a folder"), std::string::npos) << run.errors;
    EXPECT_EQ(ReadText(mine / "velmor.script"), ReadText(LUMORA_SOURCE_DIR "/data/sources/new-show/velmor.script"));
}
