// A small valid ".dat" font for the targets whose effect also loads a font, so
// that the input under test is the only file at fault: every code a solid
// 2 x 3 glyph.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> FixtureFont() {
    std::vector<uint8_t> bytes;
    auto word = [&](int32_t v) {
        for (int k = 0; k < 4; k++) bytes.push_back((uint8_t)(v >> (8 * k)));
    };
    for (int code = 21; code <= 127; code++) {
        word(2);
        word(3);
        word(0);
        bytes.insert(bytes.end(), 6, 0);
    }
    return bytes;
}
