// The show script as shipped: well formed for the loader, naming only
// registered effects and declared ids, starting every registered effect, with
// every event on the frame it ran in when the script was written with delays,
// and as long as the music allows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Base/Platform/backends.h"
#include "Base/ShowCheck.h"
#include "Base/System/fx-processor.h"
#include "Base/System/music-clock.h"
#include "Base/System/sound.h"

namespace {

const char kDataDir[] = LUMORA_SOURCE_DIR "/data";
const char kModule[] = LUMORA_BINARY_DIR "/data-gen/intro/velmor.mod";

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The show's module, as a run loads it: the clock its "@ORDER:ROW" events are
// timed by.
MusicClock* ShowMusic() {
    static Sound* sound = nullptr;
    if (!sound) {
        std::string module = ReadWhole(kModule);
        sound = CreateNullSound();
        if (!sound->LoadModule(module.data(), (int32_t)module.size())) return nullptr;
    }
    return sound->Music();
}

void LoadShow(const char* name = "velmor.script") {
    ASSERT_EQ(chdir(kDataDir), 0);
    gFxProcessor.SetMusicClock(ShowMusic());
    gFxProcessor.LoadScript(name);
}

TEST(ShowScript, EveryLineEndsWithCrLf) {
    std::string text = ReadWhole(std::string(kDataDir) + "/velmor.script");
    ASSERT_FALSE(text.empty());
    // The loader drops a last line without a line end and cuts the character
    // before a bare LF.
    EXPECT_EQ(text.back(), '\n');
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
        }
    }
}

TEST(ShowScript, NamesOnlyDeclaredInstancesOfRegisteredEffects) {
    LoadShow();
    std::set<int32_t> ids;
    ASSERT_GT(gFxProcessor.DeclarationCount(), 0);
    for (int32_t i = 0; i < gFxProcessor.DeclarationCount(); i++) {
        EffectDeclaration* declaration = gFxProcessor.DeclarationAt(i);
        EXPECT_NE(gFxProcessor.FindEffect(declaration->name), nullptr) << declaration->name;
        EXPECT_TRUE(ids.insert(declaration->id).second) << "id " << declaration->id << " declared twice";
    }
    ASSERT_GT(gFxProcessor.EventCount(), 0);
    for (int32_t e = 0; e < gFxProcessor.EventCount(); e++) {
        ScriptEvent* event = gFxProcessor.EventAt(e);
        EXPECT_EQ(event->type, EVENTTYPE_TIME) << "event " << e;
        for (ScriptCommand* c = event->commands.First(); c; c = event->commands.Next()) {
            EXPECT_TRUE(c->code == COMMAND_START || c->code == COMMAND_END ||
                        c->code == COMMAND_SETPARAMETERS || c->code == COMMAND_FINISH)
                << c->text;
            if (c->code != COMMAND_FINISH) {
                EXPECT_EQ(ids.count(c->target), 1u) << c->text;
            }
        }
    }
}

// Every effect of the registry is started by some event, and the registry
// holds the show's 23 effects.
TEST(ShowScript, StartsEveryRegisteredEffect) {
    LoadShow();
    std::set<std::string> started;
    for (int32_t e = 0; ScriptEvent* event = gFxProcessor.EventAt(e); e++)
        for (ScriptCommand* c = event->commands.First(); c; c = event->commands.Next())
            if (c->code == COMMAND_START)
                for (int32_t i = 0; EffectDeclaration* d = gFxProcessor.DeclarationAt(i); i++)
                    if (d->id == c->target) {
                        started.insert(d->name);
                        break;
                    }
    // The show's 23 effects, then Fade, which other shows use (sync tracks
    // drive it) and this one does not.
    ASSERT_EQ(gFxProcessor.RegistryCount(), 24);
    for (int32_t i = 0; i < 23; i++)
        EXPECT_EQ(started.count(gFxProcessor.RegistryAt(i)->name), 1u)
            << gFxProcessor.RegistryAt(i)->name << " is never started";
    EXPECT_STREQ(gFxProcessor.RegistryAt(23)->name, "Fade");
}

// The script places its events on the music ("@5:0"); before, it said the
// same with delays from one event's frame to the next, worked out by hand
// (velmor-delays.script beside this test). Untouched (nothing moves the
// script on), both run the same commands in the same frames, so every frame
// of the show is the same.
TEST(ShowScript, RunsEveryEventInTheFrameTheDelaysDid) {
    ASSERT_NE(ShowMusic(), nullptr) << kModule;
    auto events = [](const char* name) {
        LoadShow(name);
        std::vector<std::pair<int64_t, std::string>> events;
        for (const TimelineEntry& entry : ComputeTimeline(gFxProcessor)) {
            std::string commands;
            ScriptEvent* event = gFxProcessor.EventAt(entry.eventIndex);
            for (ScriptCommand* c = event->commands.First(); c; c = event->commands.Next())
                commands += std::string(c->text) + "; ";
            events.emplace_back(entry.frame, commands);
        }
        gFxProcessor.ResetRun();
        return events;
    };
    auto delays = events(LUMORA_SOURCE_DIR "/tests/show/velmor-delays.script");
    auto music = events("velmor.script");
    ASSERT_GT(music.size(), 20u);
    ASSERT_EQ(music.size(), delays.size());
    for (size_t i = 0; i < music.size(); i++) {
        EXPECT_EQ(music[i].first, delays[i].first) << "event " << i << ": " << music[i].second;
        EXPECT_EQ(music[i].second, delays[i].second) << "event " << i;
    }
}

// The show runs at least 150 s, ends by its finish command, and the module
// (which the player accepts) plays at least as long, within 2 s.
TEST(ShowScript, LastsAsLongAsTheMusic) {
    std::string module = ReadWhole(kModule);
    ASSERT_FALSE(module.empty()) << kModule;
    double music = ModuleDurationSeconds(module.data(), (int32_t)module.size());
    EXPECT_NEAR(music, 184.32, 0.01);

    LoadShow();
    int64_t frames = ShowFrameCount(gFxProcessor);
    ASSERT_GT(frames, 0) << "no finish command";
    double show = frames / 70.0;
    EXPECT_GE(show, 150.0);
    EXPECT_LE(show, music);
    EXPECT_GE(show, music - 2.0);
}

}  // namespace
