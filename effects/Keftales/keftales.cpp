#include "effects/Keftales/keftales.h"

#include <cmath>

#include "Base/System/memory.h"
#include "Base/System/params.h"
#include "effects/common/storm-colours.h"

namespace {

// The loop's state, shared by every instance for the whole run; these are its
// values at the start of a run (ResetEffectRunState puts them back).
struct KeftalesRunState {
    int32_t flag = 1;          // 0: release asked; -1: released; else: looping
    int32_t lineTop = -20;     // first row of the white line
    int32_t lineBottom = 0;    // one past its last row
    int32_t lineSpeed = 0;     // rows per frame the line's top moves down
    int32_t tileTop = -300;    // screen row of the first tile's top edge
};
KeftalesRunState shared;

constexpr int32_t kRows = kScreenHeight;
constexpr int32_t kRowLength = kScreenWidth;
constexpr uint32_t kWhite = 0xFFFFFFFF;  // all bits, top byte included

}  // namespace

Keftales::Keftales(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : Effect(left, top, right, bottom), listener([] { shared.flag = 0; }) {
    gKeyboard.AddListener(&listener);
    tile = static_cast<uint32_t*>(MEM_ALLOC(kTileWidth * kTileHeight * sizeof(uint32_t)));
    colours = MakeStormColourTable(256);
}

Keftales::~Keftales() {
    MEM_FREE(tile);
    MEM_FREE(colours);
}

int32_t Keftales::Flag() { return shared.flag; }

void Keftales::ResetRunState() { shared = KeftalesRunState{}; }

void Keftales::SetParameters(const char* text) { ReadIntParameter(text, kParameterNames[0], &shared.flag); }

void Keftales::Advance(double) { zoom += 0.001f; }

// The ring pattern: one quadrant computed, mirrored four ways. The colour index
// is the squared distance rounded to an integer, its low 8 bits (rounded in 64
// bits: the value passes 2^31 after about an hour).
void Keftales::DrawTile() {
    const int32_t width = right, height = bottom;  // 40 x 26
    float rowStart = -0.5f * (extentH - centreY) * zoom;
    float rowStep = (extentH - centreY) * 0.03846154f * zoom;
    float columnStart = -0.5f * (extentW - centreX) * zoom;
    float columnStep = (extentW - centreX) * 0.025f * zoom;

    float m = rowStart;
    for (int32_t i = 0; i < height / 2; i++) {
        uint32_t* upper = tile + i * width;
        uint32_t* lower = tile + (height - 1 - i) * width;
        float w = columnStart;
        for (int32_t j = left; j < width / 2; j++) {
            float v = w * w + m * m;
            uint32_t c = colours[llrintf(v) & 255];
            upper[j] = c;
            lower[j] = c;
            upper[width - 1 - j] = c;
            lower[width - 1 - j] = c;
            w += columnStep;
        }
        m += rowStep;
    }
    for (int32_t j = 0; j < width; j++) {
        tile[j] = kWhite;
        tile[(height - 1) * width + j] = kWhite;
    }
}

void Keftales::StepFrame() {
    // The rectangle holds the tile's size from here on.
    left = 0;
    top = 0;
    right = kTileWidth;
    bottom = kTileHeight;

    // The line grows down one row per frame; once released its top follows.
    shared.lineBottom += 1;
    if (shared.lineBottom > kRows) shared.lineBottom = kRows;
    shared.lineTop += shared.lineSpeed;
    if (shared.lineTop > kRows) shared.lineTop = kRows;

    // The loop: the column moves down and jumps back 50 rows at the end of
    // each period, until the release lets it run out.
    shared.tileTop += 1;
    if (shared.flag == 0 && shared.tileTop > 0) {
        shared.flag = -1;
        shared.lineSpeed = 1;
    } else if (shared.tileTop > 0 && shared.flag != -1) {
        shared.tileTop -= kTileSpacing;
    }
}

// The tile is made afresh from the zoom in every frame; the line and the
// tiles are painted where this frame's step put them (the step of the tiles
// touches nothing the line is painted from).
void Keftales::Draw(uint32_t* pixels, int32_t) {
    StepFrame();
    DrawTile();
    // The line's ends in locals: a store to the frame could, as far as the
    // compiler knows, change the shared state.
    const int32_t lineTop = shared.lineTop < 0 ? 0 : shared.lineTop, lineBottom = shared.lineBottom;
    for (int32_t y = lineTop; y < lineBottom; y++) pixels[y * kRowLength + kLineColumn] = kWhite;
    const int32_t tileTop = shared.tileTop;

    // Six opaque copies, cut at the screen's top and bottom.
    for (int32_t n = 0; n < kTileCount; n++) {
        int32_t tileY = tileTop + kTileSpacing * n;
        for (int32_t r = 0; r < kTileHeight; r++) {
            int32_t y = tileY + r;
            if (y < 0 || y >= kRows) continue;
            const uint32_t* source = tile + r * kTileWidth;
            uint32_t* destination = pixels + y * kRowLength + kTileColumn;
            for (int32_t j = 0; j < kTileWidth; j++) destination[j] = source[j];
        }
    }
}
