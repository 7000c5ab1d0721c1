// The script loader: reads the show's script into the declaration and event
// lists, or, in --check's collecting mode, gathers every fault it meets.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>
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

    enum State { OUTSIDE, EFFECTS, EVENT_HEADER, COMMANDS, TRACKS };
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
        if ((state == EFFECTS || state == COMMANDS || state == TRACKS) && line[0] == '[') state = OUTSIDE;

        switch (state) {
        case OUTSIDE:
            if (strcmp(line, "[EVENT]") == 0) {
                state = EVENT_HEADER;
                headerLine = lineNumber;
            }
            else if (strcmp(line, "[EFFECTS]") == 0) state = EFFECTS;
            else if (strcmp(line, "[TRACKS]") == 0) state = TRACKS;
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

        case TRACKS:
            ReadTrackLine(line);
            break;
        }
    }
    file.Close();

    CheckFollows();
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

// ---------------------------------------------------------------------------
// "[TRACKS]": sync tracks and the parameters that follow them. A line is one
// of
//     NAME  WHEN  VALUE  [INTERPOLATION]          a key
//     NAME  HITS  CHANNEL  INSTRUMENT  PEAK  DECAY
//     FOLLOW  ID  PARAMETER  NAME

namespace {

constexpr size_t kTrackNameLength = 31;

std::vector<std::string> SplitWords(const char* line) {
    std::vector<std::string> words;
    const char* c = line;
    for (;;) {
        while (IsBlank(*c)) c++;
        if (!*c) break;
        const char* start = c;
        while (*c && !IsBlank(*c)) c++;
        words.emplace_back(start, (size_t)(c - start));
    }
    return words;
}

bool IsTrackName(const std::string& name) {
    if (name.empty() || name.size() > kTrackNameLength) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// A whole word as a finite number, read as strtod reads it in the C locale.
bool ReadNumberWord(const std::string& word, double* value) {
    const char* text = word.c_str();
    char* end;
    double number = strtod(text, &end);
    if (end == text || *end || !std::isfinite(number)) return false;
    *value = number;
    return true;
}

// "#RRGGBB".
bool ReadColourWord(const std::string& word, double* value) {
    if (word.size() != 7 || word[0] != '#') return false;
    int32_t colour = 0;
    for (size_t i = 1; i < 7; i++) {
        char c = word[i];
        int32_t digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        colour = colour << 4 | digit;
    }
    *value = colour;
    return true;
}

bool SameNameIgnoringCase(const std::string& a, const char* b) {
    if (a.size() != strlen(b)) return false;
    for (size_t i = 0; i < a.size(); i++) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = (char)(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = (char)(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Plain decimal digits making the whole word.
bool ReadDecimalWord(const std::string& word, int32_t* value) {
    const char* cursor = word.c_str();
    return ReadDecimal(&cursor, value) && !*cursor;
}

}  // namespace

void FxProcessor::ReadTrackLine(const char* line) {
    std::vector<std::string> words = SplitWords(line);
    if (words[0] == "FOLLOW") {
        int32_t id;
        const char* cursor = words.size() == 4 ? words[1].c_str() : "";
        if (words.size() != 4 || !ReadInteger(&cursor, &id) || *cursor) {
            Fault("FOLLOW takes an instance id, a parameter and a track: %s", line);
            return;
        }
        followLines.push_back(FollowLine{id, words[2], words[3], lineNumber});
        return;
    }
    const std::string& name = words[0];
    if (!IsTrackName(name) || name == "HITS") {
        Fault("%s is no track name (letters, digits and _, at most %d characters; HITS and FOLLOW are taken)",
              name.c_str(), (int)kTrackNameLength);
        return;
    }
    if (words.size() >= 2 && words[1] == "HITS") {
        ReadHitsTrack(words);
        return;
    }
    if (words.size() < 3 || words.size() > 4) {
        Fault("a track key is NAME WHEN VALUE [INTERPOLATION]: %s", line);
        return;
    }
    if (words[1][0] != '@') {
        Fault("the time %s of a track key must be an @ time (@SECONDS, @ORDER:ROW, @ORDER:ROW+SECONDS)",
              words[1].c_str());
        return;
    }
    ScriptEvent when;
    if (!ReadAbsoluteTime(words[1].c_str(), &when)) return;  // reported
    TrackKey key;
    key.time = when.time;
    key.line = lineNumber;
    bool colour = ReadColourWord(words[2], &key.value);
    if (!colour && !ReadNumberWord(words[2], &key.value)) {
        Fault("the value %s is neither a number nor a colour #RRGGBB", words[2].c_str());
        return;
    }
    if (words.size() == 4 && !ParseInterpolation(words[3].c_str(), &key.interpolation)) {
        Fault("the interpolation %s is none of step, linear, smooth, ramp", words[3].c_str());
        return;
    }
    SyncTrack* track = nullptr;
    for (SyncTrack& t : tracks)
        if (t.name == name) track = &t;
    SyncTrack::Kind kind = colour ? SyncTrack::Kind::Colour : SyncTrack::Kind::Number;
    if (!track) {
        tracks.push_back(SyncTrack());
        track = &tracks.back();
        track->name = name;
        track->kind = kind;
        track->line = lineNumber;
    } else if (track->kind == SyncTrack::Kind::Hits) {
        Fault("track %s is a HITS track (line %d) and takes no keys", name.c_str(), track->line);
        return;
    } else if (track->kind != kind) {
        Fault("track %s mixes colours and numbers (its first key, line %d, is a %s)", name.c_str(), track->line,
              track->kind == SyncTrack::Kind::Colour ? "colour" : "number");
        return;
    } else if (key.time < track->keys.back().time) {
        Fault("this key of track %s (%.3f s) comes before its key on line %d (%.3f s)", name.c_str(), key.time,
              track->keys.back().line, track->keys.back().time);
        return;
    }
    track->keys.push_back(key);
}

void FxProcessor::ReadHitsTrack(const std::vector<std::string>& words) {
    const std::string& name = words[0];
    SyncTrack track;
    track.name = name;
    track.kind = SyncTrack::Kind::Hits;
    track.line = lineNumber;
    if (words.size() != 6 || !ReadDecimalWord(words[2], &track.channel) ||
        !ReadDecimalWord(words[3], &track.instrument) || !ReadNumberWord(words[4], &track.peak) ||
        !ReadNumberWord(words[5], &track.decay)) {
        Fault("a HITS track is NAME HITS CHANNEL INSTRUMENT PEAK DECAY (whole numbers for the channel and "
              "instrument, numbers for the peak and the decay)");
        return;
    }
    for (const SyncTrack& t : tracks)
        if (t.name == name) {
            Fault("track %s is declared already (line %d)", name.c_str(), t.line);
            return;
        }
    if (!(track.decay > 0)) {
        Fault("the decay of a HITS track must be more than 0 seconds");
        return;
    }
    if (!music) {
        Fault("HITS listens to the music's notes, and there is no music");
        return;
    }
    const MusicNotes& notes = music->Notes();
    if (track.channel < 1 || track.channel > notes.channels) {
        Fault("the music has no channel %d (it has %d)", track.channel, notes.channels);
        return;
    }
    if (track.instrument > notes.instruments) {
        Fault("the music has no instrument %d (it has %d)", track.instrument, notes.instruments);
        return;
    }
    for (const MusicNote& note : notes.notes)
        if (note.channel == track.channel && (track.instrument == 0 || note.instrument == track.instrument))
            track.hits.push_back(note.time);
    std::sort(track.hits.begin(), track.hits.end());
    tracks.push_back(std::move(track));
}

void FxProcessor::CheckFollows() {
    for (const FollowLine& follow : followLines) {
        lineNumber = follow.line;
        int32_t trackIndex = -1;
        for (size_t i = 0; i < tracks.size(); i++)
            if (tracks[i].name == follow.track) trackIndex = (int32_t)i;
        if (trackIndex < 0) {
            Fault("FOLLOW names track %s, which no line of [TRACKS] declares", follow.track.c_str());
            continue;
        }
        EffectDeclaration* declaration = FindDeclaration(follow.id);
        if (!declaration) {
            Fault("FOLLOW names id %d, which no line of [EFFECTS] declares", follow.id);
            continue;
        }
        RegistryEntry* entry = FindEffect(declaration->name);
        if (!entry) continue;  // an unregistered effect is a fault of its declaration (--check)
        EffectFacts facts = entry->creator->Facts();
        int32_t live = -1;
        for (size_t i = 0; i < facts.live.size(); i++)
            if (follow.parameter == facts.live[i].name) live = (int32_t)i;
        if (live < 0) {
            std::string names;
            for (const LiveParameter& p : facts.live) names += std::string(names.empty() ? "" : ", ") + p.name;
            Fault("%s is no live parameter of %s (id %d)%s%s", follow.parameter.c_str(), declaration->name,
                  follow.id, names.empty() ? "; it has none" : "; its live parameters: ", names.c_str());
            continue;
        }
        LiveKind kind = facts.live[(size_t)live].kind;
        if (tracks[(size_t)trackIndex].kind == SyncTrack::Kind::Colour && kind != LiveKind::Colour) {
            Fault("the colour track %s can only follow a colour parameter, and %s of %s is none",
                  follow.track.c_str(), follow.parameter.c_str(), declaration->name);
            continue;
        }
        follows.push_back(TrackFollow{follow.id, live, kind, trackIndex, follow.line});
    }
    followLines.clear();
    if (follows.empty()) return;

    // A code-4 command that sets a followed parameter would be overwritten by
    // the track in the same frame.
    for (ScriptEvent* event = events.First(); event; event = events.Next()) {
        for (ScriptCommand* command = event->commands.First(); command; command = event->commands.Next()) {
            if (command->code != COMMAND_SETPARAMETERS) continue;
            for (const TrackFollow& follow : follows) {
                if (follow.id != command->target) continue;
                EffectDeclaration* declaration = FindDeclaration(follow.id);
                const char* parameter = FindEffect(declaration->name)->creator->Facts().live[(size_t)follow.live].name;
                // The names a command hands over: every word with a colon, up to it.
                for (const std::string& word : SplitWords(command->text)) {
                    size_t colon = word.find(':');
                    if (colon == std::string::npos || colon == 0) continue;
                    if (SameNameIgnoringCase(word.substr(0, colon), parameter)) {
                        lineNumber = command->line;
                        Fault("%s of id %d follows track %s (line %d), which would overwrite this value",
                              parameter, follow.id, tracks[(size_t)follow.track].name.c_str(), follow.line);
                    }
                }
            }
        }
    }
}
