// charset ART.txt OUT.img: writes the scroller font file from its character art.
#include <cstdio>
#include <string>

#include "tools/charset/charset.h"
#include "tools/common/file-bytes.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: charset ART.txt OUT.img\n");
        return 2;
    }
    std::string art;
    if (!ReadFileBytes(argv[1], &art)) {
        fprintf(stderr, "charset: cannot read %s\n", argv[1]);
        return 1;
    }
    unsigned char font[kScrollFontSize];
    std::string error;
    if (!ParseCharsetArt(art, font, &error)) {
        fprintf(stderr, "charset: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    unsigned char file[kScrollFontFileSize];
    PackScrollFont(font, file);
    if (!WriteFileBytes(argv[2], file, sizeof file)) {
        fprintf(stderr, "charset: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
