#include "Base/System/timer.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <chrono>
#include <thread>

namespace {
bool gVirtual = false;
int64_t gFrames = 0;
Clock::Counter gCounter = nullptr;
Clock::Sleeper gSleeper = nullptr;
}  // namespace

namespace Clock {
void UseVirtual() { gVirtual = true; }
void UseReal() { gVirtual = false; }
bool IsVirtual() { return gVirtual; }
void AdvanceFrame() { gFrames++; }
void SetVirtualFrames(int64_t n) { gFrames = n; }
int64_t VirtualFrames() { return gFrames; }
void UseCounter(Counter counter) { gCounter = counter; }
Counter CurrentCounter() { return gCounter; }
void UseSleeper(Sleeper sleeper) { gSleeper = sleeper; }

void Read(int64_t* count, int64_t* frequency) {
    if (gVirtual) {
        *count = gFrames;
        *frequency = kFramesPerSecond;
        return;
    }
    if (gCounter) {
        gCounter(count, frequency);
        return;
    }
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    *count = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    *frequency = 1000000000;
}
}  // namespace Clock

Timer::Timer() {}

long double Timer::ReadSeconds() {
    int64_t count, frequency;
    Clock::Read(&count, &frequency);
    // One division per reading: frame k of the virtual counter reads k / 70.
    return (long double)count / (long double)frequency;
}

void Timer::Start() { base = (double)ReadSeconds(); }

void Timer::StartAt(double seconds) {
    double reading = (double)ReadSeconds();
    base = reading - seconds;
    latest = reading;
}

double Timer::GetTime() {
    double reading = (double)ReadSeconds();
    if (reading > latest) latest = reading;
    return latest - base;
}

int32_t FramePacer::Due(long double now, int32_t most) {
    long double behind = now - lastFrameEnd;
    if (!(behind >= (long double)kFrameSeconds)) return 0;
    long double due = behind / (long double)kFrameSeconds;
    if (due <= most) return (int32_t)due;
    lastFrameEnd += (due - most) * (long double)kFrameSeconds;
    return most;
}

void FramePacer::Wait(Timer& timer) {
    // The kernel may let a sleep run late by the thread's timer slack (50 us
    // by default, more for background tasks): ask for the smallest.
    static bool slackLowered = false;
    if (!slackLowered) {
#ifdef __linux__  // the kernel's call; the browser build has no such slack
        prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
        slackLowered = true;
    }
    // Sleep while more than kSpinSeconds remain, then spin to the deadline.
    // A NaN difference ends the wait.
    constexpr long double kSpinSeconds = 0.00015L;
    for (;;) {
        long double waited = timer.ReadSeconds() - lastFrameEnd;
        if (!(waited < (long double)kFrameSeconds)) break;
        long double left = (long double)kFrameSeconds - waited;
        if (left > kSpinSeconds) {
            if (gSleeper) gSleeper((double)(left - kSpinSeconds));
            else std::this_thread::sleep_for(std::chrono::microseconds((long)((left - kSpinSeconds) * 1e6L)));
        }
    }
    lastFrameEnd = timer.ReadSeconds();
}

float DegToRad(float degrees) { return (float)(degrees * 0.017453292222222222); }

int64_t FrameAtOrAfter(double seconds) {
    if (!(seconds > 0)) return 0;
    int64_t frame = (int64_t)(seconds * kFramesPerSecond);
    while (frame > 0 && FrameTime(frame - 1) >= seconds) frame--;
    while (FrameTime(frame) < seconds) frame++;
    return frame;
}
