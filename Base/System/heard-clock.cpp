#include "Base/System/heard-clock.h"

#include <algorithm>

double HeardClock::Next(double counter, double heard) {
    if (!started) {
        started = true;
        start = value = lastCounter = counter;
        return value;
    }
    double step = std::max(0.0, counter - lastCounter);
    lastCounter = counter;
    // Nothing is heard until the latency has passed: the picture waits at the
    // start, and the first step after the wait counts only from its end.
    double heardFor = counter - start - latency;
    if (heardFor <= 0) return value;
    step = std::min(step, heardFor);
    double target = heard >= 0 ? heard : counter - latency;
    double next = std::clamp(target, value + step * (1 - kSlew), value + step * (1 + kSlew));
    value = std::max(value, next);
    if (heard >= 0) drift = heard - value;
    return value;
}
