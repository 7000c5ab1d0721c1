#include "effects/Scroller/scroll-text.h"

#include <cstring>

#include "Base/System/File.h"
#include "Base/System/utils.h"

ScrollText::ScrollText(int32_t columnCount, const char* text)
    : text(text), cursor(text), columnCount(columnCount) {
    unsigned char* buffer = static_cast<unsigned char*>(MEM_ALLOC(kScrollFontFileSize));
    File file;
    file.Open("future88.img");
    int32_t size = file.Size();
    if (size > kScrollFontFileSize) size = kScrollFontFileSize;
    if (size > 0) file.Read(buffer, 1, size);
    else size = 0;
    file.Close();
    UnpackScrollFont(buffer, size, font);
    MEM_FREE(buffer);

    ring = static_cast<uint32_t*>(MEM_ALLOC((int64_t)columnCount * 16 * 4));
    memset(ring, 0, (size_t)columnCount * 16 * 4);
}

ScrollText::~ScrollText() {
    MEM_FREE(ring);
}

uint32_t* ScrollText::NextColumn() {
    bitIndex++;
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
            uint32_t bit = (glyph[kScrollFontRowBytes * k] >> (7 - bitIndex)) & 1;
            value = bit ? kScrollLit : 0;
        }
        cell[2 * k * columnCount] = value;
        cell[(2 * k + 1) * columnCount] = value;
    }

    writeColumn++;
    if (writeColumn == columnCount) writeColumn = 0;
    return ring + writeColumn;
}
