#include "Base/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Base/Platform/video-export.h"
#include "Base/System/input.h"

namespace {

const char kUsage[] =
    "usage: lumora [options]\n"
    "Plays the show: full screen with sound until escape is let go or the script ends.\n"
    "\n"
    "  --window          in a window instead of full screen\n"
    "  --scale N         window size 320x240 times N, 1..8 (default 3)\n"
    "  --bpp B           screen pixel layout: 32, 24, 16 (5-6-5) or 15 (5-5-5) (default 32)\n"
    "  --bgr             blue in the high bits of each screen pixel instead of red\n"
    "  --mute            no sound device; the music is still checked\n"
    "  --headless        no window and no sound; a virtual clock at exactly 70 frames\n"
    "                    a second, unpaced, so two runs give identical frames\n"
    "  --frames N        end after N presented frames (N >= 1)\n"
    "  --record DIR      write every presented frame as DIR/frame-000000.png, ...\n"
    "  --press T:KEY     press KEY in the first frame at script time >= T seconds and\n"
    "                    let it go in the next frame; KEY: escape, space, f1..f12, 0..9;\n"
    "                    may be given several times\n"
    "  --archive FILE    read the data from FILE; by default velmorquenta.bigfile,\n"
    "                    looked up in the current folder, then beside the program\n"
    "  --start T         begin at script time T seconds: the show runs unseen and\n"
    "                    unpaced up to the first frame at T or later (the music starts\n"
    "                    there); recorded frames keep their index in the whole show\n"
    "  --export FILE     encode the show with its music into a video, no window or sound\n"
    "                    device needed: .mp4 or .mkv (H.264, AAC), .webm (VP9, Opus);\n"
    "                    70 frames a second, scaled by --scale (default 3: 960x720)\n"
    "  --check           check the script and the data its effects load, report every\n"
    "                    fault, and print the timeline; exit 1 if anything is wrong\n"
    "  --stats           at the end, print frame intervals, each effect's cost and the\n"
    "                    peak memory\n"
    "  --version         print the version and exit\n"
    "  --help            print this text and exit\n"
    "\n"
    "Keys: letting go of escape (or closing the window) ends the show; space moves\n"
    "some effects on; F12 saves the frame as lumora-NNNNNN.png in the current folder.\n"
    "Exit codes: 0 after a normal end, 1 after a fatal error, 2 for a bad command line.\n";

// A whole decimal integer in [low, high].
bool ParseInteger(const char* text, int64_t low, int64_t high, int64_t* value) {
    if (!*text) return false;
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *value = v;
    return true;
}

// A plain decimal number of seconds >= 0 ("1.43"; no sign, exponent or hex).
bool ParseSeconds(const char* text, double* seconds) {
    if (!*text) return false;
    int dots = 0;
    for (const char* c = text; *c; c++) {
        if (*c == '.') dots++;
        else if (*c < '0' || *c > '9') return false;
    }
    if (dots > 1 || strcmp(text, ".") == 0) return false;
    char* end = nullptr;
    double value = strtod(text, &end);
    if (*end != '\0' || !std::isfinite(value) || value < 0) return false;
    *seconds = value;
    return true;
}

ParseResult Fail(std::string* error, const std::string& text) {
    *error = text;
    return ParseResult::Error;
}

}  // namespace

const char* UsageText() { return kUsage; }

int32_t KeyCodeByName(const char* name) {
    if (strcasecmp(name, "escape") == 0) return kKeyEscape;
    if (strcasecmp(name, "space") == 0) return kKeySpace;
    if ((name[0] == 'f' || name[0] == 'F') && name[1]) {
        int64_t n;
        if (name[1] != '0' && ParseInteger(name + 1, 1, 12, &n))
            return n <= 10 ? kKeyF1 + (int32_t)n - 1 : kKeyF11 + (int32_t)n - 11;
        return 0;
    }
    // Digits: 1..9 are scan codes 2..10, 0 is 11.
    if (name[0] >= '0' && name[0] <= '9' && name[1] == '\0')
        return name[0] == '0' ? 11 : 1 + (name[0] - '0');
    return 0;
}

bool ParseKeyPress(const char* text, KeyPress* press) {
    const char* colon = strchr(text, ':');
    if (!colon || colon == text) return false;
    std::string number(text, colon - text);
    double time;
    if (!ParseSeconds(number.c_str(), &time)) return false;
    int32_t code = KeyCodeByName(colon + 1);
    if (code == 0) return false;
    press->time = time;
    press->code = code;
    return true;
}

ParseResult ParseCommandLine(int argc, const char* const* argv, ProgramOptions* options,
                             std::string* error) {
    *options = ProgramOptions();
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // "--name=value" is taken as "--name value".
        std::string inlineValue;
        bool hasInline = false;
        size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInline = true;
        }

        auto flag = [&](bool* target) {
            if (hasInline) {
                *error = arg + " takes no value";
                return false;
            }
            *target = true;
            return true;
        };
        const char* value = nullptr;
        auto needValue = [&]() {
            if (hasInline) {
                value = inlineValue.c_str();
                return true;
            }
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };

        if (arg == "--help" || arg == "-h") {
            return ParseResult::Help;
        } else if (arg == "--version") {
            return ParseResult::Version;
        } else if (arg == "--window") {
            if (!flag(&options->windowed)) return ParseResult::Error;
        } else if (arg == "--bgr") {
            if (!flag(&options->bgr)) return ParseResult::Error;
        } else if (arg == "--mute") {
            if (!flag(&options->mute)) return ParseResult::Error;
        } else if (arg == "--headless") {
            if (!flag(&options->headless)) return ParseResult::Error;
        } else if (arg == "--check") {
            if (!flag(&options->check)) return ParseResult::Error;
        } else if (arg == "--stats") {
            if (!flag(&options->stats)) return ParseResult::Error;
        } else if (arg == "--export") {
            if (!needValue()) return ParseResult::Error;
            if (!IsVideoExportName(value))
                return Fail(error, "--export takes a file name ending in .mp4, .mkv or .webm, not '" +
                                       std::string(value) + "'");
            options->exportFile = value;
        } else if (arg == "--start") {
            if (!needValue()) return ParseResult::Error;
            if (!ParseSeconds(value, &options->start))
                return Fail(error, "--start takes a time in seconds (0 or more), not '" + std::string(value) + "'");
        } else if (arg == "--scale") {
            int64_t n;
            if (!needValue()) return ParseResult::Error;
            if (!ParseInteger(value, 1, 8, &n))
                return Fail(error, "--scale takes a whole number from 1 to 8, not '" + std::string(value) + "'");
            options->scale = (int32_t)n;
        } else if (arg == "--bpp") {
            int64_t n;
            if (!needValue()) return ParseResult::Error;
            if (!ParseInteger(value, 15, 32, &n) || (n != 32 && n != 24 && n != 16 && n != 15))
                return Fail(error, "--bpp takes 32, 24, 16 or 15, not '" + std::string(value) + "'");
            options->bpp = (int32_t)n;
        } else if (arg == "--frames") {
            int64_t n;
            if (!needValue()) return ParseResult::Error;
            if (!ParseInteger(value, 1, INT64_MAX, &n))
                return Fail(error, "--frames takes a whole number of at least 1, not '" + std::string(value) + "'");
            options->frames = n;
        } else if (arg == "--record") {
            if (!needValue()) return ParseResult::Error;
            if (!*value) return Fail(error, "--record needs a folder name");
            options->recordDir = value;
        } else if (arg == "--archive") {
            if (!needValue()) return ParseResult::Error;
            if (!*value) return Fail(error, "--archive needs a file name");
            options->archive = value;
        } else if (arg == "--press") {
            KeyPress press;
            if (!needValue()) return ParseResult::Error;
            if (!ParseKeyPress(value, &press))
                return Fail(error, "--press takes T:KEY (seconds, then escape, space, f1..f12 or 0..9), not '" +
                                       std::string(value) + "'");
            options->presses.push_back(press);
        } else {
            return Fail(error, "unknown option '" + std::string(argv[i]) + "'");
        }
    }
    return ParseResult::Run;
}
