// The scroll-text source of the two scrollers: writes a text, one pixel column
// per call, into a ring of columns in the 8 x 8 scroller font "future88.img".
//
// The ring holds 16 rows of columnCount 32-bit cells (memory manager). Text
// pixel row k (0..7) is stored twice, in ring rows 2k and 2k + 1, so reading a
// text row over the whole ring width from any column needs no wrap test: the
// cells past the end of row 2k are the same columns at the start of row 2k + 1.
// A lit cell holds kScrollLit, a dark one 0.
#pragma once

#include <cstdint>

#include "effects/Scroller/scroll-font-format.h"

constexpr uint32_t kScrollLit = 0xFFFFFFFF;

class ScrollText {
public:
    // Reads at most 2,560 bytes of "future88.img" (a shorter file counts as
    // zero-filled; a missing one is fatal in the file layer), then allocates
    // and clears the ring. text is not copied and must outlive the object.
    ScrollText(int32_t columnCount, const char* text);
    ~ScrollText();
    ScrollText(const ScrollText&) = delete;
    ScrollText& operator=(const ScrollText&) = delete;

    // Writes the next column of the text into the ring and returns the oldest
    // column's cell in ring row 0: text row k at relative column j (0 = oldest,
    // columnCount - 1 = the column just written) is at result[2k * columnCount + j].
    // Each character takes 9 columns: one blank, then its 8 pixel columns from
    // the left. Codes outside 32..111 count as blank. The text repeats without
    // a gap.
    uint32_t* NextColumn();

    int32_t ColumnCount() const { return columnCount; }
    uint32_t* Ring() { return ring; }
    const unsigned char* Font() const { return font; }

private:
    unsigned char font[kScrollFontSize];
    uint32_t* ring;           // columnCount * 16 cells (memory manager)
    int32_t writeColumn = 0;  // the next ring column to be written
    int32_t bitIndex = 7;     // -1: the blank column is due; 0..7: pixel columns
    const unsigned char* glyph = nullptr;  // top glyph row in the font; null: blank
    const char* text;
    const char* cursor;
    int32_t columnCount;
};
