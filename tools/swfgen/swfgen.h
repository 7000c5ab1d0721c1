// swfgen: turns a marked-up text into a typing recording (".swf", the layout
// in effects/ScreenWriter/typing-format.h) that the ScreenWriter effect plays.
//
// Markup:
//   text            typed one key at a time, with seeded random gaps of
//                   kKeyGapMin..kKeyGapMax seconds between keys
//   line end        (LF or CR LF) a line break, written as a CR record and an
//                   LF record; the next key follows after kLineGap seconds
//   [pause S]       S more seconds (a decimal, at most 60) before the next key
//   [typo TEXT]     types TEXT, hesitates kTypoGap seconds, then takes it back
//                   with one backspace per character
//   [back N]        N backspaces (1..99), kBackspaceGap seconds apart
//   [[              a literal '['
//   // ...          a line that starts with "//" is a comment, not typed
// Keys may be tab or the printable characters 32..126. The recording ends
// with the end record. The first key is due at once, so a pause before it
// has no effect. The same markup and seed give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr double kKeyGapMin = 0.05;
constexpr double kKeyGapMax = 0.17;
constexpr double kLineGap = 0.45;
constexpr double kTypoGap = 0.35;
constexpr double kBackspaceGap = 0.09;
constexpr uint32_t kDefaultTypingSeed = 1987;

// Writes the recording of markup into *out. False with a message in *error
// (naming the line) for markup it cannot read.
bool BuildTypingRecording(const std::string& markup, uint32_t seed, std::vector<unsigned char>* out,
                          std::string* error);
