// How early an "@" time counts as reached; the sequencer's events and the
// sync tracks' keys share it, so a key and an event at one time take effect
// in the same frame.
#pragma once

// An "@" time T runs its event in the first frame k with k / 70 >= T minus
// this: a time written for a frame's start is never pushed a frame later by
// the last bits of a sum.
constexpr double kAbsoluteTimeSlack = 1e-6 / 70;
