/*
 * Gathers a run's costs and prints them. Took adds an effect's seconds to the current frame.
 * FramePresented closes that frame: it records the interval since the previous presented frame,
 * samples the program's own memory and moves each effect's total into its per-frame list. Print
 * then reports the interval spread, the effect costs, the sound sync and the peak memory.
 */
#include "Base/RunStats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Base/Platform/os.h"
#include "Base/System/timer.h"

void RunStats::Took(const char* effectName, double seconds) {
    EffectCost& cost = effects[effectName];
    cost.thisFrame += seconds;
    cost.ranThisFrame = true;
}

void RunStats::FramePresented() {
    auto now = std::chrono::steady_clock::now();
    // The first frame has no earlier frame to measure from, so n presented frames give n-1
    // intervals.
    if (frames > 0) intervals.push_back(std::chrono::duration<double>(now - lastPresent).count());
    lastPresent = now;
    frames++;
    ownPeakKiB = std::max(ownPeakKiB, OwnMemoryKiB());
    for (auto& [name, cost] : effects) {
        // An effect that did not run this frame adds no zero entry, so its mean and percentile
        // cover only the frames it ran in.
        if (!cost.ranThisFrame) continue;
        cost.perFrame.push_back(cost.thisFrame);
        cost.thisFrame = 0;
        cost.ranThisFrame = false;
    }
}

double RunStats::Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: for 10 values with q 0.99, ceil(9.9) gives rank 10, the largest value, and q
    // 0.5 gives rank 5.
    size_t rank = (size_t)std::ceil(q * (double)values.size());
    // The clamps keep q 0 at rank 1 and q above 1 at the last value.
    if (rank < 1) rank = 1;
    if (rank > values.size()) rank = values.size();
    return values[rank - 1];
}

void RunStats::Print(FILE* out) const {
    double span = 0;
    for (double interval : intervals) span += interval;
    fprintf(out, "frames: %lld, %.3f s from the first to the last\n", (long long)frames, span);
    if (!intervals.empty()) {
        double worst = *std::max_element(intervals.begin(), intervals.end());
        int64_t late = 0;
        for (double interval : intervals)
            if (interval > kFrameSeconds + 0.001) late++;
        fprintf(out, "frame interval: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms (target %.3f ms)\n",
                Quantile(intervals, 0.5) * 1e3, Quantile(intervals, 0.99) * 1e3, worst * 1e3, kFrameSeconds * 1e3);
        fprintf(out, "frames more than 1 ms late: %lld\n", (long long)late);
    }
    if (!effects.empty()) {
        fprintf(out, "effect time per frame (Advance + Draw):\n");
        for (const auto& [name, cost] : effects) {
            double sum = 0;
            for (double s : cost.perFrame) sum += s;
            double mean = cost.perFrame.empty() ? 0 : sum / (double)cost.perFrame.size();
            fprintf(out, "  %-16s mean %.3f ms, 99th percentile %.3f ms, over %zu frames\n", name.c_str(), mean * 1e3,
                    Quantile(cost.perFrame, 0.99) * 1e3, cost.perFrame.size());
        }
    }
    if (sync)
        fprintf(out, "sound: picture held back %.1f ms for the output latency; heard music minus picture at the end: "
                     "%+.1f ms\n",
                syncLatency * 1e3, syncDrift * 1e3);
    // One more sample is taken here, so memory that grew after the last presented frame still
    // counts.
    int64_t own = std::max(ownPeakKiB, OwnMemoryKiB());
    // A system that does not tell the program's own memory gives 0.
    if (own > 0)
        fprintf(out, "peak memory: %.1f MiB resident, of which the program's own (not mapped from files): %.1f MiB\n",
                (double)PeakMemoryKiB() / 1024.0, (double)own / 1024.0);
    else
        fprintf(out, "peak memory: %.1f MiB resident\n", (double)PeakMemoryKiB() / 1024.0);
}
