// modgen: writes "lumora intro", the show's music, as a 4-channel ProTracker
// module ("M.K."). Everything in it is made here: the six 8-bit samples come
// from simple oscillators and envelopes, the four patterns from the note
// tables below. The output is the same byte for byte on every run.
//
// Usage: modgen OUTPUT.mod
//
// Tempo: speed 6 at 125 BPM, so a row lasts 0.12 s, a beat is 4 rows, a bar
// 16 rows and a pattern (64 rows) four bars, 7.68 s. The order list plays six
// patterns, 46 s, and the song then starts over.
//
// Channels: 1 bass, 2 lead, 3 drums, 4 arpeggio chords.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Playback rate of a sample at a period: the Amiga's PAL clock over twice
// the period. C-2 (period 428) plays 8287 bytes a second, C-3 16574.
double RateAtPeriod(int period) { return 7093789.2 / (2.0 * period); }

// Periods without finetune, C-1 to B-3.
const int kPeriods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

// A private generator for the noise samples (the usual LCG), so the output
// does not depend on the C library.
uint32_t gNoiseState = 12345;
double Noise() {
    gNoiseState = gNoiseState * 1103515245u + 12345u;
    return ((gNoiseState >> 16) & 0x7FFF) / 16383.5 - 1.0;
}

struct Sample {
    std::string name;
    std::vector<int8_t> data;  // even length
    int volume = 64;           // 0..64
    int loopStart = 0;         // bytes, even
    int loopLength = 0;        // bytes, even; 0 = no loop
};

int8_t ToByte(double v) {
    long r = lround(v * 127.0);
    if (r > 127) r = 127;
    if (r < -128) r = -128;
    return (int8_t)r;
}

// A band-limited wave of one cycle over `cycle` bytes: the given harmonic
// amplitudes, normalised to a peak of 1.
std::vector<double> Cycle(int cycle, const std::vector<double>& harmonics) {
    std::vector<double> wave(cycle, 0.0);
    double peak = 0;
    for (int i = 0; i < cycle; i++) {
        double phase = 2 * kPi * i / cycle;
        for (size_t h = 0; h < harmonics.size(); h++) wave[i] += harmonics[h] * sin((h + 1) * phase);
        peak = std::max(peak, fabs(wave[i]));
    }
    for (double& v : wave) v /= peak;
    return wave;
}

// Bass: a soft sawtooth of 64 bytes a cycle (C-1 sounds at 65 Hz), plucked:
// it dies away within about a third of a second at C-1. No loop.
Sample MakeBass() {
    Sample s{"bass", {}, 64, 0, 0};
    std::vector<double> saw;
    for (int h = 1; h <= 10; h++) saw.push_back((h % 2 ? 1.0 : 0.8) / h);
    std::vector<double> wave = Cycle(64, saw);
    for (int i = 0; i < 2048; i++) s.data.push_back(ToByte(0.95 * wave[i % 64] * exp(-i / 700.0)));
    return s;
}

// Lead: a bright square-like wave of 32 bytes a cycle (C-2 sounds at 259 Hz),
// a quick attack falling to a sustain level held by looping the last cycle.
Sample MakeLead() {
    Sample s{"lead", {}, 44, 0, 0};
    std::vector<double> wave = Cycle(32, {1.0, 0.25, 0.33, 0.1, 0.2, 0.0, 0.14});
    const int length = 1024;
    for (int i = 0; i < length; i++) {
        double envelope = i < 24 ? i / 24.0 : 0.7 + 0.3 * exp(-(i - 24) / 200.0);
        if (i >= length - 32) envelope = 0.7 + 0.3 * exp(-(length - 32 - 24) / 200.0);
        s.data.push_back(ToByte(0.9 * envelope * wave[i % 32]));
    }
    s.loopStart = length - 32;
    s.loopLength = 32;
    return s;
}

// Pad: a mellow organ-like wave of 32 bytes a cycle, looped whole; played
// with the arpeggio command it spells out the chords.
Sample MakePad() {
    Sample s{"chord", {}, 30, 0, 0};
    std::vector<double> wave = Cycle(32, {1.0, 0.45, 0.25, 0.12});
    for (int i = 0; i < 256; i++) s.data.push_back(ToByte(0.9 * wave[i % 32]));
    s.loopStart = 0;
    s.loopLength = 256;
    return s;
}

// The drums are made for playback at C-3 (16574 bytes a second).
const double kDrumRate = RateAtPeriod(214);

// Kick: a sine falling from 170 Hz to 45 Hz with a fast decay and a click.
Sample MakeKick() {
    Sample s{"kick", {}, 64, 0, 0};
    double phase = 0;
    const int length = (int)(0.28 * kDrumRate) & ~1;
    for (int i = 0; i < length; i++) {
        double t = i / kDrumRate;
        double frequency = 45.0 + 125.0 * exp(-t / 0.035);
        phase += 2 * kPi * frequency / kDrumRate;
        double v = sin(phase) * exp(-t / 0.09);
        if (t < 0.004) v += 0.4 * Noise() * (1 - t / 0.004);
        s.data.push_back(ToByte(0.97 * std::max(-1.0, std::min(1.0, v))));
    }
    return s;
}

// Snare: noise over a short 185 Hz tone.
Sample MakeSnare() {
    Sample s{"snare", {}, 52, 0, 0};
    const int length = (int)(0.22 * kDrumRate) & ~1;
    double phase = 0;
    for (int i = 0; i < length; i++) {
        double t = i / kDrumRate;
        phase += 2 * kPi * 185.0 / kDrumRate;
        double v = 0.55 * Noise() * exp(-t / 0.055) + 0.5 * sin(phase) * exp(-t / 0.03);
        s.data.push_back(ToByte(0.95 * std::max(-1.0, std::min(1.0, v))));
    }
    return s;
}

// Hi-hat: high-passed noise (the difference of neighbours), very short.
Sample MakeHat() {
    Sample s{"hihat", {}, 28, 0, 0};
    const int length = (int)(0.07 * kDrumRate) & ~1;
    double previous = 0;
    for (int i = 0; i < length; i++) {
        double t = i / kDrumRate;
        double n = Noise();
        double v = 0.5 * (n - previous) * exp(-t / 0.016);
        previous = n;
        s.data.push_back(ToByte(std::max(-1.0, std::min(1.0, v))));
    }
    return s;
}

enum SampleNumber { kBass = 1, kLead = 2, kPad = 3, kKick = 4, kSnare = 5, kHat = 6 };
enum Channel { kBassChannel = 0, kLeadChannel = 1, kDrumChannel = 2, kChordChannel = 3 };

struct Cell {
    int period = 0;
    int sample = 0;
    int effect = 0;
    int parameter = 0;
};

struct Pattern {
    Cell cells[64][4];
};

// "C-2", "F#1": the period; "" or a malformed name stops the tool.
int PeriodOf(const std::string& note) {
    static const char* names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    if (note.size() == 3 && note[2] >= '1' && note[2] <= '3')
        for (int n = 0; n < 12; n++)
            if (note.compare(0, 2, names[n]) == 0) return kPeriods[(note[2] - '1') * 12 + n];
    fprintf(stderr, "modgen: bad note \"%s\"\n", note.c_str());
    exit(1);
}

void Put(Pattern& p, int row, int channel, const std::string& note, int sample, int effect = 0,
         int parameter = 0) {
    Cell& c = p.cells[row][channel];
    c.period = note.empty() ? 0 : PeriodOf(note);
    c.sample = note.empty() ? 0 : sample;
    c.effect = effect;
    c.parameter = parameter;
}

// One bar of a melody: 16 tokens, one per row: a note ("E-2"), "..." for
// nothing, "===" to silence the channel (volume 0).
void Melody(Pattern& p, int bar, int channel, int sample, const char* text) {
    char token[8];
    int row = 0;
    for (const char* s = text; *s && row < 16;) {
        while (*s == ' ') s++;
        int n = 0;
        while (*s && *s != ' ' && n < 7) token[n++] = *s++;
        token[n] = 0;
        if (n == 0) break;
        if (strcmp(token, "...") == 0) {
        } else if (strcmp(token, "===") == 0) {
            Put(p, bar * 16 + row, channel, "", 0, 0xC, 0);
        } else {
            Put(p, bar * 16 + row, channel, token, sample);
        }
        row++;
    }
}

// A chord: root note name (octave 1) and whether it is minor.
struct Chord {
    const char* root;
    bool minor;
};

std::string Octave(const char* root, char octave) {
    std::string note(root);
    note[2] = octave;
    return note;
}

// Octave-jumping eighth notes on the chord root, the classic disco bass.
void BassBar(Pattern& p, int bar, Chord chord) {
    for (int i = 0; i < 8; i++) Put(p, bar * 16 + i * 2, kBassChannel, Octave(chord.root, i % 2 ? '2' : '1'), kBass);
}

// The chord as a fast arpeggio (root, third, fifth every tick) on the pad,
// struck on the bar and again half-way.
void ChordBar(Pattern& p, int bar, Chord chord) {
    int arpeggio = chord.minor ? 0x37 : 0x47;
    for (int r = 0; r < 16; r++) {
        std::string note = (r % 8 == 0) ? Octave(chord.root, '2') : "";
        Put(p, bar * 16 + r, kChordChannel, note, kPad, 0x0, arpeggio);
    }
}

enum DrumStyle { kFourOnTheFloor, kBackbeat, kBackbeatFill, kSparse };

void DrumBar(Pattern& p, int bar, DrumStyle style) {
    int base = bar * 16;
    switch (style) {
    case kFourOnTheFloor:
        for (int b = 0; b < 4; b++) {
            Put(p, base + b * 4, kDrumChannel, "C-3", kKick);
            Put(p, base + b * 4 + 2, kDrumChannel, "C-3", kHat);
        }
        break;
    case kBackbeat:
    case kBackbeatFill:
        Put(p, base + 0, kDrumChannel, "C-3", kKick);
        Put(p, base + 2, kDrumChannel, "C-3", kHat);
        Put(p, base + 4, kDrumChannel, "C-3", kSnare);
        Put(p, base + 6, kDrumChannel, "C-3", kHat);
        Put(p, base + 8, kDrumChannel, "C-3", kKick);
        Put(p, base + 10, kDrumChannel, "C-3", kKick);
        Put(p, base + 12, kDrumChannel, "C-3", kSnare);
        Put(p, base + 14, kDrumChannel, "C-3", kHat);
        if (style == kBackbeatFill) {
            // A snare roll growing louder into the next pattern.
            Put(p, base + 13, kDrumChannel, "C-3", kSnare, 0xC, 24);
            Put(p, base + 14, kDrumChannel, "C-3", kSnare, 0xC, 36);
            Put(p, base + 15, kDrumChannel, "C-3", kSnare, 0xC, 48);
        }
        break;
    case kSparse:
        Put(p, base + 0, kDrumChannel, "C-3", kKick);
        Put(p, base + 8, kDrumChannel, "C-3", kHat, 0xC, 16);
        break;
    }
}

const Chord kC{"C-1", false}, kG{"G-1", false}, kAm{"A-1", true}, kF{"F-1", false};

// The backing of a four-bar pattern: bass, chords and drums, the last bar
// with the fill style.
void Backing(Pattern& p, const Chord (&chords)[4], DrumStyle beat, DrumStyle lastBar) {
    for (int bar = 0; bar < 4; bar++) {
        BassBar(p, bar, chords[bar]);
        ChordBar(p, bar, chords[bar]);
        DrumBar(p, bar, bar == 3 ? lastBar : beat);
    }
}

// Intro: drums, bass and chords; the lead waits.
Pattern MakeIntro() {
    Pattern p;
    const Chord chords[4] = {kC, kG, kAm, kF};
    Backing(p, chords, kFourOnTheFloor, kFourOnTheFloor);
    return p;
}

// Theme A: the tune over C G Am F.
Pattern MakeThemeA() {
    Pattern p;
    const Chord chords[4] = {kC, kG, kAm, kF};
    Backing(p, chords, kBackbeat, kBackbeatFill);
    Melody(p, 0, kLeadChannel, kLead, "E-2 ... G-2 ... C-3 ... ... ... B-2 ... C-3 ... D-3 ... ... ...");
    Melody(p, 1, kLeadChannel, kLead, "D-3 ... ... ... B-2 ... G-2 ... ... ... A-2 ... B-2 ... D-3 ...");
    Melody(p, 2, kLeadChannel, kLead, "C-3 ... ... ... A-2 ... E-2 ... ... ... A-2 ... C-3 ... E-3 ...");
    Melody(p, 3, kLeadChannel, kLead, "D-3 ... C-3 ... A-2 ... C-3 ... ... ... ... ... === ... ... ...");
    return p;
}

// Theme B: running arpeggios over the same chords.
Pattern MakeThemeB() {
    Pattern p;
    const Chord chords[4] = {kC, kG, kAm, kF};
    Backing(p, chords, kBackbeat, kBackbeatFill);
    Melody(p, 0, kLeadChannel, kLead, "G-2 ... C-3 ... E-3 ... C-3 ... G-2 ... C-3 ... E-3 ... G-3 ...");
    Melody(p, 1, kLeadChannel, kLead, "F-3 ... D-3 ... B-2 ... D-3 ... G-2 ... B-2 ... D-3 ... F-3 ...");
    Melody(p, 2, kLeadChannel, kLead, "E-3 ... C-3 ... A-2 ... C-3 ... E-2 ... A-2 ... C-3 ... E-3 ...");
    Melody(p, 3, kLeadChannel, kLead, "F-3 ... E-3 ... D-3 ... C-3 ... A-2 ... ... ... C-3 ... ... ...");
    return p;
}

// Break: Am F C G with long lead notes and a light beat.
Pattern MakeBreak() {
    Pattern p;
    const Chord chords[4] = {kAm, kF, kC, kG};
    for (int bar = 0; bar < 4; bar++) {
        for (int i = 0; i < 4; i++) Put(p, bar * 16 + i * 4, kBassChannel, chords[bar].root, kBass);
        ChordBar(p, bar, chords[bar]);
        DrumBar(p, bar, bar == 3 ? kBackbeatFill : kSparse);
    }
    Melody(p, 0, kLeadChannel, kLead, "A-2 ... ... ... ... ... ... ... C-3 ... ... ... ... ... ... ...");
    Melody(p, 1, kLeadChannel, kLead, "A-2 ... ... ... ... ... ... ... F-2 ... ... ... ... ... ... ...");
    Melody(p, 2, kLeadChannel, kLead, "G-2 ... ... ... ... ... ... ... E-2 ... ... ... ... ... ... ...");
    Melody(p, 3, kLeadChannel, kLead, "D-2 ... ... ... G-2 ... ... ... B-2 ... ... ... D-3 ... ... ...");
    // A gentle vibrato on the held notes.
    for (int row = 0; row < 64; row++) {
        Cell& c = p.cells[row][kLeadChannel];
        if (c.period == 0 && c.effect == 0) {
            c.effect = 0x4;
            c.parameter = 0x43;
        }
    }
    return p;
}

void PutBigEndian16(std::vector<uint8_t>& out, int value) {
    out.push_back((uint8_t)(value >> 8));
    out.push_back((uint8_t)value);
}

void PutText(std::vector<uint8_t>& out, const std::string& text, size_t size) {
    for (size_t i = 0; i < size; i++) out.push_back(i < text.size() ? (uint8_t)text[i] : 0);
}

std::vector<uint8_t> BuildModule() {
    std::vector<Sample> samples = {MakeBass(), MakeLead(), MakePad(), MakeKick(), MakeSnare(), MakeHat()};
    // Non-looping samples start with a silent word: the player idles there.
    for (Sample& s : samples)
        if (s.loopLength == 0) s.data[0] = s.data[1] = 0;

    std::vector<Pattern> patterns = {MakeIntro(), MakeThemeA(), MakeThemeB(), MakeBreak()};
    const std::vector<int> order = {0, 1, 2, 3, 1, 2};

    std::vector<uint8_t> out;
    PutText(out, "lumora intro", 20);
    for (int i = 0; i < 31; i++) {
        if (i < (int)samples.size()) {
            const Sample& s = samples[i];
            PutText(out, s.name, 22);
            PutBigEndian16(out, (int)s.data.size() / 2);
            out.push_back(0);  // finetune
            out.push_back((uint8_t)s.volume);
            PutBigEndian16(out, s.loopStart / 2);
            PutBigEndian16(out, s.loopLength ? s.loopLength / 2 : 1);
        } else {
            PutText(out, "", 22);
            PutBigEndian16(out, 0);
            out.push_back(0);
            out.push_back(0);
            PutBigEndian16(out, 0);
            PutBigEndian16(out, 1);
        }
    }
    out.push_back((uint8_t)order.size());
    out.push_back(0);  // restart from the first position
    for (int i = 0; i < 128; i++) out.push_back(i < (int)order.size() ? (uint8_t)order[i] : 0);
    PutText(out, "M.K.", 4);

    for (const Pattern& p : patterns)
        for (int row = 0; row < 64; row++)
            for (int channel = 0; channel < 4; channel++) {
                const Cell& c = p.cells[row][channel];
                out.push_back((uint8_t)((c.sample & 0xF0) | ((c.period >> 8) & 0x0F)));
                out.push_back((uint8_t)(c.period & 0xFF));
                out.push_back((uint8_t)(((c.sample & 0x0F) << 4) | (c.effect & 0x0F)));
                out.push_back((uint8_t)c.parameter);
            }
    for (const Sample& s : samples)
        for (int8_t b : s.data) out.push_back((uint8_t)b);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: modgen OUTPUT.mod\n");
        return 1;
    }
    std::vector<uint8_t> module = BuildModule();
    FILE* f = fopen(argv[1], "wb");
    if (!f || fwrite(module.data(), 1, module.size(), f) != module.size() || fclose(f) != 0) {
        fprintf(stderr, "modgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
