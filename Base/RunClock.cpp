/*
 * Sets the global Clock's counter and its counted-frames or real mode for one run, saving the
 * previous setting first and restoring it on destruction.
 */
#include "Base/RunClock.h"

RunClock::RunClock(ClockSource source, bool runUp, Clock::Counter counter)
    : source(source), wasVirtual(Clock::IsVirtual()), wasCounter(Clock::CurrentCounter()) {
    Clock::UseCounter(source == ClockSource::Platform ? counter : nullptr);
    if (source == ClockSource::Frames || runUp) Clock::UseVirtual();
    else Clock::UseReal();
}

RunClock::~RunClock() {
    Clock::UseCounter(wasCounter);
    if (wasVirtual) Clock::UseVirtual();
    else Clock::UseReal();
}

void RunClock::RunUpBegins() { Clock::UseVirtual(); }

void RunClock::RunUpEnds() {
    // A Frames run keeps counting frames after the run-up; any other source goes back to real
    // time.
    if (source != ClockSource::Frames) Clock::UseReal();
}
