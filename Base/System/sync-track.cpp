#include "Base/System/sync-track.h"

#include <cmath>
#include <cstring>

#include "Base/System/script-slack.h"

namespace {

const char* const kInterpolationNames[] = {"step", "linear", "smooth", "ramp"};

bool Reached(double keyTime, double now) { return now >= keyTime - kAbsoluteTimeSlack; }

// One channel (shift 16, 8 or 0) of two colours, blended and rounded half up.
int32_t BlendChannel(double from, double to, double u, Interpolation interpolation, int32_t shift) {
    double a = (double)(((int64_t)from >> shift) & 0xFF);
    double b = (double)(((int64_t)to >> shift) & 0xFF);
    return (int32_t)std::floor(Interpolate(a, b, u, interpolation) + 0.5);
}

double HitsValue(const SyncTrack& track, double now) {
    // The latest note reached: the hits are rising, so search from the end
    // of those before now.
    size_t low = 0, high = track.hits.size();
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (Reached(track.hits[middle], now)) low = middle + 1;
        else high = middle;
    }
    if (low == 0) return 0;
    // A note reached in the slack before its time is at its peak, not above.
    double since = now - track.hits[low - 1];
    if (since < 0) since = 0;
    double level = 1 - since / track.decay;
    return track.peak * (level > 0 ? level : 0.0);
}

}  // namespace

double Interpolate(double from, double to, double u, Interpolation interpolation) {
    switch (interpolation) {
    case Interpolation::Step: return from;
    case Interpolation::Linear: return from + (to - from) * u;
    case Interpolation::Smooth: return from + (to - from) * (u * u * (3 - 2 * u));
    case Interpolation::Ramp: return from + (to - from) * (u * u);
    }
    return from;
}

const char* InterpolationName(Interpolation interpolation) { return kInterpolationNames[(int32_t)interpolation]; }

bool ParseInterpolation(const char* word, Interpolation* interpolation) {
    for (int32_t i = 0; i < 4; i++)
        if (strcmp(word, kInterpolationNames[i]) == 0) {
            *interpolation = (Interpolation)i;
            return true;
        }
    return false;
}

double TrackValue(const SyncTrack& track, double now) {
    if (track.kind == SyncTrack::Kind::Hits) return HitsValue(track, now);
    const std::vector<TrackKey>& keys = track.keys;
    if (keys.empty()) return 0;
    // The last key reached; two keys at one time: the later one holds.
    size_t low = 0, high = keys.size();
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (Reached(keys[middle].time, now)) low = middle + 1;
        else high = middle;
    }
    if (low == 0) return keys.front().value;
    if (low == keys.size()) return keys.back().value;
    const TrackKey& from = keys[low - 1];
    const TrackKey& to = keys[low];
    double u = (now - from.time) / (to.time - from.time);
    if (!(u > 0)) u = 0;  // also a NaN from two keys at one time
    if (u > 1) u = 1;
    if (track.kind == SyncTrack::Kind::Number) return Interpolate(from.value, to.value, u, from.interpolation);
    int32_t red = BlendChannel(from.value, to.value, u, from.interpolation, 16);
    int32_t green = BlendChannel(from.value, to.value, u, from.interpolation, 8);
    int32_t blue = BlendChannel(from.value, to.value, u, from.interpolation, 0);
    return (double)(red << 16 | green << 8 | blue);
}
