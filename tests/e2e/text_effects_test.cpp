// The text effects in the built program, headless: the typing writer with a
// space press, and the fatal messages for damaged text, recording and font
// files. Data files that the show archive does not hold are read from the run
// folder, where the tests write small fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/ScreenWriter/typing-format.h"
#include "tests/System/resources/test_files.h"
#include "tests/e2e/show_run.h"

namespace {

// A font whose 'A' is a solid 2 x 3 block (advance 4).
std::vector<unsigned char> SmallFont() {
    FontFile font;
    font['A'].width = 2;
    font['A'].height = 3;
    font['A'].bytes.assign(6, 0);
    return font.Bytes();
}

std::vector<unsigned char> Recording(const std::vector<TypingRecord>& records) {
    std::vector<unsigned char> bytes(records.size() * kTypingRecordSize);
    for (size_t k = 0; k < records.size(); k++) WriteTypingRecord(&bytes[k * kTypingRecordSize], records[k]);
    return bytes;
}

void WriteIn(const ShowRun& run, const char* name, const std::vector<unsigned char>& bytes) {
    WriteBytes((run.Folder() / name).string().c_str(), bytes);
}

// The writer types "A" at once and "AA" after 0.2 s; the show waits 100 s for
// its next event, but space at 0.5 s (frame 35) runs it at once: the
// background turns blue in that very frame, and the finish follows.
TEST(TextEffects, SpaceMovesTheWritersShowOn) {
    ShowRun run;
    run.PackShow(
        "[EFFECTS]\r\n1 ScreenClearer\r\n2 ScreenWriter\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n1 2\r\n"
        "[EVENT]\r\nTIME\r\n100\r\n4 1 Color: 255\r\n"
        "[EVENT]\r\nTIME\r\n0\r\n99\r\n");
    WriteIn(run, "debugfont.dat", SmallFont());
    WriteIn(run, "credits1.swf", Recording({{'A', 0.2f}, {'A', 0.2f}, {0, 100.0f}}));
    ASSERT_EQ(run.Run("--frames 200 --press 0.5:space"), 0) << run.errors;
    ASSERT_EQ(run.FrameCount(), 38);  // finish in frame 36, the last frame 37

    Picture first = run.Frame(0);  // "A" centred on column 90: x = 88
    EXPECT_EQ(first.At(88, 23), 0xFFFFFFu);
    EXPECT_EQ(first.At(89, 25), 0xFFFFFFu);
    EXPECT_EQ(first.At(90, 23), 0x000000u);
    EXPECT_EQ(first.At(0, 0), 0x000000u);

    // 0.2f lies a little above 0.2 s (frame 14), so the second 'A' comes in
    // frame 15: "AA" from x = 86.
    EXPECT_EQ(run.Frame(14).At(88, 23), 0xFFFFFFu);
    Picture typed = run.Frame(15);
    EXPECT_EQ(typed.At(86, 23), 0xFFFFFFu);
    EXPECT_EQ(typed.At(90, 23), 0xFFFFFFu);
    EXPECT_EQ(typed.At(88, 23), 0x000000u);

    EXPECT_EQ(run.Frame(34).At(0, 0), 0x000000u);
    EXPECT_EQ(run.Frame(35).At(0, 0), 0x0000FFu);
    EXPECT_EQ(run.Frame(35).At(90, 23), 0xFFFFFFu);
}

// Each damaged or missing data file stops the program with a message that
// names it, exit code 1.
TEST(TextEffects, DamagedDataFilesAreFatal) {
    std::vector<unsigned char> cutFont = SmallFont();
    cutFont.resize(cutFont.size() - 200);  // ends inside the entries after 'A'
    // An 'A' of 400 x 300 pixels: more than the 100,000 bytes ParticleStorm reads.
    FontFile big;
    big['A'].width = 400;
    big['A'].height = 300;
    big['A'].bytes.assign(120000, 128);
    std::vector<unsigned char> list = {'A', '\r', '\n', 'A', '\r', '\n'};
    std::vector<unsigned char> recording = Recording({{'A', 0.0f}, {0, 1.0f}});

    struct File {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    struct Case {
        const char* effect;
        std::vector<File> files;
        const char* message;
    };
    const Case cases[] = {
        {"ParticleStorm", {{"bankfont14.dat", SmallFont()}},
         "File not found or could not be opened: musikerliste.txt"},
        {"ParticleStorm", {{"bankfont14.dat", cutFont}, {"musikerliste.txt", list}},
         "Font bankfont14.dat: the file ends inside the glyph of code"},
        {"ParticleStorm", {{"bankfont14.dat", big.Bytes()}, {"musikerliste.txt", list}},
         "Font bankfont14.dat: the file ends inside the glyph of code 65"},
        {"ScreenWriter", {{"debugfont.dat", SmallFont()}},
         "File not found or could not be opened: credits1.swf"},
        {"ScreenWriter", {{"debugfont.dat", cutFont}, {"credits1.swf", recording}},
         "Font debugfont.dat: the file ends inside the glyph of code"},
    };
    for (const Case& c : cases) {
        ShowRun run;
        run.PackShow(std::string("[EFFECTS]\r\n1 ") + c.effect + "\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n");
        for (const File& f : c.files) WriteIn(run, f.name, f.bytes);
        EXPECT_EQ(run.Run("--frames 5"), 1) << c.message;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

}  // namespace
