// The song text that modgen reads: instruments (synthesis settings), tracks
// (one bar of one channel), patterns (four bars of four channels) and the
// order list. The format is described at the top of song.cpp and in
// docs/tools.md; data/sources/music/velmor.song is the show's song.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// A fault in the song text; what() is "FILE:LINE: message".
struct SongError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How an instrument's sample is made (synth.cpp). Times are in milliseconds
// at the playback rate of the instrument's reference note, lengths in bytes
// for tones (whole cycles) and milliseconds for drums.
struct InstrumentSettings {
    enum Kind { kTone, kDrum } kind = kTone;
    int note = 0;      // reference and default note, index 0..35 (C-1..B-3)
    double volume = 64;  // 0..64, the sample's default volume
    double level = 1;    // peak of the sample, 0..1 of full scale
    // Tone: an additive wave of `cycle` bytes per period.
    std::string wave = "saw";  // saw, square, pulse, triangle, sine, organ
    double cycle = 32, width = 0.5, pwm = 0, pwmCycles = 1;
    double detune = 0, detuneMix = 0.5, sub = 0;
    double cutoff = 0, cutoffStart = 0, sweep = 0;  // harmonics; 0 = open
    double attack = 2, decay = 100, sustain = 1;
    double length = 1024, loop = 0;  // bytes; loop = the looped tail
    // Drum: a sine sweeping from pitch to pitchEnd plus filtered noise and
    // metallic squares, each with its own decay.
    double pitch = 0, pitchEnd = 0, drop = 30, tone = 0, toneDecay = 100;
    double noise = 0, noiseDecay = 100, metal = 0, highpass = 0, lowpass = 0;
    double click = 0, drive = 0, ms = 200, loopMs = 0, seed = 1;
};

struct Instrument {
    std::string name;
    InstrumentSettings settings;
    int line = 0;  // where it is defined, for errors found while synthesising
};

// One row of one channel as the module stores it.
struct Cell {
    int note = -1;       // 0..35 (C-1..B-3), -1 = none
    int instrument = 0;  // 1..31, 0 = none
    int effect = 0;      // command 0..15
    int parameter = 0;   // 0..255
    bool hasEffect = false;
};

constexpr int kRowsPerBar = 16;
constexpr int kBarsPerPattern = 4;
constexpr int kRowsPerPattern = kRowsPerBar * kBarsPerPattern;
constexpr int kChannels = 4;

struct Pattern {
    std::string name;
    Cell cells[kRowsPerPattern][kChannels];
};

struct Song {
    std::string title;
    int speed = 6;  // ticks per row
    int bpm = 125;  // a tick lasts 2.5 / bpm seconds
    std::vector<Instrument> instruments;  // sample n is instruments[n - 1]
    std::vector<Pattern> patterns;        // in the order first played
    std::vector<int> order;               // indices into patterns
};

// Reads a song; `fileName` names it in errors. Throws SongError.
Song ParseSong(const std::string& text, const std::string& fileName);

// "C-1" .. "B-3" and "C#2"-style sharps: 0..35, or -1.
int NoteIndex(const std::string& name);
