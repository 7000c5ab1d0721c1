// The scroller font "future88.img": unpacked, then a text of every code
// scrolled through it column by column.
#include <string>

#include "effects/Scroller/scroll-font-format.h"
#include "effects/Scroller/scroll-text.h"
#include "fuzz/fuzz-target.h"

FUZZ_TARGET(future88) {
    WriteFuzzFileNamed("future88.img", data, size);
    InFuzzFolder inFolder;
    static const std::string text = [] {
        std::string all;
        for (int code = 1; code < 256; code++) all += (char)code;
        return all;
    }();
    ScrollText scroll(80, text.c_str());
    uint32_t sum = 0;
    for (size_t column = 0; column < text.size() * 8 + 16; column++) {
        const uint32_t* pixels = scroll.NextColumn();
        for (int32_t row = 0; row < 16; row++) sum += pixels[row];
    }
    (void)sum;
}
