#include "Base/System/frame-choice.h"

#include "Base/System/timer.h"

int64_t ShowFrameForStreamFrame(int64_t k, int32_t rate) { return k * kFramesPerSecond / rate; }

int64_t StreamFramesForShowFrame(int64_t n, int32_t rate) {
    // Stream frame k shows show frame n exactly when n * rate / 70 <= k <
    // (n + 1) * rate / 70; counting those k is a difference of two ceilings.
    auto firstShowing = [rate](int64_t showFrame) {
        return (showFrame * rate + kFramesPerSecond - 1) / kFramesPerSecond;
    };
    return firstShowing(n + 1) - firstShowing(n);
}
