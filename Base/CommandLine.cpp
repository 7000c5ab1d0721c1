/*
 * Parses the program's command line into ProgramOptions, and writes the --help text and a roff
 * manual page, all from the one kOptions table. Each table row pairs an option's name, its
 * argument placeholder and its help lines with a function that checks the value and stores it.
 * ParseCommandLine looks each argument up in that table, takes the value either inline after '='
 * or from the next argument, and hands it to the row's function. Once every argument is applied,
 * it refuses the combinations that cannot run together. The number helpers and the key-name parser
 * are shared by the option functions and by --press.
 */
#include "Base/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Base/Platform/ffmpeg/video-export.h"
#include "Base/System/input.h"

namespace {

// Shared by the --help text and the manual page's DESCRIPTION, so both say the same.
const char kSummary[] = "Plays the show: full screen with sound until escape is let go or the script ends.";
// The '\n' breaks are kept as they are in --help; Roff turns them into spaces for the manual page,
// where roff refills the paragraph.
const char kKeys[] =
    "Keys: letting go of escape (or closing the window) ends the show; space moves\n"
    "some effects on; F12 saves the frame as lumora-NNNNNN.png in the current folder\n"
    "(or, where that is not writable, the pictures folder or home) and prints where;\n"
    "Alt+Enter switches between full screen and a window.";
// Printed after the keys in --help and under EXIT STATUS in the manual page.
const char kExitCodes[] =
    "Exit codes: 0 after a normal end, 1 after a fatal error, 2 for a bad command line,\n"
    "128 + the signal when one ended the run (129 SIGHUP, 130 SIGINT, 143 SIGTERM).";

// Accepts a base-10 whole number that fills all of text and lies in low..high inclusive; *value is
// written only on success. Example: "9" with 1..8 is refused, and so are "5x" and a value too
// large for a long long.
bool ParseInteger(const char* text, int64_t low, int64_t high, int64_t* value) {
    // An empty string would leave end at text with *end == '\0', which would otherwise read as a
    // valid 0.
    if (!*text) return false;
    // strtoll reports overflow only through errno, so it is cleared first.
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *value = v;
    return true;
}

// A plain decimal number of seconds >= 0 ("1.43"; no sign, exponent or hex).
bool ParseSeconds(const char* text, double* seconds) {
    // An empty string would pass the character scan below untouched.
    if (!*text) return false;
    // Only digits and dots reach strtod, which on its own would also take signs, exponents, hex,
    // leading whitespace, "inf" and "nan".
    int dots = 0;
    for (const char* c = text; *c; c++) {
        if (*c == '.') dots++;
        else if (*c < '0' || *c > '9') return false;
    }
    // A lone "." has no digits, and a second dot as in "1.2.3" would stop strtod early; ".5" and
    // "5." still pass as 0.5 and 5.
    if (dots > 1 || strcmp(text, ".") == 0) return false;
    char* end = nullptr;
    double value = strtod(text, &end);
    // After the scan, only a digit string too long for a double can still fail here: strtod
    // returns it as infinity, which isfinite catches.
    if (*end != '\0' || !std::isfinite(value) || value < 0) return false;
    *seconds = value;
    return true;
}

// What an option does with its value (null for a flag). false: error holds
// the reason, one line that names the option and the value.
using ApplyOption = bool (*)(ProgramOptions& options, const char* value, std::string* error);

// One row of kOptions: name is matched exactly after any "=value" is cut off, a non-empty argument
// means the option takes a value, and description feeds both BuildUsage and Roff.
struct OptionHelp {
    const char* name;
    const char* argument;     // "" for a flag
    const char* description;  // lines broken by '\n'
    ApplyOption apply;        // null for --help and --version, which end the parsing
};

// Always returns false, so an option function can end with return Refuse(...). Example: --scale 9
// gives "--scale takes a whole number from 1 to 8, not '9'".
bool Refuse(std::string* error, const char* option, const char* takes, const char* value) {
    *error = std::string(option) + " takes " + takes + ", not '" + value + "'";
    return false;
}

// The options, one entry each: the parser, --help and the manual page are
// all driven by this table, so an option cannot be in one and not the
// others. Descriptions break their lines where --help does; the manual page
// joins them.
const OptionHelp kOptions[] = {
    {"--window", "", "in a window instead of full screen",
     [](ProgramOptions& o, const char*, std::string*) {
         o.windowed = true;
         return true;
     }},
    {"--scale", "N", "window size 320x240 times N, 1..8 (default 3); for --export the\n"
                     "video's size the same way (default 4: 1280x960)",
     [](ProgramOptions& o, const char* value, std::string* error) {
         int64_t n;
         if (!ParseInteger(value, 1, 8, &n)) return Refuse(error, "--scale", "a whole number from 1 to 8", value);
         // scaleGiven lets ExportScale tell an explicit --scale 3 apart from the default 3, since
         // an export otherwise uses 4.
         o.scale = (int32_t)n;
         o.scaleGiven = true;
         return true;
     }},
    {"--scale-mode", "MODE", "how the picture fills the screen or a resized window: integer\n"
                             "(whole multiples, black around), sharp (fills the height with\n"
                             "even pixels; the default), fit (nearest pixels, uneven), crt\n"
                             "(sharp with scan lines); a window at --scale N is exact N times\n"
                             "in every mode but crt",
     [](ProgramOptions& o, const char* value, std::string* error) {
         // Relies on ParseScaleMode leaving the mode unchanged on failure; the || turns a failure
         // into Refuse's false.
         return ParseScaleMode(value, &o.scaleMode) ||
                Refuse(error, "--scale-mode", "integer, sharp, fit or crt", value);
     }},
    {"--vsync", "", "show frames on the display's refresh; the show stays at 70 frames\n"
                    "a second (on 60 Hz one frame in seven is left out, evenly)",
     [](ProgramOptions& o, const char*, std::string*) {
         o.vsync = true;
         return true;
     }},
    {"--bpp", "B", "screen pixel layout: 32, 24, 16 (5-6-5) or 15 (5-5-5) (default 32)",
     [](ProgramOptions& o, const char* value, std::string* error) {
         int64_t n;
         // The range check rejects non-numbers and anything outside 15..32, and only the four
         // listed layouts pass after it. Example: 20 is in range but refused.
         if (!ParseInteger(value, 15, 32, &n) || (n != 32 && n != 24 && n != 16 && n != 15))
             return Refuse(error, "--bpp", "32, 24, 16 or 15", value);
         o.bpp = (int32_t)n;
         return true;
     }},
    {"--bgr", "", "blue in the high bits of each screen pixel instead of red",
     [](ProgramOptions& o, const char*, std::string*) {
         o.bgr = true;
         return true;
     }},
    {"--mute", "", "no sound device; the music is still checked",
     [](ProgramOptions& o, const char*, std::string*) {
         o.mute = true;
         return true;
     }},
    {"--stereo", "PERCENT", "the music's stereo separation, 0 (mono) to 200 (default 100)",
     [](ProgramOptions& o, const char* value, std::string* error) {
         int64_t n;
         if (!ParseInteger(value, 0, 200, &n)) return Refuse(error, "--stereo", "a percentage from 0 to 200", value);
         o.sound.stereo = (int32_t)n;
         return true;
     }},
    {"--interpolation", "TAPS", "the music's resampler: 1 (none), 2 (linear), 4 (cubic) or 8\n"
                                "(windowed sinc; the default); --amiga, while on, takes its place",
     [](ProgramOptions& o, const char* value, std::string* error) {
         int64_t n;
         if (!ParseInteger(value, 1, 8, &n) || (n != 1 && n != 2 && n != 4 && n != 8))
             return Refuse(error, "--interpolation", "1, 2, 4 or 8", value);
         o.sound.interpolation = (int32_t)n;
         return true;
     }},
    {"--amiga", "MODE", "the Amiga resampler for Amiga modules: off (the default), auto,\n"
                        "a500, a1200 or unfiltered; while on it overrides --interpolation",
     [](ProgramOptions& o, const char* value, std::string* error) {
         // Each name's index is cast to SoundSettings::Amiga below, so this order must match that
         // enum's values.
         static const char* const kNames[] = {"off", "auto", "a500", "a1200", "unfiltered"};  // by Amiga
         // 5 is the number of names in kNames; a name added there needs this bound raised as well.
         for (int i = 0; i < 5; i++)
             if (strcmp(value, kNames[i]) == 0) {
                 o.sound.amiga = (SoundSettings::Amiga)i;
                 return true;
             }
         return Refuse(error, "--amiga", "off, auto, a500, a1200 or unfiltered", value);
     }},
    {"--audio-offset", "MS", "the sound is heard MS milliseconds later (or, negative, earlier)\n"
                             "than the device says, as with wireless headphones: the picture\n"
                             "follows, -1000..1000 (default 0)",
     [](ProgramOptions& o, const char* value, std::string* error) {
         int64_t n;
         if (!ParseInteger(value, -1000, 1000, &n))
             return Refuse(error, "--audio-offset", "milliseconds from -1000 to 1000", value);
         o.audioOffsetMs = (int32_t)n;
         return true;
     }},
    {"--headless", "", "no window and no sound; a virtual clock at exactly 70 frames\n"
                       "a second, unpaced, so two runs give identical frames",
     [](ProgramOptions& o, const char*, std::string*) {
         o.headless = true;
         return true;
     }},
    {"--frames", "N", "end after N presented frames (N >= 1)",
     [](ProgramOptions& o, const char* value, std::string* error) {
         // Writes straight into o.frames; the default 0 means there is no frame limit, which is
         // why 1 is the lowest value taken.
         return ParseInteger(value, 1, INT64_MAX, &o.frames) ||
                Refuse(error, "--frames", "a whole number of at least 1", value);
     }},
    {"--record", "DIR", "write every presented frame as DIR/frame-000000.png, ...",
     [](ProgramOptions& o, const char* value, std::string* error) {
         // An empty value, as from "--record=", is refused because an empty recordDir means no
         // recording.
         if (!*value) return Refuse(error, "--record", "a folder name", value);
         o.recordDir = value;
         return true;
     }},
    {"--press", "T:KEY", "press KEY in the first frame at script time >= T seconds and\n"
                         "let it go in the next frame; KEY: escape, space, f1..f12, 0..9;\n"
                         "may be given several times",
     [](ProgramOptions& o, const char* value, std::string* error) {
         KeyPress press;
         if (!ParseKeyPress(value, &press))
             return Refuse(error, "--press", "T:KEY (seconds, then escape, space, f1..f12 or 0..9)", value);
         // Each --press appends an entry, so several may share one time; they are kept in
         // command-line order.
         o.presses.push_back(press);
         return true;
     }},
    {"--archive", "FILE", "read the data from FILE; by default velmorquenta.bigfile (the\n"
                          "show Velmor; orbit.bigfile is the short show Orbit). A name\n"
                          "without a folder is looked up in the current folder, beside\n"
                          "the program, then in ../share/lumora/ beside the program",
     [](ProgramOptions& o, const char* value, std::string* error) {
         // An empty archive name means the default archive, so an explicit empty one is refused.
         if (!*value) return Refuse(error, "--archive", "a file name", value);
         o.archive = value;
         return true;
     }},
    {"--data", "DIR", "read the data from the files in folder DIR instead of an archive\n"
                      "(\"intro\\velmor.mod\" is DIR/intro/velmor.mod); may be given\n"
                      "several times, searched in that order; with --archive the\n"
                      "folders come first and the archive supplies what they lack",
     [](ProgramOptions& o, const char* value, std::string* error) {
         if (!*value) return Refuse(error, "--data", "a folder name", value);
         // Each --data appends a folder, and the folders are searched in the order given.
         o.dataDirs.push_back(value);
         return true;
     }},
    {"--watch", "", "preview: reload the show at the same frame whenever a file under\n"
                    "the --data folders or the archive changes; with transport keys\n"
                    "and a timeline strip (see README); window only; with --start it\n"
                    "opens at that time",
     [](ProgramOptions& o, const char*, std::string*) {
         o.watch = true;
         return true;
     }},
    {"--start", "T", "begin at script time T seconds: the show runs unseen and\n"
                     "unpaced up to the first frame at T or later (the music starts\n"
                     "there); recorded frames keep their index in the whole show",
     [](ProgramOptions& o, const char* value, std::string* error) {
         return ParseSeconds(value, &o.start) || Refuse(error, "--start", "a time in seconds (0 or more)", value);
     }},
    {"--export", "FILE", "encode the show with its music into a video, no window or sound\n"
                         "device needed: .mp4 or .mkv (H.264, AAC), .webm (VP9, Opus);\n"
                         "scaled by --scale (default 4: 1280x960)",
     [](ProgramOptions& o, const char* value, std::string* error) {
         // The file name's ending picks the container, so anything IsVideoExportName does not take
         // is refused here rather than at encoding time.
         if (!IsVideoExportName(value))
             return Refuse(error, "--export", "a file name ending in .mp4, .mkv or .webm", value);
         o.exportFile = value;
         return true;
     }},
    {"--fps", "R", "with --export: R video frames a second, 1..240 (default 70); video\n"
                   "frame k shows the show's frame at k/R seconds, the sound is unchanged",
     [](ProgramOptions& o, const char* value, std::string* error) {
         int64_t n;
         if (!ParseInteger(value, 1, 240, &n)) return Refuse(error, "--fps", "a whole number from 1 to 240", value);
         o.fps = (int32_t)n;
         return true;
     }},
    {"--check", "", "check the script and the data its effects load, report every\n"
                    "fault, and print the timeline; exit 1 if anything is wrong",
     [](ProgramOptions& o, const char*, std::string*) {
         o.check = true;
         return true;
     }},
    {"--new", "DIR", "start a show of your own in folder DIR (made; an existing one\n"
                     "must be empty): a short commented velmor.script, the archive's\n"
                     "music as intro/velmor.mod and a README; prints the --watch\n"
                     "command that previews it over the archive",
     [](ProgramOptions& o, const char* value, std::string* error) {
         if (!*value) return Refuse(error, "--new", "a folder name", value);
         o.newShow = value;
         return true;
     }},
    {"--stats", "", "at the end, print frame intervals, each effect's cost and the\n"
                    "peak memory",
     [](ProgramOptions& o, const char*, std::string*) {
         o.stats = true;
         return true;
     }},
    {"--version", "", "print the version (and the commit it was built from) and exit", nullptr},
    {"--help", "", "print this text and exit", nullptr},
};

// Linear scan with an exact, case-sensitive match, so no abbreviation such as --win is accepted;
// nullptr when no row has the name.
const OptionHelp* FindOption(const std::string& name) {
    for (const OptionHelp& option : kOptions)
        if (name == option.name) return &option;
    return nullptr;
}

std::string BuildUsage() {
    std::string text = "usage: lumora [options]\n";
    text += kSummary;
    text += "\n\n";
    for (const OptionHelp& option : kOptions) {
        std::string head = std::string("  ") + option.name;
        if (*option.argument) head += std::string(" ") + option.argument;
        // Pads the name and argument to a 20-column field; a longer head gets just one space.
        // Example: "  --scale N" (11 characters) is padded to 20, while "  --interpolation TAPS"
        // (22) becomes 23 and pushes its first line right.
        head.resize(head.size() < 20 ? 20 : head.size() + 1, ' ');
        text += head;
        for (const char* c = option.description; *c; c++) {
            text += *c;
            // Continuation lines of a description start at column 20, under the first line's text.
            if (*c == '\n') text += std::string(20, ' ');
        }
        text += '\n';
    }
    text += '\n';
    text += kKeys;
    text += '\n';
    text += kExitCodes;
    text += '\n';
    return text;
}

// Text for roff: a line-leading dot or quote is escaped, as are backslashes
// and hyphens (so "--window" prints as typed).
std::string Roff(const char* text) {
    // The output is meant to be placed on one roff line, because a '\n' in text becomes a space.
    std::string out;
    for (const char* c = text; *c; c++) {
        if (*c == '\n') {
            out += ' ';
        } else if (*c == '-') {
            // \- is roff's minus sign, so "--window" prints with plain hyphens.
            out += "\\-";
        } else if (*c == '\\') {
            out += "\\e";
        } else {
            // \& is a zero-width escape that stops a leading dot or quote from being read as a
            // roff request.
            if ((*c == '.' || *c == '\'') && (out.empty() || out.back() == '\n')) out += "\\&";
            out += *c;
        }
    }
    return out;
}

// A refused command line: the reason goes to *error, and the parse ends
// with ParseResult::Error.
ParseResult Fail(std::string* error, const std::string& text) {
    *error = text;
    return ParseResult::Error;
}

}  // namespace

const char* UsageText() {
    // Built on the first call only; the static string keeps the returned pointer valid for the
    // rest of the run.
    static const std::string usage = BuildUsage();
    return usage.c_str();
}

std::string ManualPage(const char* version) {
    // The title line gives the name, section 6, an empty date, the version as the source and
    // "Games" as the manual's name.
    std::string page = ".TH LUMORA 6 \"\" \"lumora " + std::string(version) + "\" \"Games\"\n";
    page += ".SH NAME\nlumora \\- a real-time audiovisual demo: a tracker module and a show of effects\n";
    page += ".SH SYNOPSIS\n.B lumora\n[\\fIoptions\\fR]\n";
    page += ".SH DESCRIPTION\n" + Roff(kSummary) + "\n";
    page += "The data is read from \\fBvelmorquenta.bigfile\\fR, looked up in the current folder, beside the "
            "program, then in \\fB../share/lumora/\\fR beside the program.\n";
    page += ".SH OPTIONS\n";
    for (const OptionHelp& option : kOptions) {
        // Appended piece by piece: GCC 12 misreads "text" + string here.
        page += ".TP\n.B ";
        page += Roff(option.name);
        if (*option.argument) {
            page += " \\fI";
            // The argument is set in italics, and \fR returns to roman afterwards.
            page += Roff(option.argument);
            page += "\\fR";
        }
        page += '\n';
        page += Roff(option.description);
        page += '\n';
    }
    page += ".SH KEYS\n" + Roff(kKeys) + "\n";
    page += ".SH EXIT STATUS\n" + Roff(kExitCodes) + "\n";
    return page;
}

int32_t KeyCodeByName(const char* name) {
    // strcasecmp makes key names case-insensitive, so "Escape" and "SPACE" are taken too.
    if (strcasecmp(name, "escape") == 0) return kKeyEscape;
    if (strcasecmp(name, "space") == 0) return kKeySpace;
    // An F name needs something after the letter; a bare "f" falls through and gives 0.
    if ((name[0] == 'f' || name[0] == 'F') && name[1]) {
        int64_t n;
        // A leading '0' is refused, so "f01" does not name F1.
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
    // The first colon splits the time from the key, so a key part that holds another colon fails
    // KeyCodeByName.
    const char* colon = strchr(text, ':');
    // No colon, or nothing before it as in ":space", is malformed.
    if (!colon || colon == text) return false;
    std::string number(text, colon - text);
    double time;
    // The time goes through ParseSeconds, so "-1:space" and "1e2:space" are refused.
    if (!ParseSeconds(number.c_str(), &time)) return false;
    int32_t code = KeyCodeByName(colon + 1);
    if (code == 0) return false;
    // *press is written only after both parts are valid.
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
        const char* inlineValue = nullptr;
        // Only arguments starting with "--" are split at the first '='. Example: "--scale=4"
        // becomes "--scale" with "4", and "--archive=a=b" keeps "a=b" as the value.
        size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            // Points into argv itself, so the value outlives arg after the resize.
            inlineValue = argv[i] + eq + 1;
            arg.resize(eq);
        }
        // "-h" is the only short name taken.
        if (arg == "-h") arg = "--help";

        const OptionHelp* option = FindOption(arg);
        if (!option) {
            // An unknown word longer than one character that starts with '-' is an unknown option,
            // reported with its "=value" as typed; anything else, a lone "-" included, is a stray
            // operand.
            if (arg.size() > 1 && arg[0] == '-') return Fail(error, "unrecognized option '" + std::string(argv[i]) + "'");
            return Fail(error, "extra operand '" + arg + "'");
        }
        // --help and --version end the parse before any later argument is read, so "--help
        // --bogus" still gives the help.
        if (!option->apply) return arg == "--help" ? ParseResult::Help : ParseResult::Version;
        const char* value = nullptr;
        if (*option->argument) {
            if (inlineValue) value = inlineValue;
            else if (i + 1 < argc) value = argv[++i];
            else return Fail(error, "option '" + arg + "' requires an argument");
        } else if (inlineValue) {
            // A flag given as "--mute=1" is refused rather than having its value ignored.
            return Fail(error, "option '" + arg + "' doesn't allow an argument");
        }
        // The option function has already written its one-line reason into error.
        if (!option->apply(*options, value, error)) return ParseResult::Error;
    }
    // Checks fps against its default rather than whether --fps was given, so "--fps 70" without
    // --export passes.
    if (options->fps != 70 && options->exportFile.empty())
        return Fail(error, "--fps applies to --export only");
    // --new only makes the folder; it reads the archive and plays nothing.
    if (!options->newShow.empty() &&
        (options->check || options->watch || options->headless || !options->exportFile.empty() ||
         !options->dataDirs.empty() || !options->recordDir.empty()))
        return Fail(error, "--new makes a show's folder and ends; of the other options it takes only --archive");
    // --watch needs the live window, which each of these three runs without.
    if (options->watch && (options->headless || options->check || !options->exportFile.empty()))
        return Fail(error, "--watch needs a window; it cannot be used with --headless, --export or --check");
    // The preview plays on until the author ends it, paced by the wall clock.
    if (options->watch) {
        // Only the first clash in this order is named, even when several are given.
        const char* refused = !options->recordDir.empty() ? "--record"
                              : options->frames > 0       ? "--frames"
                              : !options->presses.empty() ? "--press"
                              : options->stats            ? "--stats"
                                                          : nullptr;
        if (refused) return Fail(error, std::string(refused) + " cannot be used with --watch");
    }
    return ParseResult::Run;
}

// Exact, case-sensitive match; *mode is left as it was when no name matches.
bool ParseScaleMode(const char* text, ScaleMode* mode) {
    static const struct {
        const char* name;
        ScaleMode mode;
    } kModes[] = {{"integer", ScaleMode::Integer}, {"sharp", ScaleMode::Sharp}, {"fit", ScaleMode::Fit},
                  {"crt", ScaleMode::Crt}};
    for (const auto& m : kModes)
        if (strcmp(text, m.name) == 0) {
            *mode = m.mode;
            return true;
        }
    return false;
}
