#include "tools/modgen/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;

// ProTracker periods without finetune, C-1 to B-3.
const int kPeriods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

// The usual LCG, private so that the samples do not depend on the C library.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    double Next() {  // -1..1
        state = state * 1103515245u + 12345u;
        return ((state >> 16) & 0x7FFF) / 16383.5 - 1.0;
    }
};

// Goes from 1 at time 0 towards 0 with time constant `tau`; when `end` > 0 it
// is stretched to reach exactly 0 at `end` (and stays there), so a looped
// tail starts on a settled value.
double Fall(double t, double tau, double end) {
    if (tau <= 0) return 0;
    if (end <= 0) return exp(-t / tau);
    if (t >= end) return 0;
    double last = exp(-end / tau);
    return (exp(-t / tau) - last) / (1 - last);
}

// One oscillator's harmonic h (1..) of the wave at pulse width `width`: the
// amplitudes of its sine and cosine terms.
void Harmonic(const std::string& wave, int h, double width, double& sine, double& cosine) {
    sine = cosine = 0;
    if (wave == "saw") {
        sine = 1.0 / h;
    } else if (wave == "square") {
        if (h % 2) sine = 1.0 / h;
    } else if (wave == "pulse") {
        cosine = sin(kPi * h * width) / h;
    } else if (wave == "triangle") {
        if (h % 2) sine = ((h / 2) % 2 ? -1.0 : 1.0) / (h * h);
    } else if (wave == "sine") {
        if (h == 1) sine = 1;
    } else if (wave == "organ") {
        static const double drawbars[9] = {0, 1.0, 0.7, 0.45, 0.35, 0, 0.2, 0, 0.15};
        if (h < 9) sine = drawbars[h];
    }
}

// A band-limited oscillator value at `phase` (in cycles), with the harmonics
// shaped by a two-pole low pass at `cutoff` harmonics (0 = open).
double Oscillator(const std::string& wave, double phase, double cycleBytes, double width, double cutoff) {
    int top = (int)((cycleBytes - 1) / 2);  // harmonics below the sample's Nyquist
    double v = 0;
    for (int h = 1; h <= top; h++) {
        double sine, cosine;
        Harmonic(wave, h, width, sine, cosine);
        if (sine == 0 && cosine == 0) continue;
        double gain = cutoff > 0 ? 1.0 / sqrt(1.0 + pow(h / cutoff, 4)) : 1.0;
        double angle = 2 * kPi * h * phase;
        v += gain * (sine * sin(angle) + cosine * cos(angle));
    }
    return v;
}

std::vector<double> Tone(const InstrumentSettings& s, int& loopStart) {
    const double rate = RateOfNote(s.note);
    const int length = (int)s.length, loop = (int)s.loop;
    loopStart = length - loop;
    const double loopTime = loop > 0 ? loopStart / rate * 1000 : 0;  // ms
    const double cycle2 = s.detune > 0 ? loop / (loop / s.cycle + s.detune) : s.cycle;
    const double cutoffStart = s.cutoffStart > 0 ? s.cutoffStart : s.cutoff;
    std::vector<double> wave(length);
    for (int i = 0; i < length; i++) {
        double t = i / rate * 1000;  // ms
        double envelope;
        if (loop > 0 && i >= loopStart) {
            envelope = s.sustain;
        } else if (t < s.attack) {
            envelope = t / s.attack;
        } else {
            double fall = Fall(t - s.attack, s.decay, loopTime > s.attack ? loopTime - s.attack : 0);
            envelope = s.sustain + (1 - s.sustain) * fall;
        }
        if (loop == 0 && i >= length - 64) envelope *= (length - i) / 64.0;  // no click at the end
        double cutoff = s.cutoff;
        if (s.sweep > 0 && cutoff > 0) cutoff += (cutoffStart - s.cutoff) * Fall(t, s.sweep, loopTime);
        double width = s.width;
        if (s.pwm > 0) width += s.pwm * sin(2 * kPi * s.pwmCycles * (i - loopStart) / loop);
        const std::string& shape = s.pwm > 0 && s.wave == "square" ? std::string("pulse") : s.wave;
        double v = Oscillator(shape, i / s.cycle, s.cycle, width, cutoff);
        if (s.detune > 0)
            v = (1 - s.detuneMix) * v + s.detuneMix * Oscillator(shape, i / cycle2, cycle2, width, cutoff);
        if (s.sub > 0) v += s.sub * sin(2 * kPi * i / (2 * s.cycle));
        wave[i] = envelope * v;
    }
    return wave;
}

// One-pole filters over a signal, `hz` at `rate` bytes a second.
struct HighPass {
    double a = 0, x1 = 0, y1 = 0;
    HighPass(double hz, double rate) {
        if (hz > 0) a = 1.0 / (1.0 + 2 * kPi * hz / rate);
    }
    double Step(double x) {
        if (a == 0) return x;
        y1 = a * (y1 + x - x1);
        x1 = x;
        return y1;
    }
};

struct LowPass {
    double b = 0, y = 0;
    LowPass(double hz, double rate) {
        if (hz > 0) b = 1.0 - exp(-2 * kPi * hz / rate);
    }
    double Step(double x) {
        if (b == 0) return x;
        y += b * (x - y);
        return y;
    }
};

std::vector<double> Drum(const InstrumentSettings& s, int& loopStart, int& loopLength) {
    const double rate = RateOfNote(s.note);
    const int length = std::max(2, (int)lround(s.ms / 1000 * rate) & ~1);
    loopLength = std::min(length, (int)lround(s.loopMs / 1000 * rate) & ~1);
    loopStart = length - loopLength;
    // Six square waves at inharmonic ratios: the metallic ring of a hi-hat.
    static const double metalHz[6] = {329, 487, 591, 836, 864, 1280};
    Noise noise((uint32_t)s.seed), clickNoise((uint32_t)s.seed + 7);
    HighPass high1(s.highpass, rate), high2(s.highpass, rate);
    LowPass low(s.lowpass, rate);
    double phase = 0;
    std::vector<double> wave(length);
    for (int i = 0; i < length; i++) {
        double t = i / rate;  // seconds
        double frequency = s.pitchEnd + (s.pitch - s.pitchEnd) * exp(-t * 1000 / s.drop);
        phase += 2 * kPi * frequency / rate;
        double v = s.tone * sin(phase) * exp(-t * 1000 / s.toneDecay);
        double source = s.noise * noise.Next();
        if (s.metal > 0) {
            double ring = 0;
            for (double hz : metalHz) ring += sin(2 * kPi * hz * t) >= 0 ? 1 : -1;
            source += s.metal * ring / 6;
        }
        v += low.Step(high2.Step(high1.Step(source))) * exp(-t * 1000 / s.noiseDecay);
        v += s.click * clickNoise.Next() * exp(-t * 1000 / 1.5);
        if (s.drive > 0) v = tanh(s.drive * v);
        if (loopLength == 0 && i >= length - 32) v *= (length - i) / 32.0;
        wave[i] = v;
    }
    return wave;
}

}  // namespace

int PeriodOfNote(int note) { return kPeriods[note]; }

double RateOfNote(int note) { return 7093789.2 / (2.0 * kPeriods[note]); }

Sample Synthesise(const InstrumentSettings& s) {
    Sample sample;
    std::vector<double> wave;
    if (s.kind == InstrumentSettings::kTone) {
        wave = Tone(s, sample.loopStart);
        sample.loopLength = (int)s.loop;
    } else {
        wave = Drum(s, sample.loopStart, sample.loopLength);
    }
    double peak = 0;
    for (double v : wave) peak = std::max(peak, fabs(v));
    double scale = peak > 0 ? s.level * 127.0 / peak : 0;
    for (double v : wave) sample.data.push_back((int8_t)std::clamp(lround(v * scale), -128L, 127L));
    if (sample.loopLength == 0) {
        sample.loopStart = 0;
        // ProTracker idles on the first word of a sample that plays once.
        sample.data[0] = sample.data[1] = 0;
    }
    return sample;
}
