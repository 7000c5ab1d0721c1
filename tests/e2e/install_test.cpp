// The installed tree: `cmake --install` into a scratch prefix gives the
// program, its archive under share/lumora/, the manual page, the desktop
// entry and the icon; the program started from another folder finds its
// archive, and one without it names the places it looked.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Shell(const std::string& command) {
    int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Install, TheInstalledTreeRunsFromAnotherFolder) {
    fs::path scratch = fs::temp_directory_path() / ("lumora-install-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::path prefix = scratch / "prefix", elsewhere = scratch / "elsewhere";
    fs::create_directories(elsewhere);
    ASSERT_EQ(Shell("cmake --install '" LUMORA_BINARY_DIR "' --prefix '" + prefix.string() + "' >/dev/null"), 0);
    for (const char* file : {"bin/lumora", "lib/lumora/lumora-video.so", "share/lumora/velmorquenta.bigfile",
                             "share/lumora/orbit.bigfile",
                             "share/man/man6/lumora.6", "share/applications/lumora.desktop",
                             "share/icons/hicolor/256x256/apps/lumora.png"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    EXPECT_NE(ReadText(prefix / "share/applications/lumora.desktop").find("Exec=lumora"), std::string::npos);

    std::string lumora = (prefix / "bin/lumora").string();
    std::string run = "cd '" + elsewhere.string() + "' && '" + lumora + "' --headless --frames 3 --record rec 2>err.txt";
    EXPECT_EQ(Shell(run), 0) << ReadText(elsewhere / "err.txt");
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "rec/frame-000002.png"));
    // The second show by its bare name, found in share/lumora/ as well.
    std::string orbit = "cd '" + elsewhere.string() + "' && '" + lumora +
                        "' --headless --frames 3 --archive orbit.bigfile --record orbit 2>err.txt";
    EXPECT_EQ(Shell(orbit), 0) << ReadText(elsewhere / "err.txt");
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "orbit/frame-000002.png"));
    // The export's module is found from bin/ as ../lib/lumora/.
    std::string exportRun = "cd '" + elsewhere.string() + "' && '" + lumora + "' --frames 3 --export show.mkv 2>err.txt";
    EXPECT_EQ(Shell(exportRun), 0) << ReadText(elsewhere / "err.txt");
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "show.mkv"));
    // Without it, everything but the export still works.
    fs::remove(prefix / "lib/lumora/lumora-video.so");
    EXPECT_EQ(Shell(exportRun), 1);
    EXPECT_NE(ReadText(elsewhere / "err.txt").find("the video module lumora-video.so is not installed"),
              std::string::npos)
        << ReadText(elsewhere / "err.txt");
    EXPECT_FALSE(fs::exists(elsewhere / "show.mkv.part"));
    EXPECT_EQ(Shell(run), 0) << ReadText(elsewhere / "err.txt");

    // Without the archive: the file layer's message, then the places.
    fs::remove(prefix / "share/lumora/velmorquenta.bigfile");
    EXPECT_EQ(Shell(run), 1);
    std::string err = ReadText(elsewhere / "err.txt");
    EXPECT_NE(err.find("File not found or could not be opened: velmorquenta.bigfile\nLooked in:"), std::string::npos)
        << err;
    EXPECT_NE(err.find((prefix / "share/lumora/velmorquenta.bigfile").string()), std::string::npos) << err;
    fs::remove_all(scratch);
}

}  // namespace
