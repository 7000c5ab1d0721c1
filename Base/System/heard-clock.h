// The script time a played frame reads, kept on the music the viewer hears.
// The frames are paced by the system's counter, but the sound device runs on
// a clock of its own and is heard an output latency after the music is handed
// to it, so a picture timed by the counter alone leads the sound. HeardClock
// turns the counter's script time into the time of the music being heard:
// held at the start for the latency (the first picture waits for the first
// sound), then following the heard music, at most 0.5% faster or slower than
// the counter (the picture never jumps), and never backwards.
#pragma once

class HeardClock {
public:
    // The largest rate by which the script time may run faster or slower
    // than the counter to catch up with the heard music.
    static constexpr double kSlew = 0.005;

    // latency: seconds from handing the music to the device to hearing it
    // (what the device reports plus the viewer's correction).
    explicit HeardClock(double latency) : latency(latency) {}

    // counter: the counter's script time of this frame (rising, from the
    // time the music started at); heard: the script time of the music heard
    // now, as the device tells it (its own latency and the viewer's
    // correction taken off), or negative when it cannot tell. Returns the
    // script time the frame reads.
    double Next(double counter, double heard);

    double Latency() const { return latency; }
    // Heard music minus script time at the last Next with a known heard
    // time; 0 before one.
    double Drift() const { return drift; }

private:
    double latency;
    bool started = false;
    double start = 0;        // the counter's time of the first frame
    double lastCounter = 0;
    double value = 0;        // the script time handed out last
    double drift = 0;
};
