/*
 * Builds block-letter outlines from a compact text table. FindBlockGlyph folds lower case to
 * upper, finds the letter's entry, and reads its outline string piece by piece: ParsePiece turns
 * each '|'-separated run of "x,y" pairs into points, and a "mirror" piece reflects the piece read
 * just before it across the letter's width. A space yields a glyph with only a width.
 */
#include "tools/scenebuild/block-font.h"

#include <cstdlib>
#include <string_view>

namespace {

// Each letter: its width and its outlines as "x,y x,y ..." with '|' between
// pieces; a piece written "mirror" is the previous piece mirrored about the
// letter's middle (a symmetric letter's right half).
struct GlyphText {
    char letter;
    float width;
    const char* outlines;
};

const GlyphText kGlyphs[] = {
    {'A', 4, "0,0 1,0 1,2 1.75,2 1.75,3 1,3 1,4 1.75,4 1.75,5 0.6,5 0,4.4 | mirror"},
    {'B', 4, "0,0 1,0 1,5 0,5 | 1.5,0 3.4,0 4,0.6 4,2 3.6,2.5 4,3 4,4.4 3.4,5 1.5,5 1.5,4 3,4 3,3 1.5,3 1.5,2 3,2 3,1 1.5,1"},
    {'C', 4, "0.6,0 4,0 4,1 1,1 1,4 4,4 4,5 0.6,5 0,4.4 0,0.6"},
    {'D', 4, "0,0 1,0 1,5 0,5 | 1.5,0 3.4,0 4,0.6 4,4.4 3.4,5 1.5,5 1.5,4 3,4 3,1 1.5,1"},
    {'E', 4, "0.6,0 4,0 4,1 1,1 1,2 3,2 3,3 1,3 1,4 4,4 4,5 0.6,5 0,4.4 0,0.6"},
    {'F', 4, "0,0 1,0 1,2 3,2 3,3 1,3 1,4 4,4 4,5 0.6,5 0,4.4"},
    {'G', 4, "0.6,0 4,0 4,2.5 2.2,2.5 2.2,1.6 3,1.6 3,1 1,1 1,4 4,4 4,5 0.6,5 0,4.4 0,0.6"},
    {'H', 4, "0,0 1,0 1,2 3,2 3,0 4,0 4,5 3,5 3,3 1,3 1,5 0,5"},
    {'I', 1, "0,0 1,0 1,5 0,5"},
    {'J', 4, "0.6,0 3.4,0 4,0.6 4,5 3,5 3,1 1,1 1,2 0,2 0,0.6"},
    {'K', 4, "0,0 1,0 1,5 0,5 | 1.5,2 2.8,0 4,0 2.6,2.5 4,5 2.8,5 1.5,3"},
    {'L', 4, "0.6,0 4,0 4,1 1,1 1,5 0,5 0,0.6"},
    {'M', 5, "0,0 1,0 1,3 2.1,1.6 2.9,1.6 4,3 4,0 5,0 5,5 4,5 2.5,3 1,5 0,5"},
    {'N', 4, "0,0 1,0 1,3 3,0 4,0 4,5 3,5 3,2 1,5 0,5"},
    {'O', 4, "0.6,0 1.75,0 1.75,1 1,1 1,4 1.75,4 1.75,5 0.6,5 0,4.4 0,0.6 | mirror"},
    {'P', 4, "0,0 1,0 1,5 0,5 | 1.5,2 3.4,2 4,2.6 4,4.4 3.4,5 1.5,5 1.5,4 3,4 3,3 1.5,3"},
    {'Q', 4.6f, "0.6,0 1.75,0 1.75,1 1,1 1,4 1.75,4 1.75,5 0.6,5 0,4.4 0,0.6 | "
                "2.25,0 4.6,0 4.6,0.8 4,0.8 4,4.4 3.4,5 2.25,5 2.25,4 3,4 3,1 2.25,1"},
    {'R', 4, "0,0 1,0 1,5 0,5 | 1.5,2 2.2,2 3,0 4,0 3.25,2.1 4,2.7 4,4.4 3.4,5 1.5,5 1.5,4 3,4 3,3 1.5,3"},
    {'S', 4, "0,0 3.4,0 4,0.6 4,2.4 3.4,3 1,3 1,4 4,4 4,5 0.6,5 0,4.4 0,2.6 0.6,2 3,2 3,1 0,1"},
    {'T', 4, "1.5,0 2.5,0 2.5,4 4,4 4,5 0,5 0,4 1.5,4"},
    {'U', 4, "0.6,0 3.4,0 4,0.6 4,5 3,5 3,1 1,1 1,5 0,5 0,0.6"},
    {'V', 4, "0,5 1.4,0 2.6,0 4,5 3,5 2,1.5 1,5"},
    {'W', 5, "0,0 1,0 2.5,2 4,0 5,0 5,5 4,5 4,2 2.9,3.4 2.1,3.4 1,2 1,5 0,5"},
    {'X', 4, "0,0 1.2,0 2,1.6 2.8,0 4,0 2.6,2.5 4,5 2.8,5 2,3.4 1.2,5 0,5 1.4,2.5"},
    {'Y', 4, "1.5,0 2.5,0 2.5,2.5 4,5 2.9,5 2,3.4 1.1,5 0,5 1.5,2.5"},
    {'Z', 4, "0,0 4,0 4,1 1.4,1 4,4 4,5 0,5 0,4 2.6,4 0,1"},
};

// Reads points until the end of the string or a '|', moving text past the piece and its '|' so the
// caller can keep reading from there.
std::vector<Point2> ParsePiece(const char*& text) {
    std::vector<Point2> piece;
    for (;;) {
        while (*text == ' ') text++;
        // Blanks before each pair are skipped, so spaces around '|' are harmless.
        if (*text == '\0' || *text == '|') break;
        char* end;
        float x = strtof(text, &end);
        float y = strtof(end + 1, &end);  // skip the comma
        piece.push_back({x, y});
        text = end;
    }
    if (*text == '|') text++;
    return piece;
}

}  // namespace

bool FindBlockGlyph(char c, BlockGlyph& glyph) {
    if (c == ' ') {
        glyph = {kBlockSpaceWidth, {}};
        return true;
    }
    // Only ASCII letters are folded; anything else must match the table exactly.
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    for (const GlyphText& g : kGlyphs) {
        if (g.letter != c) continue;
        glyph = {g.width, {}};
        const char* text = g.outlines;
        while (*text) {
            while (*text == ' ') text++;
            // "mirror" reuses the piece before it, so in the table it always follows a written
            // piece.
            if (std::string_view(text).starts_with("mirror")) {
                // x -> width - x turns the winding round: reverse the order.
                std::vector<Point2> mirrored;
                const std::vector<Point2>& last = glyph.pieces.back();
                // Example for A, width 4: the point (1, 2) becomes (3, 2). Reading the points
                // backwards keeps the mirrored outline running counter-clockwise.
                for (size_t i = last.size(); i-- > 0;) mirrored.push_back({g.width - last[i].x, last[i].y});
                glyph.pieces.push_back(mirrored);
                // Steps over the six letters of "mirror", then any blanks and the '|' that follow.
                text += 6;
                while (*text == ' ' || *text == '|') text++;
                continue;
            }
            glyph.pieces.push_back(ParsePiece(text));
        }
        return true;
    }
    // Digits, punctuation and other characters have no glyph.
    return false;
}
