// manpage (built beside the program, not a data tool): writes lumora's manual page (section 6, roff).
//
//     manpage <out.6>
//
// Exit codes: 0 done, 1 the file cannot be written, 2 usage.
#include <cstdio>
#include <string>

#include "Base/CommandLine.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        fprintf(stderr, "usage: manpage <out.6>\n");
        return 2;
    }
    std::string page = ManualPage(LUMORA_VERSION);
    FILE* file = fopen(argv[1], "wb");
    bool written = file && fwrite(page.data(), 1, page.size(), file) == page.size();
    if (file && fclose(file) != 0) written = false;
    if (!written) {
        fprintf(stderr, "manpage: cannot write %s\n", argv[1]);
        remove(argv[1]);
        return 1;
    }
    return 0;
}
