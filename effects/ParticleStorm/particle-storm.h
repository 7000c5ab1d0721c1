// "ParticleStorm": the lines of "musikerliste.txt", one after another, in the
// font "bankfont14.dat". Each line appears as plain text at a random place;
// 1.3 seconds later it bursts into particles (one per lit pixel of the text)
// while the next line appears elsewhere. The particles drift through a slowly
// stirred random flow field, turn from azure through pale blue to dark teal
// and fade out over 350 frames. No parameters.
//
// The constructor seeds the program's one random generator (SeedRand(42)), so
// the field and, with the same script, every burst and place come out the same
// on every run.
#pragma once

#include <cstdint>

#include "Base/System/effect.h"
#include "effects/common/particle-pool.h"

class BitmapFont;

class ParticleStorm : public Effect {
public:
    static constexpr EffectFacts kFacts{"ParticleStorm", 2, {}};  // reads no parameters
    ParticleStorm(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~ParticleStorm() override;

    // Blends every live particle into the frame, then draws the current line.
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // Draw only paints: an unseen frame has nothing to do.
    void DrawUnseen(uint32_t*, int32_t) override {}
    // time: script seconds. A cycle (burst, new place, next line) runs at the
    // first call and then at the first call more than 1.3 s after the last
    // cycle; every call moves the particles one step, drops those that left
    // the rectangle and stirs the field.
    void Advance(double time) override;

    static constexpr int32_t kParticleCount = 10000;
    static constexpr int32_t kLife = 350;       // frames a particle lives
    static constexpr int32_t kCellSize = 16;    // flow grid cell, pixels
    static constexpr int32_t kFontReadLimit = 100000;  // bytes of the font file read at most
    static constexpr int32_t kSpareTextBytes = 1000;   // zero bytes behind the text
    static constexpr int32_t kLineImageWidth = 320;
    static constexpr int32_t kLineImageSpareRows = 88;

    using Particle = ::Particle;  // life is also the colour table index; colour unused
    struct FlowVector {
        float vx, vy;
    };

    // For tests and diagnostics.
    const Particle* Particles() const { return particles.Data(); }
    int32_t LinesLeft() const { return linesLeft; }
    const char* CurrentLine() const { return cursor; }
    float TextOffsetX() const { return textOffsetX; }
    float TextOffsetY() const { return textOffsetY; }
    const FlowVector* Flow() const { return flow; }
    int32_t FlowCount() const { return flowColumns * flowRows; }

private:
    void RunCycle(double time);
    void Burst();
    void DrawLineImage();
    void MoveParticles();
    void StirField();

    // Cell (cx, cy) is entry cx + flowRows * cy: the row stride is the row
    // count, not the column count (the array is flowColumns * flowRows long).
    FlowVector* flow;
    int32_t flowColumns, flowRows;
    ParticlePool particles{kParticleCount};

    int32_t linesLeft;     // times the cursor may still move on
    char* text;            // two zero bytes, the file, kSpareTextBytes zeros (memory manager)
    char* textEnd;         // the first byte behind the file
    BitmapFont* font;
    char* cursor;          // the current line, zero-terminated, inside text

    bool hasRun = false;   // a cycle has run
    float lastCycleTime = 0;  // script seconds of the last cycle
    float textOffsetX = 0, textOffsetY = 0;  // the current line's top-left corner

    // The current line drawn for sampling: kLineImageWidth pixels per row,
    // font height + kLineImageSpareRows rows (memory manager). Only the first
    // font-height rows are cleared and sampled.
    uint32_t* lineImage;
    int32_t lineImageRows;
    uint32_t* colours;     // kLife packed colours (memory manager)
};
