/*
 * Gives the end-to-end tests a scratch folder per run and the means to drive the built program in
 * it. PackShow writes the script and music into show/ and packs them with bigpack into
 * show.bigfile; Run, RunFrom and RunPlain then start lumora there through RunIn, which sends
 * stdout and stderr to files in the folder that the run methods read back into output and errors.
 * The frame accessors read the PNGs that the last recorded run left in rec. ReadPicture decodes a
 * PNG with libpng's simplified API into packed 8-bit RGB.
 */
#include "tests/e2e/show_run.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

const char kLumora[] = LUMORA_BINARY_DIR "/lumora";
const char kBigpack[] = LUMORA_BINARY_DIR "/bigpack";
const char kModule[] = LUMORA_BINARY_DIR "/data-gen/intro/velmor.mod";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command in folder with stdout and stderr in files there;
// returns the exit code, or -1 if the command did not exit normally.
int RunIn(const fs::path& folder, const std::string& command) {
    // The cd makes relative names such as rec and show.bigfile resolve inside the folder.
    std::string line = "cd '" + folder.string() + "' && " + command +
                       " >stdout.txt 2>stderr.txt </dev/null";
    int status = std::system(line.c_str());
    // std::system returns a wait status: a program ended by a signal gives -1, which matches no
    // exit code a test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FrameName(int32_t index) {
    char name[32];
    // Pads to six digits, so index 35 becomes frame-000035.png, matching the names the recording
    // writes.
    snprintf(name, sizeof name, "frame-%06d.png", index);
    return name;
}

}  // namespace

uint32_t Picture::At(int32_t x, int32_t y) const {
    // Rows are packed three bytes per pixel, so with width 320 the pixel (1, 2) starts at byte (2
    // * 320 + 1) * 3 = 1923.
    const uint8_t* p = &rgb[(size_t)(y * width + x) * 3];
    return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
}

bool Picture::IsFilledWith(uint32_t colour) const {
    // ReadPicture returns an empty picture after a failure; counting it as not filled makes a
    // missing frame fail the check.
    if (width == 0 || height == 0) return false;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            if (At(x, y) != colour) return false;
    return true;
}

ShowRun::ShowRun() {
    // A folder of its own for every run, also for two runs of one test case
    // (one run's frames are compared with another's).
    static int32_t runsMade = 0;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::temp_directory_path() / ("lumora-show-" + std::to_string(getpid()) + "-" + test->test_suite_name() +
                                          "-" + test->name() + "-" + std::to_string(runsMade++));
    // Clears anything already under this name before the run starts.
    fs::remove_all(folder);
    fs::create_directories(folder);
}

ShowRun::~ShowRun() {
    if (!testing::Test::HasFailure()) fs::remove_all(folder);
    else fprintf(stderr, "The run's files are kept in %s\n", folder.string().c_str());
}

void ShowRun::PackShow(const std::string& script, const std::string& module) {
    fs::path show = folder / "show";
    fs::create_directories(show / "intro");
    std::ofstream(show / "velmor.script", std::ios::binary) << script;
    // An empty module selects the generated module file.
    if (!module.empty()) {
        std::ofstream(show / "intro" / "velmor.mod", std::ios::binary | std::ios::trunc) << module;
    } else {
        ASSERT_TRUE(fs::is_regular_file(kModule)) << kModule << " is missing: build the show_data target";
        fs::copy_file(kModule, show / "intro" / "velmor.mod", fs::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(fs::is_regular_file(kBigpack)) << kBigpack << " is missing: build the bigpack target";
    // With -C show, the archive holds velmor.script and intro/velmor.mod under those relative
    // names.
    int code = RunIn(folder, std::string("'") + kBigpack +
                                 "' create show.bigfile -C show velmor.script intro/velmor.mod");
    ASSERT_EQ(code, 0) << ReadFile(folder / "stderr.txt");
}

int ShowRun::Run(const std::string& args, const std::string& archive) {
    std::string archiveName = archive.empty() ? "show.bigfile" : archive;
    return RunFrom("--archive '" + archiveName + "'", args);
}

int ShowRun::RunFrom(const std::string& source, const std::string& args) {
    // Clears rec first, so FrameCount and FrameBytes see only this run's frames; a frame not
    // recorded reads as an empty string.
    fs::remove_all(folder / "rec");
    int code = RunIn(folder, before + " '" + kLumora + "' --headless --record rec " + source + " " + args);
    errors = ReadFile(folder / "stderr.txt");
    return code;
}

int ShowRun::RunPlain(const std::string& args) {
    // Adds no --record and leaves rec as it was.
    int code = RunIn(folder, std::string("'") + kLumora + "' --archive show.bigfile " + args);
    errors = ReadFile(folder / "stderr.txt");
    output = ReadFile(folder / "stdout.txt");
    return code;
}

int32_t ShowRun::FrameCount() const {
    int32_t count = 0;
    if (!fs::is_directory(folder / "rec")) return 0;
    for (const auto& entry : fs::directory_iterator(folder / "rec")) {
        std::string name = entry.path().filename().string();
        // Counts only names shaped like frame-*.png, so any other file in rec is ignored.
        if (name.rfind("frame-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".png") count++;
    }
    return count;
}

std::string ShowRun::FrameBytes(int32_t index) const { return ReadFile(folder / "rec" / FrameName(index)); }

Picture ShowRun::Frame(int32_t index) const { return ReadPicture(folder / "rec" / FrameName(index)); }

Picture ReadPicture(const std::filesystem::path& file) {
    Picture picture;
    std::string path = file.string();
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << "cannot read " << path << ": " << image.message;
        return picture;
    }
    // The format is set after the header is read, so the decoder converts to RGB whatever the file
    // stores; PNG_IMAGE_SIZE then gives width * height * 3 bytes.
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
        picture.rgb.clear();
        return picture;
    }
    picture.width = (int32_t)image.width;
    picture.height = (int32_t)image.height;
    return picture;
}
