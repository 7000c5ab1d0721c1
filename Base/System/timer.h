// Time: the one clock counter every Timer reads, the Timer itself and the
// frame pacing every frame loop shares (FramePacer).
#pragma once

#include <cstdint>

// The counter behind every clock reading in the program. Normally the system's
// monotonic high-resolution counter; in headless runs a virtual counter that
// counts frames (70 per second) and moves only when the frame pacing says so,
// so the script clock of frame k is exactly k / 70 and two runs are identical.
// A run's mode is set by its RunClock (Base/RunClock.h), the one owner of it;
// the setters here are for it and for tests.
namespace Clock {
void UseVirtual();                  // switch every reading to the frame counter
void UseReal();                     // back to the system's (or the platform's) counter
bool IsVirtual();
void AdvanceFrame();                // virtual counter: one more frame (1/70 s)
void SetVirtualFrames(int64_t n);   // virtual counter: set it (tests)
int64_t VirtualFrames();
// One reading: counter value and counter ticks per second.
void Read(int64_t* count, int64_t* frequency);
// A counter of the platform's in place of the system's, for real-time runs:
// the browser build reads its audio clock, so the show's time is the music's.
// Null: the system's.
using Counter = void (*)(int64_t* count, int64_t* frequency);
void UseCounter(Counter counter);
Counter CurrentCounter();
// A sleep of the platform's in place of std::this_thread::sleep_for, for the
// frame pacer: where the standard sleep wakes late by a millisecond or more
// (Windows rounds it up to whole milliseconds), the frames would come late.
using Sleeper = void (*)(double seconds);
void UseSleeper(Sleeper sleeper);
}  // namespace Clock

constexpr int kFramesPerSecond = 70;
constexpr double kFrameSeconds = 0.014285714285714285;  // 1/70

// The script time frame k reads on the virtual clock: k / 70 s, rounded once
// from long double as a Timer's reading is.
inline double FrameTime(int64_t frame) { return (double)((long double)frame / (long double)kFramesPerSecond); }
// The first frame whose script time (FrameTime) is at or after seconds; 0
// for a time at or before the start.
int64_t FrameAtOrAfter(double seconds);

class Timer {
public:
    Timer();
    void Start();           // base = current reading
    // From now on GetTime continues from seconds (after a switch of counter).
    void StartAt(double seconds);
    double GetTime();       // seconds since Start, never decreasing
    long double ReadSeconds();  // the raw reading: no base, no monotonic guard

private:
    double base = 0;    // seconds, reading at Start
    double latest = 0;  // largest raw reading GetTime has seen
};

// The pacing of the frames at 70 a second, the one way every frame loop
// keeps time: each frame has a slot of 1/70 s, and the next frame is due
// when its slot has begun. The readings are seconds of whatever clock the
// host chose (the run's counter, the browser's audio clock, a host's wall
// clock); only their differences count.
class FramePacer {
public:
    // The last slot ended at now: the next frame is due 1/70 s later.
    void Restart(long double now) { lastFrameEnd = now; }
    // How many frames are due at now, at most `most`. When more are due (the
    // host was held up, e.g. a hidden page) the slots of the rest are
    // skipped: the show's time jumps and only `most` run. A NaN reading runs
    // nothing.
    int32_t Due(long double now, int32_t most);
    // A frame the host found due (Due) has run: its slot ends a frame after
    // the last one's.
    void Ran() { lastFrameEnd += (long double)kFrameSeconds; }
    // A loop that waits for its frames: waits until at least 1/70 s has
    // passed on timer's clock since the last slot ended, which ends this one
    // at a fresh reading. It sleeps until a fraction of a millisecond before
    // the deadline (with the thread's timer slack lowered, so the sleep ends
    // on time) and spins the rest.
    void Wait(Timer& timer);

private:
    long double lastFrameEnd = 0;
};

// Degrees to radians with the factor 3.1415926 / 180 (slightly below pi / 180).
float DegToRad(float degrees);
