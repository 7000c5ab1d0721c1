// The script loader: reads the show's script into the declaration and event
// lists, or, in --check's collecting mode, gathers every fault it meets.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Base/System/File.h"
#include "Base/System/fx-processor.h"
#include "Base/System/music-clock.h"
#include "Base/System/timer.h"

namespace {

// A script line, including its CR LF, fits in 1024 bytes; one more byte holds
// the terminating zero. Effect names in declarations are shorter than 256.
constexpr int32_t kLineBytes = 1024;
constexpr int32_t kNameBytes = 256;

char* CopyText(const char* text, size_t length) {
    char* copy = static_cast<char*>(MEM_ALLOC(length + 1));
    memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// An integer like strtol with base 0: optional blanks and sign, then decimal
// digits, 0x and hexadecimal digits, or a leading 0 and octal digits. On
// success *cursor moves behind it; false when there is no number.
bool ReadInteger(const char** cursor, int32_t* value) {
    char* end;
    long number = strtol(*cursor, &end, 0);
    if (end == *cursor) return false;
    // Out-of-range values saturate instead of wrapping into unrelated ids.
    if (number > INT32_MAX) number = INT32_MAX;
    if (number < INT32_MIN) number = INT32_MIN;
    *value = (int32_t)number;
    *cursor = end;
    return true;
}

// Plain decimal digits (no sign; a leading 0 is no octal here), at most nine
// of them. On success *cursor moves behind them.
bool ReadDecimal(const char** cursor, int32_t* value) {
    const char* c = *cursor;
    int32_t number = 0, digits = 0;
    for (; *c >= '0' && *c <= '9'; c++, digits++) {
        if (digits == 9) return false;
        number = number * 10 + (*c - '0');
    }
    if (digits == 0) return false;
    *value = number;
    *cursor = c;
    return true;
}

// Seconds as plain decimal digits with an optional fraction ("46.08", "3.",
// ".5"). On success *cursor moves behind them.
bool ReadDecimalSeconds(const char** cursor, double* seconds) {
    const char* c = *cursor;
    const char* start = c;
    while (*c >= '0' && *c <= '9') c++;
    if (*c == '.') c++;
    while (*c >= '0' && *c <= '9') c++;
    if (c == start || (c == start + 1 && *start == '.')) return false;
    *seconds = strtod(start, nullptr);
    *cursor = c;
    return true;
}

void UpperCaseAscii(char* text) {
    for (; *text; text++)
        if (*text >= 'a' && *text <= 'z') *text = (char)(*text - 'a' + 'A');
}

}  // namespace

// Reads one physical line into line (kLineBytes + 1 bytes) and cleans it up:
// the line end is cut (two bytes, meant to be CR LF), TABs become spaces, a
// "//" comment is cut together with the spaces before it, and leading spaces
// go. Trailing spaces stay. Returns false at the end of the file; a last line
// without a line end is dropped. A line that does not fit is fatal.
bool FxProcessor::ReadLine(File& file, char* line) {
    lineNumber++;
    int32_t length = 0;
    bool tooLong = false;
    for (;;) {
        char c;
        if (!file.Read(&c, 1, 1)) return false;
        if (length == kLineBytes) {
            // Reported once; the rest of the line is read past.
            if (!tooLong) Fault("line longer than %d characters", kLineBytes - 2);
            tooLong = true;
            length--;
        }
        line[length++] = c;
        if (c == '\n') break;
    }
    if (tooLong) {
        line[0] = 0;
        return true;
    }
    // Without the CR the two-byte line end would cut the line's last
    // character, and a section header would silently fail to match.
    if (length < 2 || line[length - 2] != '\r') {
        Fault("line ends in a bare LF (lines must end in CR LF)");
        line[length - 1] = 0;
    } else {
        line[length - 2] = 0;
    }

    for (char* c = line; *c; c++)
        if (*c == '\t') *c = ' ';
    if (char* comment = strstr(line, "//")) {
        while (comment > line && comment[-1] == ' ') comment--;
        *comment = 0;
    }
    char* start = line;
    while (*start == ' ') start++;
    if (start != line) memmove(line, start, strlen(start) + 1);
    return true;
}

void FxProcessor::Fault(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ShowFault fault{scriptName, lineNumber, text};
    if (!collected) FatalFault(fault);
    collected->push_back(fault);
}

void FxProcessor::LoadScript(const char* fileName) {
    snprintf(scriptName, sizeof scriptName, "%s", fileName);
    lineNumber = 0;

    File file;
    file.Open(fileName);

    enum State { OUTSIDE, EFFECTS, EVENT_HEADER, COMMANDS };
    State state = OUTSIDE;
    ScriptEvent* filling = nullptr;  // the event whose commands are being read
    int32_t headerLine = 0;          // the line of the last "[EVENT]"
    char line[kLineBytes + 1];

    while (ReadLine(file, line)) {
        if (!line[0]) continue;
        // Section headers are case-insensitive; nothing else is converted.
        if (line[0] == '[') UpperCaseAscii(line);
        // A header ends a section of declarations or commands and is then
        // handled as if outside any section.
        if ((state == EFFECTS || state == COMMANDS) && line[0] == '[') state = OUTSIDE;

        switch (state) {
        case OUTSIDE:
            if (strcmp(line, "[EVENT]") == 0) {
                state = EVENT_HEADER;
                headerLine = lineNumber;
            }
            else if (strcmp(line, "[EFFECTS]") == 0) state = EFFECTS;
            break;  // anything else outside a section is ignored

        case EFFECTS: {
            // "id name [ignored rest]"
            const char* cursor = line;
            int32_t id;
            if (!ReadInteger(&cursor, &id)) {
                Fault("declaration without an id: %s", line);
                break;
            }
            while (IsBlank(*cursor)) cursor++;
            size_t length = 0;
            while (cursor[length] && !IsBlank(cursor[length])) length++;
            if (length == 0) {
                Fault("declaration without an effect name: %s", line);
                break;
            }
            if (length >= (size_t)kNameBytes) {
                Fault("effect name of %d characters or more", kNameBytes);
                break;
            }
            declarations.Append(new EffectDeclaration{CopyText(cursor, length), id, lineNumber});
            break;
        }

        case EVENT_HEADER: {
            filling = new ScriptEvent;
            filling->line = lineNumber;
            filling->headerLine = headerLine;
            filling->lastLine = lineNumber;
            events.Append(filling);
            // The type line must be exactly one of these words; the value line
            // is the very next physical line, even when it is empty.
            static const char* const kTypeNames[] = {"FRAME", "TIME", "KEY", "MUSIC"};  // by EventType
            int32_t type = 0;
            while (type < 4 && strcmp(line, kTypeNames[type]) != 0) type++;
            if (type == 4) {
                if (!collected)
                    FatalError("Nach [EVENT] kein passendes Kommando gefunden!! Folgendes gefunden: %s", line);
                Fault("Nach [EVENT] kein passendes Kommando gefunden!! Folgendes gefunden: %s", line);
                type = EVENTTYPE_TIME;
            }
            filling->type = type;

            if (filling->type != EVENTTYPE_MUSIC) {
                bool read = ReadLine(file, line);
                const char* cursor = line;
                bool ok = false;
                if (read && filling->type == EVENTTYPE_TIME && line[0] == '@') {
                    ok = true;  // a fault in it is reported by ReadAbsoluteTime itself
                    ReadAbsoluteTime(line, filling);
                } else if (read && filling->type == EVENTTYPE_TIME) {
                    char* end;
                    float time = strtof(line, &end);  // single precision: 0.1 is 0.100000001490116
                    ok = end != line && std::isfinite(time);
                    filling->time = time;
                } else if (read) {
                    ok = ReadInteger(&cursor, &filling->value);
                }
                if (!ok) Fault("no number after %s", kTypeNames[type]);
                if (read) filling->lastLine = lineNumber;
            }
            state = COMMANDS;
            break;
        }

        case COMMANDS: {
            // "code [target] [named parameters]"
            const char* cursor = line;
            int32_t code, target = 0;
            if (!ReadInteger(&cursor, &code)) {
                Fault("command without a code: %s", line);
                break;
            }
            bool hasTarget = ReadInteger(&cursor, &target);
            if (!hasTarget && (code == COMMAND_START || code == COMMAND_END || code == COMMAND_SETPARAMETERS)) {
                Fault("command %d without a target id: %s", code, line);
                break;
            }
            filling->commands.Append(new ScriptCommand{target, code, CopyText(line, strlen(line)), lineNumber});
            filling->lastLine = lineNumber;
            break;
        }
        }
    }
    file.Close();

    CheckAbsoluteTimes();
    currentIndex = 0;
    current = EventAt(0);
    currentDue = current ? EventDueTime(*current, 0) : 0;
}

// "@SECONDS" (a show time), or "@ORDER:ROW" with an optional "+SECONDS" or
// "-SECONDS" (a position in the music, timed by the music's own clock).
// Blanks may follow; nothing else.
bool FxProcessor::ReadAbsoluteTime(const char* text, ScriptEvent* event) {
    const char* cursor = text + 1;
    int32_t order = -1, row = -1;
    double seconds = 0, offset = 0;
    bool ok;
    const char* digits = cursor;
    if (ReadDecimal(&cursor, &order) && *cursor == ':') {
        cursor++;
        ok = ReadDecimal(&cursor, &row);
        if (ok && (*cursor == '+' || *cursor == '-')) {
            bool minus = *cursor == '-';
            cursor++;
            ok = ReadDecimalSeconds(&cursor, &offset);
            if (minus) offset = -offset;
        }
    } else {
        cursor = digits;
        order = -1;
        ok = ReadDecimalSeconds(&cursor, &seconds);
    }
    while (IsBlank(*cursor)) cursor++;
    if (!ok || *cursor) {
        Fault("the time %s is none of @SECONDS, @ORDER:ROW, @ORDER:ROW+SECONDS", text);
        return false;
    }
    if (order >= 0) {
        if (!music) {
            Fault("@%d:%d is a time in the music, and there is no music", order, row);
            return false;
        }
        std::string why;
        if (!music->TimeOfPosition(order, row, &seconds, &why)) {
            Fault("@%d:%d: %s", order, row, why.c_str());
            return false;
        }
        seconds += offset;
        if (seconds < 0) {
            Fault("the time %s falls before the start of the show", text);
            return false;
        }
    }
    event->time = seconds;
    event->absolute = true;
    event->musicOrder = order;
    event->musicRow = row;
    return true;
}

void FxProcessor::CheckAbsoluteTimes() {
    int64_t previousFrame = -1;
    for (const TimelineEntry& entry : ComputeTimeline(*this)) {
        ScriptEvent* event = EventAt(entry.eventIndex);
        if (event->absolute) {
            int64_t own = FirstFrameDue(EventDueTime(*event, 0), 0);
            if (own < previousFrame) {
                lineNumber = event->line + 1;  // the time's own line
                Fault("the time %.3f s (frame %lld) comes before the frame of the event before it (frame %lld)",
                      event->time, (long long)own, (long long)previousFrame);
            }
        }
        previousFrame = entry.frame;
    }
}
