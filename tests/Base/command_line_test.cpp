// Command-line parsing: good and bad argument lists, and the --press values.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Base/CommandLine.h"

namespace {

// ParseCommandLine reads argv as a program does, with the program name first, so the name is put
// in front here; args is a copy, so the caller's list stays as it was.
ParseResult Parse(std::vector<const char*> args, ProgramOptions* options, std::string* error) {
    args.insert(args.begin(), "lumora");
    return ParseCommandLine((int)args.size(), args.data(), options, error);
}

TEST(CommandLine, NoOptionPlaysTheShowAsDesigned) {
    ProgramOptions options;
    std::string error;
    // With no options the result is Run, and each field keeps its default: fullscreen, sound on,
    // scale 3, 32 bits per pixel and no frame limit.
    ASSERT_EQ(Parse({}, &options, &error), ParseResult::Run);
    EXPECT_FALSE(options.windowed);
    EXPECT_FALSE(options.headless);
    EXPECT_FALSE(options.mute);
    EXPECT_FALSE(options.bgr);
    EXPECT_EQ(options.scale, 3);
    EXPECT_EQ(options.bpp, 32);
    EXPECT_EQ(options.frames, 0);
    EXPECT_TRUE(options.recordDir.empty());
    EXPECT_TRUE(options.archive.empty());
    EXPECT_TRUE(options.presses.empty());
}

TEST(CommandLine, EveryOptionIsTaken) {
    ProgramOptions options;
    std::string error;
    // Both the "--option value" form and the "--option=value" form are used, and --press appears
    // twice to show that presses are kept in the order given.
    ASSERT_EQ(Parse({"--window", "--scale", "2", "--bpp", "15", "--bgr", "--mute", "--headless",
                     "--frames=120", "--record", "out", "--archive", "a.bigfile", "--press",
                     "1.5:space", "--press=0:escape"},
                    &options, &error),
              ParseResult::Run)
        << error;
    EXPECT_TRUE(options.windowed);
    EXPECT_EQ(options.scale, 2);
    EXPECT_EQ(options.bpp, 15);
    EXPECT_TRUE(options.bgr);
    EXPECT_TRUE(options.mute);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 120);
    EXPECT_EQ(options.recordDir, "out");
    EXPECT_EQ(options.archive, "a.bigfile");
    ASSERT_EQ(options.presses.size(), 2u);
    EXPECT_EQ(options.presses[0].time, 1.5);
    // The key names become the codes that ParseKeyPress gives, and the cases in KeyPresses check
    // these codes key by key.
    EXPECT_EQ(options.presses[0].code, 57);
    EXPECT_EQ(options.presses[1].time, 0.0);
    EXPECT_EQ(options.presses[1].code, 1);
}

TEST(CommandLine, ViewingOptions) {
    ProgramOptions options;
    std::string error;
    ASSERT_EQ(Parse({}, &options, &error), ParseResult::Run);
    EXPECT_EQ(options.scaleMode, ScaleMode::Sharp);
    EXPECT_FALSE(options.vsync);
    EXPECT_EQ(options.fps, 70);
    EXPECT_EQ(ExportScale(options), 4);
    const std::pair<const char*, ScaleMode> modes[] = {
        {"integer", ScaleMode::Integer}, {"sharp", ScaleMode::Sharp}, {"fit", ScaleMode::Fit}, {"crt", ScaleMode::Crt}};
    for (const auto& [name, mode] : modes) {
        // The same options object is parsed into on each pass, so only the mode set on this pass
        // and the vsync flag are checked.
        ASSERT_EQ(Parse({"--scale-mode", name, "--vsync"}, &options, &error), ParseResult::Run) << error;
        EXPECT_EQ(options.scaleMode, mode) << name;
        EXPECT_TRUE(options.vsync);
    }
    ASSERT_EQ(Parse({"--export", "a.mp4", "--fps=60", "--scale", "6"}, &options, &error), ParseResult::Run) << error;
    EXPECT_EQ(options.fps, 60);
    EXPECT_EQ(ExportScale(options), 6);
    // 240 is the highest rate accepted (241 is refused below), and --fps may come before --export,
    // so the check that --fps needs --export looks at the whole list.
    ASSERT_EQ(Parse({"--fps", "240", "--export", "a.mp4"}, &options, &error), ParseResult::Run) << error;
    EXPECT_EQ(options.fps, 240);
}

// --help and the manual page come from one table: every option of one is in
// the other.
TEST(CommandLine, ManualPageListsEveryOptionOfTheHelp) {
    std::string usage = UsageText(), page = ManualPage("1.2.3");
    // The page opens with a roff title line for section 6, and the version passed in shows up in
    // the text.
    EXPECT_EQ(page.rfind(".TH LUMORA 6", 0), 0u);
    EXPECT_NE(page.find("lumora 1.2.3"), std::string::npos);
    int options = 0;
    // Each option line of the usage text starts with a newline and two spaces; at + 3 skips those,
    // so "\n  --scale N" gives the name "--scale", which ends at the next space or newline.
    for (size_t at = usage.find("\n  --"); at != std::string::npos; at = usage.find("\n  --", at + 1)) {
        size_t end = usage.find_first_of(" \n", at + 3);
        std::string name = usage.substr(at + 3, end - at - 3);
        std::string roff;
        // Roff writes a hyphen as "\-", so "--scale" is looked for as "\-\-scale".
        for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        // An option with no value ends its .B line there, and one with a value is followed by a
        // space.
        bool listed = page.find(".B " + roff + "\n") != std::string::npos ||
                      page.find(".B " + roff + " ") != std::string::npos;
        EXPECT_TRUE(listed) << name;
        options++;
    }
    // This makes sure the loop found at least one option, since a change to the usage layout would
    // otherwise let the test pass without checking anything.
    EXPECT_GT(options, 0);
}

// --data is repeatable and keeps its order; --watch goes with a window.
TEST(CommandLine, DataFoldersAndWatch) {
    ProgramOptions options;
    std::string error;
    // --data is given in both forms with another option between them; both folders are kept, in
    // the order given.
    ASSERT_EQ(Parse({"--data", "data", "--window", "--data=build/data-gen", "--watch"}, &options, &error),
              ParseResult::Run)
        << error;
    EXPECT_EQ(options.dataDirs, (std::vector<std::string>{"data", "build/data-gen"}));
    EXPECT_TRUE(options.watch);

    // An author's own folder over an archive.
    ProgramOptions both;
    ASSERT_EQ(Parse({"--data", "mine", "--archive", "a.bigfile", "--watch"}, &both, &error), ParseResult::Run) << error;
    EXPECT_EQ(both.dataDirs, (std::vector<std::string>{"mine"}));
    EXPECT_EQ(both.archive, "a.bigfile");
}

TEST(CommandLine, HelpAndVersion) {
    ProgramOptions options;
    std::string error;
    EXPECT_EQ(Parse({"--help"}, &options, &error), ParseResult::Help);
    // -h still gives Help when it comes after another valid option.
    EXPECT_EQ(Parse({"--window", "-h"}, &options, &error), ParseResult::Help);
    EXPECT_EQ(Parse({"--version"}, &options, &error), ParseResult::Version);
    EXPECT_NE(std::string(UsageText()).find("--press T:KEY"), std::string::npos);
}

TEST(CommandLine, BadListsAreRefusedWithAReason) {
    // The list covers unknown and short forms, missing and empty values, values out of range or
    // with extra characters, a frame count too large for its type, and combinations that are
    // refused together.
    const std::vector<std::vector<const char*>> bad = {
        {"--fullscreen"},
        {"-w"},
        {"window"},
        {"--scale"},
        {"--scale", "0"},
        {"--scale", "9"},
        {"--scale", "2x"},
        {"--scale", ""},
        {"--bpp", "8"},
        {"--bpp", "17"},
        {"--bpp", "32.0"},
        {"--frames", "0"},
        {"--frames", "-5"},
        {"--frames", "ten"},
        {"--frames", "99999999999999999999"},
        {"--frames"},
        {"--record"},
        {"--record", ""},
        {"--archive"},
        {"--press", "1:enter"},
        {"--press", "space"},
        {"--press"},
        {"--window=yes"},
        {"--headless", "--mute", "--bogus"},
        {"--scale-mode", "nearest"},
        {"--scale-mode", "Sharp"},
        {"--scale-mode"},
        {"--export", "a.mp4", "--fps", "0"},
        {"--export", "a.mp4", "--fps", "241"},
        {"--export", "a.mp4", "--fps", "29.97"},
        {"--fps", "60"},  // only with --export
        {"--vsync=1"},
        {"--data"},
        {"--data", ""},
        {"--watch", "--headless"},
        {"--watch", "--export", "show.mp4"},
        {"--check", "--watch"},
        {"--watch=1"},
    };
    for (const auto& args : bad) {
        ProgramOptions options;
        std::string error;
        std::string text;
        // The arguments are joined into one line so that a failure shows which list was accepted.
        for (const char* a : args) text += std::string(a) + " ";
        EXPECT_EQ(Parse(args, &options, &error), ParseResult::Error) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// The words of a refused command line, as other command-line tools put them:
// what is unknown or missing, or the option and the value it refuses.
TEST(CommandLine, ErrorsNameTheOptionAndTheValue) {
    const struct {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--bogus=1"}, "unrecognized option '--bogus=1'"},
        {{"-w"}, "unrecognized option '-w'"},
        {{"show"}, "extra operand 'show'"},
        {{"--scale"}, "option '--scale' requires an argument"},
        {{"--window", "--record"}, "option '--record' requires an argument"},
        {{"--window=yes"}, "option '--window' doesn't allow an argument"},
        {{"--scale", "9"}, "--scale takes a whole number from 1 to 8, not '9'"},
        {{"--scale=2x"}, "--scale takes a whole number from 1 to 8, not '2x'"},
        {{"--bpp", "8"}, "--bpp takes 32, 24, 16 or 15, not '8'"},
        {{"--scale-mode", "nearest"}, "--scale-mode takes integer, sharp, fit or crt, not 'nearest'"},
        {{"--record", ""}, "--record takes a folder name, not ''"},
        {{"--press", "1:enter"},
         "--press takes T:KEY (seconds, then escape, space, f1..f12 or 0..9), not '1:enter'"},
    };
    for (const auto& c : cases) {
        ProgramOptions options;
        std::string error;
        // The expected error is also printed on a failure here, so a wrong result code shows which
        // case it was.
        EXPECT_EQ(Parse(c.args, &options, &error), ParseResult::Error) << c.error;
        // The whole message is compared, not just part of it, so any change in wording fails here.
        EXPECT_EQ(error, c.error);
    }
}

// The preview takes every option a window has and refuses, by name, those
// of a run that ends by itself or records.
TEST(CommandLine, WatchTakesTheWindowsOptionsAndNamesTheOnesItRefuses) {
    ProgramOptions options;
    std::string error;
    ASSERT_EQ(Parse({"--watch", "--window", "--start", "62", "--scale", "2", "--scale-mode", "fit", "--vsync", "--mute"},
                    &options, &error),
              ParseResult::Run)
        << error;
    // --start takes seconds as a decimal, and 62 is stored as 62.0.
    EXPECT_EQ(options.start, 62.0);
    const std::vector<std::vector<const char*>> refused = {
        {"--watch", "--record", "out"}, {"--watch", "--frames", "10"}, {"--press", "1:space", "--watch"},
        {"--watch", "--stats"}};
    for (const auto& args : refused) {
        ProgramOptions o;
        EXPECT_EQ(Parse(args, &o, &error), ParseResult::Error) << args[1];
        // Most lists put --watch first and the refused option second; the --press list puts it
        // first, so the option to name is whichever one is not --watch.
        const char* named = std::string(args[0]) == "--watch" ? args[1] : args[0];
        EXPECT_NE(error.find(named), std::string::npos) << error;
    }
}

TEST(CommandLine, KeyPresses) {
    struct Case {
        const char* text;
        bool ok;
        double time;
        int32_t code;
    };
    // Times are plain decimals, with digits allowed on only one side of the point; signs,
    // exponents, hex, nan, inf and spaces are refused. Key names ignore case, F keys run from f1
    // to f12 with no leading zero, and digit keys are a single digit.
    const Case cases[] = {
        {"0:escape", true, 0.0, 1},
        {"2.25:space", true, 2.25, 57},
        {"3:SPACE", true, 3.0, 57},
        {"1:f1", true, 1.0, 59},
        {"1:F10", true, 1.0, 68},
        {"1:1", true, 1.0, 2},
        {"1:9", true, 1.0, 10},
        {"1:0", true, 1.0, 11},
        {"10.:5", true, 10.0, 6},
        {".5:5", true, 0.5, 6},
        {"1:f0", false, 0, 0},
        {"1:f11", true, 1.0, 87},
        {"1:F12", true, 1.0, 88},
        {"1:f13", false, 0, 0},
        {"1:f01", false, 0, 0},
        {"1:10", false, 0, 0},
        {"1:", false, 0, 0},
        {":space", false, 0, 0},
        {"-1:space", false, 0, 0},
        {"1e2:space", false, 0, 0},
        {"0x10:space", false, 0, 0},
        {"nan:space", false, 0, 0},
        {"inf:space", false, 0, 0},
        {"1:space:2", false, 0, 0},
        {"1 :space", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Both fields start at -1, a value no case expects, so a passing case shows that
        // ParseKeyPress really wrote the time and the code.
        KeyPress press{-1, -1};
        EXPECT_EQ(ParseKeyPress(c.text, &press), c.ok) << c.text;
        // The press is left unchecked after a refused parse.
        if (!c.ok) continue;
        EXPECT_EQ(press.time, c.time) << c.text;
        EXPECT_EQ(press.code, c.code) << c.text;
    }
}

}  // namespace
