// modgen: writes the show's music, a 4-channel ProTracker module, from a song
// text (instruments as synthesis settings, tracks, patterns, order list; see
// song.cpp). Everything in the module is made here; the output is the same
// byte for byte on every run.
//
// Usage: modgen SONG OUTPUT.mod
// Exit codes: 0 done, 1 a fault in the song or an unwritable output, 2 usage.
#include <cstdio>
#include <string>

#include "tools/common/file-bytes.h"
#include "tools/modgen/module.h"
#include "tools/modgen/song.h"
#include "tools/modgen/synth.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: modgen SONG OUTPUT.mod\n");
        return 2;
    }
    std::string text;
    if (!ReadFileBytes(argv[1], &text)) {
        fprintf(stderr, "modgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> module;
    try {
        Song song = ParseSong(text, argv[1]);
        std::vector<Sample> samples;
        for (const Instrument& instrument : song.instruments) samples.push_back(Synthesise(instrument.settings));
        module = WriteModule(song, samples);
    } catch (const SongError& e) {
        fprintf(stderr, "modgen: %s\n", e.what());
        return 1;
    }
    if (!WriteFileBytes(argv[2], module.data(), module.size())) {
        fprintf(stderr, "modgen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
