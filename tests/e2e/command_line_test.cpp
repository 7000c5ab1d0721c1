// The built program's command line, run in scratch folders: usage and exit
// code 2 for bad options, --version, and how --frames, --record and --press
// bound a headless run. The show data lies loose in the folder beside an
// empty archive, so these runs need no effect and no archive builder.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kLumora = LUMORA_BINARY_DIR "/lumora";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

void WriteText(const fs::path& path, const std::string& text) {
    WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// A minimal 4-channel ProTracker module: one looping 32-byte square-wave
// sample and one pattern with a single C-2 in its first row.
std::vector<unsigned char> TinyModule() {
    std::vector<unsigned char> mod(20 + 31 * 30 + 2 + 128 + 4 + 1024 + 32, 0);
    memcpy(mod.data(), "tiny", 4);
    unsigned char* sample = &mod[20];
    sample[22] = 0, sample[23] = 16;  // length: 16 words
    sample[25] = 64;                  // volume
    sample[28] = 0, sample[29] = 16;  // loop: the whole sample
    for (int i = 1; i < 31; i++) mod[20 + i * 30 + 29] = 1;  // empty: loop length 1 word
    size_t at = 20 + 31 * 30;
    mod[at] = 1;        // song length
    mod[at + 1] = 127;  // restart
    memcpy(&mod[at + 2 + 128], "M.K.", 4);
    unsigned char* pattern = &mod[at + 2 + 128 + 4];
    pattern[0] = 0x01, pattern[1] = 0xAC, pattern[2] = 0x10;  // sample 1, period 428
    unsigned char* data = pattern + 1024;
    for (int i = 0; i < 32; i++) data[i] = i < 16 ? 0x40 : 0xC0;
    return mod;
}

// An archive with no members: the footer alone (count 0, directory at 0,
// directory size 0). Every file then comes from the disk.
std::vector<unsigned char> EmptyArchive() { return std::vector<unsigned char>(12, 0); }

// Never finishes on its own.
const char kEndlessScript[] = "[EVENT]\r\nTIME\r\n1000\r\n";

class CommandLineRun : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("lumora-cli-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void WriteShow(const std::string& script) {
        WriteBytes(folder / "velmorquenta.bigfile", EmptyArchive());
        WriteBytes(folder / "intro" / "velmor.mod", TinyModule());
        WriteText(folder / "velmor.script", script);
    }

    // Runs the program in the folder; returns its exit code. Output in out, err.
    int Run(const std::string& args, const std::string& program = kLumora) {
        std::string command = "cd '" + folder.string() + "' && '" + program + "' " + args +
                              " >stdout.txt 2>stderr.txt </dev/null";
        int status = std::system(command.c_str());
        out = ReadText(folder / "stdout.txt");
        err = ReadText(folder / "stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A copy of the program in folder/bin, where no archive lies beside it.
    std::string CopyProgram() {
        fs::create_directories(folder / "bin");
        fs::copy_file(kLumora, folder / "bin" / "lumora", fs::copy_options::overwrite_existing);
        return (folder / "bin" / "lumora").string();
    }

    std::set<std::string> Recorded(const std::string& dir = "rec") {
        std::set<std::string> names;
        if (!fs::is_directory(folder / dir)) return names;
        for (const auto& entry : fs::directory_iterator(folder / dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    static std::set<std::string> FrameNames(int count) {
        std::set<std::string> names;
        char name[32];
        for (int i = 0; i < count; i++) {
            snprintf(name, sizeof name, "frame-%06d.png", i);
            names.insert(name);
        }
        return names;
    }

    fs::path folder;
    std::string out, err;
};

TEST_F(CommandLineRun, BadOptionsSayWhatIsWrongAndExitWithTwo) {
    for (const char* args : {"--bogus", "--scale 0", "--bpp 8", "--frames", "--press 1:enter", "show",
                             "--scale-mode nearest", "--export a.mp4 --fps 241"}) {
        EXPECT_EQ(Run(args), 2) << args;
        // One line of what is wrong and one pointer to --help, not the whole help.
        EXPECT_EQ(err.rfind("lumora: ", 0), 0u) << args;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
        EXPECT_NE(err.find("\nTry 'lumora --help' for more information.\n"), std::string::npos) << err;
        EXPECT_TRUE(out.empty()) << args;
    }
    EXPECT_EQ(Run("--bogus"), 2);
    EXPECT_EQ(err, "lumora: unrecognized option '--bogus'\nTry 'lumora --help' for more information.\n");
}

TEST_F(CommandLineRun, VersionAndHelp) {
    EXPECT_EQ(Run("--version"), 0);
    // Built from a git checkout: the version and the commit.
    EXPECT_EQ(out.rfind("lumora " LUMORA_VERSION " (commit ", 0), 0u) << out;
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_NE(out.find("--headless"), std::string::npos);
    EXPECT_TRUE(err.empty());
}

TEST_F(CommandLineRun, FramesAndRecordWriteExactlyNFiles) {
    WriteShow(kEndlessScript);
    EXPECT_EQ(Run("--headless --frames 5 --record rec"), 0) << err;
    EXPECT_EQ(Recorded(), FrameNames(5));
    // A PNG, of 320 x 240.
    std::string png = ReadText(folder / "rec" / "frame-000004.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ((unsigned char)png[18] * 256 + (unsigned char)png[19], 320);
    EXPECT_EQ((unsigned char)png[22] * 256 + (unsigned char)png[23], 240);
}

TEST_F(CommandLineRun, RecordingFolderIsCreatedWithItsParents) {
    WriteShow(kEndlessScript);
    EXPECT_EQ(Run("--headless --frames 1 --record deep/er/rec"), 0) << err;
    EXPECT_EQ(Recorded("deep/er/rec"), FrameNames(1));
}

TEST_F(CommandLineRun, EscapeLetGoEndsTheRunAfterThatFrame) {
    WriteShow(kEndlessScript);
    // Down in frame 1 (time 0), up in frame 2, which is still presented.
    EXPECT_EQ(Run("--headless --press 0:escape --frames 100 --record rec"), 0) << err;
    EXPECT_EQ(Recorded(), FrameNames(2));
    // Frame k has script time (k - 1) / 70: 0.1 s is reached in frame 8.
    EXPECT_EQ(Run("--headless --press 0.1:escape --press 0:space --frames 100 --record rec2"), 0) << err;
    EXPECT_EQ(Recorded("rec2"), FrameNames(9));
}

TEST_F(CommandLineRun, FinishAtTimeZeroEndsAfterTheSecondFrame) {
    WriteShow("[EVENT]\r\nTIME\r\n0\r\n99\r\n");
    EXPECT_EQ(Run("--headless --frames 50 --record rec"), 0) << err;
    EXPECT_EQ(Recorded(), FrameNames(2));
}

TEST_F(CommandLineRun, ARefusedModuleEndsQuietlyWithZero) {
    WriteShow(kEndlessScript);
    WriteText(folder / "intro" / "velmor.mod", "this is not music");
    EXPECT_EQ(Run("--headless --frames 3 --record rec"), 0);
    EXPECT_TRUE(err.empty()) << err;
    EXPECT_TRUE(Recorded().empty());
    // Muted runs check the module the same way.
    EXPECT_EQ(Run("--mute --headless --frames 3 --record rec"), 0);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(CommandLineRun, AMissingArchiveIsFatalAndNamed) {
    // Neither here nor beside the program.
    EXPECT_EQ(Run("--headless --frames 1", CopyProgram()), 1);
    EXPECT_NE(err.find("velmorquenta.bigfile"), std::string::npos) << err;
    EXPECT_EQ(Run("--headless --frames 1 --archive other.bigfile"), 1);
    EXPECT_NE(err.find("other.bigfile"), std::string::npos) << err;
}

TEST_F(CommandLineRun, TheArchiveIsFoundBesideTheProgram) {
    WriteShow(kEndlessScript);
    std::string program = CopyProgram();
    fs::rename(folder / "velmorquenta.bigfile", folder / "bin" / "velmorquenta.bigfile");
    EXPECT_EQ(Run("--headless --frames 1", program), 0) << err;
}

TEST_F(CommandLineRun, AnArchiveNamedOnTheCommandLineIsUsed) {
    WriteShow(kEndlessScript);
    fs::rename(folder / "velmorquenta.bigfile", folder / "show.bigfile");
    EXPECT_EQ(Run("--headless --frames 1 --archive show.bigfile"), 0) << err;
    EXPECT_EQ(Run("--headless --frames 1 --archive '" + (folder / "show.bigfile").string() + "'"), 0)
        << err;
}

}  // namespace
