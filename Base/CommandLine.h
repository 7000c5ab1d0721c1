// The program's command line. Without options the show plays as designed:
// full screen, with sound, until escape is let go or the script finishes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Base/System/layer.h"
#include "Base/System/sound.h"

// One --press T:KEY: the key goes down in the first frame whose script time is
// at least time, and up again in the frame after it.
struct KeyPress {
    double time;   // seconds of the script clock, >= 0
    int32_t code;  // scan code (1 escape, 57 space, 59..68 F1..F10, 87 F11, 88 F12, 2..11 digits 1..9, 0)
};

struct ProgramOptions {
    bool windowed = false;
    int32_t scale = 3;    // windowed: window size = 320x240 times this
    bool scaleGiven = false;  // --scale was given (an export's default is 4)
    ScaleMode scaleMode = ScaleMode::Sharp;
    bool vsync = false;
    int32_t fps = 70;     // an export's video frames a second, 1..240
    int32_t bpp = 32;     // screen layout: 32, 24, 16 or 15
    bool bgr = false;
    bool mute = false;
    bool headless = false;         // no window, no sound device, virtual clock
    int64_t frames = 0;            // > 0: the run ends after this many presented frames
    std::string recordDir;         // not empty: every presented frame as a PNG here
    std::vector<KeyPress> presses; // in command-line order
    std::string archive;           // empty: "velmorquenta.bigfile", looked up
    std::vector<std::string> dataDirs;  // --data: play loose files from these folders, in this order
    bool watch = false;            // reload the show when its files change; transport keys
    std::string exportFile;        // not empty: encode the show into this video file
    double start = 0;              // seconds: frames before this script time are not shown
    bool check = false;            // check the script and its data, print the timeline
    std::string newShow;           // --new: make a show of one's own in this folder, then end
    bool stats = false;            // print what the run cost at its end
    SoundSettings sound;           // --stereo, --interpolation, --amiga
    int32_t audioOffsetMs = 0;     // the sound is heard this much later than the device says
};

enum class ParseResult { Run, Help, Version, Error };

// Fills options from argv[1..argc-1]. Error: error holds a one-line reason.
ParseResult ParseCommandLine(int argc, const char* const* argv, ProgramOptions* options,
                             std::string* error);

// "T:KEY" with T a decimal number of seconds >= 0 and KEY one of escape, space,
// f1..f12, 0..9 (case-insensitive). false when malformed.
bool ParseKeyPress(const char* text, KeyPress* press);

// The scan code of a key name as --press takes it, or 0 for an unknown name.
int32_t KeyCodeByName(const char* name);

// "integer", "sharp", "fit" or "crt"; false for anything else.
bool ParseScaleMode(const char* text, ScaleMode* mode);

// The --help text (ends with a newline).
const char* UsageText();

// The manual page (roff, section 6), written from the same option table as
// the --help text.
std::string ManualPage(const char* version);

// An export's scale: --scale when given, else 4 (1280x960: an even factor
// keeps each 4:2:0 colour sample inside one source pixel).
inline int32_t ExportScale(const ProgramOptions& options) { return options.scaleGiven ? options.scale : 4; }
