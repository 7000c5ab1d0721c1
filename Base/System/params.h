// Named numbers in a script command's text, as in "4 7 Color: 16711680".
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Base/System/effect.h"

// Find the first occurrence of name in text, ignoring ASCII case, also inside
// a longer word; the value starts two characters after it (the separator is
// skipped unchecked). A missing name leaves the destination untouched.
void ReadIntParameter(const char* text, const char* name, int32_t* destination);
void ReadFloatParameter(const char* text, const char* name, float* destination);
// A word value (up to the next blank, tab or line end), such as a file name.
// A missing name leaves the destination untouched.
void ReadTextParameter(const char* text, const char* name, std::string* destination);

// Each of the live parameters whose name the text holds: its value read as a
// decimal number and handed to the effect through SetLive, as a sync track
// would hand it (ToLiveValue). For the live parameters that only ever come
// as live ones, so a command's text can set them as well.
void ReadLiveParameters(const char* text, std::span<const LiveParameter> live, Effect& effect,
                        int32_t firstIndex = 0);

// The decimal number at *cursor (sign, digits, optional fraction; no exponent),
// in extended precision; *cursor is moved behind it.
long double ParseDecimal(const char** cursor);
