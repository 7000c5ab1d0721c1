// "Keftales": at the left edge, a column of six 40 x 26 tiles with a ring
// pattern (colours from the squared distance to the tile's centre, growing
// denser every frame) scrolls down in an endless loop over a thin white line at
// column 30, until the space key is pressed or the script sets "Flag" to 0.
// Then the loop is let go: the tiles run out at the bottom and the line is
// taken away from the top down.
//
// The loop's state (flag, line and tile positions) is shared by every
// instance for the whole run, so a second instance goes on where the first
// left off.
#pragma once

#include <cstdint>

#include "Base/System/effect.h"
#include "effects/common/space-key.h"

class Keftales : public Effect {
public:
    Keftales(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~Keftales() override;  // the key listener stays registered (see input.h)

    // Writes only frame-buffer columns 10..49, addressing rows 320 pixels
    // apart whatever rowLength says (the frame buffer's rows).
    void Draw(uint32_t* pixels, int32_t rowLength) override;
    // The line and the loop move on as in Draw (the state all instances share,
    // stepped once per instance in layer order), unpainted.
    void DrawUnseen(uint32_t*, int32_t) override { StepFrame(); }
    // The ring pattern's zoom grows by 0.001 per call (per frame); the time
    // is not used.
    void Advance(double time) override;
    // "Flag": 0 lets the loop go; -1 stops the wrapping without taking the
    // line away; any other value keeps the loop running.
    void SetParameters(const char* text) override;
    static constexpr const char* kParameterNames[] = {"Flag"};
    static constexpr EffectFacts kFacts{"Keftales", 2, kParameterNames};

    static constexpr int32_t kTileWidth = 40;
    static constexpr int32_t kTileHeight = 26;
    static constexpr int32_t kTileCount = 6;
    static constexpr int32_t kTileSpacing = 50;  // rows from one tile's top to the next
    static constexpr int32_t kTileColumn = 10;
    static constexpr int32_t kLineColumn = 30;

    // The shared loop state, for tests.
    static int32_t Flag();
    // Puts the shared loop state back to its start (see effects/run-state.h).
    static void ResetRunState();

private:
    void StepFrame();
    void DrawTile();

    SpaceKeyListener listener;  // space going down asks for the release
    float zoom = 0;  // s
    float centreX = 0, centreY = 0;        // x0, y0
    float extentW = 320.0f, extentH = 240.0f;  // W, H
    uint32_t* colours;  // 256 packed colours (memory manager)
    uint32_t* tile;     // kTileWidth * kTileHeight pixels, rows of 40 (memory manager)
};
