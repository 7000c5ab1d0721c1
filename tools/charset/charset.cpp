#include "tools/charset/charset.h"

#include <cstring>
#include <sstream>

namespace {

bool Fail(std::string* error, int line, const std::string& what) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

}  // namespace

bool ParseCharsetArt(const std::string& art, unsigned char font[kScrollFontSize], std::string* error) {
    memset(font, 0, kScrollFontSize);
    bool drawn[kScrollFontLastCode + 1] = {};
    std::istringstream in(art);
    std::string line;
    int number = 0;
    int code = -1;  // the character being drawn, -1 between characters
    int row = 0;
    while (std::getline(in, line)) {
        number++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (code < 0) {
            if (line.empty() || line[0] == ';') continue;
            if (line.size() != 3 || line[0] != '[' || line[2] != ']')
                return Fail(error, number, "expected a character line like [A], found \"" + line + "\"");
            code = (unsigned char)line[1];
            if (code < kScrollFontFirstCode || code > kScrollFontLastCode)
                return Fail(error, number, "code " + std::to_string(code) + " lies outside 32..111");
            if (drawn[code]) return Fail(error, number, std::string("character ") + line + " is drawn twice");
            drawn[code] = true;
            row = 0;
            continue;
        }
        if (line.size() != 8 || line.find_first_not_of("#.") != std::string::npos)
            return Fail(error, number, "a row must be 8 of '#' and '.', found \"" + line + "\"");
        unsigned char bits = 0;
        for (int x = 0; x < 8; x++)
            if (line[x] == '#') bits |= (unsigned char)(0x80 >> x);
        font[ScrollGlyphOffset(code) + kScrollFontRowBytes * row] = bits;
        if (++row == 8) code = -1;
    }
    if (code >= 0) return Fail(error, number, "the last character has only " + std::to_string(row) + " rows");
    return true;
}
