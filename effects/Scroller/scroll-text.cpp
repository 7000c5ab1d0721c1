/*
 * Loads the font once, then builds the scroll one column per NextColumn call: bitIndex runs
 * through a blank column and eight glyph columns per character, and each column is written to both
 * copies of its text row before writeColumn moves on.
 */
#include "effects/Scroller/scroll-text.h"

#include <cstring>

#include "Base/System/File.h"
#include "Base/System/utils.h"

ScrollText::ScrollText(int32_t columnCount, const char* text)
    : text(text), cursor(text), columnCount(columnCount) {
    int32_t size = 0;
    unsigned char* buffer = ReadWholeFile("future88.img", &size);
    UnpackScrollFont(buffer, size, font);  // reads at most the font's own bytes
    MEM_FREE(buffer);

    ring = static_cast<uint32_t*>(MEM_ALLOC((int64_t)columnCount * 16 * 4));
    memset(ring, 0, (size_t)columnCount * 16 * 4);
}

ScrollText::~ScrollText() {
    MEM_FREE(ring);
}

uint32_t* ScrollText::NextColumn() {
    bitIndex++;
    // A new character makes this call's column the blank one (bitIndex -1); the cursor returns to
    // the text's start on reaching its NUL.
    if (bitIndex == 8) {
        unsigned char ch = (unsigned char)*cursor;
        if (ch) cursor++;  // an empty text stays on its NUL
        if (!*cursor) cursor = text;
        int32_t offset = ScrollGlyphOffset(ch);
        glyph = offset < 0 ? nullptr : font + offset;
        bitIndex = -1;
    }

    uint32_t* cell = ring + writeColumn;
    for (int32_t k = 0; k < 8; k++) {
        uint32_t value = 0;
        if (bitIndex >= 0 && glyph) {
            // Bit 7 - bitIndex, so bitIndex 0 reads the glyph byte's leftmost pixel.
            uint32_t bit = (glyph[kScrollFontRowBytes * k] >> (7 - bitIndex)) & 1;
            value = bit ? kScrollLit : 0;
        }
        cell[2 * k * columnCount] = value;
        cell[(2 * k + 1) * columnCount] = value;
    }

    writeColumn++;
    if (writeColumn == columnCount) writeColumn = 0;
    // After the step writeColumn is the oldest column, so columnCount cells from it end at the one
    // just written.
    return ring + writeColumn;
}
