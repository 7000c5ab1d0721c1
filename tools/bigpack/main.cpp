// bigpack: builds, lists and extracts the Bigfile archives the program reads.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/bigpack/bigpack.h"

namespace {

const char kUsage[] =
    "Usage:\n"
    "  bigpack create ARCHIVE [-C DIR] PATH...\n"
    "      Packs files into ARCHIVE. A directory PATH packs every file below it.\n"
    "      PATHs are taken relative to the DIR of the last -C before them (the\n"
    "      current directory without one); -C may be repeated, each DIR taken from\n"
    "      the current directory. A member's name is its path relative to that\n"
    "      DIR in lower case, folders separated by a backslash (intro/velmor.mod\n"
    "      becomes intro\\velmor.mod), 31 characters at most. A .png file is\n"
    "      stored as the .tga picture of the same name (intro/logo.png becomes\n"
    "      intro\\logo.tga), converted as the show's pictures are made. Each\n"
    "      member and the directory is stored NRV2B-compressed when that is\n"
    "      smaller, else scrambled with the archive key.\n"
    "  bigpack list ARCHIVE\n"
    "      One line per member: name, size, stored size, method.\n"
    "  bigpack extract ARCHIVE DIR [NAME...]\n"
    "      Writes the members (all, or the NAMEs given) below DIR, backslashes\n"
    "      becoming folders.\n"
    "  bigpack --help\n";

int UsageError(const char* message) {
    fprintf(stderr, "bigpack: %s\n%s", message, kUsage);
    return 2;
}

}  // namespace

void Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fputs("bigpack: ", stderr);
    vfprintf(stderr, format, args);
    fputs("\n", stderr);
    va_end(args);
    exit(1);
}

void Warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fputs("bigpack: warning: ", stderr);
    vfprintf(stderr, format, args);
    fputs("\n", stderr);
    va_end(args);
}

int main(int argc, char** argv) {
    if (argc < 2) return UsageError("no command given");
    std::string command = argv[1];
    std::vector<std::string> rest(argv + 2, argv + argc);

    if (command == "--help" || command == "-h" || command == "help") {
        fputs(kUsage, stdout);
        return 0;
    }
    if (command == "create") {
        if (rest.size() < 2) return UsageError("create needs an archive and at least one path");
        return CreateArchive(rest);
    }
    if (command == "list") {
        if (rest.size() != 1) return UsageError("list needs exactly one archive");
        return ListArchive(rest[0]);
    }
    if (command == "extract") {
        if (rest.size() < 2) return UsageError("extract needs an archive and a directory");
        return ExtractArchive(rest[0], rest[1], std::vector<std::string>(rest.begin() + 2, rest.end()));
    }
    char message[256];
    snprintf(message, sizeof message, "unknown command '%s'", command.c_str());
    return UsageError(message);
}
