// "PlasmaExploder": the counterpart of PlasmaBlender. It draws the logo
// "intro\velmorlow.tga" whole over the picture beneath it and takes it apart:
// each logo pixel over a frame-buffer pixel whose value is at most a rising
// level (0 to 255) leaves the logo for good and flies off as a particle,
// thrown up and falling back under gravity.
#pragma once

#include <cstdint>

#include "Base/System/ResourceLoader/tgaloader.h"
#include "Base/System/effect.h"
#include "Base/System/random.h"
#include "effects/common/particle-pool.h"

class PlasmaExploder : public Effect {
public:
    PlasmaExploder(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~PlasmaExploder() override;
    PlasmaExploder(const PlasmaExploder&) = delete;
    PlasmaExploder& operator=(const PlasmaExploder&) = delete;

    // At level 0 nothing at all (nothing drawn, nothing moves). Otherwise the
    // break-up, the remaining logo, then the particles (moved once per Draw).
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // The level from the time, with a start time shared by all
    // PlasmaExploders (its own, not PlasmaBlender's) for the whole run.
    void Advance(double time) override;
    // "LogoposX", "LogoposY": the logo's top-left pixel (integers);
    // "MulFactor": level units per second (decimal, 10 at first: 255 after
    // 25.5 s). Missing names keep their values.
    void SetParameters(const char* text) override;
    // The logo's place is live: a sync track may move it every frame.
    void SetLive(int32_t index, LiveValue value) override { (index == 0 ? logoX : logoY) = value.integer; }
    static constexpr const char* kParameterNames[] = {"LogoposX", "LogoposY", "MulFactor"};
    static constexpr LiveParameter kLive[] = {{"LogoposX", LiveKind::Integer, -320, 320, "pixels"},
                                              {"LogoposY", LiveKind::Integer, -240, 240, "pixels"}};
    // Draw takes the logo apart where the frame beneath it is dark enough: it
    // reads back the frame, so a frame of the --start run-up in which it runs
    // is painted in full.
    static constexpr EffectFacts kFacts{
        .name = "PlasmaExploder", .layerType = 2, .parameterNames = kParameterNames, .readsFrame = true, .live = kLive};
    // Puts the state shared by every instance back to its start (see
    // effects/run-state.h).
    static void ResetRunState();

    static constexpr int32_t kPoolSize = 10000;  // the last slot is never used
    static constexpr int32_t kLife = 100;        // frames a particle lives

    using Particle = ::Particle;  // colour: the logo pixel it came from

    // For tests.
    int32_t CurrentLevel() const { return level; }
    const Particle& Slot(int32_t k) const { return pool[k]; }
    const uint32_t* LogoCopy() const { return logoCopy; }

private:
    void BreakUp(const uint32_t* pixels, int32_t rowLength);
    void DrawLogo(uint32_t* pixels, int32_t rowLength) const;
    void MoveParticles(uint32_t* pixels, int32_t rowLength);

    int32_t logoId;  // resource id; the picture is shared
    TgaImageRecord* logo;
    uint32_t* logoCopy;  // width x height, owned; pixels that have left are 0
    int64_t logoLeft = 0;   // logo pixels still in logoCopy
    int32_t slotsUsed = 0;  // slots from here on have never held a particle
    int32_t level = 0;   // 0 .. 255
    int32_t logoX = 0;
    int32_t logoY = 0;
    float factor = 10.0f;
    ParticlePool pool{kPoolSize};
    RandomState random{0};  // the effect's own generator, seed 0
};
