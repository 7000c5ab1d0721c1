// Runs the built program headless on a show of the test's own: a scratch
// folder gets the script and the generated music packed into an archive by
// bigpack, lumora records every presented frame as a PNG there, and the test
// reads the frames back to compare pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One recorded frame, 8-bit RGB, rows top to bottom.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes

    // The pixel as 0x00RRGGBB.
    uint32_t At(int32_t x, int32_t y) const;
    // True when every pixel is colour (0x00RRGGBB).
    bool IsFilledWith(uint32_t colour) const;
};

// A PNG file read back as a Picture; a failure is a test failure.
Picture ReadPicture(const std::filesystem::path& file);

class ShowRun {
public:
    // A fresh scratch folder named after the running test.
    ShowRun();
    // Removes the folder unless the test has failed (then it is kept to look at).
    ~ShowRun();

    // Writes script (use "\r\n" line ends) as velmor.script and packs it with
    // the generated module (or the bytes of module, when given) into
    // show.bigfile.
    void PackShow(const std::string& script, const std::string& module = "");

    // Runs lumora --headless --record rec --archive ARCHIVE plus args in the
    // folder; returns the exit code. ARCHIVE is show.bigfile, or archive when
    // given. The program's stderr is kept in errors.
    int Run(const std::string& args, const std::string& archive = "");
    // Runs lumora --headless --record rec plus source (where the data comes
    // from: "--archive FILE" or "--data DIR ...") plus args, as Run does.
    int RunFrom(const std::string& source, const std::string& args);
    // Runs lumora --archive show.bigfile plus args in the folder, nothing
    // else added; stdout is kept in output, stderr in errors.
    int RunPlain(const std::string& args);

    // How many frame-*.png files the last run recorded.
    int32_t FrameCount() const;
    // Recorded frame index (0-based: frame k shows script time k / 70).
    Picture Frame(int32_t index) const;
    // The raw file bytes of recorded frame index.
    std::string FrameBytes(int32_t index) const;

    const std::filesystem::path& Folder() const { return folder; }
    std::string errors;
    std::string output;
    // Shell commands run before lumora in the same shell, ending in "&&"
    // (e.g. "ulimit -v 262144 &&" to cap its memory); empty by default.
    std::string before;

private:
    std::filesystem::path folder;
};
