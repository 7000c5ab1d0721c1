// --stats: what a run cost. Frame intervals are measured between presented
// frames on the system's clock; each effect's Advance plus Draw is summed per
// frame; the peak memory is the process's largest resident size, and beside it
// the program's own part: its largest anonymous resident size (heap, stacks,
// written data pages), which leaves out the pages mapped from files (the
// program's code and the shared libraries, FFmpeg's above all).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Base/System/fx-processor.h"

class RunStats : public EffectTimer {
public:
    void Took(const char* effectName, double seconds) override;
    // Ends one presented frame: its interval and its effects' times.
    void FramePresented();
    // A played run with sound: the latency the picture was held back by and
    // how far the heard music was from the picture's time at the end.
    void SoundSync(double latency, double drift) {
        syncLatency = latency;
        syncDrift = drift;
        sync = true;
    }
    // The report, a few lines of text.
    void Print(FILE* out) const;

    // The q-quantile (0..1) of values, nearest rank; 0 for none.
    static double Quantile(std::vector<double> values, double q);

private:
    struct EffectCost {
        double thisFrame = 0;           // seconds so far in the current frame
        std::vector<double> perFrame;   // seconds, one entry per frame it ran in
        bool ranThisFrame = false;
    };
    std::map<std::string, EffectCost> effects;
    std::vector<double> intervals;  // seconds between presented frames
    std::chrono::steady_clock::time_point lastPresent;
    int64_t frames = 0;
    int64_t ownPeakKiB = 0;  // the largest OwnMemoryKiB seen, sampled each frame
    bool sync = false;
    double syncLatency = 0, syncDrift = 0;
};
