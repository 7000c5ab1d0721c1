/*
 * Checks that building a text effect from broken data ends the process with exit code 1 and a
 * message naming the file. Each case runs in a fresh subfolder, writes or breaks one thing, then
 * creates the effect through its registry entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "Base/System/fx-processor.h"
#include "tests/effects/text-data.h"

namespace {

using DamagedTextData = InScratchFolder;

// Each text effect's data, damaged one way at a time: the effect's
// construction ends the program with a message that names the file.
TEST_F(DamagedTextData, EndsTheProgramNamingTheFile) {
    // Writes a complete Schriften data set, so each Schriften case below breaks just one part of
    // it.
    auto goodSchriftenData = [] {
        WriteBoxFont("gogofontbig.dat", "vm.example.comorg/", 5, 5, 2);
        WritePicture(320, 240, 0);
    };
    struct Case {
        const char* effect;
        std::function<void()> damage;
        const char* message;
    };
    // The EdgeScroller and Sprites cases write nothing, so their font file is absent; the
    // SplineScroller case finds a folder where its font file should be.
    const Case cases[] = {
        {"EdgeScroller", [] {}, "File not found or could not be opened: future88.img"},
        {"SplineScroller", [] { std::filesystem::create_directory("future88.img"); },
         "File not found or could not be opened: future88.img"},
        {"Schriften", [&] { goodSchriftenData(); WritePicture(160, 120, 0); },
         "Schriften: intro.ten2.tga is 160 x 120 pixels, not 320 x 240"},
        {"Schriften", [&] { goodSchriftenData(); WritePicture(320, 240, 0, 10); }, "TGA: ImageTypeCode nicht 2!"},
        {"Schriften", [&] { goodSchriftenData(); std::filesystem::remove("intro/ten2.tga"); },
         "File not found or could not be opened: intro.ten2.tga"},
        {"Schriften", [&] { goodSchriftenData(); std::filesystem::resize_file("gogofontbig.dat", 10); },
         "Font gogofontbig.dat: the file ends inside the glyph of code 22"},
        {"Sprites", [] {}, "File not found or could not be opened: gogofont10.dat"},
    };
    // Each case starts in an empty "case" folder, so files left by earlier cases cannot complete
    // its data; the folder is removed afterwards.
    for (const Case& c : cases) {
        std::filesystem::path folder = std::filesystem::current_path();
        std::filesystem::create_directory("case");
        std::filesystem::current_path("case");
        c.damage();
        EffectCreator* creator = gFxProcessor.FindEffect(c.effect)->creator;
        // EXPECT_EXIT runs the statement in a child process and matches the message as a regular
        // expression against its standard error.
        EXPECT_EXIT(delete creator->Create(), testing::ExitedWithCode(1), c.message) << c.effect;
        std::filesystem::current_path(folder);
        std::filesystem::remove_all("case");
    }
}

}  // namespace
