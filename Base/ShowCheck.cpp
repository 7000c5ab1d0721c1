#include "Base/ShowCheck.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Base/OpenShow.h"
#include "Base/Platform/backends.h"
#include "Base/RunClock.h"
#include "Base/ShowFiles.h"
#include "Base/ShowStartup.h"
#include "Base/System/File.h"
#include "Base/System/fx-processor.h"
#include "Base/System/memory.h"
#include "Base/System/music-clock.h"
#include "Base/System/sound.h"
#include "Base/System/timer.h"
#include "Base/System/utils.h"

namespace {

// A command line's text past its first two words, the code and the target.
const char* AfterCodeAndTarget(const char* text) {
    for (int words = 0; words < 2; words++) {
        while (*text == ' ') text++;
        while (*text && *text != ' ') text++;
    }
    return text;
}

std::string Describe(FxProcessor& sequencer, const ScriptCommand& command) {
    EffectDeclaration* d = sequencer.FindDeclaration(command.target);
    std::string who = std::to_string(command.target) + " (" + (d ? d->name : "?") + ")";
    switch (command.code) {
    case COMMAND_START: return "start " + who;
    case COMMAND_END: return "end " + who;
    case COMMAND_SETPARAMETERS: {
        const char* rest = AfterCodeAndTarget(command.text);
        while (*rest == ' ') rest++;
        return who + " gets " + rest;
    }
    case COMMAND_FINISH: return "finish";
    default: return "code " + std::to_string(command.code) + " (ignored)";
    }
}

bool NameIsRead(const EffectCreator& creator, const std::string& name) {
    for (const char* known : creator.Facts().parameterNames)
        if (strcasecmp(known, name.c_str()) == 0) return true;
    return false;
}

ShowFault AtLine(int32_t line, const std::string& message) { return ShowFault{kScriptName, line, message}; }

void CheckCommands(FxProcessor& sequencer, std::vector<ShowFault>& faults) {
    for (int32_t e = 0; ScriptEvent* event = sequencer.EventAt(e); e++) {
        if (event->type != EVENTTYPE_TIME)
            faults.push_back(AtLine(event->line, "only TIME events can run"));
        // Each event's commands are gathered first: the list walk must end
        // before the declarations are walked.
        std::vector<ScriptCommand*> commands;
        for (ScriptCommand* c = event->commands.First(); c; c = event->commands.Next()) commands.push_back(c);
        for (ScriptCommand* command : commands) {
            if (command->code == COMMAND_INIT || command->code == COMMAND_ENDANDDELETE) {
                faults.push_back(AtLine(command->line, "command " + std::to_string(command->code) + " is not supported"));
                continue;
            }
            if (command->code != COMMAND_START && command->code != COMMAND_END &&
                command->code != COMMAND_SETPARAMETERS)
                continue;
            EffectDeclaration* d = sequencer.FindDeclaration(command->target);
            if (!d) {
                faults.push_back(AtLine(command->line, "id " + std::to_string(command->target) + " is not declared"));
                continue;
            }
            if (command->code != COMMAND_SETPARAMETERS) continue;
            RegistryEntry* entry = sequencer.FindEffect(d->name);
            if (!entry) continue;  // reported with the declaration
            for (const std::string& name : ParameterNamesInCommand(command->text))
                if (!NameIsRead(*entry->creator, name))
                    faults.push_back(AtLine(command->line, d->name + std::string(" reads no parameter \"") + name + "\""));
        }
    }
}

// Creates each declared effect once, so that the data files it loads are read.
void CheckEffectsLoad(FxProcessor& sequencer, std::vector<ShowFault>& faults) {
    std::vector<EffectDeclaration*> declarations;
    for (int32_t i = 0; EffectDeclaration* d = sequencer.DeclarationAt(i); i++) declarations.push_back(d);
    for (EffectDeclaration* d : declarations) {
        RegistryEntry* entry = sequencer.FindEffect(d->name);
        if (!entry) {
            faults.push_back(AtLine(d->line, "effect \"" + std::string(d->name) + "\" is not registered"));
            continue;
        }
        try {
            Effect* effect = entry->creator->Create();
            delete effect;
        } catch (const ShowFault& fault) {
            faults.push_back(AtLine(d->line, d->name + std::string(" (id ") + std::to_string(d->id) +
                                                 ") could not be created: " + fault.Text()));
        }
    }
}

// Where an event stands in the music: an "@ORDER:ROW" event's position as
// written, any other the row playing at its frame; "-" without music.
std::string MusicPosition(FxProcessor& sequencer, const ScriptEvent& event, double time) {
    int32_t order = event.musicOrder, row = event.musicRow;
    if (order < 0) {
        if (!sequencer.Music()) return "-";
        sequencer.Music()->PositionAt(time, &order, &row);
    }
    return std::to_string(order) + ":" + std::to_string(row);
}

void PrintTimeline(FxProcessor& sequencer) {
    std::vector<TimelineEntry> timeline = ComputeTimeline(sequencer);
    printf("%s: %d events\n", kScriptName, sequencer.EventCount());
    printf("    time    frame  music  what\n");
    for (const TimelineEntry& entry : timeline) {
        ScriptEvent* event = sequencer.EventAt(entry.eventIndex);
        std::vector<ScriptCommand*> commands;
        for (ScriptCommand* c = event->commands.First(); c; c = event->commands.Next()) commands.push_back(c);
        std::string what;
        for (ScriptCommand* c : commands) what += (what.empty() ? "" : "; ") + Describe(sequencer, *c);
        if (what.empty()) what = "(nothing)";
        printf("%8.3f s %7lld  %5s  %s\n", entry.time, (long long)entry.frame,
               MusicPosition(sequencer, *event, entry.time).c_str(), what.c_str());
    }
    int64_t frames = ShowFrameCount(sequencer);
    if (frames > 0) {
        double seconds = (double)frames / kFramesPerSecond;
        printf("The show lasts %lld frames, %d:%05.2f (%.2f s).\n", (long long)frames, (int)(seconds / 60),
               seconds - 60 * (int)(seconds / 60), seconds);
    } else {
        printf("The script has no finish command: the show runs until escape is let go.\n");
    }
    printf("(Effects that move the script on, on a key or by themselves, can make an event come sooner;\n"
           " the \"@\" events after it still wait for their time.)\n");
}

// The sync tracks after the timeline: each key with its time, frame, music
// position, value and interpolation; a HITS track's note count and first
// notes; then the FOLLOW lines.
void PrintTracks(FxProcessor& sequencer) {
    const std::vector<SyncTrack>& tracks = sequencer.Tracks();
    if (tracks.empty()) return;
    printf("%s: %zu track%s\n", kScriptName, tracks.size(), tracks.size() == 1 ? "" : "s");
    for (const SyncTrack& track : tracks) {
        if (track.kind == SyncTrack::Kind::Hits) {
            printf("  %s (line %d): HITS on channel %d, instrument %d, peak %g, decay %g s: %zu note%s",
                   track.name.c_str(), track.line, track.channel, track.instrument, track.peak, track.decay,
                   track.hits.size(), track.hits.size() == 1 ? "" : "s");
            for (size_t i = 0; i < track.hits.size() && i < 4; i++)
                printf("%s%.3f s", i == 0 ? " at " : ", ", track.hits[i]);
            printf("%s\n", track.hits.size() > 4 ? ", ..." : "");
            continue;
        }
        printf("  %s (line %d): %s, %zu key%s\n", track.name.c_str(), track.line,
               track.kind == SyncTrack::Kind::Colour ? "colour" : "number", track.keys.size(),
               track.keys.size() == 1 ? "" : "s");
        for (const TrackKey& key : track.keys) {
            int32_t order = 0, row = 0;
            std::string music = "-";
            if (sequencer.Music()) {
                sequencer.Music()->PositionAt(key.time, &order, &row);
                music = std::to_string(order) + ":" + std::to_string(row);
            }
            char value[32];
            if (track.kind == SyncTrack::Kind::Colour) snprintf(value, sizeof value, "#%06X", (unsigned)key.value);
            else snprintf(value, sizeof value, "%g", key.value);
            printf("    %8.3f s %7lld  %5s  %-10s %s\n", key.time, (long long)FirstFrameDue(key.time - kAbsoluteTimeSlack, 0),
                   music.c_str(), value, InterpolationName(key.interpolation));
        }
    }
    for (const TrackFollow& follow : sequencer.Follows()) {
        EffectDeclaration* declaration = sequencer.FindDeclaration(follow.id);
        RegistryEntry* entry = declaration ? sequencer.FindEffect(declaration->name) : nullptr;
        const char* parameter = entry ? entry->creator->Facts().live[(size_t)follow.live].name : "?";
        printf("  FOLLOW (line %d): %s of %s (id %d) follows %s\n", follow.line, parameter,
               declaration ? declaration->name : "?", follow.id, tracks[(size_t)follow.track].name.c_str());
    }
}

// The music as a played run loads it (OpenShow::LoadMusic): the module's
// fault, empty when the player takes it. A run stops where this finds one,
// so --check reports it too.
ShowFault FindMusicFault(OpenShow& show) {
    FatalErrorGuard unwind;
    try {
        if (!show.LoadMusic()) return ShowFault{kModuleName, 0, kModuleRefused};
    } catch (const ShowFault& fault) {
        return fault;
    }
    return ShowFault();
}

}  // namespace

std::vector<std::string> ParameterNamesInCommand(const char* text) {
    std::vector<std::string> names;
    const char* cursor = AfterCodeAndTarget(text);
    while (*cursor) {
        while (*cursor == ' ') cursor++;
        const char* word = cursor;
        while (*cursor && *cursor != ' ') cursor++;
        const char* colon = (const char*)memchr(word, ':', (size_t)(cursor - word));
        if (colon && colon > word) names.emplace_back(word, colon - word);
    }
    return names;
}

std::vector<ShowFault> FindShowFaults() {
    std::vector<ShowFault> faults;
    FatalErrorGuard unwind;
    gFxProcessor.CollectFaults(&faults);
    bool loaded = true;
    try {
        LoadShowScript();
    } catch (const ShowFault& fault) {
        faults.push_back(fault);
        loaded = false;
    }
    gFxProcessor.CollectFaults(nullptr);
    if (loaded) {
        CheckCommands(gFxProcessor, faults);
        CheckEffectsLoad(gFxProcessor, faults);
    }
    std::stable_sort(faults.begin(), faults.end(),
                     [](const ShowFault& a, const ShowFault& b) { return a.line < b.line; });
    return faults;
}

int CheckShow(const ProgramOptions& options) {
    // The effects are made on the frame counter, as in a headless run.
    RunClock clock(ClockSource::Frames);

    // The effects are made as in a headless run: some need the display and
    // the renderer, all read their files through the archive or the --data folders.
    DisplayOptions displayOptions;
    displayOptions.headless = true;
    OpenShow show(ShowArchiveName(options.archive, options.dataDirs), options.dataDirs, true, displayOptions,
                  CreateHeadlessDisplay(HeadlessPicture::Dropped), CreateNullSound());
    // The music is read as a run reads it: a module the player refuses (or
    // that is missing) would stop the run, so it is a fault here as well.
    // Events placed on the music are timed by the module's own clock; without
    // it, a music time in the script says so as its fault.
    std::vector<ShowFault> faults;
    ShowFault music = FindMusicFault(show);
    if (!music.IsEmpty()) faults.push_back(music);
    for (const ShowFault& fault : FindShowFaults()) faults.push_back(fault);

    int code = 0;
    if (faults.empty()) {
        PrintTimeline(gFxProcessor);
        PrintTracks(gFxProcessor);
    } else {
        for (const ShowFault& fault : faults) printf("%s\n", fault.Text().c_str());
        printf("%zu fault%s found.\n", faults.size(), faults.size() == 1 ? "" : "s");
        code = 1;
    }
    fflush(stdout);
    return code;
}
