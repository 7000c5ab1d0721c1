// picbuild: renders a picture from a text description (a ".pic" file) into
// the pixels of a TGA image the program loads.
//
// A description is read line by line; each line is one command, drawn over
// what the lines before it drew. Words are separated by blanks, a text in
// double quotes is one word (\" and \\ inside it), and // starts a comment.
//
//     picture W H                    the size; first, once (all transparent)
//     font NAME PATH                 a font file (a relative path is taken
//                                    from the description's folder)
//     rotate DEGREES [X Y]           turns the shapes after it clockwise about
//                                    (X, Y); "rotate 0" stops turning. Dots
//                                    are not turned; text refuses to be.
//     rect X Y W H ...               left, top, width, height
//     ellipse X Y RX RY ...          centre and radii
//     circle X Y R ...
//     line X1 Y1 X2 Y2 WIDTH ...     round ends
//     polygon X1 Y1 X2 Y2 X3 Y3 ...  three corners or more
//     dots COUNT SEED X Y W H ...    COUNT single-pixel dots scattered over the box
//     text "WORDS" X Y FONT SIZE ... Y is the baseline; SIZE the em in pixels
//
// Each shape takes any of these clauses after its numbers:
//     fill PAINT                     PAINT: none, a colour #rrggbb, or
//                                    vgradient|hgradient|radial C1 C2 [C3 ...]
//                                    (stops spread evenly over the shape's box)
//     outline WIDTH COLOUR           a border around the shape, WIDTH pixels
//     shadow DX DY COLOUR            the shape and its border again, moved, beneath
//     glow RADIUS COLOUR             a soft halo beneath
//     blur RADIUS                    softens the shape's edge
//     opacity VALUE                  0 to 1
//   and text also
//     align left|center|right        how X places the ink (default left)
//     spacing PIXELS                 extra room between letters
//     slant VALUE                    leans the letters (0.2: to the right)
//
// The finished picture has 0 in every top byte; a pixel less than half
// covered is 0x000000 (transparent for the program's colour key), and every
// other pixel has each channel at least 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top to bottom
};

// Renders the description text. name is the file named in messages, folder
// where relative font paths start. On failure returns false with an error
// "name:line: what is wrong".
bool BuildPicture(const std::string& text, const std::string& name, const std::string& folder,
                  Picture* out, std::string* error);

// Reads the description from the file at path and renders it.
bool BuildPictureFile(const std::string& path, Picture* out, std::string* error);
