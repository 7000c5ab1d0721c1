// Frames nobody sees (the --start run-up) call DrawUnseen in place of Draw.
// Every effect kind of the catalog is run twice as the sequencer runs it, on
// the show's data: once drawing every frame, once with stretches of unseen
// frames between drawn ones. Each frame drawn in both runs must come out the
// same: an unseen frame leaves the effect's state as a drawn one does. Both
// runs start as a run of the program does (ResetEffectRunState, the random
// sequence seeded alike). The 3D effects draw through a renderer device bound
// to the test's frame, told of unseen frames as the sequencer tells it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Base/System/FlatEngine/flatrenderer.h"
#include "Base/System/bigfile.h"
#include "Base/System/controller.h"
#include "Base/System/fx-processor.h"
#include "Base/System/input.h"
#include "Base/System/random.h"
#include "Base/System/timer.h"
#include "effects/catalog.h"
#include "effects/run-state.h"

namespace {

constexpr int32_t kPixels = kScreenWidth * kScreenHeight;

// What each kind is given to move through its states: parameters at frame
// 30 (and more at frame 31) and a frame count; every run also has space go
// down at frame 60.
struct Scenario {
    const char* parameters;
    int32_t frames;
    const char* more = "";
};

Scenario ScenarioOf(const std::string& name) {
    if (name == "Keftales") return {"4 1 Flag: 0", 400};
    if (name == "Lines") return {"4 1 blend: 1", 250};
    if (name == "Dots2") return {"4 1 blend: 1", 250};
    if (name == "Presents") return {"4 1 Step1: 0.05 Step2: 0.05 time: 0.5", 250};
    if (name == "Sprites") return {"4 1 start: 1", 500};
    if (name == "Gfx1" || name == "Gfx2" || name == "MusikerListLogo") return {"4 1 startfadeout: 1", 250};
    if (name == "Balken1") return {"4 1 X1Start: 0 Y1Start: 0 X2Start: 0 Y2Start: 0 X1End: 20 Y1End: 20 "
                                   "X2End: 120 Y2End: 60", 250};
    if (name == "PlasmaBlender" || name == "PlasmaExploder") return {"4 1 MulFactor: 200", 250};
    if (name == "Schriften") return {"", 1000};  // darkens after 12 s
    if (name == "ParticleStorm") return {"", 400};
    // The finale's crystal: rippling, and bursting in shards added onto the frame.
    if (name == "FlatWorld")
        return {"4 1 ObjectGenerator: 2 Scene: crystal.ffl", 250,
                "4 1 ObjectGenerator: 1 PolyGenerator: 1 Scene: crystal.ffl"};
    return {"", 250};
}

// Frame k of a run; in the mixed run, frames in the first 23 of every 46
// are unseen. Returns the drawn frames (empty where unseen).
std::vector<std::vector<uint32_t>> RunFrames(EffectCreator& creator, const Scenario& scenario, bool mixed,
                                       FlatRenderer& renderer, std::vector<Effect*>* keep) {
    ResetEffectRunState();
    renderer.ResetRun();
    SeedRand(1);
    Clock::UseVirtual();  // ScreenWriter's timer: frame k reads k / 70 s
    Clock::SetVirtualFrames(0);
    Effect* effect = creator.Create();
    keep->push_back(effect);  // its key listener stays registered: deleted after the last Poll
    std::vector<std::vector<uint32_t>> frames;
    std::vector<uint32_t> pixels(kPixels);
    renderer.pixels = pixels.data();
    auto unseen = [mixed](int32_t k) { return mixed && (k / 23) % 2 == 0; };
    for (int32_t k = 0; k < scenario.frames; k++) {
        if (k == 60) gKeyboard.QueueEvent({kKeySpace, true});
        if (k == 61) gKeyboard.QueueEvent({kKeySpace, false});
        gKeyboard.Poll();
        if (k > 0) Clock::AdvanceFrame();
        double time = 1.0 + k / 70.0;
        gAnimationList.Update((float)time);
        if (k == 30 && scenario.parameters[0]) effect->SetParameters(scenario.parameters);
        if (k == 31 && scenario.more[0]) effect->SetParameters(scenario.more);
        effect->Advance(time);
        // A background for the effects that blend into or read what lies beneath.
        for (int32_t i = 0; i < kPixels; i++) pixels[i] = 0x00204060u + (uint32_t)(i % 97) * 0x010203u;
        if (unseen(k)) {
            // Every frame here starts over on the background: an unseen
            // frame's painting is dead, and so is the next one's if unseen.
            renderer.unseenFrame = true;
            renderer.nextFrameDrops = unseen(k + 1);
            effect->DrawUnseen(pixels.data(), kScreenWidth);
            renderer.unseenFrame = renderer.nextFrameDrops = false;
            frames.emplace_back();
        } else {
            effect->Draw(pixels.data(), kScreenWidth);
            frames.push_back(pixels);
        }
    }
    renderer.pixels = nullptr;
    return frames;
}

TEST(UnseenFrames, LeaveEveryEffectAsDrawnFramesDo) {
    Bigfile archive;
    archive.Open(LUMORA_BINARY_DIR "/velmorquenta.bigfile");
    FlatRenderer renderer;  // the display's device from here on
    renderer.Init();
    renderer.rowLength = kScreenWidth;
    renderer.height = kScreenHeight;
    std::vector<Effect*> keep;
    for (int32_t e = 0; RegistryEntry* entry = gFxProcessor.RegistryAt(e); e++) {
        Scenario scenario = ScenarioOf(entry->name);
        std::vector<std::vector<uint32_t>> drawn = RunFrames(*entry->creator, scenario, false, renderer, &keep);
        std::vector<std::vector<uint32_t>> mixed = RunFrames(*entry->creator, scenario, true, renderer, &keep);
        int32_t compared = 0;
        for (int32_t k = 0; k < scenario.frames; k++) {
            if (mixed[k].empty()) continue;
            compared++;
            ASSERT_TRUE(mixed[k] == drawn[k]) << entry->name << ", frame " << k;
        }
        EXPECT_GT(compared, 0) << entry->name;
    }
    for (Effect* effect : keep) delete effect;
}

}  // namespace
