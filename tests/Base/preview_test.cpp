// The preview session on the headless display: reloads at the frame on
// screen, faults that keep the old show, and the transport keys, driven by
// queued key events and a fake file watcher.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Base/Platform/backends.h"
#include "Base/Preview.h"
#include "Base/ShowStartup.h"
#include "Base/System/effect.h"
#include "Base/System/layer.h"
#include "Base/System/timer.h"

namespace fs = std::filesystem;

namespace {

const char kModule[] = LUMORA_BINARY_DIR "/data-gen/intro/velmor.mod";

// Reports a change when the test says a file was saved.
class FakeWatcher : public FileWatcher {
public:
    bool Watch(const std::vector<std::string>&, std::string*) override { return true; }
    bool TakeChanges() override {
        bool was = changed;
        changed = false;
        return was;
    }
    bool changed = false;
};

// A ScreenClearer show: blue from the start, green from 10 s, red from 20 s;
// it finishes at 30 s (frame 2101 is its last).
std::string Script(const char* firstColour = "255") {
    return std::string("[EFFECTS]\r\n1 ScreenClearer\r\n") + "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: " +
           firstColour + "\r\n[EVENT]\r\nTIME\r\n10\r\n4 1 Color: 65280\r\n" +
           "[EVENT]\r\nTIME\r\n10\r\n4 1 Color: 16711680\r\n[EVENT]\r\nTIME\r\n10\r\n99\r\n";
}

class Preview : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("lumora-preview-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "intro");
        ASSERT_TRUE(fs::is_regular_file(kModule)) << "build the show_data target";
        fs::copy_file(kModule, folder / "intro" / "velmor.mod");
        Save(Script());
        Clock::UseVirtual();
        DisplayOptions options;
        options.headless = true;
        startup = std::make_unique<ShowStartup>("", std::vector<std::string>{folder.string()}, true, options,
                                                CreateHeadlessDisplay());
        sound.reset(CreateNullSound());
        session = std::make_unique<PreviewSession>(sound.get(), &watcher);
        ASSERT_TRUE(session->Start());
        watcher.changed = false;
    }
    void TearDown() override {
        session.reset();
        startup.reset();
        fs::remove_all(folder);
    }

    // An editor's save: a new file renamed over the old one.
    void Save(const std::string& script) {
        std::ofstream(folder / "velmor.script.new", std::ios::binary) << script;
        fs::rename(folder / "velmor.script.new", folder / "velmor.script");
        watcher.changed = true;
    }
    void Press(int32_t code) {
        gKeyboard.QueueEvent({code, true});
        gKeyboard.QueueEvent({code, false});
        Step();
    }
    void Step(double seconds = kFrameSeconds) {
        now += seconds;
        ASSERT_TRUE(session->Step(now));
    }
    uint32_t Pixel() {
        uint32_t colour = gDisplay.LockFrameBuffer()[0] & 0xFFFFFF;
        gDisplay.UnlockFrameBuffer();
        return colour;
    }

    fs::path folder;
    std::unique_ptr<ShowStartup> startup;
    std::unique_ptr<Sound> sound;
    FakeWatcher watcher;
    std::unique_ptr<PreviewSession> session;
    double now = 0;
};

}  // namespace

// The frame on screen stays the frame on screen: after the edit the same
// index shows what the edited show draws there.
TEST_F(Preview, ReloadAtALateFrameShowsTheEditedFrameAtTheSameIndex) {
    Press(kKeyP);
    session->SeekTo(1000);
    EXPECT_EQ(session->Index(), 1000);
    EXPECT_EQ(Pixel(), 0x00FF00u);
    Save(Script("255").replace(Script().find("65280"), 5, "16776960"));  // green becomes yellow
    Step(0.2);
    Step(0.2);
    EXPECT_EQ(session->Reloads(), 1);
    EXPECT_EQ(session->Index(), 1000);
    EXPECT_EQ(Pixel(), 0xFFFF00u);
    EXPECT_TRUE(session->Fault().empty());
}

// A burst of changes a little apart is one save: one reload, once the files
// have been quiet for a tenth of a second.
TEST_F(Preview, OneSaveGivesOneReload) {
    Press(kKeyP);
    for (int i = 0; i < 4; i++) {
        watcher.changed = true;
        Step(0.05);
    }
    EXPECT_EQ(session->Reloads(), 0);
    Step(0.06);
    EXPECT_EQ(session->Reloads(), 0) << "not quiet for long enough";
    Step(0.05);
    EXPECT_EQ(session->Reloads(), 1);
    Step(0.5);
    EXPECT_EQ(session->Reloads(), 1);
}

// A broken script keeps the old show on its frame and names the line; the
// next good save clears the fault.
TEST_F(Preview, AFaultKeepsTheOldShowAndReportsItsLine) {
    Press(kKeyP);
    session->SeekTo(300);
    Save("[EFFECTS]\r\n1 ScreenClearer\r\n[EVENT]\r\nSOON\r\n");
    Step(0.2);
    Step(0.2);
    EXPECT_EQ(session->Reloads(), 1);
    EXPECT_NE(session->Fault().find("velmor.script, line 4: "), std::string::npos) << session->Fault();
    EXPECT_EQ(session->Index(), 300);
    EXPECT_EQ(Pixel(), 0x0000FFu);
    Press(kKeyP);  // the old show plays on
    Step();
    EXPECT_GT(session->Index(), 300);
    Save(Script("128"));
    Step(0.2);
    Step(0.2);
    EXPECT_TRUE(session->Fault().empty());
}

// Paused, the frame index holds; the frame keys step it by one.
TEST_F(Preview, PauseHoldsTheFrameAndTheFrameKeysStep) {
    for (int i = 0; i < 10; i++) Step();
    Press(kKeyP);
    int64_t held = session->Index();
    for (int i = 0; i < 20; i++) Step();
    EXPECT_EQ(session->Index(), held);
    Press(kKeyPeriod);
    Press(kKeyPeriod);
    Press(kKeyComma);
    EXPECT_EQ(session->Index(), held + 1);
    EXPECT_TRUE(session->Paused());
}

// Beat and pattern moves land on the first frame at or after their music
// time, and keep the pause; Home goes back to frame 0.
TEST_F(Preview, BeatAndPatternMovesLandOnExactFrames) {
    Press(kKeyP);
    Press(kKeyRight);
    int64_t beat = session->Index();
    EXPECT_GT(beat, 0);
    EXPECT_LT(beat, 70 * 2);
    Press(kKeyPageDown);
    int64_t pattern = session->Index();
    EXPECT_GT(pattern, beat);
    Press(kKeyPageDown);
    EXPECT_GT(session->Index(), pattern);
    Press(kKeyPageUp);
    EXPECT_EQ(session->Index(), pattern);
    Press(kKeyLeft);
    EXPECT_LT(session->Index(), pattern);
    EXPECT_TRUE(session->Paused());
    // The status line names the order and row of the music.
    session->SeekTo(pattern);
    EXPECT_NE(session->StatusText().find(" 01:00 "), std::string::npos) << session->StatusText();
    Press(kKeyHome);
    EXPECT_EQ(session->Index(), 0);
    EXPECT_EQ(FrameAtOrAfter(1.0), 70);
    EXPECT_EQ(FrameAtOrAfter(1.001), 71);
}

// A loop plays its stretch again and again; a third L clears it.
TEST_F(Preview, TheLoopRepeatsItsStretch) {
    for (int i = 0; i < 5; i++) Step();
    // A key is taken before the pass's frame: the mark is the frame on screen.
    int64_t start = session->Index();
    Press(kKeyL);
    for (int i = 0; i < 10; i++) Step();
    int64_t end = session->Index();
    Press(kKeyL);
    ASSERT_GT(end, start);
    int64_t lowest = end, highest = 0;
    for (int i = 0; i < 40; i++) {
        Step();
        lowest = std::min(lowest, session->Index());
        highest = std::max(highest, session->Index());
    }
    EXPECT_EQ(lowest, start);
    EXPECT_EQ(highest, end);
    Press(kKeyL);
    for (int i = 0; i < 40; i++) Step();
    EXPECT_GT(session->Index(), end);
}

// At the end of the show the preview stops, paused, on its last frame.
TEST_F(Preview, TheEndStopsPausedOnTheLastFrame) {
    session->SeekTo(5000);
    EXPECT_EQ(session->Index(), 2101);
    EXPECT_TRUE(session->Paused());
}

// A reload or a seek starts the real show afresh, the effects' shared state
// included (the ripple clock of the crystal, the 3D renderer's queue): every
// frame it replays to is the frame that the first, fresh run showed there.
TEST(PreviewOfTheShow, ReplaysShowTheFramesOfTheFirstRun) {
    Clock::UseVirtual();
    DisplayOptions options;
    options.headless = true;
    ShowStartup startup("", {LUMORA_SOURCE_DIR "/data", LUMORA_BINARY_DIR "/data-gen"}, true, options,
                        CreateHeadlessDisplay());
    std::unique_ptr<Sound> sound(CreateNullSound());
    PreviewSession session(sound.get(), nullptr);
    ASSERT_TRUE(session.Start());
    auto frame = [] {
        const uint32_t* pixels = gDisplay.LockFrameBuffer();
        int32_t rowLength = gDisplay.FrameBufferRowLength();
        std::vector<uint32_t> copy;
        for (int32_t y = 0; y < kScreenHeight; y++)
            copy.insert(copy.end(), pixels + y * rowLength, pixels + y * rowLength + kScreenWidth);
        gDisplay.UnlockFrameBuffer();
        return copy;
    };
    // The logo at the start; 50 s in, where effects go on from state an
    // earlier instance left; the rippling crystal; the finale's crystal,
    // rippling and bursting at once.
    const int64_t indices[] = {0, 3500, 4414, 9000};
    std::vector<std::vector<uint32_t>> firstRun;
    for (int64_t index : indices) {
        session.SeekTo(index);
        firstRun.push_back(frame());
    }
    ASSERT_TRUE(session.Reload()) << session.Fault();
    EXPECT_EQ(session.Index(), 9000);
    EXPECT_TRUE(frame() == firstRun.back()) << "reload at 9000";
    for (size_t i = 0; i < firstRun.size(); i++) {
        session.SeekTo(indices[i] == 0 ? 1 : 0);  // back to a fresh start, then forward
        session.SeekTo(indices[i]);
        EXPECT_TRUE(frame() == firstRun[i]) << "seek to " << indices[i];
    }
}

// The status and fault lines wrap to the picture's width, after a space or
// a comma, and cut a word that is wider than a line.
TEST(PreviewLines, SplitToWidthBreaksAfterSpacesAndCommas) {
    auto sixEach = [](const std::string& s) { return (int32_t)s.size() * 6; };
    struct Case {
        std::string text;
        int32_t width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", 100, {}},
        {"abc def", 100, {"abc def"}},
        {"2:58.07 f12465 paused ScreenClearer,WhiteBlend,Schriften", 180,
         {"2:58.07 f12465 paused", "ScreenClearer,WhiteBlend,", "Schriften"}},
        {"abcdefghij", 24, {"abcd", "efgh", "ij"}},
        {"ab", 3, {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitToWidth(c.text, c.width, sixEach), c.lines) << c.text;
}
