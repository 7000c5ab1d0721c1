// The preview core on the headless display: replays and seeks at exact
// frames, reloads from saved files and in-memory edits, faults that keep the
// last good show playing, the transport keys and the timeline model; and
// the native host over it (one reload per save, the strip kept off the frame).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Base/FrameLoop.h"
#include "Base/OpenShow.h"
#include "Base/Platform/backends.h"
#include "Base/Preview.h"
#include "Base/PreviewCore.h"
#include "Base/System/display-backend.h"
#include "Base/TimelineStrip.h"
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

// The headless display with a pointer: the test clicks on the picture.
class ClickingDisplay : public DisplayBackend {
public:
    bool Open(const char* title, int32_t width, int32_t height, bool windowed, const DisplayOptions& options) override {
        return inner->Open(title, width, height, windowed, options);
    }
    PixelLayout Layout() override { return inner->Layout(); }
    bool Lock(void** pixels, int32_t* pitch) override { return inner->Lock(pixels, pitch); }
    void Unlock() override { inner->Unlock(); }
    void Show() override { inner->Show(); }
    void PumpEvents() override { inner->PumpEvents(); }
    bool IsActive() override { return true; }
    bool IsWindowed() override { return true; }
    KeySource* Keys() override { return inner->Keys(); }
    void Close() override { inner->Close(); }
    bool TakeClick(int32_t* x, int32_t* y) override {
        if (clickX < 0) return false;
        *x = clickX;
        *y = clickY;
        clickX = -1;
        return true;
    }

    std::unique_ptr<DisplayBackend> inner{CreateHeadlessDisplay()};
    int32_t clickX = -1, clickY = -1;
};

// A ScreenClearer show: blue from the start, green from 10 s, red from 20 s;
// it finishes at 30 s (frame 2101 is its last).
std::string Script(const char* firstColour = "255") {
    return std::string("[EFFECTS]\r\n1 ScreenClearer\r\n") + "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n4 1 Color: " +
           firstColour + "\r\n[EVENT]\r\nTIME\r\n10\r\n4 1 Color: 65280\r\n" +
           "[EVENT]\r\nTIME\r\n10\r\n4 1 Color: 16711680\r\n[EVENT]\r\nTIME\r\n10\r\n99\r\n";
}

uint32_t Pixel() {
    uint32_t colour = gDisplay.LockFrameBuffer()[0] & 0xFFFFFF;
    gDisplay.UnlockFrameBuffer();
    return colour;
}

std::vector<uint32_t> Frame() {
    const uint32_t* pixels = gDisplay.LockFrameBuffer();
    int32_t rowLength = gDisplay.FrameBufferRowLength();
    std::vector<uint32_t> copy;
    for (int32_t y = 0; y < kScreenHeight; y++)
        copy.insert(copy.end(), pixels + y * rowLength, pixels + y * rowLength + kScreenWidth);
    gDisplay.UnlockFrameBuffer();
    return copy;
}

// The show's data in a folder of its own: the music and the script.
class PreviewFolder : public testing::Test {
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
        display = new ClickingDisplay();
        show = std::make_unique<OpenShow>("", std::vector<std::string>{folder.string()}, true, options, display,
                                          CreateNullSound());
    }
    void TearDown() override {
        show.reset();
        fs::remove_all(folder);
    }

    // An editor's save: a new file renamed over the old one.
    void Save(const std::string& script, const char* name = "velmor.script") {
        std::ofstream(folder / (std::string(name) + ".new"), std::ios::binary) << script;
        fs::rename(folder / (std::string(name) + ".new"), folder / name);
    }

    fs::path folder;
    ClickingDisplay* display = nullptr;  // the display's
    std::unique_ptr<OpenShow> show;
};

class Core : public PreviewFolder {
protected:
    void SetUp() override {
        PreviewFolder::SetUp();
        core = std::make_unique<PreviewCore>(show->GetSound(), nullptr, nullptr, ReadMusicMarks);
        ShowFault error;
        ASSERT_TRUE(core->Start(0, &error)) << error.Text();
    }
    void TearDown() override {
        core.reset();
        PreviewFolder::TearDown();
    }
    // Lets the wall clock run until frames new frames were drawn, or the
    // show stands paused.
    void Play(int32_t frames) {
        for (int32_t drawn = 0, i = 0; drawn < frames && i < 3 * frames + 10; i++) {
            if (core->Tick(now += kFrameSeconds)) drawn++;
            else if (core->Paused()) break;
        }
    }

    std::unique_ptr<PreviewCore> core;
    double now = 0;
};

}  // namespace

// The frame on screen stays the frame on screen: after an edit, saved or in
// memory, the same index shows what the edited show draws there.
TEST_F(Core, ReloadsShowTheEditedShowAtTheSameFrame) {
    core->SetPaused(true);
    core->SeekTo(1000);
    EXPECT_EQ(core->Frame(), 1000);
    EXPECT_EQ(Pixel(), 0x00FF00u);
    Save(Script().replace(Script().find("65280"), 5, "16776960"));  // green becomes yellow
    EXPECT_TRUE(core->Reload()) << core->Fault();
    EXPECT_EQ(core->Frame(), 1000);
    EXPECT_EQ(Pixel(), 0xFFFF00u);

    // An edit in memory stands before the file; without it the file is back.
    core->SetFile("velmor.script", Script().replace(Script().find("65280"), 5, "65535"));
    EXPECT_TRUE(core->Reload()) << core->Fault();
    EXPECT_EQ(Pixel(), 0x00FFFFu);
    core->RemoveFile("velmor.script");
    EXPECT_TRUE(core->Reload()) << core->Fault();
    EXPECT_EQ(Pixel(), 0xFFFF00u);
    EXPECT_EQ(core->Frame(), 1000);
    EXPECT_TRUE(core->Paused());
    EXPECT_EQ(core->Reloads(), 3);
}

// Every kind of fault a reload can meet keeps the last good show on its
// frame, playing on and seekable (a backward seek replays it, though the
// files on disk are broken), names what is wrong, and the next good save
// clears it. The edit goes in through the disk or through memory.
TEST_F(Core, AFaultKeepsTheLastGoodShowPlaying) {
    const std::string sprites = "[EFFECTS]\r\n1 ScreenClearer\r\n2 Sprites\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n1 2\r\n";
    struct Case {
        const char* what;
        std::string file, bytes;  // the file broken, and how
        bool inMemory;
        std::string expected;     // in the fault
        int32_t line;             // the line the fault names
    };
    const Case cases[] = {
        {"script fault", "velmor.script", "[EFFECTS]\r\n1 ScreenClearer\r\n[EVENT]\r\nSOON\r\n", false,
         "velmor.script, line 4: ", 4},
        {"script fault in memory", "velmor.script", "[EFFECTS]\r\n1 NoSuchEffect\r\n", true,
         "velmor.script, line 2: effect \"NoSuchEffect\" is not registered", 2},
        {"a missing file in an effect's constructor", "velmor.script", sprites, false,
         "Sprites (id 2) could not be created: File not found or could not be opened: gogofont10.dat", 3},
        {"the music refused", "intro\\velmor.mod", "not a module", true, "the music player refuses the module", 0},
    };
    core->SeekTo(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core->SetPaused(true);
        if (c.inMemory) core->SetFile(c.file, c.bytes);
        else Save(c.bytes, c.file.c_str());
        EXPECT_FALSE(core->Reload());
        EXPECT_NE(core->Fault().find(c.expected), std::string::npos) << core->Fault();
        EXPECT_EQ(core->Status().fault.line, c.line);
        EXPECT_EQ(core->Frame(), 300);
        EXPECT_EQ(Pixel(), 0x0000FFu);
        core->SetPaused(false);  // the last good show plays on
        Play(3);
        EXPECT_EQ(core->Frame(), 303);
        core->SeekTo(1000);
        EXPECT_EQ(Pixel(), 0x00FF00u);
        core->SeekTo(300);
        EXPECT_EQ(Pixel(), 0x0000FFu);
        core->RemoveFile(c.file);
        Save(Script("128"));
        EXPECT_TRUE(core->Reload()) << core->Fault();
        EXPECT_TRUE(core->Fault().empty());
        EXPECT_EQ(Pixel(), 0x000080u);
        Save(Script());
        ASSERT_TRUE(core->Reload());
    }
}

// A damaged data file is reported by the loader that reads it, with the
// check's words.
TEST_F(Core, ADamagedFileIsReportedWithTheEffectThatReadsIt) {
    std::ofstream(folder / "gogofont10.dat", std::ios::binary) << "\x05\x05\x05";
    Save("[EFFECTS]\r\n1 ScreenClearer\r\n2 Sprites\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n1 2\r\n");
    EXPECT_FALSE(core->Reload());
    EXPECT_NE(core->Fault().find("velmor.script, line 3: Sprites (id 2) could not be created: "), std::string::npos)
        << core->Fault();
    EXPECT_EQ(Pixel(), 0x0000FFu);
}

// When the last good show cannot come back after a faulty save (a file it
// reads went away meanwhile), that is reported too, and the preview pauses.
TEST_F(Core, ALastGoodShowThatCannotReplayIsReported) {
    for (const char* file : {"credits1.swf", "debugfont.dat"})
        fs::copy_file(fs::path(LUMORA_SOURCE_DIR) / file, folder / file);
    Save("[EFFECTS]\r\n1 ScreenClearer\r\n2 ScreenWriter\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n1 2\r\n");
    ASSERT_TRUE(core->Reload()) << core->Fault();
    core->SeekTo(100);
    fs::remove(folder / "credits1.swf");
    Save("[EFFECTS]\r\n1 ScreenClearer\r\n[EVENT]\r\nSOON\r\n");
    EXPECT_FALSE(core->Reload());
    EXPECT_EQ(core->Fault(), "File not found or could not be opened: credits1.swf");
    EXPECT_TRUE(core->Paused());
}

// Start opens at a frame, paused when the show has ended by then; the end
// of the show stops the preview paused on its last frame.
TEST_F(Core, StartAndTheEndLandOnExactFrames) {
    ShowFault error;
    ASSERT_TRUE(core->Start(FrameAtOrAfter(15), &error)) << error.Text();
    EXPECT_EQ(core->Frame(), 1050);
    EXPECT_FALSE(core->Paused());
    EXPECT_EQ(Pixel(), 0x00FF00u);
    ASSERT_TRUE(core->Start(FrameAtOrAfter(100), &error)) << error.Text();
    EXPECT_EQ(core->Frame(), 2101);
    EXPECT_TRUE(core->Paused());
    core->SetPaused(false);
    EXPECT_TRUE(core->Paused()) << "nothing after the last frame";
    core->SeekTo(2095);
    core->SetPaused(false);
    Play(20);
    EXPECT_EQ(core->Frame(), 2101);
    EXPECT_TRUE(core->Paused());
    EXPECT_EQ(core->Status().lastFrame, 2101);
}

// Paused, the frame holds; the frame steps move it by one; beat and pattern
// moves land on the first frame at or after their music time and keep the
// pause; the start is frame 0.
TEST_F(Core, TheTransportVerbsStepAndSeek) {
    Play(10);
    core->Pause();
    int64_t held = core->Frame();
    Play(20);
    EXPECT_EQ(core->Frame(), held);
    core->StepFrames(1);
    core->StepFrames(1);
    core->StepFrames(-1);
    EXPECT_EQ(core->Frame(), held + 1);

    core->GoToStart();
    core->SeekBeat(1);
    int64_t beat = core->Frame();
    EXPECT_GT(beat, 0);
    EXPECT_LT(beat, 70 * 2);
    core->SeekPattern(1);
    int64_t pattern = core->Frame();
    EXPECT_GT(pattern, beat);
    core->SeekPattern(1);
    EXPECT_GT(core->Frame(), pattern);
    core->SeekPattern(-1);
    EXPECT_EQ(core->Frame(), pattern);
    // The status names the order and row of the music.
    EXPECT_EQ(core->Status().order, 1);
    EXPECT_EQ(core->Status().row, 0);
    EXPECT_NE(core->StatusText().find(" 01:00 "), std::string::npos) << core->StatusText();
    core->SeekBeat(-1);
    EXPECT_LT(core->Frame(), pattern);
    EXPECT_TRUE(core->Paused());
    core->GoToStart();
    EXPECT_EQ(core->Frame(), 0);
    EXPECT_EQ(FrameAtOrAfter(1.0), 70);
    EXPECT_EQ(FrameAtOrAfter(1.001), 71);
}

// A loop plays its stretch again and again, set by the loop mark or by
// SetLoop; a third mark clears it.
TEST_F(Core, TheLoopRepeatsItsStretch) {
    Play(5);
    int64_t start = core->Frame();
    core->MarkLoop();
    Play(10);
    int64_t end = core->Frame();
    core->MarkLoop();
    ASSERT_GT(end, start);
    EXPECT_EQ(core->Status().loopStart, start);
    EXPECT_EQ(core->Status().loopEnd, end);
    int64_t lowest = end, highest = 0;
    for (int i = 0; i < 40; i++) {
        Play(1);
        lowest = std::min(lowest, core->Frame());
        highest = std::max(highest, core->Frame());
    }
    EXPECT_EQ(lowest, start);
    EXPECT_EQ(highest, end);
    core->MarkLoop();
    Play(40);
    EXPECT_GT(core->Frame(), end);
    core->SeekTo(700);
    core->SetLoop(700, 705);
    Play(40);
    EXPECT_GE(core->Frame(), 700);
    EXPECT_LE(core->Frame(), 705);
}

// The timeline model comes from the loaded show: a bar per started
// instance (ended or running to the end), a row per layer priority, a mark
// per event with its lines; it follows a good reload and stays through a
// faulty one.
TEST_F(Core, TheTimelineModelFollowsTheLoadedShow) {
    // Line 1 [EFFECTS] ... each event's lines are counted from here.
    std::string script = std::string("[EFFECTS]\r\n1 ScreenClearer\r\n2 WhiteBlend\r\n3 ScreenClearer\r\n\r\n") +
                         "[EVENT]\r\nTIME\r\n0\r\n1 1\r\n1 2\r\n" +        // lines 6-10
                         "[EVENT]\r\n\r\nTIME\r\n1\r\n2 2\r\n1 3\r\n" +   // lines 11-16
                         "[EVENT]\r\nTIME\r\n2\r\n" +                      // lines 17-19
                         "[EVENT]\r\nTIME\r\n1\r\n99\r\n";                 // lines 20-23
    Save(script);
    int32_t version = core->TimelineVersion();
    ASSERT_TRUE(core->Reload()) << core->Fault();
    EXPECT_NE(core->TimelineVersion(), version);
    const TimelineModel& model = core->Timeline();
    EXPECT_EQ(model.frames, 4 * 70 + 2);
    ASSERT_EQ(model.events.size(), 4u);
    const int64_t frames[] = {0, 70, 210, 280};
    const int32_t lines[][3] = {{6, 10, 7}, {11, 16, 13}, {17, 19, 18}, {20, 23, 21}};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(model.events[i].frame, frames[i]) << i;
        EXPECT_EQ(model.events[i].firstLine, lines[i][0]) << i;
        EXPECT_EQ(model.events[i].lastLine, lines[i][1]) << i;
        EXPECT_EQ(model.events[i].timeLine, lines[i][2]) << i;
    }
    ASSERT_EQ(model.bars.size(), 3u);
    struct Expected {
        int32_t id;
        const char* name;
        int64_t start, end;
        int32_t startLine, endLine;
    };
    const Expected bars[] = {{1, "ScreenClearer", 0, 282, 9, 0}, {2, "WhiteBlend", 0, 70, 10, 15},
                             {3, "ScreenClearer", 70, 282, 16, 0}};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(model.bars[i].id, bars[i].id);
        EXPECT_EQ(model.bars[i].name, bars[i].name);
        EXPECT_EQ(model.bars[i].startFrame, bars[i].start);
        EXPECT_EQ(model.bars[i].endFrame, bars[i].end);
        EXPECT_EQ(model.bars[i].startLine, bars[i].startLine);
        EXPECT_EQ(model.bars[i].endLine, bars[i].endLine);
    }
    // The two clearers share a layer and run at once: a row each, and
    // WhiteBlend's row above theirs.
    EXPECT_EQ(model.bars[0].priority, model.bars[2].priority);
    ASSERT_EQ(model.rows.size(), 3u);
    EXPECT_EQ(model.rows[0], model.bars[0].priority);
    EXPECT_EQ(model.rows[1], model.bars[0].priority);
    EXPECT_EQ(model.rows[2], model.bars[1].priority);
    EXPECT_LT(model.rows[1], model.rows[2]);
    EXPECT_EQ(model.bars[0].row, 0);
    EXPECT_EQ(model.bars[1].row, 2);
    EXPECT_EQ(model.bars[2].row, 1);
    EXPECT_GT(model.patternFrames.size(), 2u);
    EXPECT_EQ(model.patternFrames[0], 0);

    Save("[EFFECTS]\r\n1 Nothing\r\n");
    version = core->TimelineVersion();
    EXPECT_FALSE(core->Reload());
    EXPECT_EQ(core->TimelineVersion(), version);
    EXPECT_EQ(core->Timeline().bars.size(), 3u);
}

// The note lanes wait for a host that shows them (the walk of the song takes
// a while), then come with every reload that keeps the module, as the same
// list; the tracks come with each key's row.
TEST_F(Core, TheNotesComeOnceWantedAndStayWithTheModule) {
    EXPECT_EQ(core->Timeline().music, nullptr);
    int32_t version = core->TimelineVersion();
    core->WantNotes();
    EXPECT_NE(core->TimelineVersion(), version);
    std::shared_ptr<const MusicNotes> notes = core->Timeline().music;
    ASSERT_NE(notes, nullptr);
    EXPECT_GT(notes->channels, 0);
    EXPECT_FALSE(notes->notes.empty());
    EXPECT_FALSE(notes->rows.empty());

    Save("[EFFECTS]\r\n1 ScreenClearer\r\n2 Fade\r\n\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n\r\n[TRACKS]\r\n"
         "glow @1:0 1\r\nglow @1:0+0.05 2\r\nglow @1:4 3\r\nFOLLOW 1 Color glow\r\nFOLLOW 2 Amount glow\r\n"
         "free @0:0 5\r\n");
    ASSERT_TRUE(core->Reload()) << core->Fault();
    EXPECT_EQ(core->Timeline().music, notes);
    ASSERT_EQ(core->Timeline().tracks.size(), 2u);
    const TimelineTrack& glow = core->Timeline().tracks[0];
    EXPECT_EQ(glow.keyOrders, (std::vector<int32_t>{1, -1, 1}));
    EXPECT_EQ(glow.keyRows, (std::vector<int32_t>{0, -1, 4}));
    // A track's values are bounded where both parameters it drives take
    // them (a colour's 0..0xFFFFFF and an amount's 0..255); one that drives
    // none is unbounded.
    EXPECT_EQ(glow.low, 0);
    EXPECT_EQ(glow.high, 255);
    const TimelineTrack& free = core->Timeline().tracks[1];
    EXPECT_TRUE(std::isinf(free.low) && free.low < 0);
    EXPECT_TRUE(std::isinf(free.high) && free.high > 0);
}

// Rows: a bar takes the first row of its layer that is free by its start
// frame, so no two bars of a row overlap; one starting in the frame another
// ends in follows it; rows go by priority, a layer's rows together.
TEST(TimelineRows, OverlappingInstancesOfALayerGetRowsOfTheirOwn) {
    struct Bar {
        int32_t priority;
        int64_t start, end;
        int32_t row;  // expected
    };
    // Rows: 0 for layer 20, 1 and 2 for layer 50, 3 for layer 9000.
    const Bar bars[] = {
        {50, 0, 100, 1},     // layer 50's first row
        {9000, 0, 400, 3},   // the layer above comes after both of layer 50's rows
        {50, 20, 60, 2},     // overlaps the first: a row of its own
        {50, 60, 200, 2},    // starts in the frame the one before it ended in: the same row
        {50, 100, 300, 1},   // layer 50's first row is free again by frame 100
        {20, 10, 30, 0},     // a lower layer comes first, whenever it starts
    };
    TimelineModel model;
    for (const Bar& b : bars) {
        TimelineBar bar;
        bar.priority = b.priority;
        bar.startFrame = b.start;
        bar.endFrame = b.end;
        model.bars.push_back(bar);
    }
    AssignRows(model);
    EXPECT_EQ(model.rows, (std::vector<int32_t>{20, 50, 50, 9000}));
    for (size_t i = 0; i < std::size(bars); i++) EXPECT_EQ(model.bars[i].row, bars[i].row) << "bar " << i;
}

// The host: a burst of saves a little apart is one save, reloaded once the
// files have been quiet for a tenth of a second; the strip (T) and the
// status line (Tab) are drawn for the window only, never into the frame.
TEST_F(PreviewFolder, TheHostReloadsOncePerSaveAndKeepsItsDrawingOffTheFrame) {
    FakeWatcher watcher;
    PreviewSession session(show->GetSound(), &watcher);
    ASSERT_TRUE(session.Start());
    double now = 0;
    auto press = [&](int32_t code) {
        gKeyboard.QueueEvent({code, true});
        gKeyboard.QueueEvent({code, false});
        ASSERT_TRUE(session.Step(now += kFrameSeconds));
    };
    press(kKeyP);
    for (int i = 0; i < 4; i++) {
        watcher.changed = true;
        ASSERT_TRUE(session.Step(now += 0.05));
    }
    EXPECT_EQ(session.Reloads(), 0);
    ASSERT_TRUE(session.Step(now += 0.06));
    EXPECT_EQ(session.Reloads(), 0) << "not quiet for long enough";
    ASSERT_TRUE(session.Step(now += 0.05));
    EXPECT_EQ(session.Reloads(), 1);
    ASSERT_TRUE(session.Step(now += 0.5));
    EXPECT_EQ(session.Reloads(), 1);

    std::vector<uint32_t> before = Frame();
    press(kKeyT);
    press(kKeyTab);
    EXPECT_TRUE(session.StripShown());
    EXPECT_TRUE(Frame() == before);

    // A click on the strip (the picture's last row) seeks to the frame under
    // it; a click above the strip does nothing.
    display->clickX = 160;
    display->clickY = kScreenHeight - 1;
    ASSERT_TRUE(session.Step(now += kFrameSeconds));
    EXPECT_EQ(session.Index(), StripFrameAt(session.Core().Timeline(), kScreenWidth, 160));
    EXPECT_EQ(session.Index(), 1051);  // half of the show's 2102 frames
    EXPECT_TRUE(session.Paused());
    display->clickX = 160;
    display->clickY = 10;
    ASSERT_TRUE(session.Step(now += kFrameSeconds));
    EXPECT_EQ(session.Index(), 1051);
    press(kKeyT);
    EXPECT_FALSE(session.StripShown());
    display->clickX = 10;
    display->clickY = kScreenHeight - 1;
    ASSERT_TRUE(session.Step(now += kFrameSeconds));
    EXPECT_EQ(session.Index(), 1051) << "no strip, no seek";
}

// A reload or a seek starts the real show afresh, the effects' shared state
// included (the ripple clock of the crystal, the 3D renderer's queue): every
// frame it replays to is the frame that the first, fresh run showed there.
TEST(PreviewOfTheShow, ReplaysShowTheFramesOfTheFirstRun) {
    Clock::UseVirtual();
    DisplayOptions options;
    options.headless = true;
    OpenShow show("", {LUMORA_SOURCE_DIR "/data", LUMORA_BINARY_DIR "/data-gen"}, true, options,
                  CreateHeadlessDisplay(), CreateNullSound());
    PreviewCore core(show.GetSound(), nullptr, nullptr, ReadMusicMarks);
    ShowFault error;
    ASSERT_TRUE(core.Start(0, &error)) << error.Text();
    // The logo at the start; 50 s in, where effects go on from state an
    // earlier instance left; the rippling crystal; the finale's crystal,
    // rippling and bursting at once.
    const int64_t indices[] = {0, 3500, 4414, 9000};
    std::vector<std::vector<uint32_t>> firstRun;
    for (int64_t index : indices) {
        core.SeekTo(index);
        firstRun.push_back(Frame());
    }
    ASSERT_TRUE(core.Reload()) << core.Fault();
    EXPECT_EQ(core.Frame(), 9000);
    EXPECT_TRUE(Frame() == firstRun.back()) << "reload at 9000";
    for (size_t i = 0; i < firstRun.size(); i++) {
        core.SeekTo(indices[i] == 0 ? 1 : 0);  // back to a fresh start, then forward
        core.SeekTo(indices[i]);
        EXPECT_TRUE(Frame() == firstRun[i]) << "seek to " << indices[i];
    }
    // The show's own timeline: as long as --check says, every mark on a
    // script line, every bar inside the show.
    const TimelineModel& model = core.Timeline();
    EXPECT_GT(model.frames, 9000);
    for (const TimelineMark& mark : model.events) EXPECT_GT(mark.timeLine, mark.firstLine);
    for (const TimelineBar& bar : model.bars) EXPECT_LE(bar.endFrame, model.frames);
}

// The core runs its frames through the one frame step: the frame a seek
// lands on and the frames played after it are those of a --headless run.
TEST(PreviewOfTheShow, ItsFramesAreTheHeadlessRunsFrames) {
    constexpr int64_t kFrom = 3500;  // 50 s in
    RunClock clock(ClockSource::Frames);
    DisplayOptions options;
    options.headless = true;
    OpenShow show("", {LUMORA_SOURCE_DIR "/data", LUMORA_BINARY_DIR "/data-gen"}, true, options,
                  CreateHeadlessDisplay(), CreateNullSound());
    class Keep : public FrameSink {
    public:
        void TakeFrame(const uint32_t* pixels, int32_t rowLength, int64_t index) override {
            if (index < kFrom) return;
            std::vector<uint32_t>& copy = frames[index];
            for (int32_t y = 0; y < kScreenHeight; y++)
                copy.insert(copy.end(), pixels + y * rowLength, pixels + y * rowLength + kScreenWidth);
        }
        std::map<int64_t, std::vector<uint32_t>> frames;
    };
    Keep headless;
    {
        ASSERT_TRUE(show.LoadMusic());
        LoadShowScript();
        FrameLoopSettings settings;
        settings.clock = &clock;
        settings.frames = kFrom + 6;
        FrameLoop loop(settings);
        loop.AddSink(&headless);
        loop.Run();
    }
    PreviewCore core(show.GetSound(), nullptr, nullptr, ReadMusicMarks);
    ShowFault error;
    ASSERT_TRUE(core.Start(kFrom, &error)) << error.Text();
    EXPECT_TRUE(Frame() == headless.frames[kFrom]) << "seek";
    double now = 0;
    core.Tick(now);  // the pacing starts here
    for (int64_t k = kFrom + 1; k < kFrom + 6; k++) {
        ASSERT_TRUE(core.Tick(now += kFrameSeconds * 1.01));
        ASSERT_EQ(core.Frame(), k);
        EXPECT_TRUE(Frame() == headless.frames[k]) << "played frame " << k;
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
