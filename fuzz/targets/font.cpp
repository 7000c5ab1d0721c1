// The ".dat" bitmap font: its glyphs, then text widths, drawing at the edges
// of the screen and glyph sprites.
#include <vector>

#include "Base/System/Sprite.h"
#include "Base/System/effect.h"
#include "Base/System/font.h"
#include "fuzz/fuzz-target.h"

FUZZ_TARGET(font) {
    BitmapFont font(data, (int32_t)size, "fuzz.dat", 1.0f, 0.75f, 0.5f);
    // Room for the leading tab, one character for each code from kFirstCode to kLastCode, and the
    // closing zero.
    char text[BitmapFont::kGlyphCount + 2];
    int32_t length = 0;
    text[length++] = '\t';
    for (int32_t code = BitmapFont::kFirstCode; code <= BitmapFont::kLastCode; code++) text[length++] = (char)code;
    text[length] = 0;
    // Every code is measured in one text, so this is the largest sum of advances the input font
    // can produce.
    if (font.TextWidth(text) < 0) __builtin_trap();  // advances never overflow

    std::vector<uint32_t> screen((size_t)kScreenWidth * kScreenHeight);
    // A corner, the last pixel, and points past the left and top edges, so the drawing is clipped
    // at each side.
    const int32_t places[][2] = {{0, 0}, {kScreenWidth - 1, kScreenHeight - 1}, {-5, 10}, {100, -3}, {300, 230}};
    for (const auto& place : places)
        font.DrawText(screen.data(), place[0], place[1], text, kScreenWidth);
    for (int32_t code = BitmapFont::kFirstCode; code <= BitmapFont::kLastCode; code++) {
        Sprite sprite;
        sprite.BuildFromGlyph(font, code);
        // First two rows above the top, then flush with the right edge and four rows from the
        // bottom, so a taller glyph is cut off at both ends.
        sprite.Draw(0, -2, screen.data(), kScreenWidth);
        sprite.Draw(kScreenWidth - sprite.SpriteWidth(), kScreenHeight - 4, screen.data(), kScreenWidth);
    }
}
