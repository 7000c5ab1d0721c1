// picbuild: renders a picture description into a 32-bit TGA image.
//
//     picbuild <in.pic> <out.tga>
//     picbuild <in.pic> <out.png>     (for pictures outside the show, e.g. the icon)
//
// The description language is explained in picbuild.h and docs/tools.md.
// Exit codes: 0 done, 1 a bad description or an unwritable output, 2 usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "Base/Platform/png/png-writer.h"
#include "tools/common/tga-writer.h"
#include "tools/picbuild/picbuild.h"

int main(int argc, char** argv) {
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
        fprintf(stderr, "usage: picbuild <in.pic> <out.tga|out.png>\n");
        return 2;
    }
    Picture picture;
    std::string error;
    if (!BuildPictureFile(argv[1], &picture, &error)) {
        fprintf(stderr, "picbuild: %s\n", error.c_str());
        return 1;
    }
    std::string out = argv[2];
    bool png = out.size() > 4 && out.compare(out.size() - 4, 4, ".png") == 0;
    bool written = png ? WritePng(argv[2], picture.pixels.data(), picture.width, picture.height, picture.width, 9)
                       : WriteTga(argv[2], picture.pixels.data(), picture.width, picture.height);
    if (!written) {
        fprintf(stderr, "picbuild: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
