#include "Base/System/params.h"

#include <cstddef>

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// The first place in text where name occurs, ignoring ASCII case; null if none.
const char* FindIgnoringCase(const char* text, const char* name) {
    for (const char* start = text;; start++) {
        size_t i = 0;
        while (name[i] && LowerAscii(start[i]) == LowerAscii(name[i])) i++;
        if (!name[i]) return start;
        if (!*start) return nullptr;
    }
}

// Where the value of name begins: two characters after the name (the separator,
// such as ": ", is skipped unchecked), or the end of the text if it ends first.
// Null when the name does not occur.
const char* FindValue(const char* text, const char* name) {
    const char* found = FindIgnoringCase(text, name);
    if (!found) return nullptr;
    const char* value = found;
    for (const char* n = name; *n; n++) value++;
    for (int skipped = 0; skipped < 2 && *value; skipped++) value++;
    return value;
}

}  // namespace

void ReadIntParameter(const char* text, const char* name, int32_t* destination) {
    const char* cursor = FindValue(text, name);
    if (!cursor) return;
    bool negative = false;
    if (*cursor == '+' || *cursor == '-') negative = *cursor++ == '-';
    // Accumulated in 32 bits; an over-long number wraps around like the
    // 32-bit register it was counted in (unsigned here, so the wrap is defined).
    uint32_t value = 0;
    while (*cursor >= '0' && *cursor <= '9') value = value * 10u + (uint32_t)(*cursor++ - '0');
    if (negative) value = 0u - value;
    *destination = (int32_t)value;
}

void ReadFloatParameter(const char* text, const char* name, float* destination) {
    const char* cursor = FindValue(text, name);
    if (!cursor) return;
    *destination = (float)ParseDecimal(&cursor);
}

void ReadLiveParameters(const char* text, std::span<const LiveParameter> live, Effect& effect, int32_t firstIndex) {
    for (size_t i = (size_t)firstIndex; i < live.size(); i++) {
        const char* cursor = FindValue(text, live[i].name);
        if (!cursor) continue;
        effect.SetLive((int32_t)i, ToLiveValue(live[i].kind, (double)ParseDecimal(&cursor)));
    }
}

void ReadTextParameter(const char* text, const char* name, std::string* destination) {
    const char* cursor = FindValue(text, name);
    if (!cursor) return;
    const char* end = cursor;
    while (*end && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') end++;
    destination->assign(cursor, end);
}

long double ParseDecimal(const char** cursor) {
    const char* c = *cursor;
    bool negative = false;
    if (*c == '+' || *c == '-') negative = *c++ == '-';
    long double acc = 0;
    while (*c >= '0' && *c <= '9') acc = acc * 10 + (*c++ - '0');
    if (*c == '.') {
        c++;
        // Each fraction digit weighs one more factor of the single-precision
        // 0.1 (0.100000001490116), so 0.5 reads as a hair above one half.
        const long double tenth = (long double)0.1f;
        long double scale = 1;
        while (*c >= '0' && *c <= '9') {
            scale *= tenth;
            acc += (*c++ - '0') * scale;
        }
    }
    *cursor = c;
    return negative ? -acc : acc;
}
