// "PlasmaBlender": makes the logo "intro\velmorlow.tga" grow out of the
// picture beneath it. The logo is drawn only over frame-buffer pixels whose
// value is at most a level that rises with the script clock from 0 to 255, so
// over a blue-only picture (SinPlasma) it shows first where the blue is
// darkest. Pixels with any red or green are never covered.
#pragma once

#include <cstdint>

#include "Base/System/ResourceLoader/tgaloader.h"
#include "Base/System/effect.h"
#include "effects/common/rising-logo.h"

class PlasmaBlender : public Effect {
public:
    PlasmaBlender(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~PlasmaBlender() override;

    // At level 0 nothing; else every logo pixel that is not 0 replaces the
    // frame-buffer pixel under it if that one, read as unsigned, is at most
    // the level. Clipped to the screen.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // Draw only paints: an unseen frame has nothing to do.
    void DrawUnseen(uint32_t*, int32_t) override {}
    // The level from the time (see RisingLevel; the start time is shared by
    // all PlasmaBlenders for the whole run).
    void Advance(double time) override;
    // "Logoposx", "Logoposy": the logo's top-left pixel on the screen
    // (integers); "MulFactor": level units per second (decimal, 25 at first:
    // 255 after 10.2 s). Missing names keep their values.
    void SetParameters(const char* text) override;
    // The logo's place is live: a sync track may move it every frame.
    void SetLive(int32_t index, LiveValue value) override { (index == 0 ? logoX : logoY) = value.integer; }
    static constexpr const char* kParameterNames[] = {"Logoposx", "Logoposy", "MulFactor"};
    static constexpr LiveParameter kLive[] = {{"Logoposx", LiveKind::Integer, -320, 320, "pixels"},
                                              {"Logoposy", LiveKind::Integer, -240, 240, "pixels"}};
    static constexpr EffectFacts kFacts{
        .name = "PlasmaBlender", .layerType = 2, .parameterNames = kParameterNames, .live = kLive};
    // Puts the state shared by every instance back to its start (see
    // effects/run-state.h).
    static void ResetRunState();

    int32_t CurrentLevel() const { return level; }

private:
    int32_t logoId;          // resource id; the picture is shared, not owned
    TgaImageRecord* logo;
    int32_t level = 0;       // 0 .. 255
    int32_t logoX = 0;
    int32_t logoY = 0;
    float factor = 25.0f;
};
