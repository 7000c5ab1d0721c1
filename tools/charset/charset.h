// The scroller font's character art: 8 x 8 characters drawn as text.
//
//     ; a comment line (outside a character)
//     [A]          the character, codes 32..111
//     .#####..     8 rows of 8: '#' ink, '.' blank
//     ...
//
// Blank lines and comments may stand between characters. A code not drawn
// stays blank; drawing one twice is an error.
#pragma once

#include <string>

#include "effects/Scroller/scroll-font-format.h"

// Draws the art into a 1-bit font (the layout of scroll-font-format.h). On a
// fault returns false with "line N: what is wrong" in error.
bool ParseCharsetArt(const std::string& art, unsigned char font[kScrollFontSize], std::string* error);
