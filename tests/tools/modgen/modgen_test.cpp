// modgen and the show's music: the module is a 4-channel ProTracker module
// that the player accepts and that lasts the length of the show, the same
// bytes on every run; song texts are laid out cell by cell as a tracker
// stores them, and faults in them name the file and the line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Base/Platform/backends.h"
#include "Base/System/sound.h"

namespace fs = std::filesystem;

namespace {

const char kModule[] = LUMORA_BINARY_DIR "/data-gen/intro/velmor.mod";
const char kSong[] = LUMORA_SOURCE_DIR "/data/sources/music/velmor.song";
const char kModgen[] = LUMORA_BINARY_DIR "/tools/modgen/modgen";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path TempPath(const std::string& name) {
    return fs::temp_directory_path() / ("lumora-modgen-" + std::to_string(getpid()) + "-" + name);
}

struct ModgenRun {
    int exitCode;
    std::string errors;
};

// Runs modgen with the arguments (already quoted), collecting its stderr.
ModgenRun RunModgen(const std::string& arguments) {
    fs::path errors = TempPath("stderr.txt");
    std::string command = std::string("'") + kModgen + "' " + arguments + " 2>'" + errors.string() + "'";
    int status = std::system(command.c_str());
    ModgenRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(errors)};
    fs::remove(errors);
    return run;
}

std::string Quote(const fs::path& path) {
    std::string quoted = "'";
    quoted += path.string();
    quoted += "'";
    return quoted;
}

TEST(Modgen, TheShowsModuleIsAFourChannelModuleThePlayerAcceptsAndLastsTheShow) {
    std::string module = ReadFile(kModule);
    ASSERT_FALSE(module.empty()) << kModule << " is missing: build the show_data target";
    EXPECT_LT(module.size(), 300u * 1024);
    EXPECT_EQ(module.substr(1080, 4), "M.K.");  // after the title, 31 samples and the order list

    Sound* sound = CreateNullSound();
    ASSERT_TRUE(sound->Init());
    EXPECT_TRUE(sound->LoadModule(module.data(), (int32_t)module.size()));
    sound->Free();
    delete sound;

    // The show is about three minutes long; the player loops the song.
    double seconds = ModuleDurationSeconds(module.data(), (int32_t)module.size());
    EXPECT_GE(seconds, 150.0);
    EXPECT_LE(seconds, 240.0);
}

TEST(Modgen, WritesTheSameBytesOnEveryRun) {
    fs::path out = TempPath("again.mod");
    ModgenRun run = RunModgen(std::string("'") + kSong + "' " + Quote(out));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadFile(out), ReadFile(kModule));
    fs::remove(out);
}

// A one-pattern song, then its bytes checked against ProTracker's layout
// worked out by hand.
TEST(Modgen, LaysOutCellsSpeedTempoAndPanningAsATrackerStoresThem) {
    fs::path song = TempPath("small.song"), out = TempPath("small.mod");
    std::ofstream(song, std::ios::binary)
        << "title tiny\r\n"
           "speed 5\n"
           "bpm 140\n"
           "channels a b c d\n"
           "pan 0 64 192 255\n"
           "instrument beep tone note=C-2 cycle=32 length=64 loop=32\n"
           "instrument tick drum note=A-3 noise=1 ms=2\n"
           "track t beep C-2:C20 ~ . @tick A#3 . . . . . . . . . . =\n"
           "pattern p\n"
           "  a t - - -\n"
           "  b - - - t+1\n"
           "  c - - - -\n"
           "  d - - - -\n"
           "order p p\n";
    ModgenRun run = RunModgen(Quote(song) + " " + Quote(out));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::string m = ReadFile(out);
    auto byte = [&](size_t at) { return (int)(unsigned char)m.at(at); };
    auto cell = [&](int row, int channel, int k) { return byte(1084 + (row * 4 + channel) * 4 + k); };

    EXPECT_EQ(m.substr(0, 5), std::string("tiny\0", 5));
    // Sample 1: 64 bytes (32 words), volume 64, loop from word 16, 16 words.
    EXPECT_EQ(m.substr(20, 4), "beep");
    EXPECT_EQ(byte(42) * 256 + byte(43), 32);
    EXPECT_EQ(byte(45), 64);
    EXPECT_EQ(byte(46) * 256 + byte(47), 16);
    EXPECT_EQ(byte(48) * 256 + byte(49), 16);
    EXPECT_EQ(byte(950), 2);  // order list: two entries, both pattern 0
    EXPECT_EQ(byte(952), 0);
    EXPECT_EQ(byte(953), 0);

    // Row 0, channel a: C-2 is period 428 (0x1AC), sample 1, volume 0x20.
    EXPECT_EQ(cell(0, 0, 0), 0x01);
    EXPECT_EQ(cell(0, 0, 1), 0xAC);
    EXPECT_EQ(cell(0, 0, 2), 0x1C);
    EXPECT_EQ(cell(0, 0, 3), 0x20);
    // Row 1 repeats the effect without a note.
    EXPECT_EQ(cell(1, 0, 1), 0);
    EXPECT_EQ(cell(1, 0, 2), 0x0C);
    EXPECT_EQ(cell(1, 0, 3), 0x20);
    // Row 3: the drum's own note A-3 (period 127), sample 2; row 4: A#3 (120).
    EXPECT_EQ(cell(3, 0, 1), 127);
    EXPECT_EQ(cell(3, 0, 2), 0x20);
    EXPECT_EQ(cell(4, 0, 1), 120);
    EXPECT_EQ(cell(4, 0, 2), 0x10);
    // Row 15: silence is volume 0.
    EXPECT_EQ(cell(15, 0, 2), 0x0C);
    EXPECT_EQ(cell(15, 0, 3), 0x00);
    // Bar 4 of channel b is the track a semitone up: C#2 is period 404 (0x194).
    EXPECT_EQ(cell(48, 1, 0), 0x01);
    EXPECT_EQ(cell(48, 1, 1), 0x94);
    // Speed and tempo fill the first free slots of row 0 (channels b and c);
    // each channel's panning goes to its first free slot after that.
    EXPECT_EQ(cell(0, 1, 2) & 0xF, 0xF);
    EXPECT_EQ(cell(0, 1, 3), 5);
    EXPECT_EQ(cell(0, 2, 2) & 0xF, 0xF);
    EXPECT_EQ(cell(0, 2, 3), 140);
    EXPECT_EQ(cell(2, 0, 2) & 0xF, 0x8);  // rows 0 and 1 of channel a hold C20
    EXPECT_EQ(cell(2, 0, 3), 0);
    EXPECT_EQ(cell(1, 1, 2) & 0xF, 0x8);
    EXPECT_EQ(cell(1, 1, 3), 64);
    EXPECT_EQ(cell(1, 2, 3), 192);
    EXPECT_EQ(cell(0, 3, 2) & 0xF, 0x8);
    EXPECT_EQ(cell(0, 3, 3), 255);
    // One pattern, then the samples: 64 + 2 * (2 ms at A-3, 27.9 kHz: 56 bytes).
    EXPECT_EQ(m.size(), 1084u + 1024u + 64u + 56u);

    double seconds = ModuleDurationSeconds(m.data(), (int32_t)m.size());
    EXPECT_NEAR(seconds, 2 * 64 * 5 * 2.5 / 140, 0.01);  // two patterns of 64 rows, 5 ticks each
    fs::remove(song);
    fs::remove(out);
}

TEST(Modgen, AFaultInTheSongNamesTheFileAndTheLine) {
    const std::string head =
        "channels a b c d\n"
        "instrument beep tone\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {head + "track t boop C-2 . . . . . . . . . . . . . . .\n", ":3: unknown instrument \"boop\""},
        {head + "track t beep C-2:C2 . . . . . . . . . . . . . . .\n", ":3: bad effect \"C2\""},
        {head + "track t beep H-2 . . . . . . . . . . . . . . .\n", ":3: bad cell \"H-2\""},
        {head + "track t beep ~ . . . . . . . . . . . . . . .\n", ":3: \"~\" repeats an effect"},
        {head + "track t beep C-2 . .\n", ":3: a track holds 16 cells, found 3"},
        {head + "\ninstrument x tone cycle=32 loop=48\n", ":4: the loop must hold whole cycles"},
        {head + "instrument y drum pitch=fast\n", ":3: \"pitch\" must be a number"},
        {head + "pattern p\n a - - - -\n b nope - - -\n", ":5: unknown track \"nope\""},
        {head + "track t beep B-3 . . . . . . . . . . . . . . .\npattern p\n a t+1 - - -\n",
         ":5: \"t+1\" leaves the notes C-1..B-3"},
        {head + "order q\n", ":3: unknown pattern \"q\""},
        {head + "tempo 125\n", ":3: unknown line \"tempo\""},
    };
    fs::path song = TempPath("bad.song"), out = TempPath("bad.mod");
    for (const auto& c : cases) {
        std::ofstream(song, std::ios::binary) << c.text;
        ModgenRun run = RunModgen(Quote(song) + " " + Quote(out));
        EXPECT_EQ(run.exitCode, 1) << c.text;
        EXPECT_NE(run.errors.find(song.string() + c.message), std::string::npos)
            << c.text << "gave: " << run.errors;
        EXPECT_FALSE(fs::exists(out));
    }
    fs::remove(song);
}

TEST(Modgen, AWrongCommandLineExitsWithTwo) {
    ModgenRun run = RunModgen("only-one-argument");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("usage: modgen SONG OUTPUT.mod"), std::string::npos);
    EXPECT_EQ(RunModgen(Quote(TempPath("missing.song")) + " " + Quote(TempPath("x.mod"))).exitCode, 1);
}

}  // namespace
