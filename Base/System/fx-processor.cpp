#include "Base/System/fx-processor.h"

#include <cstring>

// The sequencer is spread over five files along its jobs: this one holds the
// registry, the teardown, the reset for a replay and the read-only views;
// fx-script-loader.cpp reads the script, fx-timeline.cpp holds the rules of
// when events are due and what their commands start and end, and runs them in
// time, fx-layer-stack.cpp keeps the running instances in layer order, and
// fx-unseen.cpp steps them through frames nobody sees.

namespace {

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
    tracks.clear();
    follows.clear();
    followLines.clear();
    if (endEvent) DeleteEvent(endEvent);
    endEvent = nullptr;
    current = nullptr;
    currentDue = 0;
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

