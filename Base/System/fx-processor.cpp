#include "Base/System/fx-processor.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Base/System/File.h"

namespace {

// A script line, including its CR LF, fits in 1024 bytes; one more byte holds
// the terminating zero. Effect names in declarations are shorter than 256.
constexpr int32_t kLineBytes = 1024;
constexpr int32_t kNameBytes = 256;

// The stand-by event once the list has run out: due at this absolute time.
constexpr double kEndEventTime = 100000.0;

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

double SecondsSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void UpperCaseAscii(char* text) {
    for (; *text; text++)
        if (*text >= 'a' && *text <= 'z') *text = (char)(*text - 'a' + 'A');
}

void DeleteEvent(ScriptEvent* event) {
    for (ScriptCommand* command = event->commands.First(); command; command = event->commands.Next()) {
        MEM_FREE(command->text);
        delete command;
    }
    delete event;
}

}  // namespace

EffectCreator::EffectCreator(const char* name, int32_t layerType) {
    gFxProcessor.Register(name, this, layerType);
}

int32_t BasePriority(const char* name) {
    if (strcmp(name, "WhiteBlend") == 0) return 12000;
    if (strcmp(name, "Balken1") == 0) return 40;
    if (strcmp(name, "QorvLogo") == 0) return 40;
    return 50;
}

int32_t LayerBand(int32_t layerType) { return layerType == 2 ? 10000 : layerType == 3 ? 20000 : 0; }

FxProcessor::FxProcessor() {}

// Teardown order: running instances, then the effects the script ended (their
// destructors run only now, after the display is gone, so they may release
// only what they own), then the script itself.
FxProcessor::~FxProcessor() {
    ResetRun();
    for (RegistryEntry* entry = registry.First(); entry; entry = registry.Next()) delete entry;
    registry.Clear();
}

void FxProcessor::ResetRun() {
    DeleteAllInstances();
    for (Effect* effect = deferred.First(); effect; effect = deferred.Next()) delete effect;
    deferred.Clear();
    for (ScriptEvent* event = events.First(); event; event = events.Next()) DeleteEvent(event);
    events.Clear();
    for (EffectDeclaration* declaration = declarations.First(); declaration; declaration = declarations.Next()) {
        MEM_FREE(declaration->name);
        delete declaration;
    }
    declarations.Clear();
    if (endEvent) DeleteEvent(endEvent);
    endEvent = nullptr;
    current = nullptr;
    currentIndex = 0;
    nextAutomaticId = 1;
    trigger = false;
    finished = false;
}

void FxProcessor::Register(const char* name, EffectCreator* creator, int32_t layerType) {
    registry.Append(new RegistryEntry{name, creator, layerType});
}

RegistryEntry* FxProcessor::FindEffect(const char* name) {
    for (RegistryEntry* entry = registry.First(); entry; entry = registry.Next())
        if (strcmp(entry->name, name) == 0) return entry;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Script loader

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
    char fault[512];
    va_list args;
    va_start(args, format);
    vsnprintf(fault, sizeof fault, format, args);
    va_end(args);
    if (!collected) FatalError("%s, line %d: %s", scriptName, lineNumber, fault);
    char message[1024];
    snprintf(message, sizeof message, "%s, line %d: %s", scriptName, lineNumber, fault);
    collected->push_back(message);
}

void FxProcessor::LoadScript(const char* fileName) {
    snprintf(scriptName, sizeof scriptName, "%s", fileName);
    lineNumber = 0;

    File file;
    file.Open(fileName);

    enum State { OUTSIDE, EFFECTS, EVENT_HEADER, COMMANDS };
    State state = OUTSIDE;
    ScriptEvent* filling = nullptr;  // the event whose commands are being read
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
            if (strcmp(line, "[EVENT]") == 0) state = EVENT_HEADER;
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
                if (read && filling->type == EVENTTYPE_TIME) {
                    char* end;
                    float time = strtof(line, &end);  // single precision: 0.1 is 0.100000001490116
                    ok = end != line && std::isfinite(time);
                    filling->time = time;
                } else if (read) {
                    ok = ReadInteger(&cursor, &filling->value);
                }
                if (!ok) Fault("no number after %s", kTypeNames[type]);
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
            break;
        }
        }
    }
    file.Close();

    currentIndex = 0;
    current = EventAt(0);
}

// ---------------------------------------------------------------------------
// Timeline

int32_t FxProcessor::CreateInstance(const char* name, int32_t basePriority, int32_t id) {
    RegistryEntry* entry = FindEffect(name);
    if (!entry) return 0;

    if (id == 0) id = nextAutomaticId++;
    Effect* effect = entry->creator->Create();
    if (!effect) FatalError("Effect %s could not be created", name);
    EffectInstance* instance =
        new EffectInstance{id, effect, basePriority + LayerBand(entry->layerType), entry->name, entry->creator->Facts()};
    layers.Insert(instance, instance->priority);
    return id;
}

void FxProcessor::AdvanceAll(double now) {
    if (!events.IsEmpty() && current) {
        bool due = false;
        if (trigger) {
            trigger = false;
            due = true;
        } else {
            switch (current->type) {
            case EVENTTYPE_TIME: due = !(now < current->time); break;
            case EVENTTYPE_FRAME: FatalError("EVENTTYPE_FRAME todo...");
            case EVENTTYPE_KEY: FatalError("EVENTTYPE_KEY todo...");
            case EVENTTYPE_MUSIC: FatalError("EVENTTYPE_MUSIC todo...");
            }
        }
        if (due) {
            RunEvent(current);
            MoveToNextEvent(now);
        }
    }
    for (EffectInstance* instance = layers.First(); instance; instance = layers.Next()) {
        if (!effectTimer) {
            instance->effect->Advance(now);
            continue;
        }
        auto begin = std::chrono::steady_clock::now();
        instance->effect->Advance(now);
        effectTimer->Took(instance->name, SecondsSince(begin));
    }
}

void FxProcessor::DrawAll(uint32_t* pixels, int32_t rowLength) {
    for (EffectInstance* instance = layers.First(); instance; instance = layers.Next()) {
        if (!effectTimer) {
            instance->effect->Draw(pixels, rowLength);
            continue;
        }
        auto begin = std::chrono::steady_clock::now();
        instance->effect->Draw(pixels, rowLength);
        effectTimer->Took(instance->name, SecondsSince(begin));
    }
}

void FxProcessor::DeleteAllInstances() {
    for (EffectInstance* instance = layers.First(); instance; instance = layers.Next()) {
        delete instance->effect;
        delete instance;
    }
    layers.Clear();
}

void FxProcessor::RunEvent(ScriptEvent* event) {
    for (ScriptCommand* command = event->commands.First(); command; command = event->commands.Next())
        RunCommand(command);
}

// The next event becomes current; its delay counts from now, the frame time at
// which the previous one ran (so lateness accumulates). After the last event
// the end event stands by, due at an absolute time far beyond any show.
void FxProcessor::MoveToNextEvent(double now) {
    if (current != endEvent) {
        if (ScriptEvent* next = EventAt(currentIndex + 1)) {
            currentIndex++;
            current = next;
            current->time += now;
            return;
        }
        if (!endEvent) endEvent = new ScriptEvent;
    }
    endEvent->type = EVENTTYPE_TIME;
    endEvent->time = kEndEventTime;
    current = endEvent;
}

void FxProcessor::RunCommand(ScriptCommand* command) {
    char message[128];
    switch (command->code) {
    case COMMAND_INIT:
        FatalError("COMMAND_INIT noch nicht unterstützt!");

    case COMMAND_START: {
        EffectDeclaration* found = FindDeclaration(command->target);
        if (!found) {
            snprintf(message, sizeof message, "start of id %d skipped: no declaration", command->target);
            DebugMessage(message, scriptName, command->line);
            return;
        }
        // An unregistered name creates nothing, silently.
        CreateInstance(found->name, BasePriority(found->name), found->id);
        return;
    }

    case COMMAND_END: {
        EffectInstance* found = nullptr;
        for (EffectInstance* i = layers.First(); i; i = layers.Next())
            if (i->id == command->target) {
                found = i;
                break;
            }
        if (!found) return;  // not running: nothing to end
        // The effect gets no further calls, but lives until the teardown.
        layers.Remove(found);
        deferred.Append(found->effect);
        delete found;
        return;
    }

    case COMMAND_ENDANDDELETE:
        FatalError("COMMAND_ENDANDDELETE noch nicht unterstützt!");

    case COMMAND_SETPARAMETERS: {
        EffectInstance* found = nullptr;
        for (EffectInstance* i = layers.First(); i; i = layers.Next())
            if (i->id == command->target) {
                found = i;
                break;
            }
        if (!found) {
            snprintf(message, sizeof message, "parameters for id %d skipped: not running", command->target);
            DebugMessage(message, scriptName, command->line);
            return;
        }
        found->effect->SetParameters(command->text);
        return;
    }

    case COMMAND_FINISH:
        finished = true;
        return;

    default:
        return;  // unknown codes, negative ones included, are ignored
    }
}

// ---------------------------------------------------------------------------
// Read-only views

int32_t FxProcessor::RegistryCount() {
    int32_t count = 0;
    for (RegistryEntry* r = registry.First(); r; r = registry.Next()) count++;
    return count;
}

RegistryEntry* FxProcessor::RegistryAt(int32_t index) {
    for (RegistryEntry* r = registry.First(); r; r = registry.Next())
        if (index-- == 0) return r;
    return nullptr;
}

int32_t FxProcessor::DeclarationCount() {
    int32_t count = 0;
    for (EffectDeclaration* d = declarations.First(); d; d = declarations.Next()) count++;
    return count;
}

EffectDeclaration* FxProcessor::DeclarationAt(int32_t index) {
    for (EffectDeclaration* d = declarations.First(); d; d = declarations.Next())
        if (index-- == 0) return d;
    return nullptr;
}

EffectDeclaration* FxProcessor::FindDeclaration(int32_t id) {
    for (EffectDeclaration* d = declarations.First(); d; d = declarations.Next())
        if (d->id == id) return d;
    return nullptr;
}

int32_t FxProcessor::EventCount() {
    int32_t count = 0;
    for (ScriptEvent* e = events.First(); e; e = events.Next()) count++;
    return count;
}

ScriptEvent* FxProcessor::EventAt(int32_t index) {
    for (ScriptEvent* e = events.First(); e; e = events.Next())
        if (index-- == 0) return e;
    return nullptr;
}

int32_t FxProcessor::InstanceCount() {
    int32_t count = 0;
    for (EffectInstance* i = layers.First(); i; i = layers.Next()) count++;
    return count;
}

bool FxProcessor::IsRunning(const Effect* effect) {
    bool running = false;
    for (EffectInstance* i = layers.First(); i; i = layers.Next())
        if (i->effect == effect) running = true;
    return running;
}

EffectInstance* FxProcessor::InstanceAt(int32_t index) {
    for (EffectInstance* i = layers.First(); i; i = layers.Next())
        if (index-- == 0) return i;
    return nullptr;
}

int32_t FxProcessor::DeferredCount() {
    int32_t count = 0;
    for (Effect* e = deferred.First(); e; e = deferred.Next()) count++;
    return count;
}
