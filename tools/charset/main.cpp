// charset ART.txt OUT.img: writes the scroller font file from its character art.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/charset/charset.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: charset ART.txt OUT.img\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        fprintf(stderr, "charset: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string art((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unsigned char font[kScrollFontSize];
    std::string error;
    if (!ParseCharsetArt(art, font, &error)) {
        fprintf(stderr, "charset: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    unsigned char file[kScrollFontFileSize];
    PackScrollFont(font, file);
    FILE* out = fopen(argv[2], "wb");
    if (!out || fwrite(file, 1, sizeof file, out) != sizeof file || fclose(out) != 0) {
        fprintf(stderr, "charset: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
