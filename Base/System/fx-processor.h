// The sequencer: the registry of effects by name, the loaded script and the
// event timeline with its layer-ordered list of running effect instances.
//
// The script ("velmor.script") declares effect instances by id in "[EFFECTS]"
// sections and lists "[EVENT]" blocks; each event waits for its time and then
// runs its commands (start, end, set parameters, finish). Every frame the main
// loop calls AdvanceAll and then DrawAll; both visit the running instances in
// ascending layer priority, so higher layers paint over lower ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Base/System/effect.h"
#include "Base/System/script-slack.h"
#include "Base/System/sync-track.h"
#include "Base/System/utils.h"

class File;
class MusicClock;

struct RegistryEntry {
    const char* name;       // not owned
    EffectCreator* creator; // not owned
    int32_t layerType;      // 1, 2 or 3: adds 0, 10000 or 20000 to the priority
};

// One line of an "[EFFECTS]" section: instance id and effect name.
struct EffectDeclaration {
    char* name;  // owned, shorter than 256 characters
    int32_t id;
    int32_t line;  // line number in the script, for messages
};

enum CommandCode : int32_t {
    COMMAND_INIT = 0,            // refused (fatal)
    COMMAND_START = 1,
    COMMAND_END = 2,
    COMMAND_ENDANDDELETE = 3,    // refused (fatal)
    COMMAND_SETPARAMETERS = 4,
    COMMAND_FINISH = 99,
};

// One command line of an event: "code target [named parameters]".
struct ScriptCommand {
    int32_t target;  // instance id; 0 when the line has no second number
    int32_t code;    // CommandCode; unknown codes are ignored
    char* text;      // owned: the whole cleaned line, handed to SetParameters
    int32_t line;    // line number in the script, for messages
};

enum EventType : int32_t {
    EVENTTYPE_FRAME = 0,  // refused when due (fatal)
    EVENTTYPE_TIME = 1,
    EVENTTYPE_KEY = 2,    // refused when due (fatal)
    EVENTTYPE_MUSIC = 3,  // refused when due (fatal)
};

// One "[EVENT]" block.
struct ScriptEvent {
    List<ScriptCommand> commands;  // owned, in file order
    int32_t type = EVENTTYPE_TIME;
    // TIME: seconds to wait, as written. The script gives it as a 32-bit
    // float, counted from the frame in which the previous event ran. An "@"
    // time (absolute) is the script-clock time itself, a double. When the
    // event is due: EventDueTime.
    double time = 0;
    // "@SECONDS" or "@ORDER:ROW[+-SECONDS]": time is absolute; the event runs
    // in the first frame whose time reaches it (within kAbsoluteTimeSlack).
    bool absolute = false;
    int32_t musicOrder = -1, musicRow = -1;  // "@ORDER:ROW" as written; -1 otherwise
    int32_t value = 0;  // FRAME and KEY: the number on the line after the type
    int32_t line = 0;   // line number of the type word, for messages
    int32_t headerLine = 0;  // line number of its "[EVENT]"
    int32_t lastLine = 0;    // line number of its last command, else of its value
};

// A running effect; it sits in the layer list under its priority.
struct EffectInstance {
    int32_t id;
    Effect* effect;  // owned
    int32_t priority;
    const char* name;  // the registered name (not owned)
    EffectFacts facts;  // its kind's, from the creator
};

// A "FOLLOW ID PARAMETER NAME" line of "[TRACKS]": while instance id runs,
// its live parameter (index into its facts' `live`) takes track's value
// every frame.
struct TrackFollow {
    int32_t id;
    int32_t live;     // index into EffectFacts::live
    LiveKind kind;    // that parameter's
    int32_t track;    // index into the sequencer's tracks
    int32_t line;
};

// Told how long each effect's Advance and Draw took (for --stats).
class EffectTimer {
public:
    virtual ~EffectTimer() {}
    virtual void Took(const char* effectName, double seconds) = 0;
};

class FxProcessor {
public:
    FxProcessor();
    ~FxProcessor();  // deletes running and ended effects, then the script

    // Registry: appended in registration order; lookup is by exact name (case
    // matters), the first match in registration order wins.
    void Register(const char* name, EffectCreator* creator, int32_t layerType);
    RegistryEntry* FindEffect(const char* name);

    // Reads the script through File (archive first, then disk). Declarations
    // and events accumulate; the first event of the list becomes current.
    void LoadScript(const char* fileName);
    // The music's clock, for events placed on the music ("@ORDER:ROW"); null
    // when there is no module (such an event is then a fault). Not owned; set
    // before LoadScript, kept across ResetRun.
    void SetMusicClock(MusicClock* clock) { music = clock; }
    MusicClock* Music() { return music; }
    // With a list given, the loader's faults (the script, the line, what is
    // wrong) are added to it and the loader goes on with the next line, so a
    // check sees every fault at once; without one (the default) the first is
    // fatal (FatalFault).
    void CollectFaults(std::vector<ShowFault>* faults) { collected = faults; }

    // Creates an instance of the named effect with the priority basePriority +
    // the band of its layer type, and inserts it into the layer list before the
    // first instance of equal or higher priority. id 0 takes the next automatic
    // id. Returns the id, or 0 if the name is not registered.
    int32_t CreateInstance(const char* name, int32_t basePriority, int32_t id);

    // Runs the current event if it is due (at most one per frame), then calls
    // Advance(now) on every instance in layer order. now: script-clock seconds.
    void AdvanceAll(double now);
    // Draw on every instance in layer order.
    void DrawAll(uint32_t* pixels, int32_t rowLength);
    // A frame nobody sees: DrawUnseen in place of Draw, on every instance in
    // layer order (fx-unseen.cpp). Not timed for --stats.
    void DrawAllUnseen(uint32_t* pixels, int32_t rowLength);
    // Whether a frame nobody sees must still be painted in full (DrawAll) for
    // the frames after it to come out as they would; asked after the frame's
    // AdvanceAll (fx-unseen.cpp).
    bool UnseenFrameNeedsDraw();
    // A frame nobody sees, after its AdvanceAll: DrawAll where
    // UnseenFrameNeedsDraw says so, else DrawAllUnseen with the renderer told
    // that its painting is dead (fx-unseen.cpp). nextUnseenTime: the script
    // time the next frame will read when the caller runs that frame unseen as
    // well and no key can reach the show before it; negative otherwise.
    void DrawUnseenFrame(uint32_t* pixels, int32_t rowLength, double nextUnseenTime);
    // Times every Advance and Draw from now on (null: stop timing).
    void SetEffectTimer(EffectTimer* timer) { effectTimer = timer; }
    bool IsFinished() const { return finished; }
    // The current event runs at the next AdvanceAll, whatever its time.
    void TriggerNextEvent() { trigger = true; }
    // Deletes every running instance (after the main loop). Effects ended by
    // the script stay in the deferred list until the teardown.
    void DeleteAllInstances();
    // Back to the state before LoadScript, the registry kept: every effect
    // (running or ended) is deleted and the script is dropped. For the
    // preview, which replays the show from a fresh start after an edit.
    void ResetRun();

    // Read-only views, for tests and diagnostics. Indexes count from 0; an
    // index past the end gives null. They walk the lists, so an effect must
    // not call them from inside its Draw, Advance or SetParameters.
    int32_t RegistryCount();
    RegistryEntry* RegistryAt(int32_t index);  // in registration order
    int32_t DeclarationCount();
    EffectDeclaration* DeclarationAt(int32_t index);
    EffectDeclaration* FindDeclaration(int32_t id);  // the first with this id; null if none
    int32_t EventCount();
    ScriptEvent* EventAt(int32_t index);
    ScriptEvent* CurrentEvent() { return current; }
    int32_t InstanceCount();
    bool IsRunning(const Effect* effect);  // started and not ended
    EffectInstance* InstanceAt(int32_t index);  // in layer order
    int32_t DeferredCount();
    // The script's sync tracks and FOLLOW lines, in file order.
    const std::vector<SyncTrack>& Tracks() const { return tracks; }
    const std::vector<TrackFollow>& Follows() const { return follows; }

private:
    bool ReadLine(File& file, char* line);
    void Fault(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void RunDueEvent(double now);
    EffectInstance* FindInstance(int32_t id);  // the running one with this id; null if none
    void RunEvent(ScriptEvent* event);
    void RunCommand(ScriptCommand* command);
    void MoveToNextEvent(double now);
    // Hands every running instance the values of the parameters it follows.
    void HandFollowedValues(double now);
    bool NextFrameStartsOver(ScriptEvent* event);
    friend class LayerPlan;  // reads the running instances and the next automatic id
    // Whether no event can run in a frame at script time `time` (none is due
    // by then, none is triggered) and the show is not finishing.
    bool QuietUntil(double time);

    List<RegistryEntry> registry;
    List<EffectDeclaration> declarations;
    List<ScriptEvent> events;
    SortedList<EffectInstance> layers;  // key = priority, ascending
    List<Effect> deferred;              // ended by the script; deleted at teardown

    int32_t currentIndex = 0;         // position of current in events
    ScriptEvent* current = nullptr;   // waiting to run; null before loading
    double currentDue = 0;            // the script time current is due at (EventDueTime)
    ScriptEvent* endEvent = nullptr;  // owned stand-by once the list has run out
    int32_t nextAutomaticId = 1;
    bool trigger = false;
    bool finished = false;

    // "@..." on the line after TIME: the event's absolute time. false after
    // a fault (reported).
    bool ReadAbsoluteTime(const char* text, ScriptEvent* event);
    // Every absolute event must fall at or after the frame of the event
    // before it on the untouched timeline.
    void CheckAbsoluteTimes();
    // One line of "[TRACKS]" (a key, a HITS track or a FOLLOW line).
    void ReadTrackLine(const char* line);
    void ReadHitsTrack(const std::vector<std::string>& words);
    // After the whole script: FOLLOW lines against the tracks and the
    // declarations, and code-4 commands against what is followed.
    void CheckFollows();

    std::vector<SyncTrack> tracks;
    std::vector<TrackFollow> follows;
    struct FollowLine {
        int32_t id;
        std::string parameter, track;
        int32_t line;
    };
    std::vector<FollowLine> followLines;  // as read, checked by CheckFollows

    std::vector<ShowFault>* collected = nullptr;
    EffectTimer* effectTimer = nullptr;
    MusicClock* music = nullptr;

    // The loader's position, for messages naming the fault.
    char scriptName[256] = "";
    int32_t lineNumber = 0;
};

// ---------------------------------------------------------------------------
// The sequencer's rules, each written once: when an event is due, and what a
// start or an end command does to the layer stack. The run (AdvanceAll), the
// run-up's look-ahead (fx-unseen.cpp), the untouched timeline
// (ComputeTimeline, --check) and the preview's timeline model all ask these.

// kAbsoluteTimeSlack: script-slack.h.

// The script time at which event is due when the event before it ran in the
// frame at script time ranAt (0 for the first event): a delay counts from
// there, so lateness accumulates; an "@" time stands as written (less
// kAbsoluteTimeSlack), however early or late the events before it ran.
double EventDueTime(const ScriptEvent& event, double ranAt);
// Whether an event due at `due` runs in a frame that reads script time now.
inline bool EventIsDue(double due, double now) { return !(now < due); }
// The first frame, from `earliest` on, in which an event due at `due` runs
// when nothing moves the script on early.
int64_t FirstFrameDue(double due, int64_t earliest);

// The layer stack followed through commands without running them: what
// FxProcessor::RunCommand does to the running instances, with no effect made
// or ended. A start of an undeclared id or an unregistered name starts
// nothing; a started instance goes before the first of equal or higher
// priority (the newest first among equals) and takes the declaration's id,
// or the next automatic one for id 0; an end ends the first instance of its
// id in layer order, and nothing when none runs.
class LayerPlan {
public:
    struct Instance {
        int32_t id;
        int32_t priority;  // InstancePriority
        EffectFacts facts;
        EffectDeclaration* declaration;  // that started it; null for one running when the plan began
        int32_t tag;                     // the caller's, given to Apply; -1 for one running when the plan began
    };

    // From the instances running in sequencer now (and its next automatic id).
    explicit LayerPlan(FxProcessor& sequencer);
    // Applies the command; a started instance gets tag. true with the
    // instance it started or ended in *changed (a copy) and *started telling
    // which; false when it changed nothing (codes other than start and end
    // included).
    bool Apply(const ScriptCommand& command, int32_t tag, Instance* changed, bool* started);
    // In layer order.
    const std::vector<Instance>& Instances() const { return stack; }

private:
    FxProcessor& sequencer;
    std::vector<Instance> stack;
    int32_t nextAutomaticId;
};

// A start command's declaration and its registered effect: false when it
// starts nothing (no declaration of its id: *declaration is null; or a name
// nobody registered: *effect is null).
bool FindStarted(FxProcessor& sequencer, const ScriptCommand& command, EffectDeclaration** declaration,
                 RegistryEntry** effect);

// One event of an untouched headless run: the frame it runs in and the script
// time that frame reads (frame / 70 s).
struct TimelineEntry {
    int32_t eventIndex;
    int64_t frame;
    double time;
};

// The frames in which the loaded script's TIME events run when nothing moves
// the script on early: each waits from the frame the previous one ran in, and
// at most one runs per frame. Stops at the first event of another type.
std::vector<TimelineEntry> ComputeTimeline(FxProcessor& sequencer);

// The frame count of an untouched run (the finish event's frame plus the one
// after it), or 0 when the script has no reachable finish command.
int64_t ShowFrameCount(FxProcessor& sequencer);

// The layer priority before the layer type's band: "WhiteBlend" 12000,
// "Balken1" and "QorvLogo" 40, every other name 50 (exact comparison).
int32_t BasePriority(const char* name);
// What a layer type adds to it: 0, 10000 or 20000 for type 1, 2 or 3.
int32_t LayerBand(int32_t layerType);
// The layer priority an instance of the named effect runs at.
inline int32_t InstancePriority(const char* name, int32_t layerType) {
    return BasePriority(name) + LayerBand(layerType);
}

extern FxProcessor gFxProcessor;
