// Showing a 70-frames-a-second show at another rate (an export's --fps, or a
// display's refresh under --vsync) without touching its clock: frame k of the
// other stream, due at k/rate seconds, shows the show frame due then,
// floor(k * 70 / rate). Below 70 a second some show frames are left out,
// evenly; above, some are repeated, evenly.
#pragma once

#include <cstdint>

// The show frame that frame k of a stream at rate frames a second shows.
// k >= 0, rate >= 1.
int64_t ShowFrameForStreamFrame(int64_t k, int32_t rate);

// How many frames of that stream show show frame n (0 when it is left out),
// so a loop over the show's frames emits exactly the stream's frames in order.
int64_t StreamFramesForShowFrame(int64_t n, int32_t rate);
