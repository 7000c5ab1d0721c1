// Live parameters: the numbers of an effect that a sync track may hand it
// every frame (FOLLOW in the script's [TRACKS] section). An effect lists them
// in its facts (EffectFacts::live) and takes them through Effect::SetLive, a
// typed call: no text is formatted or parsed, so the value is the same on
// every platform. Handing a live parameter the same value again changes
// nothing, so the sequencer may skip a value equal to the last one.
#pragma once

#include <cmath>
#include <cstdint>

enum class LiveKind : int32_t {
    Integer,  // a whole number
    Decimal,  // a float
    Colour,   // 0xRRGGBB as a whole number; a colour track or a number track's whole part
};

struct LiveParameter {
    const char* name;  // as in the parameter text ("Color"); also a name of kParameterNames
    LiveKind kind;
    double low, high;  // the range the effect uses (values outside are clamped or wrap, as documented)
    const char* unit;  // "", "degrees", "pixels", ...
};

// One value for a live parameter: `integer` for Integer and Colour
// parameters, `decimal` for Decimal ones.
struct LiveValue {
    int32_t integer = 0;
    float decimal = 0;
    bool operator==(const LiveValue& other) const = default;
};

// A track's value as a parameter of that kind takes it: an integer (or
// colour) the value truncated toward zero and clamped to +-1e9, a decimal one
// the value as a float.
inline LiveValue ToLiveValue(LiveKind kind, double value) {
    LiveValue live;
    if (kind == LiveKind::Decimal) {
        live.decimal = (float)value;
        return live;
    }
    double whole = std::trunc(value);
    if (!(whole > -1e9)) whole = -1e9;  // a NaN as well
    if (whole > 1e9) whole = 1e9;
    live.integer = (int32_t)whole;
    return live;
}
