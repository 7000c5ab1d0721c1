// swfgen: a marked-up text (see swfgen.h) to a typing recording.
//
//     swfgen [--seed N] <in.txt> <out.swf>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/file-bytes.h"
#include "tools/swfgen/swfgen.h"

namespace {
// Exit code 2 marks a bad command line; failures in reading, markup or writing return 1.
int Usage() {
    fprintf(stderr, "usage: swfgen [--seed N] <in.txt> <out.swf>\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    uint32_t seed = kDefaultTypingSeed;
    std::vector<const char*> args;
    for (int i = 1; i < argc; i++) {
        // A --seed with nothing after it falls through to the next test and is refused as an
        // unknown option.
        if (strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            char* end;
            unsigned long value = strtoul(argv[++i], &end, 10);
            // The argument must parse to its end as a decimal number and fit in 32 bits.
            if (*end || value > 0xFFFFFFFFul) return Usage();
            seed = (uint32_t)value;
        } else if (argv[i][0] == '-') {
            return Usage();
        } else {
            args.push_back(argv[i]);
        }
    }
    // The positional arguments are the input markup followed by the output recording.
    if (args.size() != 2) return Usage();

    std::string markup;
    if (!ReadFileBytes(args[0], &markup)) {
        fprintf(stderr, "swfgen: cannot read %s\n", args[0]);
        return 1;
    }

    std::vector<unsigned char> recording;
    std::string error;
    if (!BuildTypingRecording(markup, seed, &recording, &error)) {
        fprintf(stderr, "swfgen: %s: %s\n", args[0], error.c_str());
        return 1;
    }
    if (!WriteFileBytes(args[1], recording.data(), recording.size())) {
        fprintf(stderr, "swfgen: cannot write %s\n", args[1]);
        return 1;
    }
    return 0;
}
