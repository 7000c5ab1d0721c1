// fontbuild: a TrueType font to the program's ".dat" bitmap font layout.
//
//     fontbuild [--mono] [--zero-space] <font.ttf> <pixel size> <out.dat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/file-bytes.h"
#include "tools/fontbuild/fontbuild.h"

namespace {
int Usage() {
    fprintf(stderr, "usage: fontbuild [--mono] [--zero-space] <font.ttf> <pixel size> <out.dat>\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    FontBuildOptions options;
    std::vector<const char*> args;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--mono") == 0) options.mono = true;
        else if (strcmp(argv[i], "--zero-space") == 0) options.zeroWidthSpace = true;
        else if (argv[i][0] == '-') return Usage();
        else args.push_back(argv[i]);
    }
    if (args.size() != 3) return Usage();
    char* end;
    long size = strtol(args[1], &end, 10);
    if (*end || size < 1 || size > 1000) return Usage();
    options.pixelSize = (int)size;

    std::vector<unsigned char> data;
    std::string error;
    if (!BuildFontData(args[0], options, &data, &error)) {
        fprintf(stderr, "fontbuild: %s\n", error.c_str());
        return 1;
    }
    if (!WriteFileBytes(args[2], data.data(), data.size())) {
        fprintf(stderr, "fontbuild: cannot write %s\n", args[2]);
        return 1;
    }
    return 0;
}
